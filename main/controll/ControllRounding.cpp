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

}  // namespace

double TControllKeys::RoundReal(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  const Real48 stored(value);
  if (stored.Value() == 0.0) return 0.0;
  const double rounded = RoundCommercial(ShortestDecimal(stored), std::clamp(decimals, 0, 15));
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
