#include "projectdata/core/DocJournal.h"

#include "Controll.h"
#include "ControllTables.h"
#include "VAccess.h"
#include "projectdata/core/FieldReads.h"

namespace print {

int32_t DateTimeToBtrvDate(const QDate& date) {
  if (!date.isValid()) return 0;
  int year = date.year();
  if (year < 1940) year += 100;
  return int32_t(year) * 65536 + date.month() * 256 + date.day();
}

bool OpenCatalogueView(TForm_Controll& controll, TableId table, TVAccess& view) {
  const TTableDef* def = TControllTables::TableDef(table);
  if (!def) return false;
  view.SetTableName(def->DdfTable);
  return controll.OpenTable(table, view) && view.Active();
}

bool JournalHasOldLayout(TForm_Controll& controll) {
  TVAccess journal("JOU_Probe");
  if (!OpenCatalogueView(controll, kTableJournal, journal)) return false;
  journal.Clear();
  journal.SetIndexNumber(2);
  bool old = false;
  if (journal.GetFirst() == 0) {
    const int64_t printDate = projects::fields::Whole(journal, "DruckDatum");
    old = (uint32_t(printDate) >> 16) > 2300;
  }
  journal.Close();
  return old;
}

}  // namespace print
