/*
 * Checks calc::ProjectTotals without a form: the tests fill it with worker tables and multipliers,
 * then read its public tables. The fixture tests read the multipliers from the project view fkt_
 * before anything else, since gross amounts and what-if prices depend on them. Two ways lead into
 * the totals: SummaryDone takes over a whole worker result, and AdjustProjectTotals adds or takes
 * out a single position. After StartWorker the two meet, because adjustments made until
 * SummaryDone have to survive the new result. The last test covers SummaryFrom, which turns the
 * worker's own tables into the ones SummaryDone takes.
 */
#include "calc/core/ProjectTotals.h"

#include <gtest/gtest.h>

#include "calc/tests/CalcFixture.h"
#include "projectdata/core/WKSummaryController.h"

namespace calc_test {
namespace {

using calc::ProjectTotals;
using calc::SummaryTables;

// Totals of a project whose record (4711) and one position stand in the fixture's views.
class ProjectTotalsTest : public CalcFixture {
 protected:
  // A worker result: wage and material on level 1, only a fixed-price row on level 2.
  static SummaryTables Worker() {
    // The first index is the row, the second the level. Cells not set here must start at 0, or the
    // sums of level 1 (net 150, gross 210, profit 60) would not come out. Row 6 has no net, so its
    // gross is all profit.
    SummaryTables s;
    s.Net[1][1] = 100;
    s.GrossByFactor[1][1] = 120;
    s.Gross[1][1] = 120;
    s.Profit[1][1] = 20;
    s.Net[2][1] = 50;
    s.GrossByFactor[2][1] = 60;
    s.Gross[2][1] = 60;
    s.Profit[2][1] = 10;
    s.GrossByFactor[6][1] = 30;
    s.Gross[6][1] = 30;
    s.Profit[6][1] = 30;
    s.Gross[6][2] = 80;
    s.GrossByFactor[6][2] = 80;
    s.Profit[6][2] = 80;
    s.WageTime[1] = 600;
    s.LotTotal[1] = 1234.5;
    s.TitleTotal[1] = 99;
    return s;
  }

  // A position with wage cost 10,004 (10,00 as amount), factor 1,333 and 30 minutes on level 1.
  void WagePosition(int statDr, bool fixedPrice) {
    // The third decimal of NETTO11 matters: three times the unrounded cost would be 30.012, not
    // the 30 expected below.
    SetPosition("1", {{"NETTO11", 10.004},
                      {"FAKTOR11", 1.333},
                      {"ZEIT11", 30.0},
                      {"STATDR", int64_t(statDr)},
                      {"FESTON1", fixedPrice}});
  }
};

TEST_F(ProjectTotalsTest, SummaryDoneWorksOutFactorsAndTotalsWithoutDividingByZero) {
  ProjectTotals totals;
  totals.ReadMultipliers(*fkt_);
  totals.SummaryDone(Worker());

  // 120 / 100 for row 1 and 60 / 50 for row 2. The level as a whole gives 210 / 150 = 1.4, because
  // the fixed-price row adds gross but no net.
  EXPECT_DOUBLE_EQ(totals.ProjectFactor[1][1], Stored(1.2));
  EXPECT_DOUBLE_EQ(totals.ProjectFactor[2][1], Stored(1.2));
  EXPECT_DOUBLE_EQ(totals.NetTotal[1], 150);
  EXPECT_DOUBLE_EQ(totals.GrossTotal[1], 210);  // rows 1..7
  EXPECT_DOUBLE_EQ(totals.FactorTotal[1], Stored(1.4));
  EXPECT_DOUBLE_EQ(totals.ProfitTotal[1], 60);
  EXPECT_DOUBLE_EQ(totals.WageTime[1], 600);
  // Level 2 has no net: no factor total, but its profit is the fixed-price gross.
  EXPECT_DOUBLE_EQ(totals.FactorTotal[2], 0);
  EXPECT_DOUBLE_EQ(totals.ProfitTotal[2], 80);

  // A later result without net keeps the factors worked out before.
  SummaryTables noNet = Worker();
  noNet.Net[1][1] = 0;
  noNet.Net[2][1] = 0;
  totals.SummaryDone(noNet);
  EXPECT_DOUBLE_EQ(totals.ProjectFactor[1][1], Stored(1.2));
  EXPECT_DOUBLE_EQ(totals.FactorTotal[1], Stored(1.4));
  // The profit rows of this result still add up to 60; 210 shows that the total is gross less net
  // (210 - 0) and not their sum.
  EXPECT_DOUBLE_EQ(totals.ProfitTotal[1], 210);

  EXPECT_EQ(totals.CaptionText("01", "1", 1),
            QString::fromUtf8("Kalkulation         Los 01: 1.234,50   Titel 1: 99,00"));
  // A lot number of blanks counts as none, so both sums are left out.
  EXPECT_EQ(totals.CaptionText("  ", "", 1), QString::fromUtf8("Kalkulation      "));
}

TEST_F(ProjectTotalsTest, ProjectColumnsAddFixedAndPercentRowsToOther) {
  ProjectTotals totals;
  totals.ReadMultipliers(*fkt_);
  SummaryTables s = Worker();
  s.Gross[5][1] = 5;
  // Deliberately at odds with the row's gross of 5: the difference column must work out 5 - 0 and
  // not take this 1.
  s.Profit[5][1] = 1;
  s.Gross[7][1] = 7;
  s.GrossByFactor[7][1] = 7;
  s.Profit[7][1] = 7;
  totals.SummaryDone(s);
  const calc::ProjectColumnValues c = totals.ProjectColumns(1);
  EXPECT_DOUBLE_EQ(c.GGes[1], 120);
  // Rows 6 and 7 go into column 5, which makes 42. The grand total counts them once: 120 + 60 + 42
  // = 222.
  EXPECT_DOUBLE_EQ(c.GGes[5], 5 + 30 + 7);
  EXPECT_DOUBLE_EQ(c.GGesDif[5], 5 + 30 + 7);  // profit of kind 5 is gross - net (0)
  EXPECT_DOUBLE_EQ(c.GGesTotal, 120 + 60 + 5 + 30 + 7);
  EXPECT_DOUBLE_EQ(c.GGesDifTotal, 20 + 10 + 5 + 30 + 7);
  EXPECT_DOUBLE_EQ(c.KlkMulti[3], 1);
}

TEST_F(ProjectTotalsTest, MultipliersZeroOrTinyCountOne) {
  // The first digit is the row, the second the level, as in the tables. A multiplier of 0 would
  // wipe out the gross it is applied to, so it reads as 1, and so does one as small as 0.000001.
  SetProject(
      {{"MULTIPL11", 0.0}, {"MULTIPL21", 0.000001}, {"MULTIPL31", 1.25}, {"MULTIPL13", 0.9}});
  ProjectTotals totals;
  totals.ReadMultipliers(*fkt_);
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[1][1], 1);
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[2][1], 1);
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[3][1], 1.25);
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[1][3], 0.9);  // read with six decimals
  EXPECT_DOUBLE_EQ(totals.WorkingMultipliers[3][1], 1.25);
}

TEST_F(ProjectTotalsTest, RaisedWageMultiplierRepricesWhatIfAndIsWritten) {
  ProjectTotals totals;
  totals.ReadMultipliers(*fkt_);
  totals.SummaryDone(Worker());

  // Changes the working multiplier only. Wage gross becomes 1.1 * 120 = 132, which takes the
  // level's gross from 210 to 222 and its profit from 60 to 72.
  totals.SetWorkingMultiplier(1, 1, 1.1);
  EXPECT_TRUE(totals.FKTChanged());
  EXPECT_TRUE(totals.MultipliersChanged(1));
  EXPECT_FALSE(totals.MultipliersChanged(2));
  const calc::EndPriceValues e = totals.EndPriceRows(1);
  EXPECT_DOUBLE_EQ(e.BruttoN[1], 1.1 * 120);
  EXPECT_DOUBLE_EQ(e.DiffN[1], 1.1 * 120 - 100);
  EXPECT_DOUBLE_EQ(e.BruttoN[2], 60);  // other kinds keep their gross
  EXPECT_DOUBLE_EQ(e.Mult[1], 1.1);
  EXPECT_DOUBLE_EQ(e.BruttoN6, 30);
  EXPECT_DOUBLE_EQ(e.BruttoNG, 1.1 * 120 + 60 + 30);
  EXPECT_DOUBLE_EQ(e.DiffNG, (1.1 * 120 - 100) + 10 + 30);
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[1][1], 1);  // not before the record is written

  // A successful write makes the working multipliers the stored ones and the what-if prices of
  // level 1 the project's gross, so nothing counts as changed afterwards.
  ASSERT_EQ(totals.Update_FKT(*fkt_), 0);
  EXPECT_TRUE(totals.FKTUpdated());
  EXPECT_FALSE(totals.FKTChanged());
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[1][1], 1.1);
  EXPECT_DOUBLE_EQ(totals.ProjectColumns(1).GGes[1], 1.1 * 120);
  EXPECT_DOUBLE_EQ(totals.ProjectGross[6][2], 80);  // a level never shown keeps its gross

  // Reads the record through a view of its own, so the check does not rest on what fkt_ still
  // holds in its buffer.
  auto reread = ProjectView();
  ASSERT_EQ(reread->GetEqual(), 0);
  EXPECT_DOUBLE_EQ(Real(*reread, "MULTIPL11"), Stored(1.1));
  EXPECT_DOUBLE_EQ(Real(*reread, "MULTIPL21"), 1);
}

TEST_F(ProjectTotalsTest, FailedProjectUpdateKeepsStoredMultipliersAndIsNotUpdated) {
  ProjectTotals totals;
  totals.ReadMultipliers(*fkt_);
  totals.SummaryDone(Worker());
  totals.SetWorkingMultiplier(1, 1, 1.1);
  // The project record went away under the form.
  auto other = ProjectView();
  ASSERT_EQ(other->GetEqual(), 0);
  ASSERT_EQ(other->Delete(), 0);

  EXPECT_NE(totals.Update_FKT(*fkt_), 0);
  EXPECT_FALSE(totals.FKTUpdated());
  // The change still counts as pending: stored 1 and working 1.1 stay apart, so the raised
  // multiplier is not lost with the failed write.
  EXPECT_TRUE(totals.FKTChanged());
  EXPECT_DOUBLE_EQ(totals.StoredMultipliers[1][1], 1);
  EXPECT_DOUBLE_EQ(totals.WorkingMultipliers[1][1], 1.1);
}

TEST_F(ProjectTotalsTest, AdjustAddsAndTakesOutOnePositionsContribution) {
  // Has to be in the record before ReadMultipliers runs in the loop.
  SetProject({{"MULTIPL11", 1.2}});
  struct Case {
    const char* name;
    int statDr;
    bool fixedPrice;
    bool withTime;
    bool quickKalk;
    double net, grossByFactor, gross, wageTime;  // after '+' with quantity 3
  };
  // 3 x 10,00; 3 x R2(10,00 x 1,333); 3 x R2(10,00 x 1,333 x 1,2); 3 x 30 minutes.
  const Case cases[] = {
      {"counted", 0, false, true, false, 30, 39.99, 48, 90},
      {"without time", 2, false, false, false, 30, 39.99, 48, 0},
      {"status 6", 6, false, true, false, 30, 39.99, 48, 90},
      {"fixed price: net only", 0, true, true, false, 30, 0, 0, 0},
      {"status 1 not counted", 1, false, true, false, 0, 0, 0, 0},
      {"status 3 not counted", 3, false, true, false, 0, 0, 0, 0},
      {"QuickKalk", 0, false, true, true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WagePosition(c.statDr, c.fixedPrice);
    ProjectTotals totals(c.quickKalk);
    totals.ReadMultipliers(*fkt_);
    // Where no net is expected the position is refused, so the expected return value follows from
    // the net.
    const bool applied = c.net != 0;
    // Prices are rounded to two decimals before the quantity is applied: 10.00 x 1.333 x 1.2 =
    // 15.996 becomes 16.00, and three of them 48, not 47.988.
    EXPECT_EQ(totals.AdjustProjectTotals(c.withTime, '+', 3, 1, 1, *pos_), applied);
    EXPECT_NEAR(totals.ProjectNet[1][1], c.net, 1e-9);
    EXPECT_NEAR(totals.ProjectGrossByFactor[1][1], c.grossByFactor, 1e-9);
    EXPECT_NEAR(totals.ProjectGross[1][1], c.gross, 1e-9);
    // A fixed-price position adds net 30 but no gross; its profit stays 0 instead of falling to
    // -30.
    EXPECT_NEAR(totals.ProjectProfit[1][1], c.fixedPrice ? 0 : c.gross - c.net, 1e-9);
    EXPECT_NEAR(totals.WageTime[1], c.wageTime, 1e-9);
    EXPECT_DOUBLE_EQ(totals.ProjectNet[1][2], 0);  // other levels untouched

    // Taking out returns false even when it changed the tables, so only the amounts show that it
    // worked.
    EXPECT_FALSE(totals.AdjustProjectTotals(c.withTime, '-', 3, 1, 1, *pos_));
    EXPECT_NEAR(totals.ProjectNet[1][1], 0, 1e-9);
    EXPECT_NEAR(totals.ProjectGross[1][1], 0, 1e-9);
    EXPECT_NEAR(totals.WageTime[1], 0, 1e-9);
  }
}

TEST_F(ProjectTotalsTest, AdjustmentsWhileTheWorkerRunsAreAddedToItsResults) {
  ProjectTotals totals;
  totals.ReadMultipliers(*fkt_);
  WagePosition(0, false);
  // The worker's result replaces the tables, so from here to SummaryDone an adjustment must be
  // remembered as well, or it would be overwritten.
  totals.StartWorker();
  EXPECT_TRUE(totals.Running());
  // The position's old contribution out, its new one (quantity 3 instead of 2) in.
  totals.AdjustProjectTotals(true, '-', 2, 1, 1, *pos_);
  totals.AdjustProjectTotals(true, '+', 3, 1, 1, *pos_);
  totals.SummaryDone(Worker());
  EXPECT_FALSE(totals.Running());
  // Minus 2 and plus 3 leave one unit: net 10, gross 13.33 (multiplier 1 here), time 30. NetTotal
  // is summed after that unit was added, hence 160.
  EXPECT_NEAR(totals.ProjectNet[1][1], 100 + 10, 1e-9);
  EXPECT_NEAR(totals.ProjectGrossByFactor[1][1], 120 + 13.33, 1e-9);
  EXPECT_NEAR(totals.ProjectGross[1][1], 120 + 13.33, 1e-9);
  EXPECT_NEAR(totals.ProjectProfit[1][1], 20 + 3.33, 1e-9);
  EXPECT_NEAR(totals.WageTime[1], 600 + 30, 1e-9);
  EXPECT_NEAR(totals.NetTotal[1], 150 + 10, 1e-9);

  // The next pass starts afresh: nothing is added twice.
  totals.StartWorker();
  totals.SummaryDone(Worker());
  EXPECT_DOUBLE_EQ(totals.ProjectNet[1][1], 100);
  EXPECT_DOUBLE_EQ(totals.WageTime[1], 600);
}

TEST(SummaryFromTest, TakesTheWorkersTablesOverByRowAndLevel) {
  editor::TWKSummaryTotals w;
  w.A[0][0] = 1;  // row 1, level 1
  w.B[6][2] = 2;  // row 7, level 3
  w.C[5][1] = 3;  // row 6, level 2
  w.D[4][0] = 4;
  w.T[2] = 5;
  w.lotSelling[1] = 6;
  // Ten times the selling value of the same lot: LotTotal must come from lotSelling and would show
  // 60 if it took the cost.
  w.lotCost[1] = 60;
  w.titleSelling[2] = 7;
  const SummaryTables s = calc::SummaryFrom(w);
  EXPECT_EQ(s.Net[1][1], 1);
  EXPECT_EQ(s.Gross[7][3], 2);
  EXPECT_EQ(s.GrossByFactor[6][2], 3);
  EXPECT_EQ(s.Profit[5][1], 4);
  EXPECT_EQ(s.WageTime[3], 5);
  EXPECT_EQ(s.LotTotal[2], 6);
  EXPECT_EQ(s.TitleTotal[3], 7);
}

}  // namespace
}  // namespace calc_test
