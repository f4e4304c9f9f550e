// librufimp32: the phone-directory program's export plug-in. It collects the entries handed over
// one by one and, on closing, merges the entries of the same person and runs the take-over wizard
// on them. No error leaves an export.
#include <dlfcn.h>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <vector>

#include "BTRVQtHooks.h"
#include "MessageService.h"
#include "phoneplugin/core/Verzeichnis.h"
#include "phoneplugin/forms/Oberflaeche.h"

namespace {

std::unique_ptr<std::vector<phoneplugin::TDaten>> entries;
bool hooksInstalled = false;

// The plug-in lies in the suite's program folder, beside the table schemas.
QString PluginFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&PluginFolder), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

// The wizard modal on the merged entries; a host without an application object of its own gets
// one for the time of the wizard.
void RunWizard(std::vector<phoneplugin::TDaten> list) {
  static int argc = 1;
  static char name[] = "rufimp32";
  static char* argv[] = {name, nullptr};
  std::unique_ptr<QApplication> own;
  if (!QCoreApplication::instance()) {
    own = std::make_unique<QApplication>(argc, argv);
  } else if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    throw std::runtime_error("Das aufrufende Programm kann keine Fenster zeigen.");
  }
  if (!hooksInstalled) {
    InstallBTRVQtHooks();
    hooksInstalled = true;
  }
  phoneplugin::TWizardServices services;
  services.HostDir = QCoreApplication::applicationDirPath();
  services.SchemaDir = PluginFolder() + QStringLiteral("/schema/");
  services.Messages = &CurrentMessageService();
  services.ChooseFolder = [](QWidget* owner, const QString& caption, const QString& start) {
    return QFileDialog::getExistingDirectory(owner, caption, start);
  };
  phoneplugin::TForm_Haupt wizard(std::move(list), std::move(services));
  if (!wizard.Ende()) wizard.exec();
}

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
    if (entries) {
      phoneplugin::CombineEntries(*entries);
      RunWizard(std::move(*entries));
    }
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
