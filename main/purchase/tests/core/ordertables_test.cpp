// The order tables on data files made from the schemas: the position and long-text records as the
// table layer writes them, byte for byte; the walks and the loading of an order with more than a
// thousand positions; the deletion of an order whole or not at all; and the order-number counter,
// also while another process holds firm record 1.
#include <gtest/gtest.h>

#include <cstring>
#include <variant>

#include "BTRVTables.h"
#include "OrderFiles.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "btrieve_api.h"
#include "purchase/core/OrderCounter.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"

namespace purchase_test {
namespace {

using purchase::TOrderRow;
using purchase::TOrderRows;
namespace st = btrieve::status;

// The tests write order records through the purchase functions or the access objects and check
// what is stored, loaded, deleted or counted up. For the two layout tests a list of RawField
// drives both the writing and the comparison of raw bytes, which a separately opened reader
// fetches from the file. The deletion and counter tests provoke refusals, either with an EngineTap
// that answers an operation in place of the engine or with a Holder that keeps the record locked,
// and then check that the stored data is as before. Tap and holder live in blocks of their own, so
// the checks after them run undisturbed.
struct RawField {
  const char* field;
  uint16_t offset;
  // The type held here decides how the bytes are compared, so whole numbers are given as int64_t
  // and reals with a decimal point.
  TFieldValue value;
  // For a whole number this is the count of bytes read back. A double is compared over 8 bytes and
  // a bool by its first byte, whatever stands here.
  uint16_t size;  // of a text: the field width, blank-padded
};

// Reads the first record of the file through reader and compares the bytes at each offset.
void ExpectRawLayout(TVAccess& reader, const std::vector<RawField>& fields, size_t recordLength) {
  // Looks at the first record by key 0, so the file should hold just the record under test.
  reader.SetIndexNumber(0);
  ASSERT_EQ(reader.GetFirst(), 0);
  // Has to stop the function before the comparisons, which read straight from the buffer at the
  // given offsets.
  ASSERT_GE(reader.BufferSize(), recordLength);
  EXPECT_EQ(reader.RecordLength(), recordLength);
  const uint8_t* raw = reader.RecordBuffer();
  for (const RawField& f : fields) {
    SCOPED_TRACE(f.field);
    const uint8_t* at = raw + f.offset;
    if (const std::string* s = std::get_if<std::string>(&f.value)) {
      std::string padded = *s;
      padded.resize(f.size, ' ');
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), f.size), padded);
    } else if (const double* d = std::get_if<double>(&f.value)) {
      double stored = 0;
      // Copied instead of read through a pointer, because many offsets are odd, such as 195 for
      // BMenge, and a double there is not aligned.
      std::memcpy(&stored, at, 8);
      EXPECT_EQ(stored, *d);
    } else if (const bool* b = std::get_if<bool>(&f.value)) {
      EXPECT_EQ(at[0], *b ? 1 : 0);
    } else if (const int64_t* i = std::get_if<int64_t>(&f.value)) {
      int64_t stored = 0;
      // Fewer than 8 bytes leave the upper ones 0, so a negative number would come out positive:
      // -1 in two bytes reads as 65535. The casts below restore the sign for two and four bytes; a
      // single byte stays unsigned.
      std::memcpy(&stored, at, f.size);  // little endian, as wide as the field
      if (f.size == 2) stored = int16_t(stored);
      if (f.size == 4) stored = int32_t(stored);
      EXPECT_EQ(stored, *i);
    }
  }
}

// Makes a std::string of the literal, so that the variant holds its text alternative; a bare
// pointer could be converted to bool instead.
std::string S(const char* text) {
  return text;
}

using OrderTablesTest = OrderFiles;

// The listed fields follow each other without a gap: each offset plus its size gives the next, up
// to bestell at 397 with one byte. The record is 432 long, so 34 bytes follow that no entry
// covers. Counter with 70001 and PosSelbst with 123456 do not fit into two bytes, so a field
// stored too narrow would show.
TEST_F(OrderTablesTest, PositionRecordsLieAtTheirOffsets) {
  // Every field of the position record, each with a value of its own.
  const std::vector<RawField> fields = {
      {"SE", 0, S("E"), 1},
      {"Kz", 1, S("P"), 1},
      {"Kennung", 2, S("M"), 1},
      {"Counter", 3, int64_t(70001), 4},
      {"BestellNr", 7, S("00/0042"), 10},
      {"LieferantNr", 17, S("K4711"), 10},
      {"DebNr", 27, S("D100"), 10},
      {"ArtikelNr", 37, S("ART-123456789AB"), 15},
      {"ArtBestellNr", 52, S("LIEF-987"), 15},
      {"KommNr", 67, S("P-2025-01"), 10},
      {"LosNr", 77, S("02"), 2},
      {"TitelNr", 79, S("T3"), 10},
      {"PosNr", 89, S("0010"), 10},
      {"Bez", 99, S("Kabel NYM\r\n3x1,5"), 82},
      {"Einheit", 181, S("m"), 6},
      {"Preiseinheit", 187, 100.0, 8},
      {"BMenge", 195, 12.5, 8},
      {"AMenge", 203, 10.0, 8},
      {"AufMenge", 211, 11.0, 8},
      {"LMenge", 219, 3.0, 8},
      {"RMenge", 227, 9.5, 8},
      {"BuchMenge", 235, 3.0, 8},
      {"EPreis", 243, 2.5, 8},
      {"VPreis", 251, 4.25, 8},
      {"Rabatt", 259, 10.0, 8},
      {"RabattPro", 267, 2.0, 8},
      {"GPreis", 275, 28.13, 8},
      {"MwStSchl", 283, int64_t(2), 2},
      {"LiefTermin", 285, 46000.0, 8},
      {"NaechsterLiefTermin", 293, 46007.0, 8},
      {"Status", 301, int64_t(3), 1},
      {"LagerNr", 302, S("L-01"), 10},
      {"BuchArt", 312, S("2"), 1},
      {"AusAuftrag", 313, true, 1},
      {"gebucht", 314, true, 1},
      {"bestellen", 315, int64_t(1), 1},
      {"posBestellt", 316, true, 1},
      {"PosArt", 317, S("m"), 1},
      {"KupferDEL", 318, 150.0, 8},
      {"KupferPreis", 326, 612.5, 8},
      {"KupferGES", 334, 7.75, 8},
      {"KupferJN", 342, true, 1},
      {"AktMenge", 343, 1.5, 8},
      {"bearbeitet", 351, S("X"), 1},
      {"Bez2", 352, S("zweite Bezeichnung"), 40},
      {"StatDr", 392, int64_t(3), 1},
      {"PosSelbst", 393, int64_t(123456), 4},
      {"bestell", 397, int64_t(1), 1},
  };
  // Through the record-access control, the dictionary's layout.
  positions_->Clear();
  for (const RawField& f : fields) positions_->SetFieldValue(f.field, f.value);
  ASSERT_EQ(positions_->Insert(), 0);
  auto reader = Opened(kTableOrderPosition, "BPO_Table");
  ExpectRawLayout(*reader, fields, 432);
  // Removes the record that the comparison has just read. Otherwise the second comparison could
  // meet this one again instead of the record from the table layer.
  ASSERT_EQ(reader->Delete(), 0);

  // Through a table of the table layer defined from the schema.
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  const TableSchema* schema = FindTableSchema(schemas, "BPO_Table");
  ASSERT_NE(schema, nullptr);
  TBTRVTable table;
  DefineTable(*schema, table);
  // The table is pointed at the same file the reader has open, and before Open, which needs the
  // name.
  table.SetTableName(File("WR_BPO_1.DAT").toStdString());
  table.Open();
  table.Append();
  for (const RawField& f : fields) table.FieldByName(f.field)->SetValue(f.value);
  table.Post();
  table.Close();
  // The same list and length as above: both ways of writing have to give the same bytes, or
  // records written by one would be misread by the other.
  ExpectRawLayout(*reader, fields, 432);
}

// The fixed part ends at 102 and the text follows it directly. The text has 40 characters
// including its line break, so the record is 142 long, while T_Len holds just the 40. The bytes
// from 90 to 97, between Gruppe and Naechst, are not covered by the list.
TEST_F(OrderTablesTest, LongTextRecordsLieAtTheirOffsetsWithTheTextBehind) {
  const std::string text = "Erste Zeile des Langtextes\r\nzweite Zeile";
  const std::vector<RawField> fields = {
      {"Counter", 0, int64_t(17), 4},    {"KZ", 4, S("P"), 1},
      {"KommNr", 5, S("P-2025-01"), 10}, {"BANummer", 15, S("00/0042"), 10},
      {"Losnr", 25, S("01"), 2},         {"TitelNr", 27, S("T1"), 10},
      {"PosNr", 37, S("0010.0020"), 20}, {"kennung", 57, S("M"), 1},
      {"PosArt", 58, S("p"), 1},         {"Art", 59, S("L"), 1},
      {"Konto", 60, S("ART-1"), 20},     {"Gruppe", 80, S("G7"), 10},
      {"Naechst", 98, int64_t(0), 2},    {"T_Len", 100, int64_t(text.size()), 2},
  };
  texts_->Clear();
  for (const RawField& f : fields) texts_->SetFieldValue(f.field, f.value);
  // Puts the text behind the fixed part in the buffer, so it comes after Clear and before Insert.
  // The result is the number of bytes taken; less than the full size would mean a cut text.
  ASSERT_EQ(VariableToBuffer(*texts_, text.data(), text.size(), 102), text.size());
  ASSERT_EQ(texts_->Insert(), 0);

  auto reader = Opened(kTableBxn, "BXN_Table");
  ASSERT_EQ(reader->GetFirst(), 0);
  EXPECT_EQ(reader->RecordLength(), 102 + text.size());
  const uint8_t* raw = reader->RecordBuffer();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 102), text.size()), text);
  int16_t length = 0;
  std::memcpy(&length, raw + 100, 2);
  EXPECT_EQ(size_t(length), text.size());
  // Text fields are filled with blanks to their full width, here 7 characters and 3 blanks, and
  // not ended by a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 15), 10), "00/0042   ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 37), 20), "0010.0020           ");
  int32_t counter = 0;
  std::memcpy(&counter, raw, 4);
  EXPECT_EQ(counter, 17);
}

TEST_F(OrderTablesTest, BacklogKeyRunsFromTheLargestBacklogDown) {
  for (double backlog : {2.0, 7.5, 0.0, 3.0}) {
    TOrderRow row;
    // One supplier for all four rows, so that the backlog alone distinguishes them. Nothing is
    // delivered, so RMenge becomes the ordered quantity.
    row.LieferantNr = QStringLiteral("K1");
    row.BMenge = backlog;
    purchase::RowToRecord(row, 1, {QStringLiteral("B1"), 0, false}, *positions_);
    ASSERT_EQ(positions_->Insert(), 0);
  }
  std::vector<double> order;
  // The values went in as 2, 7.5, 0 and 3, so neither the order of insertion nor an ascending key
  // would give the expected sequence. The 0 shows that a position without backlog is in the key as
  // well.
  positions_->SetIndexNumber(3);
  for (int16_t s = positions_->GetFirst(); s == 0; s = positions_->GetNext())
    order.push_back(purchase::FieldNumber(*positions_, "RMenge"));
  EXPECT_EQ(order, (std::vector<double>{7.5, 3.0, 2.0, 0.0}));
}

TEST_F(OrderTablesTest, LoadingReadsEverySinglePositionOfTheOrderOnly) {
  // More positions than the old fixed list held; the neighbours in key order must not leak in.
  AddPositions(QStringLiteral("B1"), purchase::kSingleView, 1200);
  // Three kinds of neighbour: the other view of the same order, a number that begins with "B1",
  // and one that sorts before it. Loading must start behind A9 and stop before B10.
  AddPositions(QStringLiteral("B1"), purchase::kCollectedView, 3);
  AddPositions(QStringLiteral("B10"), purchase::kSingleView, 2);
  AddPositions(QStringLiteral("A9"), purchase::kSingleView, 2);

  TOrderRows rows;
  // Starts as true, so the false expected below has to come from the loading.
  bool delivered = true;
  ASSERT_EQ(purchase::LoadOrderPositions(*positions_, QStringLiteral("B1"), rows, &delivered), 0);
  ASSERT_EQ(rows.Count(), 1200);
  EXPECT_FALSE(delivered);
  for (int i = 0; i < rows.Count(); ++i) {
    const TOrderRow& row = rows.Single()[size_t(i)];
    // The rows come in the order of their counters, 1 to 1200 without a gap or a repeat.
    ASSERT_EQ(row.Counter, i + 1);
    ASSERT_EQ(row.SE, QStringLiteral("E"));
    ASSERT_EQ(row.BestellNr, QStringLiteral("B1"));
    ASSERT_NE(row.position, 0u);
  }

  TOrderRows none;
  // An order without positions is not an error: the status is 0 and the list stays empty.
  EXPECT_EQ(purchase::LoadOrderPositions(*positions_, QStringLiteral("B2"), none), 0);
  EXPECT_TRUE(none.Empty());
}

TEST_F(OrderTablesTest, ARowGoesToItsRecordAndBack) {
  TOrderRow row;
  row.KZ = QStringLiteral("P");
  row.Kennung = QStringLiteral("S");
  row.LieferantNr = QStringLiteral("K1");
  row.ArtikelNr = QStringLiteral("ART-1");
  row.ArtBestellNr = QStringLiteral("L-1");
  row.KommNr = QStringLiteral("P1");
  row.Bez = QStringLiteral("Zeile 1\r\nZeile 2");
  // Longer than the 6 bytes of Einheit; it comes back as "Stück".
  row.Einheit = QStringLiteral("Stück-lang");
  row.BMenge = 10;
  row.BuchMenge = 4;
  row.LMenge = 4;
  row.EPreis = 2.5;
  row.Rabatt = 10;
  // 10 pieces at 2.5 less 10 percent make 22.5. The value given here is slightly below and has to
  // come back rounded.
  row.GPreis = 22.499999;
  // A tax key of 0 does not survive the way into the file: the record and the loaded row both show
  // 1.
  row.MwStSchl = 0;
  row.Status = 2;
  row.bestellen = 2;
  row.AusAuftrag = true;
  row.gebucht = true;
  row.posBestellt = true;
  // Counter, order number and delivery date come from the arguments and not from the row, which
  // leaves them unset; they are checked below as 5, "B7" and 46000.
  purchase::RowToRecord(row, 5, {QStringLiteral("B7"), 46000, true}, *positions_);
  ASSERT_EQ(positions_->Insert(), 0);

  TOrderRows rows;
  bool delivered = false;
  ASSERT_EQ(purchase::LoadOrderPositions(*positions_, QStringLiteral("B7"), rows, &delivered), 0);
  ASSERT_EQ(rows.Count(), 1);
  const TOrderRow& back = rows.Single()[0];
  EXPECT_TRUE(delivered);
  EXPECT_EQ(back.Counter, 5);
  EXPECT_EQ(back.BestellNr, QStringLiteral("B7"));
  EXPECT_EQ(back.Bez, row.Bez);
  EXPECT_EQ(back.Einheit, QStringLiteral("Stück"));
  // The ordered 10 less the delivered 4.
  EXPECT_EQ(back.Rueckstand, 6);
  EXPECT_EQ(back.GPreis, 22.5);
  EXPECT_EQ(back.MwStSchl, 1);
  // This and the next check read the record access itself, so they show that the values lie in the
  // record and are not just made up for the loaded row.
  EXPECT_EQ(purchase::FieldNumber(*positions_, "MwStSchl"), 1);
  EXPECT_EQ(purchase::FieldNumber(*positions_, "RMenge"), 6);
  EXPECT_EQ(back.Lieftermin, 46000);
  EXPECT_EQ(back.Buchart, 2);
  EXPECT_EQ(back.bestellen, 0);  // only a 1 is a release
  EXPECT_TRUE(back.AusAuftrag);
  // gebucht and posBestellt were true on the row and come back false, while AusAuftrag keeps its
  // value. A caller cannot count on a row being the same after storing and loading.
  EXPECT_FALSE(back.gebucht);
  EXPECT_FALSE(back.posBestellt);

  // Takes the loaded row and not the one built above, because only the loaded one was read from a
  // stored record.
  EXPECT_EQ(purchase::DeleteStoredRow(*positions_, back), 0);
  EXPECT_EQ(Count(*positions_), 0);
}

TEST_F(OrderTablesTest, ProjectPositionsAreFoundByProject) {
  // "P10" begins with "P1", so a walk that compared only the beginning would find three records
  // instead of two.
  for (const char* project : {"P1", "P10", "P1", "P2"}) {
    TOrderRow row;
    row.KommNr = QString::fromLatin1(project);
    purchase::RowToRecord(row, 1, {QStringLiteral("B1"), 0, false}, *positions_);
    ASSERT_EQ(positions_->Insert(), 0);
  }
  int found = 0;
  EXPECT_EQ(
      purchase::ForEachProjectPosition(*positions_, QStringLiteral("P1"), purchase::kSingleView,
                                       [&](TVAccess&) {
                                         ++found;
                                         // True lets the walk go on to the second match.
                                         return true;
                                       }),
      0);
  EXPECT_EQ(found, 2);
}

TEST_F(OrderTablesTest, DeletingAnOrderLeavesNothingOfItAndTheOthersWhole) {
  AddHead(QStringLiteral("B1"));
  AddHead(QStringLiteral("B2"));
  AddPositions(QStringLiteral("B1"), purchase::kSingleView, 4);
  AddPositions(QStringLiteral("B1"), purchase::kCollectedView, 2);
  AddPositions(QStringLiteral("B2"), purchase::kSingleView, 3);
  AddText(QStringLiteral("B1"), 1);
  AddText(QStringLiteral("B1"), 2);
  AddText(QStringLiteral("B2"), 1);

  const purchase::TOrderWriteFault fault =
      purchase::DeleteOrder(*heads_, *positions_, texts_.get(), QStringLiteral("B1"));
  // On a failure the message names the table and the status at which the deletion stopped.
  EXPECT_FALSE(fault.Failed()) << fault.table.toStdString() << fault.status;
  EXPECT_TRUE(Counters(QStringLiteral("B1"), purchase::kSingleView).empty());
  EXPECT_TRUE(Counters(QStringLiteral("B1"), purchase::kCollectedView).empty());
  EXPECT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B1")), st::kKeyNotFound);
  EXPECT_EQ(Counters(QStringLiteral("B2"), purchase::kSingleView), (std::vector<int>{1, 2, 3}));
  // Of nine positions the four single and two collected ones of B1 are gone. The total also
  // catches a record that Counters would miss under another number.
  EXPECT_EQ(Count(*positions_), 3);
  EXPECT_EQ(Count(*texts_), 1);
  EXPECT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B2")), 0);
}

TEST_F(OrderTablesTest, AFailedDeletionTakesEveryStepBack) {
  struct Case {
    const char* name;
    bool headThere;
    // With 0 the tap lets everything pass, and the failure comes from the missing head alone.
    uint16_t failing;  // the operation answered 80 on the order's head, 0 for none
    const char* table;
    int16_t status;
  };
  const Case cases[] = {
      {"head deleted meanwhile", false, 0, "BKO", st::kKeyNotFound},
      {"head delete refused", true, btrieve::op::kDelete, "BKO", 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.headThere) AddHead(QStringLiteral("B1"));
    AddPositions(QStringLiteral("B1"), purchase::kSingleView, 3);
    AddPositions(QStringLiteral("B1"), purchase::kCollectedView, 1);
    AddText(QStringLiteral("B1"), 1);
    purchase::TOrderWriteFault fault;
    {
      // Deletes of positions and texts pass; the head's delete is the last one.
      int deletes = 0;
      controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
        // The count rises only on delete operations, because the conditions before it are checked
        // first. Three single positions, one collected position and one text make five deletes, so
        // the sixth is the head's. By then the other records have been deleted and must come back.
        if (c.failing && op == c.failing && ++deletes == 6) return int16_t(80);
        return std::nullopt;
      });
      fault = purchase::DeleteOrder(*heads_, *positions_, texts_.get(), QStringLiteral("B1"));
    }
    EXPECT_EQ(fault.table, QString::fromLatin1(c.table));
    EXPECT_EQ(fault.status, c.status);
    // The whole order has to be there again with its old counters; a deletion that had kept its
    // first steps would leave a head without positions or texts.
    EXPECT_EQ(Counters(QStringLiteral("B1"), purchase::kSingleView), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Counters(QStringLiteral("B1"), purchase::kCollectedView), (std::vector<int>{1}));
    EXPECT_EQ(Count(*texts_), 1);
    EXPECT_EQ(purchase::FindOrder(*heads_, QStringLiteral("B1")), c.headThere ? 0 : 4);
    // Clears the files for the next case. Records left over would double the counters and move the
    // head's delete away from sixth place.
    ASSERT_EQ(purchase::DeleteOrderPositions(*positions_, QStringLiteral("B1")), 0);
    ASSERT_EQ(purchase::DeleteOrderTexts(*texts_, QStringLiteral("B1")), 0);
    if (c.headThere) {
      // Deletes the current record, which is the head that FindOrder has just read.
      ASSERT_EQ(heads_->Delete(), 0);
    }
  }
}

TEST_F(OrderTablesTest, StateTexts) {
  // The place in the list is the state number; 5 has no text and gives an empty string instead of
  // an error.
  const QStringList texts = {"nicht bestellt", "bestellt",      "teilbestellt",
                             "geliefert",      "Teillieferung", ""};
  for (int state = 0; state < texts.size(); ++state)
    EXPECT_EQ(purchase::OrderStateText(state), texts[state]);
}

TEST_F(OrderTablesTest, TheCounterStepsAsItsFormSays) {
  struct Case {
    const char* counter;
    const char* number;
    const char* stored;
  };
  // The digits at the end are counted up and keep their leading zeros: 0099 becomes 0100. They
  // grow by a place when they must, as 99 to 100 or B-9 to B-10. An empty counter starts at
  // 00/0001. "12A" has no digits at its end: the draw answers 00/0000 and the stored counter stays
  // as it is.
  const Case cases[] = {
      {"00/0041", "00/0042", "00/0042"}, {"0099", "0100", "0100"},   {"99", "100", "100"},
      {"B-9", "B-10", "B-10"},           {"", "00/0001", "00/0001"}, {"12A", "00/0000", "12A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.counter);
    SetCounter(c.counter);
    const purchase::TOrderNumberDraw draw = purchase::DrawOrderNumber(*firm_, messages_);
    EXPECT_EQ(draw.status, 0);
    EXPECT_EQ(draw.number, QString::fromLatin1(c.number));
    EXPECT_EQ(Counter(), QString::fromLatin1(c.stored));
  }
  // None of these draws, not even the one from "12A", gives the user a message.
  EXPECT_EQ(AllMessages(), QString());
}

TEST_F(OrderTablesTest, NoNumberWhileAnotherWorkstationHoldsTheFirmRecord) {
  SetCounter("00/0041");
  {
    Holder holder(File("WR_FIR_1.DAT"), "lockfirst");
    // Both steps of the holder must have succeeded before the draw; without its lock the draw
    // would simply succeed and the test would say nothing.
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    const purchase::TOrderNumberDraw draw = purchase::DrawOrderNumber(*firm_, messages_);
    EXPECT_EQ(draw.status, st::kRecordLocked);
    EXPECT_EQ(draw.number, QString());
    EXPECT_FALSE(draw.stored);
    EXPECT_EQ(Texts(MessageKind::Information),
              QStringList{QStringLiteral("Firmenstammdaten werden bearbeitet!\nAuf Freigabe "
                                         "warten oder Nummer manuell vergeben!")});
  }
  EXPECT_EQ(Counter(), QStringLiteral("00/0041"));
  // With the holder gone the next draw gives 00/0042, so the refused attempt has not used up a
  // number. The message sink can be left out.
  EXPECT_EQ(purchase::DrawOrderNumber(*firm_).number, QStringLiteral("00/0042"));
}

TEST_F(OrderTablesTest, ARefusedCounterUpdateHandsOutNoNumber) {
  SetCounter("00/0041");
  // Declared outside the block, because the result is checked after the tap has ended.
  purchase::TOrderNumberDraw draw;
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      // Reading the firm record still works; only writing the raised counter is refused.
      if (op == btrieve::op::kUpdate) return st::kFileLocked;
      return std::nullopt;
    });
    draw = purchase::DrawOrderNumber(*firm_);
  }
  EXPECT_EQ(draw.status, st::kFileLocked);
  // A number whose counter was not stored must not be given out: the next draw would start from
  // 00/0041 again and give 00/0042 a second time.
  EXPECT_EQ(draw.number, QString());
  EXPECT_EQ(Counter(), QStringLiteral("00/0041"));
}

}  // namespace
}  // namespace purchase_test
