// Draws the builder window of the search tree and the fragment index on a fresh data directory
// with sample materials and services: the tree panel after a tree build, and the fragment panel
// after a build of two data areas with the options ticked again. Saves suchbaum-tree.png and
// suchbaum-fragment.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>

#include "Controll.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "search/forms/Suchbaum.h"

namespace {

void Insert(TForm_Controll& controll, TableId table,
            const std::vector<std::pair<const char*, const char*>>& fields) {
  TVAccess view;
  view.SetTableName(TControllTables::TableDef(table)->DdfTable);
  if (!controll.OpenTable(table, view)) return;
  view.Clear();
  for (const auto& [field, text] : fields) view.SetFieldValue(field, std::string(text));
  view.Insert();
}

void WaitWhileBusy(const TSuchbaum& window) {
  QElapsedTimer timer;
  timer.start();
  while (window.Beschaeftigt && timer.elapsed() < 30000) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  QTemporaryDir dir;
  const QString root = dir.path() + u'/';
  const QString data = root + QStringLiteral("DATA/BASE/");
  QDir().mkpath(data);
  auto recorder = std::make_unique<RecordingMessageService>();
  RecordingMessageService* messages = recorder.get();
  SetMessageService(std::move(recorder));
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF.DataPath = data;
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll.Firm().Settings.SuchBaum = true;
  controll.Firm().Settings.SuchLtx = true;
  TControllEnvironment environment;
  environment.RootDir = root;
  controll.SetEnvironment(environment);
  controll_test::WriteTestDictionary(data);

  const char* const materials[][3] = {{"100200", "Mantelleitung NYM-J", "3x1,5 mm² grau"},
                                      {"100210", "Mantelleitung NYM-J", "5x2,5 mm² grau"},
                                      {"100300", "Installationsrohr PVC", "M20 grau"},
                                      {"100310", "Kabelkanal weiß", "40x60 mm"},
                                      {"100400", "Schutzkontakt-Steck-", "dose Aufputz grün"}};
  for (const auto& m : materials)
    Insert(controll, kTableMaterial, {{"M_Konto", m[0]}, {"Bezeichn", m[1]}, {"Bez2", m[2]}});
  Insert(controll, kTableLongText,
         {{"kennung", "M"}, {"Pos_konto", "100200"}, {"Naechst", "1"}, {"Line1", "halogenfrei"}});
  Insert(controll, kTableService,
         {{"L_Konto", "L10"}, {"Bezeichn", "Leitung verlegen"}, {"Bez2", "je m"}});
  Insert(controll, kTableService, {{"L_Konto", "L20"}, {"Bezeichn", "Steckdose setzen"}});

  TSuchbaum window(TSuchbaumServices{&controll});
  window.show();
  messages->QueueAnswer(MessageAnswer::Yes);
  window.B_suchbaum->click();
  WaitWhileBusy(window);
  int failures = SaveShot(window, out + QStringLiteral("suchbaum-tree.png")) ? 0 : 1;

  window.B_Fragment->click();
  window.CB_MAT->setChecked(true);
  window.CB_LEI->setChecked(true);
  window.CBLT->setChecked(true);
  window.B_Fragment->click();
  WaitWhileBusy(window);
  // Back on the fragment panel as the user sees it before the next build.
  window.B_Fragment->click();
  window.CB_MAT->setChecked(true);
  window.CB_FKT->setChecked(true);
  failures += SaveShot(window, out + QStringLiteral("suchbaum-fragment.png")) ? 0 : 1;
  SetMessageService(nullptr);
  return failures;
}
