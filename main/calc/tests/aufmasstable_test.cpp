// The measurement editor's rows on the real engine's files: loading a chain (kinds without rows,
// long chains, the ways a walk ends), a measurement's totals in a row, writing rows back with the
// engine's total, a write-back refused by another process's lock, and the store of one
// position's quantities.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>

#include "BTRVBytes.h"
#include "calc/core/AufmassTable.h"
#include "calc/core/KalkSettings.h"
#include "calc/tests/DMKalkFixture.h"

namespace aufmass_test {
namespace {

using dmkalk_test::F;
using dmkalk_test::Fields;
using dmkalk_test::Lot;
using dmkalk_test::Pos;
using dmkalk_test::Rec;
using dmkalk_test::Title;
using Totals = calc::MeasurementLines::TotalsArray;

// Runs calc::AufmassTable on chain files written by the fixture: a test stores lots, titles and
// positions, loads them as rows, and checks the rows or what a write-back leaves in the file. A
// row is tied to its record by the record's position, kept in Selbst, and rows count from 1. The
// table walks the chain through chain_ while the helpers read and change records through pos_, so
// a check of the file doesn't rely on the table's own buffers. Load has to follow WriteChain or a
// relink, because the rows are filled only there.
class AufmassTableTest : public dmkalk_test::DMKalkFixture {
 protected:
  void SetUp() override {
    DMKalkFixture::SetUp();
    engine_ = std::make_unique<TPos_Kalk>(calc::KalkSettings::FromFirm(firm_));
    table_ = std::make_unique<calc::AufmassTable>(
        calc::AufmassViews{fkt_.get(), lots_.get(), titles_.get(), chain_.get()}, *engine_);
  }

  // Rereads the project record first, so that ERSTEPOS is the value now in the file and not one
  // left in the buffer. An ERSTEPOS of 0 gives a result with loaded false.
  calc::AufmassTable::LoadResult Load() {
    fkt_->SetPosition(projectPos_);
    EXPECT_EQ(fkt_->GetDirect(), 0);
    return table_->Load(uint32_t(controll::NumberOf(*fkt_, "ERSTEPOS")));
  }

  // Points the record at position on to next (0: the chain's end).
  void Relink(uint32_t position, uint32_t next) {
    // Update writes the record the view stands on, so the read must come first; it also keeps the
    // rest of the record as stored.
    ReadAt(position);
    // The links lie one after another as 4-byte little-endian numbers: predecessor at offset 1,
    // the record itself at 5, successor at 9. Only the successor changes here.
    btrv_bytes::StoreLE32(pos_->RecordBuffer() + 9, next);
    ASSERT_EQ(pos_->Update(), 0);
  }

  // Reads the record anew, so the answer is what the file holds and not what a row holds. It
  // leaves pos_ on that record.
  double StoredAt(uint32_t position, const std::string& field) {
    ReadAt(position);
    return Real(field);
  }

  // The engine is declared before the table that is given a reference to it, so the table is
  // destroyed first.
  std::unique_ptr<TPos_Kalk> engine_;
  std::unique_ptr<calc::AufmassTable> table_;
};

TEST_F(AufmassTableTest, OnlyLotsTitlesAndPositionsTakeRowsInChainOrder) {
  // Seven records give five rows: the kinds Z and X at at[3] and at[4] are passed over, which is
  // why row 4 belongs to at[5]. The blanks around the names show that the rows hold trimmed texts.
  const std::vector<uint32_t> at = WriteChain({
      Lot("01", "  Rohbau  "),
      Title("01", "1", "Erdarbeiten"),
      Pos("01", "1", "10",
          {{"POSBEZ1", std::string(" Aushub ")},
           {"EM", std::string("m3")},
           {"MENGE01", 12.5},
           {"MENGE04", 3.25}}),
      Rec{'Z', "01", "1", "", {}},
      Rec{'X', "01", "1", "", {}},
      Title("01", "2", "Mauerwerk"),
      Pos("01", "2", "1", {{"POSBEZ1", std::string("Wand")}, {"POSBEZ2", std::string("24er")}}),
  });
  const auto result = Load();
  EXPECT_TRUE(result.loaded);
  EXPECT_EQ(result.outcome, projects::ChainOutcome::kEnd);
  ASSERT_EQ(table_->RowCount(), 5);
  const struct {
    char kind;
    uint32_t selbst;
    const char *number, *losNr, *titelNr, *bez1, *bez2;
  } expected[] = {
      {'L', at[0], "01", "01", "", "Rohbau", ""},   {'T', at[1], "1", "01", "1", "Erdarbeiten", ""},
      {'P', at[2], "10", "01", "1", "Aushub", ""},  {'T', at[5], "2", "01", "2", "Mauerwerk", ""},
      {'P', at[6], "1", "01", "2", "Wand", "24er"},
  };
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    const auto& e = expected[r - 1];
    const calc::AufmassZeile& row = table_->Row(r);
    EXPECT_EQ(row.Kind, e.kind);
    EXPECT_EQ(row.Selbst, int32_t(e.selbst));
    EXPECT_EQ(row.KommNr, QStringLiteral("4711"));
    EXPECT_EQ(row.Number, QString::fromLatin1(e.number));
    EXPECT_EQ(row.LosNr, QString::fromLatin1(e.losNr));
    EXPECT_EQ(row.TitelNr, QString::fromLatin1(e.titelNr));
    EXPECT_EQ(row.Bez1, QString::fromLatin1(e.bez1));
    EXPECT_EQ(row.Bez2, QString::fromLatin1(e.bez2));
    EXPECT_EQ(table_->RowOf(int32_t(e.selbst)), r);
  }
  EXPECT_DOUBLE_EQ(table_->Row(3).Quantity(1), 12.5);
  EXPECT_DOUBLE_EQ(table_->Row(3).Quantity(4), 3.25);
  EXPECT_EQ(table_->Row(3).Unit().trimmed(), QStringLiteral("m3"));
  // 0 means that the record has no row; it can't be mistaken for one, since the first row is 1.
  EXPECT_EQ(table_->RowOf(int32_t(at[3])), 0);
}

TEST_F(AufmassTableTest, AChainOfMoreThan4000RecordsIsHeldWhole) {
  std::vector<Rec> recs{Lot("01", "Los")};
  for (int i = 1; i <= 4100; ++i) recs.push_back(Pos("01", "", std::to_string(i), {}));
  WriteChain(recs);
  std::vector<int> progress;
  table_->OnProgress = [&](int value) { progress.push_back(value); };
  Load();
  // One lot and 4100 positions make 4101 rows, so the last row carries number 4100. The assertion
  // stops the test before a missing row is accessed.
  ASSERT_EQ(table_->RowCount(), 4101);
  EXPECT_EQ(table_->Row(4101).Number, QStringLiteral("4100"));
  EXPECT_EQ(progress.size(), 4101u);
  // Progress is reported once per record and wraps: the hundredth call brings 100, the next one 0.
  EXPECT_EQ(progress[99], 100);
  EXPECT_EQ(progress[100], 0);
}

TEST_F(AufmassTableTest, AWalkEndsAtAPassedRecordAndAtABrokenLink) {
  struct Case {
    const char* what;
    uint32_t (*next)(const std::vector<uint32_t>& at);  // where the last record leads
    projects::ChainOutcome outcome;
  };
  const Case cases[] = {
      {"back to the first", [](const std::vector<uint32_t>& at) { return at[0]; },
       projects::ChainOutcome::kLinkBack},
      {"to itself", [](const std::vector<uint32_t>& at) { return at[2]; },
       projects::ChainOutcome::kSelfLink},
      {"to no record", [](const std::vector<uint32_t>&) { return uint32_t(999999); },
       projects::ChainOutcome::kReadFailed},
  };
  const std::vector<uint32_t> at =
      WriteChain({Lot("01", "Los"), Pos("01", "", "1", {}), Pos("01", "", "2", {})});
  // The chain is written once, and each case overwrites the link of the last record, so nothing of
  // the previous case remains.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Relink(at[2], c.next(at));
    const auto result = Load();
    // Even a failed read counts as loaded: the three records reached before the walk ended keep
    // their rows, and only the outcome tells how it ended.
    EXPECT_TRUE(result.loaded);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(table_->RowCount(), 3);
  }
  // A project without a first position has no rows.
  SetProject({{"ERSTEPOS", int64_t(0)}});
  // The table still has three rows from the last case, so the count of 0 also shows that a load
  // without a first position drops them.
  const auto empty = Load();
  EXPECT_FALSE(empty.loaded);
  EXPECT_EQ(table_->RowCount(), 0);
}

TEST_F(AufmassTableTest, TotalsFillTheQuantitiesAndTheOfferOnlyWhenAsked) {
  WriteChain({Lot("01", "Los"), Pos("01", "", "1", {{"MENGE01", 7.0}, {"EM", std::string("m")}}),
              Pos("01", "", "2", {{"MENGE01", 7.0}, {"EM", std::string("kg")}})});
  // The stored offer quantity is 7. A total of 0 replaces it only with overwrite set, whereas a
  // total of 5 replaces it either way.
  const struct {
    bool overwrite;
    double offerTotal;
    double offerAfter;
  } cases[] = {{false, 0, 7}, {true, 0, 0}, {false, 5, 5}, {true, 5, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.overwrite << " " << c.offerTotal);
    // Loading again brings back the stored 7 and clears what the previous case put into the rows.
    Load();
    Totals totals{};
    totals[1] = c.offerTotal;
    totals[4] = 2.3456;
    totals[41] = 9;
    table_->TakeTotals(2, totals, c.overwrite, 4);
    table_->TakeTotals(3, totals, c.overwrite, 4);
    const calc::AufmassZeile& m = table_->Row(2);
    EXPECT_TRUE(m.LinesFlag);
    EXPECT_DOUBLE_EQ(m.Quantity(1), c.offerAfter);
    // The current index is rounded by the unit: two decimals for m, three for kg.
    EXPECT_NEAR(m.Quantity(4), 2.35, 1e-9);
    EXPECT_NEAR(table_->Row(3).Quantity(4), 2.346, 1e-9);
    EXPECT_DOUBLE_EQ(m.Quantity(41), 9);
    EXPECT_DOUBLE_EQ(m.Quantity(2), 0);
  }
  // A lot takes no totals.
  table_->TakeTotals(1, Totals{}, true, 1);
  EXPECT_FALSE(table_->Row(1).LinesFlag);
}

TEST_F(AufmassTableTest, AWrittenPositionCarriesTheEnginesTotal) {
  // Builds the fields of a price fixed on one level, so that the calculation keeps it and the
  // expected total follows from price and quantity alone.
  const auto fixed = [](int level, double price, Fields more = {}) {
    Fields f = {{F("FESTON", level), std::string("True")}, {F("PREIS", level), price}};
    f.insert(f.end(), more.begin(), more.end());
    return f;
  };
  // Level 2 takes 4.5 x 2 = 9 and ignores the 100 of PREIS1. With the unit % the total is 200 x 5
  // / 100 = 10. With STATDR 1 it is 0, although 50 x 2 would be 100.
  const struct {
    const char* what;
    int level;
    Fields fields;
    double quantity;
    double gesamt;
  } cases[] = {
      // Preis x quantity would be 10.005; the engine rounds the total to two decimals.
      {"rounded", 1, fixed(1, 3.335), 3, 10.01},
      {"on the project's level", 2, fixed(2, 4.5, {{"PREIS1", 100.0}}), 2, 9},
      {"percentage", 1, fixed(1, 200, {{"EM", std::string("%")}}), 5, 10},
      {"unpriced status", 1, fixed(1, 50, {{"STATDR", int64_t(1)}}), 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fields fields = {{"EM", std::string("Stk")}, {"MENGE01", 1.0}};
    // The case's fields go behind the defaults so that its unit % can take the place of Stk.
    fields.insert(fields.end(), c.fields.begin(), c.fields.end());
    const std::vector<uint32_t> at = WriteChain({Pos("01", "", "1", fields)});
    Load();
    Totals totals{};
    totals[1] = c.quantity;
    // Taking totals sets LinesFlag, and that flag lets the write-back below store the row although
    // its second argument is false.
    table_->TakeTotals(1, totals, true, 1);
    ASSERT_EQ(table_->WriteBack(1, false, c.level), 0);
    EXPECT_NEAR(StoredAt(at[0], "GESAMT"), c.gesamt, 1e-9);
    EXPECT_NEAR(StoredAt(at[0], "MENGE01"), c.quantity, 1e-9);
    // The row receives the new total as well, so it agrees with the file without another load.
    EXPECT_NEAR(table_->Row(1).Record.Gesamt, c.gesamt, 1e-9);
    EXPECT_FALSE(table_->Row(1).LinesFlag);
  }
}

TEST_F(AufmassTableTest, OnlyFlaggedRowsAreWritten) {
  const std::vector<uint32_t> at =
      WriteChain({Lot("01", "Los"), Pos("01", "", "1", {{"MENGE01", 1.0}})});
  Load();
  // Changing a row directly sets no flag. Both write-backs below therefore answer 0 without
  // writing, and the file keeps its 1: a result of 0 doesn't prove that something was stored.
  table_->Row(2).Record.Menge[1] = 4;
  table_->Row(1).Bez1 = QStringLiteral("Neu");
  EXPECT_EQ(table_->WriteBack(2, false, 1), 0);
  EXPECT_EQ(table_->WriteBack(1, false, 1), 0);
  EXPECT_DOUBLE_EQ(StoredAt(at[1], "MENGE01"), 1);
  // Stored lines write the row without a flag of its own; the table flag writes a lot.
  EXPECT_EQ(table_->WriteBack(2, true, 1), 0);
  EXPECT_DOUBLE_EQ(StoredAt(at[1], "MENGE01"), 4);
  table_->Row(1).TableFlag = true;
  EXPECT_EQ(table_->WriteBack(1, false, 1), 0);
  lots_->SetPosition(at[0]);
  ASSERT_EQ(lots_->GetDirect(), 0);
  EXPECT_EQ(QString::fromStdString(lots_->FieldText("L_BEZ1")).trimmed(), QStringLiteral("Neu"));
  EXPECT_FALSE(table_->Row(1).TableFlag);
}

TEST_F(AufmassTableTest, AWriteBackRefusedByAnotherProcessKeepsTheFlags) {
  const std::vector<uint32_t> at = WriteChain({Pos("01", "", "1", {{"MENGE01", 1.0}})});
  Load();
  table_->Row(1).Record.Menge[1] = 6;
  table_->Row(1).TableFlag = true;

  const QString helper = QCoreApplication::applicationDirPath() + "/calc_lock_holder";
  QProcess holder;
  // The helper must lie beside the test program. It is told the schema folder, the data file, the
  // table and the position of the record to lock.
  holder.start(helper,
               {QString::fromStdString(pos_->DdfPath()), QString::fromStdString(pos_->Location()),
                QStringLiteral("POS_Table"), QString::number(at[0])});
  ASSERT_TRUE(holder.waitForStarted()) << helper.toStdString();
  // The helper's first line reports its status. Writing back before that line has arrived would
  // race with the lock.
  ASSERT_TRUE(holder.waitForReadyRead(10000));
  ASSERT_EQ(holder.readLine().trimmed(), QByteArray("0"));

  EXPECT_NE(table_->WriteBack(1, false, 1), 0);
  // The flag survives the refusal, so the same call can be repeated later without changing the row
  // again.
  EXPECT_TRUE(table_->Row(1).TableFlag);
  // Closing its input lets the helper end; waiting for that makes sure the lock is gone before the
  // record is read and written again.
  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_DOUBLE_EQ(StoredAt(at[0], "MENGE01"), 1);

  // The next write-back takes it.
  EXPECT_EQ(table_->WriteBack(1, false, 1), 0);
  EXPECT_DOUBLE_EQ(StoredAt(at[0], "MENGE01"), 6);
  EXPECT_FALSE(table_->Row(1).TableFlag);
}

TEST_F(AufmassTableTest, OnePositionsQuantitiesByIndex) {
  Totals totals{};
  // Each index gets a value of its own, so a quantity stored in the wrong field would show.
  for (int k = 1; k <= calc::kQuantityIndexes; ++k) totals[size_t(k)] = k + 0.5;
  for (int index : {1, 4}) {
    SCOPED_TRACE(index);
    const std::vector<uint32_t> at = WriteChain({Pos("01", "", "1", {{"MENGE01", 99.0}})});
    ReadAt(at[0]);
    EXPECT_EQ(calc::StorePositionQuantities(*pos_, totals, index, 0), 0);
    // Index 1 puts the offer total 1.5 into MENGE01; index 4 leaves the 99 there. The other
    // quantities are stored in both cases.
    EXPECT_DOUBLE_EQ(StoredAt(at[0], "MENGE01"), index == 1 ? 1.5 : 99);
    for (int k = 2; k <= calc::kQuantityIndexes; ++k)
      EXPECT_DOUBLE_EQ(StoredAt(at[0], calc::QuantityField(k)), k + 0.5) << k;
  }
  // Without a read nothing is written.
  const std::vector<uint32_t> at = WriteChain({Pos("01", "", "1", {{"MENGE01", 99.0}})});
  ReadAt(at[0]);
  // The last argument is the status of the preceding read; the 4 comes back as the result and the
  // record stays as it was.
  EXPECT_EQ(calc::StorePositionQuantities(*pos_, totals, 1, 4), 4);
  EXPECT_DOUBLE_EQ(StoredAt(at[0], "MENGE01"), 99);
}

}  // namespace
}  // namespace aufmass_test
