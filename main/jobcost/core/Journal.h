// The cost journal (table 43) as the booking page writes it: one record per booking, or one per
// day of a wage booking's date range, each inserted through the shared cost-record writer with its
// month, creation date and accounting state, and its physical position read back.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "masterdata/core/CostRecord.h"

class TVAccess;

namespace jobcost {

// The journal's keys.
inline constexpr int kBelKeyMonth = 0;    // Monat, Datum
inline constexpr int kBelKeyProject = 2;  // ProjektNr, Datum
inline constexpr int kBelKeyAccount = 4;  // Kennung, KontoNr, Datum

// The longest date range of one wage booking: the booking date and 365 days after it.
inline constexpr int kMaxRangeDays = 365;

// One booking: the record as built, and after the insert the position of the record last
// written (0 when none was).
struct TBookingRecord {
  masterdata::TCostRecord record;
  uint32_t position = 0;
};

// Inserts record dated `date`: `Monat` from the date, `AnlageDatum` today, `Fibugebucht` "0".
// The engine's status; on 0 booking.position is the new record's.
int16_t InsertBooking(TVAccess& bel, TBookingRecord& booking, const QDate& date,
                      const QDate& today);

struct TRangeResult {
  QString error;       // the range was refused: nothing written
  QStringList faults;  // "Speicherfehler: " + status, once per refused day
  int written = 0;
};

// One record per day from `from` to `bis` (a null `bis`: one record on `from`). A range of more
// than kMaxRangeDays days or a `bis` before `from` is refused before anything is written; a day
// the engine refuses is left out and the following days are still tried.
TRangeResult BookRange(TVAccess& bel, TBookingRecord& booking, const QDate& from, const QDate& bis,
                       const QDate& today);

}  // namespace jobcost
