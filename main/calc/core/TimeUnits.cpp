/*
 * Converts wage time between stored minutes and five display units and supplies the matching texts
 * and menus. Each conversion and label first passes its unit through ValidTimeUnit, so an unknown
 * number is handled as minutes and cannot index past a label table. ShownTime is the common step
 * for numbers; TotalTimeText departs from it for hours, which it writes as hours and minutes.
 */
#include "calc/core/TimeUnits.h"

#include <cmath>
#include <cstdint>

#include "FieldNumbers.h"
#include "VAccessText.h"

namespace calc {

namespace {

QString Fixed(double value, int decimals) {
  return QString::fromStdString(controll::FixedText(value, decimals));
}

// Whole minutes, the part of a minute dropped (towards zero, as the hours display counts).
int64_t WholeMinutes(double minutes) {
  // Truncation works the same way on both sides of zero: 90.5 gives 90 and -90.5 gives -90.
  return static_cast<int64_t>(std::trunc(minutes));
}

}  // namespace

int ValidTimeUnit(int unit) {
  return unit >= 0 && unit < kTimeUnitCount ? unit : kMinutes;
}

double HoursPerDay(double stdProTag) {
  // The fallback also keeps ShownTime from dividing by zero.
  return stdProTag > 0 ? stdProTag : 8;
}

double ShownTime(double minutes, int unit, double hoursPerDay) {
  switch (ValidTimeUnit(unit)) {
    case kHours: {
      const int64_t t = WholeMinutes(minutes);
      // Quotient and remainder of a negative time have the same sign, so -90 minutes give -1 - 0.5
      // = -1.5.
      return double(t / 60) + double(t % 60) / 60;
    }
    case kDays:
      // At 8 hours a day, 960 minutes are 960 / 8 / 60 = 2 days.
      return minutes / HoursPerDay(hoursPerDay) / 60;
    case kIndustrialMinutes:
      // An hour has 100 of these minutes, so 45 minutes show as 75.
      return minutes / 60 * 100;
    case kIndustrialHours:
      return minutes / 60;
    default:
      return minutes;
  }
}

// Both hour units convert alike here. As ShownTime drops part minutes for kHours, 90.5 minutes
// shown as 1.5 come back as 90.
double MinutesFromShown(double value, int unit, double hoursPerDay) {
  switch (ValidTimeUnit(unit)) {
    case kHours:
    case kIndustrialHours:
      return value * 60;
    case kDays:
      return HoursPerDay(hoursPerDay) * value * 60;
    case kIndustrialMinutes:
      return value * 60 / 100;
    default:
      return value;
  }
}

QString ShownTimeText(double shown) {
  return Fixed(shown, 2);
}

QString TimeHint(double shown) {
  return QStringLiteral("Zeit: ") +
         QString::fromStdString(vaccess_text::FormatFloat("#,##0.0000000000", shown));
}

QString EntryUnitLabel(int unit) {
  // The order must follow the TimeUnit values, because the unit is the index.
  static const char* const labels[kTimeUnitCount] = {"Zeit / Min.", "Zeit / Std.", "Zeit / Tage",
                                                     "Zeit / IMin", "Zeit / IStd"};
  return QString::fromUtf8(labels[ValidTimeUnit(unit)]);
}

std::vector<TimeMenuItem> EntryUnitMenu() {
  return {
      {QStringLiteral("Minuteneingabe"), QStringLiteral("Zeit in Minuten eingeben!")},
      {QStringLiteral("Stundeneingabe"), QStringLiteral("Zeit in Stunden eingeben!")},
      {QStringLiteral("Tageseingabe"), QStringLiteral("Zeit in Tagen eingeben!")},
      {QStringLiteral("Industrieminuteneingabe"),
       QStringLiteral("Zeit in Industrieminuten eingeben!")},
      {QStringLiteral("Industriestundeneingabe"),
       QStringLiteral("Zeit in Industriestunden eingeben!")},
  };
}

std::vector<TimeMenuItem> TotalTimeMenu() {
  std::vector<TimeMenuItem> items = ManualTimeMenu();
  // The separator takes index 5 after the five units, which puts the last entry at 6, the value of
  // kPositionTimeItem.
  items.push_back({QString(), QString(), true});
  items.push_back({QStringLiteral("Positionszeit"), QStringLiteral("Zeit der Position!")});
  return items;
}

QString TotalTimeText(double minutes, int unit, double hoursPerDay) {
  if (minutes == 0) return QString();
  switch (ValidTimeUnit(unit)) {
    case kHours: {
      // Hours and minutes: 135 minutes read 2:15.
      const int64_t t = WholeMinutes(minutes);
      // The minutes are placed in the two decimals: 135 gives 2 + 15 x 0.01 = 2.15, written
      // "2,15", and the comma is then turned into a colon. A fraction of an hour would read 2:25.
      QString text = Fixed(double(t / 60) + double(t % 60) * 0.01, 2);
      text.replace(QLatin1Char(','), QLatin1Char(':'));
      return text + QStringLiteral(" S");
    }
    case kDays:
      return Fixed(ShownTime(minutes, kDays, hoursPerDay), 2) + QStringLiteral(" T");
    case kIndustrialMinutes:
      return Fixed(ShownTime(minutes, kIndustrialMinutes, hoursPerDay), 2) + QStringLiteral(" IM");
    case kIndustrialHours:
      return Fixed(ShownTime(minutes, kIndustrialHours, hoursPerDay), 2) + QStringLiteral(" IS");
    default: {
      // A long number goes without its unit so that it still fits the label.
      const QString text = Fixed(minutes, 2);
      // Up to eight characters, such as "99999,99", leave room for the unit.
      return text.size() < 9 ? text + QStringLiteral(" M") : text;
    }
  }
}

std::vector<TimeMenuItem> ManualTimeMenu() {
  return {
      {QStringLiteral("Minutenanzeige"), QStringLiteral("Gesamtzeit in Minuten anzeigen!")},
      {QStringLiteral("Stundenanzeige"), QStringLiteral("Gesamtzeit in Stunden anzeigen!")},
      {QStringLiteral("Tagesanzeige"), QStringLiteral("Gesamtzeit in Tagen anzeigen!")},
      {QStringLiteral("Industrieminuten"), QStringLiteral("Gesamtzeit in Industrieminuten!")},
      {QStringLiteral("Industriestunden"), QStringLiteral("Gesamtzeit in Industriestunden!")},
  };
}

QString ManualTimeLabel(int unit) {
  static const char* const labels[kTimeUnitCount] = {"Zeit (Min.)", "Zeit (Std.)", "Zeit (Tage)",
                                                     "Zeit (Indu.Min.)", "Zeit (Indu.Std.)"};
  return QString::fromUtf8(labels[ValidTimeUnit(unit)]);
}

int ManualTimeDecimals(int unit) {
  // An hour or a day is coarser than a minute, so a third decimal keeps more of the time visible.
  return ValidTimeUnit(unit) == kMinutes ? 2 : 3;
}

QString ManualTimeText(double minutes, int unit, double hoursPerDay) {
  if (minutes == 0) return QString();
  // Hours stay a decimal number here: 135 minutes read "2,250", where TotalTimeText writes "2:15
  // S".
  return Fixed(ShownTime(minutes, unit, hoursPerDay), ManualTimeDecimals(unit));
}

}  // namespace calc
