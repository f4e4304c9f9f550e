// The profit and risk split of a service's five cost kinds by the firm's factors of one level.
#include <gtest/gtest.h>

#include <stdexcept>

#include "masterdata/core/ProfitRiskSplit.h"

namespace {

namespace profitrisk = masterdata::profitrisk;
using profitrisk::TCostKindValues;
using profitrisk::TFactorTable;

constexpr double kStored = 1e-9;

TEST(ProfitRiskTest, LevelFactorsComeFromTheirColumnAndAStoredZeroCountsAsOne) {
  TFactorTable table{};
  for (int k = 0; k < 5; ++k)
    for (int e = 0; e < 3; ++e) table[k][e] = 1 + (k + 1) * 0.1 + (e + 1) * 0.01;
  table[3][1] = 0;  // device, level 2
  const struct {
    int level;
    TCostKindValues factors;
  } cases[] = {
      {1, {1.11, 1.21, 1.31, 1.41, 1.51}},
      {2, {1.12, 1.22, 1.32, 1, 1.52}},
      {3, {1.13, 1.23, 1.33, 1.43, 1.53}},
  };
  for (const auto& c : cases) {
    const auto factors = profitrisk::LevelFactors(table, c.level);
    for (int k = 0; k < 5; ++k)
      EXPECT_DOUBLE_EQ(factors[k], c.factors[k]) << "level " << c.level << ", kind " << k + 1;
  }
  for (int level : {0, 4, -1})
    EXPECT_THROW(profitrisk::LevelFactors(table, level), std::out_of_range);
}

TEST(ProfitRiskTest, GrossAndDifferencePerCostKindAndInTotal) {
  const struct {
    const char* name;
    TCostKindValues nets, factors;
    TCostKindValues gross;
    double netTotal, grossTotal, differenceTotal;
  } cases[] = {
      {"wage and material",
       {100, 50, 0, 0, 0},
       {1.25, 1.10, 1.3, 1.4, 1.5},
       {125, 55, 0, 0, 0},
       150,
       180,
       30},
      {"factor 1 leaves no difference",
       {80, 0, 0, 0, 0},
       {1, 1, 1, 1, 1},
       {80, 0, 0, 0, 0},
       80,
       80,
       0},
      // Each gross value is rounded, and the total sums the rounded values: 5 x 1.02, not
      // Round2(5.05 x 1.005) = 5.08.
      {"total of rounded values",
       {1.01, 1.01, 1.01, 1.01, 1.01},
       {1.005, 1.005, 1.005, 1.005, 1.005},
       {1.02, 1.02, 1.02, 1.02, 1.02},
       5.05,
       5.10,
       0.05},
      // A factor edited to 0 is taken as it stands.
      {"edited to 0 and to 2",
       {100, 50, 0, 0, 0},
       {0, 2, 1, 1, 1},
       {0, 100, 0, 0, 0},
       150,
       100,
       -50},
      // A credit (negative net) is split like any other value.
      {"negative net", {-100, 0, 0, 0, 0}, {1.25, 1, 1, 1, 1}, {-125, 0, 0, 0, 0}, -100, -125, -25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto split = profitrisk::Split(c.nets, c.factors);
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE(testing::Message() << "kind " << k + 1);
      EXPECT_EQ(split.kinds[k].net, c.nets[k]);
      EXPECT_EQ(split.kinds[k].factor, c.factors[k]);
      EXPECT_NEAR(split.kinds[k].gross, c.gross[k], kStored);
      EXPECT_NEAR(split.kinds[k].difference, c.gross[k] - c.nets[k], kStored);
    }
    EXPECT_NEAR(split.netTotal, c.netTotal, kStored);
    EXPECT_NEAR(split.grossTotal, c.grossTotal, kStored);
    EXPECT_NEAR(split.differenceTotal, c.differenceTotal, kStored);
  }
}

}  // namespace
