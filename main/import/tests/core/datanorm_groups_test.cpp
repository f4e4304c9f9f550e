// The supplier and group tables of the Datanorm import on a fresh group file WR_WRS (tables 29
// and 30): the records' bytes and keys, the S and R records of a file, the look-ups of the
// take-over, the rows of the two group tables with a write the engine refuses, and the choice of
// the supplier with its questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVCreate.h"
#include "BTRVTables.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormGroupsSupplier.h"

namespace {

using dnorm::TDatanormGroups;
using dnorm::TDiscountGroupRecord;
using dnorm::TDiscountGroupRow;
using dnorm::TGroupRecordWrite;
using dnorm::TProductGroupRecord;
using dnorm::TProductGroupRow;
using dnorm::TRowResult;

constexpr char kSupplier[] = "70001";
constexpr char kOtherSupplier[] = "70002";

QString Text(const TVAccess& v, const char* field) {
  return QString::fromStdString(v.FieldText(field)).trimmed();
}

// A 6-byte real as the engine stores it: exponent byte (bias 129), 39 bits of mantissa, the sign
// in the top bit of the last byte.
double Real48(const uint8_t* p) {
  // An exponent byte of zero means the value 0, whatever the other bytes hold.
  if (p[0] == 0) return 0;
  uint64_t m = 0;
  // The bytes are read from the last to the second because the last is the most significant.
  // Afterwards bit 39 is the sign and the bits below it are the fraction.
  for (int i = 5; i >= 1; --i) m = (m << 8) | p[i];
  const bool negative = (m >> 39) & 1;
  m &= (uint64_t(1) << 39) - 1;
  // The leading 1 is not stored and has to be added back. For 35.5 = 1.109375 * 32 the exponent
  // byte is 5 + 129 = 134 and the fraction 0.109375.
  const double v = std::ldexp(1.0 + std::ldexp(double(m), -39), p[0] - 129);
  return negative ? -v : v;
}

// Strings lie as a length byte followed by the characters. Reading by the length keeps whatever
// fills the rest of the field out of the comparison. A field of 30 characters thus takes 31 bytes,
// so one at offset 17 ends before offset 48.
std::string LString(const uint8_t* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// Three views of one file are open together: product groups, discount groups and formulas. The
// first two belong to the class under test; the third reads the file without its filters, so stray
// or missing records show up.
class DatanormGroupsTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    war_ = Open(kTableWar, "WAR_Table");
    rab_ = Open(kTableRab, "RAB_Table");
    raw_ = Open(kTableFormula, "FOR_Table");
    groups_ = std::make_unique<TDatanormGroups>(*war_, *rab_, *messages_);
    groups_->SetSupplier(QString::fromLatin1(kSupplier));
  }
  // groups_ was built on two of the views and goes before them. All views are gone before the base
  // class takes down the data directory.
  void TearDown() override {
    groups_.reset();
    war_.reset();
    rab_.reset();
    raw_.reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // Every record of the file: kind, supplier and group key, sorted.
  std::vector<std::string> Records() {
    // Nothing is filtered here by kind or supplier. Sorting makes the expected lists independent
    // of the order of the index, with all "R/" entries before the "W/" ones.
    std::vector<std::string> records;
    raw_->Clear();
    raw_->SetIndexNumber(0);
    for (int16_t s = raw_->GetFirst(); s == 0; s = raw_->GetNext())
      records.push_back(
          (Text(*raw_, "KZ") + u'/' + Text(*raw_, "LiefNr") + u'/' + Text(*raw_, "Konto"))
              .toStdString());
    std::sort(records.begin(), records.end());
    return records;
  }

  // The stored record at the position, read through the view.
  const uint8_t* Stored(TVAccess& view, uint32_t position) {
    // The pointer leads into the view's own buffer, so the next read through the same view
    // replaces the bytes behind it. Use it up before calling anything that moves the view.
    view.SetPosition(position);
    EXPECT_EQ(view.GetDirect(), 0);
    return view.RecordBuffer();
  }

  // Goes through the same method as an S record from a file. Insert and update are both accepted,
  // since some tests store a group again. A failing ASSERT leaves only this helper, not the test
  // that called it.
  void StoreS(const char* haupt, const char* unter, const char* hwgText = "Hauptgruppe",
              const char* wgText = "Warengruppe") {
    const TGroupRecordWrite w =
        groups_->StoreProductGroupRecord({QString::fromUtf8(haupt), QString::fromUtf8(unter),
                                          QString::fromUtf8(hwgText), QString::fromUtf8(wgText)});
    ASSERT_TRUE(w.outcome == TGroupRecordWrite::Inserted || w.outcome == TGroupRecordWrite::Updated)
        << w.outcome << " " << w.status;
  }

  // The rate is the raw digit text of a file, not a number: "1000" with the mark "1" means 10
  // percent, and "0850" with the mark "2" means a factor of 0.85.
  void StoreR(const char* group, const char* kz, const char* rate, const char* text = "Rabatt") {
    const TGroupRecordWrite w =
        groups_->StoreDiscountGroupRecord({QString::fromUtf8(group), QString::fromUtf8(kz),
                                           QString::fromUtf8(rate), QString::fromUtf8(text)});
    ASSERT_TRUE(w.outcome == TGroupRecordWrite::Inserted || w.outcome == TGroupRecordWrite::Updated)
        << w.outcome << " " << w.status;
  }

  // A group record as another program may have left it: any filler.
  void InsertRaw(TVAccess& view, const char* kind, const char* supplier, const char* konto,
                 const char* filler) {
    // Writes past TDatanormGroups, which would fill in the filler "4" itself; this is how a test
    // gets a record without it.
    view.Clear();
    view.SetFieldValue("KZ", std::string(kind));
    view.SetFieldValue("filler", std::string(filler));
    view.SetFieldValue("LiefNr", std::string(supplier));
    view.SetFieldValue("Konto", std::string(konto));
    ASSERT_EQ(view.Insert(), 0);
  }

  std::unique_ptr<TVAccess> war_;
  std::unique_ptr<TVAccess> rab_;
  std::unique_ptr<TVAccess> raw_;  // the formula view of the same file
  std::unique_ptr<TDatanormGroups> groups_;
};

// ---- The group file

// A file made through any of its three views carries the keys the others read it by, in records
// of 240 bytes.
TEST_F(DatanormGroupsTest, TheViewsOfTheGroupFileShareItsKeys) {
  const std::vector<TableSchema> schemas = controll_test::TestSchemas();
  std::string first;
  for (const char* table : {"FOR_Table", "WAR_Table", "RAB_Table"}) {
    SCOPED_TRACE(table);
    const TableSchema* schema = FindTableSchema(schemas, table);
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(schema->location, "WR_WRS_1.DAT");
    EXPECT_EQ(schema->RecordLength(), 240);
    TBTRVTable layer;
    DefineTable(*schema, layer);
    // The comparison covers the whole buffer a file is created from, so a difference in a key, the
    // record size or the page size fails the test no matter which view comes first.
    const std::string buffer = BuildCreateBuffer(layer.BTRVFields(), layer.IndexDefs(), layer.ACS(),
                                                 0, RecordSizeFromFields(layer.BTRVFields()),
                                                 layer.PageSize(), layer.ForcePageSize());
    if (first.empty())
      first = buffer;
    else
      EXPECT_EQ(buffer, first);
  }
}

// Offsets and forms as the group file's layout gives them, read from the stored records.
TEST_F(DatanormGroupsTest, GroupRecordsLieWhereTheLayoutPutsThem) {
  TProductGroupRow row;
  // BeginProductEdit fills in the kind, the filler and the supplier. The test does not set them
  // but finds them again below as 'W', '4' and 70001.
  ASSERT_TRUE(groups_->BeginProductEdit(row));
  row.hauptGr = QStringLiteral("10");
  row.unterGr = QStringLiteral("1010");
  row.bezeichnung = QStringLiteral("Installationsrohre und Zubehör aus PVC");
  row.zugew = true;
  // Storing also writes the new record's position back into the row, which the raw read on the
  // next line depends on.
  ASSERT_EQ(groups_->StoreProductRow(row, true), TRowResult::Done);
  const uint8_t* w = Stored(*war_, row.position);
  // The key is the product group, because one is given; the main group 10 has its own field at
  // offset 145.
  EXPECT_EQ(LString(w + 1), "1010");
  EXPECT_EQ(LString(w + 17), "Installationsrohre und Zubeh\x94r");  // 30 characters, code page 850
  // The full description has 38 characters and one byte for each, as the umlaut is a single byte
  // in the code page. In UTF-8 it would take 39.
  EXPECT_EQ(w[48], 38);
  EXPECT_EQ(LString(w + 126), kSupplier);
  EXPECT_EQ(w[142], 'W');
  EXPECT_EQ(w[143], '4');
  EXPECT_EQ(w[144], 1);
  EXPECT_EQ(LString(w + 145), "10");
  EXPECT_EQ(LString(w + 151), "1010");
  EXPECT_EQ(w[167], 0);

  StoreR("A1", "1", "3550", "Kabel");
  // The look-up leaves rab_ standing on the record it found, and Position() on the next line reads
  // exactly that. No other access through rab_ may come between.
  ASSERT_TRUE(groups_->FindDiscountGroup(QStringLiteral("A1")).found);
  const uint8_t* r = Stored(*rab_, rab_->Position());
  EXPECT_EQ(LString(r + 1), "A1");
  EXPECT_EQ(r[17], 0);  // Key: not set
  EXPECT_EQ(LString(r + 48), "Kabel");
  EXPECT_EQ(LString(r + 126), kSupplier);
  EXPECT_EQ(r[142], 'R');
  EXPECT_EQ(r[143], '4');
  EXPECT_EQ(LString(r + 144), "A1");
  EXPECT_EQ(LString(r + 160), "1");
  // Exact comparison is possible because 35.5 has a finite binary form. "3550" is in hundredths.
  EXPECT_DOUBLE_EQ(Real48(r + 162), 35.5);
  EXPECT_EQ(r[168], 0);
}

// ---- S and R records of a Datanorm file

TEST_F(DatanormGroupsTest, SRecordsBecomeProductGroups) {
  struct Case {
    const char* name;
    TProductGroupRecord s;
    TGroupRecordWrite::Outcome outcome;
    const char* konto;  // nullptr: nothing stored
    const char* haupt;
    const char* unter;
    const char* text;
  };
  // The group's key is the product group if there is one and otherwise the main group, and the
  // description follows the same choice. Blanks around group and text do not reach the record.
  // Without any group there is no key, so nothing is stored.
  const Case cases[] = {
      {"main and product group",
       {"10", "1010", "Rohre", "Kunststoffrohre"},
       TGroupRecordWrite::Inserted,
       "1010",
       "10",
       "1010",
       "Kunststoffrohre"},
      {"main group alone",
       {"10", "", "Rohre", ""},
       TGroupRecordWrite::Inserted,
       "10",
       "10",
       "",
       "Rohre"},
      {"blanks around",
       {" 20 ", " 2020  ", " Kabel ", " Erdkabel "},
       TGroupRecordWrite::Inserted,
       "2020",
       "20",
       "2020",
       "Erdkabel"},
      {"no group", {"", "  ", "Text", "Text"}, TGroupRecordWrite::Nothing, nullptr, "", "", ""},
  };
  // Each case a supplier of its own, whose groups are only its own.
  int supplier = 71000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    groups_->SetSupplier(QString::number(++supplier));
    const TGroupRecordWrite w = groups_->StoreProductGroupRecord(c.s);
    EXPECT_EQ(w.outcome, c.outcome);
    const std::vector<TProductGroupRow> rows = groups_->LoadProductGroups();
    // For the case without a group the outcome alone would not prove that the file stayed empty
    // for this supplier.
    if (!c.konto) {
      EXPECT_TRUE(rows.empty());
      continue;
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].konto, QString::fromUtf8(c.konto));
    EXPECT_EQ(rows[0].hauptGr, QString::fromUtf8(c.haupt));
    EXPECT_EQ(rows[0].unterGr, QString::fromUtf8(c.unter));
    EXPECT_EQ(rows[0].bezeichnung, QString::fromUtf8(c.text));
    EXPECT_TRUE(rows[0].zugew);
    EXPECT_EQ(rows[0].kz, QStringLiteral("W"));
    EXPECT_EQ(rows[0].filler, QStringLiteral("4"));
    EXPECT_EQ(rows[0].liefNr, QString::number(supplier));
  }
}

TEST_F(DatanormGroupsTest, RRecordsBecomeDiscountGroups) {
  struct Case {
    const char* name;
    TDiscountGroupRecord r;
    TGroupRecordWrite::Outcome outcome;
    double multi;
  };
  // The mark decides how the digits are scaled: 3550 / 100 = 35.5 for "1", 0850 / 1000 = 0.85 for
  // "2". A missing rate counts as 0 and is stored, whereas "35,5" is refused because the comma
  // does not belong in a field of digits.
  const Case cases[] = {
      {"a rate in hundredths", {"1", "1", "3550", "Kabel"}, TGroupRecordWrite::Inserted, 35.5},
      {"a multiplier in thousandths",
       {"2", "2", "0850", "Rohre"},
       TGroupRecordWrite::Inserted,
       0.85},
      {"no rate", {"3", "1", "", "Dosen"}, TGroupRecordWrite::Inserted, 0},
      {"a rate that is no number", {"4", "1", "35,5", "Dosen"}, TGroupRecordWrite::BadRate, 0},
      {"no group", {" ", "1", "3550", "Dosen"}, TGroupRecordWrite::Nothing, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TGroupRecordWrite w = groups_->StoreDiscountGroupRecord(c.r);
    EXPECT_EQ(w.outcome, c.outcome);
    // Searching right after storing also shows that a refused rate leaves no half-filled record
    // behind.
    const dnorm::TDiscountGroupFound found = groups_->FindDiscountGroup(c.r.rabattgruppe);
    EXPECT_EQ(found.found, c.outcome == TGroupRecordWrite::Inserted);
    if (!found.found) continue;
    // The rate goes through a 6-byte real, and 0.85 has no finite binary form, so a small
    // tolerance is needed.
    EXPECT_NEAR(found.multi, c.multi, 1e-9);
    EXPECT_EQ(found.rabKennung, c.r.rabattKz);
    EXPECT_EQ(Text(*rab_, "Bezeichnung"), c.r.bezeichnung);
    EXPECT_EQ(Text(*rab_, "RabGruppe"), c.r.rabattgruppe);
  }
  // Groups 1 to 3 only: neither the bad rate of group 4 nor the blank group has left a record.
  EXPECT_EQ(Records(), (std::vector<std::string>{"R/70001/1", "R/70001/2", "R/70001/3"}));
}

// The same group again, from the same supplier, updates its record; another supplier's group of
// the same key is a record of its own.
TEST_F(DatanormGroupsTest, AGroupReadTwiceUpdatesItsRecord) {
  StoreR("1", "1", "3550", "Kabel");
  // The mark changes along with the rate. Both must be overwritten together, since 0850 read under
  // the old mark "1" would be 8.5 percent.
  EXPECT_EQ(groups_->StoreDiscountGroupRecord({"1", "2", "0850", "Kabel neu"}).outcome,
            TGroupRecordWrite::Updated);
  StoreS("10", "1010", "Rohre", "Kunststoffrohre");
  EXPECT_EQ(groups_->StoreProductGroupRecord({"10", "1010", "Rohre", "PVC-Rohre"}).outcome,
            TGroupRecordWrite::Updated);
  // From here on stores go under the other supplier. The keys are the same on purpose: if the
  // supplier were not part of the look-up, these calls would overwrite the first supplier's
  // groups.
  groups_->SetSupplier(QString::fromLatin1(kOtherSupplier));
  StoreR("1", "1", "1000", "Fremd");
  StoreS("10", "1010");

  EXPECT_EQ(Records(),
            (std::vector<std::string>{"R/70001/1", "R/70002/1", "W/70001/1010", "W/70002/1010"}));
  // Loading follows the supplier set at the moment, so it has to be switched back before the rows
  // are checked.
  groups_->SetSupplier(QString::fromLatin1(kSupplier));
  const std::vector<TDiscountGroupRow> discounts = groups_->LoadDiscountGroups();
  ASSERT_EQ(discounts.size(), 1u);
  EXPECT_EQ(discounts[0].bezeichnung, QStringLiteral("Kabel neu"));
  EXPECT_EQ(discounts[0].rabKennung, QStringLiteral("2"));
  EXPECT_NEAR(discounts[0].multi, 0.85, 1e-9);
  const std::vector<TProductGroupRow> products = groups_->LoadProductGroups();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0].bezeichnung, QStringLiteral("PVC-Rohre"));
}

// ---- Look-ups of the take-over

TEST_F(DatanormGroupsTest, LookUpsFindOnlyTheSuppliersOwnGroups) {
  StoreS("10", "");
  TProductGroupRow off;
  groups_->BeginProductEdit(off);
  off.hauptGr = QStringLiteral("20");
  // This group exists but is not assigned, and the look-up below must answer for it just as for a
  // group that is not there.
  off.zugew = false;
  ASSERT_EQ(groups_->StoreProductRow(off, true), TRowResult::Done);
  StoreR("A", "2", "0850", "Rohre");
  // The mark is a W in the 40th place of the description. 39 times x and then W hits that place,
  // while the next line with 38 puts it one place too early and must not count.
  StoreR("B", "1", "1000", QString(39, u'x').append(u'W').toUtf8().constData());
  StoreR("C", "1", "1000", QString(38, u'x').append(u'W').toUtf8().constData());
  // Records of the suppliers' groups that lack the filler are not the import's.
  InsertRaw(*war_, "W", kSupplier, "30", " ");
  InsertRaw(*rab_, "R", kSupplier, "D", "");
  groups_->SetSupplier(QString::fromLatin1(kOtherSupplier));
  StoreS("40", "");
  StoreR("E", "1", "1000");
  groups_->SetSupplier(QString::fromLatin1(kSupplier));

  struct Product {
    const char* group;
    bool assigned;
  };
  // Each "false" has its own reason: 20 is not assigned, 30 lacks the filler, 40 belongs to the
  // other supplier and 99 does not exist. The blanks around " 10 " must not hide the group.
  for (const Product& p : {Product{"10", true}, Product{" 10 ", true}, Product{"20", false},
                           Product{"30", false}, Product{"40", false}, Product{"99", false}}) {
    SCOPED_TRACE(p.group);
    EXPECT_EQ(groups_->IsProductGroupAssigned(QString::fromLatin1(p.group)), p.assigned);
  }
  struct Discount {
    const char* group;
    bool found;
    bool mark;
  };
  for (const Discount& d :
       {Discount{"A", true, false}, Discount{"B", true, true}, Discount{"C", true, false},
        Discount{"D", false, false}, Discount{"E", false, false}}) {
    SCOPED_TRACE(d.group);
    const dnorm::TDiscountGroupFound found =
        groups_->FindDiscountGroup(QString::fromLatin1(d.group));
    EXPECT_EQ(found.found, d.found);
    EXPECT_EQ(found.factoryPriceMark, d.mark);
    if (found.found) {
      // A hit also leaves the view on the group's record, so a caller can read further fields from
      // it.
      EXPECT_EQ(Text(*rab_, "Konto"), QString::fromLatin1(d.group));
    }
  }
  const dnorm::TDiscountGroupFound a = groups_->FindDiscountGroup(QStringLiteral("A"));
  EXPECT_EQ(a.rabKennung, QStringLiteral("2"));
  EXPECT_NEAR(a.multi, 0.85, 1e-9);
}

// ---- The rows of the group tables

TEST_F(DatanormGroupsTest, ProductRowsAreLoadedEditedAndStored) {
  // Stored out of order on purpose: the rows come back sorted by key as text, 10, 1010, 20.
  StoreS("20", "");
  StoreS("10", "1010");
  StoreS("10", "");
  // A formula record and another supplier's group in the same file are not among the rows.
  raw_->Clear();
  raw_->SetFieldValue("KZ", std::string("F"));
  raw_->SetFieldValue("Konto", std::string("1"));
  ASSERT_EQ(raw_->Insert(), 0);
  InsertRaw(*war_, "W", kOtherSupplier, "10", "4");

  std::vector<TProductGroupRow> rows = groups_->LoadProductGroups();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].konto, QStringLiteral("10"));
  EXPECT_EQ(rows[1].konto, QStringLiteral("1010"));
  EXPECT_EQ(rows[2].konto, QStringLiteral("20"));
  // Position 0 stands for a row that has not been stored yet, so no loaded row may carry it.
  for (const TProductGroupRow& r : rows) EXPECT_NE(r.position, 0u);

  // An existing row: updated in place, its Key the start of its description.
  TProductGroupRow& existing = rows[1];
  // The answer is false because the record still exists at the row's position and still has its
  // key. Pass this result on to StoreProductRow, which uses it to choose between insert and
  // update.
  EXPECT_FALSE(groups_->BeginProductEdit(existing));
  existing.bezeichnung = QStringLiteral("Kunststoffrohre, starr, halogenfrei, grau");
  existing.zugew = false;
  ASSERT_EQ(groups_->StoreProductRow(existing, false), TRowResult::Done);
  Stored(*war_, existing.position);
  // Key takes the first 30 characters of the description, and is rewritten when the description
  // changes. It would otherwise keep the text of the S record.
  EXPECT_EQ(Text(*war_, "Key"), QStringLiteral("Kunststoffrohre, starr, haloge"));
  EXPECT_FALSE(groups_->IsProductGroupAssigned(QStringLiteral("1010")));

  // A new row: inserted without a question; stored again it updates its record.
  TProductGroupRow fresh;
  EXPECT_TRUE(groups_->BeginProductEdit(fresh));
  EXPECT_EQ(fresh.kz, QStringLiteral("W"));
  EXPECT_EQ(fresh.filler, QStringLiteral("4"));
  EXPECT_EQ(fresh.liefNr, QString::fromLatin1(kSupplier));
  fresh.hauptGr = QStringLiteral("30");
  fresh.bezeichnung = QStringLiteral("Schalter");
  ASSERT_EQ(groups_->StoreProductRow(fresh, true), TRowResult::Done);
  // The row now stands on its record, which is why the next BeginProductEdit no longer reports it
  // as new.
  EXPECT_NE(fresh.position, 0u);
  EXPECT_EQ(fresh.konto, QStringLiteral("30"));
  EXPECT_FALSE(groups_->BeginProductEdit(fresh));
  // Adding a product group moves the key from 30 to 3010. The record is updated in place, so the
  // final list has 3010 and no leftover 30.
  fresh.unterGr = QStringLiteral("3010");
  ASSERT_EQ(groups_->StoreProductRow(fresh, false), TRowResult::Done);
  EXPECT_EQ(fresh.konto, QStringLiteral("3010"));

  // A row without any group stores nothing.
  TProductGroupRow empty;
  groups_->BeginProductEdit(empty);
  EXPECT_EQ(groups_->StoreProductRow(empty, true), TRowResult::Nothing);

  // None of these steps may ask or complain, including the insert of a fresh row.
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(Records(), (std::vector<std::string>{"F//1", "W/70001/10", "W/70001/1010", "W/70001/20",
                                                 "W/70001/3010", "W/70002/10"}));
}

// A row whose record another workstation deleted is new when edited: storing it asks first, and
// No stores nothing (the caller reloads).
TEST_F(DatanormGroupsTest, AProductRowWhoseRecordWentAsksBeforeItIsStoredAnew) {
  StoreS("10", "1010");
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    SCOPED_TRACE(answer == MessageAnswer::Yes ? "Yes" : "No");
    // Loaded again in each round, since the position from the round before belongs to a deleted
    // record.
    std::vector<TProductGroupRow> rows = groups_->LoadProductGroups();
    ASSERT_EQ(rows.size(), 1u);
    // The row is passed as it stands and keeps its old position. That separates it from a fresh
    // row: both are new, but only one that once had a record leads to the question.
    ASSERT_EQ(groups_->DeleteProductRow(rows[0]), TRowResult::Done);
    const bool isNew = groups_->BeginProductEdit(rows[0]);
    EXPECT_TRUE(isNew);
    messages_->Clear();
    messages_->QueueAnswer(answer);
    EXPECT_EQ(groups_->StoreProductRow(rows[0], isNew),
              answer == MessageAnswer::Yes ? TRowResult::Done : TRowResult::Declined);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Neuen Datensatz speichern!?"));
    // After No the file has to be empty. The group is then stored again, so that the second round
    // starts like the first.
    if (answer == MessageAnswer::No) {
      EXPECT_TRUE(Records().empty());
      StoreS("10", "1010");
    }
  }
  EXPECT_EQ(Records(), (std::vector<std::string>{"W/70001/1010"}));
}

TEST_F(DatanormGroupsTest, DiscountRowsAreStoredOnlyWithAGroup) {
  TDiscountGroupRow row;
  EXPECT_TRUE(groups_->BeginDiscountEdit(row));
  row.bezeichnung = QStringLiteral("ohne Gruppe");
  row.rabKennung = QStringLiteral("1");
  // A description and a mark alone are not enough, because the group is the key of the record. The
  // same row is used again below, after the group has been entered.
  EXPECT_EQ(groups_->StoreDiscountRow(row, true), TRowResult::Nothing);
  EXPECT_TRUE(Records().empty());

  row.rabGruppe = QStringLiteral("K1");
  row.multi = 12.5;
  ASSERT_EQ(groups_->StoreDiscountRow(row, true), TRowResult::Done);
  EXPECT_FALSE(groups_->BeginDiscountEdit(row));
  // Rate and mark change together from a percentage of 12.5 to a factor of 0.725. The update has
  // to reach the same record, which the comparison of positions below confirms.
  row.multi = 0.725;
  row.rabKennung = QStringLiteral("2");
  ASSERT_EQ(groups_->StoreDiscountRow(row, false), TRowResult::Done);
  // Its key changed in the cell: the record is another group now, and the row new.
  TDiscountGroupRow renamed = row;
  renamed.rabGruppe = QStringLiteral("K2");
  // The position still leads to a record, but that one is K1. The key is compared as well, so an
  // edit cannot write K2 over K1 unnoticed.
  EXPECT_TRUE(groups_->BeginDiscountEdit(renamed));

  const std::vector<TDiscountGroupRow> rows = groups_->LoadDiscountGroups();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].position, row.position);
  EXPECT_EQ(rows[0].konto, QStringLiteral("K1"));
  EXPECT_EQ(rows[0].rabGruppe, QStringLiteral("K1"));
  EXPECT_EQ(rows[0].rabKennung, QStringLiteral("2"));
  EXPECT_NEAR(rows[0].multi, 0.725, 1e-9);
  EXPECT_EQ(rows[0].kz, QStringLiteral("R"));
  EXPECT_TRUE(messages_->Messages().empty());
}

// The engine refuses the write: the message names its status, the row keeps what it holds and
// the file what it held.
TEST_F(DatanormGroupsTest, ARowTheEngineRefusesStaysAsItIs) {
  StoreS("10", "");
  StoreR("K1", "1", "1000", "Kabel");
  // Loaded once and copied in each case, so every case begins with the same stored rows.
  std::vector<TProductGroupRow> products = groups_->LoadProductGroups();
  std::vector<TDiscountGroupRow> discounts = groups_->LoadDiscountGroups();
  ASSERT_EQ(products.size(), 1u);
  ASSERT_EQ(discounts.size(), 1u);
  const std::vector<std::string> before = Records();

  struct Case {
    const char* name;
    uint16_t operation;
    int16_t status;
    bool product;
    bool isNew;
  };
  // Each case refuses one engine operation with a status of its own. The status has to reappear in
  // the message, so a fixed text would fail at the second case.
  const Case cases[] = {
      {"new product row", btrieve::op::kInsert, 18, true, true},
      {"product row", btrieve::op::kUpdate, 84, true, false},
      {"new discount row", btrieve::op::kInsert, 5, false, true},
      {"discount row", btrieve::op::kUpdate, 80, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    TProductGroupRow product = c.isNew ? TProductGroupRow{} : products[0];
    TDiscountGroupRow discount = c.isNew ? TDiscountGroupRow{} : discounts[0];
    if (c.product) {
      groups_->BeginProductEdit(product);
      product.hauptGr = QStringLiteral("20");
      product.bezeichnung = QStringLiteral("geändert");
    } else {
      discount.rabGruppe = QStringLiteral("K2");
      discount.bezeichnung = QStringLiteral("geändert");
    }
    // Copied after the edits: what the row must keep is the user's input, not the content it was
    // loaded with.
    const TProductGroupRow productBefore = product;
    const TDiscountGroupRow discountBefore = discount;
    TRowResult result;
    {
      // The tap answers for the chosen operation and passes everything else on to the engine, so
      // look-ups before the write work as usual. It ends with the block, before the file is
      // checked.
      controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
        if (operation == c.operation) return c.status;
        return std::nullopt;
      });
      result = c.product ? groups_->StoreProductRow(product, c.isNew)
                         : groups_->StoreDiscountRow(discount, c.isNew);
    }
    EXPECT_EQ(result, TRowResult::Failed);
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Daten konnten nicht gespeichert werden (%1).").arg(c.status));
    EXPECT_EQ(product.position, productBefore.position);
    EXPECT_EQ(product.hauptGr, productBefore.hauptGr);
    EXPECT_EQ(product.bezeichnung, productBefore.bezeichnung);
    EXPECT_EQ(discount.position, discountBefore.position);
    EXPECT_EQ(discount.rabGruppe, discountBefore.rabGruppe);
    EXPECT_EQ(discount.bezeichnung, discountBefore.bezeichnung);
    EXPECT_EQ(Records(), before);
  }
  // The key list compared in the loop would miss a changed description, so the texts are read as
  // well.
  EXPECT_EQ(groups_->LoadProductGroups()[0].bezeichnung, QStringLiteral("Hauptgruppe"));
  EXPECT_EQ(groups_->LoadDiscountGroups()[0].bezeichnung, QStringLiteral("Kabel"));
}

TEST_F(DatanormGroupsTest, DeletingTakesOnlyTheSuppliersGroupsOfThatKind) {
  StoreS("10", "");
  StoreS("20", "");
  StoreR("K1", "1", "1000");
  StoreR("K2", "1", "1000");
  groups_->SetSupplier(QString::fromLatin1(kOtherSupplier));
  StoreS("10", "");
  // Loaded while the other supplier is set, which gives a row with a valid position that does not
  // belong to the supplier used below.
  std::vector<TProductGroupRow> foreign = groups_->LoadProductGroups();
  groups_->SetSupplier(QString::fromLatin1(kSupplier));

  // A row standing on another supplier's record, an empty row, a discount row whose key moved:
  // no record goes.
  EXPECT_EQ(groups_->DeleteProductRow(foreign[0]), TRowResult::Nothing);
  EXPECT_EQ(groups_->DeleteProductRow(TProductGroupRow{}), TRowResult::Nothing);
  std::vector<TDiscountGroupRow> discounts = groups_->LoadDiscountGroups();
  TDiscountGroupRow moved = discounts[0];
  moved.rabGruppe = QStringLiteral("K9");
  EXPECT_EQ(groups_->DeleteDiscountRow(moved), TRowResult::Nothing);
  EXPECT_EQ(groups_->DeleteDiscountRow(discounts[1]), TRowResult::Done);
  EXPECT_EQ(Records(),
            (std::vector<std::string>{"R/70001/K1", "W/70001/10", "W/70001/20", "W/70002/10"}));

  // A deletion the engine refuses is named and takes nothing.
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kDelete) return int16_t(80);
      return std::nullopt;
    });
    EXPECT_EQ(groups_->DeleteDiscountRow(discounts[0]), TRowResult::Failed);
    // Two product groups would be due, but the call reports its failure once. Together with the
    // single row above that makes the two messages expected below.
    EXPECT_FALSE(groups_->DeleteAllProductGroups());
  }
  ASSERT_EQ(messages_->Messages().size(), 2u);
  for (const auto& m : messages_->Messages())
    EXPECT_EQ(m.text, QStringLiteral("Daten konnten nicht gelöscht werden (80)."));
  EXPECT_EQ(Records().size(), 4u);
  messages_->Clear();

  // Both deletions are checked one after the other, so the first can be seen to leave the discount
  // group K1 in place. The other supplier's group outlasts both.
  EXPECT_TRUE(groups_->DeleteAllProductGroups());
  EXPECT_EQ(Records(), (std::vector<std::string>{"R/70001/K1", "W/70002/10"}));
  EXPECT_TRUE(groups_->DeleteAllDiscountGroups());
  EXPECT_EQ(Records(), (std::vector<std::string>{"W/70002/10"}));
  EXPECT_TRUE(messages_->Messages().empty());
}

// ---- The supplier

TEST_F(DatanormGroupsTest, TheSupplierAddressCarriesItsMarker) {
  auto kre = Open(kTableSupplier, "KRE_Table");
  auto deb = Open(kTableCustomer, "DEB_Table");
  // A customer with the same number as the supplier. The look-up has to take the address kind into
  // account, or it could return this one, recognisable by its Anrede "Kunde".
  deb->Clear();
  deb->SetFieldValue("KZ", std::string("D"));
  deb->SetFieldValue("Konto", std::string(kSupplier));
  deb->SetFieldValue("Anrede", std::string("Kunde"));
  ASSERT_EQ(deb->Insert(), 0);
  kre->Clear();
  kre->SetFieldValue("KZ", std::string("K"));
  kre->SetFieldValue("Konto", std::string(kSupplier));
  kre->SetFieldValue("Anrede", std::string("Elektro-Großhandel"));
  kre->SetFieldValue("Bezeichn", std::string("Nord GmbH"));
  kre->SetFieldValue("Ort", std::string("Kiel"));
  kre->SetFieldValue("KreKennung", std::string("N"));
  ASSERT_EQ(kre->Insert(), 0);

  int16_t status = -1;
  // The number is passed with blanks around it, as an input field might deliver it, and comes back
  // without them.
  const std::optional<dnorm::TSupplierAddress> found =
      dnorm::ReadSupplierAddress(*kre, QStringLiteral(" 70001 "), &status);
  ASSERT_TRUE(found);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(found->konto, QString::fromLatin1(kSupplier));
  EXPECT_EQ(found->anrede, QStringLiteral("Elektro-Großhandel"));
  EXPECT_EQ(found->bezeichn, QStringLiteral("Nord GmbH"));
  EXPECT_EQ(found->ort, QStringLiteral("Kiel"));
  EXPECT_EQ(found->kreKennung, QStringLiteral("N"));
  // No address is returned, and the status tells why, which lets a caller distinguish a missing
  // supplier from a failing read.
  EXPECT_FALSE(dnorm::ReadSupplierAddress(*kre, QString::fromLatin1(kOtherSupplier), &status));
  EXPECT_EQ(status, btrieve::status::kKeyNotFound);
}

TEST_F(DatanormGroupsTest, ChoosingTheSupplierAsksAndRefusesMorbiskWithoutPriceUnits) {
  // "NORD" does not occur in the question or in the panel lines expected below, so it would be
  // noticed if it slipped into either.
  const dnorm::TSupplierAddress plain{
      "70001", "NORD", "Elektro-Großhandel", "Nord GmbH", "Elektro", "Hafenstr. 1", "Kiel", ""};
  dnorm::TSupplierAddress marked = plain;
  marked.kreKennung = QStringLiteral("N");
  dnorm::TSupplierAddress morbisk = plain;
  morbisk.bezeichn = QStringLiteral("morBisk Handel");
  const QString takeQuestion = QStringLiteral(
      "70001\nElektro-Großhandel\nNord GmbH\nElektro\nHafenstr. 1\nKiel\n\n"
      "Übernahme / Bearbeiten für diesen Lieferanten!?");
  const QString markerQuestion = QStringLiteral(
      "Zu diesem Lieferanten wurde ein Lieferantenkennzeichen hinterlegt.\n"
      "Soll dieses verwendet werden?");

  struct Case {
    const char* name;
    dnorm::TSupplierAddress chosen;
    bool mitPreisEinh;
    std::vector<MessageAnswer> answers;
    bool result;
    const char* marker;
    bool markerOn;
    std::vector<QString> asked;  // the texts shown, in order
  };
  // The case without a choice and the last two leave the list of questions empty, which skips the
  // comparison of texts and does not mean that nothing was shown. The refusal without price units
  // has its own check further down.
  const Case cases[] = {
      {"nothing chosen", {}, false, {}, false, "", false, {}},
      {"taken", plain, false, {MessageAnswer::Yes}, true, "", false, {takeQuestion}},
      {"not taken", plain, false, {MessageAnswer::No}, false, "", false, {takeQuestion}},
      {"marker used",
       marked,
       false,
       {MessageAnswer::Yes, MessageAnswer::Yes},
       true,
       "N",
       true,
       {takeQuestion, markerQuestion}},
      {"marker not used",
       marked,
       false,
       {MessageAnswer::Yes, MessageAnswer::No},
       true,
       "N",
       false,
       {takeQuestion, markerQuestion}},
      {"Morbisk with price units", morbisk, true, {MessageAnswer::Yes}, true, "", false, {}},
      {"Morbisk without price units", morbisk, false, {MessageAnswer::Yes}, false, "", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    for (MessageAnswer a : c.answers) messages_->QueueAnswer(a);
    dnorm::TDatanormSupplier supplier;
    // A leftover from an earlier choice. If the choice fails it has to be emptied, or the
    // take-over could go on under the previous supplier's number.
    supplier.liefNr = QStringLiteral("stale");
    EXPECT_EQ(dnorm::ChooseSupplier(QStringLiteral("Datanorm"), c.chosen, c.mitPreisEinh,
                                    *messages_, supplier),
              c.result);
    EXPECT_EQ(supplier.gewaehlt, c.result);
    const auto& shown = messages_->Messages();
    if (!c.asked.empty()) {
      ASSERT_EQ(shown.size(), c.asked.size());
      for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].question);
        EXPECT_EQ(shown[i].caption, QStringLiteral("Datanorm"));
        EXPECT_EQ(shown[i].text, c.asked[i]);
      }
    }
    if (!c.result) {
      EXPECT_TRUE(supplier.liefNr.isEmpty());
      // The take-over is first confirmed with Yes and then refused all the same, so two messages
      // appear: the question, and after it the warning.
      if (c.chosen.bezeichn == morbisk.bezeichn) {
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].kind, MessageKind::Warning);
        EXPECT_TRUE(shown[1].text.startsWith(QStringLiteral("ACHTUNG!\n\nDie Preisrückrechnung")));
      }
      continue;
    }
    EXPECT_EQ(supplier.liefNr, QStringLiteral("70001"));
    EXPECT_EQ(supplier.anrede, c.chosen.anrede);
    EXPECT_EQ(supplier.bezeichn, c.chosen.bezeichn);
    // The marker is handed over even if its use was declined; whether it applies is told by
    // kennzeichenAktiv alone.
    EXPECT_EQ(supplier.kennzeichen, QString::fromLatin1(c.marker));
    EXPECT_EQ(supplier.kennzeichenAktiv, c.markerOn);
    // The parts of the panel lines are separated by two blanks. The first line names the supplier,
    // the second carries trade, street and town.
    EXPECT_EQ(supplier.panelLine1,
              QStringLiteral("70001  Elektro-Großhandel  ") + c.chosen.bezeichn);
    EXPECT_EQ(supplier.panelLine2, QStringLiteral("Elektro  Hafenstr. 1  Kiel"));
  }
}

}  // namespace
