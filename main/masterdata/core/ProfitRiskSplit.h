// The profit and risk ("Gewinn-/Wagnis") the firm's calculation factors put on each cost kind of
// a service: net, factor, gross and difference per cost kind and in total, for one calculation
// level. Pure functions; nothing is stored.
//
// Cost kinds in order: 1 wage, 2 material, 3 outside service, 4 device, 5 other.
#pragma once

#include <array>

namespace masterdata::profitrisk {

constexpr int kCostKinds = 5;
constexpr int kLevels = 3;

// The firm's factors Fakt11 .. Fakt53: [cost kind - 1][level - 1].
using TFactorTable = std::array<std::array<double, kLevels>, kCostKinds>;
using TCostKindValues = std::array<double, kCostKinds>;

// The five factors of a level (1 to 3; others raise std::out_of_range); a stored 0 counts as 1.
TCostKindValues LevelFactors(const TFactorTable& table, int level);

struct TCostKindFigures {
  double net = 0;
  double factor = 0;
  double gross = 0;       // Round2(net x factor)
  double difference = 0;  // gross - net
};

struct TProfitRiskSplit {
  std::array<TCostKindFigures, kCostKinds> kinds{};
  double netTotal = 0;
  double grossTotal = 0;  // the rounded gross values summed
  double differenceTotal = 0;
};

// The split of the five net values by the five factors as they stand: a factor the user edited
// to 0 gives a gross of 0 (only the firm's stored 0 counts as 1, through LevelFactors).
TProfitRiskSplit Split(const TCostKindValues& nets, const TCostKindValues& factors);

}  // namespace masterdata::profitrisk
