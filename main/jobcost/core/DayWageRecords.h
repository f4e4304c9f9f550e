// The records of the day-wage orders: heads (WR_TGH), their rows (WR_TGP) and the archive of
// booked invoice lines (WR_TGA), and the date number their Datum fields hold: the date
// "dd.mm.yyyy" with the dots dropped (01.01.2000 is 1012000), which is why keys with Datum order
// by day of the month first.
#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

class TVAccess;

namespace jobcost::daywage {

// Head states.
inline constexpr const char* kOpen = "ER";
inline constexpr const char* kDelivery = "LI";
inline constexpr const char* kDeliveryPrinted = "LA";
inline constexpr const char* kInvoice = "RE";
inline constexpr const char* kInvoiceArchived = "RA";

// Row kinds (PosTyp and KZ).
inline constexpr QChar kDateRow = u'D';
inline constexpr QChar kMaterialRow = u'M';
inline constexpr QChar kStaffRow = u'P';
inline constexpr QChar kWageKindRow = u'L';

// Key numbers.
inline constexpr int kHeadByStatus = 0;  // KundenKonto, Status
inline constexpr int kRowByNumber = 0;   // KundenNr, BelegNr, LfdNr
inline constexpr int kRowByDate = 2;     // KundenNr, BelegNr, Datum, PosTyp
inline constexpr int kArchiveByCustomer = 0;
inline constexpr int kArchiveByDate = 1;
inline constexpr int kArchiveByInvoice = 3;

// Where a walk of a customer's rows by date starts: the lowest date number.
inline constexpr double kFirstDateNumber = 1012000;

// Account of a row typed in by hand.
inline constexpr const char* kManualAccount = "99999999";

// The date number of a date text "dd.mm.yyyy"; 0 for a text that is no such date.
double DateNumber(const QString& dateText);
double DateNumber(const QDate& date);
// The date text of a date number; empty for 0 or a number that is not whole and positive.
QString DateText(double dateNumber);
// The date of a date number; invalid when it names none.
QDate DateOf(double dateNumber);
// The date of a text "dd.mm.yyyy"; invalid when it is none.
QDate DateOfText(const QString& dateText);
// Today's text in the form the records hold.
QString TodayText(const QDate& today);

// A day lies from..to, both included, comparing dates; an invalid bound counts as the date 0, so
// an empty from-date sets no lower bound and an empty to-date lets no day in.
bool InRange(const QDate& day, const QDate& from, const QDate& to);

}  // namespace jobcost::daywage
