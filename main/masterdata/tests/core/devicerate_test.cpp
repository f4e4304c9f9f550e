// A device's hourly rate from its costs, and its list price, discount and purchase price.
#include <gtest/gtest.h>

#include "masterdata/core/DeviceRate.h"

namespace {

namespace devices = masterdata::devices;
using devices::TDeviceCostInput;
using devices::TFuelPrices;

// Rounded amounts are 6-byte reals, a little off the double nearest to the decimal.
constexpr double kStored = 1e-9;

// The prices include VAT, and the fuel test expects them net of 19 percent: 1.19 becomes 1.00,
// 1.428 becomes 1.20, 1.547 becomes 1.30, 0.595 becomes 0.50 and 0.238 becomes 0.20. A change here
// shifts the expected fuel, lubricant and total figures below.
TFuelPrices FirmPrices() {
  TFuelPrices p;
  p.diesel = 1.19;
  p.benzin = 1.428;
  p.super = 1.547;
  p.gas = 0.595;
  p.elektro = 0.238;
  return p;
}

// The rates are percent per month of each new value: 2 percent of 100000 plus 3 percent of 20000
// gives 2600 a month, and 2600 / 160 = 16.25 an hour. The years of use are a condition, not a
// divisor: 6 leaves the 2600 as it is, 0 clears both rows. A base rate of 0 also drops the
// accessories' share of that row.
TEST(DeviceRateTest, DepreciationAndRepairNeedNewValueRateAndYears) {
  const struct {
    const char* name;
    double gn, ga, gr, zn, za, zr, nj, e;
    double depMonth, depHour, repMonth, repHour;
  } cases[] = {
      {"base device only", 100000, 2, 0, 0, 0, 0, 6, 160, 2000, 12.5, 0, 0},
      {"with accessories", 100000, 2, 1, 20000, 3, 0.5, 6, 160, 2600, 16.25, 1100, 6.875},
      // The hour is the month divided by the hours of use, not rounded.
      {"hour not rounded", 1000, 1, 1, 0, 0, 0, 6, 3, 10, 10.0 / 3, 10, 10.0 / 3},
      {"no depreciation rate", 100000, 0, 1, 20000, 3, 0.5, 6, 160, 0, 0, 1100, 6.875},
      {"no repair rate", 100000, 2, 0, 20000, 3, 0.5, 6, 160, 2600, 16.25, 0, 0},
      {"no years of use", 100000, 2, 1, 20000, 3, 0.5, 0, 160, 0, 0, 0, 0},
      // Accessories alone count for nothing: the base device's new value decides.
      {"accessories without base device", 0, 2, 1, 20000, 3, 0.5, 6, 160, 0, 0, 0, 0},
      {"no hours of use", 100000, 2, 1, 0, 0, 0, 6, 0, 2000, 0, 1000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDeviceCostInput in;
    in.gNeuwert = c.gn;
    in.gAbschr = c.ga;
    in.gRep = c.gr;
    in.zNeuwert = c.zn;
    in.zAbschr = c.za;
    in.zRep = c.zr;
    in.nutzJahre = c.nj;
    in.einsatz = c.e;
    const auto costs = devices::DeviceCosts(in, FirmPrices());
    EXPECT_NEAR(costs.depreciation.month, c.depMonth, kStored);
    EXPECT_NEAR(costs.depreciation.hour, c.depHour, kStored);
    EXPECT_NEAR(costs.repair.month, c.repMonth, kStored);
    EXPECT_NEAR(costs.repair.hour, c.repHour, kStored);
  }
}

// Power times consumption gives the litres, 50 x 0.2 = 10 an hour. The net price makes that the
// hourly fuel cost, and the hours of use make it the monthly one. For an electric device it is 50
// kW x 0.20 = 10, even with a consumption of 0. An unknown kind still reports its consumption but
// costs nothing, so its lubricants are 0 too.
TEST(DeviceRateTest, FuelByDriveKindNetOfVatAndLubricantsOnTheNetFuel) {
  const struct {
    const char* kind;
    double kw, v, e, s;
    double consumption, fuelHour, fuelMonth, lubHour, lubMonth;
  } cases[] = {
      {"Diesel", 50, 0.2, 160, 10, 10, 10, 1600, 1, 160},
      {"Benzin", 50, 0.2, 160, 10, 10, 12, 1920, 1.2, 192},
      {"Super", 50, 0.2, 160, 0, 10, 13, 2080, 0, 0},
      {"Gas", 50, 0.2, 160, 10, 10, 5, 800, 0.5, 80},
      // An electric device is charged by its power; its consumption is not used.
      {"Elektro", 50, 0.2, 160, 10, 10, 10, 1600, 1, 160},
      {"Elektro", 50, 0, 0, 0, 0, 10, 0, 0, 0},
      // The drive kind is compared as it stands.
      {"", 50, 0.2, 160, 10, 10, 0, 0, 0, 0},
      {"diesel", 50, 0.2, 160, 10, 10, 0, 0, 0, 0},
      {"Diesel ", 50, 0.2, 160, 10, 10, 0, 0, 0, 0},
      {"Holz", 50, 0.2, 160, 10, 10, 0, 0, 0, 0},
      // The consumption is rounded before it is priced: 3 x 0.333 = 0.999 -> 1.00 litre.
      {"Diesel", 3, 0.333, 10, 0, 1, 1, 10, 0, 0},
  };
  for (const auto& c : cases) {
    // The quotes make an empty kind and a trailing blank visible in a failure message.
    SCOPED_TRACE(testing::Message() << '"' << c.kind << "\" " << c.kw << " kW");
    TDeviceCostInput in;
    in.treibstArt = c.kind;
    in.leiKw = c.kw;
    in.verbrauch = c.v;
    in.einsatz = c.e;
    in.schmierst = c.s;
    const auto costs = devices::DeviceCosts(in, FirmPrices());
    EXPECT_NEAR(costs.consumptionPerHour, c.consumption, kStored);
    EXPECT_NEAR(costs.fuel.hour, c.fuelHour, kStored);
    EXPECT_NEAR(costs.fuel.month, c.fuelMonth, kStored);
    EXPECT_NEAR(costs.lubricants.hour, c.lubHour, kStored);
    EXPECT_NEAR(costs.lubricants.month, c.lubMonth, kStored);
  }
}

// The premium covers a year: 1200 / 12 = 100 a month. Both figures are rounded to cents, unlike
// the hourly depreciation and repair, which keep their fraction.
TEST(DeviceRateTest, InsurancePerMonthAndPerHour) {
  const struct {
    double vs, e, month, hour;
  } cases[] = {
      {1200, 160, 100, 0.63},  // 1200 / 1920 = 0.625
      {1200, 0, 100, 0},
      {1000, 160, 83.33, 0.52},
      {0, 160, 0, 0},
      // Negative hours of use give no hourly figure.
      {1200, -10, 100, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vs << " / " << c.e);
    TDeviceCostInput in;
    in.versicher = c.vs;
    in.einsatz = c.e;
    const auto costs = devices::DeviceCosts(in, FirmPrices());
    EXPECT_NEAR(costs.insurance.month, c.month, kStored);
    EXPECT_NEAR(costs.insurance.hour, c.hour, kStored);
  }
}

TEST(DeviceRateTest, TotalsSumTheFiveRowsAndGiveTheHourlyRate) {
  TDeviceCostInput in;
  in.gNeuwert = 100000;
  in.gAbschr = 2;
  in.gRep = 1;
  in.nutzJahre = 6;
  in.einsatz = 160;
  in.leiKw = 50;
  in.verbrauch = 0.2;
  in.treibstArt = "Diesel";
  in.schmierst = 10;
  in.versicher = 1200;
  const auto costs = devices::DeviceCosts(in, FirmPrices());
  // 2000 + 1000 + 1600 + 160 + 100 a month; 12.5 + 6.25 + 10 + 1 + 0.63 an hour.
  EXPECT_NEAR(costs.total.month, 4860, kStored);
  EXPECT_NEAR(costs.total.hour, 30.38, kStored);
  EXPECT_EQ(devices::HourlyRateText(costs.total.hour), "30,38");

  // Without hours of use only the insurance is left per month and nothing per hour.
  in.einsatz = 0;
  // Depreciation, repair and insurance have monthly amounts that do not need hours of use, so 3100
  // stays. Fuel and lubricants are priced per hour first: their month becomes 0, while 10 + 1
  // remains in the hourly total.
  const auto idle = devices::DeviceCosts(in, FirmPrices());
  EXPECT_NEAR(idle.total.month, 2000 + 1000 + 100, kStored);
  EXPECT_NEAR(idle.total.hour, 10 + 1, kStored);
}

// Halves round away from zero by their decimal value: the double for 2.675 lies slightly below it
// and still gives 2,68. With ten significant digits 123456789.46 becomes 123456789.5, and a 0
// fills the second decimal.
TEST(DeviceRateTest, HourlyRateTextHasTwoDecimalsAndTenDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0,00"},
      {12.5, "12,50"},
      {10.0 / 3, "3,33"},
      {2.675, "2,68"},
      {1234.5, "1234,50"},
      {-4.125, "-4,13"},
      {12345678.125, "12345678,13"},
      // From 100 million on, ten digits leave fewer decimals.
      {123456789.46, "123456789,50"},
  };
  for (const auto& c : cases) EXPECT_EQ(devices::HourlyRateText(c.value), c.text) << c.value;
}

// One direction multiplies by 1 - discount / 100, the other divides by it, both rounded to cents:
// 99.99 x 0.875 = 87.49 and 87.49 / 0.875 = 99.99. A discount of 100 would make the divisor 0, so
// the list price is then 0.
TEST(DeviceRateTest, PurchaseAndListPriceThroughTheDiscount) {
  const struct {
    double list, discount, purchase;  // E: purchase from list
    double purchaseIn, listBack;      // V: list from purchase
  } cases[] = {
      {1000, 10, 900, 900, 1000}, {1000, 0, 1000, 800, 800},          {1000, 100, 0, 900, 0},
      {0, 10, 0, 0, 0},           {99.99, 12.5, 87.49, 87.49, 99.99}, {100, 33, 67, 67, 100},
      {100, 3, 97, 10, 10.31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << " / " << c.discount);
    EXPECT_NEAR(devices::PurchaseOfList(c.list, c.discount), c.purchase, kStored);
    EXPECT_NEAR(devices::ListOfPurchase(c.purchaseIn, c.discount), c.listBack, kStored);
  }
}

// With a discount of 0 and both prices set, leaving either price field keeps the prices and
// derives (1000 - 800) / 1000 = 20 percent. Otherwise the price just left determines the other:
// 800 / 0.9 = 888.89, and a price of 0 clears its counterpart. Leaving the discount field derives
// nothing; it recalculates the purchase price from the list price, so 800 becomes 1000 at discount
// 0.
TEST(DeviceRateTest, LeavingAPriceFieldDerivesTheDiscountOrRunsItsDirection) {
  using devices::TDevicePrices;
  const struct {
    const char* name;
    TDevicePrices in;
    TDevicePrices afterList, afterDiscount, afterPurchase;
  } cases[] = {
      {"no discount, both prices: derived",
       {1000, 0, 800},
       {1000, 20, 800},
       {1000, 0, 1000},
       {1000, 20, 800}},
      {"a discount is kept", {1000, 10, 800}, {1000, 10, 900}, {1000, 10, 900}, {888.89, 10, 800}},
      {"no purchase price yet", {1000, 0, 0}, {1000, 0, 1000}, {1000, 0, 1000}, {0, 0, 0}},
      {"no list price yet", {0, 0, 500}, {0, 0, 0}, {0, 0, 0}, {500, 0, 500}},
      // A purchase price above the list price derives a negative discount.
      {"purchase above list", {800, 0, 1000}, {800, -25, 1000}, {800, 0, 800}, {800, -25, 1000}},
      {"derived to seven decimals", {3, 0, 2}, {3, 33.3333333, 2}, {3, 0, 3}, {3, 33.3333333, 2}},
  };
  // The tolerance is tight enough to show the rounding of a derived discount: 33.3333333 differs
  // from the unrounded value by about 3.3e-8, far more than kStored.
  const auto expectPrices = [](const TDevicePrices& got, const TDevicePrices& want) {
    EXPECT_NEAR(got.listPrice, want.listPrice, kStored);
    EXPECT_NEAR(got.discount, want.discount, kStored);
    EXPECT_NEAR(got.purchasePrice, want.purchasePrice, kStored);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SCOPED_TRACE("list price left");
      // All three calls start from the same constant input, so each expectation describes one
      // field being left, not a sequence of steps.
      expectPrices(devices::AfterListPrice(c.in), c.afterList);
    }
    {
      SCOPED_TRACE("discount left");
      expectPrices(devices::AfterDiscount(c.in), c.afterDiscount);
    }
    {
      SCOPED_TRACE("purchase price left");
      expectPrices(devices::AfterPurchasePrice(c.in), c.afterPurchase);
    }
  }
}

}  // namespace
