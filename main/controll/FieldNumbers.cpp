#include "FieldNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "BTRVFieldData.h"
#include "ConvertError.h"
#include "VAccess.h"
#include "VAccessText.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
}

[[noreturn]] void NoNumber(const TVAccess& access, const std::string& field,
                           const std::string& text) {
  throw EConvertError(QStringLiteral("\"%1\" im Feld %2 von %3 ist keine gültige Zahl.")
                          .arg(QString::fromStdString(text), QString::fromStdString(field),
                               QString::fromStdString(access.Name()))
                          .toStdString());
}

}  // namespace

namespace controll {

double Stored(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return Real48ToDouble(bytes);
}

// A number text as the kit reads it (a comma is the decimal separator and dots group; without a
// comma one dot is the decimal point), but strict: anything else is no number. Empty is 0.
bool ParseNumberText(std::string_view text, double* value) {
  std::string_view t = TrimBlanks(text);
  if (t.empty()) {
    *value = 0.0;
    return true;
  }
  if (t.front() == '+') t.remove_prefix(1);
  std::string s(t);
  size_t commas = 0, dots = 0;
  for (char c : s) {
    commas += c == ',';
    dots += c == '.';
  }
  if (commas > 1) return false;
  if (commas == 1 || dots > 1) std::erase(s, '.');
  for (char& c : s)
    if (c == ',') c = '.';
  double d = 0;
  const char* end = s.data() + s.size();
  const auto result = std::from_chars(s.data(), end, d);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(d)) return false;
  *value = d;
  return true;
}

double NumberOf(const TVAccess& access, const TFieldValue& value, const std::string& field) {
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* i = std::get_if<int64_t>(&value)) return double(*i);
  if (IsNull(value)) return 0.0;
  if (const auto* text = std::get_if<std::string>(&value)) {
    double number = 0;
    if (ParseNumberText(*text, &number)) return number;
    NoNumber(access, field, *text);
  }
  NoNumber(access, field, std::get<bool>(value) ? "True" : "False");
}

double NumberOf(const TVAccess& access, const std::string& field) {
  return NumberOf(access, access.FieldValue(field), field);
}

// The field as a picture shows it, read back: the rounding a form's display applies.
double FormattedNumberOf(const TVAccess& access, const std::string& field,
                         std::string_view picture) {
  const std::string text = access.FormatFieldValue(field, picture);
  double number = 0;
  if (!ParseNumberText(text, &number)) NoNumber(access, field, text);
  return number;
}

// A unit or factor that is not set: empty or "0" in the field's text form.
bool IsUnset(const TVAccess& access, const std::string& field) {
  const std::string_view text = TrimBlanks(access.FieldText(field));
  return text.empty() || text == "0";
}

// value in fixed notation with that many decimals and the decimal comma.
std::string FixedText(double value, int decimals) {
  return vaccess_text::FormatFloat("0." + std::string(size_t(std::clamp(decimals, 0, 15)), '0'),
                                   value);
}

}  // namespace controll
