// The totals worker over chains written into a real chain file through the engine: which records
// count, the sums of calculated and fixed prices, the lot and title of the calculated position,
// and the worker's life (started twice, stopped, released while it runs, a chain that ends badly).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "VAccessTestData.h"
#include "projectdata/core/WKSummaryController.h"

namespace editor {
namespace {

const QString kProject = QStringLiteral("4711");
// The lot and title of the calculated position.
const QString kLot = QStringLiteral("01");
const QString kTitle = QStringLiteral("01.01");

// A chain record. Level L's cost kinds, price and time are L times the values given, so that a
// level read in the wrong place shows.
struct Rec {
  const char* kz = "P";
  const char* lot = "01";
  const char* title = "01.01";
  double quantity = 1;
  const char* unit = "Stk";
  int statDr = 0;
  bool supplement = false;
  bool fixed = false;
  double price = 0;
  std::array<double, 5> netto{};
  double factor = 1;
  double time = 0;
};

// How the last record's NAECHST ends the chain.
enum class End { Zero, Back, Self, Deleted };

class SummaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.CreateDataFile("POS_Table");
    pos_ = std::make_unique<TVAccess>("POS_Erf");
    pos_->SetDdfPath(dir_.Path());
    pos_->SetTableName("POS_Table");
    ASSERT_EQ(pos_->Open(), 0);
    // M[k][L] = 1 + k / 10 + L / 100.
    for (int k = 1; k <= kSummaryRows; ++k)
      for (int l = 1; l <= kSummaryLevels; ++l)
        worker_.SetMultiplier(k, l, 1 + k / 10.0 + l / 100.0);
  }

  // Inserts the records, links them in this order and answers the first position.
  uint32_t Chain(const std::vector<Rec>& records, End end = End::Zero) {
    std::vector<uint32_t> positions;
    for (const Rec& r : records) {
      pos_->Clear();
      Set("KZ", r.kz);
      Set("KOMMNR", TControllKeys::LeftJustify(kProject, 10));
      Set("LOSNR", TControllKeys::LeftJustify(r.lot, 2));
      Set("TITELNR", TControllKeys::JustifyKey(r.title, 10));
      Set("POSNR", TControllKeys::JustifyKey(QString::number(++counter_), 10));
      pos_->SetFieldValue("MENGE01", r.quantity);
      Set("EM", r.unit);
      pos_->SetFieldValue("STATDR", int64_t(r.statDr));
      pos_->SetFieldValue("NACHTRAG", r.supplement);
      for (int l = 1; l <= 3; ++l) {
        const std::string level = std::to_string(l);
        pos_->SetFieldValue("FESTON" + level, r.fixed);
        pos_->SetFieldValue("PREIS" + level, r.price * l);
        pos_->SetFieldValue("ZEIT1" + level, r.time * l);
        for (int k = 1; k <= 5; ++k) {
          pos_->SetFieldValue("NETTO" + std::to_string(k) + level, r.netto[k - 1] * l);
          pos_->SetFieldValue("FAKTOR" + std::to_string(k) + level, r.factor);
        }
      }
      EXPECT_EQ(pos_->Insert(), 0);
      positions.push_back(pos_->Position());
    }
    uint32_t deleted = 0;
    if (end == End::Deleted) {
      pos_->Clear();
      Set("KZ", "P");
      Set("POSNR", "gone");
      EXPECT_EQ(pos_->Insert(), 0);
      deleted = pos_->Position();
      EXPECT_EQ(pos_->Delete(), 0);
    }
    for (size_t i = 0; i < positions.size(); ++i) {
      pos_->SetPosition(positions[i]);
      EXPECT_EQ(pos_->GetDirect(), 0);
      pos_->SetFieldValue("VOR", int64_t(i == 0 ? 0 : positions[i - 1]));
      pos_->SetFieldValue("SELBST", int64_t(positions[i]));
      uint32_t next = i + 1 < positions.size() ? positions[i + 1] : 0;
      if (next == 0 && end == End::Back) next = positions.front();
      if (next == 0 && end == End::Self) next = positions.back();
      if (next == 0 && end == End::Deleted) next = deleted;
      pos_->SetFieldValue("NAECHST", int64_t(next));
      EXPECT_EQ(pos_->Update(), 0);
    }
    return positions.empty() ? 0 : positions.front();
  }

  // One pass over the chain from first, the calculated position in lot 01, title 01.01.
  TWKSummaryTotals Run(uint32_t first) {
    worker_.Setup(*pos_, first, kLot, TControllKeys::JustifyKey(kTitle, 10));
    QSignalSpy spy(&worker_, &TWKSummaryController::Completed);
    worker_.Restart();
    EXPECT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.count(), 1);
    return spy.isEmpty() ? TWKSummaryTotals{} : spy.at(0).at(0).value<TWKSummaryTotals>();
  }

  void Set(const char* field, const QString& text) {
    pos_->SetFieldValue(field, text.toStdString());
  }
  void Set(const char* field, const char* text) { pos_->SetFieldValue(field, std::string(text)); }

  VAccessTestDir dir_{{}};
  std::unique_ptr<TVAccess> pos_;
  TWKSummaryController worker_;
  int counter_ = 0;
};

bool AllZero(const TWKSummaryTotals& t) {
  for (const TWKSummaryTable* table : {&t.A, &t.B, &t.C, &t.D})
    for (const auto& row : *table)
      for (double v : row)
        if (v != 0) return false;
  for (const TWKLevelSums* sums : {&t.T, &t.lotCost, &t.titleCost, &t.lotSelling, &t.titleSelling})
    for (double v : *sums)
      if (v != 0) return false;
  return true;
}

// One labour cost of 10 with factor 1.5 at level 1.
Rec Labour() {
  Rec r;
  r.netto = {10, 0, 0, 0, 0};
  r.factor = 1.5;
  return r;
}

TEST_F(SummaryTest, CountsOnlyPositionsOfTheCountedPrintStatesWithoutSupplements) {
  struct Case {
    const char* kz;
    int statDr;
    bool supplement;
    bool counted;
  } const cases[] = {
      {"P", 0, false, true},  {"P", 2, false, true},  {"P", 4, false, true},
      {"P", 5, false, true},  {"P", 6, false, true},  {"P", 1, false, false},
      {"P", 3, false, false}, {"P", 7, false, false}, {"P", 8, false, false},
      {"P", 9, false, false}, {"P", 0, true, false},  {"X", 0, false, false},
      {"L", 0, false, false}, {"T", 0, false, false},
  };
  for (const Case& c : cases) {
    Rec r = Labour();
    r.kz = c.kz;
    r.statDr = c.statDr;
    r.supplement = c.supplement;
    r.time = 2;
    const TWKSummaryTotals t = Run(Chain({r}));
    SCOPED_TRACE(testing::Message()
                 << c.kz << " StatDr " << c.statDr << " supplement " << c.supplement);
    if (c.counted) {
      EXPECT_DOUBLE_EQ(t.A[0][0], 10);
      EXPECT_DOUBLE_EQ(t.T[0], 2);
    } else {
      EXPECT_TRUE(AllZero(t));
    }
  }
}

TEST_F(SummaryTest, ChainWithoutRecordsCompletesWithZeros) {
  EXPECT_TRUE(AllZero(Run(0)));
}

TEST_F(SummaryTest, CalculatedPricesSumByKindAndLevelAndIntoTheOwnLotAndTitle) {
  Rec own;
  own.quantity = 2;
  own.netto = {10, 20, 30, 40, 50};
  own.factor = 1.5;
  own.time = 0.5;
  Rec otherTitle = own;
  otherTitle.title = "01.02";
  Rec otherLot = own;
  otherLot.lot = "02";
  otherLot.title = "02.01";
  const TWKSummaryTotals t = Run(Chain({own, otherTitle, otherLot}));

  // Rounded amounts are 6-byte reals, so sums of them are near the decimal, not at it.
  // Kind 1, level 1: n = 10, n x f = 15, s = Round2(15 x 1.11) = 16.65, q = 2, three positions.
  EXPECT_NEAR(t.A[0][0], 60, 1e-6);
  EXPECT_NEAR(t.C[0][0], 90, 1e-6);
  EXPECT_NEAR(t.B[0][0], 99.9, 1e-6);
  EXPECT_NEAR(t.D[0][0], 39.9, 1e-6);
  // Kind 5, level 3: n = 150, n x f = 225, s = Round2(225 x 1.53) = 344.25.
  EXPECT_NEAR(t.A[4][2], 900, 1e-6);
  EXPECT_NEAR(t.C[4][2], 1350, 1e-6);
  EXPECT_NEAR(t.B[4][2], 2065.5, 1e-6);
  EXPECT_NEAR(t.D[4][2], 1165.5, 1e-6);
  // Time 0.5 x L, q = 2, three positions.
  EXPECT_NEAR(t.T[0], 3, 1e-6);
  EXPECT_NEAR(t.T[2], 9, 1e-6);
  // No fixed prices.
  for (int l = 0; l < 3; ++l) {
    EXPECT_EQ(t.B[5][l], 0);
    EXPECT_EQ(t.B[6][l], 0);
  }

  // Level 1 costs of one position: (10 + 20 + 30 + 40 + 50) x 2 = 300; its selling value the
  // sum of Round2(n x 1.5 x M[k][1]) x 2 over the kinds.
  double selling = 0;
  for (int k = 1; k <= 5; ++k)
    selling += TControllKeys::Round2(10 * k * 1.5 * (1 + k / 10.0 + 0.01)) * 2;
  EXPECT_NEAR(t.lotCost[0], 600, 1e-6);
  EXPECT_NEAR(t.titleCost[0], 300, 1e-6);
  EXPECT_NEAR(t.lotSelling[0], 2 * selling, 1e-6);
  EXPECT_NEAR(t.titleSelling[0], selling, 1e-6);
  EXPECT_NEAR(t.lotCost[2], 1800, 1e-6);
  EXPECT_NEAR(t.titleCost[2], 900, 1e-6);
}

TEST_F(SummaryTest, QuantityIsTakenToThreeDecimalsAndRoundedByItsUnit) {
  struct Case {
    double quantity;
    const char* unit;
    double q;
  } const cases[] = {
      {2.345, "m", 2.35},
      {2.3454, "kg", 2.345},
      // 1.0005 is 1.001 at three decimals, 1.00 for a unit of two.
      {1.0005, "Stk", 1.0},
      {1.5, "", 1.5},
  };
  for (const Case& c : cases) {
    Rec r;
    r.quantity = c.quantity;
    r.unit = c.unit;
    r.time = 1;
    const TWKSummaryTotals t = Run(Chain({r}));
    EXPECT_NEAR(t.T[0], c.q, 1e-9) << c.quantity << " " << c.unit;
    EXPECT_NEAR(t.T[1], 2 * c.q, 1e-9) << c.quantity << " " << c.unit;
  }
}

TEST_F(SummaryTest, FixedPricesGoToRowSixOrSevenWithAMarginOnlyOverCostKinds) {
  struct Case {
    const char* name;
    std::vector<Rec> records;
    int row;  // 6 or 7
    double value, margin, lotCost;
  };
  Rec plain;
  plain.fixed = true;
  plain.price = 50;
  plain.quantity = 3;
  Rec costed = plain;
  costed.netto = {10, 5, 0, 0, 0};
  Rec percent = costed;
  percent.unit = "%";
  percent.price = 200;
  percent.quantity = 10;
  Rec percentUncosted = percent;
  percentUncosted.netto = {};
  const Case cases[] = {
      {"without cost kinds", {plain}, 6, 150, 0, 0},
      {"with cost kinds", {costed}, 6, 150, 150 - 45, 45},
      {"percentage", {percent}, 7, 20, 20 - 150, 150},
      {"two percentages", {percent, percentUncosted}, 7, 40, 40 - 150, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWKSummaryTotals t = Run(Chain(c.records));
    for (int l = 0; l < 3; ++l) {
      const double level = l + 1;
      EXPECT_NEAR(t.C[c.row - 1][l], c.value * level, 1e-9);
      EXPECT_NEAR(t.B[c.row - 1][l], c.value * level, 1e-9);
      EXPECT_NEAR(t.D[c.row - 1][l], c.margin * level, 1e-9);
      EXPECT_EQ(t.B[(c.row == 6 ? 7 : 6) - 1][l], 0);
      for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(t.A[k][l], 0);
        EXPECT_EQ(t.B[k][l], 0);
        EXPECT_EQ(t.C[k][l], 0);
      }
      EXPECT_NEAR(t.lotCost[l], c.lotCost * level, 1e-9);
      EXPECT_NEAR(t.titleCost[l], c.lotCost * level, 1e-9);
      EXPECT_NEAR(t.lotSelling[l], c.value * level, 1e-9);
      EXPECT_NEAR(t.titleSelling[l], c.value * level, 1e-9);
    }
  }
}

TEST_F(SummaryTest, AChainThatEndsBadlyGivesTheSumsSoFar) {
  struct Case {
    const char* name;
    End end;
  } const cases[] = {
      {"link back to the first", End::Back},
      {"link to itself", End::Self},
      {"link to a deleted record", End::Deleted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWKSummaryTotals t = Run(Chain({Labour(), Labour()}, c.end));
    EXPECT_DOUBLE_EQ(t.A[0][0], 20);
  }
}

TEST_F(SummaryTest, StartedTwiceReportsOnceWithTheMultipliersOfTheLastStart) {
  const uint32_t first = Chain({Labour()});
  worker_.Setup(*pos_, first, kLot, kTitle);
  QSignalSpy spy(&worker_, &TWKSummaryController::Completed);
  worker_.Restart();
  worker_.SetMultiplier(1, 1, 2);
  worker_.Restart();
  ASSERT_TRUE(spy.wait(10000));
  // Whatever the first pass did, its result is not reported. A pass posts its result before its
  // thread ends, so once the last one has ended everything posted is served here.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !worker_.Running(); }, 10000));
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_DOUBLE_EQ(spy.at(0).at(0).value<TWKSummaryTotals>().B[0][0], 30);

  // A finished worker starts again.
  worker_.SetMultiplier(1, 1, 3);
  worker_.Restart();
  ASSERT_TRUE(spy.wait(10000));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_DOUBLE_EQ(spy.at(1).at(0).value<TWKSummaryTotals>().B[0][0], 45);
}

TEST_F(SummaryTest, StoppedOrReleasedWhileRunningReportsNothing) {
  const uint32_t first = Chain(std::vector<Rec>(1500, Labour()));
  int reports = 0;
  {
    auto worker = std::make_unique<TWKSummaryController>();
    QObject::connect(worker.get(), &TWKSummaryController::Completed, [&] { ++reports; });
    worker->Setup(*pos_, first, kLot, kTitle);
    worker->Restart();
    worker.reset();
  }
  worker_.Setup(*pos_, first, kLot, kTitle);
  QObject::connect(&worker_, &TWKSummaryController::Completed, [&] { ++reports; });
  worker_.Restart();
  worker_.Stop();
  EXPECT_FALSE(worker_.Running());
  QSignalSpy spy(&worker_, &TWKSummaryController::Completed);
  EXPECT_FALSE(spy.wait(300));
  EXPECT_EQ(reports, 0);

  // The whole chain once it may run to its end.
  worker_.Restart();
  ASSERT_TRUE(spy.wait(30000));
  EXPECT_EQ(reports, 1);
  EXPECT_DOUBLE_EQ(spy.at(0).at(0).value<TWKSummaryTotals>().A[0][0], 15000);
}

}  // namespace
}  // namespace editor
