// The parts list's storage, sums and minus/plus protocol on PMA files made from the schemas.
#include <QCoreApplication>
#include <QProcess>
#include <cmath>

#include "calc/tests/PartsListFixture.h"

namespace calc_test {
namespace {

using calc::CostKindTotals;
using calc::PartsListRow;

// Checks how a parts list is loaded, summed, edited and saved, and how its costs move in and out
// of the project position. The fixture supplies the list, the host settings it reads, the record
// of the position, and logs of messages and of project total adjustments. A typical test sets the
// host values, fills rows directly or through stored records, calls one operation and then reads
// the rows, the position fields and the logs. Tests that loop over cases empty the adjustment log
// after a round, because its size is compared exactly.
class PartsListTest : public PartsListFixture {};

TEST_F(PartsListTest, LoadAndSaveKeepTheRowsInTheirOrder) {
  // A gap in the numbers, a kind the sums do not know, and the next position's list behind.
  AddPart("10", 1,
          {{"Art1", std::string("M")},
           {"Konto", std::string("KABEL")},
           {"Bez1", std::string("Kabel NYM")},
           {"Bez2", std::string("3x1,5")},
           {"Einheit", std::string("m")},
           {"Mwst", int64_t(1)},
           {"Preis2_1", 2.5},
           {"Preis2_2", 2.6},
           {"Preis2_3", 2.7},
           {"Preis4_1", 1.234},
           {"Menge1", 10.0},
           {"Menge2", 11.0},
           {"Menge3", 12.0},
           {"Fakt1", 0.0},
           {"Fakt2", 2.0},
           {"Fakt3", 1.5},
           {"Lief2", std::string("L2")},
           {"Ohne_Kalk", std::string("True")},
           {"Ws_Art_2", std::string("K")},
           {"Ws_Gewicht_2", 0.25},
           {"Ref_Nr", std::string("B-77")},
           {"Gruppe", std::string(" G1 ")}});
  // The sums know no kind "H", so its price of 100 must not show up in the total, yet the row is
  // kept and stored.
  AddPart("10", 2,
          {{"Art1", std::string("H")},
           {"Konto", std::string("HINWEIS")},
           {"Preis2_1", 100.0},
           {"Menge1", 1.0},
           {"Fakt1", 1.0}});
  AddPart("10", 4,
          {{"Art1", std::string("X")}, {"Preis5_1", 3.0}, {"Menge1", 2.0}, {"Fakt1", 1.0}});
  AddPart("11", 1, {{"Art1", std::string("M")}, {"Konto", std::string("FREMD")}});

  // Level 2 is asked for, which is why the display values further down come from the second
  // quantity, factor and price.
  ASSERT_TRUE(list_->LoadPartsList(kProject, "01", 2, "10", "1"));
  // AppendPoint gives the last filled row, not the next free one: the records 1, 2 and 4 become
  // rows 1 to 3, and an empty list gives 0.
  EXPECT_EQ(list_->AppendPoint(), 3);
  const PartsListRow& m = list_->Row(1);
  EXPECT_EQ(m.Art1, "M");
  // The two stored text fields become one text with a line break between them.
  EXPECT_EQ(m.Text, "Kabel NYM\r\n3x1,5");
  EXPECT_EQ(m.Gruppe, "G1");
  EXPECT_DOUBLE_EQ(m.Fakt[1], 1);  // 0 read is 1
  EXPECT_DOUBLE_EQ(m.Fakt[2], 2);
  // Prices are rounded to two decimals on loading, here 1,234 to 1,23.
  EXPECT_NEAR(m.Preis[4][1], 1.23, 1e-9);
  EXPECT_TRUE(m.Ohne_Kalk);
  EXPECT_EQ(m.Lief[2], "L2");
  EXPECT_EQ(m.WS_Art[2], "K");
  EXPECT_NEAR(m.WS_Gewicht[2], 0.25, 1e-9);
  EXPECT_NE(m.RecordPosition, 0);
  // Display values of level 2: unit price 2,60, total 11 x 2,60 x 2.
  EXPECT_NEAR(m.UnitPrice, 2.6, 1e-9);
  EXPECT_NEAR(m.RowTotal, 57.2, 1e-9);
  EXPECT_EQ(list_->Row(2).Art1, "H");
  EXPECT_EQ(list_->Row(3).Art1, "X");
  // Reading stops at the end of this position's records, so the "FREMD" row of position 11 does
  // not follow as row 4.
  EXPECT_TRUE(list_->Row(4).IsFree());
  // The list was summed for level 2; the "H" row adds nothing.
  EXPECT_NEAR(list_->Totals(2).T[2], 57.2, 1e-9);

  // A row without a kind is left out; the others are numbered anew.
  list_->Row(4).Text = QStringLiteral("nur Text");
  list_->Row(5) = MakeRow("F", 1, 1, {0, 0, 0, 9, 0, 0});
  // The split falls between words: the first part ends after 37 characters, and with "Zeichen" it
  // would have 45, more than the forty the text speaks of.
  list_->Row(5).Text =
      QStringLiteral("Ein langer Text, der nicht in vierzig Zeichen passt und geteilt wird");
  ASSERT_TRUE(list_->SavePartsList());
  const auto stored = Stored("10", {"Naechst", "Art1", "Konto", "Bez1", "Bez2", "Fakt1", "Fakt2",
                                    "Menge3", "Lief2", "Ohne_Kalk", "Selbst"});
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[0][0], "1");
  EXPECT_EQ(stored[0][1], "M");
  EXPECT_EQ(stored[0][3], "Kabel NYM");
  EXPECT_EQ(stored[0][4], "3x1,5");
  // The factor was stored as 0 and read as 1, and the save writes back the value the row holds.
  EXPECT_EQ(stored[0][5], "1");
  EXPECT_EQ(stored[0][6], "2");
  EXPECT_EQ(stored[0][7], "12");
  EXPECT_EQ(stored[0][8], "L2");
  EXPECT_EQ(stored[0][9], "True");
  // The record position of the row goes into Selbst. m refers to the row inside the list, so this
  // compares with the value the row has after the save.
  EXPECT_EQ(stored[0][10], std::to_string(m.RecordPosition));
  EXPECT_EQ(stored[1][1], "H");
  // Stored as number 4 before, the "X" row is now 3: the save closes the gap. The row with text
  // but no kind is skipped without using up a number, so "F" becomes 4.
  EXPECT_EQ(stored[2][0], "3");
  EXPECT_EQ(stored[2][1], "X");
  EXPECT_EQ(stored[3][0], "4");
  EXPECT_EQ(stored[3][1], "F");
  EXPECT_EQ(stored[3][3], "Ein langer Text, der nicht in vierzig");
  EXPECT_EQ(stored[3][4], "Zeichen passt und geteilt wird");
  // The other position's list stays.
  EXPECT_EQ(Stored("11", {"Konto"}), (std::vector<std::vector<std::string>>{{"FREMD"}}));

  // Read again, the rows come back as they were saved.
  list_->Clear();
  // Level 1 this time; the texts do not depend on the level.
  ASSERT_TRUE(list_->LoadPartsList(kProject, "01", 1, "10", "1"));
  EXPECT_EQ(list_->AppendPoint(), 4);
  EXPECT_EQ(list_->Row(4).Text,
            "Ein langer Text, der nicht in vierzig\r\nZeichen passt und geteilt wird");
}

// A list is found by its record number 1. With only number 2 stored the load still succeeds but
// gives no rows, unlike a gap further back, which is closed.
TEST_F(PartsListTest, APositionWithoutARecordNumberedOneReadsEmpty) {
  AddPart("10", 2, {{"Art1", std::string("M")}});
  ASSERT_TRUE(list_->LoadPartsList(kProject, "01", 1, "10", "1"));
  EXPECT_EQ(list_->AppendPoint(), 0);
  EXPECT_TRUE(list_->Row(1).IsFree());
}

TEST_F(PartsListTest, SumsPerKind) {
  struct Case {
    const char* name;
    std::vector<PartsListRow> rows;
    // gemKosten is a percentage on the hourly wage, gemKostenDM an amount added per hour, and
    // angebLohn the offer wage per hour used for material time without a wage amount of its own.
    double gemKosten, gemKostenDM, angebLohn;
    // T[0] holds minutes; T[1] to T[5] hold the amounts for wage, material, outside service,
    // device and other, in the same order as the prices given to MakeRow.
    CostKindTotals expected;
  };
  // The same row as in the case with overheads; the flag alone takes off the 50 percent and the 5
  // per hour, so 90 minutes at 40 give 60 instead of 97,50.
  PartsListRow ohneKalk = MakeRow("L", 90, 1, {0, 40, 0, 0, 0, 0});
  ohneKalk.Ohne_Kalk = true;
  // The factor multiplies the prices but not minutes or wage amounts. The service row with
  // quantity 2 and factor 2 shows it: 2 x 15 = 30 minutes and 2 x 10 = 20 wage, but 2 x 2 x 1 = 4
  // material.
  const std::vector<Case> cases = {
      {"material, rounded per row",
       {MakeRow("M", 3, 1.5, {0, 0, 1.111, 0, 0, 0})},
       0,
       0,
       0,
       {{0, 0, 5, 0, 0, 0}}},
      {"device rounds twice",
       // 3 x 1,115 = 3,345 -> 3,35, x 2 = 6,70 (once: 6,69)
       {MakeRow("G", 3, 2, {0, 0, 0, 0, 1.115, 0})},
       0,
       0,
       0,
       {{0, 0, 0, 0, 6.7, 0}}},
      {"service: every kind but wage by price, its wage from its own amount",
       {MakeRow("S", 2, 2, {0, 10, 1, 2, 3, 4}, 15)},
       50,
       5,
       40,
       {{30, 20, 4, 8, 12, 16}}},
      {"outside service and other",
       {MakeRow("F", 2, 1, {0, 0, 0, 7.5, 0, 0}), MakeRow("X", 1, 3, {0, 0, 0, 0, 0, 2})},
       0,
       0,
       0,
       {{0, 0, 0, 15, 0, 6}}},
      {"wage row with the overheads: (40 + 20 + 5) / 60 x 90",
       {MakeRow("L", 90, 1, {0, 40, 0, 0, 0, 0})},
       50,
       5,
       0,
       {{90, 97.5, 0, 0, 0, 0}}},
      {"wage row without overheads", {ohneKalk}, 50, 5, 0, {{90, 60, 0, 0, 0, 0}}},
      {"wage row without a rate adds nothing",
       {MakeRow("L", 90, 1, {0, 0, 0, 0, 0, 0})},
       50,
       5,
       0,
       {{0, 0, 0, 0, 0, 0}}},
      {"material time without a wage amount: the loaded offer wage for its minutes",
       // 2 x 45 min = 90 min at (40 x 1,5 + 5) per hour
       {MakeRow("M", 2, 1, {0, 0, 3, 0, 0, 0}, 45)},
       50,
       5,
       40,
       {{90, 97.5, 6, 0, 0, 0}}},
      {"material with a wage amount takes it unloaded, without factor",
       {MakeRow("M", 2, 3, {0, 4, 3, 0, 0, 0}, 45)},
       50,
       5,
       40,
       {{90, 8, 18, 0, 0, 0}}},
      {"service time without a wage amount adds no wage",
       {MakeRow("S", 2, 1, {0, 0, 3, 0, 0, 0}, 45)},
       50,
       5,
       40,
       {{90, 0, 6, 0, 0, 0}}},
      {"other letters and free rows add nothing",
       {MakeRow("H", 2, 1, {0, 5, 5, 5, 5, 5}, 10), MakeRow("", 2, 1, {0, 5, 5, 5, 5, 5}, 10)},
       0,
       0,
       40,
       {{0, 0, 0, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    // Cases differ in their number of rows, so a second row of an earlier case would otherwise be
    // summed again.
    list_->Clear();
    for (size_t i = 0; i < c.rows.size(); ++i) list_->Row(int(i) + 1) = c.rows[i];
    host_.GemKosten = c.gemKosten;
    host_.GemKostenDM = c.gemKostenDM;
    // The offer wage is kept per level; only the entry of the level being summed is set.
    host_.AngebLohn[2] = c.angebLohn;
    list_->SumPartsList(2);
    for (int k = 0; k <= 5; ++k)
      EXPECT_NEAR(list_->Totals(2).T[k], c.expected.T[k], 1e-9) << c.name << ", T" << k;
    EXPECT_EQ(list_->Totals(1).T[2], 0) << c.name << ": only the level asked for";
  }
}

// The protocol takes the list's costs out of the position before a change and puts them back
// afterwards. If nothing changes in between, both steps must cancel out, also for an empty list
// and when the wage rate is derived from the list.
TEST_F(PartsListTest, MinusThenPlusLeavesThePositionAsItWas) {
  struct Case {
    const char* name;
    std::vector<PartsListRow> rows;
    bool stlPreis;
  };
  const std::vector<Case> cases = {
      {"empty list", {}, false},
      {"materials and devices",
       {MakeRow("M", 3, 1, {0, 0, 2.35, 0, 0, 0}), MakeRow("G", 2, 1, {0, 0, 0, 0, 12.5, 0})},
       false},
      {"wage kinds and a service with time",
       {MakeRow("L", 30, 1, {0, 42, 0, 0, 0, 0}), MakeRow("S", 2, 1, {0, 8, 1, 2, 3, 4}, 20)},
       false},
      {"wage from the list",
       {MakeRow("L", 60, 1, {0, 42, 0, 0, 0, 0}), MakeRow("M", 1, 1, {0, 0, 5, 0, 0, 0}, 30)},
       true},
  };
  host_.GemKosten = 20;
  host_.GemKostenDM = 3;
  host_.AngebLohn[1] = 38;
  for (const Case& c : cases) {
    host_.Firm.StlPreis_in_Pos = c.stlPreis;
    Connect();
    for (size_t i = 0; i < c.rows.size(); ++i) list_->Row(int(i) + 1) = c.rows[i];
    list_->SumPartsList(1);
    const CostKindTotals t = list_->Totals(1);
    // A position that holds the list's sums and amounts of its own; with the wage from the list
    // its wage rate is the one the list gives.
    double stdLohn = 41;
    // Turns the list's average wage back into a rate without overheads, using the 20 percent and 3
    // per hour set above. In the last case 53,40 + 24,30 = 77,70 for 90 minutes is 51,80 per hour;
    // less 3 and divided by 1,2 that is about 40,67. A change of the host values needs the same
    // change here.
    if (c.stlPreis && t.T[0] != 0)
      stdLohn = TControllKeys::Round2(t.T[1] * 60 / t.T[0] - 3) / 120 * 100;
    // The last digit of a field name is the level. The fixed parts such as 100 and 50 are costs of
    // the position itself, which the minus must leave in place.
    SetPosition("10", {{"MENGE01", 2.0},
                       {"NETTO11", 100 + t.T[1]},
                       {"NETTO21", 50 + t.T[2]},
                       {"NETTO31", 7 + t.T[3]},
                       {"NETTO41", 8 + t.T[4]},
                       {"NETTO51", 9 + t.T[5]},
                       {"ZEIT11", 15 + t.T[0]},
                       {"STDLOHN1", stdLohn}});
    // Read back from the record, so that both sides of the comparison have gone through the stored
    // fields.
    const double before[] = {PosNumber("NETTO11"), PosNumber("NETTO21"), PosNumber("NETTO31"),
                             PosNumber("NETTO41"), PosNumber("NETTO51"), PosNumber("ZEIT11"),
                             PosNumber("STDLOHN1")};
    list_->RechneStuecklistePlusMinus(1, '-');
    // Checked between the two steps, because two calls that did nothing would also leave the
    // position as it was.
    EXPECT_NEAR(PosNumber("NETTO21"), 50, 1e-6) << c.name;
    EXPECT_NEAR(PosNumber("ZEIT11"), 15, 1e-6) << c.name;
    list_->RechneStuecklistePlusMinus(1, '+');
    const double after[] = {PosNumber("NETTO11"), PosNumber("NETTO21"), PosNumber("NETTO31"),
                            PosNumber("NETTO41"), PosNumber("NETTO51"), PosNumber("ZEIT11"),
                            PosNumber("STDLOHN1")};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(after[i], before[i], 1e-6) << c.name << " " << i;
    // The project totals are adjusted per kind: out before, in after.
    ASSERT_EQ(adjustments_.size(), 10u) << c.name;
    // The count is asserted first, since front and back need a filled log. One minus and one plus
    // on a single level make ten entries, also when the list is empty.
    EXPECT_EQ(adjustments_.front().op, '-');
    EXPECT_EQ(adjustments_.back().op, '+');
    adjustments_.clear();
  }
}

TEST_F(PartsListTest, PlusWithoutWageTimeGivesTheOfferWage) {
  // The offer wage is set for level 3 alone, the level of both calls in this test.
  host_.AngebLohn[3] = 44.5;
  Connect();
  list_->Row(1) = MakeRow("M", 1, 1, {0, 0, 5, 0, 0, 0});
  // Neither the position nor the material row has time, so no rate can be worked out from wage and
  // minutes, and the offer wage of the level is entered instead.
  SetPosition("10", {{"ZEIT13", 0.0}, {"STDLOHN3", 0.0}});
  list_->RechneStuecklistePlusMinus(3, '+');
  EXPECT_NEAR(PosNumber("STDLOHN3"), 44.5, 1e-9);
  EXPECT_NEAR(PosNumber("NETTO23"), 5, 1e-9);
  // With wage time left the rate stays.
  SetPosition("10", {{"ZEIT13", 10.0}, {"STDLOHN3", 30.0}});
  // The material is added a second time here, but with 10 minutes on the position the rate of 30
  // must not be replaced by 44,50.
  list_->RechneStuecklistePlusMinus(3, '+');
  EXPECT_NEAR(PosNumber("STDLOHN3"), 30, 1e-9);
}

TEST_F(PartsListTest, QuantityEditsReachAllLevelsOnlyWithStkMenge) {
  for (bool stkMenge : {false, true}) {
    host_.Firm.stkMenge = stkMenge;
    host_.Level = 2;
    Connect();
    list_->Row(1) = MakeRow("M", 1, 1, {0, 0, 4, 0, 0, 0});
    // The position starts with exactly the costs of the row, 1 x 4 on the three levels, so
    // afterwards an amount is simply 4 times the quantity of its level.
    SetPosition("10", {{"NETTO21", 4.0}, {"NETTO22", 4.0}, {"NETTO23", 4.0}});
    ASSERT_EQ(list_->BeginCellEdit(1, calc::ColMenge).status, calc::CellEditResult::Allowed);
    // The entry is read with a decimal comma; on level 2 the position goes from 4 to 2,5 x 4 = 10.
    EXPECT_EQ(list_->CommitCellEdit(1, calc::ColMenge, "2,5").status, calc::CellEditResult::Done);
    // Without stkMenge the quantities of levels 1 and 3 keep their 1.
    const double other = stkMenge ? 2.5 : 1;
    EXPECT_DOUBLE_EQ(list_->Row(1).Menge[2], 2.5) << stkMenge;
    EXPECT_DOUBLE_EQ(list_->Row(1).Menge[1], other) << stkMenge;
    EXPECT_DOUBLE_EQ(list_->Row(1).Menge[3], other) << stkMenge;
    EXPECT_NEAR(PosNumber("NETTO22"), 10, 1e-9) << stkMenge;
    EXPECT_NEAR(PosNumber("NETTO21"), 4 * other, 1e-9) << stkMenge;
    EXPECT_NEAR(PosNumber("NETTO23"), 4 * other, 1e-9) << stkMenge;
    EXPECT_NEAR(list_->Row(1).RowTotal, 10, 1e-9);
    // Ten entries per level touched: the protocol runs on the levels the edit reaches and on no
    // others.
    EXPECT_EQ(adjustments_.size(), stkMenge ? 30u : 10u);
    EXPECT_GT(changed_, 0);
    adjustments_.clear();
  }
}

TEST_F(PartsListTest, MoreThan199StoredRecordsOpenReadOnly) {
  // One record more than the table has rows. Konto carries the number, so the row that ended up
  // last can be recognised.
  for (int i = 1; i <= 200; ++i)
    AddPart("10", i, {{"Art1", std::string("X")}, {"Konto", "N" + std::to_string(i)}});
  // A list that is too long still loads, with its first 199 records to look at; the message and
  // the read-only state tell the user.
  ASSERT_TRUE(list_->LoadPartsList(kProject, "01", 1, "10", "1"));
  EXPECT_TRUE(list_->ReadOnly());
  EXPECT_EQ(list_->Row(199).Konto, "N199");
  const QString readOnly = QStringLiteral(
      "Die Stückliste hat mehr als 199 Zeilen und kann hier nicht bearbeitet werden.");
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().text, readOnly);

  EXPECT_EQ(list_->BeginCellEdit(1, calc::ColMenge).status, calc::CellEditResult::Refused);
  EXPECT_FALSE(list_->InsertRow(1));
  EXPECT_EQ(list_->PressDelete(1), calc::DeletePress::Refused);
  // A save replaces the stored list by the rows in the table, so saving here would lose record
  // 200. The count below shows that nothing was touched.
  EXPECT_FALSE(list_->SavePartsList());
  EXPECT_EQ(Stored("10", {"Konto"}).size(), 200u);
}

// A full table has no room to shift rows down, so inserting would push row 199 out. The operations
// must refuse before they change a row or a cost.
TEST_F(PartsListTest, OperationsThatWouldPushARowPast199AreRefused) {
  for (int i = 1; i <= 199; ++i) {
    list_->Row(i) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});
    list_->Row(i).Konto = QString::number(i);
  }
  // The 199 rows cost 1 each. An operation that took costs out and then gave up would leave a
  // different amount.
  SetPosition("10", {{"NETTO51", 199.0}});
  const QString full = QStringLiteral("Die Stückliste ist voll (199 Zeilen).");
  // An ASSERT in here leaves only the lambda, not the test. The messages are cleared at the end,
  // so the next check cannot pass on the message of the operation before.
  auto expectUnchanged = [&](const char* what) {
    EXPECT_EQ(list_->Row(199).Konto, "199") << what;
    EXPECT_EQ(list_->Row(1).Konto, "1") << what;
    ASSERT_FALSE(messages_->Messages().empty()) << what;
    EXPECT_EQ(messages_->Messages().back().text, full) << what;
    EXPECT_NEAR(PosNumber("NETTO51"), 199, 1e-9) << what;
    messages_->Clear();
  };
  EXPECT_FALSE(list_->InsertRow(1));
  expectUnchanged("insert");
  EXPECT_FALSE(list_->InsertManualRow(5));
  expectUnchanged("manual row");
  int active = 3;
  AddRecord(*frm_, {{"F_Konto", std::string("F1")}, {"Preis", 5.0}});
  // Row 3 is filled, so this take-over would need to insert a row as well, and is refused like the
  // other two.
  EXPECT_FALSE(list_->TakeOverSearchItem(active, "F", frm_->Position()));
  expectUnchanged("multiple take-over");
  // A free last row leaves room for one more.
  list_->Row(199) = PartsListRow{};
  EXPECT_TRUE(list_->InsertRow(1));
  EXPECT_TRUE(list_->Row(1).IsFree());
  // The rows moved down by one: the former row 198 is now the last one, and the free row was the
  // one given up.
  EXPECT_EQ(list_->Row(199).Konto, "198");
}

TEST_F(PartsListTest, ASaveFailingMidwayLeavesTheStoredRows) {
  AddPart("10", 1, {{"Art1", std::string("M")}, {"Konto", std::string("ALT1")}});
  // The middle record is the one locked, so the save can run into it with other records of the
  // list on both sides. AddPart returns the physical position, which the helper needs to find the
  // record.
  const uint32_t locked =
      AddPart("10", 2, {{"Art1", std::string("M")}, {"Konto", std::string("ALT2")}});
  AddPart("10", 3, {{"Art1", std::string("M")}, {"Konto", std::string("ALT3")}});
  list_->Row(1) = MakeRow("X", 1, 1, {0, 0, 0, 0, 0, 1});

  const QString helper = QCoreApplication::applicationDirPath() + "/calc_lock_holder";
  // If an ASSERT ends the test early, the destructor of QProcess ends a helper that is still
  // running, and the lock goes with it.
  QProcess holder;
  holder.start(helper,
               {QString::fromStdString(pma_->DdfPath()), QString::fromStdString(pma_->Location()),
                QStringLiteral("PMA_Table"), QString::number(locked)});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  // The helper prints its status after it has tried the lock; without this wait the save could run
  // before the record is locked.
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  // Status 0 means the lock is held. With another status the save would meet no obstacle and the
  // test would prove nothing.
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  EXPECT_FALSE(list_->SavePartsList());
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_EQ(messages_->Messages().back().kind, MessageKind::Error);
  EXPECT_TRUE(messages_->Messages().back().text.startsWith(
      QStringLiteral("Die Stückliste konnte nicht gespeichert werden")));
  // End of input is the helper's signal to quit. Waiting for its exit makes sure the lock is gone
  // before the records are read and saved again.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  // The rows before the locked one must be there too, so a failed save may not leave a part of its
  // work behind.
  EXPECT_EQ(Stored("10", {"Konto"}),
            (std::vector<std::vector<std::string>>{{"ALT1"}, {"ALT2"}, {"ALT3"}}));

  // Without the lock the same save goes through.
  EXPECT_TRUE(list_->SavePartsList());
  EXPECT_EQ(Stored("10", {"Art1"}), (std::vector<std::vector<std::string>>{{"X"}}));
}

TEST_F(PartsListTest, ALevelChangeShowsTheLevelsPrices) {
  PartsListRow m = MakeRow("M", 2, 1, {0, 3, 4, 0, 0, 0});
  // Prices are indexed by kind, then level; only level 3 gets the 6, so a display still based on
  // another level would show 4.
  m.Preis[2][3] = 6;
  list_->Row(1) = m;
  list_->Row(2) = MakeRow("S", 2, 1, {0, 1.111, 1.111, 0, 0, 0});
  list_->Row(3) = MakeRow("L", 30, 1, {0, 40, 0, 0, 0, 0});
  list_->ShowLevel(3);
  // A material row shows its material price alone.
  EXPECT_DOUBLE_EQ(list_->Row(1).UnitPrice, 6);
  EXPECT_DOUBLE_EQ(list_->Row(1).RowTotal, 12);
  // 1,111 wage and 1,111 material make 2,222, shown as 2,22: a service shows the sum of its kinds,
  // where the material row above leaves out its wage price of 3.
  EXPECT_NEAR(list_->Row(2).UnitPrice, 2.22, 1e-9);
  // A wage row is quantity in minutes times an hourly rate: 30 / 60 x 40 = 20.
  EXPECT_DOUBLE_EQ(list_->Row(3).RowTotal, 20);
}

}  // namespace
}  // namespace calc_test
