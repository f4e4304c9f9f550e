// The price rules of the data maintenance, on numbers only: the purchase price from the sale price
// (E), the sale price from the purchase price (V), the price formula (F), the fixed prices of a
// material (P) and of a service (FP), the purchase surcharge and the sale price of a service from
// its cost kinds. The runs read the fields, call a rule and write back what it gives.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace maintenance {

// Purchase price, sale price and the two discounts of a material or a supplier price.
struct TPriceSet {
  double ek = 0;
  double vk = 0;
  double rab1 = 0;
  double rab2 = 0;
};

// Rule E: Einkauf from Verkauf and the discounts, rounded to 2 decimals.
double PurchaseFromSale(const TPriceSet& p);
// Rule V: Verkauf from Einkauf and the discounts, rounded to 2 decimals.
double SaleFromPurchase(const TPriceSet& p);

// A price formula "EK-Faktor": an operator and a number ("%10", "*1,2", "!15").
struct TPriceFormula {
  QChar op;
  double number = 0;
};

// The longest formula the entry takes.
inline constexpr int kPriceFormulaLength = 7;

// The formula of the entry: nothing for a text shorter than 2 characters or with an operator the
// rule does not know (both change nothing); `error` gets the refusal when the number is no
// decimal or a divisor is 0 (empty otherwise).
std::optional<TPriceFormula> ParsePriceFormula(const QString& text, QString* error = nullptr);
// Rule F on the prices.
void ApplyPriceFormula(const TPriceFormula& formula, TPriceSet& p);

// The purchase surcharge: the new sale price factor x EK and its discount.
struct TSurchargeResult {
  double ek = 0;
  double vk = 0;
  double discount = 0;
};
TSurchargeResult PurchaseSurcharge(double ek, double factor);

// Rule P, step 3 and 4: the panel prices factor x (EK + copper) of the levels with a factor; the
// record's levels get the factor where it is not 0 and the panel price where that is not 0.
struct TFixedLevels {
  std::array<double, 10> factors{};
  std::array<double, 10> prices{};
};
void MaterialFixedPrices(double ek, double copper, TFixedLevels& panel, TFixedLevels& record);

// Rule FP: the service's fixed prices by the chosen mode; `ep` is refreshed in the mode "Faktor
// auf EP" from the five cost kinds.
enum class ServiceFixedMode { None = -1, FactorOnUnitPrice, Percent, Amount, Manual };
void ServiceFixedPrices(ServiceFixedMode mode, const std::array<double, 10>& entries,
                        const std::array<double, 5>& netto, double& ep, TFixedLevels& record);

// The sale price of a service: with a level 1..3 the cost kinds weighted by the firm factors of
// that level (a factor 0 counts as 1), without one their plain sum; then times `factor` when it
// is not 0. Unrounded.
double ServiceSalePrice(const std::array<double, 5>& netto, int level,
                        const std::array<std::array<double, 3>, 5>& factors, double factor);

}  // namespace maintenance
