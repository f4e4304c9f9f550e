// The walks of the row-by-row prints over real data files: chain steps that end at a record
// already passed, the selection, the quantities, the long-text test and the parts-list walk
// through a position's lines and a service's own lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/print/CalcPrintWalk.h"
#include "calc/tests/print/CalcPrintFixture.h"

namespace calc_test {
namespace {

using calc::PartsListWalk;

// One steps object serves all four cases, so Start must forget the records passed before as well
// as the link-back mark. Once a move is refused the chain stays ended: even 400, which was never
// passed, is turned down until the next Start.
TEST(CalcChainStepsTest, EndsAtTheEndAndAtARecordAlreadyPassed) {
  calc::CalcChainSteps steps;
  steps.Start(100);
  EXPECT_FALSE(steps.Ended());
  EXPECT_TRUE(steps.MoveTo(200));
  EXPECT_TRUE(steps.MoveTo(300));
  EXPECT_EQ(steps.Current(), 300u);
  // 300 leads back to 100.
  EXPECT_FALSE(steps.MoveTo(100));
  EXPECT_TRUE(steps.Ended());
  EXPECT_TRUE(steps.LinkedBack());
  EXPECT_FALSE(steps.MoveTo(400));

  steps.Start(100);
  EXPECT_FALSE(steps.LinkedBack());
  // The record given to Start counts as passed already, so a record that names itself as its
  // successor ends the walk at the first move instead of looping.
  EXPECT_FALSE(steps.MoveTo(100)) << "a record that leads to itself";
  EXPECT_TRUE(steps.LinkedBack());

  steps.Start(100);
  // Position 0 is the regular end of a chain. It ends the steps without the link-back mark, which
  // lets a caller tell a finished chain from a damaged one.
  EXPECT_FALSE(steps.MoveTo(0));
  EXPECT_TRUE(steps.Ended());
  EXPECT_FALSE(steps.LinkedBack());

  steps.Start(0);
  EXPECT_TRUE(steps.Ended());
}

TEST(CalcSelectionTest, EmptyListSelectsEverythingOtherwiseKindAndPosition) {
  EXPECT_TRUE(calc::IsSelected({}, u'P', 1234));
  // An entry is the kind letter, a semicolon and the record position; both parts have to agree.
  const QStringList list{"P;1234", "T;88"};
  EXPECT_TRUE(calc::IsSelected(list, u'P', 1234));
  EXPECT_TRUE(calc::IsSelected(list, u'T', 88));
  EXPECT_FALSE(calc::IsSelected(list, u'L', 1234));
  // 123 is the beginning of the listed 1234, so a comparison by prefix would wrongly select it.
  EXPECT_FALSE(calc::IsSelected(list, u'P', 123));
}

using CalcPrintWalkTest = CalcPrintFixture;

// Counts 0 and -1 both give Menge01, a higher count n gives the quantity with index n, so 3 reads
// Menge04. With VOB the quantities after the first are added up to that index: 1.5 + 2.25 + 4 =
// 7.75, but for the unit "%" the result stays at the single value 4. The count 41 gives 0.
TEST_F(CalcPrintWalkTest, QuantitiesByIndexPartialCountAndVob) {
  struct Case {
    const char* unit;
    int count;
    bool vob;
    double expected;
  };
  // Menge01 10.0055, Menge02 1.5, Menge03 2.25, Menge04 4.
  const Case cases[] = {
      {"m", 0, false, 10.01}, {"kg", 0, false, 10.006}, {"m", -1, true, 10.01},
      {"m", 1, false, 1.5},   {"m", 3, false, 4},       {"m", 3, true, 7.75},
      {"m", 41, false, 0},    {"%", 3, true, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.count) + (c.vob ? " VOB" : ""));
    SetPosition("1", {{"EM", std::string(c.unit)},
                      {"MENGE01", 10.0055},
                      {"MENGE02", 1.5},
                      {"MENGE03", 2.25},
                      {"MENGE04", 4.0}});
    // The tolerance is far below the rounding step, so the unit's decimals are checked too:
    // 10.0055 must come out as 10.01 for "m" and as 10.006 for "kg".
    EXPECT_NEAR(calc::PartsQuantity(*pos_, c.count, c.vob), c.expected, 1e-9);
  }
  // QuantityOf counts from zero, so index 40 reads MENGE41, here rounded to two places; index 41
  // yields 0.
  SetPosition("1", {{"EM", std::string("Stk")}, {"MENGE41", 3.333}});
  EXPECT_NEAR(calc::QuantityOf(*pos_, 40), 3.33, 1e-9);
  EXPECT_EQ(calc::QuantityOf(*pos_, 41), 0);
}

TEST_F(CalcPrintWalkTest, LongTextFormattedOrPlainOrNone) {
  const auto chain = Chain({{'P', "01", "1", "10", {{"KENNUNG", std::string("P")}}},
                            {'P', "01", "1", "20", {{"KENNUNG", std::string("P")}}},
                            {'P', "01", "1", "30", {{"KENNUNG", std::string("P")}}},
                            {'P', "01", "1", "40", {}}});
  AddLongText("P", "01", "1", "10", "Formatiert", true);
  AddLongText("P", "01", "1", "20", "Nur Zeilen", false);
  // A text of another kind letter is not the position's.
  AddLongText("X", "01", "1", "30", "Andere Art", false);
  // Without `Kennung` the kind is a blank.
  AddLongText(" ", "01", "1", "40", "Ohne Kennung", false);
  // In the order of the chain: formatted text, plain lines only, a text of a foreign kind only,
  // and a text filed under the blank kind.
  const bool expected[] = {true, true, false, true};
  for (size_t i = 0; i < chain.size(); ++i) {
    SCOPED_TRACE(i);
    // HasLongText works on the record pos_ stands on, so the move has to come first.
    StandOn(chain[i]);
    EXPECT_EQ(calc::HasLongText(*pos_, *pxn_, *ptx_), expected[i]);
  }
}

// Position 10 of lot 01, title 1: a material line, a service line "S-1", a wage line; the service
// has two lines. Position 20 has no lines; a line of position 100 must not be found for 10.
class PartsWalkTest : public CalcPrintFixture {
 protected:
  void SetUp() override {
    CalcPrintFixture::SetUp();
    chain_ = Chain({{'P', "01", "1", "10", {{"POS_KONTO", std::string("P-10")}}},
                    {'P', "01", "1", "20", {}},
                    {'P', "01", "1", "100", {}}});
    AddLine("01", "1", "10", 1,
            {{"Art1", std::string("M")},
             {"Konto", std::string("M-1")},
             {"Menge1", 2.0},
             {"Menge2", 3.0}});
    // Menge1 and Menge2 differ on purpose: the multiplier seen later, 4 or 5, tells which level's
    // quantity was taken.
    AddLine("01", "1", "10", 2,
            {{"Art1", std::string("S")},
             {"Konto", std::string("S-1")},
             {"Menge1", 4.0},
             {"Menge2", 5.0}});
    AddLine("01", "1", "10", 3, {{"Art1", std::string("L")}, {"Konto", std::string("L-1")}});
    // "100" starts with "10", so this line catches a search that compares only the beginning of
    // the position number.
    AddLine("01", "1", "100", 1, {{"Art1", std::string("M")}, {"Konto", std::string("M-9")}});
    AddServiceLine("S-1", 1, {{"ST_Art", std::string("M")}, {"Konto", std::string("SM-1")}});
    AddServiceLine("S-1", 2, {{"ST_Art", std::string("L")}, {"Konto", std::string("SL-1")}});
    AddServiceLine("S-2", 1, {{"ST_Art", std::string("M")}, {"Konto", std::string("X-1")}});
  }

  calc::PartsLineOwner OwnerOf(size_t index) {
    pos_->SetPosition(chain_[index]);
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    // pos_ is left standing on the chosen record.
    EXPECT_EQ(pos_->GetDirect(), 0);
    return calc::PartsLineOwner::Of(*pos_);
  }

  // The accounts a walk gives, level 2 lines marked; resolve: the service lines to enter.
  std::vector<std::string> Walk(size_t index, bool resolve, std::vector<double>* multipliers) {
    const calc::PartsLineOwner owner = OwnerOf(index);
    PartsListWalk walk;
    walk.Start();
    std::vector<std::string> rows;
    // The guard ends a walk that never reports kEnd; the rows collected so far then fail the
    // caller's comparison instead of hanging the test.
    for (int guard = 0; guard < 50; ++guard) {
      const PartsListWalk::Step step = walk.Next(*pma_, *lma_, owner);
      if (step == PartsListWalk::Step::kEnd) break;
      // The end of a service brings no line of its own, so it leaves a marker in the rows but no
      // multiplier. The multiplier list is therefore shorter than the rows by one entry per
      // service entered.
      if (step == PartsListWalk::Step::kServiceEnded) {
        rows.push_back("(service ended)");
        continue;
      }
      // The level decides which buffer holds the current line: lma_ inside a service, pma_ in the
      // position's own list.
      if (walk.Level() == 2) {
        rows.push_back("2:" + lma_->FieldText("Konto"));
      } else {
        rows.push_back(pma_->FieldText("Konto"));
        // The 2 picks Menge2 of the service line. As the multiplier is read only after this call,
        // the service line itself is already listed with 5.
        if (resolve && pma_->FieldText("Art1") == "S") walk.EnterService(*pma_, 2);
      }
      if (multipliers) multipliers->push_back(walk.Multiplier());
    }
    return rows;
  }

  std::vector<uint32_t> chain_;
};

// 'F' and '1' look up the first line of a position or a service, 'N' and '2' go on from the line
// found last, so the order of these calls matters. An unknown letter such as 'X' finds nothing.
TEST_F(PartsWalkTest, StepsFindTheLinesOfTheirOwnerOnly) {
  const calc::PartsLineOwner owner = OwnerOf(0);
  EXPECT_EQ(owner.account.toStdString(), "P-10");
  ASSERT_TRUE(calc::NextPartsLine(*pma_, *lma_, 'F', owner, {}));
  EXPECT_EQ(pma_->FieldText("Konto"), "M-1");
  ASSERT_TRUE(calc::NextPartsLine(*pma_, *lma_, 'N', owner, {}));
  ASSERT_TRUE(calc::NextPartsLine(*pma_, *lma_, 'N', owner, {}));
  EXPECT_EQ(pma_->FieldText("Konto"), "L-1");
  EXPECT_FALSE(calc::NextPartsLine(*pma_, *lma_, 'N', owner, {})) << "position 100's line";

  EXPECT_FALSE(calc::NextPartsLine(*pma_, *lma_, 'F', OwnerOf(1), {}));

  ASSERT_TRUE(calc::NextPartsLine(*pma_, *lma_, '1', owner, "S-1"));
  EXPECT_EQ(lma_->FieldText("Konto"), "SM-1");
  ASSERT_TRUE(calc::NextPartsLine(*pma_, *lma_, '2', owner, "S-1"));
  EXPECT_FALSE(calc::NextPartsLine(*pma_, *lma_, '2', owner, "S-1")) << "the line of S-2";
  EXPECT_FALSE(calc::NextPartsLine(*pma_, *lma_, '1', owner, "S-3"));
  EXPECT_FALSE(calc::NextPartsLine(*pma_, *lma_, 'X', owner, "S-1"));
}

TEST_F(PartsWalkTest, ServiceLinesPrintInPlaceWhenResolved) {
  EXPECT_EQ(Walk(0, false, nullptr), (std::vector<std::string>{"M-1", "S-1", "L-1"}));
  std::vector<double> multipliers;
  EXPECT_EQ(Walk(0, true, &multipliers),
            (std::vector<std::string>{"M-1", "S-1", "2:SM-1", "2:SL-1", "(service ended)", "L-1"}));
  // The service's lines count with the service line's quantity of the level.
  EXPECT_EQ(multipliers, (std::vector<double>{1, 5, 5, 5, 1}));
  EXPECT_TRUE(Walk(1, true, nullptr).empty());
}

// Position 20 gets its lines only here. S-0 has no service lines, so entering it reports the
// service's end at once, and the walk must resume after S-0 with M-2 rather than stop or begin
// again.
TEST_F(PartsWalkTest, AServiceWithoutLinesGoesBackToThePositionsList) {
  AddLine("01", "1", "20", 1, {{"Art1", std::string("S")}, {"Konto", std::string("S-0")}});
  AddLine("01", "1", "20", 2, {{"Art1", std::string("M")}, {"Konto", std::string("M-2")}});
  EXPECT_EQ(Walk(1, true, nullptr), (std::vector<std::string>{"S-0", "(service ended)", "M-2"}));
}

TEST_F(PartsWalkTest, AServiceLineCopiedIntoThePositionsLinesBuffer) {
  // This fills lma_, the source of the copy; pma_ is the target and is read back under its own
  // field names.
  ASSERT_TRUE(calc::NextPartsLine(*pma_, *lma_, '1', OwnerOf(0), "S-1"));
  calc::CopyServiceLine(*lma_, *pma_);
  EXPECT_EQ(pma_->FieldText("Konto"), "SM-1");
  EXPECT_EQ(pma_->FieldText("Art1"), "M") << "ST_Art lies where Art1 lies";
}

}  // namespace
}  // namespace calc_test
