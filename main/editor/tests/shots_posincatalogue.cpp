// Draws the two dialogs that take a position into the catalogue, filled as the position band
// fills them: the service with its long text and a parts list of three rows, the material with
// its text and prices. The pictures go into the folder given as the first argument.
#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <memory>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "Shots.h"
#include "TextStore.h"
#include "VAccess.h"
#include "editor/forms/PosInLeistung.h"
#include "editor/forms/PosInMaterial.h"

namespace {

// Fills a temporary data folder with one position's plain text and three parts rows, then shows
// the service dialog and the material dialog with matching values and saves a picture of both. The
// text and the parts rows share the key of lot "1 ", title 2 and position 30, which
// LoadPositionText is given later. The dialogs stand in separate blocks, so the first is gone
// before the second is built. The exit code is 2 if the data could not be written and 1 if a
// picture failed.
const QString kProject = TControllKeys::LeftJustify(QStringLiteral("4711"), 10);

// Takes the table's name from its definition, so callers give only the table number; they own the
// view.
std::unique_ptr<TVAccess> Open(TForm_Controll& controll, TableId table) {
  auto view = std::make_unique<TVAccess>("SHOT" + std::to_string(table));
  view->SetTableName(TControllTables::TableDef(table)->DdfTable);
  controll.OpenTable(table, *view);
  return view;
}

// In the rows below, a part has either a wage or a material price, and the other one is 0.
struct Part {
  const char* art;
  const char* konto;
  const char* text;
  double menge;
  const char* unit;
  double wage, material;
};

// Stops at the first insert that fails and leaves the rows written before it; main then gives up
// with 2.
bool WriteParts(TVAccess& pma) {
  const Part parts[] = {
      {"L", "LOHN01", "Monteur", 0.75, "Std", 36.0, 0},
      {"M", "ROHR20", "Kupferrohr 22 x 1", 1.0, "m", 0, 8.4},
      {"M", "SCHELLE", "Rohrschelle 22", 0.5, "St", 0, 1.2},
  };
  int n = 0;
  for (const Part& p : parts) {
    pma.Clear();
    pma.SetFieldValue("KOMMNR", kProject.toStdString());
    pma.SetFieldValue("LOSNR", std::string("1 "));
    pma.SetFieldValue("TITEL", TControllKeys::JustifyKey(QStringLiteral("2"), 10).toStdString());
    pma.SetFieldValue("POSNR", TControllKeys::JustifyKey(QStringLiteral("30"), 10).toStdString());
    // NAECHST holds a running row number here: the count is raised before use, so the rows get 1,
    // 2 and 3.
    pma.SetFieldValue("NAECHST", int64_t(++n));
    pma.SetFieldValue("ART1", std::string(p.art));
    pma.SetFieldValue("KONTO", std::string(p.konto));
    pma.SetFieldValue("BEZ1", std::string(p.text));
    pma.SetFieldValue("MENGE1", p.menge);
    pma.SetFieldValue("EINHEIT", std::string(p.unit));
    pma.SetFieldValue("PREIS1_1", p.wage);
    pma.SetFieldValue("PREIS2_1", p.material);
    pma.SetFieldValue("MWST", int64_t(1));
    pma.SetFieldValue("FAKT1", 1.0);
    if (pma.Insert() != 0) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  // Outlives controll and the views declared after it, so the folder is removed once they are
  // gone.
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
  const char* const units[] = {"m", "m2", "m3", "St", "Std", "kg", "to", "lfm", "psch", "%"};
  for (size_t i = 0; i < 10; ++i) controll.Firm().Settings.EM[i] = QString::fromUtf8(units[i]);

  auto ptx = Open(controll, kTablePositionText);
  auto pxn = Open(controll, kTablePositionTextRich);
  auto pma = Open(controll, kTablePositionParts);
  QTextDocument text;
  text.setPlainText(
      QStringLiteral("Kupferrohr 22 x 1 mm liefern und in Pressfitting-Technik montieren,\n"
                     "einschließlich Formstücke, Rohrschellen und Befestigungsmaterial.\n"
                     "Abrechnung nach laufenden Metern."));
  // The || skips WriteParts when the text could not be saved. Only the plain text table is filled,
  // though the dialogs get both text tables.
  if (!TextStore().SavePlainText(false, *ptx, QStringLiteral("T"), QStringLiteral("1 "),
                                 TControllKeys::JustifyKey(QStringLiteral("2"), 10),
                                 TControllKeys::JustifyKey(QStringLiteral("30"), 10), kProject,
                                 text) ||
      !WriteParts(*pma))
    return 2;
  const QString titel = TControllKeys::JustifyKey(QStringLiteral("2"), 10);
  const QString posNr = TControllKeys::JustifyKey(QStringLiteral("30"), 10);
  bool ok = true;
  {
    editor::TPosInLeistung dialog(controll);
    dialog.SetBez1(QStringLiteral("Kupferrohr 22 x 1"));
    dialog.SetBez2(QStringLiteral("in Pressfitting-Technik"));
    dialog.SetEinheit(QStringLiteral("m"));
    dialog.LoadPositionText(*pxn, *ptx, QStringLiteral("T"), QStringLiteral("1 "), titel, posNr,
                            kProject);
    // The values agree with the parts rows: 0.75 hours are 45 minutes and cost 0.75 * 36 = 27, and
    // the material is 1.0 * 8.4 + 0.5 * 1.2 = 9. They are plain numbers here, so a change in
    // WriteParts has to be carried over by hand.
    dialog.SetZeit(45);
    dialog.SetLohn(27);
    dialog.SetMaterial(9);
    dialog.SetFremdl(0);
    dialog.SetGeraet(1.5);
    dialog.SetSonst(0.35);
    dialog.show();
    ok = SaveShot(dialog, out + QStringLiteral("dialog-leistung-speichern.png")) && ok;
  }
  {
    editor::TPosInMaterial dialog(controll);
    dialog.SetBez1(QStringLiteral("Kupferrohr 22 x 1"));
    dialog.SetBez2(QStringLiteral("in Pressfitting-Technik"));
    dialog.SetEinheit(QStringLiteral("m"));
    dialog.LoadPositionText(*pxn, *ptx, QStringLiteral("T"), QStringLiteral("1 "), titel, posNr,
                            kProject);
    dialog.SetZeit(45);
    dialog.SetLohn(27);
    // The same 9 that the service dialog gets through SetMaterial.
    dialog.SetEK(9);
    dialog.show();
    ok = SaveShot(dialog, out + QStringLiteral("dialog-material-speichern.png")) && ok;
  }
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
