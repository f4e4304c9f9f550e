// The sheets "Gruppen" and "Deckung": sums by calculation group and by scope, the panel shown,
// new group factors and wanted coverages applied to the positions, and the questions answered No.
#include <gtest/gtest.h>

#include "calc/core/KalkSheets.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace {

using calc::KalkCoverageSheet;
using calc::KalkGroupSheet;
using calc_test::LotRow;
using calc_test::PositionRow;
using calc_test::TestRowStore;
using calc_test::TitleRow;

// Works on a copy of the row and returns it, so it can wrap the row builders inside the list
// below.
calc::TKalkZeile InGroup(calc::TKalkZeile row, const QString& gruppe) {
  row.Gruppe = gruppe;
  return row;
}

// One lot and title with rows of different sorts, so that each test can see which rows are summed
// and which receive a new factor.
class GroupSheetTest : public calc_test::SheetsFixture {
 protected:
  void SetUp() override {
    SheetsFixture::SetUp();
    // Kinds and levels count from 1. The array starts zeroed and a new factor is divided by its
    // entry, so all are set to 1; a test that needs another divisor changes it.
    for (int k = 1; k <= calc::kTotalsRows; ++k)
      for (int l = 1; l <= calc::kCalcLevels; ++l) end_[k][l] = 1;
    // A fixed price with quantity 4. Its amounts stand in kind 6 and are expected in the group as
    // 80 and 60, not as 320 and 240.
    calc::TKalkZeile fixed = PositionRow("01", "1", 4);
    fixed.FestOn[1] = true;
    fixed.Wert[6][1] = 80;
    fixed.Netto[6][1] = 60;
    calc::TKalkZeile percent = PositionRow("01", "1", 1);
    percent.Einheit = QStringLiteral("%");
    percent.Wert[7][1] = 5;
    // Print state 3 keeps the row out of the group sums, but a new group factor still reaches it.
    calc::TKalkZeile alternative = PositionRow("01", "1", 1, {{1, 10, 1.5}});
    alternative.StatDr = 3;
    // A supplement is neither summed nor given the new factor, though it carries the same group.
    calc::TKalkZeile supplement = PositionRow("01", "1", 1, {{1, 10, 1.5}});
    supplement.Nachtrag = true;
    calc::TKalkZeile wageAndMaterial = PositionRow("01", "1", 1, {{1, 10, 1.5}});
    wageAndMaterial.StatDr = 8;  // priced, neither summed nor given factors
    // The tests address these rows by index: 0 to 5 and 7 are in group 12, 6 is in group 13, and 8
    // is a title without costs.
    store_.rows = {
        InGroup(PositionRow("01", "1", 2, {{1, 10, 1.5}}), "12"),
        InGroup(PositionRow("01", "1", 3, {{1, 10, 1.5}}), "12"),
        InGroup(fixed, "12"),
        InGroup(percent, "12"),
        InGroup(alternative, "12"),
        InGroup(supplement, "12"),
        InGroup(PositionRow("01", "1", 1, {{2, 20, 1.25}}), "13"),
        InGroup(wageAndMaterial, "12"),
        TitleRow("01", "2"),
    };
  }

  calc::KalkMultipliers end_ = {};
  // The sheet works on the store and the end multipliers of this fixture, so a test can change
  // them after construction. The lookup knows group 12 alone; 13 has to show the text for an
  // unknown group.
  KalkGroupSheet sheet_{store_, end_,
                        [](const QString& gruppe) -> std::optional<QString> {
                          if (gruppe == QLatin1String("12")) return QStringLiteral("Elektro");
                          return std::nullopt;
                        },
                        current_};
};

TEST_F(GroupSheetTest, GroupRowsAndTheirDetails) {
  // The argument is the list row to show at once, so the panel is already filled for group 12.
  sheet_.LoadGroupList(0);
  ASSERT_EQ(sheet_.Rows().size(), 2u);
  const calc::TGrpZeile& g12 = sheet_.Rows()[0];
  EXPECT_EQ(g12.Gruppe, QStringLiteral("12"));
  EXPECT_EQ(g12.Bez, QStringLiteral("Elektro"));
  // Quantity times cost of the first two rows, 2*10 + 3*10 = 50, and 75 with the factor 1.5. The
  // alternative, the supplement and the row with print state 8 would each add 10 if they were
  // counted.
  EXPECT_DOUBLE_EQ(g12.Netto[1], 50);
  EXPECT_DOUBLE_EQ(g12.Brutto[1], 75);
  EXPECT_DOUBLE_EQ(g12.Gewinn[1], 25);
  // The fixed price and the percentage without the quantity, and in their own rows only.
  EXPECT_DOUBLE_EQ(g12.Brutto[6], 80);
  EXPECT_DOUBLE_EQ(g12.Netto[6], 60);
  EXPECT_DOUBLE_EQ(g12.Brutto[7], 5);
  // The percentage has no net cost, so its whole amount counts as profit.
  EXPECT_DOUBLE_EQ(g12.Gewinn[7], 5);
  const calc::TGrpZeile& g13 = sheet_.Rows()[1];
  EXPECT_EQ(g13.Bez, calc::kNoGroupText);
  EXPECT_DOUBLE_EQ(g13.Brutto[2], 25);

  const calc::GroupPanel& p = sheet_.Panel();
  EXPECT_EQ(sheet_.RememberedRow(), 0);
  // Derived from the sums, 75 / 50. Kind 2 has no cost in this group, so its factor has no value
  // instead of a 0.
  EXPECT_DOUBLE_EQ(*p.F[1], 1.5);
  EXPECT_DOUBLE_EQ(*p.FN[1], 1.5);
  EXPECT_FALSE(p.F[2]);
  // Net is 50 + 60. Gross is 75 + 80 + 5, so the fixed price and the percentage count in the
  // totals although no factor applies to them.
  EXPECT_DOUBLE_EQ(p.Nges, 110);
  EXPECT_DOUBLE_EQ(p.Bges, 160);
  EXPECT_DOUBLE_EQ(p.Dges, 50);
  EXPECT_DOUBLE_EQ(p.BN[1], 75);
  EXPECT_DOUBLE_EQ(p.BNges, 160);
  EXPECT_DOUBLE_EQ(*p.Fges, 160.0 / 110);

  // Another group shows no wage factor rather than the one shown before.
  sheet_.EnterRow(1);
  EXPECT_FALSE(sheet_.Panel().F[1]);
  EXPECT_FALSE(sheet_.Panel().FN[1]);
  EXPECT_DOUBLE_EQ(*sheet_.Panel().FN[2], 1.25);
  EXPECT_FALSE(sheet_.Changed());

  sheet_.SetNewFactor(2, 1.5);
  EXPECT_TRUE(sheet_.Changed());
  // The cost of 20 times the new 1.5. The panel follows at once, while the position rows wait
  // until the change is applied.
  EXPECT_DOUBLE_EQ(sheet_.Panel().BN[2], 30);
  EXPECT_DOUBLE_EQ(*sheet_.Panel().FNges, 30.0 / 20);

  // Without a catalogue lookup the designations stay empty.
  KalkGroupSheet bare(store_, end_, {}, current_);
  bare.LoadGroupList(-1);
  EXPECT_TRUE(bare.Rows()[1].Bez.isEmpty());
  // With -1 the list is loaded but no row counts as shown.
  EXPECT_EQ(bare.RememberedRow(), -1);
}

// The end multiplier is applied on top of a position's factor, so the wanted factor 2.0 is stored
// as 2.0 / 1.25 = 1.6.
TEST_F(GroupSheetTest, NewFactorIsDividedByTheEndMultiplier) {
  end_[1][1] = 1.25;
  sheet_.LoadGroupList(0);
  sheet_.SetNewFactor(1, 2.0);
  // The panel shows the gross for the factor as entered, 50 * 2.0, before any division.
  EXPECT_DOUBLE_EQ(sheet_.Panel().BN[1], 100);
  // Answers are queued before the call that asks, because the question is put and answered within
  // it.
  messages_->QueueAnswer(MessageAnswer::Yes);
  sheet_.LeaveRow(0);

  ASSERT_EQ(Questions(), 1);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("Gruppenkalkulation")));
  // The fixed price and the alternative take the factor too. The percentage row, index 3, is
  // written back with them.
  for (int i : {0, 1, 2, 4}) {
    EXPECT_DOUBLE_EQ(store_.rows[size_t(i)].Faktor[1][1], 1.6) << i;
    // A kind without a new factor keeps its factor.
    EXPECT_DOUBLE_EQ(store_.rows[size_t(i)].Faktor[2][1], 1) << i;
  }
  EXPECT_DOUBLE_EQ(store_.rows[5].Faktor[1][1], 1.5);   // supplement
  EXPECT_DOUBLE_EQ(store_.rows[7].Faktor[1][1], 1.5);   // print state 8
  EXPECT_DOUBLE_EQ(store_.rows[6].Faktor[2][1], 1.25);  // other group
  EXPECT_EQ(store_.written, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, false}}));
  EXPECT_FALSE(sheet_.Changed());
  // Loaded again from the repriced rows.
  EXPECT_DOUBLE_EQ(sheet_.Rows()[0].Brutto[1], 5 * 16);
  // After the reload the panel shows the factor now held by the rows, 1.6, and no longer the 2.0
  // typed in.
  EXPECT_DOUBLE_EQ(*sheet_.Panel().FN[1], 1.6);
}

// Refusing discards the new factors, whereas changing the level first settles them on the level
// being left.
TEST_F(GroupSheetTest, NoDropsTheFactorsAndLevelChangeAppliesFirst) {
  sheet_.LoadGroupList(0);
  sheet_.SetNewFactor(1, 3.0);
  messages_->QueueAnswer(MessageAnswer::No);
  sheet_.ApplyGroupFactors(0);
  EXPECT_TRUE(store_.written.empty());
  EXPECT_FALSE(sheet_.Changed());
  // Back to the factor that follows from the sums, 75 / 50.
  EXPECT_DOUBLE_EQ(*sheet_.Panel().FN[1], 1.5);
  // A totals pass starts even after No, though no row was written.
  EXPECT_EQ(store_.starts.size(), 1u);

  // Leaving a row without a change asks nothing.
  sheet_.LeaveRow(0);
  // Still the one question from the refusal above.
  EXPECT_EQ(Questions(), 1);

  sheet_.SetNewFactor(1, 2.0);
  messages_->QueueAnswer(MessageAnswer::Yes);
  sheet_.ChangeLevel(2);
  // Index 2 is the level: the factor must land on level 1, where it was entered, and level 2 must
  // keep its 1.
  EXPECT_DOUBLE_EQ(store_.rows[0].Faktor[1][1], 2.0);  // on the level left
  EXPECT_DOUBLE_EQ(store_.rows[0].Faktor[1][2], 1);
  EXPECT_EQ(store_.levels, std::vector<int>{2});
  // The shown row survives the change of level.
  EXPECT_EQ(sheet_.RememberedRow(), 0);
}

// ---- Coverage

class CoverageSheetTest : public calc_test::SheetsFixture {
 protected:
  // Two lots, the first with two titles. Title 1 has wage costs and time; title 2 has a fixed
  // price and a percentage, whose times must not count.
  void SetUp() override {
    SheetsFixture::SetUp();
    // Together with the next row this gives a wage cost of 2*100 + 200 = 400, a gross of 520 and a
    // time of 2*90 + 180 = 360, which the hourly figures take as 6 hours. Kind 2 has a factor but
    // no cost.
    calc::TKalkZeile a = PositionRow("01", "1", 2, {{1, 100, 1.3}, {2, 0, 1.3}});
    a.Zeit1[1] = 90;
    calc::TKalkZeile b = PositionRow("01", "1", 1, {{1, 200, 1.3}, {2, 0, 1.3}});
    b.Zeit1[1] = 180;
    // The cost in kind 1 and the time are there to be ignored: a fixed price counts through its
    // price and its net in kind 6.
    calc::TKalkZeile fixed = PositionRow("01", "2", 2, {{1, 30, 1}});
    fixed.FestOn[1] = true;
    fixed.Preis[1] = 50;
    fixed.Netto[6][1] = 30;
    fixed.Zeit1[1] = 60;
    calc::TKalkZeile percent = PositionRow("01", "2", 1, {{1, 10, 1.3}});
    percent.Einheit = QStringLiteral("%");
    percent.Zeit1[1] = 30;
    // Row indexes matter to the tests: lots at 0 and 7, titles at 1 and 4, positions at 2, 3, 5, 6
    // and 8.
    store_.rows = {LotRow("01", QStringLiteral("Rohbau")),
                   TitleRow("01", "1", QStringLiteral("Mauerwerk")),
                   a,
                   b,
                   TitleRow("01", "2", QStringLiteral("Putz und Estrich im ganzen Haus")),
                   fixed,
                   percent,
                   LotRow("02", QStringLiteral("Ausbau")),
                   PositionRow("02", "1", 1, {{1, 50, 1}})};
    // Seven parts follow the number. They are trimmed and joined by one blank each, and empty
    // parts keep their blank, hence the double blank and the three at the end of the expected
    // text.
    sheet_.FillCoverageList(QStringLiteral("4711"), {QStringLiteral("Herr "),
                                                     QStringLiteral("Neubau"),
                                                     QString(),
                                                     QStringLiteral("Haus"),
                                                     {},
                                                     {},
                                                     {}});
  }

  KalkCoverageSheet sheet_{store_, current_};
};

TEST_F(CoverageSheetTest, EntriesAndSumsByScope) {
  const auto& e = sheet_.Entries();
  // The project itself, two lots and two titles; positions get no entry.
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].Text, QStringLiteral("Kommision: 4711 Herr Neubau  Haus   "));
  EXPECT_EQ(e[1].Text, QStringLiteral("L: 01 Rohbau"));
  EXPECT_EQ(e[1].RowIndex, 0);
  EXPECT_EQ(e[2].Text, QStringLiteral("T: 1 Mauerwerk"));
  // Points back to the title's row in the store. Entry numbers and row indexes differ, so one must
  // not be used for the other.
  EXPECT_EQ(e[3].RowIndex, 4);
  EXPECT_EQ(e[4].Text, QStringLiteral("L: 02 Ausbau"));
  EXPECT_EQ(sheet_.Selected(), 0);
  // Lot 01 gives 400 and the percentage's 10, lot 02 gives 50. The fixed price's wage of 30 per
  // unit would add 60.
  EXPECT_DOUBLE_EQ(sheet_.Sums().Netto[1], 400 + 10 + 50);  // not the fixed price's wage

  // The fixed price: quantity x price in row 6 and no time; the percentage: in the cost kinds,
  // no time.
  const calc::TGrpZeile t2 = calc::SumCoverage(store_, 1, {'T', "01", "2"});
  // Quantity 2 times the price 50, and below it 2 times the net 30.
  EXPECT_DOUBLE_EQ(t2.Brutto[6], 100);
  EXPECT_DOUBLE_EQ(t2.Netto[6], 60);
  EXPECT_DOUBLE_EQ(t2.Netto[1], 10);
  EXPECT_DOUBLE_EQ(t2.Brutto[1], 13);
  EXPECT_DOUBLE_EQ(t2.Zeit, 0);
  // The whole lot has the time of title 1, as title 2 adds none.
  EXPECT_DOUBLE_EQ(calc::SumCoverage(store_, 1, {'L', "01", {}}).Zeit, 360);

  // A scope without time: gross unchanged, no coverage.
  sheet_.Select(3);
  EXPECT_DOUBLE_EQ(sheet_.Panel().BN[1], 13);
  EXPECT_DOUBLE_EQ(sheet_.Panel().BN[6], 100);
  EXPECT_DOUBLE_EQ(*sheet_.Panel().FNges, 0);
  EXPECT_EQ(sheet_.PopupValues().First, QStringLiteral("keine Zeit"));
  EXPECT_EQ(sheet_.PopupValues().Second, QStringLiteral("keine Zeit"));
}

TEST_F(CoverageSheetTest, WantedCoverageOfATitle) {
  // Entry 2 is title 1, that is, the store rows 2 and 3.
  sheet_.Select(2);
  // A reference to the sheet's own panel, so the later checks through it see what SetCoverage and
  // the reload have changed.
  const calc::GroupPanel& p = sheet_.Panel();
  EXPECT_DOUBLE_EQ(sheet_.Sums().Zeit, 360);
  // Coverage is the surplus per hour: (520 - 400) / 6 = 20.
  EXPECT_DOUBLE_EQ(*p.FN[1], 20);
  EXPECT_DOUBLE_EQ(p.BN[1], 520);
  EXPECT_DOUBLE_EQ(*p.FNges, 20);
  EXPECT_EQ(sheet_.PopupValues().First, QStringLiteral("     86,67"));   // 520 / 6
  EXPECT_EQ(sheet_.PopupValues().Second, QStringLiteral("     20,00"));  // 120 / 6

  sheet_.SetCoverage(1, 30.0);
  EXPECT_TRUE(sheet_.Changed());
  // The wanted gross is the cost plus coverage times hours, 400 + 30 * 6.
  EXPECT_DOUBLE_EQ(p.BN[1], 580);
  messages_->QueueAnswer(MessageAnswer::Yes);
  EXPECT_TRUE(sheet_.ApplyCoverageFactors());
  EXPECT_TRUE(messages_->Messages()[0].text.startsWith(QStringLiteral("ACHTUNG!")));
  for (int i : {2, 3}) {
    // Both positions get the same factor, wanted gross over cost: 580 / 400 = 1.45, whatever
    // factor they had before.
    EXPECT_DOUBLE_EQ(store_.rows[size_t(i)].Faktor[1][1], 1.45) << i;
    // No material cost in scope: the material factor stays.
    EXPECT_DOUBLE_EQ(store_.rows[size_t(i)].Faktor[2][1], 1.3) << i;
  }
  EXPECT_DOUBLE_EQ(store_.rows[6].Faktor[1][1], 1.3);  // another title
  EXPECT_EQ(store_.written, (std::vector<int>{2, 3}));
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, false}}));
  EXPECT_FALSE(sheet_.Changed());
  EXPECT_DOUBLE_EQ(sheet_.Sums().Brutto[1], 580);
  EXPECT_DOUBLE_EQ(*p.FN[1], 30);
}

// Unlike the group sheet, a refusal here keeps the wanted coverage pending, so each further change
// of entry asks again.
TEST_F(CoverageSheetTest, NoKeepsTheMarkAndAsksAgain) {
  sheet_.Select(2);
  sheet_.SetCoverage(1, 30.0);
  messages_->QueueAnswer(MessageAnswer::No);
  sheet_.Select(1);
  EXPECT_TRUE(sheet_.Changed());
  EXPECT_EQ(Questions(), 1);
  messages_->QueueAnswer(MessageAnswer::No);
  // The mark is still set, so choosing another entry puts the question a second time.
  sheet_.Select(0);
  EXPECT_EQ(Questions(), 2);
  EXPECT_TRUE(store_.written.empty());

  // The level tab applies (here: asks) once, then shows the entry on the new level.
  messages_->QueueAnswer(MessageAnswer::No);
  sheet_.ChangeLevel(2);
  EXPECT_EQ(Questions(), 3);
  EXPECT_EQ(store_.levels, std::vector<int>{2});
  // The rows have no costs on level 2, so the sum shows that the new level is read.
  EXPECT_DOUBLE_EQ(sheet_.Sums().Netto[1], 0);
}

}  // namespace
