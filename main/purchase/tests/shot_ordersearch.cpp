// Draws the order chooser in choose mode (grouped by supplier) and in delete mode with a
// selection, the range dialog and the warranty window over a fresh data directory, and saves
// each as a PNG into the folder given as the first argument (for looking at them).
#include <QApplication>
#include <QItemSelectionModel>
#include <QSortFilterProxyModel>
#include <QTreeView>

#include "ShotRoot.h"
#include "Shots.h"
#include "TableIds.h"
#include "purchase/forms/OrderSearch.h"
#include "purchase/forms/Warranty.h"

namespace {

// Inserts one order head and tells whether it was stored (status 0). The parameters are what the
// samples differ in; address, date and person in charge are the same for all of them. Clear()
// comes first because the same access object is reused, and values of the previous head would
// otherwise stay in the record.
bool AddHead(TVAccess& heads, const char* number, const char* supplier, const char* name,
             const char* project, const char* created, int state) {
  heads.Clear();
  heads.SetFieldValue("BestellNr", std::string(number));
  heads.SetFieldValue("LiefNr", std::string(supplier));
  heads.SetFieldValue("Name1", std::string(name));
  heads.SetFieldValue("Strasse", std::string("Hafenstraße 12"));
  heads.SetFieldValue("Ort", std::string("28195 Bremen"));
  heads.SetFieldValue("KommNr", std::string(project));
  heads.SetFieldValue("BAnlage", std::string(created));
  heads.SetFieldValue("BTermin", std::string("30.04.2026"));
  heads.SetFieldValue("Liefername1", std::string("Baustelle Lindenweg"));
  heads.SetFieldValue("Zustaendig", std::string("Meier"));
  heads.SetFieldValue("BEZ1", std::string("Heizungsanlage EG"));
  // Passed as an integer, unlike the other fields, which are set as text.
  heads.SetFieldValue("BStatus", int64_t(state));
  return heads.Insert() == 0;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = ShotFolder(argc, argv);
  ShotRoot root;
  TVAccess heads("BKO"), positions("BPO"), texts("BXN"), gar("GAR");
  heads.SetTableName("BKO_Table");
  positions.SetTableName("BPO_Table");
  texts.SetTableName("BXN_Table");
  gar.SetTableName("GAR_Table");
  // Stops at the first table that cannot be opened; nothing has been drawn by then.
  if (!root.Controll().OpenTable(kTableOrderHead, heads) ||
      !root.Controll().OpenTable(kTableOrderPosition, positions) ||
      !root.Controll().OpenTable(kTableBxn, texts) ||
      !root.Controll().OpenTable(kTableWarranty, gar))
    return 1;
  // The first failing insert ends the chain, and the heads after it are not added. The pictures
  // are still drawn, but ok stays false and the program returns 1. Two of the orders share
  // supplier K100, so the grouped picture has one group with two rows.
  bool ok = AddHead(heads, "00/0041", "K100", "Sanitär Nord GmbH", "P-2026-01", "02.03.2026", 1) &&
            AddHead(heads, "00/0042", "K100", "Sanitär Nord GmbH", "P-2026-02", "05.03.2026", 4) &&
            AddHead(heads, "00/0043", "K200", "Elektro Weser KG", "mehrere", "09.03.2026", 0) &&
            AddHead(heads, "00/0044", "K300", "Holz Hansen", "P-2026-01", "12.03.2026", 3);
  purchase::SetLastOrderNumber(QStringLiteral("00/0042"));

  TBestellSearch choose(heads, &positions, &texts, {QString(), false, QStringLiteral("00/0042")});
  choose.GroupBy(1);
  choose.FocusOrder(QStringLiteral("00/0042"));
  // SaveShot stands to the left of && so that the picture is drawn even when an earlier step has
  // failed. The same order is used for the steps below.
  ok = SaveShot(choose, out + QStringLiteral("ordersearch_choose.png")) && ok;

  TBestellSearch remove(heads, &positions, &texts, {QStringLiteral("B"), true, {}});
  // The indexes are rows of the proxy, that is, in displayed order, not in table order. Select
  // adds to the selection, so row 0 stays marked when row 2 follows, and Rows extends each mark
  // over the whole line.
  for (int r : {0, 2})
    remove.BKOGrid->selectionModel()->select(
        remove.Proxy->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ok = SaveShot(remove, out + QStringLiteral("ordersearch_delete.png")) && ok;

  TBestellLoeschForm range;
  ok = SaveShot(range, out + QStringLiteral("ordersearch_range.png")) && ok;

  // Two records that differ just in their serial number, so that the search below has more than
  // one row to list.
  for (const char* serial : {"SN-1001", "SN-1002"}) {
    purchase::TWarrantyRecord r = purchase::WarrantyFromPosition(
        QStringLiteral("PUMP-25"), QStringLiteral("00/0042"), QStringLiteral("K100"),
        QStringLiteral("Sanitär Nord GmbH"), QStringLiteral("Umwälzpumpe 25-60\r\nmit Kabel"),
        QDate(2026, 3, 14));
    // These three values are not among the arguments of WarrantyFromPosition and are added by hand
    // before saving.
    r.Seriennummer = QString::fromLatin1(serial);
    r.Hersteller = QStringLiteral("Pumpenwerk Süd");
    r.Garantiedauer = 24;
    // SaveWarranty returns a status, with 0 for success.
    ok = purchase::SaveWarranty(gar, r) == 0 && ok;
  }
  TGarantie search(root.Controll(), false);
  // The search is opened after both records are saved, and TakeRow(0) then needs at least one row
  // found.
  search.OpenSearch();
  search.TakeRow(0);
  ok = SaveShot(search, out + QStringLiteral("warranty_search.png")) && ok;
  TGarantie fresh(root.Controll(), false);
  // This record goes straight to the window; the program itself does not write it to the warranty
  // table.
  fresh.OpenNew(
      purchase::WarrantyFromPosition(QStringLiteral("VENT-15"), QStringLiteral("00/0043"),
                                     QStringLiteral("K200"), QStringLiteral("Elektro Weser KG"),
                                     QStringLiteral("Ventil DN15\r\nmessing"), QDate(2026, 3, 14)));
  ok = SaveShot(fresh, out + QStringLiteral("warranty_new.png")) && ok;
  return ok ? 0 : 1;
}
