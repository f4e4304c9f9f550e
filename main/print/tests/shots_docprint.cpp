// Draws the document print dialog for an offer of a small project on a fresh data directory with
// the default layouts: the tab "Formular" (docprint-formular.png), the tab "Drucker"
// (docprint-drucker.png), the tab "Drucker" without a printer (docprint-drucker-ohne.png) and an
// invoice's tab "Formular" with its booking boxes (docprint-rechnung.png), into the folder given
// as the first argument (for looking at them).
#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <utility>

#include "Controll.h"
#include "ControllKeys.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "Shots.h"
#include "VAccess.h"
#include "print/core/DefaultLayouts.h"
#include "print/forms/DocPrint.h"

namespace {

// Stores the one project record that the dialogs print from and answers its position, which main
// passes to each SetDocument.
uint32_t WriteProject(TForm_Controll& controll) {
  TVAccess fkt("SHOT17");
  fkt.SetTableName("FKT_Table");
  controll.OpenTable(17, fkt);
  fkt.Clear();
  // The key is padded to ten characters, so "4711" is followed by six blanks.
  fkt.SetFieldValue("KEY", TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString());
  const std::pair<const char*, const char*> fields[] = {
      {"BEZEICHN", "Elektro Huber GmbH"},
      {"KONTO", "10001"},
      {"ANGEBOTSNR", "A-26-0117"},
      {"RECHNNR", "R-26-0042"},
      {"BETR1", "Elektroinstallation Neubau"},
  };
  for (const auto& [field, value] : fields) fkt.SetFieldValue(field, std::string(value));
  fkt.SetFieldValue("AUFEBENE", int64_t(2));
  fkt.Insert();
  return fkt.Position();
}

// The tab has to be switched before the picture is taken, since SaveShot gets just the form and
// knows nothing of tabs.
bool Shot(print::TDocPrint& form, int tab, const QString& file) {
  form.findChild<QTabWidget*>(QStringLiteral("PageControl"))->setCurrentIndex(tab);
  return SaveShot(form, file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  // Declared before the controller, so it is destroyed after it: the data directory is removed
  // once the controller is gone.
  QTemporaryDir root;
  const QString rootDir = root.path() + u'/';
  // The path is set first because the dictionary is written to it a few lines below.
  DDFSettings.DataPath = rootDir + QStringLiteral("DATA/BASE/");
  DDFSettings.NewDataFormat = true;
  FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(DDFSettings.DataPath);
  SetMessageService(std::make_unique<RecordingMessageService>());
  TForm_Controll controll;
  TControllEnvironment environment;
  environment.RootDir = rootDir;
  controll.SetEnvironment(environment);
  // Works on a copy and hands it back, so the other firm settings keep their values. The changed
  // entry is the folder, relative to the root, that WriteDefaultLayouts fills afterwards.
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  print::WriteDefaultLayouts(rootDir + QStringLiteral("SYSTEM/FORM"));
  const uint32_t project = WriteProject(controll);

  bool ok = true;
  {
    print::TDocPrint form(controll);
    form.Run().SetOutputPdf(rootDir + QStringLiteral("out.pdf"));
    form.SetDocument(project, QStringLiteral("Angebot"), 0, 0);
    // Shot stands to the left of "&& ok", so the later pictures are still drawn after one has
    // failed, while ok stays false.
    ok = Shot(form, 0, out + QStringLiteral("docprint-formular.png")) && ok;
    ok = Shot(form, 1, out + QStringLiteral("docprint-drucker.png")) && ok;
  }
  {
    print::TDocPrint form(controll);
    // This dialog gets no output PDF, and its last argument is 1 instead of 0.
    form.SetDocument(project, QStringLiteral("Angebot"), 0, 1);
    ok = Shot(form, 1, out + QStringLiteral("docprint-drucker-ohne.png")) && ok;
  }
  {
    print::TDocPrint form(controll);
    form.Run().SetOutputPdf(rootDir + QStringLiteral("out.pdf"));
    form.SetDocument(project, QStringLiteral("Rechnung"), 0, 0);
    ok = Shot(form, 0, out + QStringLiteral("docprint-rechnung.png")) && ok;
  }
  SetMessageService(nullptr);
  // One picture that could not be saved is enough for exit code 1.
  return ok ? 0 : 1;
}
