// Draws the metal list window on fresh engine files with the built-in layouts in the form folder
// and a small project open (a lot, a title, a copper position, a service with two materials and a
// wage line, a service resolved in two stages), and the first page of its printed list, and saves
// them as metallprint.png and metallprint-seite1.png into the folder given as the first argument
// (for looking at them).
#include <QApplication>
#include <QCheckBox>
#include <memory>
#include <string>

#include "Controll.h"
#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "calc/forms/MetallPrint.h"
#include "calc/tests/CalcPrintShots.h"
#include "calc/tests/CalcShotData.h"
#include "report/core/ReportOutput.h"

namespace {

using calc_shots::Chain;
using calc_shots::KeptPages;
using calc_shots::Open;

// The project number in its key form, shared by the project, the chain and the parts of positions.
// The window is opened further down with the bare number, so a new number has to be entered in
// both places.
const QString kKey = TControllKeys::LeftJustify("2026-0188", 10);

// Fills one position of lot 01, title 1 and lets the chain add it. The kennung decides what
// account refers to: with "M" it is a material's account, with "S" that of a service whose parts
// AddPart stores separately.
void AddPosition(Chain& chain, TVAccess& pos, const char* posNr, const char* kennung,
                 const char* account, const char* text, double quantity, const char* unit) {
  chain.Head(pos, "P", "01", "1", posNr);
  pos.SetFieldValue("KENNUNG", std::string(kennung));
  pos.SetFieldValue("POS_KONTO", std::string(account));
  pos.SetFieldValue("POSBEZ1", std::string(text));
  pos.SetFieldValue("MENGE01", quantity);
  pos.SetFieldValue("EM", std::string(unit));
  // All fifteen factors are 1.0, so multiplying by any of them leaves a value as it is.
  for (int k = 1; k <= 5; ++k)
    for (int l = 1; l <= 3; ++l) pos.SetFieldValue(calc_shots::F("FAKTOR", k, l), 1.0);
  chain.Add(pos);
}

// Stores the weight and area figures of a material under its account. That account is the link to
// the rest of the sample: CU-BLECH is named by position 1, RI-333 and HA-333 by parts of position
// 2, and CU-12 only by a part of the service LEI-7.
void AddMaterial(TVAccess& mat, const char* account, const char* name, double kg, double m2) {
  mat.Clear();
  mat.SetFieldValue("M_Konto", std::string(account));
  mat.SetFieldValue("Bezeichn", std::string(name));
  mat.SetFieldValue("Werks_Gewicht1", kg);
  mat.SetFieldValue("Werks_Flaeche1", m2);
  mat.Insert();
}

// Serves two tables with different keys. Without service the part belongs to one position and
// carries that position's full key; with service it belongs to the service named by owner wherever
// that is used, and posNr is ignored. In both cases n numbers the parts of one owner from 1.
void AddPart(TVAccess& view, bool service, const char* owner, const char* posNr, int n,
             const char* art, const char* konto, const char* text, double quantity,
             const char* unit) {
  view.Clear();
  if (service) {
    view.SetFieldValue("Kennung", std::string("S"));
    // The kind of part has another field name in each table: ST_Art here, Art1 for the part of a
    // position.
    view.SetFieldValue("ST_Art", std::string(art));
  } else {
    view.SetFieldValue("KommNr", kKey.toStdString());
    // Lot 01 and title 1 repeat what AddPosition gives to the chain. If they differ, the part no
    // longer carries the key of its position.
    view.SetFieldValue("Losnr", std::string("01"));
    view.SetFieldValue("Titel", TControllKeys::JustifyKey("1", 10).toStdString());
    view.SetFieldValue("PosNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
    view.SetFieldValue("Art1", std::string(art));
  }
  view.SetFieldValue("Pos_konto", std::string(owner));
  view.SetFieldValue("Naechst", int64_t(n));
  view.SetFieldValue("Konto", std::string(konto));
  view.SetFieldValue("Bez1", std::string(text));
  view.SetFieldValue("Einheit", std::string(unit));
  // Menge1, Menge2 and Menge3 all get the same quantity.
  for (int l = 1; l <= 3; ++l) view.SetFieldValue("Menge" + std::to_string(l), quantity);
  view.Insert();
}

}  // namespace

// Ends with 1 when the sample data cannot be set up, 2 when the list has no page, 4 when a picture
// was not saved and 0 when both were.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  calc_shots::ShotData data;
  TForm_Controll& controll = data.controll;
  if (!calc_shots::UseDefaultLayouts(data)) return 1;

  TVAccess fkt("VA_FKT"), los("VA_LOS"), titel("VA_TITEL"), pos("VA_POS"), pma("VA_PMA"),
      lma("VA_LMA"), mat("VA_MAT");
  if (!Open(controll, fkt, kTableProject, "FKT_Table") ||
      !Open(controll, los, kTableLot, "LOS_Table") ||
      !Open(controll, titel, kTableTitle, "Titel_Table") ||
      !Open(controll, pos, kTablePosition, "POS_Table") ||
      !Open(controll, pma, kTablePositionParts, "PMA_Table") ||
      !Open(controll, lma, kTableServiceParts, "LMA_Table") ||
      !Open(controll, mat, kTableMaterial, "MAT_Table"))
    return 1;
  calc_shots::NewProject(fkt, kKey);
  fkt.SetFieldValue("BEZEICHN", std::string("Dachentwässerung Rathaus"));
  fkt.SetFieldValue("ANREDE", std::string("Stadtverwaltung"));
  fkt.SetFieldValue("BRANCHE", std::string("Hochbauamt"));
  fkt.SetFieldValue("STRASSE", std::string("Marktplatz 4"));
  fkt.SetFieldValue("ORT", std::string("74523 Lindenau"));
  fkt.SetFieldValue("BETR1", std::string("Kupferdach und Regenrinnen"));
  fkt.SetFieldValue("BETR2", std::string("Bauabschnitt 1"));
  fkt.SetFieldValue("KONTO", std::string("10042"));
  fkt.SetFieldValue("DATUM", std::string("12.03.2026"));
  fkt.SetFieldValue("AUFEBENE", int64_t(1));
  if (fkt.Insert() != 0) return 1;

  AddMaterial(mat, "CU-12", "Kupferrohr 12 mm", 0.35, 0.038);
  AddMaterial(mat, "CU-BLECH", "Kupferblech 0,6 mm", 5.4, 1.0);
  AddMaterial(mat, "RI-333", "Hängerinne Kupfer 333", 2.9, 0.33);
  AddMaterial(mat, "HA-333", "Rinnenhaken 333", 0.45, 0.02);
  // The chain is fed in the order of the list: the lot, its title, then the positions.
  Chain chain{kKey};
  chain.Head(los, "L", "01", "", "");
  los.SetFieldValue("L_BEZ1", std::string("Dach"));
  chain.Add(los);
  chain.Head(titel, "T", "01", "1", "");
  titel.SetFieldValue("T_BEZ1", std::string("Dachdeckung und Entwässerung"));
  chain.Add(titel);
  AddPosition(chain, pos, "1", "M", "CU-BLECH", "Kupferblech Dachfläche", 86, "m2");
  AddPosition(chain, pos, "2", "S", "LEI-RI", "Hängerinne montieren", 24, "m");
  AddPart(pma, false, "LEI-RI", "2", 1, "M", "RI-333", "Hängerinne Kupfer 333", 1, "m");
  AddPart(pma, false, "LEI-RI", "2", 2, "M", "HA-333", "Rinnenhaken 333", 1.5, "Stk");
  AddPart(pma, false, "LEI-RI", "2", 3, "L", "LOHN", "Montage", 12, "min");
  AddPosition(chain, pos, "3", "S", "LEI-FR", "Fallrohranschluss herstellen", 4, "Stk");
  // The two-stage case: position 3 names the service LEI-FR, whose only part is again a service,
  // LEI-7, and the copper tube appears just in the parts of LEI-7. With 4 Stk, 2 Stk and 1,2 m the
  // product along these steps is 9,6 m.
  AddPart(pma, false, "LEI-FR", "3", 1, "S", "LEI-7", "Anschlussset", 2, "Stk");
  AddPart(lma, true, "LEI-7", "", 1, "M", "CU-12", "Kupferrohr 12 mm", 1.2, "m");
  // The first record of the chain is known only once the chain has been built, so the project
  // inserted earlier gets it by an update.
  fkt.SetFieldValue("ERSTEPOS", int64_t(chain.first));
  if (fkt.Update() != 0) return 1;

  print::TReportPages pages;
  // The pages printed through output end up in pages, which has to outlive both output and the
  // window's use of it.
  KeptPages output(pages);
  TMetallPrintServices services;
  services.Controll = &controll;
  // Does nothing, so that no project information opens during the run.
  services.ShowProjectInfo = [](QWidget*, uint32_t) {};
  services.Output = &output;
  auto* window = new TMetallPrint(services);
  window->resize(900, 560);
  window->show();
  window->OpenProject(QStringLiteral("2026-0188"));
  // Ticked before the picture and before the list is made, so both are produced with this setting.
  window->CB2St()->setChecked(true);
  bool saved = SaveShot(*window, out + QStringLiteral("metallprint.png"));

  window->Anzeigen();
  if (pages.pages.empty()) return 2;
  // SavePage stands on the left of && so that the page is written even when the window's picture
  // failed; the other way round it would be skipped.
  saved =
      calc_shots::SavePage(pages.pages.front(), out + QStringLiteral("metallprint-seite1.png")) &&
      saved;
  window->close();
  return saved ? 0 : 4;
}
