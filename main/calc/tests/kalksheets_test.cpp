// The sheets "Titel", "Los" and "Endpreis" of the calculation editor: the sums shown, multipliers
// entered, wanted totals, applying title and lot multipliers to the positions, storing the end
// multipliers in the project record of the real engine (and what a failed update leaves), the
// copper sums of a chain and the sums text of the price sheets.
#include <gtest/gtest.h>

#include "ControllSettings.h"
#include "calc/core/KalkSheets.h"
#include "calc/tests/CalcFixture.h"
#include "calc/tests/KalkSheetsFixture.h"

namespace {

using calc::KalkSumsSheet;
using calc::SumsPage;
using calc::SumsPanel;
using calc_test::Cost;
using calc_test::LotRow;
using calc_test::PositionRow;
using calc_test::TestRowStore;
using calc_test::TitleRow;

constexpr int G = calc::kSumsTotalRow;
constexpr int V = calc::kSumsVatRow;

// The sheet is handed these arrays and changes them in place, so the tests read the multipliers
// here directly. They are declared before the sheet, which takes them in its constructor.
class SumsSheetTest : public calc_test::SheetsFixture {
 protected:
  calc::KalkMultipliers title_ = {}, lot_ = {}, end_ = {};
  KalkSumsSheet sheet_{store_, firm_, title_, lot_, end_, current_};
};

// ---- Shown sums

TEST_F(SumsSheetTest, TitleOrLotSumsWithAndWithoutFlatVat) {
  // Kinds 1 and 2 have cost and factor, kind 6 stands for fixed prices and kind 7 for a percentage
  // without a net cost.
  calc::TKalkZeile row = LotRow("01");
  row.Netto[1][1] = 100, row.Wert[1][1] = 120, row.Faktor[1][1] = 1.2;
  row.Netto[2][1] = 50, row.Wert[2][1] = 55, row.Faktor[2][1] = 1.1;
  row.Netto[6][1] = 20, row.Wert[6][1] = 30;
  row.Wert[7][1] = 10;
  row.Netto[1][2] = 999;  // another level
  calc::KalkMultipliers mult = {};
  // Multipliers exist for kinds 1 to 5. The entries for 6 and 7 stay 0 here, yet those rows must
  // keep their 30 and 10.
  for (int k = 1; k <= 5; ++k) mult[k][1] = 1;
  mult[1][1] = 1.1;

  SumsPanel p;
  calc::FillTitleLotSums(p, row, mult, 1, firm_);
  EXPECT_DOUBLE_EQ(p.Netto[1], 100);
  EXPECT_DOUBLE_EQ(p.Faktor[1], 1.2);
  EXPECT_DOUBLE_EQ(p.Diff[1], 20);
  EXPECT_DOUBLE_EQ(p.Mult[1], 1.1);
  // The gross before is 100 * 1.2 = 120, and the multiplier takes it to 132. The new difference is
  // measured against the net cost, 132 - 100 = 32.
  EXPECT_DOUBLE_EQ(p.BruttoN[1], 132);
  EXPECT_DOUBLE_EQ(p.DiffN[1], 32);
  EXPECT_DOUBLE_EQ(p.BruttoN[2], 55);
  EXPECT_DOUBLE_EQ(p.BruttoN[6], 30);
  EXPECT_DOUBLE_EQ(p.BruttoN[7], 10);
  // Net is 100 + 50 + 20; gross is 120 + 55 + 30 + 10.
  EXPECT_DOUBLE_EQ(p.Netto[G], 170);
  EXPECT_DOUBLE_EQ(p.Brutto[G], 215);
  EXPECT_DOUBLE_EQ(p.Faktor[G], 215.0 / 170);
  // Only kind 1 has grown, by 12: 132 + 55 + 30 + 10 = 227. The difference to the net of 170 is
  // 57.
  EXPECT_DOUBLE_EQ(p.BruttoN[G], 227);
  EXPECT_DOUBLE_EQ(p.DiffN[G], 57);
  EXPECT_FALSE(p.VatRowFilled);
  EXPECT_DOUBLE_EQ(p.Brutto[V], 0);

  firm_.MwStPauschal = true;
  firm_.MwStS[0] = 19;
  // Filled into the same panel again, so the VAT row has to appear where it was empty before.
  calc::FillTitleLotSums(p, row, mult, 1, firm_);
  EXPECT_TRUE(p.VatRowFilled);
  EXPECT_TRUE(p.DiffNVatShown);
  // The VAT row shows the totals including the tax, 170 * 1.19, not the tax amount. The
  // differences are raised in the same way, 57 * 1.19 = 67.83.
  EXPECT_NEAR(p.Netto[V], 202.3, 1e-6);
  EXPECT_NEAR(p.Brutto[V], 255.85, 1e-6);
  EXPECT_NEAR(p.Diff[V], 53.55, 1e-6);
  EXPECT_NEAR(p.BruttoN[V], 270.13, 1e-6);
  EXPECT_NEAR(p.DiffN[V], 67.83, 1e-6);

  // Nothing to divide: the total factor is 0.
  calc::FillTitleLotSums(p, LotRow("02"), mult, 1, firm_);
  EXPECT_DOUBLE_EQ(p.Faktor[G], 0);
}

// The end price takes its figures from the totals of the whole project instead of a title or lot
// row, and treats the percentage, the VAT and empty sums differently.
TEST_F(SumsSheetTest, EndPriceFromTheProjectTotals) {
  calc::TKalkTotals t;
  t.Kosten[1][1] = 1000, t.MitFaktor[1][1] = 1200, t.Verkauf[1][1] = 1320;
  t.Kosten[2][1] = 500, t.MitFaktor[2][1] = 600, t.Verkauf[2][1] = 600;
  t.Kosten[6][1] = 100, t.MitFaktor[6][1] = 150, t.Spanne[6][1] = 50;
  t.MitFaktor[7][1] = 30, t.Verkauf[7][1] = 33, t.Spanne[7][1] = 33;
  t.Mwst[1] = 10, t.Mwst[2] = 20, t.Mwst[3] = 30;
  end_[1][1] = 1.1;  // the others are 0 and count 1

  SumsPanel p;
  calc::FillEndPrice(p, t, end_, 1, firm_, false);
  // The function corrects the array it is given: a multiplier of 0 is replaced by 1 in place, so
  // later users of the array don't multiply by 0.
  EXPECT_DOUBLE_EQ(end_[2][1], 1);
  EXPECT_DOUBLE_EQ(p.Mult[1], 1.1);
  EXPECT_DOUBLE_EQ(p.Mult[2], 1);
  EXPECT_DOUBLE_EQ(p.Faktor[1], 1.2);
  EXPECT_DOUBLE_EQ(p.Faktor[3], 1);  // no outside service: factor 1
  // The selling value from the totals, 1200 * 1.1, and below it the difference to the cost of
  // 1000.
  EXPECT_DOUBLE_EQ(p.BruttoN[1], 1320);
  EXPECT_DOUBLE_EQ(p.DiffN[1], 320);
  EXPECT_DOUBLE_EQ(p.BruttoN[6], 150);
  // The percentage shows its value with factor, 30, while its difference is already the 33 from
  // the totals.
  EXPECT_DOUBLE_EQ(p.BruttoN[7], 30);
  EXPECT_DOUBLE_EQ(p.DiffN[6], 50);
  EXPECT_DOUBLE_EQ(p.DiffN[7], 33);
  // 1000 + 500 + 100; the percentage has no cost. The gross is 1200 + 600 + 150 + 30.
  EXPECT_DOUBLE_EQ(p.Netto[G], 1600);
  EXPECT_DOUBLE_EQ(p.Brutto[G], 1980);
  EXPECT_DOUBLE_EQ(p.Faktor[G], 1980.0 / 1600);
  // 1320 + 600 + 150 + 30, with the percentage at its shown 30.
  EXPECT_DOUBLE_EQ(p.BruttoN[G], 2100);
  // The sum of the difference column, 320 + 100 + 50 + 33, and not 2100 - 1600 = 500, because the
  // percentage row shows 30 but counts 33 as its difference.
  EXPECT_DOUBLE_EQ(p.DiffN[G], 503);
  // Without flat VAT the VAT amounts of the totals pass.
  EXPECT_DOUBLE_EQ(p.Netto[V], 1610);
  EXPECT_DOUBLE_EQ(p.Brutto[V], 2000);
  EXPECT_DOUBLE_EQ(p.Diff[V], 390);
  EXPECT_DOUBLE_EQ(p.BruttoN[V], 2130);
  EXPECT_FALSE(p.DiffNVatShown);

  // Right after an end sum the percentage row shows its selling value.
  calc::FillEndPrice(p, t, end_, 1, firm_, true);
  EXPECT_DOUBLE_EQ(p.BruttoN[7], 33);

  firm_.MwStPauschal = true;
  firm_.MwStS[0] = 19;
  calc::FillEndPrice(p, t, end_, 1, firm_, false);
  EXPECT_NEAR(p.Netto[V], 1904, 1e-6);
  EXPECT_NEAR(p.Brutto[V], 2356.2, 1e-6);
  EXPECT_NEAR(p.BruttoN[V], 2499, 1e-6);
  // The total of the difference column with tax, 503 * 1.19, so the 3 from the percentage is
  // carried along.
  EXPECT_NEAR(p.DiffN[V], 598.57, 1e-6);

  // Empty totals: the total factor keeps what it showed, the kinds show 1.
  calc::FillEndPrice(p, calc::TKalkTotals{}, end_, 1, firm_, false);
  // This works because the same panel is passed again; title and lot sums show 0 in this
  // situation.
  EXPECT_DOUBLE_EQ(p.Faktor[G], 1980.0 / 1600);
  EXPECT_DOUBLE_EQ(p.Faktor[1], 1);
}

// ---- Multipliers entered

TEST_F(SumsSheetTest, EnteringAMultiplierOnEachPage) {
  // Opening the project takes the end multipliers from the store and sets those of titles and lots
  // to 1 on all levels.
  store_.multipl[1][1] = 1.05;
  sheet_.OpenProject();
  EXPECT_DOUBLE_EQ(end_[1][1], 1.05);
  EXPECT_DOUBLE_EQ(lot_[3][2], 1);

  calc::TKalkZeile lot = LotRow("01");
  lot.Wert[1][1] = 100;
  sheet_.Show(SumsPage::Lot, lot);
  // Compared with the current multiplier of 1; an equal value sets no mark, so leaving the lot
  // later would ask nothing.
  sheet_.EnterMultiplier(SumsPage::Lot, 1, 1, lot);  // unchanged: nothing
  EXPECT_FALSE(sheet_.Changed(SumsPage::Lot, 1));
  sheet_.EnterMultiplier(SumsPage::Lot, 1, 1.25, lot);
  EXPECT_TRUE(sheet_.Changed(SumsPage::Lot, 1));
  EXPECT_DOUBLE_EQ(lot_[1][1], 1.25);
  // The panel is recalculated at once, 100 * 1.25. The positions stay as they are until the lot is
  // committed, so no pass starts and the store's multipliers don't change.
  EXPECT_DOUBLE_EQ(sheet_.Panel().BruttoN[1], 125);
  EXPECT_TRUE(store_.starts.empty());
  EXPECT_DOUBLE_EQ(store_.multipl[1][1], 1.05);

  // On the end price every position is priced again and written back.
  sheet_.Show(SumsPage::EndPrice);
  sheet_.EnterMultiplier(SumsPage::EndPrice, 2, 1.3);
  EXPECT_TRUE(sheet_.Changed(SumsPage::EndPrice, 1));
  EXPECT_DOUBLE_EQ(end_[2][1], 1.3);
  // An end multiplier is handed to the store as soon as it is entered, because the pass that
  // follows prices the positions with it.
  EXPECT_DOUBLE_EQ(store_.multipl[2][1], 1.3);
  // The passes started for the end price have both flags set; those after a title or lot commit
  // have the second one off.
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, true}}));
}

// ---- Applying title and lot multipliers

class TitleLotApplyTest : public SumsSheetTest {
 protected:
  // Adds two lots, the first with two titles and a fixed price, so that a walk that goes too far
  // or stops too early shows in the rows written.
  void SetUp() override {
    SumsSheetTest::SetUp();
    calc::TKalkZeile fixed = PositionRow("01", "1", 2, {{1, 50, 1.2}});
    fixed.FestOn[1] = true;
    fixed.Preis[1] = 250;
    // The builder has priced the row without the fixed price set afterwards, so it is priced once
    // more to make its amounts agree.
    TestRowStore::Price(fixed, 1, store_.multipl);
    // Row 0 is lot 01 and row 1 its first title with positions 2 and 3. Row 4 is the second title
    // with position 5, and row 6 is lot 02 with position 7.
    store_.rows = {LotRow("01"),
                   TitleRow("01", "1"),
                   PositionRow("01", "1", 2, {{1, 100, 1.2}, {2, 40, 1.1}}),
                   fixed,
                   TitleRow("01", "2"),
                   PositionRow("01", "2", 1, {{1, 10, 1.2}}),
                   LotRow("02"),
                   PositionRow("02", "1", 1, {{1, 10, 1.2}})};
    store_.rows[0].Faktor[1][1] = 1.2;
    sheet_.OpenProject();
  }
};

// The lot's multiplier is worked into the factors of its positions across title borders;
// afterwards the lot is unmarked again.
TEST_F(TitleLotApplyTest, LotMultiplierReachesEveryPositionOfTheLot) {
  sheet_.EnterMultiplier(SumsPage::Lot, 1, 1.1, store_.rows[0]);
  messages_->QueueAnswer(MessageAnswer::Yes);
  sheet_.CommitTitleLot(SumsPage::Lot, 0);

  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("Loskalkulation")));
  // The old factor times the multiplier, 1.2 * 1.1 = 1.32. Title rows on the way are passed over
  // and not written.
  for (int i : {2, 3, 5}) EXPECT_NEAR(store_.rows[size_t(i)].Faktor[1][1], 1.32, 1e-12) << i;
  EXPECT_DOUBLE_EQ(store_.rows[2].Faktor[2][1], 1.1);  // multiplier 1
  // The value per unit at the new factor, 100 * 1.32, shows that the row was priced again and not
  // just given another factor.
  EXPECT_DOUBLE_EQ(store_.rows[2].Wert[1][1], 132);
  // A fixed price stays, its factor changes all the same.
  EXPECT_DOUBLE_EQ(store_.rows[3].Preis[1], 250);
  // Quantity 2 times the fixed price of 250.
  EXPECT_DOUBLE_EQ(store_.rows[3].Gesamt, 500);
  // The walk stops at the next lot.
  EXPECT_DOUBLE_EQ(store_.rows[7].Faktor[1][1], 1.2);
  EXPECT_EQ(store_.written, (std::vector<int>{2, 3, 5}));
  // The lot row's own factor goes from 1.2 to 1, although the row is not among those written.
  EXPECT_DOUBLE_EQ(store_.rows[0].Faktor[1][1], 1);
  EXPECT_FALSE(sheet_.Changed(SumsPage::Lot, 1));
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, false}}));
}

TEST_F(TitleLotApplyTest, TitleMultiplierStopsAtTheNextTitle) {
  sheet_.EnterMultiplier(SumsPage::Title, 1, 2, store_.rows[1]);
  messages_->QueueAnswer(MessageAnswer::Yes);
  sheet_.CommitTitleLot(SumsPage::Title, 1);
  EXPECT_TRUE(messages_->Messages()[0].text.contains(QStringLiteral("Titelkalkulation")));
  // 1.2 * 2, while position 5 under the next title of the same lot keeps its 1.2.
  EXPECT_DOUBLE_EQ(store_.rows[2].Faktor[1][1], 2.4);
  EXPECT_DOUBLE_EQ(store_.rows[5].Faktor[1][1], 1.2);
  EXPECT_EQ(store_.written, (std::vector<int>{2, 3}));
}

TEST_F(TitleLotApplyTest, CommitWithoutYesOrWithoutMark) {
  // "Nein" drops the multipliers; nothing is written.
  sheet_.EnterMultiplier(SumsPage::Title, 1, 2, store_.rows[1]);
  messages_->QueueAnswer(MessageAnswer::No);
  sheet_.CommitTitleLot(SumsPage::Title, 1);
  EXPECT_DOUBLE_EQ(title_[1][1], 1);
  EXPECT_FALSE(sheet_.Changed(SumsPage::Title, 1));
  EXPECT_TRUE(store_.written.empty());
  EXPECT_DOUBLE_EQ(store_.rows[2].Faktor[1][1], 1.2);
  // The refusal still starts one totals pass.
  EXPECT_EQ(store_.starts.size(), 1u);

  // Without a mark: a title asks nothing and runs no pass, a lot runs its totals pass.
  store_.starts.clear();
  sheet_.CommitTitleLot(SumsPage::Title, 1);
  EXPECT_TRUE(store_.starts.empty());
  sheet_.CommitTitleLot(SumsPage::Lot, 0);
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, false}}));
  // The two commits without a mark have added no question to the first one.
  EXPECT_EQ(Questions(), 1);

  // A current row of another kind is not walked from.
  sheet_.EnterMultiplier(SumsPage::Lot, 1, 3, store_.rows[0]);
  messages_->QueueAnswer(MessageAnswer::Yes);
  // Row 2 is a position. Even with a mark and a Yes, no factor may be changed from there, since
  // the lot to walk is not the current row.
  sheet_.CommitTitleLot(SumsPage::Lot, 2);
  EXPECT_TRUE(store_.written.empty());
}

// A wanted total is turned into one common multiplier for kinds 1 to 5. The fixed prices can't be
// scaled, so they are taken off first.
TEST_F(SumsSheetTest, WantedTotalOnTitleAndLotPages) {
  calc::TKalkZeile title = TitleRow("01", "1");
  // 100000 can be scaled and 2000 is fixed.
  title.Wert[1][1] = 60000, title.Wert[2][1] = 40000, title.Wert[6][1] = 2000;
  struct Case {
    bool flatVat;
    double wanted;
    MessageAnswer answer;
    double multiplier;
    bool marked;
  };
  // First case: (110000 - 2000) / 100000 = 1.08. With flat VAT, 119000 / 1.19 = 100000 comes first
  // and then (100000 - 2000) / 100000 = 0.98. A wanted 2000 leaves 0 to spread, which would make
  // every multiplier 0, so the multipliers and the mark stay as they were even with a Yes.
  const Case cases[] = {
      {false, 110000, MessageAnswer::Yes, 1.08, true},
      {true, 119000, MessageAnswer::Yes, 0.98, true},  // 100000 without VAT
      {false, 110000, MessageAnswer::No, 1, false},
      {false, 2000, MessageAnswer::Yes, 1, false},  // nothing wanted beyond the fixed prices
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wanted);
    firm_.MwStPauschal = c.flatVat;
    firm_.MwStS[0] = 19;
    // Sets the multipliers of the round before back to 1, the value the refused and the impossible
    // case are expected to keep.
    sheet_.OpenProject();
    sheet_.Show(SumsPage::Title, title);
    messages_->QueueAnswer(c.answer);
    // A title page stores nothing in the project record, so no project is passed, and the status
    // is 0 even when the answer is No.
    EXPECT_EQ(sheet_.WantedTotal(SumsPage::Title, c.wanted, c.flatVat, nullptr, title), 0);
    for (int k = 1; k <= 5; ++k) EXPECT_NEAR(title_[k][1], c.multiplier, 1e-12);
    EXPECT_EQ(sheet_.Changed(SumsPage::Title, 1), c.marked);
    if (c.marked) {
      EXPECT_NEAR(sheet_.Panel().BruttoN[1], 60000 * c.multiplier, 1e-6);
    }
    // The total is pending like a typed multiplier: the positions wait for the commit.
    EXPECT_TRUE(store_.starts.empty());
    // The check for no questions after the loop depends on the messages of the last round being
    // gone.
    messages_->Clear();
  }
  // The shown value again: no question.
  sheet_.Show(SumsPage::Title, title);
  // Passes the total exactly as the panel shows it, so there is nothing to change.
  sheet_.WantedTotal(SumsPage::Title, sheet_.Panel().BruttoN[G], false, nullptr, title);
  EXPECT_EQ(Questions(), 0);
}

// The sums go to the price sheets as one text with fixed places, so the order and number of the
// fields must not change.
TEST_F(SumsSheetTest, SumsTextForThePriceSheets) {
  calc::TKalkTotals t;
  const double kosten[] = {0, 100.5, 200, 0, 40, 5.555};
  const double faktor[] = {0, 120, 240, 0, 44, 6};
  const double verkauf[] = {0, 132, 264, 0, 48.4, 6.6};
  for (int k = 1; k <= 5; ++k) {
    t.Kosten[k][2] = kosten[k];
    t.MitFaktor[k][2] = faktor[k];
    // Would show up as 77,00 if the wrong level were read.
    t.Verkauf[k][2] = verkauf[k];
    t.Kosten[k][1] = 77;  // another level
  }
  t.LohnZeit[2] = 135;
  t.MitFaktor[6][2] = 1500.004;
  t.MitFaktor[7][2] = 2.345;
  // The last argument is added to kind 2 in all three of its places: 200, 240 and 264 become
  // 207,25, 247,25 and 271,25. Kind 3 is empty and still fills its fields with 0,00. Amounts are
  // rounded to two places, 5.555 to 5,56 and 1500.004 to 1500,00.
  EXPECT_EQ(calc::PriceSheetSumsText(t, 2, 12.5, 3, 7.25),
            QStringLiteral("135,00;12,50;3,00;100,50;120,00;207,25;247,25;0,00;0,00;40,00;44,00;"
                           "5,56;6,00;132,00;271,25;0,00;48,40;6,60;1500,00;2,35"));
  // Twenty fields make nineteen separators, with empty totals as well.
  EXPECT_EQ(calc::PriceSheetSumsText(calc::TKalkTotals{}, 1, 0, 0, 0).count(u';'), 19);

  // Up to ten digits before the comma the number has two decimals and no grouping. From eleven
  // digits on it changes to an exponent form without padding or a plus sign, so -20000000000
  // becomes -2E10.
  const std::pair<double, const char*> numbers[] = {
      {0, "0,00"},
      {-12.5, "-12,50"},
      {1234567.891, "1234567,89"},
      {9999999999.99, "9999999999,99"},
      {12345678901.5, "1,23456789015E10"},
      {-20000000000, "-2E10"},
  };
  for (const auto& [value, text] : numbers)
    EXPECT_EQ(calc::PriceSheetNumber(value), QString::fromLatin1(text)) << value;
}

// ---- The project record

class EndMultiplierStoreTest : public calc_test::CalcFixture {
 protected:
  // The message service is handed over by move, and the raw pointer kept beforehand is used to
  // queue answers and read messages. The project is opened before the end price is shown, since
  // that page displays the multipliers loaded by it.
  void SetUp() override {
    CalcFixture::SetUp();
    auto messages = std::make_unique<RecordingMessageService>();
    messages_ = messages.get();
    SetMessageService(std::move(messages));
    store_.totals.MitFaktor[1][1] = 60000;
    store_.totals.MitFaktor[2][1] = 40000;
    store_.totals.MitFaktor[6][1] = 2000;
    sheet_.OpenProject();
    sheet_.Show(SumsPage::EndPrice);
  }
  void TearDown() override {
    SetMessageService(nullptr);
    CalcFixture::TearDown();
  }

  // Reads through a view of its own, so the value comes from the stored record and not from the
  // buffer the sheet has just filled. The field name is made of kind and then level, such as
  // MULTIPL32.
  double StoredMultiplier(int k, int l) {
    auto reread = ProjectView();
    EXPECT_EQ(reread->GetEqual(), 0);
    return Real(*reread, "MULTIPL" + std::to_string(k) + std::to_string(l));
  }

  // Deletes the project record behind the project view, so that its update fails.
  void DeleteProject() {
    // A second view does the deleting, so the fixture's project view still holds the record and
    // fails when it tries to update it.
    auto other = ProjectView();
    ASSERT_EQ(other->GetEqual(), 0);
    ASSERT_EQ(other->Delete(), 0);
  }

  TestRowStore store_;
  TFirmSettings firm_;
  calc::KalkMultipliers title_ = {}, lot_ = {}, end_ = {};
  calc_test::CurrentMessages current_;
  KalkSumsSheet sheet_{store_, firm_, title_, lot_, end_, current_};
  RecordingMessageService* messages_ = nullptr;
};

// On the end price a wanted total goes through three places in turn: the sheet's multipliers, the
// project record and the store that prices the positions.
TEST_F(EndMultiplierStoreTest, WantedTotalIsStoredBeforePositionsArePriced) {
  messages_->QueueAnswer(MessageAnswer::Yes);
  // (110000 - 2000) / 100000 = 1.08, with the 2000 of fixed prices taken off first.
  ASSERT_EQ(sheet_.WantedTotal(SumsPage::EndPrice, 110000, false, fkt_.get()), 0);
  for (int k = 1; k <= 5; ++k) {
    EXPECT_NEAR(end_[k][1], 1.08, 1e-12);
    EXPECT_NEAR(store_.multipl[k][1], 1.08, 1e-12);
    EXPECT_DOUBLE_EQ(StoredMultiplier(k, 1), calc_test::Stored(1.08));
    // The stored multiplier of another level must not follow the wanted total.
    EXPECT_DOUBLE_EQ(StoredMultiplier(k, 2), 1);
  }
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, true}}));
  // The end sum counts as running until the sheet is told that the totals are done; the return of
  // the call doesn't end it.
  EXPECT_TRUE(sheet_.EndSumRunning());
  sheet_.TotalsDone();
  EXPECT_FALSE(sheet_.EndSumRunning());
}

TEST_F(EndMultiplierStoreTest, CommittingTheEndPriceStoresEveryLevel) {
  EXPECT_EQ(sheet_.StoreEndMultipliers(*fkt_), 0);  // no mark: nothing
  EXPECT_TRUE(store_.starts.empty());

  // Entering it marks level 1 and starts a pass of its own, which is why the recorded starts are
  // cleared before the store.
  sheet_.EnterMultiplier(SumsPage::EndPrice, 1, 1.2);
  end_[3][2] = 0.9;  // a pending multiplier of another level
  store_.starts.clear();
  ASSERT_EQ(sheet_.StoreEndMultipliers(*fkt_), 0);
  EXPECT_DOUBLE_EQ(StoredMultiplier(1, 1), calc_test::Stored(1.2));
  // The mark on level 1 is enough to store the multipliers of other levels too, including one set
  // without a mark.
  EXPECT_DOUBLE_EQ(StoredMultiplier(3, 2), calc_test::Stored(0.9));
  EXPECT_DOUBLE_EQ(store_.multipl[3][2], 0.9);
  EXPECT_FALSE(sheet_.Changed(SumsPage::EndPrice, 1));
  EXPECT_EQ(store_.starts, (std::vector<TestRowStore::Start>{{true, true}}));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(EndMultiplierStoreTest, FailedUpdateKeepsTheMarkAndPricesNothing) {
  sheet_.EnterMultiplier(SumsPage::EndPrice, 1, 1.2);
  // Set directly in the array, so the store doesn't know it yet. Its entry staying 1 below proves
  // that nothing was handed over after the failed update.
  end_[2][1] = 1.4;
  store_.starts.clear();
  DeleteProject();

  const int16_t status = sheet_.StoreEndMultipliers(*fkt_);
  EXPECT_NE(status, 0);
  // The mark stays so that the change still counts as unsaved and can be stored in another
  // attempt.
  EXPECT_TRUE(sheet_.Changed(SumsPage::EndPrice, 1));
  EXPECT_DOUBLE_EQ(store_.multipl[2][1], 1);
  EXPECT_TRUE(store_.starts.empty());
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
  // The message names the same status that the call returned, so the two must not be taken from
  // different calls.
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Das Projekt konnte nicht gespeichert werden (Status %1).").arg(status));

  // A wanted total fails the same way: no pass, no end sum running, the mark stays.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  // The Yes lets the total through to the update, which fails because the record is still deleted.
  EXPECT_NE(sheet_.WantedTotal(SumsPage::EndPrice, 110000, false, fkt_.get()), 0);
  EXPECT_DOUBLE_EQ(store_.multipl[2][1], 1);
  EXPECT_TRUE(store_.starts.empty());
  EXPECT_FALSE(sheet_.EndSumRunning());
  EXPECT_TRUE(sheet_.Changed(SumsPage::EndPrice, 1));
}

// ---- Copper

TEST_F(EndMultiplierStoreTest, CopperValuesOfTheChain) {
  // Per unit the weight is 50 / 100 = 0.5. With the project's copper value of 450 against the base
  // of 150 the surcharge is 0.5 * (450 - 150) / 100 = 1.5.
  AddRecord(*mat_, {{"M_Konto", std::string("KABEL1")},
                    {"Werks_Gewicht2", 50.0},
                    {"Werks_Basis2", 150.0},
                    {"Werks_PreisEinh2", 100.0},
                    {"PreisEinheit", 100.0}});
  const auto material = [](double menge, int64_t statDr) {
    return calc_test::Fields{{"KENNUNG", std::string("M")},
                             {"POS_KONTO", std::string("KABEL1")},
                             {"EM", std::string("m")},
                             {"MENGE01", menge},
                             {"STATDR", statDr}};
  };
  const uint32_t p1 = AddPosition("1", material(2, 0));
  const uint32_t p2 = AddPosition("2", material(3, 0));
  const uint32_t p3 = AddPosition("3", material(100, 3));   // an alternative
  const uint32_t p4 = AddPosition("4", material(1000, 0));  // behind the chain's end
  // The successor's address is known only once that position is inserted, so the links are written
  // afterwards: the record is read by its address, changed and updated.
  const auto link = [this](uint32_t from, uint32_t to) {
    pos_->SetPosition(from);
    ASSERT_EQ(pos_->GetDirect(), 0);
    pos_->SetFieldValue("NAECHST", int64_t(to));
    ASSERT_EQ(pos_->Update(), 0);
  };
  link(p1, p2);
  link(p2, p3);
  // The walk has to notice that it is back at the start; following the links alone would not end.
  link(p3, p1);  // runs back on itself
  link(p4, 0);
  // The walk starts from the first position named here, so position 4, to which nothing links,
  // must not add its 1000.
  SetProject({{"ERSTEPOS", int64_t(p1)}, {"KUPFERWERT", 450.0}, {"AUFEBENE", int64_t(7)}});

  TControllFirmSettings controllFirm;
  controllFirm.Mit_PreisEinh = true;  // surcharge per unit: 1,50 for 0,5 of copper
  auto chain = Open("POS_Table");
  // Given a path and a table name but not opened: the calculation has to open it itself and leaves
  // it open, as checked after the loop.
  TVAccess closedMaterial("VA_MAT_Closed");
  closedMaterial.SetDdfPath(dir_.Path());
  closedMaterial.SetTableName("MAT_Table");

  struct Case {
    bool mitCU, kupferinkl;
    double surcharge, weight;
  };
  // Quantities 2 + 3 count, the alternative's 100 does not: 5 * 1.5 = 7.5 and 5 * 0.5 = 2.5. Both
  // sums are 0 when copper is switched off or already included in the prices.
  const Case cases[] = {{true, false, 5 * 1.5, 5 * 0.5}, {false, false, 0, 0}, {true, true, 0, 0}};
  for (const Case& c : cases) {
    TFirmSettings firm;
    firm.mitCU = c.mitCU;
    firm.Kupferinkl = c.kupferinkl;
    const calc::CopperSums sums =
        calc::ComputeCopperValues(firm, controllFirm, *fkt_, *chain, closedMaterial, *pma_);
    EXPECT_NEAR(sums.Surcharge, c.surcharge, 1e-9) << c.mitCU << c.kupferinkl;
    EXPECT_NEAR(sums.Weight, c.weight, 1e-9) << c.mitCU << c.kupferinkl;
  }
  EXPECT_TRUE(closedMaterial.Active());

  // Without a first position nothing is walked.
  SetProject({{"ERSTEPOS", int64_t(0)}});
  TFirmSettings firm;
  firm.mitCU = true;
  // The copper setting is on and the material table is open, so the 0 comes from the missing first
  // position alone.
  EXPECT_EQ(calc::ComputeCopperValues(firm, controllFirm, *fkt_, *chain, *mat_, *pma_).Surcharge,
            0);
}

}  // namespace
