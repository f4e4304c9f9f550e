// The price rules of an article, as the material window and the supplier-price dialog keep the
// price fields consistent while the user types. Pure functions over numbers: the caller reads the
// fields, calls the rule and writes what it gives back (the window rounds where its fields do).
//
// - List price and purchase price with two discounts (directions E and V) and the first discount
//   derived from the two prices are the same rules in both windows; the window rounds the prices
//   to 2 and a derived discount to 7 decimals, the dialog stores them as computed.
// - A surcharge factor (Zus_Faktor1..4) of 0 counts as 1 everywhere; so does the calculation
//   factor in the calculation price, as in the calculation's own purchase price.
#pragma once

#include <array>
#include <optional>

namespace masterdata::prices {

// Direction E: the purchase price from the list price and the discounts, unrounded. A list price
// of 0 gives 0; discount 1 of 0 gives the list price (discount 2 then does not apply); a discount
// of 100 gives 0.
double PurchaseFromList(double listPrice, double discount1, double discount2);
// Direction V: the list price from the purchase price and the discounts, unrounded; a purchase
// price of 0 or a discount of 100 gives 0.
double ListFromPurchase(double purchasePrice, double discount1, double discount2);
// The first discount (1 - purchase / list) x 100, unrounded; nothing when discount 1 is not 0 or
// either price is 0.
std::optional<double> DeriveFirstDiscount(double discount1, double purchasePrice, double listPrice);

// Time and wage through the firm's wage rate BM_Lohn: the wage Round2(minutes x R9(rate / 60)),
// and the minutes R9(R9(wage / rate) x 60); a rate of 0 gives no time.
double WageOfTime(double minutes, double wageRate);
std::optional<double> TimeOfWage(double wage, double wageRate);

// The page "Zuschläge" of a purchase price.
struct TSurcharges {
  std::array<double, 4> values{};  // Round2((Zn - 1) x EK)
  double einstand = 0;             // Round2(EK + the four (Zn - 1) x EK, summed unrounded)
  double overheadValue = 0;        // Round2(Einstand x 0.01 x M_Gemkosten), 0 without overhead
  double calcFactorValue = 0;      // Round2(KalkFaktor x N - N), N = Einstand + overhead value
  double kalkEk = 0;               // Round2(N + the calculation-factor value)
  double kalkNetto = 0;            // "Kalk.-Nettopreis:": Einstand + overhead value
};
TSurcharges Surcharges(double purchasePrice, const std::array<double, 4>& factors,
                       double overheadPercent, double calcFactor);

// Typing a value instead of a factor: the factor that gives it, or nothing when the value or
// its divisor is 0 (the factor then stays as it is).
std::optional<double> SurchargeFactorOfValue(double value, double purchasePrice);
std::optional<double> OverheadPercentOfValue(double value, double einstand);
std::optional<double> CalcFactorOfValue(double value, double einstand, double overheadValue);

// Fixed price n from its factor (nothing for a factor of 0), and the factor from a price
// (nothing for a price or purchase price of 0). Unrounded.
std::optional<double> FixedPriceOfFactor(double factor, double purchasePrice);
std::optional<double> FixedFactorOfPrice(double price, double purchasePrice);
// The ten fixed prices Round2(purchase price x factor n) that a save refreshes; nothing where the
// factor is 0.
std::array<std::optional<double>, 10> FixedPricesOnSave(double purchasePrice,
                                                        const std::array<double, 10>& factors);

// Material by weight: the purchase price Werks_Einkauf1 x Werks_Gewicht1, and the weight-unit
// price purchase / weight that E and V refresh (nothing when weight or purchase price is 0).
double PurchaseOfWeight(double pricePerWeightUnit, double weight);
std::optional<double> WeightUnitPrice(double purchasePrice, double weight);

// The copper surcharge of the page "Kupfer": Round2(price unit x weight / quantity per unit x
// (quote - base) x 0.01); a price unit or quantity per unit of 0 counts as 1; 0 without a weight.
double CopperSurcharge(double priceUnit, double copperWeight, double quantityPerUnit, double base,
                       double quote);

// The turnover difference D(year, previous year), rounded to 2 decimals: 0 when equal, +100 or
// -100 against a previous year of 0, else year x 100 / previous - 100.
double TurnoverDifference(double year, double previousYear);

// The supplier-price dialog's calculated purchase price before copper and price unit: Round2(EK +
// the four (Fn - 1) x EK), then with an overhead Round2(P + P x 0.01 x M_GemKosten).
double SupplierCalculatedPrice(double purchasePrice, const std::array<double, 4>& factors,
                               double overheadPercent);

}  // namespace masterdata::prices
