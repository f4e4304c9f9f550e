// The rules of a position's price that the position engine and the document editor's position
// band both follow: the field names per cost kind and level, the read masks, the level check, the
// wage cost from the hourly rate and the project's overheads, the value of a cost kind, the unit
// price from the five kinds and the total. Pure functions: no record access.
#pragma once

#include <QString>
#include <span>
#include <string>

namespace calc {

// Quantities are read with three decimals; factors and multipliers with six.
inline constexpr char kQuantityMask[] = "0.000";
inline constexpr char kFactorMask[] = "0.000000";

// "PREIS2": a field that exists once per level.
std::string LevelField(const char* base, int level);
// "NETTO12": a field of cost kind (1..5) on level.
std::string KindField(const char* base, int kind, int level);

// Money at the cent: the suite's commercial rounding to 2 decimals.
double Round2(double value);

// Raises std::invalid_argument for a calculation level other than 1..3.
void CheckLevel(int level);

// A percentage position: its unit begins with "%" and is not "%Z...".
bool IsPercentUnit(const QString& unit);

// The wage cost of one minute at hourlyRate with the project's overheads: a percentage of the
// rate and an amount per hour.
double MinuteRate(double hourlyRate, double overheadPercent, double overheadPerHour);
// The wage cost of time minutes at minuteRate; 0 without time.
double WageNet(double minuteRate, double time);

// The value of one cost kind: Round2(net x factor x multiplier).
double KindValue(double net, double factor, double multiplier);
// The unit price from the values of kinds 1..5 (index 0..4): under print state 6 (material only)
// the material's value alone, else the sum of all five.
double PriceOfKinds(std::span<const double, 5> values, int printState);

// Round2(price x quantity); of a percentage position Round2(0.01 x price x quantity).
double PositionTotal(double price, double quantity, bool percent);

}  // namespace calc
