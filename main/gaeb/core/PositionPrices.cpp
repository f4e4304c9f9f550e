/*
 * Works out the price fields of a position and writes them into the caller's record buffer;
 * storing the record is left to the caller. Field names are put together from a stem, the cost
 * kind and the calculation level, so factor 5 of level 2 is FAKTOR52. The net price functions
 * divide by the factors found in the position's own buffer, so these must be filled first, as
 * SetPositionDefaults does from the project.
 */
#include "gaeb/core/PositionPrices.h"

#include <cmath>

#include "CommercialRound.h"
#include "VAccess.h"
#include "gaeb/core/GaebState.h"
#include "projectdata/core/FieldReads.h"

namespace gaeb {

namespace {

using projects::fields::Real;

double Divisor(double factor) {
  return factor == 0 ? 1 : factor;
}

}  // namespace

void SetPositionDefaults(TVAccess& pos, const TVAccess& fkt, bool fixedPrices) {
  pos.SetFieldValue("STATDR", int64_t(projects::fields::Whole(fkt, "DRSTAT")));
  pos.SetFieldValue("MWST", int64_t(1));
  pos.SetFieldValue("PREISEINH", 1.0);
  for (int n = 1; n <= 3; ++n) {
    const std::string level = std::to_string(n);
    pos.SetFieldValue("STDLOHN" + level, Real(fkt, "ANGEBLOHN" + level));
    pos.SetFieldValue("FESTON" + level, fixedPrices);
    pos.SetFieldValue("KALKON" + level, true);
    pos.SetFieldValue("VKON" + level, false);
    for (int k = 1; k <= 5; ++k) {
      const std::string f = "FAKTOR" + std::to_string(k) + level;
      pos.SetFieldValue(f, Real(fkt, f));
    }
  }
}

double ConvertPrice(double price, uint8_t currencyMode, double euroKurs) {
  if (price == 0 || euroKurs == 0) return price;
  // With a rate of 1.95583, 100 becomes 195.58 here and 51.13 in the euro branch. A price that is
  // not converted is returned unrounded.
  if (currencyMode == kCurrencyToDm) return RoundCommercial(price * euroKurs, 2);
  if (currencyMode == kCurrencyToEuro) return RoundCommercial(price / euroKurs, 2);
  return price;
}

CurrencyDecision CurrencyOfFile(const QString& code, bool euroFirm) {
  const QString upper = code.trimmed().toUpper();
  // Any other code, an empty one included, counts as DM, so a euro firm then gets the conversion
  // to euro.
  const bool euroFile = upper == u"EUR" || upper == u"EURO";
  if (euroFirm == euroFile) return {};
  return {uint8_t(euroFirm ? kCurrencyToEuro : kCurrencyToDm),
          QStringLiteral("Die GAEB-Daten sind im Format \"") + code +
              QStringLiteral("\" gespeichert!\r") +
              (euroFirm ? QStringLiteral("Die Preise werden in EURO umgerechnet und kaufmännisch "
                                         "gerundet!")
                        : QStringLiteral("Die Preise werden in DM umgerechnet und kaufmännisch "
                                         "gerundet!"))};
}

int ShareCostKind(const QString& label) {
  // The comparison is exact: "lohn" in small letters falls through to 5.
  if (label == u"Lohn") return 1;
  if (label == u"Material") return 2;
  if (label == u"Fremdleistung") return 3;
  // The second spelling has character 245 in place of the "ä"; without it such a label would end
  // up as kind 5.
  if (label == u"Geräte" || label == QStringLiteral("Ger") + QChar(245) + QStringLiteral("te"))
    return 4;
  return 5;
}

// Overwrites the field, where NetPricesByShares adds to it. Without a unit price, a total of 500
// over a quantity of 10 with factor 1.25 gives 40. With neither unit price nor quantity the field
// keeps its value.
void NetPricesAsOther(TVAccess& pos, int level, double unitPrice, double total, double menge) {
  const std::string l = std::to_string(level);
  const double f5 = Divisor(Real(pos, "FAKTOR5" + l));
  if (unitPrice != 0)
    pos.SetFieldValue("NETTO5" + l, unitPrice / f5);
  else if (menge != 0)
    pos.SetFieldValue("NETTO5" + l, total / menge / f5);
}

void NetPricesByShares(TVAccess& pos, const TVAccess& fkt, int level, double unitPrice,
                       double total, double menge, const std::vector<PriceShare>& shares) {
  const std::string l = std::to_string(level);
  double rest = unitPrice;
  for (const PriceShare& share : shares) {
    if (share.value == 0) continue;
    const std::string k = std::to_string(ShareCostKind(share.label));
    const std::string netto = "NETTO" + k + l;
    // Adding lets several shares of one kind sum up, for instance two with unknown labels in kind
    // 5. Whatever the field held on entry stays in the sum.
    pos.SetFieldValue(netto, Real(pos, netto) + share.value / Divisor(Real(pos, "FAKTOR" + k + l)));
    rest -= share.value;
    if (share.label == u"Lohn") {
      const double lohn = Real(fkt, "ANGEBLOHN" + l);
      // A wage of 40 with GEMKOSTEN 25 and GEMKOSTENDM 10 gives 40 * 1.25 + 10 = 60; a NETTO1 of
      // 30 then yields a ZEIT1 of 30. NETTO1 is read back after the addition above, so a second
      // wage share derives the time from the sum.
      const double divisor = lohn * (1 + Real(fkt, "GEMKOSTEN") / 100) + Real(fkt, "GEMKOSTENDM");
      // Without wage and overheads there is no time to derive: it stays 0.
      if (divisor != 0)
        pos.SetFieldValue("ZEIT1" + l,
                          std::round(Real(pos, "NETTO1" + l) / divisor * 60 * 1e5) / 1e5);
    }
  }
  if (rest > 0)
    pos.SetFieldValue("NETTO5" + l, Real(pos, "NETTO5" + l) + rest);
  else if (unitPrice == 0 && menge != 0)
    pos.SetFieldValue("NETTO5" + l, total / menge / Divisor(Real(pos, "FAKTOR5" + l)));
}

}  // namespace gaeb
