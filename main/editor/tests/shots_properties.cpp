// Draws the editor's project data window ("Hinweis", a right press in Panel4's corner) and the
// work toolbar with Panel4 showing a project with an extended address and a missing invoice
// address, on a fresh data directory with one offer. The pictures go into the folder given as
// the first argument (for looking at them).
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolBar>
#include <memory>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "Shots.h"
#include "VAccess.h"
#include "editor/forms/PageEditor.h"
#include "report/core/DefaultLayouts.h"

namespace {

// Sets up a fresh data folder with one project and one address record, opens the project in a page
// editor and saves pictures of the window, its work toolbar and its project data window. No
// positions are written for the project. WriteProject has to succeed first, otherwise main stops
// with 2. The last picture depends on Panel4MouseDown, after which ProjectInfoWindow is asked for
// the window.
const QString kProject = QStringLiteral("4711");

std::unique_ptr<TVAccess> Open(TForm_Controll& controll, TableId table) {
  auto view = std::make_unique<TVAccess>("SHOT" + std::to_string(table));
  view->SetTableName(TControllTables::TableDef(table)->DdfTable);
  controll.OpenTable(table, *view);
  return view;
}

// Gives false as soon as an insert fails; without the project record no address is written.
bool WriteProject(TForm_Controll& controll) {
  auto fkt = Open(controll, kTableProject);
  fkt->Clear();
  fkt->SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
  fkt->SetFieldValue("KONTO", std::string("10020"));
  fkt->SetFieldValue("KENNZ", std::string("A"));
  fkt->SetFieldValue("TRECHNR", int64_t(17));
  fkt->SetFieldValue("GAEB_OS", std::string("11PP"));
  // The address written below has INDEX 1 and is the only one, so no address record matches this
  // 2.
  fkt->SetFieldValue("RECANSCH", int64_t(2));
  fkt->SetFieldValue("POSABSTAND", int64_t(1));
  fkt->SetFieldValue("AUFEBENE", int64_t(1));
  if (fkt->Insert() != 0) return false;
  auto adl = Open(controll, kTableAddress);
  adl->Clear();
  adl->SetFieldValue("KZ", std::string("P"));
  // The address carries the project's number in KONTO, without the padding that KEY has.
  adl->SetFieldValue("KONTO", kProject.toStdString());
  adl->SetFieldValue("INDEX", int64_t(1));
  return adl->Insert() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir root;
  const QString rootDir = root.path() + u'/';
  SetMessageService(std::make_unique<RecordingMessageService>());
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF.DataPath = rootDir + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  TControllEnvironment environment;
  environment.RootDir = rootDir;
  controll.SetEnvironment(environment);
  // A copy: the changed path counts only after SetFirmSettings, and it names the folder that the
  // layouts are written to.
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  print::WriteDefaultLayouts(rootDir + QStringLiteral("SYSTEM/FORM"));
  if (!WriteProject(controll)) return 2;

  editor::TPageEditorServices services;
  services.Controll = &controll;
  services.DataPath = controll.Firm().DDF.DataPath;
  services.ChooseDocument = [](editor::TPageEditor&) {
    return editor::TDocChoice{editor::dtAngebot, 0, false};
  };
  editor::TPageEditor window(services);
  window.resize(900, 700);
  window.ProjectKey = kProject;
  window.OpenProject();
  window.PageOKTerminate();
  // An editor without a document still gets its pictures, but the program then ends with 1.
  bool ok = window.HasDocument();
  ok = SaveShot(window, out + QStringLiteral("properties-editor.png")) && ok;
  if (auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("WorkToolbar")))
    ok = SaveShot(*toolbar, out + QStringLiteral("properties-toolbar.png")) && ok;
  // The handler is called directly, with a point two pixels in from the corner, instead of sending
  // a mouse event.
  window.Panel4MouseDown(Qt::RightButton, QPoint(2, 2));
  TInfo* info = window.ProjectInfoWindow();
  // A null window makes ok false before the pointer is dereferenced for SaveShot.
  ok = info && SaveShot(*info, out + QStringLiteral("properties-info.png")) && ok;
  if (info) info->close();
  window.SaveProject(false);
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
