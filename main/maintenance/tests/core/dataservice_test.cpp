// The data maintenance of materials and services: the price rules as tables, and runs on real
// catalogue files (selection, stock data, supplier prices, fixed prices, deletion with what
// depends on a record, refused writes, the stop request, the parts-list refresh).
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "maintenance/core/DataService.h"
#include "projectdata/core/FieldReads.h"

namespace {

using namespace maintenance;
namespace fields = projects::fields;
using S = std::string;
using TFields = std::vector<std::pair<const char*, TFieldValue>>;

// Amounts pass through 6-byte reals.
#define EXPECT_AMOUNT(a, b) EXPECT_NEAR(a, b, 1e-6)

// LAGERKEY as the stock records keep it.
S LagKey(const char* place, const char* number) {
  // The tests insert and look up stock records with this form. It has to match what RunMaterials
  // writes, because one test searches by it for a stock record that the run itself created.
  return (TControllKeys::LeftJustify(QString::fromUtf8(place), 10) +
          TControllKeys::LeftJustify(QString::fromUtf8(number), 15))
      .toStdString();
}

// ---- The rules

TEST(DataServiceRules, PurchaseAndSaleFromEachOther) {
  // Each row feeds one price set to both directions. The discounts act one after the other: 100
  // less 20 % is 80, and 80 less 10 % is 72, not 70.
  struct Case {
    TPriceSet p;
    double sale, purchase;
  };
  // The four prices are purchase, sale, discount 1 and discount 2; the letters V and E below mark
  // the sale and the purchase direction.
  const Case cases[] = {
      {{80, 0, 20, 0}, 100, 0},      // V: 80 at 20 % gives 100
      {{80, 0, 100, 0}, 0, 0},       // a discount of 100 gives 0 both ways
      {{0, 100, 20, 10}, 0, 72},     // E: 100 less 20 %, less 10 %
      {{50, 50, 0, 0}, 50, 50},      // no discounts: the price itself
      {{10, 0, 0, 50}, 20, 0},       // V with only discount 2
      {{12.345, 0, 0, 0}, 12.35, 0}  // rounded to 2 decimals
  };
  for (const Case& c : cases) {
    EXPECT_AMOUNT(SaleFromPurchase(c.p), c.sale) << c.p.ek << " " << c.p.rab1;
    EXPECT_AMOUNT(PurchaseFromSale(c.p), c.purchase) << c.p.vk << " " << c.p.rab1;
  }
}

// Each row applies one formula to a price set and compares all four values, so a side effect on a
// discount shows up as well. The operator acts on the purchase price, except "!", which sets
// discount 1 and derives the sale price from it: 80 at 20 % gives 100.
TEST(DataServiceRules, PriceFormula) {
  struct Case {
    const char* text;
    TPriceSet before, after;
  };
  const Case cases[] = {
      // 1.234 rounds to 1.23; no discount and no sale price: the sale price is the purchase.
      {"%10", {12.34, 0, 0, 0}, {13.57, 13.57, 0, 0}},
      // A sale price stays; discount 1 is derived from both.
      {"+5", {10, 20, 0, 0}, {15, 20, 25, 0}},
      {"*2", {10, 0, 50, 0}, {20, 40, 50, 0}},
      {"-2,5", {10, 0, 0, 50}, {7.5, 15, 50, 50}},
      {"/4", {10, 0, 0, 0}, {2.5, 2.5, 0, 0}},
      {"!20", {80, 0, 0, 0}, {80, 100, 20, 0}},
      {"!100", {80, 90, 0, 0}, {80, 0, 100, 0}},
      // A purchase price of 0 takes no operator, the sale price is still derived.
      {"*2", {0, 0, 0, 50}, {0, 0, 0, 50}},
  };
  for (const Case& c : cases) {
    QString error;
    const auto f = ParsePriceFormula(QString::fromUtf8(c.text), &error);
    // Has to be an ASSERT, because the formula is dereferenced below.
    ASSERT_TRUE(f) << c.text << " " << error.toStdString();
    // A copy, since ApplyPriceFormula changes its argument in place and the table is constant.
    TPriceSet p = c.before;
    ApplyPriceFormula(*f, p);
    EXPECT_AMOUNT(p.ek, c.after.ek) << c.text;
    EXPECT_AMOUNT(p.vk, c.after.vk) << c.text;
    EXPECT_AMOUNT(p.rab1, c.after.rab1) << c.text;
    EXPECT_AMOUNT(p.rab2, c.after.rab2) << c.text;
  }
}

// Tells two kinds of "no formula" apart. An empty text, a lone operator or an unknown first
// character is passed over silently, while a division by zero or a malformed number gives an error
// text.
TEST(DataServiceRules, PriceFormulaThatChangesNothingOrIsRefused) {
  const struct {
    const char* text;
    bool refused;
  } cases[] = {{"", false},    {"%", false},  {"x5", false}, {"/0", true},
               {"/0,0", true}, {"%1a", true}, {"*", false},  {"+1,2,3", true}};
  for (const auto& c : cases) {
    QString error;
    EXPECT_FALSE(ParsePriceFormula(QString::fromUtf8(c.text), &error)) << c.text;
    // The error text must be filled exactly for the refused rows; the missing result alone does
    // not separate the two kinds.
    EXPECT_EQ(!error.isEmpty(), c.refused) << c.text;
  }
  TMaterialOptions options;
  options.priceFormula = QStringLiteral("/0");
  EXPECT_FALSE(CheckMaterialStart(options).isEmpty());
  // The formula is made valid first, so that the message expected below can come only from the
  // missing stock number.
  options.priceFormula = QStringLiteral("%10");
  options.zeroInOut = true;
  EXPECT_EQ(CheckMaterialStart(options), QStringLiteral("Bitte wählen Sie ein Lager!"));
}

// Covers how each mode turns one entry into a fixed price, then how the sale price adds up the
// five cost shares with and without a level.
TEST(DataServiceRules, ServiceFixedPricesAndSalePrice) {
  struct Case {
    ServiceFixedMode mode;
    double entry, price, ep, factor;
  };
  // Level 2 entered; the fixed price of level 2 was 50, its factor 3.
  const Case cases[] = {{ServiceFixedMode::FactorOnUnitPrice, 1.1, 38.5, 35, 1.1},
                        {ServiceFixedMode::Percent, 10, 55, 0, 3},
                        {ServiceFixedMode::Amount, 7.5, 57.5, 0, 3},
                        {ServiceFixedMode::Manual, 44, 44, 0, 3},
                        {ServiceFixedMode::Percent, 0, 50, 0, 3}};
  for (const Case& c : cases) {
    // Only index 1, which is level 2, gets an entry. The filled records make it visible if another
    // level were touched.
    std::array<double, 10> entries{};
    entries[1] = c.entry;
    TFixedLevels record;
    record.prices.fill(50);
    record.factors.fill(3);
    double ep = 0;
    ServiceFixedPrices(c.mode, entries, {10, 20, 0, 0, 5}, ep, record);
    EXPECT_NEAR(record.prices[1], c.price, 1e-9) << int(c.mode);
    EXPECT_AMOUNT(record.factors[1], c.factor) << int(c.mode);
    EXPECT_AMOUNT(ep, c.ep) << int(c.mode);
    EXPECT_AMOUNT(record.prices[0], 50) << "a level with entry 0 stays";
  }
  // One row for each cost share, one column for each level.
  std::array<std::array<double, 3>, 5> factors{};
  for (auto& row : factors) row = {1, 2, 3};
  factors[1] = {1, 0, 1};  // 0 counts as 1
  // Level 0 applies no level factors and gives the plain sum of 35. Level 2 takes the second
  // column: 10 x 2, 20 x 1 and 5 x 2 give 50. In the last call the final argument doubles 35 to
  // 70.
  EXPECT_AMOUNT(ServiceSalePrice({10, 20, 0, 0, 5}, 0, factors, 0), 35);
  EXPECT_AMOUNT(ServiceSalePrice({10, 20, 0, 0, 5}, 2, factors, 0), 20 + 20 + 10);
  EXPECT_AMOUNT(ServiceSalePrice({10, 20, 0, 0, 5}, 0, factors, 2), 70);
}

// ---- Runs on real files

class DataServiceTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // Points user settings to a temporary folder, so that a run neither reads nor changes those of
    // the person testing. It works only for QSettings objects created afterwards, hence its early
    // place.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
    mat_ = Opened(kTableMaterial, "MAT_Table");
    lip_ = Opened(kTableSupplierPrice, "LIP_Table");
    lag_ = Opened(kTableStock, "LAG_Table");
    ltx_ = Opened(kTableLongText, "LTX_Table");
    lxn_ = Opened(kTableLongTextRich, "LTX_Neu_Table");
    lei_ = Opened(kTableService, "LEI_Table");
    // The service table is opened twice, and the runs receive both views as separate entries.
    leiParts_ = Opened(kTableService, "LEI_Table");
    lma_ = Opened(kTableServiceParts, "LMA_Table");
    lha_ = Opened(kTableWageKind, "LHA_Table");
    frm_ = Opened(kTableOutsideService, "FRM_Table");
    ger_ = Opened(kTableDevice, "GER_Table");
    // Holds bare pointers; the unique_ptr members stay the owners. The list is positional and must
    // follow the field order of TDataServiceViews.
    views_ = {mat_.get(),      lip_.get(), lag_.get(), ltx_.get(), lxn_.get(), lei_.get(),
              leiParts_.get(), lma_.get(), lha_.get(), frm_.get(), ger_.get()};
    firm_.supplierPrices = true;
    // A fixed day makes the change date predictable: the tests expect "29.12.26".
    hooks_.Today = [] { return QDate(2026, 12, 29); };
  }
  // The views go first, while the base fixture they were opened through still stands.
  void TearDown() override {
    for (auto* v :
         {&mat_, &lip_, &lag_, &ltx_, &lxn_, &lei_, &leiParts_, &lma_, &lha_, &frm_, &ger_})
      v->reset();
    DataFilesTest::TearDown();
  }
  // Uses EXPECT, because ASSERT cannot be used in a function that returns a value. A failed open
  // is recorded, and the test carries on with the view.
  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }
  // Clears the buffer first, so that fields not named in values do not carry over from the
  // previous record. A failed ASSERT leaves only this helper, not the calling test.
  static void Insert(TVAccess& view, const TFields& values) {
    view.Clear();
    for (const auto& [field, value] : values) view.SetFieldValue(field, value);
    ASSERT_EQ(view.Insert(), 0);
  }
  // Looks up a record by the given key number; the index must be chosen and its fields set before
  // GetEqual. On success the record stays in the view, and the tests read further fields from it.
  static bool Read(TVAccess& view, int key, const TFields& values) {
    view.Clear();
    view.SetIndexNumber(key);
    for (const auto& [field, value] : values) view.SetFieldValue(field, value);
    return view.GetEqual() == 0;
  }
  // Returns the shared view, not a copy: the next lookup through it replaces the record the
  // reference shows.
  TVAccess& Material(const S& number) {
    EXPECT_TRUE(Read(*mat_, 0, {{"M_Konto", number}})) << number;
    return *mat_;
  }
  TVAccess& Service(const S& number) {
    EXPECT_TRUE(Read(*lei_, 0, {{"L_Konto", number}})) << number;
    return *lei_;
  }
  // Reads the record anew on each call, so the value comes from the file and not from a buffer
  // left over by a run.
  double Mat(const S& number, const char* field) { return fields::Real(Material(number), field); }
  TDataServiceResult Materials(const TMaterialOptions& o) {
    return RunMaterials(views_, o, firm_, hooks_);
  }
  TDataServiceResult Services(const TServiceOptions& o) {
    return RunServices(views_, o, firm_, hooks_);
  }
  // Writes the same numbered lines, starting at 1, to both long text tables, since deletion is
  // expected to clear both.
  void AddLongTexts(const char* kind, const S& number, int lines) {
    for (int n = 1; n <= lines; ++n) {
      Insert(*ltx_, {{"kennung", S(kind)}, {"Pos_konto", number}, {"Naechst", int64_t(n)}});
      Insert(*lxn_, {{"kennung", S(kind)}, {"Pos_konto", number}, {"Naechst", int64_t(n)}});
    }
  }
  // Walks the whole table and counts the lines that match both kind and number. A material and a
  // service may share a number, so the number alone would not do.
  int LongTexts(TVAccess& view, const char* kind, const S& number) {
    int n = 0;
    view.Clear();
    view.SetIndexNumber(0);
    for (int16_t s = view.GetFirst(); s == 0; s = view.GetNext())
      n += fields::Trimmed(view, "kennung") == QLatin1String(kind) &&
           fields::Trimmed(view, "Pos_konto") == QString::fromStdString(number);
    return n;
  }

  QTemporaryDir settings_;
  std::unique_ptr<TVAccess> mat_, lip_, lag_, ltx_, lxn_, lei_, leiParts_, lma_, lha_, frm_, ger_;
  TDataServiceViews views_;
  TDataServiceFirm firm_;
  TDataServiceHooks hooks_;
};

// With "B" as lower bound and no upper one, five of the six keys are selected. "ABDECKUNG" lies
// below the bound, and the umlaut keys must not be lost at the end of the walk.
TEST_F(DataServiceTest, SelectionBySearchKeyWithAnEmptyUpperBoundReadsUmlautsToTheEnd) {
  const char* const keys[][2] = {{"M1", "ABDECKUNG"}, {"M2", "BOLZEN"}, {"M3", "ÖSE"},
                                 {"M4", "ÄRMEL"},     {"M5", "zange"},  {"M6", "ÜBERWURF"}};
  for (const auto& k : keys)
    Insert(*mat_, {{"M_Konto", S(k[0])}, {"Key", S(k[1])}, {"Einkauf", 10.0}});
  QStringList seen;
  // The second display column is the search key in this sort order.
  hooks_.Visit = [&](const QStringList& display) { seen << display[1]; };
  TMaterialOptions o;
  o.sort = MaterialSort::SearchKey;
  o.number = {QStringLiteral("B"), {}};
  o.recalcSale = true;
  const TDataServiceResult r = Materials(o);
  EXPECT_EQ(r.selected, 5);
  EXPECT_TRUE(r.refused.isEmpty());
  EXPECT_FALSE(seen.contains(QStringLiteral("ABDECKUNG")));
  for (const char* k : {"BOLZEN", "zange", "ÖSE", "ÄRMEL", "ÜBERWURF"})
    EXPECT_TRUE(seen.contains(QString::fromUtf8(k))) << k;
  // An upper bound ends the walk: a lower-case key sorts as its capitals do.
  seen.clear();
  // "zange" counts as "ZANGE", which lies beyond "Z", so only "BOLZEN" remains. "ZZ" lets both in.
  o.number = {QStringLiteral("B"), QStringLiteral("Z")};
  EXPECT_EQ(Materials(o).selected, 1);
  o.number = {QStringLiteral("B"), QStringLiteral("ZZ")};
  EXPECT_EQ(Materials(o).selected, 2);
  // The list is not emptied between the last two runs, so "BOLZEN" appears once from each.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("BOLZEN"), QStringLiteral("BOLZEN"),
                               QStringLiteral("zange")}));
}

// Only A1 passes every condition. A2 fails on the group, A3 on the supplier and B1 on the number
// range, so each restriction is tested by a record of its own.
TEST_F(DataServiceTest, RangesAndSupplierRestrictTheSelection) {
  Insert(*mat_,
         {{"M_Konto", S("A1")}, {"Gruppe", S("G1")}, {"LiefNr", S("70001")}, {"Einkauf", 10.0}});
  Insert(*mat_,
         {{"M_Konto", S("A2")}, {"Gruppe", S("G2")}, {"LiefNr", S("70001")}, {"Einkauf", 10.0}});
  Insert(*mat_,
         {{"M_Konto", S("A3")}, {"Gruppe", S("G1")}, {"LiefNr", S("70002")}, {"Einkauf", 10.0}});
  Insert(*mat_,
         {{"M_Konto", S("B1")}, {"Gruppe", S("G1")}, {"LiefNr", S("70001")}, {"Einkauf", 10.0}});
  TMaterialOptions o;
  o.number = {QStringLiteral("A"), QStringLiteral("A9")};
  o.group = {QStringLiteral("G1"), QStringLiteral("G1")};
  o.supplier = QStringLiteral("70001");
  o.recalcSale = true;
  firm_.supplierPrices = false;
  const TDataServiceResult r = Materials(o);
  EXPECT_EQ(r.selected, 1);
  // The derived sale price is a price change and stamps the date; the empty date of the others
  // shows that the run did not write a price to them.
  EXPECT_EQ(fields::Trimmed(Material("A1"), "Neudatum"), QStringLiteral("29.12.26"));
  for (const char* other : {"A2", "A3", "B1"})
    EXPECT_TRUE(fields::Trimmed(Material(other), "Neudatum").isEmpty()) << other;
}

// Runs several options at once to pin down how they combine on one record. M1 has a discount and a
// working time, M2 has neither.
TEST_F(DataServiceTest, EnteredValuesAndRulesOnTheMaterial) {
  Insert(*mat_, {{"M_Konto", S("M1")}, {"Einkauf", 80.0}, {"Rabatt1", 20.0}, {"Zeit", 30.0}});
  Insert(*mat_, {{"M_Konto", S("M2")}, {"Einkauf", 12.34}, {"Zeit", 0.0}});
  firm_.calc = {40, 50, 10};  // 40 + 20 + 10 = 70 an hour
  TMaterialOptions o;
  o.recalcSale = true;
  o.newGroup = QStringLiteral("NEU");
  o.overhead = 12.5;
  o.labourPrice = true;
  o.priceFormula = QStringLiteral("%10");
  const TDataServiceResult r = Materials(o);
  EXPECT_EQ(r.selected, 2);
  // Rule V gives 100; the formula then raises the purchase price, the sale price stays.
  EXPECT_AMOUNT(Mat("M1", "Einkauf"), 88);
  // The raised purchase price of 88 at 20 % discount gives 110.
  EXPECT_AMOUNT(Mat("M1", "Verkauf"), 110);
  // 30 minutes at 70 an hour.
  EXPECT_AMOUNT(Mat("M1", "Preiszeit"), 35);
  EXPECT_AMOUNT(Mat("M1", "M_Gemkosten"), 12.5);
  // KalkEK: the purchase price with the overhead.
  EXPECT_AMOUNT(Mat("M1", "KalkEk"), 99);
  EXPECT_EQ(fields::Trimmed(Material("M1"), "Gruppe"), QStringLiteral("NEU"));
  // 12.34 plus 10 %, where the addition of 1.234 is first rounded to 1.23.
  EXPECT_AMOUNT(Mat("M2", "Einkauf"), 13.57);
  EXPECT_AMOUNT(Mat("M2", "Preiszeit"), 0);
}

// The first run changes only the group and must leave the old date. The second enters a purchase
// price of 20, which stamps the new date and, with no discounts, also becomes the sale price.
TEST_F(DataServiceTest, NeudatumOnlyWhereAPriceChanged) {
  Insert(*mat_, {{"M_Konto", S("M1")}, {"Einkauf", 10.0}, {"Neudatum", S("01.01.20")}});
  TMaterialOptions o;
  o.newGroup = QStringLiteral("X");
  o.priceFormula = QStringLiteral("%");  // one character: no formula
  Materials(o);
  EXPECT_EQ(fields::Trimmed(Material("M1"), "Neudatum"), QStringLiteral("01.01.20"));
  o.purchasePrice = 20;
  Materials(o);
  EXPECT_EQ(fields::Trimmed(Material("M1"), "Neudatum"), QStringLiteral("29.12.26"));
  EXPECT_AMOUNT(Mat("M1", "Verkauf"), 20);
}

// Runs the same options twice, because entered quantities have to be set and not added: the stock
// must read 8 after each run, neither 13 nor 16.
TEST_F(DataServiceTest, StockDataTwiceWithoutDrift) {
  // M1 already has a stock record and M2 has none, so both the update and the creation of one are
  // covered.
  Insert(*mat_, {{"M_Konto", S("M1")}, {"Lagermenge", 5.0}});
  Insert(*mat_, {{"M_Konto", S("M2")}, {"Lagermenge", 0.0}});
  Insert(*lag_, {{"LAGERNR", S("L1")},
                 {"L_KONTO", S("M1")},
                 {"LAGERKEY", LagKey("L1", "M1")},
                 {"LAGERMENGE", 5.0},
                 {"ZUGANG", 3.0},
                 {"ABGANG", 2.0}});
  TMaterialOptions o;
  o.changeStock = true;
  o.zeroInOut = true;
  o.stockQuantityFlag = true;
  o.stockNumber = QStringLiteral("L1");
  o.stockName = QStringLiteral("Hauptlager");
  o.stockQuantity = 8;
  for (int run = 0; run < 2; ++run) {
    const TDataServiceResult r = Materials(o);
    EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(u'\n').toStdString();
    EXPECT_AMOUNT(Mat("M1", "Lagermenge"), 8) << run;
    EXPECT_AMOUNT(Mat("M2", "Lagermenge"), 8) << run;
    EXPECT_EQ(fields::Trimmed(Material("M2"), "LagerPlatz"), QStringLiteral("L1"));
    ASSERT_TRUE(Read(*lag_, 2, {{"LAGERKEY", LagKey("L1", "M2")}})) << run;
    EXPECT_AMOUNT(fields::Real(*lag_, "LAGERMENGE"), 8);
    EXPECT_AMOUNT(fields::Real(*lag_, "VERBESTAND"), 8);
    ASSERT_TRUE(Read(*lag_, 2, {{"LAGERKEY", LagKey("L1", "M1")}}));
    EXPECT_AMOUNT(fields::Real(*lag_, "ZUGANG"), 0);
    EXPECT_EQ(fields::Trimmed(*lag_, "LAGERNAME"), QStringLiteral("Hauptlager"));
  }
  // One record was inserted above and one created for M2 in the first run. A third would mean that
  // the second run had not found it again.
  EXPECT_EQ(lag_->RecordCount(), 2);
}

// The run changes the very field it walks by: moving a record from "A" to "B" shifts it ahead in
// the sort order, where the walk could meet it again. A count above 3 would show that.
TEST_F(DataServiceTest, MovingMaterialsToALocationWhileWalkingByLocationTouchesEachOnce) {
  for (const char* n : {"M1", "M2", "M3"})
    Insert(*mat_, {{"M_Konto", S(n)}, {"LagerPlatz", S("A")}, {"Lagermenge", 0.0}});
  TMaterialOptions o;
  o.sort = MaterialSort::StorePlace;
  o.changeStock = true;
  o.stockQuantityFlag = true;
  o.stockNumber = QStringLiteral("B");
  o.stockQuantity = 1;
  const TDataServiceResult r = Materials(o);
  EXPECT_EQ(r.selected, 3);
  for (const char* n : {"M1", "M2", "M3"}) EXPECT_AMOUNT(Mat(n, "Lagermenge"), 1) << n;
}

// There is no material record here, so the reconciliation has to work from the stock table alone:
// the booked 7 replaces the 5.
TEST_F(DataServiceTest, StockReconcileSetsTheQuantityToTheBookedStock) {
  Insert(*lag_, {{"LAGERNR", S("L1")},
                 {"L_KONTO", S("M1")},
                 {"LAGERKEY", LagKey("L1", "M1")},
                 {"LAGERMENGE", 5.0},
                 {"VERBESTAND", 7.0}});
  TMaterialOptions o;
  o.stockReconcile = true;
  Materials(o);
  ASSERT_TRUE(Read(*lag_, 2, {{"LAGERKEY", LagKey("L1", "M1")}}));
  EXPECT_AMOUNT(fields::Real(*lag_, "LAGERMENGE"), 7);
}

// The same supplier number has prices for both materials but is the main supplier of M1 only. This
// separates what happens to the material from what happens to the supplier's price records.
TEST_F(DataServiceTest, SurchargeOnTheSuppliersMaterialsAndTheirSupplierPrices) {
  Insert(*mat_,
         {{"M_Konto", S("M1")}, {"LiefNr", S("70001")}, {"Einkauf", 100.0}, {"Verkauf", 110.0}});
  Insert(*mat_,
         {{"M_Konto", S("M2")}, {"LiefNr", S("70002")}, {"Einkauf", 100.0}, {"Verkauf", 110.0}});
  for (const char* m : {"M1", "M2"})
    Insert(*lip_, {{"P_Konto", S(m)}, {"LifNr", S("70001")}, {"EK", 90.0}, {"VK", 95.0}});
  TMaterialOptions o;
  o.surcharge = true;
  o.supplier = QStringLiteral("70001");
  // A factor of 0 must leave the prices alone, although both materials are still visited and
  // counted.
  o.surchargeFactor = 0;
  EXPECT_EQ(Materials(o).selected, 2) << "the supplier does not restrict a surcharge run";
  EXPECT_AMOUNT(Mat("M1", "Verkauf"), 110);
  ASSERT_TRUE(Read(*lip_, 1, {{"LifNr", S("70001")}, {"P_Konto", S("M1")}}));
  EXPECT_AMOUNT(fields::Real(*lip_, "VK"), 95);

  // 100 x 1.25 gives a sale price of 125; discount 1 follows from the two prices, as 100 is 20 %
  // below 125.
  o.surchargeFactor = 1.25;
  Materials(o);
  EXPECT_AMOUNT(Mat("M1", "Verkauf"), 125);
  EXPECT_AMOUNT(Mat("M1", "Rabatt1"), 20);
  EXPECT_AMOUNT(Mat("M2", "Verkauf"), 110) << "another supplier's material";
  for (const char* m : {"M1", "M2"}) {
    ASSERT_TRUE(Read(*lip_, 1, {{"LifNr", S("70001")}, {"P_Konto", S(m)}}));
    // The purchase price of the material, 100, replaces the supplier's 90. This holds for M2 as
    // well, whose own sale price stays at 110.
    EXPECT_AMOUNT(fields::Real(*lip_, "EK"), 100) << m;
    EXPECT_AMOUNT(fields::Real(*lip_, "VK"), 125) << m;
    EXPECT_AMOUNT(fields::Real(*lip_, "Rab1"), 20) << m;
  }
}

// Three runs build on each other: the first must not reach the material, the second makes 70001
// its main supplier, and only then does the third find it through that supplier.
TEST_F(DataServiceTest, MainSupplierAndFormulaOnSupplierPrices) {
  Insert(*mat_, {{"M_Konto", S("M1")}, {"LiefNr", S("70002")}, {"Einkauf", 5.0}});
  Insert(*lip_, {{"P_Konto", S("M1")},
                 {"LifNr", S("70001")},
                 {"Name", S("Elektro Groß")},
                 {"Bestell", S("B-77")},
                 {"EK", 40.0},
                 {"VK", 50.0},
                 {"Rab1", 20.0}});
  TMaterialOptions o;
  o.supplier = QStringLiteral("70001");
  o.priceFormula = QStringLiteral("*2");
  Materials(o);
  EXPECT_AMOUNT(Mat("M1", "Einkauf"), 5) << "the supplier restricts the selection";
  firm_.supplierPrices = true;
  o.supplier = QStringLiteral("70001");
  // With this option the run reaches the material although its supplier is still 70002, and copies
  // the supplier's number, name, order number and price into it.
  o.mainSupplier = true;
  // Cleared, so that the price of 40 is seen as taken over and not doubled.
  o.priceFormula.clear();
  Materials(o);
  TVAccess& m = Material("M1");
  EXPECT_EQ(fields::Trimmed(m, "LiefNr"), QStringLiteral("70001"));
  EXPECT_EQ(fields::Trimmed(m, "LiefName"), QStringLiteral("Elektro Groß"));
  EXPECT_EQ(fields::Trimmed(m, "Bestell_Nr"), QStringLiteral("B-77"));
  EXPECT_AMOUNT(fields::Real(m, "Einkauf"), 40);
  o.mainSupplier = false;
  // The formula doubles the supplier's 40 to 80, and 80 at 20 % discount gives 100. The material
  // must end at 80 too, not at 160 from being doubled twice.
  o.priceFormula = QStringLiteral("*2");
  Materials(o);
  ASSERT_TRUE(Read(*lip_, 1, {{"LifNr", S("70001")}, {"P_Konto", S("M1")}}));
  EXPECT_AMOUNT(fields::Real(*lip_, "EK"), 80);
  EXPECT_AMOUNT(fields::Real(*lip_, "VK"), 100);
  EXPECT_AMOUNT(Mat("M1", "Einkauf"), 80);
}

// Depends on the walk going by number. M1 has no copper and comes before any factors are loaded,
// M2 supplies them, and M3 gets them in place of its own 4.0.
TEST_F(DataServiceTest, CopperInFixedPricesTakesTheFirstCopperMaterialsFactors) {
  Insert(*mat_, {{"M_Konto", S("M1")}, {"Einkauf", 10.0}, {"Festfakt1", 9.0}});
  // 100 kg at 800 against a base of 300: 500 per 100 units of weight gives 500.
  Insert(*mat_, {{"M_Konto", S("M2")},
                 {"Einkauf", 10.0},
                 {"Werks_Gewicht2", 100.0},
                 {"Werks_Basis2", 300.0},
                 {"Festfakt1", 1.5},
                 {"Festfakt3", 2.0}});
  Insert(*mat_, {{"M_Konto", S("M3")},
                 {"Einkauf", 20.0},
                 {"Werks_Gewicht2", 100.0},
                 {"Werks_Basis2", 300.0},
                 {"Festfakt1", 4.0}});
  firm_.copperQuote = 800;
  TMaterialOptions o;
  o.fixedPrices = true;
  o.copperInFixed = true;
  const TDataServiceResult r = Materials(o);
  // An ASSERT, because the optional factors are dereferenced in the next check.
  ASSERT_TRUE(r.loadedFactors);
  EXPECT_AMOUNT((*r.loadedFactors)[0], 1.5);
  EXPECT_AMOUNT(Mat("M1", "Festfakt1"), 9) << "no copper: nothing loaded yet";
  EXPECT_AMOUNT(Mat("M1", "Festpr1"), 0);
  // The factor applies to the purchase price plus copper: 10 + 500. For M3 below it is 20 + 500.
  EXPECT_AMOUNT(Mat("M2", "Festpr1"), 1.5 * 510);
  EXPECT_AMOUNT(Mat("M2", "Festpr3"), 2 * 510);
  EXPECT_AMOUNT(Mat("M3", "Festfakt1"), 1.5);
  EXPECT_AMOUNT(Mat("M3", "Festpr1"), 1.5 * 520);
}

// The range takes M1 and M2 and leaves M3. M1 carries everything that depends on a material, and
// M2 has supplier prices but no main supplier.
TEST_F(DataServiceTest, DeletionTakesStockSupplierPricesAndLongTexts) {
  Insert(*mat_, {{"M_Konto", S("M1")}, {"LagerPlatz", S("L1")}, {"LiefNr", S("70001")}});
  Insert(*mat_, {{"M_Konto", S("M2")}, {"LiefNr", S("")}});
  Insert(*mat_, {{"M_Konto", S("M3")}});
  Insert(*lag_, {{"LAGERNR", S("L1")}, {"L_KONTO", S("M1")}, {"LAGERKEY", LagKey("L1", "M1")}});
  for (const char* m : {"M1", "M2"})
    for (const char* l : {"70001", "70009"}) Insert(*lip_, {{"P_Konto", S(m)}, {"LifNr", S(l)}});
  AddLongTexts("M", "M1", 3);
  // A service text under the same number, to show that deletion goes by kind as well.
  AddLongTexts("S", "M1", 1);
  AddLongTexts("M", "M3", 1);
  TMaterialOptions o;
  o.deletion = true;
  o.number = {QStringLiteral("M1"), QStringLiteral("M2")};
  const TDataServiceResult r = Materials(o);
  EXPECT_EQ(r.selected, 2);
  EXPECT_TRUE(r.refused.isEmpty()) << r.refused.join(u'\n').toStdString();
  EXPECT_EQ(mat_->RecordCount(), 1);
  // Four price records were inserted; the two of M1 are gone and the two of M2 remain.
  EXPECT_EQ(lag_->RecordCount(), 0);
  // A material without supplier keeps its supplier prices.
  EXPECT_EQ(lip_->RecordCount(), 2);
  EXPECT_EQ(LongTexts(*ltx_, "M", "M1"), 0);
  EXPECT_EQ(LongTexts(*lxn_, "M", "M1"), 0);
  EXPECT_EQ(LongTexts(*ltx_, "S", "M1"), 1) << "a service's text of the same number";
  EXPECT_EQ(LongTexts(*ltx_, "M", "M3"), 1);
}

// A locked record must cost only itself: it is named in refused and keeps its price, and the
// record after it is still changed.
TEST_F(DataServiceTest, RefusedWritesAreNamedAndTheRunGoesOn) {
  for (const char* n : {"M1", "M2", "M3"}) Insert(*mat_, {{"M_Konto", S(n)}, {"Einkauf", 10.0}});
  TMaterialOptions o;
  o.purchasePrice = 20;
  TDataServiceResult r;
  {
    // Answers an update whose key contains "M2" with "record locked"; returning nullopt leaves
    // every other operation to the engine. The inner scope removes the tap before the results are
    // read back.
    controll_test::EngineTap tap([](uint16_t operation, const char* key) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate && std::string(key).find("M2") != std::string::npos)
        return btrieve::status::kRecordLocked;
      return std::nullopt;
    });
    r = Materials(o);
  }
  // The count covers all records visited, including the refused one.
  EXPECT_EQ(r.selected, 3);
  ASSERT_EQ(r.refused.size(), 1);
  EXPECT_TRUE(r.refused[0].startsWith(QStringLiteral("Material M2"))) << r.refused[0].toStdString();
  EXPECT_AMOUNT(Mat("M2", "Einkauf"), 10);
  EXPECT_AMOUNT(Mat("M3", "Einkauf"), 20);
}

// The question comes after each record. No after M1 lets the run go on, Yes after M2 ends it with
// M2 already written and M3 untouched.
TEST_F(DataServiceTest, StopEndsAfterTheCurrentRecordAndNoGoesOn) {
  for (const char* n : {"M1", "M2", "M3"}) Insert(*mat_, {{"M_Konto", S(n)}, {"Einkauf", 10.0}});
  TMaterialOptions o;
  o.purchasePrice = 20;
  // The first question answered No, the second Yes.
  int asked = 0;
  hooks_.Stop = [&] { return ++asked == 2; };
  const TDataServiceResult r = Materials(o);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.selected, 2);
  EXPECT_AMOUNT(Mat("M2", "Einkauf"), 20);
  EXPECT_AMOUNT(Mat("M3", "Einkauf"), 10);
}

// ---- Services

class ServiceRunTest : public DataServiceTest {
 protected:
  // Uses the number as search key too, and spreads the five cost shares over Netto1 to Netto5.
  void AddService(const S& number, std::array<double, 5> netto, double zeit = 0) {
    TFields f = {{"L_Konto", number}, {"Key", number}, {"Zeit1", zeit}};
    static const char* const names[] = {"Netto1", "Netto2", "Netto3", "Netto4", "Netto5"};
    for (size_t i = 0; i < 5; ++i) f.emplace_back(names[i], netto[i]);
    Insert(*lei_, f);
  }
  // Adds line n to a service's parts list; kind tells which catalogue the part belongs to. price
  // is the one stored in the list, which may differ from the catalogue's.
  void AddPart(const S& service, int n, const char* kind, const S& part, double quantity,
               double price = 0) {
    Insert(*lma_, {{"Kennung", S("S")},
                   {"Pos_konto", service},
                   {"Naechst", int64_t(n)},
                   {"Konto", part},
                   {"ST_Art", S(kind)},
                   {"Menge1", quantity},
                   {"Fakt1", 1.0},
                   {"Preis2_1", price}});
  }
  double Lei(const S& number, const char* field) { return fields::Real(Service(number), field); }
};

// Only level 2 has an entry: 35 x 1.1 gives 38.5, while level 1 keeps its price of 0. The sale
// price uses no level and equals the unit price.
TEST_F(ServiceRunTest, FactorOnUnitPriceAndSalePriceWithoutLevel) {
  AddService("L1", {10, 20, 0, 0, 5});
  TServiceOptions o;
  o.fixedPrices = true;
  o.fixedMode = ServiceFixedMode::FactorOnUnitPrice;
  o.fixedEntries[1] = 1.1;
  o.salePrice = true;
  const TDataServiceResult r = Services(o);
  EXPECT_EQ(r.selected, 1);
  EXPECT_TRUE(r.assignmentOK);
  EXPECT_AMOUNT(Lei("L1", "EP"), 35);
  EXPECT_NEAR(Lei("L1", "Festpr2"), 38.5, 1e-9);
  EXPECT_AMOUNT(Lei("L1", "Festfakt2"), 1.1);
  EXPECT_AMOUNT(Lei("L1", "Festpr1"), 0);
  EXPECT_AMOUNT(Lei("L1", "VK"), 35);
}

// 30 minutes at 40 + 20 + 10 an hour give 35. The lower bound "G2" with an open end leaves out L1,
// whose group is empty.
TEST_F(ServiceRunTest, WageFromTheFirmRateAndRangeByGroup) {
  AddService("L1", {0, 0, 0, 0, 0}, 30);
  AddService("L2", {0, 0, 0, 0, 0}, 30);
  // Update writes the record the view stands on, so L2 has to be read first.
  ASSERT_TRUE(Read(*lei_, 0, {{"L_Konto", S("L2")}}));
  lei_->SetFieldValue("Gruppe", S("G2"));
  ASSERT_EQ(lei_->Update(), 0);
  firm_.calc = {40, 50, 10};
  TServiceOptions o;
  o.wage = true;
  o.group = {QStringLiteral("G2"), {}};
  EXPECT_EQ(Services(o).selected, 1);
  EXPECT_AMOUNT(Lei("L1", "Netto1"), 0);
  EXPECT_AMOUNT(Lei("L2", "Netto1"), 35);
}

// "WEG" is in the parts list but not in the catalogue. The run reports it and clears assignmentOK,
// yet still works out the share of the part it did find.
TEST_F(ServiceRunTest, MissingPartIsReportedAndTheListRefreshedFromTheCatalogues) {
  AddService("L1", {0, 0, 0, 0, 0});
  Insert(*mat_, {{"M_Konto", S("M1")}, {"Einkauf", 4.0}, {"Bezeichn", S("Neu")}});
  AddPart("L1", 1, "M", "M1", 2);
  AddPart("L1", 2, "M", "WEG", 1);
  TServiceOptions o;
  o.takeTexts = true;
  const TDataServiceResult r = Services(o);
  EXPECT_FALSE(r.assignmentOK);
  ASSERT_EQ(r.report.size(), 1);
  EXPECT_EQ(r.report[0], QStringLiteral("L1              M: WEG nicht gefunden"));
  // The found material's price reaches the material share: 2 x 4.
  EXPECT_AMOUNT(Lei("L1", "Netto2"), 8);
  EXPECT_EQ(lma_->RecordCount(), 2) << "the missing part stays in the list";
}

// Contrasts two sources for the material share: pricesFromParts takes the catalogue price,
// materialOnly the price stored in the list.
TEST_F(ServiceRunTest, PricesFromPartsZeroTheOccurringKindsAndMaterialOnlyTakesStoredPrices) {
  AddService("L1", {7, 3, 9, 0, 0}, 60);
  Insert(*mat_, {{"M_Konto", S("M1")}, {"Einkauf", 4.0}});
  AddPart("L1", 1, "M", "M1", 2, 6);
  TServiceOptions o;
  o.pricesFromParts = true;
  Services(o);
  // 2 x 4 from the catalogue, not 2 x 6 from the list.
  EXPECT_AMOUNT(Lei("L1", "Netto2"), 8);
  EXPECT_AMOUNT(Lei("L1", "Netto1"), 0) << "the own wage share is no part of the list";
  EXPECT_AMOUNT(Lei("L1", "Zeit1"), 0);

  AddService("L2", {7, 3, 9, 0, 0}, 60);
  AddPart("L2", 1, "M", "M1", 2, 6);
  AddPart("L2", 2, "M", "M9", 1, 1.5);
  // New options, so that pricesFromParts does not carry over; the range keeps L1 out of this run.
  TServiceOptions m;
  m.materialOnly = true;
  m.number = {QStringLiteral("L2"), QStringLiteral("L2")};
  Services(m);
  // 2 x 6 plus 1 x 1.5. M9 is missing from the catalogue, which does not matter here, and the wage
  // share keeps its 7.
  EXPECT_AMOUNT(Lei("L2", "Netto2"), 13.5);
  EXPECT_AMOUNT(Lei("L2", "Netto1"), 7);
}

// An empty lower bound starts at the first service, and the upper bound "L1" is included. Both
// parts of L1 go, whatever their kind, and the one of L2 stays.
TEST_F(ServiceRunTest, DeletionTakesLongTextsAndPartsList) {
  AddService("L1", {});
  AddService("L2", {});
  AddPart("L1", 1, "M", "M1", 1);
  AddPart("L1", 2, "L", "LOHN", 1);
  AddPart("L2", 1, "M", "M1", 1);
  AddLongTexts("S", "L1", 2);
  TServiceOptions o;
  o.deletion = true;
  o.number = {{}, QStringLiteral("L1")};
  EXPECT_EQ(Services(o).selected, 1);
  EXPECT_EQ(lei_->RecordCount(), 1);
  EXPECT_EQ(lma_->RecordCount(), 1);
  EXPECT_EQ(LongTexts(*ltx_, "S", "L1"), 0);
  EXPECT_EQ(LongTexts(*lxn_, "S", "L1"), 0);
}

}  // namespace
