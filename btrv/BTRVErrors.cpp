/*
 * Decides which engine statuses a caller may pass over and builds the message texts of the table
 * layer. AcceptStatus asks IsSilentStatus for the verdict and then adjusts the status it was
 * given. The text functions are plain concatenations that share no state.
 */
#include "BTRVErrors.h"

#include "btrieve_api.h"

namespace st = btrieve::status;

bool IsSilentStatus(int16_t status, bool varRecs, bool write) {
  // The write test comes before the switch, so for a write `varRecs` has no say and 22 fails even
  // on a file with variable-length records.
  if (write) return status == st::kSuccess;
  switch (status) {
    case st::kSuccess:
    case st::kKeyNotFound:
    case st::kInvalidPositioning:
    case st::kEndOfFile:
    case st::kInvalidRecordAddress:
    case st::kFileAlreadyExists:
    case st::kFilterLimitReached:
      return true;
    case st::kDataBufferLength:
    case st::kChunkOffsetTooBig:
      return varRecs;
    default:
      return false;
  }
}

bool AcceptStatus(int16_t& status, bool varRecs, bool write) {
  if (!IsSilentStatus(status, varRecs, write)) return false;
  // This runs after the check, so a 22 on a file with fixed-length records keeps its number for
  // the error text. The other passing statuses stay as they are: after a 9 the caller can still
  // tell the end of the file from a success.
  if (status == st::kDataBufferLength || status == st::kChunkOffsetTooBig) status = st::kSuccess;
  return true;
}

std::string FormatTableMessage(const std::string& componentName, const std::string& text,
                               const std::string& tableName) {
  return componentName + ": " + text + "(" + tableName + ").";
}

std::string StatusText(const std::string& componentName, int16_t status,
                       const std::string& tableName) {
  // Component T, status 5 and table Orders give "T (Status: 5 on Orders)"; FormatTableMessage then
  // makes it "T: T (Status: 5 on Orders)(Orders).".
  return componentName + " (Status: " + std::to_string(status) + " on " + tableName + ")";
}

namespace btrv_msg {

std::string CantFindRecordInFileDDF(const std::string& tableName) {
  return "Can't find record for " + tableName + " in File.ddf";
}

std::string FieldOffsetOutOfBounds(const std::string& fieldName) {
  return "Offset of the field " + fieldName + " is out of bounds";
}

std::string LVarTooLong(long long maxBytes) {
  return "btLVAR, btNote can be at most " + std::to_string(maxBytes) + " bytes long";
}

std::string FileDoesntExist(const std::string& path) {
  return "File : \"" + path + "\" doesn't exists";
}

std::string TableNameTooLong(std::size_t maxLength) {
  return "Length of the TableName can't be more than " + std::to_string(maxLength) + " characters";
}

std::string InternalOpenStatus(int16_t status) {
  return "InternalOpen: Status " + std::to_string(status);
}

std::string FillKeyBufferUnsupported(const std::string& typeName) {
  return "FillKeyBuffer on unsupported data type " + typeName;
}

std::string FillRangeKeyBufferUnsupported(const std::string& typeName) {
  return "FillRangeKeyBuffer on unsupported data type " + typeName;
}

std::string CheckRangeComplianceUnsupported(const std::string& typeName) {
  return "CheckRangeCompliance on unsupported data type " + typeName;
}

std::string BookmarkError(const std::string& tableName, int16_t status) {
  return "Error in function BTRVGetBookmark, table: " + tableName +
         ". Status: " + std::to_string(status);
}

}  // namespace btrv_msg
