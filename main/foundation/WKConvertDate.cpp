#include "WKConvertDate.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>

namespace {

constexpr int kFirstRejectedYear = 2300;
// Day number (from 1.1.0001) of 30.12.1899, the day 0 of date-time values.
constexpr int32_t kDayNumberOfDayZero = 693594;

int64_t JulianDayOfDayZero() {
  static const int64_t julian = QDate(1899, 12, 30).toJulianDay();
  return julian;
}

// The system's own rule, used where a day is rolled or clamped.
bool IsLeapYear(int year) {
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(year) ? 29 : 28;
    default:
      return 31;
  }
}

[[noreturn]] void ThrowInvalidDate(int year, int month, int day) {
  throw EConvertError(
      QStringLiteral("Ungültiges Datum: %1.%2.%3").arg(day).arg(month).arg(year).toStdString());
}

[[noreturn]] void ThrowYearTooLate() {
  throw EConvertError("'00.00.00' ist kein gültiges Datum");
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && QDate::isValid(year, month, day);
}

// Midnight of the date; raises for an impossible date.
double EncodeDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) ThrowInvalidDate(year, month, day);
  return static_cast<double>(QDate(year, month, day).toJulianDay() - JulianDayOfDayZero());
}

// The strict whole-number parser: one to nine ASCII digits, nothing else.
int ParseInt(QStringView text) {
  if (text.isEmpty() || text.size() > 9) {
    throw EConvertError(("'" + text.toString() + "' ist kein gültiger Integerwert").toStdString());
  }
  int value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') {
      throw EConvertError(
          ("'" + text.toString() + "' ist kein gültiger Integerwert").toStdString());
    }
    value = value * 10 + (c.unicode() - u'0');
  }
  return value;
}

// A year part: one or two digits go through the window, longer years stand as written.
int ParseYear(QStringView text) {
  const int year = ParseInt(text);
  return text.size() <= 2 ? ExpandTwoDigitYear(year) : year;
}

// Empty, "0", or only blanks and dots (an empty mask edit) mean no date.
bool IsNoDateText(const QString& text) {
  if (text == u"0") return true;
  for (QChar c : text) {
    if (c != u' ' && c != u'.') return false;
  }
  return true;
}

QString TwoDigits(int value) {
  return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}
QString FourDigits(int value) {
  return QStringLiteral("%1").arg(value, 4, 10, QChar(u'0'));
}

}  // namespace

int ExpandTwoDigitYear(int year) {
  return year < 40 ? 2000 + year : 1900 + year;
}

TWKConvertDate::TWKConvertDate() {
  const QDateTime now = QDateTime::currentDateTime();
  date_ = static_cast<double>(now.date().toJulianDay() - JulianDayOfDayZero()) +
          now.time().msecsSinceStartOfDay() / 86400000.0;
}

bool TWKConvertDate::IsNoDate() const {
  return std::trunc(date_) == 0.0;
}

bool TWKConvertDate::Decode(int& year, int& month, int& day) const {
  // The integral part is the day (towards zero, as date-times before day 0 count).
  if (!std::isfinite(date_) || std::fabs(date_) > 3.0e6) return false;
  const QDate date =
      QDate::fromJulianDay(static_cast<int64_t>(std::trunc(date_)) + JulianDayOfDayZero());
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return false;
  year = date.year();
  month = date.month();
  day = date.day();
  return true;
}

int32_t TWKConvertDate::AsLong4() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return 0;
  return year * 65536 + month * 256 + day;
}

void TWKConvertDate::SetAsLong4(int32_t packed) {
  const auto bits = static_cast<uint32_t>(packed);
  const int day = static_cast<int>(bits & 0xFF);
  const int month = static_cast<int>((bits >> 8) & 0xFF);
  const int year = static_cast<int>(bits >> 16);
  if (day == 0 || month == 0 || year == 0 || year >= kFirstRejectedYear) {
    date_ = 0;
    return;
  }
  date_ = EncodeDate(year, month, day);
}

QString TWKConvertDate::AsString() const {
  if (IsNoDate()) return QString();
  int year, month, day;
  if (!Decode(year, month, day)) return QStringLiteral("00.00.00");
  return TwoDigits(day) + u'.' + TwoDigits(month) + u'.' + FourDigits(year);
}

void TWKConvertDate::SetAsString(const QString& text) {
  if (IsNoDateText(text)) {
    date_ = 0;
    return;
  }
  const QStringList parts = text.split(u'.');
  if (parts.size() > 3) {
    throw EConvertError(("'" + text + "' hat mehr als drei Teile").toStdString());
  }
  int values[3];
  int digitCounts[3];
  for (int i = 0; i < 3; ++i) {
    QString digits;
    if (i < parts.size()) {
      for (QChar c : parts[i]) {
        if (c >= u'0' && c <= u'9') digits += c;
      }
    }
    values[i] = ParseInt(digits);
    digitCounts[i] = static_cast<int>(digits.size());
  }
  const int day = values[0];
  const int month = values[1] == 0 ? 1 : values[1];
  const int year = digitCounts[2] <= 2 ? ExpandTwoDigitYear(values[2]) : values[2];
  if (year >= kFirstRejectedYear || !IsValidDate(year, month, day)) {
    date_ = 0;
    return;
  }
  date_ = EncodeDate(year, month, day);
}

QString TWKConvertDate::AsShortString() const {
  if (IsNoDate()) return QString();
  int year, month, day;
  if (!Decode(year, month, day)) return QStringLiteral("00.00.00");
  return TwoDigits(day) + u'.' + TwoDigits(month) + u'.' + TwoDigits(year % 100);
}

void TWKConvertDate::SetAsShortString(const QString& text) {
  if (IsNoDateText(text)) {
    date_ = 0;
    return;
  }
  const int day = ParseInt(QStringView(text).mid(0, 2).trimmed());
  const int month = ParseInt(QStringView(text).mid(3, 2).trimmed());
  const int year = ParseYear(QStringView(text).mid(6).trimmed());
  if (year >= kFirstRejectedYear) ThrowYearTooLate();
  date_ = EncodeDate(year, month, day);
}

int32_t TWKConvertDate::AsBTRVDate() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return 0;
  return static_cast<int32_t>(std::trunc(date_)) + kDayNumberOfDayZero;
}

void TWKConvertDate::SetAsBTRVDate(int32_t dayNumber) {
  const int64_t days = int64_t{dayNumber} - kDayNumberOfDayZero;
  const QDate date = QDate::fromJulianDay(days + JulianDayOfDayZero());
  if (dayNumber < 1 || !date.isValid() || date.year() >= kFirstRejectedYear) {
    date_ = 0;
    return;
  }
  date_ = static_cast<double>(days);
}

QString TWKConvertDate::AsNoDot() const {
  if (IsNoDate()) return QString();
  int year, month, day;
  if (!Decode(year, month, day)) return QString();
  return TwoDigits(day) + TwoDigits(month) + TwoDigits(year % 100);
}

QString TWKConvertDate::AsNoDotLong() const {
  if (IsNoDate()) return QString();
  int year, month, day;
  if (!Decode(year, month, day)) return QString();
  return TwoDigits(day) + TwoDigits(month) + FourDigits(year);
}

void TWKConvertDate::SetAsNoDot(const QString& text) {
  if (IsNoDateText(text)) {
    date_ = 0;
    return;
  }
  const QStringView view(text);
  // Lengths 7 and 5 have a one-digit day; 8 and 7 a four-digit year.
  int dayLength;
  switch (view.size()) {
    case 8:
    case 6:
      dayLength = 2;
      break;
    case 7:
    case 5:
      dayLength = 1;
      break;
    default:
      throw EConvertError(("'" + text + "' ist kein Datum ohne Punkte").toStdString());
  }
  const int day = ParseInt(view.mid(0, dayLength));
  const int month = ParseInt(view.mid(dayLength, 2));
  const int year = ParseYear(view.mid(dayLength + 2));
  if (year >= kFirstRejectedYear) ThrowYearTooLate();
  date_ = EncodeDate(year, month, day);
}

QString TWKConvertDate::AsMonthString() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return QString();
  return TwoDigits(month);
}

void TWKConvertDate::SetAsMonthString(const QString& text) {
  if (text.isEmpty()) {
    date_ = 0;
    return;
  }
  const int month = ParseInt(QStringView(text).trimmed());
  int year, oldMonth, day;
  if (!Decode(year, oldMonth, day)) ThrowInvalidDate(0, month, 0);
  if (year >= kFirstRejectedYear) ThrowYearTooLate();
  date_ = EncodeDate(year, month, day);
}

QString TWKConvertDate::AsYearString() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return QString();
  return QString::number(year);
}

void TWKConvertDate::SetAsYearString(const QString& text) {
  if (text.isEmpty()) {
    date_ = 0;
    return;
  }
  const int year = ParseYear(QStringView(text).trimmed()) % 65536;
  int oldYear, month, day;
  if (!Decode(oldYear, month, day)) ThrowInvalidDate(year, 0, 0);
  if (year >= kFirstRejectedYear) ThrowYearTooLate();
  date_ = EncodeDate(year, month, day);
}

int TWKConvertDate::AsDayInt() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return 0;
  return day;
}

void TWKConvertDate::SetAsDayInt(int newDay) {
  int year, month, day;
  if (newDay <= 0 || IsNoDate() || !Decode(year, month, day)) return;
  if (year >= kFirstRejectedYear) return;
  if (newDay > DaysInMonth(year, month)) {
    newDay = 1;
    if (++month > 12) {
      month = 1;
      ++year;
    }
  }
  if (!IsValidDate(year, month, newDay)) return;
  date_ = EncodeDate(year, month, newDay);
}

int TWKConvertDate::AsMonthInt() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return 0;
  return month;
}

void TWKConvertDate::SetAsMonthInt(int newMonth) {
  int year, month, day;
  if (newMonth == 0 || IsNoDate()) return;
  if (!Decode(year, month, day) || newMonth < 0) ThrowInvalidDate(0, newMonth, 0);
  const int64_t newYear = int64_t{year} + (newMonth - 1) / 12;
  newMonth = (newMonth - 1) % 12 + 1;
  if (newYear >= kFirstRejectedYear) ThrowYearTooLate();
  date_ = EncodeDate(static_cast<int>(newYear), newMonth, day);
}

int TWKConvertDate::AsYearInt() const {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day)) return 0;
  return year;
}

void TWKConvertDate::SetAsYearInt(int newYear) {
  if (newYear == 0) return;
  newYear = static_cast<int>(static_cast<uint32_t>(newYear) & 0xFFFF);
  int year, month, day;
  if (!Decode(year, month, day)) ThrowInvalidDate(newYear, 0, 0);
  if (newYear >= kFirstRejectedYear) ThrowYearTooLate();
  date_ = EncodeDate(newYear, month, day);
}

double TWKConvertDate::AsMonthDEC() {
  int year, month, day;
  if (IsNoDate() || !Decode(year, month, day) || year >= kFirstRejectedYear) {
    date_ = 0;
    return 0;
  }
  if (--month == 0) {
    month = 12;
    --year;
  }
  day = std::min(day, DaysInMonth(year, month));
  date_ = IsValidDate(year, month, day) ? EncodeDate(year, month, day) : 0;
  return date_;
}
