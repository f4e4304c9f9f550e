// The bidders' comparison: ranks by value, the rebuild's sums over a tender holding a lot, a title,
// alternative and contingent positions, and the price-entry rules on the stored lines. The tender's
// number holds a quote, so every filter must take it as data.
#include <gtest/gtest.h>

#include "awards/core/Comparison.h"
#include "awards/tests/core/PriceFixture.h"

namespace awards_test {
namespace {

using awards::Comparison;
using awards::PriceColumn;

// A rank is one more than the count of lower non-zero totals, so equal totals share a rank and the
// next one skips: 1000, 1000, 1200 give 1, 1, 3. A total of 0 stands for a bidder without prices.
// It gets 32000 and is not counted for the others, which is why 5 beside a 0 still ranks first.
// Negative totals are ranked like any other.
TEST(RankTotals, ByValueInCentsSharedRanksAndNoRankForZero) {
  struct Case {
    std::vector<double> totals;
    std::vector<int> ranks;
  };
  const Case cases[] = {
      {{}, {}},
      {{1000, 1000, 1200}, {1, 1, 3}},
      {{1200, 1000, 1000}, {3, 1, 1}},
      {{0, 5}, {32000, 1}},
      // Ten digits and more, and below 0: as text these sort wrongly.
      {{2e9, 1e9 + 0.01, -5, 3}, {4, 3, 1, 2}},
      {{-100, -20}, {1, 2}},
      // Equal to the cent.
      {{1000.001, 1000.004, 1000.01}, {1, 1, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(awards::RankTotals(c.totals), c.ranks);
}

// The cell typed last decides between the price shares and the fixed price. With shares 10 and 5
// and a quantity of 4, the unit price is 15 and the total 60. A fixed price of 20 typed afterwards
// gives 20 and 80 instead, while a share typed after the fixed price sets that price back to 0.
TEST(PriceEntry, CompletesTheLineByWhatWasTypedLast) {
  struct Case {
    const char* name;
    std::vector<PriceColumn> typed;
    const char* unit;
    awards::LinePrices in;
    double ep, festpreis, gesamt;
  };
  awards::LinePrices shares;
  shares.shares = {10, 5, 0, 0, 0};
  // Holds shares and a fixed price together, so the two cases using it differ just in the order of
  // the typed columns.
  awards::LinePrices both = shares;
  both.festpreis = 20;
  awards::LinePrices fixed50;
  fixed50.festpreis = 50;
  const Case cases[] = {
      {"shares", {PriceColumn::Lohn, PriceColumn::Material}, "m", shares, 15, 0, 60},
      {"fixed after share", {PriceColumn::Lohn, PriceColumn::Festpreis}, "m", both, 20, 20, 80},
      {"share after fixed", {PriceColumn::Festpreis, PriceColumn::Lohn}, "m", both, 15, 0, 60},
      {"percent", {PriceColumn::Festpreis}, "%", fixed50, 50, 50, 1.5},
      {"nothing typed", {}, "m", fixed50, 0, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    awards::PriceEntry entry;
    for (PriceColumn col : c.typed) entry.CellChanged(col);
    awards::PriceLine line;
    line.prices = c.in;
    line.kz = "P";
    line.unit = c.unit;
    // The percent case takes 3 per cent of its fixed price: 50 * 3 / 100 = 1.5. The other cases
    // multiply the unit price by 4.
    line.menge = std::string(c.unit) == "%" ? 3 : 4;
    line.posGPreis = 40;
    entry.Complete(line, nullptr, 0);
    EXPECT_DOUBLE_EQ(line.prices.ep, c.ep);
    EXPECT_DOUBLE_EQ(line.prices.festpreis, c.festpreis);
    EXPECT_DOUBLE_EQ(line.prices.gesamt, c.gesamt);
    // The share is measured against the tender's own position total of 40, so a line total of 60
    // gives 150, and the case with nothing typed gives 0.
    EXPECT_DOUBLE_EQ(line.posProz, c.gesamt / 40 * 100);
    // Completing a line must clear both edit flags, or the cells typed in one line could decide
    // the prices of the next.
    EXPECT_FALSE(entry.SharesEdited() || entry.FixedPriceEdited());
  }
}

// Prices belong to positions, so a title row takes none. On a "%" line the fixed price is open but
// a share is not, since the line is computed as a percentage of that one price.
TEST(PriceEntry, EditableCells) {
  EXPECT_TRUE(awards::CellEditable("P", "m", PriceColumn::Lohn));
  EXPECT_TRUE(awards::CellEditable("P", "%", PriceColumn::Festpreis));
  EXPECT_FALSE(awards::CellEditable("P", "%", PriceColumn::Material));
  EXPECT_FALSE(awards::CellEditable("T", "m", PriceColumn::Festpreis));
  EXPECT_FALSE(awards::CellEditable("P", "m", PriceColumn::Other));
}

class ComparisonTest : public PriceTest {
 protected:
  // Of the three positions only the normal one counts towards the own totals: 200 net and 2 * 40 =
  // 80 labour. The 70 and 30 of the alternative and contingent positions would show up in the
  // expected sums if StatDr were ignored.
  void SetUp() override {
    PriceTest::SetUp();
    AddProject(QStringLiteral("P-1"));
    const uint32_t lot = AddEntry("L", "01", "", "", "Rohbau");
    const uint32_t title = AddEntry("T", "01", "01.01", "", "Erdarbeiten");
    const uint32_t normal = AddEntry("P", "01", "01.01", "01.01.0010", "Aushub");
    const uint32_t alternative = AddEntry("P", "01", "01.01", "01.01.0020", "Alternativ");
    const uint32_t contingent = AddEntry("P", "01", "01.01", "01.01.0030", "Eventual");
    MakeTender({lot, title, normal, alternative, contingent});
    ASSERT_EQ(rows_.size(), 5u);
    SetRow(rows_[2], {{"Menge", 2.0}, {"Gesamt", 200.0}, {"Lohn", 40.0}, {"StatDr", 0}});
    SetRow(rows_[3], {{"Menge", 1.0}, {"Gesamt", 70.0}, {"Lohn", 70.0}, {"StatDr", 3}});
    SetRow(rows_[4], {{"Menge", 1.0}, {"Gesamt", 30.0}, {"Lohn", 30.0}, {"StatDr", 7}});
  }

  // The own totals are what the bidders' shares are divided by, so a test that changes a tender
  // row calls this again before it rebuilds.
  void Open() {
    comparison_->SetTender(QString::fromUtf8(kTender));
    comparison_->UpdateOwnTotals();
  }

  // The filter is switched off first because it would hide lines from the count. The walk leaves
  // the cursor behind the last line, so a caller has to find its line again before reading a
  // field.
  int LineCount() {
    lines_->SetFiltered(false);
    int n = 0;
    for (lines_->First(); !lines_->Eof(); lines_->Next()) ++n;
    return n;
  }

  // A typed cell of a line, through the edit events as the price grid sends them.
  void Type(const QString& account, int i, PriceColumn column, const char* field, double value) {
    FindLine(account, i);
    comparison_->BeforeEdit();
    lines_->Edit();
    // The value goes into the field before the change is reported, because CellChanged receives
    // just the column. BeforePost then works out the rest of the line while it is still in edit
    // state, so that Post stores the finished prices.
    awards::SetReal(*lines_, field, value);
    comparison_->CellChanged(column);
    ASSERT_TRUE(comparison_->BeforePost());
    lines_->Post();
  }
};

// The one bidder belongs to another tender, so the rebuild finds nobody to write lines for. It
// still has to clear the stale state, and the own totals come out regardless of bidders.
TEST_F(ComparisonTest, WithoutBiddersNothingIsWritten) {
  AddBidder(QStringLiteral("K9"), QStringLiteral("OTHER"));
  Open();
  comparison_->RebuildComparison();
  EXPECT_FALSE(comparison_->ComparisonStale());
  EXPECT_EQ(LineCount(), 0);
  EXPECT_EQ(Comparison::BidderBand(comparison_->CountBidders()),
            "Es wurden keine Lieferanten zugeordnet.");
  EXPECT_DOUBLE_EQ(comparison_->OwnTotal(), 200);
  EXPECT_DOUBLE_EQ(awards::Real(*heads_, "Lohn"), 80);
  EXPECT_DOUBLE_EQ(awards::Real(*heads_, "Brutto"), 238);  // 19 % VAT
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('|').toStdString();
}

TEST_F(ComparisonTest, SumsAndRanksLeaveOutAlternativesContingentsAndNonPositions) {
  for (const char* a : {"K1", "K2", "K3", "K4"}) AddBidder(QString::fromLatin1(a));
  Open();
  comparison_->RebuildComparison();
  // Five tender rows for each of four bidders make 20 lines, the lot and title rows included.
  ASSERT_EQ(LineCount(), 20);
  FindLine("K1", 0);
  EXPECT_EQ(awards::Text(*lines_, "KZ"), "L");
  FindLine("K1", 2);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "PosGPreis"), 200);
  // Every bidder without prices: no rank.
  EXPECT_EQ(Bidder("K1", "Rang"), 32000);
  EXPECT_TRUE(comparison_->BestBidders().isEmpty());

  // K1 gets 1000 on the normal position and 500 on each of three rows that must not count. Any one
  // of them slipping into the sum would lift the net above 1000 and cost K1 its shared first rank.
  SetLine("K1", 2, "Gesamt", 1000);
  SetLine("K1", 2, "Lohn", 10);
  SetLine("K1", 3, "Gesamt", 500);  // alternative
  SetLine("K1", 4, "Gesamt", 500);  // contingent
  SetLine("K1", 0, "Gesamt", 500);  // the lot
  SetLine("K2", 2, "Gesamt", 1000);
  SetLine("K3", 2, "Gesamt", 1200);
  comparison_->RebuildComparison();
  EXPECT_DOUBLE_EQ(Bidder("K1", "Netto"), 1000);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Lohn"), 20);  // by quantity
  EXPECT_DOUBLE_EQ(Bidder("K1", "Brutto"), 1190);
  // 1000 against the own total of 200 is 500 per cent. The largest share is K3's, 1200 / 200 =
  // 600.
  EXPECT_DOUBLE_EQ(Bidder("K1", "ProzAnteil"), 500);
  EXPECT_EQ(Bidder("K1", "Rang"), 1);
  EXPECT_EQ(Bidder("K2", "Rang"), 1);
  EXPECT_EQ(Bidder("K3", "Rang"), 3);
  EXPECT_EQ(Bidder("K4", "Rang"), 32000);
  EXPECT_EQ(comparison_->BestBidders(), (QStringList{"K1", "K2"}));
  EXPECT_DOUBLE_EQ(comparison_->MaxShare(), 600);
  FindLine("K1", 2);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "PosProz"), 500);
  EXPECT_EQ(Comparison::BidderBand(comparison_->CountBidders()), "4 Lieferant(en) zugeordnet.");
  // A clean state rebuilds nothing.
  SetRow(rows_[2], {{"Gesamt", 0.0}});
  // The tender row was changed without marking the comparison stale, so this call leaves K1's
  // share at its earlier value.
  comparison_->RebuildComparison();
  EXPECT_DOUBLE_EQ(Bidder("K1", "ProzAnteil"), 500);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('|').toStdString();
}

// With an own total of 0 there is nothing to divide by: the bidder's share is 0 and the largest
// share is reported as 100. Once the own total is 240, the same 300 gives 125.
TEST_F(ComparisonTest, SharesOfTheOwnTotal) {
  AddBidder("K1");
  SetRow(rows_[2], {{"Gesamt", 0.0}});
  Open();
  comparison_->RebuildComparison();
  SetLine("K1", 2, "Gesamt", 300);
  comparison_->RebuildComparison();
  EXPECT_DOUBLE_EQ(Bidder("K1", "ProzAnteil"), 0);
  EXPECT_DOUBLE_EQ(comparison_->MaxShare(), 100);

  SetRow(rows_[2], {{"Gesamt", 240.0}});
  Open();
  comparison_->RebuildComparison();
  EXPECT_DOUBLE_EQ(Bidder("K1", "ProzAnteil"), 125);
  EXPECT_DOUBLE_EQ(comparison_->MaxShare(), 125);
}

TEST_F(ComparisonTest, TypedPricesCompleteTheLineAndMoveTheBidder) {
  AddBidder("K1");
  Open();
  comparison_->RebuildComparison();
  SetRow(rows_[2], {{"Menge", 4.0}});
  comparison_->MarkStale();
  comparison_->RebuildComparison();
  ASSERT_TRUE(comparison_->PriceRulesActive());

  // No rebuild runs between the typed cells, so these sums come from the post itself: 10 * 4 = 40,
  // then (10 + 5) * 4 = 60.
  Type("K1", 2, PriceColumn::Lohn, "Lohn", 10);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Netto"), 40);
  Type("K1", 2, PriceColumn::Material, "Material", 5);
  FindLine("K1", 2);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "EP"), 15);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "Festpreis"), 0);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "Gesamt"), 60);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Netto"), 60);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Lohn"), 40);
  // A post moves the bidder's sums but leaves the comparison stale, so the rebuild further down
  // really recomputes and can be compared with them.
  EXPECT_TRUE(comparison_->ComparisonStale());

  // The fixed price replaces the shares, which takes the bidder's labour back to 0. The net counts
  // the quantity, 20 * 4 = 80, whereas the bidder's Festpreis sum stays at 20.
  Type("K1", 2, PriceColumn::Festpreis, "Festpreis", 20);
  FindLine("K1", 2);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "Lohn"), 0);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "EP"), 20);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "Gesamt"), 80);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Netto"), 80);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Lohn"), 0);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Festpreis"), 20);
  // The post's sums are the rebuild's.
  comparison_->RebuildComparison();
  EXPECT_DOUBLE_EQ(Bidder("K1", "Netto"), 80);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Festpreis"), 20);

  // A price on an alternative position moves no sum.
  Type("K1", 3, PriceColumn::Festpreis, "Festpreis", 99);
  EXPECT_DOUBLE_EQ(Bidder("K1", "Netto"), 80);

  // A "%" line: 50 on a quantity of 3.
  SetRow(rows_[2], {{"Menge", 3.0}});
  FindLine("K1", 2);
  // Unit and quantity are set without the price-entry calls, so neither counts as a typed price.
  lines_->Edit();
  awards::SetText(*lines_, "Einheit", "%");
  awards::SetReal(*lines_, "Menge", 3);
  lines_->Post();
  Type("K1", 2, PriceColumn::Festpreis, "Festpreis", 50);
  FindLine("K1", 2);
  EXPECT_DOUBLE_EQ(awards::Real(*lines_, "Gesamt"), 1.5);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('|').toStdString();
}

}  // namespace
}  // namespace awards_test
