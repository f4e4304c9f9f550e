// What the material window does to an article's record, on real material, supplier-price and stock
// files: a new article's defaults, the save preparation, the main supplier's price refreshed after
// an update, the stock page, the stock and supplier dialogs' hand-over, the picture and note files,
// the copy's turnover, and the price rules as they land in the record's fields.
#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <string>
#include <vector>

#include "DataDirFixture.h"
#include "FieldNumbers.h"
#include "VAccess.h"
#include "masterdata/core/MaterialWindowRules.h"

namespace {

namespace material = masterdata::material;

// Passed to each rule that dates a change, so the expected text 14.03.26 holds on whatever day the
// tests run.
const QDate kToday(2026, 3, 14);
// A 6-byte real keeps about 12 significant digits.
constexpr double kStored = 1e-8;

// Holds one open view each on the material, supplier-price and stock tables. The tests fill the
// material view's fields in memory and never insert that record, so the material checks read what
// a rule left in the fields. Supplier prices and stock are inserted, because the rules look them
// up in their files.
class MaterialRulesTest : public controll_test::DataFilesTest {
 protected:
  // The base set-up comes first, since the views are opened with its controll_. Clearing mat_ at
  // the end gives each test an empty article, and several tests rely on fields they never set
  // being 0 or blank.
  void SetUp() override {
    DataFilesTest::SetUp();
    mat_ = Open(kTableMaterial, "MAT_Table");
    lip_ = Open(kTableSupplierPrice, "LIP_Table");
    lag_ = Open(kTableStock, "LAG_Table");
    mat_->Clear();
  }

  // Checks with EXPECT because gtest's ASSERT cannot be used in a function that returns a value.
  // If opening fails, the messages are reported, but the caller still gets the view and the test
  // goes on.
  std::unique_ptr<TVAccess> Open(TableId table, const std::string& name) {
    auto view = View(name);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  double N(const char* field) const { return controll::NumberOf(*mat_, field); }
  // Trims both ends, so blanks around a stored text do not decide a comparison. An expected empty
  // text also matches a field of blanks.
  QString T(const TVAccess& v, const char* field) const {
    return QString::fromStdString(v.FieldText(field)).trimmed();
  }
  // Give numbers as doubles. A plain 0 converts equally well to double and to a null const char*,
  // so Set("Einkauf", 0) would be ambiguous, whereas 0.0 picks this overload.
  void Set(const char* field, double value) { mat_->SetFieldValue(field, value); }
  void Set(const char* field, const char* text) { mat_->SetFieldValue(field, std::string(text)); }

  // EK 1.0 and the description left empty by Clear mark a price as untouched; the refresh tests
  // look for these two values. ASSERT in a helper ends only the helper, so the calling test runs
  // on after a failed insert.
  void AddPrice(const char* article, const char* supplier) {
    lip_->Clear();
    lip_->SetFieldValue("P_Konto", std::string(article));
    lip_->SetFieldValue("LifNr", std::string(supplier));
    lip_->SetFieldValue("EK", 1.0);
    lip_->SetFieldValue("Bestell", std::string("B-") + supplier);
    ASSERT_EQ(lip_->Insert(), 0);
  }
  // The key joins place and article, for example "L1/A-1", which keeps the same place apart for
  // two articles. Quantity and available stock are separate arguments so that a test can store a
  // place with quantity 0 that still has something available.
  void AddStock(const char* article, const char* place, double quantity, double available) {
    lag_->Clear();
    lag_->SetFieldValue("LAGERNR", std::string(place));
    lag_->SetFieldValue("L_KONTO", std::string(article));
    lag_->SetFieldValue("LAGERKEY", std::string(place) + "/" + article);
    lag_->SetFieldValue("LAGERMENGE", quantity);
    lag_->SetFieldValue("VERBESTAND", available);
    lag_->SetFieldValue("LAGERNAME", std::string("Lager ") + place);
    ASSERT_EQ(lag_->Insert(), 0);
  }
  // The supplier price of article and supplier as stored.
  std::unique_ptr<TVAccess> StoredPrice(const char* article, const char* supplier) {
    // Reads through a view of its own, so the result comes from the file and not from the field
    // values still held in lip_, and lip_ keeps its place.
    auto v = Open(kTableSupplierPrice, "LIP_Table");
    v->SetIndexNumber(0);
    v->SetFieldValue("P_Konto", std::string(article));
    v->SetFieldValue("LifNr", std::string(supplier));
    EXPECT_EQ(v->GetEqual(), 0) << article << supplier;
    return v;
  }

  std::unique_ptr<TVAccess> mat_, lip_, lag_;
};

TEST_F(MaterialRulesTest, ANewArticleTakesTheFirmsDefaults) {
  // The account and the overhead percentage arrive as text. The percentage has a decimal comma:
  // "12,5" must land in the record as the number 12.5.
  material::SetNewArticleDefaults(*mat_, QStringLiteral("8400"), QStringLiteral("12,5"), kToday);
  EXPECT_EQ(T(*mat_, "Altdatum"), QStringLiteral("14.03.26"));
  EXPECT_EQ(T(*mat_, "Neudatum"), QStringLiteral("14.03.26"));
  EXPECT_EQ(N("ErloesKto"), 8400);
  EXPECT_NEAR(N("M_Gemkosten"), 12.5, kStored);
  EXPECT_EQ(N("KalkFaktor"), 1);
  EXPECT_EQ(N("Mwst"), 1);
  EXPECT_EQ(N("Preiseinheit"), 1);
  EXPECT_EQ(T(*mat_, "Werks_Einheit1"), QStringLiteral("kg"));
}

// Both cases run with the same purchase price of 12.34 and three fixed prices: one computed
// exactly, one without a factor and one that needs rounding to two decimals.
TEST_F(MaterialRulesTest, SavingSetsEmptyFactorAndVatToOneAndFixedPricesFromTheirFactors) {
  const struct {
    const char* name;
    double kalkFaktor, mwst;
    double expectedKalkFaktor, expectedMwst;
  } cases[] = {
      {"both empty", 0, 0, 1, 1},
      {"both set", 1.35, 2, 1.35, 2},
  };
  for (const auto& c : cases) {
    // Empties the record between the cases. Otherwise the factor and the VAT code that the first
    // case set to 1 could carry over into the next one.
    mat_->Clear();
    Set("KalkFaktor", c.kalkFaktor);
    Set("Mwst", c.mwst);
    Set("Einkauf", 12.34);
    Set("Festfakt1", 1.5);  // 18.51
    Set("Festfakt2", 0.0);  // kept as typed
    Set("Festpr2", 99.99);
    Set("Festfakt10", 1.333);  // 16.44922 -> 16.45
    material::PrepareForStore(*mat_);
    EXPECT_NEAR(N("KalkFaktor"), c.expectedKalkFaktor, kStored) << c.name;
    EXPECT_EQ(N("Mwst"), c.expectedMwst) << c.name;
    EXPECT_NEAR(N("Festpr1"), 18.51, kStored) << c.name;
    EXPECT_NEAR(N("Festpr2"), 99.99, kStored) << c.name;
    EXPECT_NEAR(N("Festpr10"), 16.45, kStored) << c.name;
  }
}

// A typed price must come back to the cent after the save has multiplied the purchase price by the
// factor again. The 10.0 is the hard one: 10 / 3 does not end, and a factor cut to 3.33 would
// bring back 9.99. The other three divide by 3 without a remainder, such as 7.77 / 3 = 2.59.
TEST_F(MaterialRulesTest, AFixedPriceTypedSurvivesTheSavesRecomputation) {
  const double typed[] = {10.0, 7.77, 123.45, 0.99};
  for (const double price : typed) {
    mat_->Clear();
    Set("Einkauf", 3.0);
    Set("Festpr4", price);
    material::FixedPriceLeft(*mat_, 4);
    material::PrepareForStore(*mat_);
    EXPECT_NEAR(N("Festpr4"), price, kStored);
  }
  mat_->Clear();
  // The opposite direction: leaving the factor field computes the price at once, 8 x 1.25 = 10,
  // without waiting for the save.
  Set("Einkauf", 8.0);
  Set("Festfakt3", 1.25);
  material::FixedFactorLeft(*mat_, 3);
  EXPECT_NEAR(N("Festpr3"), 10.0, kStored);
}

// With a purchase price of 0 no factor can be formed from the typed price. The old factor has to
// go as well, because 1.5 would stand for a price of 0 x 1.5 = 0 and not for the 25 that was
// typed.
TEST_F(MaterialRulesTest, AFixedPriceTypedWithoutAPurchasePriceIsStoredAsTyped) {
  mat_->Clear();
  Set("Einkauf", 0.0);
  Set("Festfakt4", 1.5);  // from an earlier purchase price
  Set("Festpr4", 25.0);
  material::FixedPriceLeft(*mat_, 4);
  material::PrepareForStore(*mat_);
  EXPECT_NEAR(N("Festpr4"), 25, kStored);
  EXPECT_EQ(N("Festfakt4"), 0);
}

TEST_F(MaterialRulesTest, AnUpdateRefreshesOnlyTheMainSuppliersPrice) {
  // The three prices differ from each other in one or both parts of the key. The second shares
  // only the article with the main supplier's price and the third only the supplier, so a lookup
  // by one part alone could hit the wrong record.
  AddPrice("A-1", "70001");
  AddPrice("A-1", "70002");
  AddPrice("B-2", "70001");
  Set("M_Konto", "A-1");
  Set("LiefNr", "70001");
  Set("LiefName", "Großhandel Süd");
  Set("Bezeichn", "Kabel NYM 3x1,5");
  Set("Verkauf", 100.0);
  Set("Rabatt1", 10.0);
  Set("Rabatt2", 5.0);
  // Set by hand to what the list price and the discounts give: 100 less 10 % is 90, less 5 % is
  // 85.5. The refresh has to carry all of these values into the supplier price.
  Set("Einkauf", 85.5);
  Set("Werkpreis", 80.0);
  Set("Preiseinheit", 0.0);
  const material::TSupplierPriceRefresh refresh = material::RefreshMainSupplierPrice(*mat_, *lip_);
  EXPECT_EQ(refresh.outcome, material::TSupplierPriceRefresh::Updated);
  auto main = StoredPrice("A-1", "70001");
  EXPECT_EQ(T(*main, "Bez"), QStringLiteral("Kabel NYM 3x1,5"));
  EXPECT_EQ(T(*main, "Name"), QStringLiteral("Großhandel Süd"));
  EXPECT_NEAR(controll::NumberOf(*main, "VK"), 100.0, kStored);
  EXPECT_NEAR(controll::NumberOf(*main, "EK"), 85.5, kStored);
  EXPECT_NEAR(controll::NumberOf(*main, "WerksPreis"), 80.0, kStored);
  EXPECT_NEAR(controll::NumberOf(*main, "Rab1"), 10.0, kStored);
  EXPECT_NEAR(controll::NumberOf(*main, "Rab2"), 5.0, kStored);
  EXPECT_DOUBLE_EQ(controll::NumberOf(*main, "PreisEinh"), 1.0);  // 0 is stored as 1
  // Both neighbours must still hold what AddPrice stored, a purchase price of 1 and no
  // description.
  for (const auto& [article, supplier] : {std::pair{"A-1", "70002"}, std::pair{"B-2", "70001"}}) {
    auto other = StoredPrice(article, supplier);
    EXPECT_NEAR(controll::NumberOf(*other, "EK"), 1.0, kStored) << article << supplier;
    EXPECT_EQ(T(*other, "Bez"), QString()) << article << supplier;
  }
}

// The only stored price shares the article with the first two cases and the supplier with the
// third. A refresh that settled for the nearest record would overwrite it, and one that inserted a
// missing price would raise the record count.
TEST_F(MaterialRulesTest, NoSupplierPriceIsWrittenWhenTheMainSupplierHasNone) {
  AddPrice("A-1", "70002");
  const struct {
    const char* name;
    const char* article;
    const char* supplier;
  } cases[] = {
      {"no main supplier", "A-1", ""},
      {"main supplier without a price", "A-1", "70001"},
      {"article without prices", "C-3", "70002"},
  };
  for (const auto& c : cases) {
    mat_->Clear();
    Set("M_Konto", c.article);
    Set("LiefNr", c.supplier);
    Set("Einkauf", 55.0);
    EXPECT_EQ(material::RefreshMainSupplierPrice(*mat_, *lip_).outcome,
              material::TSupplierPriceRefresh::NoSupplierPrice)
        << c.name;
  }
  // Checked once after all the cases, because none of them may add a record or change the existing
  // one.
  EXPECT_EQ(lip_->RecordCount(), 1);
  EXPECT_NEAR(controll::NumberOf(*StoredPrice("A-1", "70002"), "EK"), 1.0, kStored);
}

// A place counts with its quantity, or with its available stock when the quantity is 0. L1 gives 5
// and not 2, L2 gives 3, so the article has 8. The 40 of B-2 must stay out although it lies in the
// same place L1.
TEST_F(MaterialRulesTest, TheStockPageSumsTheStockAndFindsTheMainRecord) {
  AddStock("A-1", "L1", 5, 2);
  AddStock("A-1", "L2", 0, 3);
  AddStock("B-2", "L1", 40, 40);
  Set("M_Konto", "A-1");
  // The main place is not the article's first one, so the view has to be brought back to L2 after
  // the records were summed.
  Set("LagerPlatz", "L2");
  EXPECT_TRUE(material::ReadStockPage(*mat_, *lag_));
  EXPECT_DOUBLE_EQ(N("Lagermenge"), 8);  // 5 + (0, available 3)
  EXPECT_EQ(T(*lag_, "LAGERNAME"), QStringLiteral("Lager L2"));

  // A main place without a stock record of this article shows nothing.
  Set("LagerPlatz", "L9");
  EXPECT_FALSE(material::ReadStockPage(*mat_, *lag_));
  // The stock view's fields are emptied. Without that, the page would go on showing the name of
  // the place read before.
  EXPECT_EQ(T(*lag_, "LAGERNAME"), QString());
  // The place L1 exists, but only for other articles, so it must not be taken for this one. The
  // total also has to fall to 0 and replace the 8 from the earlier reading.
  Set("M_Konto", "C-3");
  Set("LagerPlatz", "L1");
  EXPECT_FALSE(material::ReadStockPage(*mat_, *lag_));
  EXPECT_NEAR(N("Lagermenge"), 0, kStored);
}

TEST_F(MaterialRulesTest, TheStockDialogGetsTheArticleAndItsResultComesBack) {
  AddStock("A-1", "L1", 5, 5);
  AddStock("A-1", "L2", 3, 3);
  Set("M_Konto", "A-1");
  Set("Key", "KABEL");
  Set("Bezeichn", "Kabel");
  Set("Bez2", "grau");
  Set("LagerPlatz", "L1");
  Set("Lagermenge", 8.0);
  // The average and the last purchase price differ on purpose, so that mixing up EinkaufD and
  // Einkauf in the dialog's input would show.
  Set("EinkaufD", 9.5);
  Set("Einkauf", 10.0);
  const masterdata::TLagerInput input = material::StockDialogInput(*mat_);
  EXPECT_EQ(input.mode, 'M');
  EXPECT_EQ(input.articleNo, QStringLiteral("A-1"));
  EXPECT_EQ(input.mainPlace, QStringLiteral("L1"));
  EXPECT_EQ(input.searchKey, QStringLiteral("KABEL"));
  EXPECT_EQ(input.description1, QStringLiteral("Kabel"));
  EXPECT_EQ(input.description2, QStringLiteral("grau"));
  EXPECT_DOUBLE_EQ(input.totalQuantity, 8);
  EXPECT_DOUBLE_EQ(input.averagePurchasePrice, 9.5);
  EXPECT_DOUBLE_EQ(input.lastPurchasePrice, 10);

  // Puts the stock view on the record of A-1 in L2, to obtain a real file position such as the
  // dialog hands back.
  lag_->SetIndexNumber(3);
  lag_->SetFieldValue("L_KONTO", std::string("A-1"));
  lag_->SetFieldValue("LAGERNR", std::string("L2"));
  ASSERT_EQ(lag_->GetEqual(), 0);
  masterdata::TLagerResult result;
  result.accepted = true;
  result.totalQuantity = 12;
  // An average price of 0 means that the dialog has none to report, so EinkaufD has to keep its
  // 9.5.
  result.averagePurchasePrice = 0;  // unchanged
  result.lastPurchasePrice = 11.5;
  // The position must be taken before the Clear below. The take-over then starts from an emptied
  // view and has to fetch the record by this position; the name Lager L2 checked later shows that
  // it did.
  result.chosenPosition = lag_->Position();
  result.chosenPlace = QStringLiteral("L2");
  lag_->Clear();
  const material::TStockTakeOver take = material::TakeOverStockResult(*mat_, *lag_, result);
  EXPECT_TRUE(take.totalChanged);
  // ASSERT, because the next line dereferences the optional, which is undefined when it is empty.
  // The price is offered because 11.5 differs from the article's 10.
  ASSERT_TRUE(take.offeredPurchasePrice.has_value());
  EXPECT_DOUBLE_EQ(*take.offeredPurchasePrice, 11.5);
  EXPECT_NEAR(N("Lagermenge"), 12, kStored);
  EXPECT_NEAR(N("EinkaufD"), 9.5, kStored);
  EXPECT_DOUBLE_EQ(N("Einkauf"), 10);  // the window asks first
  EXPECT_EQ(T(*mat_, "LagerPlatz"), QStringLiteral("L2"));
  EXPECT_EQ(T(*lag_, "LAGERNAME"), QStringLiteral("Lager L2"));

  // A second result on the same record, with accepted left at its default. The total of 12 equals
  // what the record now holds, so no change is reported. The new average and the deleted main
  // place are still taken over, and LagerPlatz loses the L2 that the first result put there.
  masterdata::TLagerResult removed;
  removed.totalQuantity = 12;
  removed.averagePurchasePrice = 9.75;
  removed.mainPlaceDeleted = true;
  const material::TStockTakeOver after = material::TakeOverStockResult(*mat_, *lag_, removed);
  EXPECT_FALSE(after.totalChanged);
  EXPECT_FALSE(after.offeredPurchasePrice.has_value());
  EXPECT_NEAR(N("EinkaufD"), 9.75, kStored);
  EXPECT_EQ(T(*mat_, "LagerPlatz"), QString());
}

// The kind is decided by the ending after a dot, in upper or lower case. A name that is just "jpg"
// has no such ending, and a blank name gives no file.
TEST(MaterialFilesTest, PicturesOfTheShownKindsOnly) {
  const struct {
    const char* name;
    bool loaded;
  } cases[] = {
      {"kabel.jpg", true}, {"KABEL.JPG", true}, {"dose.bmp", true},   {"dose.Ico", true},
      {"plan.wmf", true},  {"plan.EMF", true},  {"foto.jpeg", false}, {"foto.png", false},
      {"jpg", false},      {"", false},         {"  ", false},
  };
  for (const auto& c : cases) {
    const QString file = material::PictureFile(QStringLiteral("/bilder/"), QLatin1String(c.name));
    EXPECT_EQ(!file.isEmpty(), c.loaded) << c.name;
    if (c.loaded) {
      // The path is the directory followed by the name exactly as written. KABEL.JPG keeps its
      // capitals, which matters on file systems that tell upper and lower case apart.
      EXPECT_EQ(file, QStringLiteral("/bilder/") + QLatin1String(c.name));
    }
  }
}

// Blanks around the number are dropped, while a number that contains path separators gives no name
// at all, just like an empty one.
TEST(MaterialFilesTest, TheNoteFileIsTheNumberWithTXM) {
  const struct {
    const char* number;
    const char* file;
  } cases[] = {
      {"4711", "4711.TXM"},
      {" A-100 ", "A-100.TXM"},
      {"", ""},
      {"../x/y", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(material::NoteFileName(QLatin1String(c.number)), QLatin1String(c.file)) << c.number;
  EXPECT_EQ(material::kNoteFilter, QStringLiteral("|Materialinfo(*.TXM)|*.TXM"));
}

TEST_F(MaterialRulesTest, ACopyWithoutTurnoverHasTwentyFourZeroTurnoverFields) {
  for (int n = 1; n <= 12; ++n) {
    // Every month gets a value of its own that is not 0, 101 to 112 and 201 to 212, so a field
    // left out by the clearing shows up with its number.
    mat_->SetFieldValue("UmsatzJ" + std::to_string(n), 100.0 + n);
    mat_->SetFieldValue("UmsatzVJ" + std::to_string(n), 200.0 + n);
  }
  // Umsatzmenge begins like the cleared fields but is not one of the monthly values. Clearing by
  // name prefix would wrongly empty it.
  Set("Umsatzmenge", 17.0);
  Set("Einkauf", 3.0);
  material::ClearTurnover(*mat_);
  for (int n = 1; n <= 12; ++n) {
    EXPECT_EQ(controll::NumberOf(*mat_, "UmsatzJ" + std::to_string(n)), 0) << n;
    EXPECT_EQ(controll::NumberOf(*mat_, "UmsatzVJ" + std::to_string(n)), 0) << n;
  }
  EXPECT_NEAR(N("Umsatzmenge"), 17, kStored);
  EXPECT_NEAR(N("Einkauf"), 3, kStored);
}

TEST_F(MaterialRulesTest, ASupplierTakenOverFillsTheArticle) {
  Set("M_Konto", "A-1");
  Set("LiefNr", "70001");
  Set("Bezeichn", "Kabel");
  // The dialog gets the unit as text, and 100.0 has to appear as "100" without decimals.
  Set("Preiseinheit", 100.0);
  Set("Zus_Faktor1", 1.1);
  Set("Neudatum", "01.01.20");
  const masterdata::TLiefPreisInit init = material::SupplierPriceInit(*mat_, true);
  EXPECT_EQ(init.mode, 0);
  EXPECT_TRUE(init.editable);
  EXPECT_TRUE(init.convert);
  EXPECT_EQ(init.articleNo, QStringLiteral("A-1"));
  EXPECT_EQ(init.supplierNo, QStringLiteral("70001"));
  EXPECT_EQ(init.articleName, QStringLiteral("Kabel"));
  EXPECT_EQ(init.priceUnitText, QStringLiteral("100"));

  masterdata::TLiefPreisResult chosen;
  chosen.supplierNo = QStringLiteral("70002");
  chosen.supplierName = QStringLiteral("Elektro Nord");
  chosen.orderNumber = QStringLiteral("EN-55");
  chosen.mainGoodsGroup = QStringLiteral("K12");
  chosen.discountGroup = QStringLiteral("R3");
  // 200 less 20 % is 160, less 2.5 % is 156. The purchase price below agrees with the discounts,
  // so copying it and computing it again give the same result.
  chosen.listPrice = 200;
  chosen.discount1 = 20;
  chosen.discount2 = 2.5;
  chosen.purchasePrice = 156;
  material::TakeOverSupplierPrice(*mat_, chosen, kToday);
  EXPECT_EQ(T(*mat_, "Neudatum"), QStringLiteral("14.03.26"));
  EXPECT_EQ(T(*mat_, "LiefNr"), QStringLiteral("70002"));
  EXPECT_EQ(T(*mat_, "LiefName"), QStringLiteral("Elektro Nord"));
  EXPECT_EQ(T(*mat_, "Bestell_Nr"), QStringLiteral("EN-55"));
  EXPECT_EQ(T(*mat_, "Warengr"), QStringLiteral("K12"));
  EXPECT_EQ(T(*mat_, "Rabattgr"), QStringLiteral("R3"));
  EXPECT_NEAR(N("Verkauf"), 200, kStored);
  EXPECT_NEAR(N("Rabatt1"), 20, kStored);
  EXPECT_NEAR(N("Rabatt2"), 2.5, kStored);
  EXPECT_NEAR(N("Einkauf"), 156, kStored);
  EXPECT_NEAR(N("KalkEk"), 171.6, kStored);  // the calculation page again: 156 x 1.1
}

TEST_F(MaterialRulesTest, PriceRulesWriteTheirResultsIntoTheRecord) {
  // The list price with two discounts gives the purchase price and dates the change.
  Set("Verkauf", 100.0);
  Set("Rabatt1", 10.0);
  Set("Rabatt2", 5.0);
  Set("Werks_Gewicht1", 2.0);
  Set("Zus_Faktor1", 1.1);
  Set("Neudatum", "01.01.20");
  // 90 is the list price before the edit. As the record now holds 100, the rule sees a change and
  // computes 100 x 0.9 x 0.95 = 85.5. Two values follow from it: the price per weight unit, 85.5 /
  // 2 = 42.75, and the calculation price, 85.5 x 1.1 = 94.05.
  EXPECT_TRUE(material::ListPriceLeft(*mat_, 90.0, kToday));
  EXPECT_NEAR(N("Einkauf"), 85.5, kStored);
  EXPECT_EQ(T(*mat_, "Neudatum"), QStringLiteral("14.03.26"));
  EXPECT_NEAR(N("Werks_Einkauf1"), 42.75, kStored);
  EXPECT_NEAR(N("KalkEk"), 94.05, kStored);

  // Leaving the purchase price unchanged changes nothing, not even the date.
  Set("Neudatum", "01.01.20");
  // A list price of 1 does not fit a purchase price of 85.5. Any recomputation would therefore
  // replace it, and its survival shows that the rule stopped at the comparison.
  Set("Verkauf", 1.0);
  EXPECT_FALSE(material::PurchasePriceLeft(*mat_, 85.5, kToday));
  EXPECT_NEAR(N("Verkauf"), 1.0, kStored);
  EXPECT_EQ(T(*mat_, "Neudatum"), QStringLiteral("01.01.20"));

  // A purchase price typed with a first discount of 0 derives that discount.
  mat_->Clear();
  Set("Verkauf", 80.0);
  Set("Einkauf", 60.0);
  // 60 is 25 % below 80, so the discount becomes 25 and the list price stays. The answer is false
  // although Rabatt1 was written, so callers cannot read false as an untouched record.
  EXPECT_FALSE(material::PurchasePriceLeft(*mat_, 50.0, kToday));
  EXPECT_NEAR(N("Rabatt1"), 25.0, kStored);
  EXPECT_NEAR(N("Verkauf"), 80.0, kStored);

  // By weight: the weight-unit price times the weight, then direction V; a weight of 0 leaves
  // the weight-unit price as it is after E.
  mat_->Clear();
  Set("Werks_Einkauf1", 2.5);
  Set("Werks_Gewicht1", 3.3);
  Set("Rabatt1", 20.0);
  // 2.5 x 3.3 = 8.25 is the purchase price. The list price is found backwards through the
  // discount, 8.25 / 0.8 = 10.3125, and rounded to 10.31.
  EXPECT_TRUE(material::WeightLeft(*mat_));
  EXPECT_NEAR(N("Einkauf"), 8.25, kStored);
  EXPECT_NEAR(N("Verkauf"), 10.31, kStored);
  Set("Werks_Gewicht1", 0.0);
  Set("Werks_Einkauf1", 7.0);
  material::DiscountLeft(*mat_, "Rabatt1", 20.0, kToday);
  EXPECT_NEAR(N("Werks_Einkauf1"), 7.0, kStored);

  // Time and wage through the wage rate.
  Set("Zeit", 30.0);
  // The rate is per hour and the time in minutes: 30 / 60 x 48 = 24. WageLeft turns this round, 12
  // / 48 x 60 = 15. With a rate of 0 that division has no result, so the time keeps its 15.
  material::TimeLeft(*mat_, 48.0);
  EXPECT_NEAR(N("Preiszeit"), 24.0, kStored);
  Set("Preiszeit", 12.0);
  material::WageLeft(*mat_, 48.0);
  EXPECT_NEAR(N("Zeit"), 15.0, kStored);
  material::WageLeft(*mat_, 0.0);
  EXPECT_NEAR(N("Zeit"), 15.0, kStored);
}

TEST_F(MaterialRulesTest, TheStoredCalculationPriceCountsACalculationFactorOfZeroAsOne) {
  const struct {
    double kalkFaktor;
    double kalkEk;
  } cases[] = {{1.5, 20.70}, {0, 13.80}, {1, 13.80}};
  for (const auto& c : cases) {
    mat_->Clear();
    Set("Einkauf", 10.0);
    Set("Zus_Faktor1", 1.1);
    Set("Zus_Faktor2", 1.05);
    Set("M_Gemkosten", 20.0);
    Set("KalkFaktor", c.kalkFaktor);
    // The surcharges are added, each on the purchase price: 10 + 1 + 0.5 = 11.5, whereas
    // multiplying the factors would give 11.55. Overheads of 20 % make it 13.80, and a calculation
    // factor of 1.5 makes it 20.70.
    const masterdata::prices::TSurcharges s = material::CalculationPage(*mat_);
    EXPECT_DOUBLE_EQ(s.einstand, 11.5) << c.kalkFaktor;
    EXPECT_NEAR(N("KalkEk"), c.kalkEk, kStored) << c.kalkFaktor;
  }
  // A value typed instead of the calculation factor gives the factor back.
  EXPECT_TRUE(material::CalcFactorValueTyped(*mat_, 6.9));
  // The typed value is the amount that the factor adds. The last case left a price of 13.80 at
  // factor 1, so 6.9 means 1 + 6.9 / 13.8 = 1.5.
  EXPECT_NEAR(N("KalkFaktor"), 1.5, 1e-9);
  EXPECT_NEAR(N("KalkEk"), 20.7, kStored);
  EXPECT_FALSE(material::SurchargeValueTyped(*mat_, 3, 0.0));
}

TEST_F(MaterialRulesTest, CopperPricesAndTurnoverDifferences) {
  Set("Einkauf", 100.0);
  Set("Verkauf", 150.0);
  Set("Preiseinheit", 100.0);
  Set("Werks_Gewicht2", 4.2);
  Set("Werks_Preiseinh2", 100.0);
  Set("Werks_Basis2", 150.0);
  // The surcharge is the copper price above the base price, by weight: (650 - 150) x 4.2 / 100 =
  // 21. It is added to both the purchase and the sales price. Both unit fields hold 100, so this
  // case does not tell which of them divides.
  const material::TCopperPrices copper = material::CopperPrices(*mat_, 650.0);
  EXPECT_DOUBLE_EQ(copper.surcharge, 21.0);
  EXPECT_DOUBLE_EQ(copper.purchase, 121.0);
  EXPECT_DOUBLE_EQ(copper.sales, 171.0);

  Set("UmsatzJ1", 150.0);
  Set("UmsatzVJ1", 100.0);
  Set("UmsatzJ2", 10.0);
  Set("UmsatzJ3", 0.0);
  Set("UmsatzVJ3", 5.0);
  // Differences are percentages of the previous year: (150 - 100) / 100 gives 50. UmsatzVJ2 was
  // never set, and turnover after a year without any counts as 100 instead of dividing by 0. No
  // turnover after 5 is -100, and a month empty in both years is 0.
  const std::array<double, 12> d = material::TurnoverDifferences(*mat_);
  EXPECT_DOUBLE_EQ(d[0], 50);
  EXPECT_DOUBLE_EQ(d[1], 100);
  EXPECT_DOUBLE_EQ(d[2], -100);
  EXPECT_DOUBLE_EQ(d[3], 0);
}

}  // namespace
