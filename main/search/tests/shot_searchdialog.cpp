// Draws the search dialog on a fresh data directory with sample addresses and catalogue records:
// the customers with the address panel (an internal note in red), the materials with the gross
// prices, the services and the devices, each with its second row shown in the panel. Saves
// searchdialog-<kind>.png into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>

#include "BTR_ListBox.h"
#include "Controll.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "search/forms/SearchDialog.h"
#include "search/tests/ShotDataDir.h"

namespace {

using Fields = std::vector<std::pair<const char*, const char*>>;

// The table is given twice, as id and as name, and the two must belong together, because the name
// is not derived from the id here. If the table does not open, the record is left out without a
// message and the program goes on.
void Insert(TForm_Controll& controll, TableId table, const char* name, const Fields& fields) {
  TVAccess view;
  view.SetTableName(name);
  if (!controll.OpenTable(table, view)) return;
  view.Clear();
  for (const auto& [field, text] : fields) view.SetFieldValue(field, std::string(text));
  view.Insert();
}

// Builds a fresh dialog for each kind, so no selection or panel content carries over from the
// picture before. Art is set before show, so that the dialog opens on the right table.
bool Shoot(TForm_Controll& controll, char art, const QString& file) {
  TSearchDialog dialog(controll);
  dialog.Art = art;
  dialog.show();
  dialog.List()->SetFocus();
  // The key goes to the inner list box, not to the dialog, and moves the selection from the first
  // row to the second. sendEvent returns only after it has been handled.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(dialog.List()->ListBox(), &down);
  // Called directly, so that the panel shows the row just selected without the event loop having
  // to run before the picture.
  dialog.ShowRecord();
  return SaveShot(dialog, file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shotData;
  TForm_Controll& controll = shotData.Controll();
  // The gross prices in the material picture rest on this rate, so it is set before any dialog
  // opens. The second material's sales price of 118,00 becomes 140,42 with 19 percent added.
  controll.Firm().Settings.MwStS[0] = 19;

  Insert(controll, kTableCustomer, "DEB_Table",
         {{"KZ", "D"},
          {"Konto", "10001"},
          {"Key", "BAUER"},
          {"Anrede", "Herrn"},
          {"Bezeichn", "Karl Bauer"},
          {"Strasse", "Lindenweg 4"},
          {"Ort", "12345 Neustadt"},
          {"Telefon", "0123 4567"},
          {"Bemerkung", "Stammkunde"}});
  // The second row is the one shown in the panel, so the internal note and its flag belong here.
  // The record is second by Konto as well as by Key, and new samples must not move it.
  Insert(controll, kTableCustomer, "DEB_Table",
         {{"KZ", "D"},
          {"Konto", "10002"},
          {"Key", "ELEKTRO MEIER"},
          {"Anrede", "Firma"},
          {"Bezeichn", "Elektro Meier GmbH"},
          {"Branche", "Elektroinstallation"},
          {"Strasse", "Hauptstraße 12"},
          {"Ort", "54321 Altdorf"},
          {"Telefon", "0987 654"},
          {"Ansprech", "Frau Roth"},
          {"I_Hinweis", "True"},
          {"Interner_Hinweis", "nur gegen Vorkasse"}});
  Insert(controll, kTableCustomer, "DEB_Table",
         {{"KZ", "D"},
          {"Konto", "10003"},
          {"Key", "SCHULZE"},
          {"Bezeichn", "Anna Schulze"},
          {"Strasse", "Am Markt 1"},
          {"Ort", "12345 Neustadt"}});
  // The columns are number, key, name, second name, sales price and purchase price; the sales
  // price comes first. The loop below assigns them by index, so a column moved here must be moved
  // there too.
  const char* const materials[][6] = {
      {"100200", "NYM3", "Mantelleitung NYM-J", "3x1,5 mm² grau", "52,40", "31,10"},
      {"100210", "NYM5", "Mantelleitung NYM-J", "5x2,5 mm² grau", "118,00", "70,80"},
      {"100300", "ROHR20", "Installationsrohr PVC", "M20 grau", "24,90", "12,45"}};
  for (const auto& m : materials)
    Insert(controll, kTableMaterial, "MAT_Table",
           {{"M_Konto", m[0]},
            {"Key", m[1]},
            {"Bezeichn", m[2]},
            {"Bez2", m[3]},
            {"Verkauf", m[4]},
            {"Einkauf", m[5]},
            {"Einheit", "m"},
            {"LiefName", "Großhandel Nord"},
            {"Bestell_Nr", "GN-4711"},
            {"Lagermenge", "250"},
            {"Neudatum", "01.03.26"}});
  Insert(controll, kTableService, "LEI_Table",
         {{"L_Konto", "L10"},
          {"Key", "VERLEGEN"},
          {"Bezeichn", "Leitung verlegen"},
          {"Zeit1", "3"},
          {"Netto1", "2,10"},
          {"Netto2", "0,40"},
          {"EP", "2,50"}});
  // EP is stored, not calculated here, so it has to match the shares by hand: 10,50 + 4,20 + 0 +
  // 0,30 + 0,50 = 15,50. For the service above it is 2,10 + 0,40 = 2,50.
  Insert(controll, kTableService, "LEI_Table",
         {{"L_Konto", "L20"},
          {"Key", "STECKDOSE"},
          {"Bezeichn", "Steckdose setzen"},
          {"Zeit1", "15"},
          {"Netto1", "10,50"},
          {"Netto2", "4,20"},
          {"Netto3", "0"},
          {"Netto4", "0,30"},
          {"Netto5", "0,50"},
          {"EP", "15,50"}});
  Insert(controll, kTableDevice, "GER_Table",
         {{"G_KONTO", "G1"}, {"KEY", "BOHRHAMMER"}, {"BEZEICHN", "Bohrhammer"}});
  // The second device alone has the group, type, drive and weight filled, as the panel shows the
  // second row; the first only has to take up the row above it.
  Insert(controll, kTableDevice, "GER_Table",
         {{"G_KONTO", "G2"},
          {"KEY", "HEBEBUEHNE"},
          {"BEZEICHN", "Hebebühne"},
          {"GRUPPE", "HB"},
          {"Type", "S-12"},
          {"TREIBSTART", "Elektro"},
          {"KENNGR", "12 m"},
          {"LEIKW", "2,2"},
          {"GEWICHT", "1450"},
          {"EINSATZ", "85"}});

  // The letter selects the dialog's table and the name goes into the file name, so 'S' is saved as
  // searchdialog-leistung.png.
  const struct {
    char art;
    const char* name;
  } kinds[] = {{'D', "kunden"}, {'M', "material"}, {'S', "leistung"}, {'G', "geraete"}};
  bool ok = true;
  // Shoot stands to the left of &&, so it runs for every kind even after a failure; the other way
  // round, one failed picture would suppress all that follow.
  for (const auto& k : kinds)
    ok = Shoot(controll, k.art, out + QStringLiteral("searchdialog-%1.png").arg(k.name)) && ok;
  return ok ? 0 : 1;
}
