// librufimp32: the phone-directory program's export plug-in. It collects the entries handed over
// one by one and, on closing, merges the entries of the same person. No error leaves an export.
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "MessageService.h"
#include "phoneplugin/core/Verzeichnis.h"

namespace {

std::unique_ptr<std::vector<phoneplugin::TDaten>> entries;

void Tell(const char* where, const std::exception& e) {
  CurrentMessageService().Show(MessageKind::Information, QStringLiteral("Werkora"),
                               QString::fromUtf8(where) + QString::fromUtf8(e.what()));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) bool GetKtelExpInfo(void** info) {
  if (!info || !*info) return false;
  const QByteArray record = phoneplugin::DescriptionRecord();
  std::memcpy(*info, record.constData(), size_t(record.size()));
  return true;
}

__attribute__((visibility("default"))) int32_t OpenExport(uint32_t) {
  entries = std::make_unique<std::vector<phoneplugin::TDaten>>();
  return 0;
}

__attribute__((visibility("default"))) int32_t AddData(const uint8_t* record) {
  if (!record) return 7;
  try {
    if (!entries) throw std::runtime_error("Es ist kein Export geöffnet.");
    entries->push_back(phoneplugin::ReadDirectoryRecord(record));
  } catch (const std::exception& e) {
    Tell("Fehler(AddData) : ", e);
  }
  return 0;
}

__attribute__((visibility("default"))) int32_t CloseExport() {
  try {
    if (entries) phoneplugin::CombineEntries(*entries);
    // The take-over of the merged entries waits for the take-over wizard.
  } catch (const std::exception& e) {
    Tell("Fehler(CloseExport) : ", e);
  }
  entries.reset();
  return 0;
}

__attribute__((visibility("default"))) uint32_t GetFilename() {
  return 0;
}

__attribute__((visibility("default"))) void ClearFilename() {}
}
