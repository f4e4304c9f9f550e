/*
 * Calculates with two operands taken from a record buffer or from plain values, and can write the
 * result back as text. CalcFields brings both operands to 6-byte precision, applies the operation,
 * then rounds once. PricePerPriceUnit builds on it, after making sure the record has a price unit
 * to divide by.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "ControllArithmetic.h"
#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "VAccess.h"

using controll::FixedText;
using controll::IsUnset;
using controll::NumberOf;
using controll::Required;
using controll::Stored;

namespace {

double NumberOfField(const TVAccess& access, const QString& field) {
  return NumberOf(access, field.toStdString());
}

// The stored 6-byte real rounded half away from zero at its exact binary value, without
// RoundReal's reading of the decimal it stands for.
double RoundStoredNearest(double value, int decimals) {
  const double stored = Stored(value);
  // From 2^40 on a 6-byte real has no fraction; NaN and infinities cannot be stored.
  if (!std::isfinite(stored) || std::fabs(stored) >= 1099511627776.0) return stored;
  // The exact decimal expansion: a 6-byte real has at most 167 fraction digits.
  char text[256];
  // 200 places exceed the longest possible fraction, so the text is exact and padded with zeros.
  // With at most 13 integer digits it fits the buffer.
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(stored), std::chars_format::fixed, 200);
  if (result.ec != std::errc()) return stored;
  const std::string_view exact(text, size_t(result.ptr - text));
  const size_t point = exact.find('.');
  // Index of the first dropped digit, which alone decides the rounding because the expansion is
  // exact.
  const size_t keep = point + 1 + size_t(std::clamp(decimals, 0, 15));
  std::string digits(exact.substr(0, keep));
  if (exact[keep] >= '5') {
    size_t i = digits.size();
    // Carries through nines: 9.97 to one place starts as "9.9" and becomes "10.0".
    while (i-- > 0) {
      if (digits[i] == '.') continue;
      if (digits[i] != '9') {
        ++digits[i];
        break;
      }
      digits[i] = '0';
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  double rounded = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), rounded);
  // The digits were rounded without their sign, so halves move away from zero on both sides.
  return Stored(stored < 0 ? -rounded : rounded);
}

}  // namespace

// The message is held as UTF-8, so a reader of what() must decode it that way.
EFirmSettingMissing::EFirmSettingMissing(const QString& setting)
    : std::runtime_error(QStringLiteral("Der Firmenparameter %1 ist noch nicht gelesen.")
                             .arg(setting)
                             .toStdString()),
      setting_(setting) {}

double TControllArithmetic::CalcFields(TVAccess& data, const QString& resultField,
                                       const QString& field1, double value1, const QString& field2,
                                       double value2, int decimals, char operation) {
  double a = Stored(field1.isEmpty() ? value1 : NumberOfField(data, field1));
  const double b = Stored(field2.isEmpty() ? value2 : NumberOfField(data, field2));
  switch (operation) {
    case '+':
      a = a + b;
      break;
    case '-':
      a = a - b;
      break;
    case '*':
      a = a * b;
      break;
    case '/':
      if (b != 0) a = a / b;
      break;
    case '%':
      a = a * b * 0.01;
      break;
    case 'P':
      // For example, A = 80 and B = 100 give 20.
      if (b != 0) a = (1 - a / b) * 100;
      break;
    case 'D':
      // Equality is tested first so that 0 against 0 gives 0, not -100. A = 120 and B = 100 give
      // 20.
      if (a == b)
        a = 0;
      else if (b != 0)
        a = a * 100 / b - 100;
      else
        a = a > 0 ? 100 : -100;
      break;
    case 'R':
      a = TControllKeys::Round2(a);
      break;
    default:
      break;
  }
  a = decimals == 2 ? TControllKeys::RoundReal(a, 2) : RoundStoredNearest(a, decimals);
  // With more than two decimals the returned value can be finer than the text in the field.
  if (!resultField.isEmpty())
    data.SetFieldValue(resultField.toStdString(), FixedText(a, operation == 'P' ? decimals : 2));
  return a;
}

double TControllArithmetic::PricePerPriceUnit(TVAccess& material, double price) const {
  // Read first, so that a missing setting raises before the unit below is written.
  const bool perPriceUnit = Required(firm_.Mit_PreisEinh, "Mit_PreisEinh");
  if (IsUnset(material, "PreisEinheit")) material.SetFieldValue("PreisEinheit", std::string("1"));
  if (!perPriceUnit) return price;
  // The empty result field leaves the record alone: price 250 with unit 100 just returns 2.5.
  return CalcFields(material, {}, {}, price, QStringLiteral("PreisEinheit"), 0, 2, '/');
}
