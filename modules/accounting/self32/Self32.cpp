// The C entry points of libSelf32.so over TCarrierWriter (see Self32Api.h).
#include <QString>
#include <algorithm>
#include <new>

#include "CarrierWriter.h"
#include "Self32Api.h"

namespace {

// The handle must be one that SelfCreate returned and SelfFree has not yet released; the cast
// cannot check this.
self32::TCarrierWriter* Writer(void* h) {
  return static_cast<self32::TCarrierWriter*>(h);
}

QString Text(const char16_t* s) {
  return s ? QString::fromUtf16(s) : QString();
}

// N comes from the caller's array, so the cut follows the buffer: FieldName with 64 units takes at
// most 63 and the closing zero.
template <size_t N>
void Copy(char16_t (&to)[N], const QString& from) {
  const size_t n = std::min(N - 1, size_t(from.size()));
  std::copy_n(reinterpret_cast<const char16_t*>(from.utf16()), n, to);
  to[n] = 0;
}

int16_t Fill(bool found, const self32::TWriterError& e, SelfErrorEntry* entry) {
  if (!entry) return -1;
  *entry = {};
  // The end of the list is no failure: the status is 0 and the cleared entry has Number 0, which
  // is what a caller's loop must test.
  if (!found) return 0;
  entry->Number = e.number;
  entry->RecordNumber = e.record;
  entry->Category = 1;
  Copy(entry->FieldName, e.field);
  Copy(entry->Description, e.description);
  Copy(entry->Content, e.content);
  return 0;
}

}  // namespace

#define SELF_EXPORT extern "C" __attribute__((visibility("default")))

SELF_EXPORT void* SelfCreate() {
  // Lack of memory for the writer gives a null handle, since an exception must not cross the C
  // interface.
  return new (std::nothrow) self32::TCarrierWriter;
}

SELF_EXPORT void SelfFree(void* writer) {
  // Deleting null does nothing, so a handle from a failed SelfCreate may be passed.
  delete Writer(writer);
}

SELF_EXPORT int16_t SelfOpen(void* writer, const char16_t* format, const char16_t* iniPath,
                             const char16_t* targetFolder, int32_t kind, int32_t appId) {
  return writer ? Writer(writer)->Open(Text(format), Text(iniPath), Text(targetFolder), kind, appId)
                : -1;
}

SELF_EXPORT int16_t SelfReset(void* writer) {
  return writer ? Writer(writer)->Reset() : -1;
}

SELF_EXPORT int16_t SelfClose(void* writer) {
  return writer ? Writer(writer)->Close() : -1;
}

SELF_EXPORT int16_t SelfNewRecord(void* writer, const char16_t* kind) {
  return writer ? Writer(writer)->NewRecord(Text(kind)) : -1;
}

SELF_EXPORT int16_t SelfWriteRecord(void* writer, int32_t* errorCount) {
  int count = 0;
  const int16_t status = writer ? Writer(writer)->WriteRecord(count) : -1;
  // The count goes through a local, so errorCount may be null; with a null writer the caller reads
  // 0 errors beside status -1.
  if (errorCount) *errorCount = count;
  return status;
}

SELF_EXPORT int16_t SelfSetField(void* writer, const char16_t* field, const char16_t* value,
                                 int32_t* errorCount) {
  int count = 0;
  const int16_t status = writer ? Writer(writer)->SetField(Text(field), Text(value), count) : -1;
  if (errorCount) *errorCount = count;
  return status;
}

SELF_EXPORT int16_t SelfFirstError(void* writer, SelfErrorEntry* entry) {
  self32::TWriterError e;
  // A null writer reads like an empty list: status 0 and Number 0, unlike the other calls, which
  // answer -1.
  const bool found = writer && Writer(writer)->FirstError(e);
  return Fill(found, e, entry);
}

SELF_EXPORT int16_t SelfNextError(void* writer, SelfErrorEntry* entry) {
  self32::TWriterError e;
  // After SelfOpen the read position is at the start, so this call also works without
  // SelfFirstError before it.
  const bool found = writer && Writer(writer)->NextError(e);
  return Fill(found, e, entry);
}

SELF_EXPORT int16_t SelfNextBooking(void* writer) {
  return writer ? Writer(writer)->NextBooking() : -1;
}
