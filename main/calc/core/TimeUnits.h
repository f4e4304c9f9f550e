// The time units of the position calculation: the wage time of a position is stored in minutes
// (ZEIT1<l>) and typed and shown in one of five units; the project's total time is shown in one
// of the same five units. Pure functions, shared by the position calculation form, the manual
// calculation window and the calculation editor. Texts are the German ones the windows show;
// numbers use the decimal comma.
#pragma once

#include <QString>
#include <vector>

namespace calc {

enum TimeUnit : int {
  kMinutes = 0,
  kHours = 1,
  kDays = 2,
  kIndustrialMinutes = 3,  // hundredths of an hour
  kIndustrialHours = 4,    // decimal hours
};
inline constexpr int kTimeUnitCount = 5;

// A unit number as the windows accept it: 0..4, anything else counts as minutes.
int ValidTimeUnit(int unit);

// The firm's Std_Pro_Tag, 8 when it is empty (0 or less).
double HoursPerDay(double stdProTag);

// The value a time field shows for minutes in unit. Hours are whole hours plus the remaining
// whole minutes as a fraction (the part of a minute is dropped), so 90,5 minutes give 1,5.
double ShownTime(double minutes, int unit, double hoursPerDay);
// The minutes a value typed in unit stands for; the inverse of ShownTime.
double MinutesFromShown(double value, int unit, double hoursPerDay);

// A shown time as the position form's time field writes it (two decimals, "1,50").
QString ShownTimeText(double shown);
// The time field's hint: "Zeit: " and the value with ten decimals ("#,##0.0000000000").
QString TimeHint(double shown);

// The caption of the position form's time label: "Zeit / Min.", "Zeit / Std.", ...
QString EntryUnitLabel(int unit);

// An entry of a time pop-up menu; a separator has no caption and cannot be chosen.
struct TimeMenuItem {
  QString Caption;
  QString Hint;
  bool Separator = false;
};

// The entry-unit menu of the position form's time field, indexed by unit ("Minuteneingabe" ...).
std::vector<TimeMenuItem> EntryUnitMenu();
// The display menu of the total time: the five units, a separator, "Positionszeit".
std::vector<TimeMenuItem> TotalTimeMenu();
inline constexpr int kPositionTimeItem = 6;  // the "Positionszeit" entry of TotalTimeMenu

// The total-time text in unit ("2:15 S", "225,00 IM", "2,25 IS", "0,28 T", "135,00 M"); empty
// for 0 minutes.
QString TotalTimeText(double minutes, int unit, double hoursPerDay);

// ---- The manual calculation window's own set of the same units.
// Its time menu, indexed by unit ("Minutenanzeige" ...).
std::vector<TimeMenuItem> ManualTimeMenu();
// Its time label: "Zeit (Min.)", "Zeit (Std.)", "Zeit (Tage)", "Zeit (Indu.Min.)", "Zeit
// (Indu.Std.)".
QString ManualTimeLabel(int unit);
// The decimals of its time field: 2 in minutes, 3 in the other units.
int ManualTimeDecimals(int unit);
// Its time field's text: empty for 0, else the shown value with ManualTimeDecimals.
QString ManualTimeText(double minutes, int unit, double hoursPerDay);

}  // namespace calc
