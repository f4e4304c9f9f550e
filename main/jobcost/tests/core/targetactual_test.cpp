// Target and actual of one fixture project on real files: a title, a calculated material position
// with copper, a fixed-price position, a percentage position over the first, and an alternative,
// a contingent and a supplement position that must not count; bookings of all kinds, one without
// a kind, one of another project. The value sets by partial invoice and settlement, the copper
// switches, the booking index, the panel, the statistics rows and "Chefinfo".
#include <gtest/gtest.h>

#include <QLocale>

#include "ControllSettings.h"
#include "TargetActualFixture.h"
#include "calc/core/PosKalk.h"
#include "jobcost/core/Disposition.h"
#include "jobcost/core/EvaluationPrint.h"
#include "jobcost/core/ProjectStatistics.h"
#include "jobcost/core/TargetActual.h"
#include "masterdata/core/CostRecord.h"

namespace jobcost_test {
namespace {

using namespace jobcost;

// One invoicing state of the project and the values expected as invoiced. With cumulative set, the
// columns up to trechnr are summed, otherwise column trechnr counts alone. The names become part
// of the test names, so they must be unique and consist of letters, digits or underscores.
struct ValueCase {
  const char* name;
  int trechnr;
  bool cumulative;
  TValueSet invoiced;
};

// A set lists sales and cost by kind in the order wages, material, external services, devices,
// other, then hours, fixed-price sales, percentage sales, fixed-price cost and percentage cost.
// One unit of position 1 sells for 15 wages and 24 material, so 6 units give 90 and 144; the
// percentage position takes 10 % of their sum 234, which is 23.4. Partial invoices 0 and 1 give
// nothing, because the summed columns start at 2.
const ValueCase kValueCases[] = {
    {"PartialInvoice0", 0, true, {}},
    {"PartialInvoice1", 1, true, {}},
    // Columns 2 to 4: 6 of position 1, 2 of the fixed price, the percentage's own 10.
    {"Cumulative4", 4, true, {{90, 144, 0, 0, 0}, {60, 120, 80, 0, 0}, 3, 200, 23.4, 80, 0}},
    // Column 4 alone: 3 and 1.
    {"Single4", 4, false, {{45, 72, 0, 0, 0}, {30, 60, 40, 0, 0}, 1.5, 100, 11.7, 40, 0}},
};

class TargetActualValues : public TargetActualTest,
                           public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TargetActualValues, OfferedAndInvoiced) {
  const ValueCase& c = GetParam();
  Project(c.trechnr, c.cumulative, chain_[0]);
  const TRunResult r = Run(false, false, false);
  EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
  // Compares value by value, so that a failure names the set and the kind instead of reporting two
  // unequal structures.
  const auto expectSet = [](const TValueSet& got, const TValueSet& want, const char* which) {
    for (size_t k = 0; k < 5; ++k) {
      EXPECT_MONEY(got.sales[k], want.sales[k]) << which << " sales " << k;
      EXPECT_MONEY(got.cost[k], want.cost[k]) << which << " cost " << k;
    }
    EXPECT_MONEY(got.hours, want.hours) << which;
    EXPECT_MONEY(got.fixedSales, want.fixedSales) << which;
    EXPECT_MONEY(got.percentSales, want.percentSales) << which;
    EXPECT_MONEY(got.fixedCost, want.fixedCost) << which;
    EXPECT_MONEY(got.percentCost, want.percentCost) << which;
  };
  // The offered values are the same in each case: the partial invoice and the way of settlement
  // may change only the invoiced set.
  expectSet(r.offered, kOffered, "offered");
  expectSet(r.invoiced, c.invoiced, "invoiced");
}

INSTANTIATE_TEST_SUITE_P(Invoicing, TargetActualValues, ::testing::ValuesIn(kValueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The run calculates on the position records, here with copper switched on, and must not write its
// results back. The check covers the records of the chain byte by byte.
TEST_F(TargetActualTest, NothingOnDiskChanges) {
  Project(4, true, chain_[0]);
  const auto before = [&] {
    std::vector<std::vector<uint8_t>> images;
    for (uint32_t at : chain_) {
      pos_->SetPosition(at);
      EXPECT_EQ(pos_->GetDirect(), 0);
      // Copies the bytes, since pos_ goes on to the next record of the chain.
      images.emplace_back(pos_->RecordBuffer(), pos_->RecordBuffer() + pos_->RecordLength());
    }
    return images;
  };
  const auto images = before();
  Run(true, false, true);
  EXPECT_EQ(before(), images);
}

// Copper counts only when mitCU and box are set and kupferinkl is not. It then adds 5 * 2 = 10 to
// the 120 offered and 6 * 2 = 12 to the 144 invoiced; with one of the three switches the other
// way, the plain values stay.
TEST_F(TargetActualTest, CopperOnlyWithBoxMitCuAndNotIncluded) {
  // 2.00 a unit (weight 1 at 300 over the base 100) on position 1's material sales.
  struct Case {
    bool mitCU, kupferinkl, box;
    double offered, invoiced;
  } const cases[] = {
      {true, false, true, 130, 156},
      {false, false, true, 120, 144},
      {true, true, true, 120, 144},
      {true, false, false, 120, 144},
  };
  Project(4, true, chain_[0]);
  for (const Case& c : cases) {
    const TRunResult r = Run(c.mitCU, c.kupferinkl, c.box);
    EXPECT_DOUBLE_EQ(r.offered.sales[1], c.offered) << c.mitCU << c.kupferinkl << c.box;
    EXPECT_DOUBLE_EQ(r.invoiced.sales[1], c.invoiced) << c.mitCU << c.kupferinkl << c.box;
    // The surcharge goes to the sales alone; the material cost stays at 100 in each case.
    EXPECT_DOUBLE_EQ(r.offered.cost[1], 100);
  }
}

// A first position of 0 means an empty chain: no error, and both value sets stay at zero even with
// copper switched on.
TEST_F(TargetActualTest, ProjectWithoutPositionsEndsAtOnce) {
  Project(4, true, 0);
  const TRunResult r = Run(true, false, true);
  EXPECT_TRUE(r.error.isEmpty());
  EXPECT_EQ(r.offered, TValueSet{});
  EXPECT_EQ(r.invoiced, TValueSet{});
}

// The second record points back to the first. The run must notice the return and stop, neither
// looping on nor counting the first position twice: its wages stay at 5 * 15 = 75, and what was
// summed up to then is returned together with the message.
TEST_F(TargetActualTest, ChainComingBackEndsWithTheCheckMessageAndKeepsTheValues) {
  Link({chain_[0], chain_[1]}, chain_[0]);
  Project(0, false, chain_[0]);
  const TRunResult r = Run(false, false, false);
  EXPECT_EQ(r.error, kBrokenChain);
  EXPECT_DOUBLE_EQ(r.offered.sales[0], 75);
}

// The flag is already set when the run starts, so not even the first position is counted, and the
// result is marked as cancelled.
TEST_F(TargetActualTest, CancelRequestLeavesBeforeTheNextRecord) {
  Project(0, false, chain_[0]);
  std::atomic<bool> cancel{true};
  TPos_Kalk engine{calc::KalkSettings{}};
  const TRunResult r = RunTargetActual({*fkt_, *pos_, *mat_, *pma_}, engine, firm_,
                                       RunProjectOf(*fkt_, false, false, false, false), &cancel);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.offered, TValueSet{});
}

// Follows one set of bookings through loading, the index by position, the pick lists and the
// summary panel. The 777 of project P200 must appear nowhere.
TEST_F(TargetActualTest, BookingsIndexAndPickLists) {
  Book("L", "P100", "1", 400, 8, "K1", "B1");
  Book("M", "P100", "1", 50, 0, "K1", "B2");
  Book("F", "P100", "", 30, 0, "K2", "B2");
  Book("S", "P100", "2", 20, 2);
  Book("", "P100", "9", 1000, 5, "K7", "B9");
  Book("L", "P200", "1", 777, 3);
  Project(0, false, chain_[0]);
  const TBookingLoad load = LoadProjectBookings(*bel_, QStringLiteral("P100"));
  EXPECT_TRUE(load.error.isEmpty());
  EXPECT_EQ(load.booked.amount, (std::array<double, 5>{400, 50, 30, 0, 20}));
  EXPECT_DOUBLE_EQ(load.booked.hours, 8);
  // The booking without a kind is in no value and not indexed, but feeds every pick list.
  EXPECT_EQ(load.index.Entries().size(), 4u);
  EXPECT_EQ(load.picks.positions, (QStringList{"1", "2", "9"}));
  EXPECT_EQ(load.picks.costCentres, (QStringList{"K1", "K2", "K7"}));
  EXPECT_EQ(load.picks.vouchers, (QStringList{"B1", "B2", "B9"}));
  // Blanks around the position number do not matter to the lookup. Position 1 has the wages of 400
  // with 8 hours and the material of 50.
  const TBookedValues one = load.index.BookedOf(QStringLiteral(" 1 "));
  EXPECT_EQ(one.amount, (std::array<double, 5>{400, 50, 0, 0, 0}));
  EXPECT_DOUBLE_EQ(one.hours, 8);
  EXPECT_DOUBLE_EQ(load.index.BookedOf(QStringLiteral("2")).hours, 0);  // "S" adds no hours
  // An empty position number finds the bookings made without a position, here the external service
  // of 30. That booking adds no empty entry to the list of positions above.
  EXPECT_EQ(load.index.OfPosition(QString()).size(), 1u);

  // The panel: a kind without bookings has difference 0, not its offered value.
  const TSummary s = Summarize(kOffered, load.booked);
  // External services: the fixed price has no sales per kind, so booked 30 is all difference.
  EXPECT_EQ(s.diff, (std::array<double, 5>{75 - 400, 120 - 50, -30, 0, -20}));
  // Basis 75 + 120, fixed 200 + 19.5 for the fixed price and the percentage position, together
  // 414.5. Differences are offered minus booked, so a negative one means that more was booked than
  // offered: 414.5 - 500 = -85.5.
  EXPECT_DOUBLE_EQ(s.basisSum, 195);
  EXPECT_DOUBLE_EQ(s.fixed, 219.5);
  EXPECT_DOUBLE_EQ(s.total, 414.5);
  EXPECT_DOUBLE_EQ(s.bookedSum, 500);
  EXPECT_DOUBLE_EQ(s.hoursDiff, 2.5 - 8);
  EXPECT_DOUBLE_EQ(s.totalDiff, 414.5 - 500);
  const TValueSet invoiced = kValueCases[3].invoiced;
  // The same bookings against the invoiced values of column 4: the first set passed in decides
  // what the differences are measured from.
  const TSummary b = Summarize(invoiced, load.booked);
  EXPECT_DOUBLE_EQ(b.total, 45 + 72 + 100 + 11.7);
  EXPECT_DOUBLE_EQ(b.diff[0], 45 - 400);
}

// No limit on the number of bookings may cut the list short: 10,050 bookings of 1 each must give
// that many entries and the same amount.
TEST_F(TargetActualTest, ManyBookingsAreAllIndexed) {
  for (int i = 0; i < 10'050; ++i) Book("M", "P100", "1", 1);
  const TBookingLoad load = LoadProjectBookings(*bel_, QStringLiteral("P100"));
  EXPECT_EQ(load.index.Entries().size(), 10'050u);
  EXPECT_DOUBLE_EQ(load.booked.amount[1], 10'050);
}

// Row 0 holds the hours; after it cost ("Einstand") and sales ("Verkauf") rows alternate, down to
// the totals and the gross profit. A discount adds one row before the gross profit, so code that
// picks rows by index has to know whether there is one.
TEST(ProjectStatistics, RowsWithAndWithoutDiscount) {
  const TValueSet inv = kValueCases[3].invoiced;
  const TBookedValues booked{{400, 50, 30, 0, 20}, 8};
  const std::vector<TStatRow> plain = StatisticsRows(kOffered, inv, booked, 0);
  ASSERT_EQ(plain.size(), 18u);
  EXPECT_EQ(plain[0].typ, "Zeit");
  // diffAng is offered minus booked, diffAufg invoiced minus booked: 2.5 - 8 and 1.5 - 8.
  EXPECT_DOUBLE_EQ(*plain[0].diffAng, 2.5 - 8);
  EXPECT_DOUBLE_EQ(*plain[0].diffAufg, 1.5 - 8);
  EXPECT_EQ(plain[2].typ, "Lohn Verkauf");
  EXPECT_FALSE(plain[2].gebucht);  // a sales row has no booked value of its own
  // Although the sales row shows no booked value, its difference is still taken against the 400
  // booked for the kind.
  EXPECT_DOUBLE_EQ(*plain[2].diffAng, 75 - 400);
  // Devices: offered cost 0.
  EXPECT_EQ(plain[7].typ, "Geräte Einstand");
  EXPECT_DOUBLE_EQ(*plain[7].angeboten, 0);
  EXPECT_EQ(plain[11].typ, "Festpreis Einstand");
  // Bookings carry no mark for fixed prices, so these fields have no value at all, which is
  // different from the 0 offered for devices above.
  EXPECT_FALSE(plain[11].gebucht || plain[11].diffAng || plain[11].diffAufg);
  EXPECT_EQ(plain[16].typ, "Gesamt Verkauf");
  EXPECT_DOUBLE_EQ(*plain[16].angeboten, 195 + 200 + 19.5);
  EXPECT_EQ(plain[17].typ, "Rohertrag");
  // Total sales of 414.5 less the total cost of 50 + 100 + 80 = 230.
  EXPECT_DOUBLE_EQ(*plain[17].angeboten, 414.5 - 230);
  EXPECT_FALSE(plain[17].diffAng);

  const std::vector<TStatRow> discounted = StatisticsRows(kOffered, inv, booked, 3);
  ASSERT_EQ(discounted.size(), 19u);
  // The discount takes index 17 and pushes the gross profit to 18. Its label is built with the
  // current locale, so the expected text follows the machine's decimal sign.
  const TStatRow& n = discounted[17];
  EXPECT_EQ(n.typ, "Nachlass (" + QLocale().toString(3.0, 'f', 2) + " %)");
  EXPECT_MONEY(*n.angeboten, 12.44);  // 3 % of 414.50
  // 3 % of 414.5 is 12.435, expected as 12.44. The discount lowers both the difference to the
  // bookings, from -85.5 to -97.94, and the gross profit, from 184.5 to 172.06.
  EXPECT_MONEY(*n.diffAng, 414.5 - 500 - 12.44);
  EXPECT_MONEY(*discounted[18].angeboten, 414.5 - 230 - 12.44);
}

// Works on cost, not sales. The payment sums are 1190 with tax, 190 tax and 800 received net on 2
// lines: invoiced net is 1000, booked cost 400 + 50 = 450, the yield 1000 - 450 = 550, measured by
// payments 800 - 450 = 350, and 1000 - 800 = 200 is open, which is 20 %.
TEST(ProjectStatistics, ChefInfo) {
  const TValueSet inv = kValueCases[3].invoiced;
  const TBookedValues booked{{400, 50, 0, 0, 0}, 8};
  const TChefInfo c = ChefInfo(kOffered, inv, booked, {1190, 190, 800, 2});
  // Wages: offered cost 50 less invoiced cost 30 leaves 20, which is 40 % of the 50 offered.
  EXPECT_DOUBLE_EQ(c.kinds[0].gem, 50 - 30);
  EXPECT_DOUBLE_EQ(c.kinds[0].gemP, 40);
  EXPECT_DOUBLE_EQ(c.kinds[0].geb, 50 - 400);
  EXPECT_DOUBLE_EQ(c.kinds[2].geb, 0);   // no bookings of the kind
  // A percentage of an offered cost of 0 is reported as 0 instead of dividing by it.
  EXPECT_DOUBLE_EQ(c.kinds[3].gemP, 0);  // offered cost 0
  EXPECT_DOUBLE_EQ(c.kinds[3].gebP, 0);
  EXPECT_DOUBLE_EQ(c.total.ang, 230);
  EXPECT_DOUBLE_EQ(c.rechnung, 1000);
  EXPECT_DOUBLE_EQ(c.kosten, 450);
  EXPECT_DOUBLE_EQ(c.ertrag, 550);
  EXPECT_DOUBLE_EQ(c.zErtrag, 350);
  EXPECT_DOUBLE_EQ(c.op, 200);
  EXPECT_DOUBLE_EQ(c.opP, 20);

  // Without payments the percentage on them is 0 as well, and the whole invoice amount stays open.
  const TChefInfo none = ChefInfo(kOffered, inv, booked, {});
  EXPECT_DOUBLE_EQ(none.zahlung, 0);
  EXPECT_DOUBLE_EQ(none.zErtragP, 0);
  EXPECT_DOUBLE_EQ(none.op, none.rechnung);
}

// Each line has 119 with 19 tax and 50 paid: 45 * 100 = 4500 invoiced net and 45 * 50 = 2250
// received. A project without lines gives a count of 0.
TEST_F(TargetActualTest, AllPaymentLinesAreSummed) {
  Project(0, false, chain_[0]);
  for (int i = 1; i <= 45; ++i) PaymentLine(i, 119, 19, 50);
  const TPaymentSums sums = ProjectPayments(*zahl_, QStringLiteral("P100"));
  EXPECT_EQ(sums.lines, 45);
  EXPECT_DOUBLE_EQ(sums.teilbetrag - sums.mwst, 4500);
  EXPECT_DOUBLE_EQ(sums.zahlNetto, 2250);
  EXPECT_EQ(ProjectPayments(*zahl_, QStringLiteral("P999")).lines, 0);
}

TEST_F(TargetActualTest, DiscountOfTheProject) {
  Project(0, false, chain_[0], 3);
  EXPECT_DOUBLE_EQ(ProjectDiscount(*fkt_), 3);
}

// The target/actual list's values by the layout's names, per printed position and in the summary.
TEST_F(TargetActualTest, TargetActualListValuesByName) {
  // The external service has no position number. It can therefore show up in no printed line, only
  // in the totals.
  Book("L", "P100", "1", 400, 8);
  Book("M", "P100", "1", 50);
  Book("F", "P100", "", 30);
  Book("S", "P100", "2", 20, 2);
  Project(4, false, chain_[0]);
  const TBookingLoad load = LoadProjectBookings(*bel_, QStringLiteral("P100"));
  TPos_Kalk engine{calc::KalkSettings{}};
  const TRunProject p = RunProjectOf(*fkt_, false, false, false, false);
  const TTargetActualList list = BuildTargetActualList(
      {*fkt_, *pos_, *mat_, *pma_}, engine, firm_, p, load.index, Summarize(kOffered, load.booked));
  EXPECT_TRUE(list.error.isEmpty());
  // One line for each position of the chain, including the three that do not count.
  ASSERT_EQ(list.lines.size(), 6u);
  struct Want {
    size_t line;
    const char* name;
    double value;
  } const wants[] = {
      {0, "BelSIAngLohn", 75},
      {0, "BelSIAngMat", 120},
      {0, "BelSIAngGes", 195},
      {0, "BelSIAngLohnNetto", 50},
      {0, "BelSIAngGesNetto", 150},
      {0, "BelSIAngMatRoh", 20},
      {0, "BelSIRechLohn", 45},
      {0, "BelSIRechGes", 117},
      {0, "BelSIRechZeit", 1.5},
      {0, "BelSIGebLohn", 400},
      {0, "BelSIGebGes", 450},
      {0, "BelSIGebZeit", 8},
      {0, "BelSIDiffLohn", -325},
      {0, "BelSIDiffFrm", 0},
      {0, "BelSIDiffGes", -255},
      {0, "BelSIAngZeit", 2.5},
      {0, "BelSIDiffZeit", -5.5},
      // The fixed price: no sales per kind, its total as the sum; an "S" booking adds no hours.
      {1, "BelSIAngFrm", 0},
      {1, "BelSIAngGes", 200},
      {1, "BelSIAngFrmNetto", 80},
      {1, "BelSIRechGes", 100},
      {1, "BelSIGebSon", 20},
      {1, "BelSIGebZeit", 0},
      {1, "BelSIDiffSon", -20},
      // The percentage position: 10 % of 195.
      {2, "BelSIAngGes", 19.5},
      {2, "BelSIRechGes", 11.7},
      // The alternative position prints without values.
      {3, "BelSIAngLohn", 0},
      {3, "BelSIAngLohnNetto", 0},
  };
  for (const Want& w : wants) {
    const std::optional<double> v = list.lines[w.line].Value(QString::fromLatin1(w.name));
    // A name the list does not know gives no value, so a misspelt name fails here instead of
    // passing as 0.
    ASSERT_TRUE(v) << w.name;
    EXPECT_MONEY(*v, w.value) << w.line << " " << w.name;
  }
  // The alternative position has its line and its names, all at 0, and is marked as not counted.
  EXPECT_FALSE(list.lines[3].counted);
  EXPECT_FALSE(list.lines[0].Value(QStringLiteral("BelSIGesamt")));

  // The bookings at positions make 450 + 20 = 470; the 30 without a position has its own names
  // ending in NP. The differences do include it: -325 + 70 - 30 - 20 = -305. Invoiced are 117 +
  // 100 + 11.7 = 228.7.
  const Want sums[] = {
      {0, "BelSISumAngLohn", 75},
      {0, "BelSISumAngGes", 414.5},
      {0, "BelSISumRechGes", 228.7},
      {0, "BelSISumGebGes", 470},
      {0, "BelSISumGebFrmNP", 30},
      {0, "BelSISumGebGesNP", 30},
      {0, "BelSISumDiffLohn", -325},
      {0, "BelSISumDiffFrm", -30},
      {0, "BelSISumDiffGes", -325 + 70 - 30 - 20},
  };
  for (const Want& w : sums) {
    const std::optional<double> v = list.totals.Value(QString::fromLatin1(w.name));
    ASSERT_TRUE(v) << w.name;
    EXPECT_MONEY(*v, w.value) << w.name;
  }
}

// Even with no line to print, the totals must answer: the offered sum is a real 0, and the booking
// without a position still appears with its 30.
TEST_F(TargetActualTest, TargetActualListWithoutPositions) {
  Book("F", "P100", "", 30);
  Project(4, false, 0);
  const TBookingLoad load = LoadProjectBookings(*bel_, QStringLiteral("P100"));
  TPos_Kalk engine{calc::KalkSettings{}};
  const TTargetActualList list = BuildTargetActualList(
      {*fkt_, *pos_, *mat_, *pma_}, engine, firm_, RunProjectOf(*fkt_, false, false, false, false),
      load.index, Summarize({}, load.booked));
  EXPECT_TRUE(list.lines.empty());
  EXPECT_EQ(list.totals.Value(QStringLiteral("BelSISumAngGes")), 0.0);
  EXPECT_EQ(list.totals.Value(QStringLiteral("BelSISumGebFrmNP")), 30.0);
}

// The names map to fixed places: BelProjNr to the first line, BelKdnName2 to the fourth, BelKdnOrt
// to the last. Subjects count from 1, so a sixth one has no value.
TEST(EvaluationPrint, PageHeaderNames) {
  TPrintAddress a;
  a.lines = {"P100 D1", "Firma", "Muster GmbH", "Bau", "PF 1", "Weg 2", "Ort"};
  a.subjects = {"B1", "", "B3", "", ""};
  EXPECT_EQ(a.Value("BelProjNr"), "P100 D1");
  EXPECT_EQ(a.Value("BelKdnName2"), "Bau");
  EXPECT_EQ(a.Value("BelKdnOrt"), "Ort");
  EXPECT_EQ(a.Value("BelBtr3"), "B3");
  EXPECT_FALSE(a.Value("BelBtr6"));
}

// A subtotal follows when the account changes and after the last row. Trailing blanks do not make
// a new account, so "A" and "A " share one subtotal.
TEST(EvaluationPrint, GroupedJournalClosesEachAccount) {
  EXPECT_EQ(GroupedJournalBands({"A", "A ", "B"}),
            (QStringList{"Detail", "Detail", "ZwSummary", "Detail", "ZwSummary"}));
  EXPECT_TRUE(GroupedJournalBands({}).isEmpty());
}

TEST(EvaluationPrint, DispositionRowsByListKind) {
  // The order matters: the material row without account stands before M9, so M9 must not print. M0
  // and F0 have quantity 0 and show which lists drop such rows.
  const std::vector<TDispoRow> rows = {
      {"M", "M0", "", "", "", 0, 0, 0, 1, ""}, {"F", "F0", "", "", "", 0, 0, 0, 1, ""},
      {"F", "F5", "", "", "", 5, 0, 0, 2, ""}, {"G", "G1", "", "", "", 1, 0, 0, 1, ""},
      {"M", "", "", "", "", 1, 0, 0, 1, ""},   {"M", "M9", "", "", "", 1, 0, 0, 1, ""},
  };
  const auto accounts = [&](TListKind kind, bool withoutZero) {
    QStringList out;
    for (const TDispoRow* r : DispositionPrintRows(rows, kind, withoutZero)) out << r->account;
    return out;
  };
  // The row without account ends the list; devices never print.
  EXPECT_EQ(accounts(TListKind::kDispoMat, true), QStringList{"M0"});
  EXPECT_EQ(accounts(TListKind::kMatDispo, false), QStringList{"M0"});
  // Without zero rows F0 disappears from the external services, while the material list above
  // keeps M0 under the same setting.
  EXPECT_EQ(accounts(TListKind::kDispoFrm, false), (QStringList{"F0", "F5"}));
  EXPECT_EQ(accounts(TListKind::kDispoFrm, true), QStringList{"F5"});
  // The total price of F5 is its quantity times the unit price, 5 * 2 = 10.
  EXPECT_EQ(DispoNumber(rows[2], "BelDPGPreis"), 10.0);
  EXPECT_EQ(DispoNumber(rows[2], "BelDPVPreis"), 0.0);
}

}  // namespace
}  // namespace jobcost_test
