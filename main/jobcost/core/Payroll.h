// The hand-over of wage bookings to the payroll program: "lohnbuc.asc", one line of 89
// single-byte characters (Windows code page) plus CR LF per row of the cost grid, fields between
// the separator byte 0xB3. The file is written whole or not at all: a failure leaves an earlier
// file as it was.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace jobcost {

inline constexpr char kPayrollFileName[] = "lohnbuc.asc";
inline constexpr int kPayrollLineLength = 89;  // before CR LF

enum class TPayrollVariant { kStandard, kWithoutCostUnit };

struct TPayrollRow {
  QDate datum;
  QString projektNr, kostenstelle, kontoNr, uKontoNr;
  double einzelPreis = 0, menge = 0;
};

// "0.00" with a point whatever the locale.
QString DecimalPoint(double value);
// One line with its CR LF.
QByteArray PayrollLine(const TPayrollRow& row, TPayrollVariant variant);

struct TPayrollResult {
  int written = 0;  // lines in the file; 0 when it failed
  QString error;    // the reason the file was not written
};
// Writes every row into path (replacing a file there only once all of it is written). No rows:
// no file, the error "Keine Lohnbuchungen zur Übergabe vorhanden!".
TPayrollResult WritePayrollFile(const QString& path, const std::vector<TPayrollRow>& rows,
                                TPayrollVariant variant);

inline constexpr char kNoPayrollRows[] = "Keine Lohnbuchungen zur Übergabe vorhanden!";

}  // namespace jobcost
