// Draws the material list page on a fresh data directory: a project with two material positions
// of one article at different prices, a service position whose parts list holds two materials, the
// lowest price ticked and two rows selected; one material has a supplier price with an order
// number. Saves materiallist.png into the folder given as the first argument (for looking at it).
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTemporaryDir>

#include "ControllKeys.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "Shots.h"
#include "VAccess.h"
#include "search/forms/MaterialListPanel.h"
#include "search/tests/ShotDataDir.h"

namespace {

using Fields = std::vector<std::pair<const char*, TFieldValue>>;

// Returns the view's position right after the insert, the number main later uses to link the
// project and its positions. The fields are set in list order, so a name that occurs twice ends up
// with its last value.
uint32_t Insert(TVAccess& view, const Fields& fields) {
  view.Clear();
  for (const auto& [name, value] : fields) view.SetFieldValue(name, value);
  view.Insert();
  return view.Position();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const QString out = ShotFolder(argc, argv);
  TShotDataDir shotData;
  TForm_Controll& controll = shotData.Controll();

  TVAccess fkt, pos, pma, mat, lip;
  fkt.SetTableName("FKT_Table");
  pos.SetTableName("POS_Table");
  pma.SetTableName("PMA_Table");
  mat.SetTableName("MAT_Table");
  lip.SetTableName("LIP_Table");
  // The chain stops at the first table that fails to open; nothing has been inserted by then and
  // the exit code is 1.
  if (!controll.OpenTable(kTableProject, fkt) || !controll.OpenTable(kTablePosition, pos) ||
      !controll.OpenTable(kTablePositionParts, pma) || !controll.OpenTable(kTableMaterial, mat) ||
      !controll.OpenTable(kTableSupplierPrice, lip))
    return 1;
  // Formatted once and then used for the project, its positions and the parts, so that the key is
  // the same string in all three tables.
  const std::string kommNr = TControllKeys::LeftJustify(QStringLiteral("3001"), 10).toStdString();
  const uint32_t project = Insert(fkt, {{"KEY", kommNr}, {"KONTO", std::string("10001")}});
  Insert(mat, {{"M_Konto", std::string("100200")}, {"Einkauf", 0.95}});
  // P_Konto repeats the M_Konto of the material above, and LifNr is the supplier 70001 that the
  // parts name in Lief1. The price of 0.89 differs from the material's own 0.95, which shows in
  // the picture which of the two was taken.
  Insert(lip, {{"P_Konto", std::string("100200")},
               {"LifNr", std::string("70001")},
               {"Bestell", std::string("UP-60")},
               {"EK", 0.89}});

  // Adds the key fields common to all positions (same project, lot and title) and appends the
  // caller's fields behind them, so a caller can override a common field by naming it again.
  const auto position = [&](const char* posNr, const Fields& more) {
    Fields fields = {{"KZ", std::string("P")},
                     {"KOMMNR", kommNr},
                     {"LOSNR", std::string("1 ")},
                     {"TITELNR", TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString()},
                     {"POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString()}};
    fields.insert(fields.end(), more.begin(), more.end());
    return Insert(pos, fields);
  };
  // A braced list is evaluated from left to right, so the inserts run in this order and chain[0]
  // is position 1. Positions 1 and 2 share article 100100 at 0.62 and 0.58, which gives the lowest
  // price option a choice; position 3 has no article of its own, only the parts below.
  std::vector<uint32_t> chain = {
      position("1", {{"KENNUNG", std::string("M")},
                     {"POS_KONTO", std::string("100100")},
                     {"POSBEZ1", std::string("Mantelleitung NYM-J 3x1,5")},
                     {"EM", std::string("m")},
                     {"MENGE01", 250.0},
                     {"NETTO21", 0.62}}),
      position("2", {{"KENNUNG", std::string("M")},
                     {"POS_KONTO", std::string("100100")},
                     {"POSBEZ1", std::string("Mantelleitung NYM-J 3x1,5")},
                     {"POSBEZ2", std::string("Nachlieferung")},
                     {"EM", std::string("m")},
                     {"MENGE01", 1200.0},
                     {"NETTO21", 0.58}}),
      position("3", {{"KENNUNG", std::string("S")}, {"MENGE01", 12.0}})};
  // A part has no record number of its position. It is tied to position 3 by the same project,
  // lot, title and position keys, so these must be formatted exactly as in the position lambda.
  // Naechst numbers the parts within the position.
  const auto part = [&](int naechst, const char* konto, const char* bez1, double menge,
                        double preis) {
    Insert(pma, {{"KommNr", kommNr},
                 {"Losnr", std::string("1 ")},
                 {"Titel", TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString()},
                 {"PosNR", TControllKeys::JustifyKey(QStringLiteral("3"), 10).toStdString()},
                 {"Naechst", int64_t(naechst)},
                 {"Art1", std::string("M")},
                 {"Konto", std::string(konto)},
                 {"Lief1", std::string("70001")},
                 {"Bez1", std::string(bez1)},
                 {"Einheit", std::string("St")},
                 {"Menge1", menge},
                 {"Preis2_1", preis}});
  };
  part(1, "100200", "Schalterdose UP 60 mm", 1, 0.95);
  part(2, "100300", "Schuko-Steckdose reinweiß", 2, 3.40);
  // The links need a second pass, because NAECHST holds the position of a record that is inserted
  // later. For records a, b and c the pass writes VOR 0, a, b and NAECHST b, c, 0; zero marks
  // either end of the chain.
  for (size_t i = 0; i < chain.size(); ++i) {
    // The view still stands on another record, so each position is read back before its link
    // fields change; Update then writes the whole record with its other fields intact.
    pos.SetPosition(chain[i]);
    pos.GetDirect();
    // The test for the first element also keeps i - 1 from wrapping around, as i is unsigned.
    pos.SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
    pos.SetFieldValue("SELBST", int64_t(chain[i]));
    pos.SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    pos.Update();
  }
  // The project gets its entry into the chain only now, since its record was inserted before any
  // position existed.
  fkt.SetPosition(project);
  fkt.GetDirect();
  fkt.SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  fkt.Update();

  TMaterialListPanel panel;
  // Has to be set before Rebuild. The lambda holds references to the table views, which are
  // declared before the panel and so outlive it. Each build reads the project afresh, so it does
  // not depend on where an earlier build left the view.
  panel.Build = [&](search::TMatListe& list, bool matPreis) {
    search::TMatListeOptions options;
    options.MatPreis = matPreis;
    fkt.SetPosition(project);
    fkt.GetDirect();
    list.BuildMaterialList(controll, fkt, pos, pma, options);
  };
  panel.resize(900, 260);
  // Ticked before Rebuild, so that the list is built with the option already on.
  panel.cb_MatPreis->setChecked(true);
  panel.Rebuild();
  panel.GridDispo->resizeColumnsToContents();
  // Select without a clear flag adds to the selection, so row 2 joins row 0 instead of replacing
  // it; Rows widens the index in column 0 to the full row.
  for (int row : {0, 2})
    panel.GridDispo->selectionModel()->select(
        panel.GridDispo->model()->index(row, 0),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
  return SaveShot(panel, out + QStringLiteral("materiallist.png")) ? 0 : 1;
}
