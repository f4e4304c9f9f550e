/*
 * Calculates material purchase prices and copper amounts from the fields of record-access
 * controls. CalcMaterialPurchasePrice works on one material record: it gathers its inputs, adds
 * factor surcharges, overhead and copper in that order, and then writes the result into the
 * buffer. CopperSurcharge holds the one copper formula, used there and by PositionCopperValue,
 * which applies it to a single material or sums it along the parts of a position. That walk moves
 * the parts control forward and looks up a material for each material part. A missing record or
 * the end of the file is a normal outcome, while other read statuses become exceptions.
 */
#include "calc/core/MaterialPrices.h"

#include <stdexcept>
#include <string>

#include "ControllKeys.h"
#include "ControllSettings.h"
#include "ControllTrim.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "VAccessText.h"
#include "projectdata/core/FieldReads.h"

using controll::FixedText;
using controll::FormattedNumberOf;
using controll::IsUnset;
using controll::NumberOf;
using controll::Required;
using controll::Stored;

namespace {

constexpr int16_t kKeyNotFound = 4;
constexpr int16_t kEndOfFile = 9;

// The parts list's quantity of calculation level 1 is its field 49; levels 2 and 3 follow.
constexpr int kFirstQuantityField = 49;

// Reads the material of that number on the control's current key; false when there is none.
bool FindMaterial(TVAccess& material, const std::string& number) {
  // Clearing first keeps values of the previously read material out of the search key, should the
  // current key have more segments than M_Konto.
  material.Clear();
  material.SetFieldValue("M_Konto", number);
  const int16_t status = material.GetEqual(0);
  if (status == 0) return true;
  if (status == kKeyNotFound) return false;
  throw ERecordReadError(material.Name(), status);
}

// Copper weight per unit of the material the control stands on.
double CopperWeight(const TVAccess& material) {
  // A unit of 0 counts as 1, which avoids dividing by zero. A weight of 50 for a unit of 100 gives
  // 0.5.
  double unit = NumberOf(material, "Werks_PreisEinh2");
  if (unit == 0) unit = 1;
  return NumberOf(material, "Werks_Gewicht2") / unit;
}

using projects::fields::LowTrimmed;

}  // namespace

ERecordReadError::ERecordReadError(const std::string& control, int16_t status)
    : std::runtime_error("Fehler beim Lesen von " + control + ": Btrieve-Status " +
                         std::to_string(status)),
      status_(status) {}

namespace calc {

void CalcMaterialPurchasePrice(const TControllFirmSettings& firm, const TVAccess* source,
                               TVAccess& material, bool withOverhead, bool withCopper) {
  static const std::string kFactors[] = {"Zus_Faktor1", "Zus_Faktor2", "Zus_Faktor3",
                                         "Zus_Faktor4"};
  // Everything is read before anything is written, so that an error leaves the record as it was.
  bool copper = false;
  // The quote is looked up only when copper is to be added, so neither KupferWert nor DEL1 is
  // needed otherwise.
  double quote = 0;
  if (withCopper) {
    copper = Required(firm.Kupferinkl, "Kupferinkl");
    if (copper) quote = source ? NumberOf(*source, "KupferWert") : Required(firm.DEL1, "DEL1");
  }
  const bool resetCalcFactor = IsUnset(material, "KalkFaktor");
  bool reset[4];
  double factor[4];
  for (int i = 0; i < 4; ++i) {
    reset[i] = IsUnset(material, kFactors[i]);
    // An unset factor counts as 1.0, so its share (f - 1) is 0 and the price stays as it is.
    factor[i] = reset[i] ? 1.0 : FormattedNumberOf(material, kFactors[i], "#,###0.000");
  }
  const double purchase = NumberOf(material, "Einkauf");
  const double overhead = NumberOf(material, "M_GemKosten");

  // Each factor adds its own surcharge to the purchase price; they do not compound.
  double price = purchase;
  // A purchase price of 200 with factors 1.1 and 1.05 gives 200 + 20 + 10 = 230; compounding would
  // give 231.
  for (double f : factor) price += (f - 1) * purchase;
  price = TControllKeys::Round2(price);
  // Overhead is taken on the price already rounded, factors included: 10 percent on 230 gives 253.
  if (overhead != 0 && withOverhead) price = TControllKeys::Round2(price + 0.01 * price * overhead);
  // Copper comes after the overhead and so carries none. This call also makes the last reads that
  // can fail, which is why it must stay ahead of the first SetFieldValue.
  if (copper) price = Stored(price + CopperSurcharge(material, true, quote));

  if (resetCalcFactor) material.SetFieldValue("KalkFaktor", std::string("1"));
  for (int i = 0; i < 4; ++i)
    if (reset[i]) material.SetFieldValue(kFactors[i], std::string("1"));
  material.SetFieldValue("KalkEK", FixedText(price, 2));
}

double CopperSurcharge(const TVAccess& material, bool withPriceUnit, double quote) {
  const double weight = NumberOf(material, "Werks_Gewicht2");
  const double base = NumberOf(material, "Werks_Basis2");
  double unit = NumberOf(material, "Werks_PreisEinh2");
  if (unit == 0) unit = 1;
  double priceUnit = NumberOf(material, "PreisEinheit");
  if (priceUnit == 0) priceUnit = 1;
  // The test stands after the reads, so a field that is no number raises its error even for a
  // material without copper.
  if (weight == 0) return 0;
  // With weight 50, quote 900, base 150 and unit 100 this is 50 * 750 / 100 / 100 = 3.75, and a
  // price unit of 100 makes it 375. A quote below the base gives a negative surcharge.
  double surcharge = weight * (quote - base) / 100 / unit;
  if (withPriceUnit) surcharge *= priceUnit;
  double shown = 0;
  // The amount goes through its two-decimal text and back, so the result is exactly the number
  // that text stands for.
  controll::ParseNumberText(vaccess_text::FormatFloat("0.00", TControllKeys::Round2(surcharge)),
                            &shown);
  return shown;
}

void PositionCopperValue(const TControllFirmSettings& firm, const TVAccess& position,
                         TVAccess& material, TVAccess& parts, int level, double quote,
                         double& surcharge, double& weight) {
  // The results are cleared at once and the sums are kept in local variables until the end, so an
  // exception on the way leaves 0 in both instead of a partial sum.
  surcharge = 0;
  weight = 0;
  if (level < 1 || level > 3)
    throw std::invalid_argument("PositionCopperValue: calculation level " + std::to_string(level) +
                                " is not 1 to 3");
  const std::string kindText = position.FieldText("Kennung");
  const char kind = kindText.empty() ? ' ' : kindText.front();
  if (kind != 'M' && kind != 'S' && kind != 'X') return;
  // Prices per price unit take the surcharge per unit, others per price unit.
  const bool withPriceUnit = !Required(firm.Mit_PreisEinh, "Mit_PreisEinh");
  const std::string account = position.FieldText("Pos_Konto");

  double totalSurcharge = 0, totalWeight = 0;
  if (kind == 'M') {
    if (FindMaterial(material, account)) {
      totalWeight = CopperWeight(material);
      totalSurcharge = CopperSurcharge(material, withPriceUnit, quote);
    }
  } else {
    // The trimmed values serve twice: justified to the key's widths for the search, and as they
    // are for recognising the position's parts in the loop.
    const QString commission = LowTrimmed(position, "KommNr");
    const QString lot = LowTrimmed(position, "LosNr");
    const QString title = LowTrimmed(position, "TitelNr");
    const QString number = LowTrimmed(position, "PosNr");
    parts.SetIndexNumber(0);
    parts.Clear();
    parts.SetFieldValue("Konto", account);
    parts.SetFieldValue("KommNr", TControllKeys::LeftJustify(commission, 10).toStdString());
    parts.SetFieldValue("LosNr", TControllKeys::LeftJustify(lot, 2).toStdString());
    parts.SetFieldValue("Titel", TControllKeys::JustifyKey(title, 10).toStdString());
    parts.SetFieldValue("PosNr", TControllKeys::JustifyKey(number, 10).toStdString());
    parts.SetFieldValue("Naechst", std::string("1"));
    // The walk starts at the part with Naechst 1. Without such a record nothing is summed and both
    // results stay 0.
    int16_t status = parts.GetEqual(0);
    while (status == 0 && LowTrimmed(parts, "KommNr") == commission &&
           LowTrimmed(parts, "LosNr") == lot && LowTrimmed(parts, "Titel") == title &&
           LowTrimmed(parts, "PosNr") == number) {
      const int field = kFirstQuantityField + level - 1;
      // The quantity is read by field number, so level 2 uses field 50. It is read for parts of
      // other kinds too, and text that is no number raises there as well.
      const double quantity =
          NumberOf(parts, parts.FieldValue(field), "Nr. " + std::to_string(field));
      if (LowTrimmed(parts, "Art1") == QLatin1String("M") &&
          FindMaterial(material, parts.FieldText("Konto"))) {
        // Weights are summed unrounded, whereas the surcharge is rounded per part: 1.25 for a
        // quantity of 3 adds 3.75. A material that is not found adds nothing.
        totalWeight += CopperWeight(material) * quantity;
        totalSurcharge +=
            TControllKeys::Round2(CopperSurcharge(material, withPriceUnit, quote) * quantity);
      }
      status = parts.GetNext(0);
    }
    // Status 0 here means that the next record belongs to another position, which ends the walk as
    // normally as the end of the file does.
    if (status != 0 && status != kKeyNotFound && status != kEndOfFile)
      throw ERecordReadError(parts.Name(), status);
  }
  surcharge = totalSurcharge;
  weight = totalWeight;
}

}  // namespace calc
