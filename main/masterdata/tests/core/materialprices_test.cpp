// The price rules of an article and of a supplier price, by the numbers the windows show.
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "ControllKeys.h"
#include "masterdata/core/MaterialPrices.h"

namespace {

namespace prices = masterdata::prices;

double Round2(double v) {
  return TControllKeys::Round2(v);
}

// Rounded amounts are 6-byte reals, a little off the double nearest to the decimal.
constexpr double kStored = 1e-9;

TEST(MaterialPricesTest, ListAndPurchasePriceThroughTwoDiscounts) {
  const struct {
    double list, d1, d2;
    double purchase;  // E from list
    double listBack;  // V from purchase
  } cases[] = {
      {100, 10, 5, 85.50, 100},
      {100, 20, 10, 72, 100},
      {100, 10, 0, 90, 100},
      // Without a first discount E leaves the second one out; V does not.
      {100, 0, 5, 100, 105.26},
      {100, 0, 10, 100, 111.11},
      {100, 0, 0, 100, 100},
      // A discount of 100 gives 0, whichever of the two it is.
      {100, 100, 0, 0, 0},
      {100, 0, 100, 0, 0},
      {100, 10, 100, 0, 0},
      {0, 10, 5, 0, 0},
      // A negative second discount is not applied by E, but by V.
      {100, 10, -5, 90, 95.24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << " / " << c.d1 << " / " << c.d2);
    EXPECT_NEAR(Round2(prices::PurchaseFromList(c.list, c.d1, c.d2)), c.purchase, kStored);
    EXPECT_NEAR(Round2(prices::ListFromPurchase(c.purchase, c.d1, c.d2)), c.listBack, kStored);
  }
  // V with a discount of 100 on a purchase price that is not 0.
  for (const auto& [d1, d2] : {std::pair{100.0, 0.0}, {0.0, 100.0}, {10.0, 100.0}})
    EXPECT_EQ(prices::ListFromPurchase(50, d1, d2), 0) << d1 << " / " << d2;
}

TEST(MaterialPricesTest, FirstDiscountIsDerivedOnlyWhenItIsZeroAndBothPricesAreSet) {
  EXPECT_NEAR(*prices::DeriveFirstDiscount(0, 85.5, 100), 14.5, 1e-9);
  EXPECT_NEAR(*prices::DeriveFirstDiscount(0, 72, 80), 10, 1e-9);
  EXPECT_EQ(prices::DeriveFirstDiscount(10, 85.5, 100), std::nullopt);
  EXPECT_EQ(prices::DeriveFirstDiscount(0, 0, 100), std::nullopt);
  EXPECT_EQ(prices::DeriveFirstDiscount(0, 85.5, 0), std::nullopt);
}

TEST(MaterialPricesTest, TimeAndWageGoThroughTheRateRoundedToNineDecimals) {
  const struct {
    double minutes, rate, wage;
  } wages[] = {
      {60, 50, 50.00},
      {45, 52.37, 39.28},
      // 50 / 60 kept as 0.833333333: 1.206 minutes give 1.004999..., not the half cent 1.005.
      {1.206, 50, 1.00},
      {30, 0, 0},
  };
  for (const auto& c : wages)
    EXPECT_NEAR(prices::WageOfTime(c.minutes, c.rate), c.wage, kStored)
        << c.minutes << " min at " << c.rate;

  EXPECT_NEAR(*prices::TimeOfWage(50, 50), 60, 1e-9);
  // 10 / 30 kept as 0.333333333, times 60.
  EXPECT_NEAR(*prices::TimeOfWage(10, 30), 19.99999998, 1e-10);
  EXPECT_EQ(prices::TimeOfWage(10, 0), std::nullopt);
}

TEST(MaterialPricesTest, SurchargesOverheadAndCalculationFactor) {
  const struct {
    const char* name;
    double ek;
    std::array<double, 4> factors;
    double overhead, calcFactor;
    std::array<double, 4> values;
    double einstand, overheadValue, calcFactorValue, kalkEk, kalkNetto;
  } cases[] = {
      {"firm example",
       10,
       {1.1, 1.05, 0, 0},
       20,
       1.5,
       {1.00, 0.50, 0, 0},
       11.50,
       2.30,
       6.90,
       20.70,
       13.80},
      // A calculation factor of 0 counts as 1, as in the calculation's own purchase price:
      // the calculation price is then Einstand plus overhead, never 0.
      {"calculation factor 0",
       10,
       {1.1, 1.05, 0, 0},
       20,
       0,
       {1.00, 0.50, 0, 0},
       11.50,
       2.30,
       0,
       13.80,
       13.80},
      {"no overhead",
       10,
       {1.1, 1.05, 1, 1},
       0,
       1.5,
       {1.00, 0.50, 0, 0},
       11.50,
       0,
       5.75,
       17.25,
       11.50},
      {"no factors", 10, {0, 0, 0, 0}, 0, 1, {0, 0, 0, 0}, 10, 0, 0, 10, 10},
      // The values are rounded each, Einstand from their unrounded sum.
      {"rounded sum", 0.01, {1.4, 1.4, 1.4, 1.4}, 0, 1, {0, 0, 0, 0}, 0.03, 0, 0, 0.03, 0.03},
      {"no purchase price", 0, {1.1, 1.2, 0, 0}, 20, 1.5, {0, 0, 0, 0}, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const prices::TSurcharges s = prices::Surcharges(c.ek, c.factors, c.overhead, c.calcFactor);
    for (int n = 0; n < 4; ++n) EXPECT_NEAR(s.values[n], c.values[n], kStored) << n + 1;
    EXPECT_NEAR(s.einstand, c.einstand, kStored);
    EXPECT_NEAR(s.overheadValue, c.overheadValue, kStored);
    EXPECT_NEAR(s.calcFactorValue, c.calcFactorValue, kStored);
    EXPECT_NEAR(s.kalkEk, c.kalkEk, kStored);
    EXPECT_NEAR(s.kalkNetto, c.kalkNetto, kStored);
  }
}

TEST(MaterialPricesTest, TypedValuesGiveTheirFactorsBackUnlessValueOrDivisorIsZero) {
  // The values of the firm example give its factors again.
  EXPECT_NEAR(*prices::SurchargeFactorOfValue(1.00, 10), 1.1, 1e-12);
  EXPECT_NEAR(*prices::SurchargeFactorOfValue(0.50, 10), 1.05, 1e-12);
  EXPECT_NEAR(*prices::OverheadPercentOfValue(2.30, 11.50), 20, 1e-12);
  EXPECT_NEAR(*prices::CalcFactorOfValue(6.90, 11.50, 2.30), 1.5, 1e-12);
  // A negative value lowers the factor below 1.
  EXPECT_NEAR(*prices::SurchargeFactorOfValue(-1, 10), 0.9, 1e-12);

  EXPECT_EQ(prices::SurchargeFactorOfValue(0, 10), std::nullopt);
  EXPECT_EQ(prices::SurchargeFactorOfValue(1, 0), std::nullopt);
  EXPECT_EQ(prices::OverheadPercentOfValue(0, 11.5), std::nullopt);
  EXPECT_EQ(prices::OverheadPercentOfValue(2.3, 0), std::nullopt);
  EXPECT_EQ(prices::CalcFactorOfValue(0, 11.5, 2.3), std::nullopt);
  EXPECT_EQ(prices::CalcFactorOfValue(6.9, 0, 0), std::nullopt);
  // Einstand alone is a divisor that is not 0.
  EXPECT_NEAR(*prices::CalcFactorOfValue(5.75, 11.5, 0), 1.5, 1e-12);
}

TEST(MaterialPricesTest, FixedPricesFollowTheirFactors) {
  EXPECT_NEAR(*prices::FixedPriceOfFactor(1.25, 10), 12.5, 1e-12);
  EXPECT_EQ(prices::FixedPriceOfFactor(0, 10), std::nullopt);
  EXPECT_NEAR(*prices::FixedFactorOfPrice(12.5, 10), 1.25, 1e-12);
  EXPECT_EQ(prices::FixedFactorOfPrice(0, 10), std::nullopt);
  EXPECT_EQ(prices::FixedFactorOfPrice(12.5, 0), std::nullopt);

  const auto saved = prices::FixedPricesOnSave(9.99, {1.333, 0, 2});
  EXPECT_NEAR(saved[0].value_or(0), 13.32, kStored);
  EXPECT_EQ(saved[1], std::nullopt);
  EXPECT_NEAR(saved[2].value_or(0), 19.98, kStored);
  EXPECT_EQ(saved[9], std::nullopt);
}

TEST(MaterialPricesTest, WeightGivesThePurchasePriceAndBack) {
  EXPECT_NEAR(prices::PurchaseOfWeight(2.5, 4), 10, 1e-12);
  EXPECT_NEAR(*prices::WeightUnitPrice(10, 4), 2.5, 1e-12);
  // A weight of 0 leaves the weight-unit price as it is; so does a purchase price of 0.
  EXPECT_EQ(prices::WeightUnitPrice(10, 0), std::nullopt);
  EXPECT_EQ(prices::WeightUnitPrice(0, 4), std::nullopt);
}

TEST(MaterialPricesTest, CopperSurcharge) {
  const struct {
    double priceUnit, weight, perUnit, base, quote, surcharge;
  } cases[] = {
      {1, 2.5, 1, 150, 650, 12.50},
      // Price unit and quantity per unit of 0 count as 1.
      {0, 2.5, 0, 150, 650, 12.50},
      {100, 2.5, 1000, 150, 650, 1.25},
      {100, 0.123, 1000, 150, 650.5, 0.06},
      // Below the base the surcharge is negative.
      {1, 2.5, 1, 650, 150, -12.50},
      {1, 0, 1, 150, 650, 0},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(prices::CopperSurcharge(c.priceUnit, c.weight, c.perUnit, c.base, c.quote),
                c.surcharge, kStored)
        << c.priceUnit << " " << c.weight << " " << c.perUnit;
}

TEST(MaterialPricesTest, TurnoverDifference) {
  const struct {
    double year, previous, difference;
  } cases[] = {
      {150, 100, 50}, {50, 150, -66.67}, {100, 0, 100}, {-5, 0, -100},
      {0, 0, 0},      {80, 80, 0},       {0, 40, -100}, {1, 3, -66.67},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(prices::TurnoverDifference(c.year, c.previous), c.difference, kStored)
        << c.year << " / " << c.previous;
}

TEST(MaterialPricesTest, SupplierCalculatedPrice) {
  const struct {
    double ek;
    std::array<double, 4> factors;
    double overhead, price;
  } cases[] = {
      // Each factor adds its own share of the purchase price.
      {10, {1.1, 1.2, 0, 0}, 0, 13.00},
      {10, {1.1, 1.2, 0, 0}, 20, 15.60},
      {10, {0, 0, 0, 0}, 0, 10},
      {9.99, {1.005, 1, 1, 1}, 7, 10.74},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(prices::SupplierCalculatedPrice(c.ek, c.factors, c.overhead), c.price, kStored)
        << c.ek << " " << c.overhead;
}

}  // namespace
