// The errors of the table layer: its exception classes, the statuses a table's status check passes
// silently, the two fixed shapes of its messages and every message text of the table. The table
// takes each text from here, so that a text is written once.
//
// Message shapes: a table message is "Name: text(TableName)." (FormatTableMessage); a status
// error's text is "Name (Status: n on TableName)" (StatusText), which is then formatted as a
// table message in its turn, so that it names the component and the table twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

class TBTRVTable;

// The layer's exception: the message text only.
class EBTRVException : public std::runtime_error {
 public:
  explicit EBTRVException(const std::string& message) : std::runtime_error(message) {}
};

// A field list whose fields reach beyond the file's records.
class EBTRVBadRecordDef : public EBTRVException {
 public:
  using EBTRVException::EBTRVException;
};

// A table's OnStatusError: the handler may clear raiseException to swallow the error.
using TStatusErrorEvent =
    std::function<void(TBTRVTable* sender, int16_t status, bool& raiseException)>;

// Whether a table's status check lets `status` pass: 0, 4, 8, 9, 43, 59, 64 always, 22 and 103
// only on a file with variable-length records (`varRecs`). For a write (insert, update, delete,
// update chunk) only 0 passes, so that a record another workstation deleted is reported, not lost.
bool IsSilentStatus(int16_t status, bool varRecs, bool write = false);

// The status check's verdict with its one side effect: true when `status` passes; 22 and 103 that
// pass on a file with variable-length records are set to 0.
bool AcceptStatus(int16_t& status, bool varRecs, bool write = false);

// "componentName: text(tableName)."
std::string FormatTableMessage(const std::string& componentName, const std::string& text,
                               const std::string& tableName);

// "componentName (Status: n on tableName)"
std::string StatusText(const std::string& componentName, int16_t status,
                       const std::string& tableName);

// The table's messages, as they are raised (after FormatTableMessage unless noted).
namespace btrv_msg {

inline constexpr char kCantDetermineTableName[] =
    "Can't determine TableName from a database that does not exists";
inline constexpr char kCantInitFieldsFromDDF[] =
    "Can't init fields from DDF if database is not assigned";
inline constexpr char kCannotMixBlobAndLVar[] = "Cannot mix btBLOB, btMemo with btLVAR, btNote";
inline constexpr char kOnlyOneLVar[] = "There can be only one btLVAR, btNote field in record";
inline constexpr char kLVarMustBeLast[] = "btLVAR, btNote must be the last field in the record";
inline constexpr char kFileOwnerTooLong[] =
    "Length of the FileOwner can't be more than 8 characters";
inline constexpr char kBadRecordDef[] =
    "Bad record definition, a field's offset + size reaches beyond physical record definition";
inline constexpr char kCannotSetVarRecs[] = "Cannot set VarRecs flag maunally";
inline constexpr char kCannotSetKeyOnly[] = "Cannot set KeyOnly flag if number of indexes is not 1";
inline constexpr char kCannotChangeDirectionInBlockRead[] =
    "Cannot change direction in BlockRead mode";
inline constexpr char kIndexNameNotAssigned[] = "IndexName not assigned";
// The dataset errors: raised as they stand, not through FormatTableMessage.
inline constexpr char kDatasetNotInEditMode[] = "Dataset not in edit mode.";
inline constexpr char kCircularDataLink[] = "Circular data link";

// "Can't find record for <tableName> in File.ddf"
std::string CantFindRecordInFileDDF(const std::string& tableName);
// "Offset of the field <fieldName> is out of bounds"
std::string FieldOffsetOutOfBounds(const std::string& fieldName);
// "btLVAR, btNote can be at most <n> bytes long"
std::string LVarTooLong(long long maxBytes);
// File : "<path>" doesn't exists
std::string FileDoesntExist(const std::string& path);
// "Length of the TableName can't be more than <n> characters": the table passes its path limit
// (254, the key buffer less its terminating zero).
std::string TableNameTooLong(std::size_t maxLength);
// "InternalOpen: Status <n>"
std::string InternalOpenStatus(int16_t status);
// "<operation> on unsupported data type <typeName>", operation one of FillKeyBuffer,
// FillRangeKeyBuffer, CheckRangeCompliance; the type name as the enumeration spells it.
std::string FillKeyBufferUnsupported(const std::string& typeName);
std::string FillRangeKeyBufferUnsupported(const std::string& typeName);
std::string CheckRangeComplianceUnsupported(const std::string& typeName);
// Shown, not raised: "Error in function BTRVGetBookmark, table: <tableName>. Status: <n>"
std::string BookmarkError(const std::string& tableName, int16_t status);

}  // namespace btrv_msg
