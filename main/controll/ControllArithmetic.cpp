#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BTRVFieldData.h"
#include "Controll.h"
#include "ControllTrim.h"
#include "VAccess.h"
#include "VAccessText.h"

namespace {

constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kEndOfFile = 9;

// The parts list's quantity of calculation level 1 is its field 49; levels 2 and 3 follow.
constexpr int kFirstQuantityField = 49;

double Stored(double value) {
  uint8_t bytes[6];
  DoubleToReal48(value, bytes);
  return Real48ToDouble(bytes);
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 32) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 32) s.remove_suffix(1);
  return s;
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

[[noreturn]] void NoNumber(const TVAccess& access, const std::string& field,
                           const std::string& text) {
  throw EConvertError(QStringLiteral("\"%1\" im Feld %2 von %3 ist keine gültige Zahl.")
                          .arg(QString::fromStdString(text), QString::fromStdString(field),
                               QString::fromStdString(access.Name()))
                          .toStdString());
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

double NumberOfField(const TVAccess& access, const QString& field) {
  return NumberOf(access, field.toStdString());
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

// The stored 6-byte real rounded half away from zero at its exact binary value, without
// RoundReal's reading of the decimal it stands for.
double RoundStoredNearest(double value, int decimals) {
  const double stored = Stored(value);
  // From 2^40 on a 6-byte real has no fraction; NaN and infinities cannot be stored.
  if (!std::isfinite(stored) || std::fabs(stored) >= 1099511627776.0) return stored;
  // The exact decimal expansion: a 6-byte real has at most 167 fraction digits.
  char text[256];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(stored), std::chars_format::fixed, 200);
  if (result.ec != std::errc()) return stored;
  const std::string_view exact(text, size_t(result.ptr - text));
  const size_t point = exact.find('.');
  const size_t keep = point + 1 + size_t(std::clamp(decimals, 0, 15));
  std::string digits(exact.substr(0, keep));
  if (exact[keep] >= '5') {
    size_t i = digits.size();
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
  return Stored(stored < 0 ? -rounded : rounded);
}

template <typename T>
T Required(const std::optional<T>& setting, const char* name) {
  if (!setting) throw EFirmSettingMissing(QString::fromLatin1(name));
  return *setting;
}

// Reads the material of that number on the control's current key; false when there is none.
bool FindMaterial(TVAccess& material, const std::string& number) {
  material.Clear();
  material.SetFieldValue("M_Konto", number);
  const int16_t status = material.GetEqual(0);
  if (status == 0) return true;
  if (status == kKeyNotFound) return false;
  throw ERecordReadError(material.Name(), status);
}

// Copper weight per unit of the material the control stands on.
double CopperWeight(const TVAccess& material) {
  double unit = NumberOf(material, "Werks_PreisEinh2");
  if (unit == 0) unit = 1;
  return NumberOf(material, "Werks_Gewicht2") / unit;
}

QString TrimmedText(const TVAccess& access, const char* field) {
  return TrimLow(QString::fromStdString(access.FieldText(field)));
}

}  // namespace

EFirmSettingMissing::EFirmSettingMissing(const QString& setting)
    : std::runtime_error(QStringLiteral("Der Firmenparameter %1 ist noch nicht gelesen.")
                             .arg(setting)
                             .toStdString()),
      setting_(setting) {}

ERecordReadError::ERecordReadError(const std::string& control, int16_t status)
    : std::runtime_error("Fehler beim Lesen von " + control + ": Btrieve-Status " +
                         std::to_string(status)),
      status_(status) {}

double TForm_Controll::CalcFields(TVAccess& data, const QString& resultField, const QString& field1,
                                  double value1, const QString& field2, double value2, int decimals,
                                  char operation) {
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
      if (b != 0) a = (1 - a / b) * 100;
      break;
    case 'D':
      if (a == b)
        a = 0;
      else if (b != 0)
        a = a * 100 / b - 100;
      else
        a = a > 0 ? 100 : -100;
      break;
    case 'R':
      a = Round2(a);
      break;
    default:
      break;
  }
  a = decimals == 2 ? RoundReal(a, 2) : RoundStoredNearest(a, decimals);
  if (!resultField.isEmpty())
    data.SetFieldValue(resultField.toStdString(), FixedText(a, operation == 'P' ? decimals : 2));
  return a;
}

void TForm_Controll::CalcMaterialPurchasePrice(const TVAccess* source, TVAccess& material,
                                               bool withOverhead, bool withCopper) const {
  static const std::string kFactors[] = {"Zus_Faktor1", "Zus_Faktor2", "Zus_Faktor3",
                                         "Zus_Faktor4"};
  // Everything is read before anything is written, so that an error leaves the record as it was.
  bool copper = false;
  double quote = 0;
  if (withCopper) {
    copper = Required(firm_.Kupferinkl, "Kupferinkl");
    if (copper) quote = source ? NumberOf(*source, "KupferWert") : Required(firm_.DEL1, "DEL1");
  }
  const bool resetCalcFactor = IsUnset(material, "KalkFaktor");
  bool reset[4];
  double factor[4];
  for (int i = 0; i < 4; ++i) {
    reset[i] = IsUnset(material, kFactors[i]);
    factor[i] = reset[i] ? 1.0 : FormattedNumberOf(material, kFactors[i], "#,###0.000");
  }
  const double purchase = NumberOf(material, "Einkauf");
  const double overhead = NumberOf(material, "M_GemKosten");

  // Each factor adds its own surcharge to the purchase price; they do not compound.
  double price = purchase;
  for (double f : factor) price += (f - 1) * purchase;
  price = Round2(price);
  if (overhead != 0 && withOverhead) price = Round2(price + 0.01 * price * overhead);
  if (copper) price = Stored(price + CopperSurcharge(material, true, quote));

  if (resetCalcFactor) material.SetFieldValue("KalkFaktor", std::string("1"));
  for (int i = 0; i < 4; ++i)
    if (reset[i]) material.SetFieldValue(kFactors[i], std::string("1"));
  material.SetFieldValue("KalkEK", FixedText(price, 2));
}

double TForm_Controll::PricePerPriceUnit(TVAccess& material, double price) const {
  const bool perPriceUnit = Required(firm_.Mit_PreisEinh, "Mit_PreisEinh");
  if (IsUnset(material, "PreisEinheit")) material.SetFieldValue("PreisEinheit", std::string("1"));
  if (!perPriceUnit) return price;
  return CalcFields(material, {}, {}, price, QStringLiteral("PreisEinheit"), 0, 2, '/');
}

double TForm_Controll::CopperSurcharge(const TVAccess& material, bool withPriceUnit, double quote) {
  const double weight = NumberOf(material, "Werks_Gewicht2");
  const double base = NumberOf(material, "Werks_Basis2");
  double unit = NumberOf(material, "Werks_PreisEinh2");
  if (unit == 0) unit = 1;
  double priceUnit = NumberOf(material, "PreisEinheit");
  if (priceUnit == 0) priceUnit = 1;
  if (weight == 0) return 0;
  double surcharge = weight * (quote - base) / 100 / unit;
  if (withPriceUnit) surcharge *= priceUnit;
  double shown = 0;
  ParseNumberText(vaccess_text::FormatFloat("0.00", Round2(surcharge)), &shown);
  return shown;
}

void TForm_Controll::PositionCopperValue(const TVAccess& position, TVAccess& material,
                                         TVAccess& parts, int level, double quote,
                                         double& surcharge, double& weight) const {
  surcharge = 0;
  weight = 0;
  if (level < 1 || level > 3)
    throw std::invalid_argument("PositionCopperValue: calculation level " + std::to_string(level) +
                                " is not 1 to 3");
  const std::string kindText = position.FieldText("Kennung");
  const char kind = kindText.empty() ? ' ' : kindText.front();
  if (kind != 'M' && kind != 'S' && kind != 'X') return;
  // Prices per price unit take the surcharge per unit, others per price unit.
  const bool withPriceUnit = !Required(firm_.Mit_PreisEinh, "Mit_PreisEinh");
  const std::string account = position.FieldText("Pos_Konto");

  double totalSurcharge = 0, totalWeight = 0;
  if (kind == 'M') {
    if (FindMaterial(material, account)) {
      totalWeight = CopperWeight(material);
      totalSurcharge = CopperSurcharge(material, withPriceUnit, quote);
    }
  } else {
    const QString commission = TrimmedText(position, "KommNr");
    const QString lot = TrimmedText(position, "LosNr");
    const QString title = TrimmedText(position, "TitelNr");
    const QString number = TrimmedText(position, "PosNr");
    parts.SetIndexNumber(0);
    parts.Clear();
    parts.SetFieldValue("Konto", account);
    parts.SetFieldValue("KommNr", LeftJustify(commission, 10).toStdString());
    parts.SetFieldValue("LosNr", LeftJustify(lot, 2).toStdString());
    parts.SetFieldValue("Titel", JustifyKey(title, 10).toStdString());
    parts.SetFieldValue("PosNr", JustifyKey(number, 10).toStdString());
    parts.SetFieldValue("Naechst", std::string("1"));
    int16_t status = parts.GetEqual(0);
    while (status == 0 && TrimmedText(parts, "KommNr") == commission &&
           TrimmedText(parts, "LosNr") == lot && TrimmedText(parts, "Titel") == title &&
           TrimmedText(parts, "PosNr") == number) {
      const int field = kFirstQuantityField + level - 1;
      const double quantity =
          NumberOf(parts, parts.FieldValue(field), "Nr. " + std::to_string(field));
      if (TrimmedText(parts, "Art1") == QLatin1String("M") &&
          FindMaterial(material, parts.FieldText("Konto"))) {
        totalWeight += CopperWeight(material) * quantity;
        totalSurcharge += Round2(CopperSurcharge(material, withPriceUnit, quote) * quantity);
      }
      status = parts.GetNext(0);
    }
    if (status != 0 && status != kKeyNotFound && status != kEndOfFile)
      throw ERecordReadError(parts.Name(), status);
  }
  surcharge = totalSurcharge;
  weight = totalWeight;
}
