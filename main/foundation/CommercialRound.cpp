/*
 * Rounds doubles by way of their 15-digit decimal form, so that binary residue does not decide a
 * half. Both public functions let Decompose split the value into sign, digits and exponent, and
 * Compose parses the result back to a double. Zero, infinities and NaN are returned before the
 * split.
 */
#include "CommercialRound.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <system_error>

namespace {

// A finite, non-zero value as negative, digits * 10^(exponent - 14) with exactly 15 significant
// digits; false when it cannot be written so.
bool Decompose(double value, bool* negative, int64_t* digits, int* exponent) {
  char text[40];
  const auto written =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14);
  if (written.ec != std::errc()) return false;
  const char* p = text;
  *negative = *p == '-';
  if (*negative) ++p;
  *digits = 0;
  for (; p < written.ptr && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') *digits = *digits * 10 + (*p - '0');
  }
  *exponent = 0;
  // from_chars rejects a leading plus, so an exponent written as e+02 is read from behind the
  // sign.
  if (p < written.ptr) std::from_chars(p + 1 + (p[1] == '+'), written.ptr, *exponent);
  return true;
}

// units * 10^power, correctly rounded to the nearest double.
double Compose(bool negative, int64_t units, int64_t power, double fallback) {
  char result[48];
  const int length = std::snprintf(result, sizeof result, "%s%lldE%lld", negative ? "-" : "",
                                   static_cast<long long>(units), static_cast<long long>(power));
  double composed = fallback;
  std::from_chars(result, result + length, composed);
  return composed;
}

}  // namespace

double AtFifteenDigits(double value) {
  if (!std::isfinite(value) || value == 0.0) return value;
  bool negative = false;
  int64_t digits = 0;
  int exponent = 0;
  if (!Decompose(value, &negative, &digits, &exponent)) return value;
  return Compose(negative, digits, int64_t{exponent} - 14, value);
}

double RoundCommercial(double value, int decimals) {
  if (!std::isfinite(value) || value == 0.0) return value;
  bool negative = false;
  int64_t digits = 0;
  int exponent = 0;
  if (!Decompose(value, &negative, &digits, &exponent)) return value;

  // The value holds digits * 10^shift units of 10^-decimals.
  const int64_t shift = int64_t{exponent} - 14 + decimals;
  if (shift >= 0) return value;
  // Below a tenth of a unit nothing can round up. The cut also keeps divisor at 10^15 or less.
  if (shift < -15) return 0.0;
  int64_t divisor = 1;
  for (int64_t i = 0; i < -shift; ++i) divisor *= 10;
  int64_t units = digits / divisor;
  // Halves go away from zero: 1.005 at two decimals has shift -12, 100 units and exactly half a
  // divisor left, which gives 1.01.
  if ((digits % divisor) * 2 >= divisor) ++units;
  // Without this a small negative value would come back as -0.
  if (units == 0) return 0.0;
  return Compose(negative, units, -decimals, value);
}
