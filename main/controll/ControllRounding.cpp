#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "BTRVFieldData.h"
#include "CommercialRound.h"
#include "ControllKeys.h"

namespace {

struct Real48 {
  uint8_t bytes[6];
  explicit Real48(double value) { DoubleToReal48(value, bytes); }
  bool operator==(const Real48& other) const { return std::memcmp(bytes, other.bytes, 6) == 0; }
  double Value() const { return Real48ToDouble(bytes); }
};

// The shortest decimal (at most 17 significant digits) that is stored as the same 6-byte real.
double ShortestDecimal(const Real48& stored) {
  const double value = stored.Value();
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    const auto end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    if (end.ec != std::errc()) break;
    double decimal = 0;
    if (std::from_chars(text, end.ptr, decimal).ec != std::errc()) break;
    if (Real48(decimal) == stored) return decimal;
  }
  return value;
}

// The rounding without decimal text. Amounts are rounded by the thousand per repricing; the text
// path costs dozens of conversions each. false: the caller takes the decimal path.
//
// A stored value clearly away from a half of the last kept place: any decimal that is stored as
// this real (and its 15-digit form) rounds to the same units, and units / 10^decimals is the same
// correctly rounded double as the decimal path composes.
//
// Beside a half h, below 10^10 units: a real spans less than 0.05 units there, so no decimal with
// fewer places than h is stored as it, nor any other decimal with as many places as h. When h is
// stored as this real, h is its shortest decimal and rounds away from zero. When it is not, every
// decimal stored as this real (at most 14 digits, so also its 15-digit form) lies on the real's
// side of h and rounds as the real does.
bool RoundNearby(double stored, int decimals, double* result) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double magnitude = std::abs(stored);
  const double scaled = magnitude * kPowers[decimals];
  if (!(scaled < 1e11)) return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  double units = fraction > 0.5 ? whole + 1 : whole;
  // The decimals of a 6-byte real lie within 2^-40 of it; four times that is kept clear.
  if (std::abs(fraction - 0.5) <= scaled * 4e-12) {
    if (!(scaled < 1e10)) return false;
    // Both operands are exact, so the quotient is the double nearest the decimal half.
    const double half = (2 * whole + 1) / (2 * kPowers[decimals]);
    units = magnitude >= half || Real48(half).Value() == magnitude ? whole + 1 : whole;
  }
  if (units == 0) {
    *result = 0.0;
    return true;
  }
  const double composed = units / kPowers[decimals];
  *result = Real48(stored < 0 ? -composed : composed).Value();
  return true;
}

}  // namespace

double TControllKeys::RoundReal(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const Real48 stored(value);
  if (stored.Value() == 0.0) return 0.0;
  decimals = std::clamp(decimals, 0, 15);
  if (double nearby = 0; RoundNearby(stored.Value(), decimals, &nearby)) return nearby;
  const double rounded = RoundCommercial(ShortestDecimal(stored), decimals);
  return Real48(rounded).Value();
}

double TControllKeys::Round2(double value) {
  return RoundReal(value, 2);
}

double TControllKeys::RoundQuantity(double quantity, const QString& unit) {
  const QChar c = unit.isEmpty() ? QChar(u' ') : unit.front().toUpper();
  const bool threeDecimals =
      c == u' ' || c == u'%' || c == u'C' || c == u'K' || c == u'T' || c == QChar(0);
  return RoundReal(quantity, threeDecimals ? 3 : 2);
}
