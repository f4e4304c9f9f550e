/*
 * Builds a position's price in stages: a minute rate gives the wage net, net times factor times
 * multiplier gives a kind's value, five values give the unit price, and that gives the total.
 * Cents are rounded at the net, the kind's value and the total; minute rate and unit price pass on
 * unrounded.
 */
#include "calc/core/PosKalkRules.h"

#include <stdexcept>

#include "ControllKeys.h"

namespace calc {

std::string LevelField(const char* base, int level) {
  return base + std::to_string(level);
}

std::string KindField(const char* base, int kind, int level) {
  return base + std::to_string(kind) + std::to_string(level);
}

double Round2(double value) {
  return TControllKeys::Round2(value);
}

void CheckLevel(int level) {
  if (level < 1 || level > 3)
    throw std::invalid_argument("Kalkulationsebene " + std::to_string(level) +
                                " ist nicht 1 bis 3");
}

bool IsPercentUnit(const QString& unit) {
  // The size test comes first so that a bare "%" counts as a percentage without reading a second
  // character.
  return unit.startsWith(QLatin1Char('%')) && (unit.size() < 2 || unit[1] != QLatin1Char('Z'));
}

double MinuteRate(double hourlyRate, double overheadPercent, double overheadPerHour) {
  // For example 60 an hour with 10 percent and 6 an hour on top gives (6 + 60 + 6) / 60 = 1.2 a
  // minute.
  return (hourlyRate * 0.01 * overheadPercent + hourlyRate + overheadPerHour) * (1.0 / 60);
}

double WageNet(double minuteRate, double time) {
  return time != 0 ? Round2(minuteRate * time) : 0;
}

double KindValue(double net, double factor, double multiplier) {
  return Round2(net * factor * multiplier);
}

double PriceOfKinds(std::span<const double, 5> values, int printState) {
  if (printState == 6) return values[1];
  double sum = 0;
  for (double value : values) sum += value;
  return sum;
}

double PositionTotal(double price, double quantity, bool percent) {
  return Round2(percent ? 0.01 * price * quantity : price * quantity);
}

}  // namespace calc
