/*
 * Converts between prices, discounts, factors and wages in pairs of opposite rules, so that
 * whichever value is entered, its counterpart can be computed. Nothing is stored between calls. An
 * empty optional means the inputs determine no result, which differs from a computed 0. Divisors
 * taken from the input are checked for an exact zero first, or replaced by 1 where zero stands for
 * an unset factor.
 */
#include "masterdata/core/MaterialPrices.h"

#include "ControllKeys.h"

namespace masterdata::prices {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}
double R9(double value) {
  return TControllKeys::RoundReal(value, 9);
}
double OneWhenZero(double factor) {
  return factor == 0 ? 1 : factor;
}

}  // namespace

// The second discount applies to the already reduced price, not to the list price: 200 with 10 and
// 5 gives 180, then 171.
double PurchaseFromList(double listPrice, double discount1, double discount2) {
  if (listPrice == 0 || discount1 == 100 || discount2 == 100) return 0;
  if (discount1 == 0) return listPrice;
  double ek = listPrice - discount1 * (listPrice * 0.01);
  if (discount2 > 0) ek -= discount2 * (ek * 0.01);
  return ek;
}

// Divides the discounts out again: 171 with 10 and 5 gives 190, then 200. The check for 100 keeps
// both divisors from being zero.
double ListFromPurchase(double purchasePrice, double discount1, double discount2) {
  if (purchasePrice == 0 || discount1 == 100 || discount2 == 100) return 0;
  double vk = discount1 != 0 ? purchasePrice / (100 - discount1) * 100 : purchasePrice;
  if (discount2 != 0) vk = vk / (100 - discount2) * 100;
  return vk;
}

std::optional<double> DeriveFirstDiscount(double discount1, double purchasePrice,
                                          double listPrice) {
  if (discount1 != 0 || purchasePrice == 0 || listPrice == 0) return std::nullopt;
  // A purchase price of 150 against a list price of 200 gives 25; one above the list price gives a
  // negative discount.
  return (1 - purchasePrice / listPrice) * 100;
}

double WageOfTime(double minutes, double wageRate) {
  // The rate per minute is rounded before it is multiplied: 30 minutes at 50 use 0.833333333 and
  // give 25.00.
  return Round2(minutes * R9(wageRate / 60));
}

std::optional<double> TimeOfWage(double wage, double wageRate) {
  if (wageRate == 0) return std::nullopt;
  return R9(R9(wage / wageRate) * 60);
}

// Example: price 100, factors 1.1, 1.05, 0, 0, overhead 10 and calculation factor 1.2 give values
// 10 and 5, einstand 115, overhead 11.50, kalkNetto 126.50, calculation value 25.30 and kalkEk
// 151.80.
TSurcharges Surcharges(double purchasePrice, const std::array<double, 4>& factors,
                       double overheadPercent, double calcFactor) {
  TSurcharges s;
  double einstand = purchasePrice;
  for (size_t n = 0; n < factors.size(); ++n) {
    // Each factor works on the bare purchase price, so surcharges add up and do not compound.
    const double raised = (OneWhenZero(factors[n]) - 1) * purchasePrice;
    s.values[n] = Round2(raised);
    // Adds the unrounded amount, so einstand can differ from the sum of the shown values: four
    // factors of 1.004 on 1.00 show 0.00 each but give 1.02.
    einstand += raised;
  }
  s.einstand = Round2(einstand);
  if (overheadPercent != 0) s.overheadValue = Round2(s.einstand * 0.01 * overheadPercent);
  const double n = s.einstand + s.overheadValue;
  s.calcFactorValue = Round2(OneWhenZero(calcFactor) * n - n);
  s.kalkEk = Round2(n + s.calcFactorValue);
  s.kalkNetto = n;
  return s;
}

std::optional<double> SurchargeFactorOfValue(double value, double purchasePrice) {
  if (value == 0 || purchasePrice == 0) return std::nullopt;
  return value / purchasePrice + 1;
}

std::optional<double> OverheadPercentOfValue(double value, double einstand) {
  if (value == 0 || einstand == 0) return std::nullopt;
  return value / einstand * 100;
}

// Inverse of the calculation-factor step in Surcharges: 25.30 on 115 + 11.50 gives 1.2.
std::optional<double> CalcFactorOfValue(double value, double einstand, double overheadValue) {
  const double n = einstand + overheadValue;
  if (value == 0 || n == 0) return std::nullopt;
  return value / n + 1;
}

std::optional<double> FixedPriceOfFactor(double factor, double purchasePrice) {
  if (factor == 0) return std::nullopt;
  return factor * purchasePrice;
}

std::optional<double> FixedFactorOfPrice(double price, double purchasePrice) {
  if (price == 0 || purchasePrice == 0) return std::nullopt;
  return price / purchasePrice;
}

std::array<std::optional<double>, 10> FixedPricesOnSave(double purchasePrice,
                                                        const std::array<double, 10>& factors) {
  std::array<std::optional<double>, 10> prices;
  for (size_t n = 0; n < factors.size(); ++n)
    if (factors[n] != 0) prices[n] = Round2(purchasePrice * factors[n]);
  return prices;
}

double PurchaseOfWeight(double pricePerWeightUnit, double weight) {
  return pricePerWeightUnit * weight;
}

std::optional<double> WeightUnitPrice(double purchasePrice, double weight) {
  if (purchasePrice == 0 || weight == 0) return std::nullopt;
  return purchasePrice / weight;
}

// A quote below base gives a negative surcharge. Example: price unit 100, weight 50, quantity
// 1000, base 150 and quote 650 give 5 x 500 x 0.01 = 25.
double CopperSurcharge(double priceUnit, double copperWeight, double quantityPerUnit, double base,
                       double quote) {
  if (copperWeight == 0) return 0;
  return Round2(OneWhenZero(priceUnit) * copperWeight / OneWhenZero(quantityPerUnit) *
                (quote - base) * 0.01);
}

double TurnoverDifference(double year, double previousYear) {
  // Tested first, so two zero years give 0 and not -100.
  if (year == previousYear) return 0;
  if (previousYear == 0) return year > previousYear ? 100 : -100;
  return TControllKeys::Round2(year * 100 / previousYear - 100);
}

double SupplierCalculatedPrice(double purchasePrice, const std::array<double, 4>& factors,
                               double overheadPercent) {
  double p = purchasePrice;
  for (const double f : factors) p += (OneWhenZero(f) - 1) * purchasePrice;
  // Rounded before the overhead is applied, so the percentage works on whole cents: 115, then
  // 126.50 with 10 percent.
  p = Round2(p);
  if (overheadPercent != 0) p = Round2(p + p * 0.01 * overheadPercent);
  return p;
}

}  // namespace masterdata::prices
