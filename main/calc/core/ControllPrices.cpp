// The service object's members for the rules above: the windows call them on it, with the firm
// settings it holds.
#include "ControllArithmetic.h"
#include "calc/core/MaterialPrices.h"

void TControllArithmetic::CalcMaterialPurchasePrice(const TVAccess* source, TVAccess& material,
                                                    bool withOverhead, bool withCopper) const {
  calc::CalcMaterialPurchasePrice(firm_, source, material, withOverhead, withCopper);
}

double TControllArithmetic::CopperSurcharge(const TVAccess& material, bool withPriceUnit,
                                            double quote) {
  return calc::CopperSurcharge(material, withPriceUnit, quote);
}

void TControllArithmetic::PositionCopperValue(const TVAccess& position, TVAccess& material,
                                              TVAccess& parts, int level, double quote,
                                              double& surcharge, double& weight) const {
  calc::PositionCopperValue(firm_, position, material, parts, level, quote, surcharge, weight);
}
