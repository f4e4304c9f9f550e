/*
 * Converts between calendar dates, their "dd.MM.yyyy" text and the number stored in the records.
 * Input that is no date gives 0, an empty text or an invalid date instead of an error.
 */
#include "jobcost/core/DayWageRecords.h"

#include <cmath>

namespace jobcost::daywage {

double DateNumber(const QString& dateText) {
  const QDate date = DateOfText(dateText);
  return date.isValid() ? DateNumber(date) : 0;
}

double DateNumber(const QDate& date) {
  if (!date.isValid()) return 0;
  return double(date.day()) * 1000000 + double(date.month()) * 10000 + double(date.year());
}

QString DateText(double dateNumber) {
  // Written as a negated comparison so that NaN is turned away too.
  if (!(dateNumber >= 1) || dateNumber != std::floor(dateNumber) || dateNumber > 99999999)
    return QString();
  QString digits = QString::number(int64_t(dateNumber));
  // Days 1 to 9 lose their leading zero in the number: 1012000 becomes "01012000" and then
  // "01.01.2000".
  if (digits.size() < 8) digits.prepend(u'0');
  if (digits.size() != 8) return QString();
  return digits.left(2) + u'.' + digits.mid(2, 2) + u'.' + digits.mid(4);
}

QDate DateOf(double dateNumber) {
  if (!(dateNumber >= 1) || dateNumber != std::floor(dateNumber) || dateNumber > 99999999)
    return QDate();
  const int64_t n = int64_t(dateNumber);
  // Years of four digits only, as the text form holds them.
  const int year = int(n % 10000);
  if (year < 1000) return QDate();
  // Takes the number apart from the right: 24122023 gives year 2023, 2412 % 100 = month 12 and day
  // 24.
  const QDate date(year, int(n / 10000 % 100), int(n / 1000000));
  return date.isValid() ? date : QDate();
}

QDate DateOfText(const QString& dateText) {
  return QDate::fromString(dateText.trimmed(), QStringLiteral("dd.MM.yyyy"));
}

QString TodayText(const QDate& today) {
  return today.toString(QStringLiteral("dd.MM.yyyy"));
}

bool InRange(const QDate& day, const QDate& from, const QDate& to) {
  const int64_t d = day.isValid() ? day.toJulianDay() : 0;
  const int64_t f = from.isValid() ? from.toJulianDay() : 0;
  const int64_t t = to.isValid() ? to.toJulianDay() : 0;
  return d >= f && d <= t;
}

}  // namespace jobcost::daywage
