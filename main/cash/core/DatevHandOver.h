// The receipts book's hand-over to the accounting export library: the entries of a period, both
// directions in the book's date order, as a list "A57;E3;...", given with the period to the
// library's startDatevExport, which writes them for DATEV and marks them. The book's entries are
// never changed here.
//
// Running numbers start again each year, so a period is refused unless it lies within one
// calendar year: otherwise one list could name "A1" twice for two invoices.
#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "cash/core/ReceiptsBookStatus.h"

class MessageService;
class TBTRVTable;

namespace cash {

// The collected list; complete only after a walk to the end.
struct DatevEntries {
  bool complete = false;
  QString list;  // "A57;E3", empty when none counted
};
// Walks the whole book in date order with its filter off (key and filter are as before
// afterwards): every entry with a direction, a date from `from` to `to` inclusive and a running
// number counts, "A0" and "E0" included. An entry whose date cannot be read is asked about: OK
// passes it, Cancel ends the walk incomplete.
DatevEntries CollectDatevEntries(TBTRVTable& book, const QDate& from, const QDate& to,
                                 MessageService& messages);

// The library as the main window holds it (TSuiteLibraries).
struct DatevLibrary {
  // LoadDatevLibrary: true when loaded; a failure has shown its own message.
  std::function<bool()> load;
  // CallDatevExport: false when no library was held and so no call was made (its message shown).
  std::function<bool(const QString& entryList, const QDate& from, const QDate& to)> call;
};

enum class DatevOutcome {
  Called,
  PeriodRefused,  // the period is not within one calendar year, or not a period at all
  Empty,          // no entry in the period: the library is not loaded
  CollectFailed,
  NotLoaded,
  NotCalled,
};
// The hand-over of the menu item "Datev" for the pickers' period.
DatevOutcome HandOverToDatev(TBTRVTable& book, const QDate& from, const QDate& to,
                             const DatevLibrary& library, MessageService& messages,
                             const ReceiptsBookStatus& status = {});

}  // namespace cash
