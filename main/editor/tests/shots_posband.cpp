// Draws page 1 of an offer whose positions are shown by position bands: in the short view
// (posband-short.png: two-line texts, the print states, tendered, supplement and mobile
// measurement numbers), in the long view (posband-long.png: the long texts) and with two bands
// marked for copying (posband-marks.png), into the folder given as the first argument (for
// looking at them).
#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "FieldValue.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "Shots.h"
#include "TextStore.h"
#include "VAccess.h"
#include "editor/forms/EditorBandSet.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "report/core/DefaultLayouts.h"

namespace {

// Builds a small project in a temporary data folder, opens it in a page editor and saves three
// pictures of page 1. WriteProject stores the project record, the positions of kPositions and
// their long texts, then links the positions into a chain that starts at the project's ERSTEPOS.
// main sets up data path, dictionary, units and layouts before the window opens the project. The
// window then goes from the short view to marked bands to the long view, and the exit code tells
// whether the pictures were saved.
const QString kProject = QStringLiteral("4711");

std::unique_ptr<TVAccess> Open(TForm_Controll& controll, TableId table, const char* name) {
  auto view = std::make_unique<TVAccess>("SHOT" + std::to_string(table));
  view->SetTableName(name);
  controll.OpenTable(table, *view);
  return view;
}

// longText must point to a string, since WriteProject dereferences it; an empty string means that
// no text records are written. Rows without the marks that have defaults can end at longText.
struct Position {
  const char* number;
  const char* line1;
  const char* line2;
  const char* unit;
  double quantity;
  double net;  // material net at factor 1.2
  int printState;
  const char* longText;  // empty: none
  int tendered = 0, entry = 0, mobile = 0;
  bool supplement = false;
};

// The order of the rows becomes the order of the chain, whatever the numbers say. Rows 8 and 9 are
// both tendered, but only 9 has an entry number, 4, and N10 is the one supplement.
const Position kPositions[] = {
    {"1", "Baustelleneinrichtung", "inkl. Absicherung", "psch", 1, 180, 5,
     "Baustelleneinrichtung mit Absperrung, Beschilderung und Baustromverteiler."},
    {"2", "Kabel NYM-J 3x1,5 mm²", "in Rohre einziehen", "m", 120.5, 0.85, 0,
     "Mantelleitung NYM-J 3x1,5 mm² liefern und in vorhandene Leerrohre einziehen,\n"
     "einschließlich Anschluss an beiden Enden."},
    {"3", "Schalterdose UP", "", "Stk", 24, 1.10, 0, ""},
    {"4", "Wechselschalter", "reinweiß", "Stk", 8, 6.40, 2, ""},
    {"5", "Serienschalter", "als Alternative zu Pos. 4", "Stk", 8, 7.90, 3,
     "Serienschalter reinweiß, Fabrikat wie vorhanden."},
    {"6", "Steckdose mit Klappdeckel", "für Feuchträume", "Stk", 6, 9.80, 7, ""},
    {"7", "Unterverteilung 3-reihig", "Montage und Anschluss", "Stk", 1, 320, 4, ""},
    {"8", "Leerrohr M20", "auf Putz", "m", 45, 0.95, 0, "", 1, 0},
    {"9", "Leerrohr M25", "unter Putz", "m", 30, 1.25, 0, "", 1, 4},
    {"N10", "Zusätzliche Außensteckdose", "Nachtrag", "Stk", 2, 14.50, 0, "", 0, 0, 0, true},
    {"11", "Erdungsband", "nach Aufmaß", "m", 12.3, 3.20, 0, "", 0, 0, 1},
    {"12", "Prüfung und Dokumentation", "", "psch", 1, 150, 5, ""},
};

// The positions are linked in a second pass, because a record's successor has no position number
// before it is inserted. The project record is inserted ahead of them and gets its ERSTEPOS last.
void WriteProject(TForm_Controll& controll) {
  auto fkt = Open(controll, kTableProject, "FKT_Table");
  auto pos = Open(controll, kTablePosition, "POS_Table");
  auto ptx = Open(controll, kTablePositionText, "PTX_Table");
  auto pxn = Open(controll, kTablePositionTextRich, "PTX_Neu_Table");
  fkt->Clear();
  fkt->SetFieldValue("KEY", TControllKeys::LeftJustify(kProject, 10).toStdString());
  fkt->SetFieldValue("ANREDE", std::string("Firma"));
  fkt->SetFieldValue("BEZEICHN", std::string("Elektro Huber GmbH"));
  fkt->SetFieldValue("STRASSE", std::string("Lindenweg 4a"));
  fkt->SetFieldValue("ORT", std::string("79100 Freiburg"));
  fkt->SetFieldValue("BETR1", std::string("Elektroinstallation Neubau"));
  fkt->SetFieldValue("AUFEBENE", int64_t(1));
  fkt->SetFieldValue("POSABSTAND", int64_t(1));
  fkt->Insert();
  const uint32_t head = fkt->Position();
  std::vector<uint32_t> chain;
  for (const Position& p : kPositions) {
    pos->Clear();
    pos->SetFieldValue("KOMMNR", TControllKeys::LeftJustify(kProject, 10).toStdString());
    pos->SetFieldValue("KZ", std::string("P"));
    pos->SetFieldValue("KENNUNG", std::string("X"));
    pos->SetFieldValue("LOSNR", std::string("01"));
    pos->SetFieldValue("POSNR", TControllKeys::JustifyKey(p.number, 10).toStdString());
    pos->SetFieldValue("POSBEZ1", std::string(p.line1));
    pos->SetFieldValue("POSBEZ2", std::string(p.line2));
    pos->SetFieldValue("EM", std::string(p.unit));
    pos->SetFieldValue("MENGE01", p.quantity);
    pos->SetFieldValue("NETTO21", p.net);
    pos->SetFieldValue("FAKTOR21", 1.2);
    // For the first row 180 * 1.2 gives 216.
    pos->SetFieldValue("PREIS1", p.net * 1.2);
    pos->SetFieldValue("STATDR", int64_t(p.printState));
    pos->SetFieldValue("AUSGESCHRIEBEN", int64_t(p.tendered));
    pos->SetFieldValue("AUSNRID", int64_t(p.entry));
    pos->SetFieldValue("AUFMASSMOBIL", int64_t(p.mobile));
    pos->SetFieldValue("NACHTRAG", std::string(p.supplement ? "True" : "False"));
    pos->Insert();
    chain.push_back(pos->Position());
    // Rows with an empty long text leave both text tables without a record.
    if (*p.longText) {
      QTextDocument doc;
      doc.setPlainText(QString::fromUtf8(p.longText));
      const QString number = TControllKeys::JustifyKey(p.number, 10);
      TextStore store;
      // The plain and the rich text go into separate tables under the same key parts. X, 01 and
      // the number repeat the KENNUNG, LOSNR and POSNR stored in the position, so a change there
      // has to be made here too.
      store.SavePlainText(false, *ptx, QStringLiteral("X"), QStringLiteral("01"), QString(), number,
                          kProject, doc);
      store.SaveRTFText(*pxn, QStringLiteral("X"), QStringLiteral("01"), QString(), number,
                        kProject, doc);
    }
  }
  // 0 stands for no neighbour: the first record gets VOR 0 and the second record's position as
  // NAECHST, the last gets NAECHST 0. SELBST repeats the record's own position.
  for (size_t i = 0; i < chain.size(); ++i) {
    pos->SetPosition(chain[i]);
    // Reads the stored record back, so that Update writes the links along with its other fields.
    pos->GetDirect();
    pos->SetFieldValue("VOR", int64_t(i ? chain[i - 1] : 0));
    pos->SetFieldValue("SELBST", int64_t(chain[i]));
    pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    pos->Update();
  }
  fkt->SetPosition(head);
  fkt->GetDirect();
  fkt->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  fkt->Update();
}

// Picks the position bands in the order of the page's Bands and skips other kinds, for which the
// cast gives null. The pointers are only borrowed, so the list should not be kept over a new
// layout.
std::vector<editor::TWKPosBand*> Positions(editor::TPageEditor& window) {
  std::vector<editor::TWKPosBand*> bands;
  for (editor::TWKCustomBand* band : window.ActivePage()->Bands)
    if (auto* position = dynamic_cast<editor::TWKPosBand*>(band)) bands.push_back(position);
  return bands;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  // Declared ahead of controll and the window, so it is destroyed after them and the folder is
  // removed only when they are gone.
  QTemporaryDir root;
  const QString rootDir = root.path() + u'/';
  SetMessageService(std::make_unique<RecordingMessageService>());
  const char* units[] = {"Stk", "m", "m²", "kg", "h", "psch", "l", "St", "lfm", "%"};
  CurrentMessages currentMessages;
  TForm_Controll controll{currentMessages};
  controll.Firm().DDF.DataPath = rootDir + QStringLiteral("DATA/BASE/");
  controll.Firm().DDF.NewDataFormat = true;
  controll.Firm().FirmNo = QStringLiteral("1");
  controll_test::WriteTestDictionary(controll.Firm().DDF.DataPath);
  for (size_t i = 0; i < 10; ++i) controll.Firm().Settings.EM[i] = QString::fromUtf8(units[i]);
  TControllEnvironment environment;
  environment.RootDir = rootDir;
  controll.SetEnvironment(environment);
  // The settings are changed in a copy and take effect through SetFirmSettings. Path 8 is relative
  // and names the folder under rootDir into which the default layouts are written below.
  TControllFirmSettings firm = controll.FirmSettings();
  firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
  controll.SetFirmSettings(firm);
  print::WriteDefaultLayouts(rootDir + QStringLiteral("SYSTEM/FORM"));
  WriteProject(controll);
  editor::RegisterPosBand();
  editor::TWKEditorBandSet bandSet;
  bandSet.PosBands.Controll = &controll;

  editor::TPageEditorServices services;
  services.Controll = &controll;
  services.BandSet = &bandSet;
  services.DataPath = controll.Firm().DDF.DataPath;
  // Answers the document choice in code, so no one has to pick the offer while the pictures are
  // made.
  services.ChooseDocument = [](editor::TPageEditor&) {
    return editor::TDocChoice{editor::dtAngebot, 0, false};
  };
  editor::TPageEditor window(services);
  window.resize(900, 1000);
  window.ProjectKey = kProject;
  window.OpenProject();
  window.PageOKTerminate();
  window.ShowPage(1);
  bool ok = SaveShot(window, out + QStringLiteral("posband-short.png"));

  const std::vector<editor::TWKPosBand*> bands = Positions(window);
  // Index 2 and 3 are the third and fourth position band. A page with fewer bands is drawn with
  // fewer marks instead of reading past the end of the list.
  for (size_t i : {size_t(2), size_t(3)})
    if (i < bands.size()) bands[i]->ToggleMark();
  // SaveShot stands left of the && so that the picture is made even if an earlier one failed.
  ok = SaveShot(window, out + QStringLiteral("posband-marks.png")) && ok;

  // The long view: laid out and built again with the long texts.
  window.Button(QStringLiteral("TButtonShortLong"))->setChecked(false);
  window.RestartLayout();
  window.PageOKTerminate();
  window.MakePage(1, false);
  ok = SaveShot(window, out + QStringLiteral("posband-long.png")) && ok;

  window.SaveProject(false);
  SetMessageService(nullptr);
  return ok ? 0 : 1;
}
