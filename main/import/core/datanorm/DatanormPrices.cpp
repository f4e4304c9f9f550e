/*
 * Converts between list and net price under up to two percentage discounts, and derives a discount
 * or a net price from other figures. PreisBerechnen overwrites one of its two price arguments and
 * takes the other as its input.
 */
#include "import/core/datanorm/DatanormPrices.h"

#include "ControllKeys.h"

namespace dnorm {

void PreisBerechnen(PriceFrom from, double& ek, double& vk, double r1, double r2) {
  if (from == PriceFrom::List) {
    if (vk == 0) {
      ek = 0;
    } else if (r1 == 0) {
      ek = vk;
    } else {
      ek = vk - vk * r1 / 100;
      // The second discount works on what the first left: vk 200 with 10 and 5 gives 180, then
      // 171.
      if (r2 > 0) ek = ek - ek * r2 / 100;
    }
    if (r1 == 100 || r2 == 100) ek = 0;
    return;
  }
  if (ek == 0) {
    vk = 0;
  } else {
    vk = ek;
    // 100 would divide by zero; it is caught below.
    if (r1 != 0 && r1 != 100) vk = ek / (100 - r1) * 100;
    if (r2 != 0 && r2 != 100) vk = vk / (100 - r2) * 100;
  }
  if (r1 == 100 || r2 == 100) vk = 0;
}

double RabattBerechnen(double vk, double ek) {
  if (vk > 0) return TControllKeys::Round2((vk - ek) / vk * 100);
  return 0;
}

double GroupDiscountPercent(const DatanormDiscountGroup& group) {
  const QString kind = group.RabKennung.trimmed();
  if (kind == QLatin1String("1")) return group.Multi;
  // A multiplier of 0.65 stands for 35 percent off.
  if (kind == QLatin1String("2")) return TControllKeys::Round2((1 - group.Multi) * 100);
  return 0;
}

double NetOfGross(double gross, double vatPercent) {
  if (vatPercent <= -100) return gross;
  return TControllKeys::Round2(gross / (1 + vatPercent / 100));
}

}  // namespace dnorm
