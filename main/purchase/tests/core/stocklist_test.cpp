// The stock list's reading on material and stock files made from the schemas: the five orders with
// their ranges, where each reading stops, the quantity choices, stock without material, a material
// number in lower case under an upper bound, and when a reading without range asks first.
#include <gtest/gtest.h>

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/StockList.h"

namespace {

using purchase::StockOrder;
using purchase::StockQuantity;
using purchase::StockSelection;

struct Material {
  const char *number, *key, *group;
};
// M9 has stock but no material.
constexpr Material kMaterials[] = {
    {"M1", "Schraube", "G1"}, {"M2", "Bolzen", "G2"}, {"m3", "Anker", "G1"}, {"M4", "Zange", "G3"}};

// The expected lists below name these rows as store/article, so changing a store, quantity,
// location or name here can change which rows a case expects and in what order.
struct Stock {
  const char *store, *article, *location, *name;
  double quantity;
};
// Article M2 in store 150 has quantity 0 and M1 in store 200 has -2; these two rows separate the
// quantity choices. Store 099 lies below each range that starts at 100.
constexpr Stock kStock[] = {
    {"100", "M1", "Halle B", "Zentrale", 5}, {"150", "M2", "Halle A", "Nord", 0},
    {"200", "M1", "Keller", "Sued", -2},     {"250", "M2", "Dach", "West", 3},
    {"150", "m3", "Regal", "Ost", 1},        {"120", "M9", "Flur", "Mitte", 7},
    {"099", "M4", "Aussen", "Hof", 4},
};

class StockListTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would go on with a fixture that was not set up.
    if (HasFatalFailure()) return;
    mat_ = View("MAT_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableMaterial, *mat_)) << AllMessages().toStdString();
    lag_ = View("LAG_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableStock, *lag_)) << AllMessages().toStdString();
    for (const Material& m : kMaterials) {
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", std::string(m.number));
      mat_->SetFieldValue("Key", std::string(m.key));
      mat_->SetFieldValue("Gruppe", std::string(m.group));
      ASSERT_EQ(mat_->Insert(), 0) << m.number;
    }
    for (const Stock& s : kStock) {
      lag_->Clear();
      lag_->SetFieldValue("LAGERNR", std::string(s.store));
      lag_->SetFieldValue("L_KONTO", std::string(s.article));
      // The key is the store number padded to 10 characters, then the article padded to 15, both
      // flush left. Store 100 and article M1 give "100", seven blanks, "M1" and thirteen blanks,
      // 25 characters in all.
      lag_->SetFieldValue("LAGERKEY", QStringLiteral("%1%2")
                                          .arg(QLatin1String(s.store), -10)
                                          .arg(QLatin1String(s.article), -15)
                                          .toStdString());
      lag_->SetFieldValue("LAGERORT", std::string(s.location));
      lag_->SetFieldValue("LAGERNAME", std::string(s.name));
      lag_->SetFieldValue("LAGERMENGE", s.quantity);
      ASSERT_EQ(lag_->Insert(), 0) << s.store << s.article;
    }
  }
  void TearDown() override {
    // Both views were opened through the base fixture's controll_, so they are released before the
    // base is torn down.
    mat_.reset();
    lag_.reset();
    DataFilesTest::TearDown();
  }

  // "store/article" of every record read, with the material each one came with.
  QStringList Read(purchase::StockReader& reader) {
    // The reader moves the fixture's own views, so the current record can be taken straight from
    // mat_ and lag_. This works only for a reader built on these two views.
    QStringList read;
    for (bool more = reader.First(); more; more = reader.Next()) {
      EXPECT_TRUE(reader.Passes());
      // The material view must follow the stock view at each step; a material left over from the
      // previous record would show up here as a different number.
      EXPECT_EQ(purchase::FieldString(*mat_, "M_Konto"), purchase::FieldString(*lag_, "L_KONTO"));
      read << purchase::FieldString(*lag_, "LAGERNR") + u'/' +
                  purchase::FieldString(*lag_, "L_KONTO");
    }
    // This must hold however the reading ended, at a record past the upper bound or at the end of
    // the file.
    EXPECT_TRUE(reader.Beyond());
    return read;
  }

  std::unique_ptr<TVAccess> mat_, lag_;
};

struct ReadCase {
  const char* what;
  StockSelection selection;
  QStringList expected;
};

TEST_F(StockListTest, ReadsEachOrderWithinItsRanges) {
  // Fields a case doesn't set keep the defaults of StockSelection, so a case differs from a plain
  // reading only in its order and the fields assigned below.
  const auto sel = [](StockOrder order) {
    StockSelection s;
    s.order = order;
    return s;
  };
  StockSelection stores100to200 = sel(StockOrder::StoreNr);
  stores100to200.fromStore = QStringLiteral("100");
  // The blanks around 200 must not count: 200/M1 still belongs to the expected list.
  stores100to200.toStore = QStringLiteral(" 200 ");
  // In this order store numbers don't rise, so the range has to pick out records and cannot end
  // the reading. "Dach" in store 250 comes before "Halle A" in store 150 and must be passed over.
  StockSelection locationRange = sel(StockOrder::Location);
  locationRange.fromStore = QStringLiteral("100");
  locationRange.toStore = QStringLiteral("200");
  // AboveZero drops both 150/M2 with 0 and 200/M1 with -2. NotZero below drops only the 0 and
  // keeps the negative quantity.
  StockSelection aboveZero = sel(StockOrder::StoreNr);
  aboveZero.quantity = StockQuantity::AboveZero;
  StockSelection notZero = sel(StockOrder::StoreNr);
  notZero.quantity = StockQuantity::NotZero;
  StockSelection byKey = sel(StockOrder::SearchKey);
  // A store range also filters when the order is by search key: 099/M4 drops out and the other
  // rows keep their places.
  StockSelection byKeyFromStore = sel(StockOrder::SearchKey);
  byKeyFromStore.fromStore = QStringLiteral("100");
  // "Bolzen" and "Schraube" lie within the range, "Anker" below it and "Zange" above it. Compared
  // byte by byte, "Zange" would sort before "schraube" and wrongly let 099/M4 in.
  StockSelection keyRange = sel(StockOrder::SearchKey);
  keyRange.fromKey = QStringLiteral("B");
  keyRange.toKey = QStringLiteral("schraube");
  // A lower-case m sorts after all capitals in a byte comparison, so m3 would then fall outside
  // the bound M3. Without case the two are equal and m3 is the last one taken.
  StockSelection toM3 = sel(StockOrder::MaterialNr);
  toM3.toMat = QStringLiteral("M3");
  StockSelection fromM2 = sel(StockOrder::MaterialNr);
  fromM2.fromMat = QStringLiteral("M2");
  // The group belongs to the material, not the stock record, so it is checked through the joined
  // material. M1 and m3 are in G1, and their store names sort as Ost, Sued, Zentrale.
  StockSelection group1 = sel(StockOrder::StoreName);
  group1.fromGroup = group1.toGroup = QStringLiteral("G1");

  const ReadCase cases[] = {
      {"store numbers 100 to 200", stores100to200, {"100/M1", "150/M2", "150/m3", "200/M1"}},
      {"location order with a store range",
       locationRange,
       {"150/M2", "100/M1", "200/M1", "150/m3"}},
      {"more than zero", aboveZero, {"099/M4", "100/M1", "150/m3", "250/M2"}},
      {"not zero", notZero, {"099/M4", "100/M1", "150/m3", "200/M1", "250/M2"}},
      {"search keys, each material's stores together",
       byKey,
       {"150/m3", "150/M2", "250/M2", "100/M1", "200/M1", "099/M4"}},
      {"search keys from store 100",
       byKeyFromStore,
       {"150/m3", "150/M2", "250/M2", "100/M1", "200/M1"}},
      {"search key range without case", keyRange, {"150/M2", "250/M2", "100/M1", "200/M1"}},
      {"material numbers up to M3 take m3",
       toM3,
       {"100/M1", "200/M1", "150/M2", "250/M2", "150/m3"}},
      {"material numbers from M2", fromM2, {"150/M2", "250/M2", "150/m3", "099/M4"}},
      {"store names of group G1", group1, {"150/m3", "200/M1", "100/M1"}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new reader on the same two views, so First has to find its own start
    // wherever the previous case left them.
    purchase::StockReader reader(*mat_, *lag_, c.selection);
    EXPECT_EQ(Read(reader), c.expected);
  }
}

TEST_F(StockListTest, StoreRangeStopsAtTheFirstNumberAboveIt) {
  StockSelection s;
  s.order = StockOrder::StoreNr;
  s.fromStore = QStringLiteral("100");
  s.toStore = QStringLiteral("200");
  purchase::StockReader reader(*mat_, *lag_, s);
  // Five records lie in stores 100 to 200, but 120/M9 has no material, which leaves four.
  ASSERT_EQ(Read(reader).size(), 4);
  // The reading stands on 250, the first record past the bound, and reads no further.
  EXPECT_EQ(reader.Status(), 0);
  EXPECT_EQ(purchase::FieldString(*lag_, "LAGERNR"), QStringLiteral("250"));
  // Calling Next after the end must neither restart the reading nor move the stock view.
  EXPECT_FALSE(reader.Next());
  EXPECT_EQ(purchase::FieldString(*lag_, "LAGERNR"), QStringLiteral("250"));
}

// All groups in the table sort before X, so no record passes. The location order gives no bound on
// the group, so the search runs to the end of the file and leaves a status other than 0, unlike
// the stop at a bound above.
TEST_F(StockListTest, NothingPassingReadsNothing) {
  StockSelection s;
  s.order = StockOrder::Location;
  s.fromGroup = QStringLiteral("X");
  purchase::StockReader reader(*mat_, *lag_, s);
  EXPECT_FALSE(reader.First());
  EXPECT_FALSE(reader.Passes());
  EXPECT_TRUE(reader.Beyond());
  EXPECT_NE(reader.Status(), 0);
}

TEST(StockListConfirmation, AsksAboveTenThousandWithoutRangeOfTheOrder) {
  struct Case {
    StockOrder order;
    const char *fromMat, *toKey, *fromStore;
    int32_t records;
    bool asks;
  };
  // The limit itself doesn't ask: 10000 records pass and 10001 ask. A range given on either side
  // is enough, and a store number of blanks counts as none.
  const Case cases[] = {
      {StockOrder::MaterialNr, "", "", "", 10001, true},
      {StockOrder::MaterialNr, "", "", "", 10000, false},
      {StockOrder::MaterialNr, "M1", "", "", 10001, false},
      // A range of another order does not count.
      {StockOrder::MaterialNr, "", "Z", "100", 10001, true},
      {StockOrder::SearchKey, "", "Z", "", 10001, false},
      {StockOrder::SearchKey, "M1", "", "", 10001, true},
      {StockOrder::StoreNr, "", "", " ", 10001, true},
      {StockOrder::Location, "", "", "100", 10001, false},
      {StockOrder::StoreName, "M1", "Z", "", 20000, true},
  };
  for (const Case& c : cases) {
    StockSelection s;
    s.order = c.order;
    s.fromMat = QLatin1String(c.fromMat);
    s.toKey = QLatin1String(c.toKey);
    s.fromStore = QLatin1String(c.fromStore);
    EXPECT_EQ(purchase::StockNeedsConfirmation(s, c.records), c.asks)
        << int(c.order) << " " << c.records;
  }
  // The record count goes into the text without a thousands separator.
  EXPECT_EQ(purchase::StockConfirmationText(10001),
            QStringLiteral("Sie haben keine Selektion der Daten eingetragen!\n10001 Datensätze "
                           "werden nach Übereinstimmungen durchsucht!\nDIE ÜBERPRÜFUNG KANN "
                           "LÄNGER DAUERN! ÜBERPRÜFUNG STARTEN?"));
}

}  // namespace
