// The stock bookings on real files: the moving average and the purchase price of a receipt, the
// price options with the main supplier's price, the stock values, issue and correction, the
// write-down of selected materials, the transfer, the inventory's creation and count booking, and
// a stock record that another workstation holds.
#include <gtest/gtest.h>

#include "ReceiptFiles.h"
#include "purchase/core/StockBooking.h"

namespace purchase_test {
namespace {

using purchase::TReceiptPrices;

// Books stock movements on real files and checks the figures they leave in the material, its store
// records and the main supplier's price. The views belong to the fixture and are shared with
// TStockBooking, so a test can prepare or read a record through the same view that a booking uses,
// and has to place the view anew after a booking. Most tests start from AddMaterial and AddStore,
// run one booking and compare both levels, as a material's total has to match its stores. The
// tests with a Holder check what happens when a record is locked.
const QDate kToday(2026, 3, 5);

class StockBookingTest : public ReceiptFiles {
 protected:
  // The booking takes references to the views, which the base has to create first. The last
  // argument is false here; with true, no supplier price is written.
  void SetUp() override {
    ReceiptFiles::SetUp();
    booking_.emplace(purchase::TStockViews{*mat_, *lag_, *lip_}, *messages_, false);
  }

  // A stock record of the article in store.
  void AddStore(const char* article, const char* store, double quantity,
                std::initializer_list<std::pair<const char*, double>> more = {}) {
    lag_->Clear();
    lag_->SetFieldValue("L_KONTO", std::string(article));
    lag_->SetFieldValue("LAGERNR", std::string(store));
    // The key is article and store joined without a separator: "A1" and "1" give "A11".
    lag_->SetFieldValue("LAGERKEY", std::string(article) + store);
    lag_->SetFieldValue("LAGERMENGE", quantity);
    lag_->SetFieldValue("VERBESTAND", quantity);
    // Written last, so that a caller can also replace one of the values set above.
    for (const auto& [field, value] : more) lag_->SetFieldValue(field, value);
    ASSERT_EQ(lag_->Insert(), 0);
  }
  // Changes single fields of an existing material. The record is read first, so that the update
  // leaves its other fields as they were.
  void SetMaterial(const char* article,
                   std::initializer_list<std::pair<const char*, TFieldValue>> fields) {
    mat_->Clear();
    mat_->SetIndexNumber(0);
    mat_->SetFieldValue("M_Konto", std::string(article));
    ASSERT_EQ(mat_->GetEqual(), 0);
    for (const auto& [field, value] : fields) mat_->SetFieldValue(field, value);
    ASSERT_EQ(mat_->Update(), 0);
  }
  // A field of the article's record in store; nullopt when it is not there.
  std::optional<double> At(const char* article, const char* store, const char* field) {
    lag_->Clear();
    lag_->SetIndexNumber(3);
    lag_->SetFieldValue("L_KONTO", std::string(article));
    lag_->SetFieldValue("LAGERNR", std::string(store));
    // A hit leaves lag_ on the record found. Several tests call At only for that, to change the
    // record or to take its position afterwards.
    if (lag_->GetEqual() != 0) return std::nullopt;
    return purchase::FieldNumber(*lag_, field);
  }

  // Optional because it can be built only once SetUp has the views.
  std::optional<purchase::TStockBooking> booking_;
};

// One receipt: the material's stock, purchase price and moving average before it, the quantity and
// price received, and the three figures expected afterwards.
struct ReceiptCase {
  const char* name;
  double stock, einkauf, einkaufD;
  double quantity, price;
  bool takePrice;
  double wantEinkauf, wantAverage, wantTotal;
};
// GoogleTest finds this by the argument's type and prints the case's name instead of the bytes of
// the struct.
void PrintTo(const ReceiptCase& c, std::ostream* os) {
  *os << c.name;
}
// The average weighs old and new stock: (10 x 5 + 10 x 6) / 20 = 5.5. With a stock of 0 or less
// there is nothing to weigh, and the new price is taken. A total of 0 cannot be divided by, so the
// average stays. The price of 10.004 is stored as 10.00 but enters the average unrounded: (100 +
// 100.04) / 20 = 10.002.
const ReceiptCase kReceiptCases[] = {
    {"10 at 5 plus 10 at 6", 10, 5, 5, 10, 6, true, 6, 5.5, 20},
    {"first receipt takes the price", 0, 5, 0, 10, 6, true, 6, 6, 10},
    {"negative stock takes the price", -5, 5, 5, 2, 6, true, 6, 6, -3},
    {"total of exactly 0 keeps the average", 10, 5, 5, -10, 6, true, 6, 5, 0},
    {"10.004 shows as 10.00", 10, 10, 10, 10, 10.004, true, 10, 10.002, 20},
    {"EK unchecked keeps the purchase price", 10, 5, 5, 10, 6, false, 5, 5.5, 20},
};

class StockReceiptTest : public StockBookingTest,
                         public ::testing::WithParamInterface<ReceiptCase> {};

TEST_P(StockReceiptTest, AverageAndTotal) {
  const ReceiptCase& c = GetParam();
  // Creates the store record H1 with the same quantity as well, so that stock and total agree
  // before the booking.
  AddMaterial({"A1", c.einkauf, c.einkaufD, c.stock});
  TReceiptPrices prices;
  prices.newPrice = c.price;
  prices.purchasePrice = c.takePrice;
  // Only purchase price and average matter here, so the list price is left out of the booking.
  prices.listPrice = false;
  ASSERT_FALSE(booking_->BookReceipt("A1", "H1", c.quantity, prices, kToday).Failed())
      << AllMessages().toStdString();
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Einkauf"), c.wantEinkauf);
  EXPECT_NEAR(MaterialField("A1", "EinkaufD"), c.wantAverage, 1e-9);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), c.wantTotal);
  EXPECT_DOUBLE_EQ(StoreField("A1", "LAGERMENGE"), c.wantTotal);
  EXPECT_DOUBLE_EQ(StoreField("A1", "VERBESTAND"), c.wantTotal);
  EXPECT_DOUBLE_EQ(StoreField("A1", "ZUGANG"), c.quantity);
  // The stock value uses the average, not the purchase price.
  EXPECT_NEAR(StoreField("A1", "BESTANDSWERT"), c.wantAverage * c.wantTotal, 1e-6);
  // Reads the record on which the MaterialField calls above have left mat_.
  EXPECT_EQ(purchase::FieldString(*mat_, "Neudatum"), QStringLiteral("05.03.26"));
}

// The index serves as name, because GoogleTest allows only letters, digits and underscores there
// and the cases' names contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, StockReceiptTest, ::testing::ValuesIn(kReceiptCases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(StockBookingTest, TotalSumsEveryStoreOfTheMaterial) {
  AddMaterial({"A1", 5, 5, 10});
  AddStore("A1", "2", 5);
  TReceiptPrices prices;
  prices.newPrice = 5;
  // The booking names H1 only, yet the total is 10 + 10 in H1 plus 5 in store 2.
  ASSERT_FALSE(booking_->BookReceipt("A1", "H1", 10, prices, kToday).Failed());
  // The total is the sum over both stores, not the figure it had plus the receipt.
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 25);
  // The other store's value is written too: 5 pieces at an average of 5.
  EXPECT_DOUBLE_EQ(*At("A1", "2", "BESTANDSWERT"), 25);
}

// The material's two discounts and its selling price before the receipt, the option chosen, and
// the selling price and first discount expected.
struct PriceCase {
  const char* name;
  double rabatt1, rabatt2, verkauf;
  bool discount;
  double wantVerkauf, wantRabatt1;
};
void PrintTo(const PriceCase& c, std::ostream* os) {
  *os << c.name;
}
// The receipt price is 80. The list price is worked back through the discounts: 80 / 0.8 = 100,
// and 80 / (0.8 x 0.5) = 200. A discount of 100 would mean a division by 0 and gives 0. The other
// way round, 80 against a selling price of 100 is a discount of 20.
const PriceCase kPriceCases[] = {
    {"list price, 20 and 0", 20, 0, 0, false, 100, 20},
    {"list price, 20 and 50", 20, 50, 0, false, 200, 20},
    {"list price, discount 100", 100, 0, 0, false, 0, 100},
    {"discount from 80 and 100", 0, 0, 100, true, 100, 20},
};

class StockPriceTest : public StockBookingTest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(StockPriceTest, PriceOptionsWriteMaterialAndMainSupplier) {
  const PriceCase& c = GetParam();
  AddMaterial({"A1", 50, 50, 10, c.verkauf, c.rabatt1, c.rabatt2});
  // K1 is the material's main supplier, so its price record has to follow the material.
  AddSupplierPrice("A1", "K1");
  TReceiptPrices prices;
  prices.newPrice = 80;
  prices.discount = c.discount;
  // Exactly one of the two options is on: one computes the selling price from the discounts, the
  // other the discount from the selling price.
  prices.listPrice = !c.discount;
  ASSERT_FALSE(booking_->BookReceipt("A1", "H1", 1, prices, kToday).Failed());
  EXPECT_NEAR(MaterialField("A1", "Verkauf"), c.wantVerkauf, 1e-9);
  EXPECT_NEAR(MaterialField("A1", "Rabatt1"), c.wantRabatt1, 1e-6);
  EXPECT_NEAR(SupplierField("A1", "K1", "VK"), c.wantVerkauf, 1e-9);
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K1", "EK"), 80);
  EXPECT_NEAR(SupplierField("A1", "K1", "Rab1"), c.wantRabatt1, 1e-6);
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K1", "PreisEinh"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StockPriceTest, ::testing::ValuesIn(kPriceCases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(StockBookingTest, CalculatedPurchasePriceWithOverheadAndFactor) {
  // 10 x 1.1 = 11, plus 10 percent overhead = 12.10, and x 1.5 = 18.15. A factor of 0 counts as
  // not set and leaves 12.10 instead of making the price 0.
  for (const auto& [factor, want] : {std::pair{1.5, 18.15}, std::pair{0.0, 12.10}}) {
    AddMaterial({"A1", 10, 10, 10, 0, 0, 0, factor});
    SetMaterial("A1", {{"Zus_Faktor1", 1.1}, {"M_GemKosten", 10.0}});
    TReceiptPrices prices;
    prices.newPrice = 10;
    ASSERT_FALSE(booking_->BookReceipt("A1", "H1", 1, prices, kToday).Failed());
    EXPECT_NEAR(MaterialField("A1", "KalkEk"), want, 1e-9) << factor;
    // Both records go, so that the next pass can create the article and its store again from the
    // start.
    ASSERT_EQ(mat_->Delete(), 0);
    lag_->SetIndexNumber(3);
    lag_->SetFieldValue("L_KONTO", std::string("A1"));
    lag_->SetFieldValue("LAGERNR", std::string("H1"));
    ASSERT_EQ(lag_->GetEqual(), 0);
    ASSERT_EQ(lag_->Delete(), 0);
  }
}

TEST_F(StockBookingTest, NoSupplierPriceWithoutOwnPricesOrMainSupplierRecord) {
  AddMaterial({"A1", 50, 50, 10});
  AddSupplierPrice("A1", "K2");
  TReceiptPrices prices;
  prices.newPrice = 80;
  ASSERT_FALSE(booking_->BookReceipt("A1", "H1", 1, prices, kToday).Failed());
  // K2 has a price record but is not the main supplier, so its price is left alone.
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K2", "EK"), 0);

  AddSupplierPrice("A1", "K1");
  // Now the main supplier's record exists, but this booking is built with true. The material gets
  // the 90 and the supplier record stays at 0. Both bookings work on the same views.
  purchase::TStockBooking without({*mat_, *lag_, *lip_}, *messages_, true);
  prices.newPrice = 90;
  ASSERT_FALSE(without.BookReceipt("A1", "H1", 1, prices, kToday).Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Einkauf"), 90);
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K1", "EK"), 0);
}

TEST_F(StockBookingTest, InventoryPriceFollowsAverageAndWriteDown) {
  // An average of 20 less 10 percent gives 18. An average of 0 gives 0; the purchase price of 20
  // does not step in for it.
  for (const auto& [average, want] : {std::pair{20.0, 18.0}, std::pair{0.0, 0.0}}) {
    AddMaterial({"A1", 20, average, 4});
    SetMaterial("A1", {{"AWS", 10.0}});
    // Starts as true, so that the check below shows that the call itself set it to false.
    bool pending = true;
    ASSERT_FALSE(booking_->RecalcStockValues("A1", &pending).Failed());
    EXPECT_FALSE(pending);
    EXPECT_DOUBLE_EQ(StoreField("A1", "INVPREIS"), want) << average;
    // The write-down lowers the inventory price only; the stock value stays at quantity times
    // average.
    EXPECT_DOUBLE_EQ(StoreField("A1", "BESTANDSWERT"), 4 * average);
    ASSERT_EQ(lag_->Delete(), 0);
    // Called for its side effect: it places mat_ on the record that is deleted next.
    MaterialField("A1", "AWS");
    ASSERT_EQ(mat_->Delete(), 0);
  }
}

TEST_F(StockBookingTest, IssueAndCorrectionChangeNoPrice) {
  AddMaterial({"A1", 5, 5, 10});
  // More is issued than is there: 10 - 12 = -2. The booking allows this and the total follows it
  // below 0.
  ASSERT_FALSE(booking_->BookIssue("A1", "H1", 12, kToday).Failed());
  EXPECT_DOUBLE_EQ(StoreField("A1", "LAGERMENGE"), -2);
  EXPECT_DOUBLE_EQ(StoreField("A1", "VERBESTAND"), -2);
  EXPECT_DOUBLE_EQ(StoreField("A1", "ABGANG"), 12);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), -2);
  // The quantity given is the new stock, not a difference to it. The material's total moves to 7
  // as well, while the average is not touched.
  ASSERT_FALSE(booking_->CorrectAvailable("A1", "H1", 7).Failed());
  EXPECT_DOUBLE_EQ(StoreField("A1", "VERBESTAND"), 7);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 7);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "EinkaufD"), 5);
}

TEST_F(StockBookingTest, WriteDownOfSelectedMaterials) {
  for (const char* article : {"A1", "A2", "A3", "A4"}) AddMaterial({article, 1, 1, 0}, false);
  // An empty selection changes no material; it does not stand for all of them.
  ASSERT_FALSE(booking_->SetWriteDown({}, 30).Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "AWS"), 0);
  // A3 is left out between selected articles, so writing a range from first to last would be
  // noticed.
  ASSERT_FALSE(booking_->SetWriteDown({"A1", "A2", "A4"}, 30).Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "AWS"), 30);
  EXPECT_DOUBLE_EQ(MaterialField("A2", "AWS"), 30);
  EXPECT_DOUBLE_EQ(MaterialField("A3", "AWS"), 0);
  EXPECT_DOUBLE_EQ(MaterialField("A4", "AWS"), 30);
}

TEST_F(StockBookingTest, TransferMovesWholeStockAndDeletesSource) {
  // With false no store record H1 is created, so the material has only the stores added below.
  AddMaterial({"A1", 1, 1, 6}, false);
  AddStore("A1", "1", 2.5);
  AddStore("A1", "2", 3.5);
  ASSERT_FALSE(booking_->Transfer("A1", "1", "2").Failed());
  // The whole quantity moved, 2.5 + 3.5 = 6, and the emptied source record is gone rather than
  // kept at 0.
  EXPECT_FALSE(At("A1", "1", "LAGERMENGE"));
  EXPECT_DOUBLE_EQ(*At("A1", "2", "LAGERMENGE"), 6);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 6);
  // A store that is not there, or the source as its own target, changes nothing.
  ASSERT_FALSE(booking_->Transfer("A1", "2", "3").Failed());
  ASSERT_FALSE(booking_->Transfer("A1", "2", "2").Failed());
  EXPECT_DOUBLE_EQ(*At("A1", "2", "LAGERMENGE"), 6);
  EXPECT_TRUE(AllMessages().isEmpty()) << AllMessages().toStdString();
}

TEST_F(StockBookingTest, DeletedStoreLeavesTheTotal) {
  AddMaterial({"A1", 1, 1, 6}, false);
  AddStore("A1", "1", 2.5);
  AddStore("A1", "2", 3.5);
  // Only places lag_ on the store, because DeleteStore takes the record position in addition to
  // article and store.
  At("A1", "1", "LAGERMENGE");
  ASSERT_FALSE(booking_->DeleteStore(lag_->Position(), "A1", "1").Failed());
  EXPECT_FALSE(At("A1", "1", "LAGERMENGE"));
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 3.5);
}

TEST_F(StockBookingTest, InventoryRefusedWhileAnInventoryQuantityIsLeft) {
  AddMaterial({"A1", 1, 1, 5}, false);
  // A quantity left from an earlier inventory blocks the new one as a whole: store 2 has nothing
  // left over and still gets no inventory quantity.
  AddStore("A1", "1", 5, {{"ALTBESTAND", 3}});
  AddStore("A1", "2", 4);
  const purchase::TInventoryRun run = booking_->CreateInventory();
  EXPECT_EQ(run.refused, QStringList{QStringLiteral("MatNr.: A1 Bestand: 3,00")});
  EXPECT_EQ(run.processed, 0);
  EXPECT_DOUBLE_EQ(*At("A1", "2", "ALTBESTAND"), 0);
}

TEST_F(StockBookingTest, InventoryCreationAndCountBooking) {
  AddMaterial({"A1", 1, 1, 10}, false);
  AddMaterial({"A2", 1, 1, 5}, false);
  AddStore("A1", "1", 10);
  AddStore("A2", "1", 5);
  std::vector<int> done;
  // Folds both arguments of the progress call into one number: 1 of 2 becomes 12, 2 of 2 becomes
  // 22.
  const purchase::TInventoryRun created =
      booking_->CreateInventory([&](int d, int total) { done.push_back(d * 10 + total); });
  EXPECT_EQ(created.processed, 2);
  EXPECT_EQ(done, (std::vector<int>{12, 22}));
  // Creating the inventory copies the current quantity to ALTBESTAND, against which the count is
  // later compared.
  EXPECT_DOUBLE_EQ(*At("A1", "1", "ALTBESTAND"), 10);

  // Two received since the inventory was created, 9 counted; A2 counted at its quantity.
  TReceiptPrices prices;
  prices.newPrice = 1;
  ASSERT_FALSE(booking_->BookReceipt("A1", "1", 2, prices, kToday).Failed());
  // The booking has moved lag_, so it is placed on the record again before the count is entered.
  At("A1", "1", "LAGERMENGE");
  lag_->SetFieldValue("NEUBESTAND", 9.0);
  ASSERT_EQ(lag_->Update(), 0);
  bool pending = false;
  ASSERT_FALSE(booking_->RecalcStockValues("A1", &pending).Failed());
  // A count has been entered but not yet booked, which is what pending reports.
  EXPECT_TRUE(pending);
  At("A2", "1", "LAGERMENGE");
  lag_->SetFieldValue("NEUBESTAND", 5.0);
  ASSERT_EQ(lag_->Update(), 0);
  // A record with no count and no inventory quantity keeps its quantity.
  AddMaterial({"A3", 1, 1, 4}, false);
  AddStore("A3", "1", 4);

  // A count is booked as a difference: stock 12 after the receipt, plus 9 counted, less 10 at
  // creation = 11. Setting the stock to 9 would lose the two pieces received in between.
  const purchase::TInventoryRun booked = booking_->BookCounts();
  // A3 is included, although it has nothing to book.
  EXPECT_EQ(booked.processed, 3);
  EXPECT_TRUE(booked.held.isEmpty());
  EXPECT_DOUBLE_EQ(*At("A1", "1", "LAGERMENGE"), 11);
  EXPECT_DOUBLE_EQ(*At("A1", "1", "VERBESTAND"), 11);
  // Both inventory quantities are back to 0; a remainder in ALTBESTAND would block the next
  // CreateInventory.
  EXPECT_DOUBLE_EQ(*At("A1", "1", "ALTBESTAND"), 0);
  EXPECT_DOUBLE_EQ(*At("A1", "1", "NEUBESTAND"), 0);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 11);
  EXPECT_DOUBLE_EQ(*At("A2", "1", "LAGERMENGE"), 5);
  EXPECT_DOUBLE_EQ(*At("A3", "1", "LAGERMENGE"), 4);
}

TEST_F(StockBookingTest, FilteredCountBookingTotalsHiddenStoresToo) {
  AddMaterial({"A1", 1, 1, 0}, false);
  AddStore("A1", "1", 10, {{"ALTBESTAND", 10}, {"NEUBESTAND", 8}});
  AddStore("A1", "2", 3, {{"ALTBESTAND", 3}, {"NEUBESTAND", 1}});
  // The filter lets only store 1 through. Store 2 keeps its quantity of 3 and its count for a
  // later run, but still belongs to the total: 8 + 3 = 11.
  const purchase::TInventoryRun booked = booking_->BookCounts(
      [](const TVAccess& lag) { return purchase::FieldString(lag, "LAGERNR") == "1"; });
  EXPECT_EQ(booked.processed, 1);
  EXPECT_DOUBLE_EQ(*At("A1", "1", "LAGERMENGE"), 8);
  EXPECT_DOUBLE_EQ(*At("A1", "2", "LAGERMENGE"), 3);
  EXPECT_DOUBLE_EQ(*At("A1", "2", "NEUBESTAND"), 1);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 11);
}

TEST_F(StockBookingTest, CountBookingNamesAHeldMaterialAndWritesTheOthers) {
  AddMaterial({"A1", 1, 1, 10}, false);
  AddStore("A1", "1", 10, {{"ALTBESTAND", 10}, {"NEUBESTAND", 7}});
  AddMaterial({"A2", 1, 1, 4}, false);
  AddStore("A2", "1", 4, {{"ALTBESTAND", 4}, {"NEUBESTAND", 2}});
  purchase::TInventoryRun booked;
  {
    // Locks a record of the material file, not of the stock file, so the store records can still
    // be written.
    Holder holder(File("WR_MAT_1.DAT"), "lockfirst");
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    booked = booking_->BookCounts();
  }
  EXPECT_EQ(booked.held, QStringList{QStringLiteral("Material: A1")});
  // A held material is listed and does not count as a fault, so the run goes on to A2.
  EXPECT_FALSE(booked.fault.Failed());
  // The store already has the count while the material's total still shows the old 10.
  EXPECT_DOUBLE_EQ(*At("A1", "1", "LAGERMENGE"), 7);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 10);
  EXPECT_DOUBLE_EQ(MaterialField("A2", "Lagermenge"), 2);
  // The next look at the material brings its total up to date.
  ASSERT_FALSE(booking_->RecalcStockValues("A1").Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 7);
}

// The holder locks the first stock record by key 0: store "0" of A1.
class HeldStockTest : public StockBookingTest {
 protected:
  // The records are written before the lock is taken, since the held one could not be changed
  // afterwards.
  void SetUp() override {
    StockBookingTest::SetUp();
    AddMaterial({"A1", 5, 5, 10}, false);
    AddStore("A1", "0", 10, {{"ALTBESTAND", 10}, {"NEUBESTAND", 7}});
    AddStore("A1", "1", 0);
    AddMaterial({"A2", 5, 5, 4}, false);
    AddStore("A2", "1", 4, {{"ALTBESTAND", 4}, {"NEUBESTAND", 2}});
    // At places lag_ on the record as well, so its position can be kept for the deletion test. It
    // stays 0 if the quantity is not the one written above.
    held_ = *At("A1", "0", "LAGERMENGE") == 10 ? lag_->Position() : 0;
    holder_.emplace(File("WR_LAG_1.DAT"), "lockfirst");
    ASSERT_EQ(holder_->Statuses(), (std::vector<int>{0, 0}));
  }
  // The lock is released before the base takes down the files.
  void TearDown() override {
    holder_.reset();
    StockBookingTest::TearDown();
  }
  // Optional, so that a test can release the lock midway and check or book once more.
  std::optional<Holder> holder_;
  uint32_t held_ = 0;
};

TEST_F(HeldStockTest, BookingsBookNothingAndNameTheRecord) {
  TReceiptPrices prices;
  prices.newPrice = 6;
  // The bookings are kept as functions, so that they run one by one in the loop, with the lock
  // held.
  const struct {
    const char* name;
    std::function<purchase::TStockFault()> book;
  } bookings[] = {
      {"receipt", [&] { return booking_->BookReceipt("A1", "0", 10, prices, kToday); }},
      // The booked store is free; the material's other store is not.
      {"receipt into another store",
       [&] { return booking_->BookReceipt("A1", "1", 10, prices, kToday); }},
      {"issue", [&] { return booking_->BookIssue("A1", "0", 1, kToday); }},
      {"transfer", [&] { return booking_->Transfer("A1", "0", "1"); }},
      {"deletion", [&] { return booking_->DeleteStore(held_, "A1", "0"); }},
  };
  for (const auto& b : bookings) {
    // Emptied before each booking, so that exactly one error can be expected from it.
    messages_->Clear();
    const purchase::TStockFault fault = b.book();
    // 84 is the engine's status for a locked record. It has to come back together with the
    // record's name, whichever kind of booking met the lock.
    EXPECT_EQ(fault.status, 84) << b.name;
    EXPECT_EQ(fault.record, QStringLiteral("Lager: A1 / 0")) << b.name;
    const QStringList errors = Texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1) << b.name;
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("Lager: A1 / 0 ist bereits in Bearbeitung.")))
        << errors[0].toStdString();
  }
  holder_.reset();
  EXPECT_DOUBLE_EQ(*At("A1", "0", "LAGERMENGE"), 10);
  // Store 1 was free and the target of two of the bookings, so a quantity or receipt here would
  // show a booking that was only half taken back.
  EXPECT_DOUBLE_EQ(*At("A1", "1", "LAGERMENGE"), 0);
  EXPECT_DOUBLE_EQ(*At("A1", "1", "ZUGANG"), 0);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "EinkaufD"), 5);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 10);
}

TEST_F(HeldStockTest, CountBookingSkipsTheHeldRecordWhichKeepsItsCount) {
  const purchase::TInventoryRun booked = booking_->BookCounts();
  EXPECT_EQ(booked.held, QStringList{QStringLiteral("Lager: A1 / 0")});
  // The two free store records are A1 / 1, which has no count, and A2 / 1.
  EXPECT_EQ(booked.processed, 2);
  holder_.reset();
  // Quantity, count and inventory quantity of the skipped record are untouched, so nothing is
  // missing for a later run.
  EXPECT_DOUBLE_EQ(*At("A1", "0", "LAGERMENGE"), 10);
  EXPECT_DOUBLE_EQ(*At("A1", "0", "NEUBESTAND"), 7);
  EXPECT_DOUBLE_EQ(*At("A1", "0", "ALTBESTAND"), 10);
  EXPECT_DOUBLE_EQ(*At("A2", "1", "LAGERMENGE"), 2);
  EXPECT_DOUBLE_EQ(MaterialField("A2", "Lagermenge"), 2);
  // The next run books it.
  EXPECT_EQ(booking_->BookCounts().processed, 3);
  // With the lock gone the count is booked: 10 + 7 - 10 = 7. Records booked in the first run pass
  // through again unchanged, as their counts are already 0.
  EXPECT_DOUBLE_EQ(*At("A1", "0", "LAGERMENGE"), 7);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 7);
}

}  // namespace
}  // namespace purchase_test
