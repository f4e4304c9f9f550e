/*
 * Works out what a device costs per month and per hour, and keeps its list price, discount and
 * purchase price consistent. DeviceCosts fills the cost rows from top to bottom, because
 * lubricants are a share of the fuel cost, and then sums them. HourlyRateText turns the hourly sum
 * into text. The three After functions take the price fields by value and return them with one
 * field recalculated.
 */
#include "masterdata/core/DeviceRate.h"

#include <algorithm>
#include <cmath>

#include "ControllKeys.h"
#include "FieldNumbers.h"
#include "masterdata/core/MaterialPrices.h"

namespace masterdata::devices {

namespace {

double Round2(double value) {
  return TControllKeys::Round2(value);
}

// The fuel cost per hour with VAT, by the drive kind.
double GrossFuelPerHour(const std::string& kind, double consumption, double kw,
                        const TFuelPrices& p) {
  if (kind == "Diesel") return Round2(p.diesel * consumption);
  if (kind == "Benzin") return Round2(p.benzin * consumption);
  if (kind == "Super") return Round2(p.super * consumption);
  if (kind == "Gas") return Round2(p.gas * consumption);
  // An electric device is charged by its power, not by a consumption.
  if (kind == "Elektro") return Round2(p.elektro * kw);
  return 0;
}

}  // namespace

TDeviceCosts DeviceCosts(const TDeviceCostInput& in, const TFuelPrices& prices) {
  TDeviceCosts c;
  const double e = in.einsatz;
  // The years of use are only a condition and do not enter the amount. Accessories count only when
  // the base device passes this test.
  if (in.gNeuwert != 0 && in.gAbschr != 0 && in.nutzJahre != 0) {
    // Example: 50000 at 2 % plus 10000 at 1 % gives 1000 + 100 = 1100 a month; with 160 hours the
    // hour is 6.875, left unrounded.
    c.depreciation.month =
        Round2(in.gNeuwert * 0.01 * in.gAbschr + in.zNeuwert * 0.01 * in.zAbschr);
    c.depreciation.hour = e != 0 ? c.depreciation.month / e : 0;
  }
  if (in.gNeuwert != 0 && in.gRep != 0 && in.nutzJahre != 0) {
    c.repair.month = Round2(in.gNeuwert * 0.01 * in.gRep + in.zNeuwert * 0.01 * in.zRep);
    c.repair.hour = e != 0 ? c.repair.month / e : 0;
  }
  c.consumptionPerHour = Round2(in.leiKw * in.verbrauch);
  // The firm's fuel prices include 19 % VAT, which the firm gets back.
  c.fuel.hour = GrossFuelPerHour(in.treibstArt, c.consumptionPerHour, in.leiKw, prices) * 100 / 119;
  // The gross fuel cost is rounded before the VAT comes off, the net hour is not: 2.38 gross gives
  // 2.00 net, times 160 hours 320.00.
  c.fuel.month = Round2(c.fuel.hour * e);
  c.lubricants.hour = Round2(c.fuel.hour * 0.01 * in.schmierst);
  c.lubricants.month = Round2(c.lubricants.hour * e);
  c.insurance.month = Round2(in.versicher / 12);
  c.insurance.hour = e > 0 ? Round2(in.versicher / (e * 12)) : 0;
  for (const TCostRow* row : {&c.depreciation, &c.repair, &c.fuel, &c.lubricants, &c.insurance}) {
    c.total.month += row->month;
    c.total.hour += row->hour;
  }
  return c;
}

std::string HourlyRateText(double hourTotal) {
  // Ten significant digits: a rate of 100 million and more keeps fewer decimals.
  int decimals = 2;
  if (std::isfinite(hourTotal) && hourTotal != 0) {
    // Zero and non-finite values are kept out because their logarithm gives no usable digit count.
    // Example: 123456789.56 has 9 integer digits, so one decimal is left and the value becomes
    // 123456789.6.
    const int intDigits = int(std::floor(std::log10(std::fabs(hourTotal)))) + 1;
    decimals = std::clamp(10 - intDigits, 0, 2);
  }
  return controll::FixedText(TControllKeys::RoundReal(hourTotal, decimals), 2);
}

std::optional<double> DeriveDiscount(double discount, double purchasePrice, double listPrice) {
  const auto derived = prices::DeriveFirstDiscount(discount, purchasePrice, listPrice);
  if (!derived) return std::nullopt;
  return TControllKeys::RoundReal(*derived, 7);
}

// A device has one discount: the article rules without a second one.
double PurchaseOfList(double listPrice, double discount) {
  return Round2(prices::PurchaseFromList(listPrice, discount, 0));
}

double ListOfPurchase(double purchasePrice, double discount) {
  return Round2(prices::ListFromPurchase(purchasePrice, discount, 0));
}

TDevicePrices AfterListPrice(TDevicePrices p) {
  // With list 200, purchase 150 and no discount, the discount becomes 25 and both prices stay.
  // With 25 already set, a new list price of 400 moves the purchase price to 300.
  if (const auto d = DeriveDiscount(p.discount, p.purchasePrice, p.listPrice))
    p.discount = *d;
  else
    p.purchasePrice = PurchaseOfList(p.listPrice, p.discount);
  return p;
}

TDevicePrices AfterDiscount(TDevicePrices p) {
  p.purchasePrice = PurchaseOfList(p.listPrice, p.discount);
  return p;
}

TDevicePrices AfterPurchasePrice(TDevicePrices p) {
  if (const auto d = DeriveDiscount(p.discount, p.purchasePrice, p.listPrice))
    p.discount = *d;
  else
    p.listPrice = ListOfPurchase(p.purchasePrice, p.discount);
  return p;
}

}  // namespace masterdata::devices
