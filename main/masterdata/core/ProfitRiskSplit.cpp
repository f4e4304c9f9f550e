/*
 * Picks the factors of one level and applies them to the net values, kind by kind, while adding up
 * the totals.
 */
#include "masterdata/core/ProfitRiskSplit.h"

#include <stdexcept>
#include <string>

#include "ControllKeys.h"

namespace masterdata::profitrisk {

TCostKindValues LevelFactors(const TFactorTable& table, int level) {
  if (level < 1 || level > kLevels)
    throw std::out_of_range("calculation level " + std::to_string(level));
  TCostKindValues factors{};
  for (int k = 0; k < kCostKinds; ++k) {
    // Levels count from 1, columns from 0: level 2 reads column 1.
    const double f = table[k][level - 1];
    factors[k] = f == 0 ? 1 : f;
  }
  return factors;
}

TProfitRiskSplit Split(const TCostKindValues& nets, const TCostKindValues& factors) {
  TProfitRiskSplit s;
  for (int k = 0; k < kCostKinds; ++k) {
    TCostKindFigures& f = s.kinds[k];
    f.net = nets[k];
    f.factor = factors[k];
    // Rounded per kind before summing, so the total matches the single figures: 33.33 x 1.1 =
    // 36.663 becomes 36.66.
    f.gross = TControllKeys::Round2(f.net * f.factor);
    f.difference = f.gross - f.net;
    s.netTotal += f.net;
    s.grossTotal += f.gross;
  }
  s.differenceTotal = s.grossTotal - s.netTotal;
  return s;
}

}  // namespace masterdata::profitrisk
