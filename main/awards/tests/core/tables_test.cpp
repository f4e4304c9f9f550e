// The award tables as the engine stores them: record lengths and field places of the four
// schemas, and what their keys refuse (a second tender number, a supplier twice in one tender).
#include <gtest/gtest.h>

#include "awards/tests/core/AwardFixture.h"

namespace awards_test {
namespace {

// Compares the four award tables with fixed numbers, then lets the engine itself accept or refuse
// records. The first test works on the schemas alone, then stores one head and one position and
// asks the opened tables for their record length. The second writes through Append, SetText and
// Post, takes an exception from Post as the refusal, and calls Cancel after it so that the table
// can go on to the next record. The tables and the helpers that open them come from the base
// fixture.
class AwardTablesTest : public AwardTest {};

TEST_F(AwardTablesTest, RecordsAreLaidOutByteForByte) {
  const struct {
    const char* table;
    uint16_t length;
    // Only chosen fields are listed, with offsets counted from 0 at the start of the record.
    std::vector<std::pair<const char*, uint16_t>> places;
  } cases[] = {
      {"FVK_Table",
       991,
       {{"AusNr", 25},
        {"AusNrID", 40},
        {"ErstePos", 44},
        {"LetztePos", 48},
        {"Datum", 52},
        {"Plz", 256},
        {"Eintext", 554},
        {"Austext", 682},
        {"Zuschlag", 840},
        {"Netto", 911},
        {"Zwischensumme", 943},
        {"Filler", 951}}},
      {"FVP_Table",
       375,
       {{"KZ", 0},
        {"VOR", 1},
        {"SELBST", 5},
        {"NAECHST", 9},
        {"KommNr", 13},
        {"ID", 23},
        {"AusNr", 31},
        {"LosNr", 46},
        {"Titelnr", 48},
        {"PosNr", 58},
        {"Kennung", 73},
        {"Menge", 189},
        {"StatDr", 197},
        {"Einheit", 198},
        {"EP", 259},
        {"Gesamt", 267},
        {"PosSelbst", 275},
        {"Filler", 279}}},
      {"FVA_Table",
       525,
       {{"LKonto", 10},
        {"AusNr", 25},
        {"PLZ", 240},
        {"IZeichen", 288},
        {"Netto", 359},
        {"Rang", 391},
        {"Exp_Gaeb90", 393},
        {"Import", 413},
        {"ProzAnteil", 417},
        {"Dummy", 425}}},
      {"FVL_Table",
       386,
       {{"IDX", 8},
        {"LiefNr", 12},
        {"AusNr", 27},
        {"Kommnr", 42},
        {"KZ", 52},
        {"PosNr", 65},
        {"StatDr", 204},
        {"EP", 266},
        {"Rang", 282},
        {"Zuschlag", 284},
        {"PosGPreis", 286},
        {"PosSelbst", 302},
        {"Dummy", 306}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const TableSchema& schema = Schema(c.table);
    uint16_t end = 0;
    // The record ends at the largest offset plus size, so the order of the fields does not matter.
    // In FVK_Table the Filler at 951 can take at most 40 bytes if the end is to be 991. The type
    // is spelled out because the sum is an int and std::max could not deduce one type for both.
    for (const SchemaField& f : schema.fields) end = std::max<uint16_t>(end, f.offset + f.size);
    EXPECT_EQ(end, c.length);
    for (const auto& [name, offset] : c.places) {
      const SchemaField* f = schema.FindField(name);
      // Must be an ASSERT, as the next line reads through the pointer. A missing field therefore
      // ends the whole test, including the engine part.
      ASSERT_NE(f, nullptr) << name;
      EXPECT_EQ(f->offset, offset) << name;
    }
  }
  // Through the engine: the files the data module creates hold records of these lengths.
  heads_->Append();
  awards::SetText(*heads_, "AusNr", QStringLiteral("A-1"));
  heads_->Post();
  positions_->Append();
  awards::SetText(*positions_, "AusNr", QStringLiteral("A-1"));
  positions_->Post();
  // These lengths repeat those of the cases above, so a change of a record length has to be made
  // in both lists.
  const struct {
    TableId number;
    const char* table;
    uint16_t length;
  } files[] = {{kTableAwardHead, "FVK_Table", 991},
               {kTableAwardPosition, "FVP_Table", 375},
               {kTableFva, "FVA_Table", 525},
               {kTableFvl, "FVL_Table", 386}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.table);
    auto view = Open(f.number, f.table);
    EXPECT_EQ(view->RecordLength(), f.length);
  }
}

TEST_F(AwardTablesTest, KeysRefuseASecondTenderNumberAndASupplierTwiceInATender) {
  for (const char* number : {"A-1", "A-2"}) {
    heads_->Append();
    awards::SetText(*heads_, "AusNr", QString::fromLatin1(number));
    heads_->Post();
  }
  // The test sets only AusNr, so a number other than 0 here was given when the head was stored.
  EXPECT_NE(awards::Integer(*heads_, "AusNrID"), 0);
  heads_->Append();
  awards::SetText(*heads_, "AusNr", QStringLiteral("A-1"));
  EXPECT_THROW(heads_->Post(), std::exception);
  // The caught type is broad; the status is what shows that the duplicate key was the reason.
  EXPECT_EQ(heads_->Status(), btrieve::status::kDuplicateKey);
  heads_->Cancel();
  // The number of a stored head cannot change.
  heads_->SetIndexName(awards::kHeadByNumber);
  ASSERT_TRUE(heads_->FindKey({std::string("A-2")}));
  heads_->Edit();
  // A-3 belongs to no head, so this refusal cannot come from a duplicate: it is the change of the
  // key itself that is refused.
  awards::SetText(*heads_, "AusNr", QStringLiteral("A-3"));
  EXPECT_THROW(heads_->Post(), std::exception);
  heads_->Cancel();

  auto bidders = OpenTable(kTableFva, "FVA_Table", "WR_FVA_1.DAT");
  const auto add = [&](const char* tender, const char* supplier) {
    bidders->Append();
    awards::SetText(*bidders, "AusNr", QString::fromLatin1(tender));
    awards::SetText(*bidders, "LKonto", QString::fromLatin1(supplier));
    try {
      bidders->Post();
      return true;
    } catch (const std::exception&) {
      bidders->Cancel();
      return false;
    }
  };
  // Neither column is unique alone: 70001 may stand in A-1 and A-2, and A-1 may hold 70001 and
  // 70002. Only the repeated pair is refused.
  EXPECT_TRUE(add("A-1", "70001"));
  EXPECT_TRUE(add("A-2", "70001"));
  EXPECT_FALSE(add("A-1", "70001"));
  EXPECT_TRUE(add("A-1", "70002"));
  // Price lines repeat freely per bidder and tender.
  auto lines = OpenTable(kTableFvl, "FVL_Table", "WR_FVL_1.DAT");
  for (int i = 0; i < 2; ++i) {
    lines->Append();
    awards::SetText(*lines, "AusNr", QStringLiteral("A-1"));
    awards::SetText(*lines, "LiefNr", QStringLiteral("70001"));
    EXPECT_NO_THROW(lines->Post());
  }
}

}  // namespace
}  // namespace awards_test
