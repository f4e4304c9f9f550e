/*
 * Converts between German date texts and QDate, and works out keypad steps and the calendar
 * position, with no state kept between calls. ParseDateText is the gate for fitting and stepping:
 * a text it refuses comes back without a date change, trimmed when fitting and untouched when
 * stepping. Parsing and stepping both hold the year to 1 to 2299.
 */
#include "DateText.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "WKConvertDate.h"

namespace {

// The length limit comes before toInt, so the short numbers read here cannot overflow. Digits
// outside ASCII, which isDigit accepts, are refused, and *value stays untouched on failure.
bool SmallNumber(const QString& s, int maxDigits, int* value) {
  if (s.isEmpty() || s.size() > maxDigits) return false;
  for (QChar c : s)
    if (!c.isDigit() || c.unicode() > 127) return false;
  *value = s.toInt();
  return true;
}

// The range is tested first because daysInMonth needs a valid month. Day 31 in February 2026
// becomes 28; a year or month out of range gives an invalid date.
QDate Clamped(int year, int month, int day) {
  if (year < 1 || year > 2299 || month < 1 || month > 12 || day < 1) return {};
  return QDate(year, month, std::min(day, QDate(year, month, 1).daysInMonth()));
}

}  // namespace

bool ParseDateText(const QString& text, QDate* date) {
  const QStringList parts = text.trimmed().split(u'.');
  int day = 0, month = 0, year = 0;
  if (parts.size() != 3 || !SmallNumber(parts[0], 2, &day) || !SmallNumber(parts[1], 2, &month))
    return false;
  const QString y = parts[2];
  if (y.size() != 2 && y.size() != 4) return false;
  if (!SmallNumber(y, 4, &year)) return false;
  if (y.size() == 2) year = ExpandTwoDigitYear(year);
  const QDate d(year, month, day);
  if (!d.isValid() || year < 1 || year > 2299) return false;
  *date = d;
  return true;
}

QString DateText(const QDate& date) {
  return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString WithCentury(const QString& text) {
  if (text.size() < 5 || text.size() > 8) return text;
  const QChar first = text[0], fourth = text[3];
  if (first < u'0' || first > u'3' || fourth < u'0' || fourth > u'1') return text;
  int yy = 0;
  // For "14.12.26" the 26 expands to 2026, so the result is "14.12.2026". Last characters that are
  // not digits count as year 00.
  if (!SmallNumber(text.right(2), 2, &yy)) yy = 0;
  const QString century =
      ExpandTwoDigitYear(yy) >= 2000 ? QStringLiteral("20") : QStringLiteral("19");
  return text.left(text.size() - 2) + century + text.right(2);
}

QString FitDateToField(const QString& text, int fieldSize) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return t;
  QDate date;
  if (!ParseDateText(t, &date)) return t;
  return fieldSize > 0 && fieldSize <= 9 ? date.toString(QStringLiteral("dd.MM.yy"))
                                         : DateText(date);
}

QString StepDateText(const QString& text, TDateStep step) {
  QDate date;
  if (!ParseDateText(text, &date)) return text;
  const int y = date.year(), m = date.month(), d = date.day();
  QDate next;
  switch (step) {
    case TDateStep::NextDay:
      next = date.addDays(1);
      break;
    case TDateStep::PreviousDay:
      next = date.addDays(-1);
      break;
    case TDateStep::NextMonth:
      next = m == 12 ? Clamped(y + 1, 1, d) : Clamped(y, m + 1, d);
      break;
    case TDateStep::PreviousMonth:
      next = m == 1 ? Clamped(y - 1, 12, d) : Clamped(y, m - 1, d);
      break;
    case TDateStep::NextYear:
      next = Clamped(y + 1, m, d);
      break;
    case TDateStep::PreviousYear:
      next = Clamped(y - 1, m, d);
      break;
  }
  // addDays can step past the limits, as from 31.12.2299 into 2300, while Clamped reports the same
  // case by an invalid date.
  if (!next.isValid() || next.year() < 1 || next.year() > 2299) return text;
  return DateText(next);
}

bool StepForCaret(int p, bool forward, TDateStep* step) {
  if (p >= 0 && p <= 1)
    *step = forward ? TDateStep::NextDay : TDateStep::PreviousDay;
  else if (p >= 4 && p <= 5)
    *step = forward ? TDateStep::NextMonth : TDateStep::PreviousMonth;
  else if (p >= 7 && p <= 10)
    *step = forward ? TDateStep::NextYear : TDateStep::PreviousYear;
  else
    return false;
  return true;
}

// The numbers sort like the dates: 14.12.2026 gives 132775936 + 3072 + 14 = 132779022.
int BtrvDate(const QDate& date) {
  return date.year() * 65536 + date.month() * 256 + date.day();
}

QPoint CalendarPosition(const QRect& editOnScreen, const QSize& screen) {
  // QRect::bottom() is the last row inside the edit, hence the + 1 before the gap of 4.
  QPoint at(editOnScreen.left(), editOnScreen.bottom() + 1 + 4);
  if (at.x() + 180 > screen.width()) at.setX(screen.width() - 180);
  if (at.y() + 172 > screen.height()) at.setY(at.y() - 190);
  return at;
}
