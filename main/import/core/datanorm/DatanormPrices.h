// The price formulas of the Datanorm take-over: a net price from a list price and two discounts
// and back, the discount between a list and a net price, the discount a supplier's discount group
// stands for, and the net of a gross price.
//
// Nothing here rounds unless it says so: the callers write the results with 2 decimals.
#pragma once

#include <QString>

namespace dnorm {

// A supplier's discount group as the group table holds it: RabKennung "1" means Multi is a
// discount in percent, "2" that Multi is a multiplier applied to the list price.
struct DatanormDiscountGroup {
  QString RabKennung;
  double Multi = 0;
};

// Which price PreisBerechnen computes from the other.
enum class PriceFrom {
  List,  // "E": the net price ek from the list price vk
  Net,   // "V": the list price vk from the net price ek
};

// "E": vk 0 gives ek 0; r1 0 gives ek = vk (r2 is then not applied); otherwise vk less r1 percent,
// then less r2 percent when r2 > 0. "V": ek 0 gives vk 0; otherwise ek raised back by r1 and then
// by r2, each only when it is neither 0 nor 100. Either way a discount of exactly 100 gives 0.
void PreisBerechnen(PriceFrom from, double& ek, double& vk, double r1, double r2);

// The discount of ek against vk in percent, rounded to 2 decimals; 0 when vk is not above 0.
double RabattBerechnen(double vk, double ek);

// The discount in percent that a group stands for: Multi itself for "1", (1 - Multi) x 100
// rounded for "2", 0 for any other kind.
double GroupDiscountPercent(const DatanormDiscountGroup& group);

// A gross price without its value added tax of vatPercent (the firm's first rate), rounded to
// 2 decimals. A rate of -100 or less leaves the price as it is.
double NetOfGross(double gross, double vatPercent);

}  // namespace dnorm
