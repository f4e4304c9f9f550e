/*
 * Writes cost bookings through the shared record writer. BookRange checks the range first and then
 * calls InsertBooking once per day with the same booking object, whose dates are overwritten on
 * each pass.
 */
#include "jobcost/core/Journal.h"

#include "VAccess.h"

namespace jobcost {

int16_t InsertBooking(TVAccess& bel, TBookingRecord& booking, const QDate& date,
                      const QDate& today) {
  masterdata::TCostRecord& r = booking.record;
  r.Datum = date;
  r.Monat = masterdata::MonthText(date);
  r.AnlageDatum = today;
  r.Fibugebucht = QStringLiteral("0");
  const int16_t status = masterdata::WriteCostRecord(bel, r);
  // Set only on success, so after a range it belongs to the last day written.
  if (status == 0) booking.position = bel.Position();
  return status;
}

TRangeResult BookRange(TVAccess& bel, TBookingRecord& booking, const QDate& from, const QDate& bis,
                       const QDate& today) {
  TRangeResult result;
  const QDate last = bis.isValid() ? bis : from;
  // Both ends count: 365 days apart is allowed and writes 366 records. A reversed range gives a
  // negative distance and is caught by the next check.
  if (from.daysTo(last) > kMaxRangeDays) {
    result.error = QStringLiteral("Datumsspanne größer als 1 Jahr! Buchung nicht möglich!");
    return result;
  }
  if (last < from) {
    result.error =
        QStringLiteral("Das Bis-Datum liegt vor dem Buchungsdatum! Buchung nicht möglich!");
    return result;
  }
  for (QDate day = from; day <= last; day = day.addDays(1)) {
    if (const int16_t status = InsertBooking(bel, booking, day, today); status != 0)
      result.faults << QStringLiteral("Speicherfehler: ") + QString::number(status);
    else
      ++result.written;
  }
  return result;
}

}  // namespace jobcost
