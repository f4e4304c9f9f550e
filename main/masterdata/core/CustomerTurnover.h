// The reconciliation of the customers' turnover with the invoice journal ("Umsatzabgleich"): the
// month and year sums of the current and the previous year of every customer are rebuilt from the
// journal entries of its account, and every entry read is marked as booked (DMerk 255).
//
// The caller hands in the customer view (DEB_Table on the address file) and the journal, a table
// of the layer opened on the journal file in its current layout (JOU_TableNeu, through the data
// module); the questions and the closing message go through the message service handed in, the
// progress through a callback. A customer's entries are read on the journal's key 0 (account
// first) with an exact filter on the account, so that the walk covers just that account's range.
//
// Failed writes are not lost in silence: a customer whose record or one of whose entries could
// not be written is named, with the engine's status of its first failed write, after "Abgleich
// beendet!"; the run goes on with the next entry and customer.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class MessageService;
class TBTRVTable;
class TVAccess;

namespace masterdata {

// How the run ended: No at the first warning, Cancel at the second, or run to the end.
enum class TurnoverRun { Declined, Cancelled, Done };

struct TurnoverFailure {
  QString account;
  int16_t status = 0;  // the engine's status of the write that failed
};

struct TurnoverResult {
  TurnoverRun run = TurnoverRun::Declined;
  int customers = 0;  // customers read
  std::vector<TurnoverFailure> failures;
};

// The closing message: "Abgleich beendet!", then the customers not written, one a line.
QString TurnoverEndMessage(const std::vector<TurnoverFailure>& failures);

// Runs the reconciliation for the year of today. progress is called with each customer's account
// before its entries are read (may be empty). Afterwards the customer view stands on the first
// customer on key 0 and the journal's filter is off.
TurnoverResult ReconcileTurnover(TVAccess& customers, TBTRVTable& journal, MessageService& messages,
                                 const std::function<void(const QString& account)>& progress = {},
                                 const QDate& today = QDate::currentDate());

}  // namespace masterdata
