/*
 * Loads the carrier writer library at run time and passes each operation on to one of its C entry
 * points. Connect hands out an object only when the entry points are resolved and a handle exists,
 * so the other methods call their pointers without checking. Strings cross as UTF-16, and statuses
 * are returned unchanged for the caller to judge.
 */
#include "DatevWriter.h"

namespace accounting {

namespace {

// The pointer refers to the string's own buffer and holds only while that string lives unchanged,
// here for the duration of the call.
const char16_t* Wide(const QString& s) {
  return reinterpret_cast<const char16_t*>(s.utf16());
}

TDatevError FromEntry(const SelfErrorEntry& e) {
  TDatevError out;
  out.Number = e.Number;
  out.RecordNumber = e.RecordNumber;
  out.Category = e.Category;
  out.Corrected = e.Corrected;
  out.FieldName = QString::fromUtf16(e.FieldName);
  out.Description = QString::fromUtf16(e.Description);
  out.Content = QString::fromUtf16(e.Content);
  out.CorrectedContent = QString::fromUtf16(e.CorrectedContent);
  return out;
}

}  // namespace

std::unique_ptr<TSelf32Writer> TSelf32Writer::Connect(const QString& path) {
  // The constructor is private, so make_unique cannot be used here.
  std::unique_ptr<TSelf32Writer> w(new TSelf32Writer);
  w->library_.setFileName(path);
  if (!w->library_.load()) return nullptr;
  // Casts the address to the type of the member it fills, so each signature comes from that
  // member's declaration.
  const auto resolve = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(w->library_.resolve(name));
    return fn != nullptr;
  };
  if (!resolve(w->create_, "SelfCreate") || !resolve(w->free_, "SelfFree") ||
      !resolve(w->open_, "SelfOpen") || !resolve(w->reset_, "SelfReset") ||
      !resolve(w->close_, "SelfClose") || !resolve(w->newRecord_, "SelfNewRecord") ||
      !resolve(w->writeRecord_, "SelfWriteRecord") || !resolve(w->setField_, "SelfSetField") ||
      !resolve(w->firstError_, "SelfFirstError") || !resolve(w->nextError_, "SelfNextError") ||
      !resolve(w->nextBooking_, "SelfNextBooking"))
    return nullptr;
  void* probe = w->create_();
  if (!probe) return nullptr;
  w->free_(probe);
  w->handle_ = w->create_();
  if (!w->handle_) return nullptr;
  return w;
}

// handle_ is set only after free_ was resolved, so an object given up halfway through Connect
// skips the call.
TSelf32Writer::~TSelf32Writer() {
  if (handle_) free_(handle_);
}

int16_t TSelf32Writer::Open(const QString& format, const QString& iniPath, const QString& folder,
                            int kind, int appId) {
  return open_(handle_, Wide(format), Wide(iniPath), Wide(folder), kind, appId);
}

int16_t TSelf32Writer::Reset() {
  return reset_(handle_);
}

int16_t TSelf32Writer::Close() {
  return close_(handle_);
}

int16_t TSelf32Writer::NewRecord(const QString& kind) {
  return newRecord_(handle_, Wide(kind));
}

int16_t TSelf32Writer::WriteRecord(int& errorCount) {
  // The library fills a 32-bit count; starting at 0, it reports no errors if the call leaves it
  // alone.
  int32_t count = 0;
  const int16_t status = writeRecord_(handle_, &count);
  errorCount = count;
  return status;
}

int16_t TSelf32Writer::SetField(const QString& field, const QString& value, int& errorCount) {
  int32_t count = 0;
  const int16_t status = setField_(handle_, Wide(field), Wide(value), &count);
  errorCount = count;
  return status;
}

int16_t TSelf32Writer::FirstError(TDatevError& entry) {
  SelfErrorEntry e;
  const int16_t status = firstError_(handle_, &e);
  entry = FromEntry(e);
  return status;
}

int16_t TSelf32Writer::NextError(TDatevError& entry) {
  SelfErrorEntry e;
  const int16_t status = nextError_(handle_, &e);
  entry = FromEntry(e);
  return status;
}

int16_t TSelf32Writer::NextBooking() {
  return nextBooking_(handle_);
}

}  // namespace accounting
