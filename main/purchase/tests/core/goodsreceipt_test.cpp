// The goods receipt on real files: the quantities and states of repeated deliveries, what the
// presets and the drop-shipment flag book, the moving average, the price change with its options,
// the projects looked up once or missing, the order state, and the bookings that must take back
// everything: the same commit twice, a material another workstation holds, a position deleted
// meanwhile, a refused job-costing record.
#include <gtest/gtest.h>

#include "ReceiptFiles.h"
#include "purchase/core/GoodsReceipt.h"

namespace purchase_test {
namespace {

using purchase::TBookingPresets;
using purchase::TOrderRow;
using purchase::TReceiptOptions;

// Row writes this number into each row and Store loads by it, so rows built here always belong to
// the one order that Store creates.
const QString kOrder = QStringLiteral("B1");

// Builds an open row: the backlog starts equal to the ordered quantity and nothing is booked yet.
// It has no record position until it has gone through Store, so it can't be handed to Stored
// directly.
TOrderRow Row(const char* article, double ordered, double price, const char* project = "") {
  TOrderRow row;
  row.SE = QStringLiteral("E");
  row.Kennung = QStringLiteral("M");
  row.BestellNr = kOrder;
  row.LieferantNr = QStringLiteral("K1");
  row.DebNr = QStringLiteral("D1");
  row.ArtikelNr = QString::fromLatin1(article);
  row.KommNr = QString::fromLatin1(project);
  row.PosNr = QStringLiteral("1");
  // The line break and the indent are deliberate: the job-costing record is expected to split the
  // text into "Kabel" and "NYM 3x1,5", without the leading blanks.
  row.Bez = QStringLiteral("Kabel\r\n  NYM 3x1,5");
  row.BMenge = ordered;
  row.Rueckstand = ordered;
  row.EPreis = price;
  row.Status = 1;
  purchase::RecalcRowTotal(row);
  return row;
}

// Journal and receipt are optionals because they are built from the base fixture's file views,
// which SetUp dereferences. Tests adjust options_ first, then call Store, then book; each test
// gets a fresh fixture, so changed options don't carry over.
class GoodsReceiptTest : public ReceiptFiles {
 protected:
  void SetUp() override {
    ReceiptFiles::SetUp();
    journal_.emplace(*bel_);
    receipt_.emplace(purchase::TReceiptViews{*positions_, *mat_, *lag_, *lip_, *fkt_, *ltp_},
                     *journal_, *messages_);
    options_.head = {kOrder, 0, false};
    options_.today = QDate(2026, 3, 5);
    // Job costing isn't set here; tests that expect a cost record choose it themselves.
    options_.presets.stockBooking = true;
  }

  // The order with its rows stored; the rows as loaded back (with their record positions).
  std::vector<TOrderRow> Store(const std::vector<TOrderRow>& rows) {
    AddHead(kOrder);
    int counter = 0;
    for (const TOrderRow& row : rows) {
      // Takes the head from options_, so a test that changes the head, such as the drop-shipment
      // flag, must do so before calling Store. The counter starts at 1 for the first row.
      purchase::RowToRecord(row, ++counter, options_.head, *positions_);
      EXPECT_EQ(positions_->Insert(), 0);
    }
    purchase::TOrderRows loaded;
    // EXPECT rather than ASSERT, because the fatal gtest macros need a function returning void.
    // The rows are read back because booking and Stored work with the record position, which a
    // freshly built row lacks.
    EXPECT_EQ(purchase::LoadOrderPositions(*positions_, kOrder, loaded), 0);
    return loaded.Single();
  }
  // Enters the quantity, then commits the delivered column in booking mode. The row is updated in
  // place, so calling it again with the same row adds a further delivery: 4 and then 6 end at a
  // booked quantity of 10.
  purchase::TOrderWriteFault Deliver(TOrderRow& row, double quantity, int number = 1) {
    purchase::EnterDelivered(row, quantity);
    return receipt_->BookPosition(row, number, purchase::kDeliveredColumn, purchase::kBookingMode,
                                  options_);
  }
  // Reads the record again through its position, to compare what is on file with the row in
  // memory. It moves positions_ to that record.
  TOrderRow Stored(const TOrderRow& row) {
    positions_->SetPosition(row.position);
    EXPECT_EQ(positions_->GetDirect(), 0);
    return purchase::RowFromRecord(*positions_);
  }

  std::optional<purchase::TBelCostJournal> journal_;
  // Declared after journal_, which it is constructed with, so it is also destroyed before it.
  std::optional<purchase::TGoodsReceipt> receipt_;
  TReceiptOptions options_;
};

// The deliveries are entered one after another on an order of 10; the other values are those
// expected after the last one.
struct ReceiptDeliveryCase {
  const char* name;
  std::vector<double> deliveries;
  double booked, backlog;
  int state;
};
// gtest finds this overload by argument-dependent lookup and shows the name in failure output,
// where the test name itself carries only an index.
void PrintTo(const ReceiptDeliveryCase& c, std::ostream* os) {
  *os << c.name;
}
// With 10 ordered, 4 leaves a backlog of 6 in state 2, and a further 6 brings it to 0 in state 3.
// Delivering 12 gives 10 - 12 = -2: the backlog isn't cut off at 0, and the state is 2, not 3.
const ReceiptDeliveryCase kReceiptDeliveryCases[] = {
    {"part", {4}, 4, 6, 2},
    {"part then rest", {4, 6}, 10, 0, 3},
    {"more than ordered", {12}, 12, -2, 2},
};

class ReceiptDeliveryTest : public GoodsReceiptTest,
                            public ::testing::WithParamInterface<ReceiptDeliveryCase> {};

TEST_P(ReceiptDeliveryTest, QuantitiesAddUpInRowAndRecord) {
  const ReceiptDeliveryCase& c = GetParam();
  AddMaterial({"A1", 5, 5, 0});
  TOrderRow row = Store({Row("A1", 10, 5)})[0];
  for (double quantity : c.deliveries) ASSERT_FALSE(Deliver(row, quantity).Failed());
  const TOrderRow stored = Stored(row);
  // The cast gives both pointers the same type; without it the braced list mixes const and
  // non-const pointers and its element type can't be deduced.
  for (const TOrderRow* r : {static_cast<const TOrderRow*>(&row), &stored}) {
    EXPECT_DOUBLE_EQ(r->BuchMenge, c.booked);
    EXPECT_DOUBLE_EQ(r->Rueckstand, c.backlog);
    EXPECT_EQ(r->Status, c.state);
  }
  // The material starts with a stock of 0, so material stock, store stock and store receipts must
  // all equal the sum of the deliveries.
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), c.booked);
  EXPECT_DOUBLE_EQ(StoreField("A1", "LAGERMENGE"), c.booked);
  EXPECT_DOUBLE_EQ(StoreField("A1", "ZUGANG"), c.booked);
}

// The case names contain blanks, which gtest doesn't accept in test names, so the index is used.
INSTANTIATE_TEST_SUITE_P(Cases, ReceiptDeliveryTest, ::testing::ValuesIn(kReceiptDeliveryCases),
                         [](const auto& info) { return std::to_string(info.index); });

struct ReceiptPresetsCase {
  const char* name;
  bool drop;
  int jobCosting;
  bool stock;
  bool costRecord;
  double stockAfter;
};
void PrintTo(const ReceiptPresetsCase& c, std::ostream* os) {
  *os << c.name;
}
// A drop shipment overrides both presets: the cost record is written although job costing is off,
// and the stock stays 0 although stock booking is on. The other two cases show each preset acting
// alone.
const ReceiptPresetsCase kReceiptPresetsCases[] = {
    {"drop shipment, no job costing, stock on", true, TBookingPresets::NotBooked, true, true, 0},
    {"positions, stock off", false, TBookingPresets::Positions, false, true, 0},
    {"no job costing, stock on", false, TBookingPresets::NotBooked, true, false, 3},
};

class ReceiptPresetsTest : public GoodsReceiptTest,
                           public ::testing::WithParamInterface<ReceiptPresetsCase> {};

TEST_P(ReceiptPresetsTest, PresetsAndDropShipmentDecide) {
  const ReceiptPresetsCase& c = GetParam();
  options_.head.dropShipment = c.drop;
  options_.presets.jobCosting = c.jobCosting;
  options_.presets.stockBooking = c.stock;
  options_.presets.costCentreNumber = QStringLiteral("KST1");
  AddMaterial({"A1", 5, 5, 0});
  AddProject(QStringLiteral("P1"));
  TOrderRow row = Row("A1", 10, 8, "P1");
  // 25 % off 8 gives the net 6 that the cost record must carry, both as unit price and in the
  // amount of 18.
  row.Rabatt = 25;
  row = Store({row})[0];
  ASSERT_FALSE(Deliver(row, 3).Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), c.stockAfter);
  const auto records = CostRecords();
  ASSERT_EQ(records.size(), c.costRecord ? 1u : 0u);
  // Without a record there is nothing to index or read below.
  if (!c.costRecord) return;
  EXPECT_EQ(records[0].first, QStringLiteral("P1"));
  EXPECT_DOUBLE_EQ(records[0].second, 18);  // 3 at the net 6
  EXPECT_EQ(purchase::FieldString(*bel_, "Kennung"), QStringLiteral("M"));
  EXPECT_EQ(purchase::FieldString(*bel_, "BelegBez"), QStringLiteral("Bestellbuchung"));
  EXPECT_EQ(purchase::FieldString(*bel_, "KtoBez1"), QStringLiteral("Kabel"));
  EXPECT_EQ(purchase::FieldString(*bel_, "KtoBez2"), QStringLiteral("NYM 3x1,5"));
  EXPECT_EQ(purchase::FieldString(*bel_, "Kostenstelle"), QStringLiteral("KST1"));
  // Month and date come from options_.today, 5 March 2026, not from the system clock; the month
  // keeps its leading zero.
  EXPECT_EQ(purchase::FieldString(*bel_, "Monat"), QStringLiteral("03"));
  EXPECT_EQ(purchase::FieldString(*bel_, "Datum"), QStringLiteral("05.03.2026"));
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*bel_, "EinzelPreis"), 6);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptPresetsTest, ::testing::ValuesIn(kReceiptPresetsCases),
                         [](const auto& info) { return std::to_string(info.index); });

struct ReceiptAverageCase {
  const char* name;
  double stock, average, received, price;
  double newAverage, newStock;
};
void PrintTo(const ReceiptAverageCase& c, std::ostream* os) {
  *os << c.name;
}
// First case: (10 * 5 + 10 * 7) / 20 = 6. In the last one the average is 0, so the old stock
// counts at the purchase price 5: (10 * 5 + 10 * 9) / 20 = 7. The negative stock is left out of
// the average but still counts in the quantity: -10 + 20 = 10.
const ReceiptAverageCase kReceiptAverageCases[] = {
    {"10 at 5 and 10 at 7", 10, 5, 10, 7, 6, 20},
    // A negative stock is not weighed: the receipt's price is the average.
    {"negative stock", -10, 5, 20, 6, 6, 10},
    {"no average yet counts the purchase price", 10, 0, 10, 9, 7, 20},
};

class ReceiptAverageTest : public GoodsReceiptTest,
                           public ::testing::WithParamInterface<ReceiptAverageCase> {};

TEST_P(ReceiptAverageTest, AveragePriceFollowsTheStockRule) {
  const ReceiptAverageCase& c = GetParam();
  AddMaterial({"A1", 5, c.average, c.stock});
  TOrderRow row = Row("A1", c.received, c.price);
  // With the net price the first case would give (50 + 63) / 20 = 5.65 instead of 6.
  row.Rabatt = 10;  // the gross price enters the average
  row = Store({row})[0];
  ASSERT_FALSE(Deliver(row, c.received).Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "EinkaufD"), c.newAverage);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), c.newStock);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptAverageTest, ::testing::ValuesIn(kReceiptAverageCases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(GoodsReceiptTest, NewPurchasePriceOnReceiptKeepsCalculatedPrice) {
  // A calculation factor of 0 counts as 1, so the calculated price is the purchase price.
  options_.newPurchasePrice = true;
  options_.listPrice = true;
  AddMaterial({"A1", 50, 50, 0, 0, 20, 0, 0});
  // K1 is the supplier number that Row enters, so the booking finds this supplier price.
  AddSupplierPrice("A1", "K1");
  TOrderRow row = Store({Row("A1", 2, 80)})[0];
  ASSERT_FALSE(Deliver(row, 2).Failed());
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Einkauf"), 80);
  // The list price is worked back from the purchase price through the discount of 20 %: 80 / 0.8 =
  // 100. It goes to the material and to the supplier price alike.
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Verkauf"), 100);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "KalkEk"), 80);
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K1", "EK"), 80);
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K1", "VK"), 100);
}

struct ReceiptPriceCase {
  const char* name;
  double delivered;
  double einkauf, verkauf, supplierVk;
};
void PrintTo(const ReceiptPriceCase& c, std::ostream* os) {
  *os << c.name;
}
// Net 72 (90 less 20 %), discounts 20 and 10: the list price 100.
const ReceiptPriceCase kReceiptPriceCases[] = {
    {"with a delivered quantity", 4, 72, 100, 100},
    {"nothing delivered yet", 0, 60, 0, 0},
};

class ReceiptPriceTest : public GoodsReceiptTest,
                         public ::testing::WithParamInterface<ReceiptPriceCase> {};

TEST_P(ReceiptPriceTest, UnitPriceChange) {
  const ReceiptPriceCase& c = GetParam();
  options_.newPurchasePrice = true;
  options_.listPrice = true;
  AddMaterial({"A1", 60, 60, 0, 0, 20, 10});
  AddSupplierPrice("A1", "K1");
  TOrderRow row = Store({Row("A1", 4, 60)})[0];
  // Set directly instead of through EnterDelivered, since this test commits the unit price column
  // and not a delivery.
  row.LMenge = c.delivered;
  row.EPreis = 90;
  row.Rabatt = 20;
  ASSERT_FALSE(
      receipt_->BookPosition(row, 1, purchase::kUnitPriceColumn, purchase::kBookingMode, options_)
          .Failed());
  // 4 ordered at the net 72. The row total is the same in both cases, so it follows the ordered
  // quantity and is recalculated even when the material prices stay untouched.
  EXPECT_DOUBLE_EQ(row.GPreis, 288);
  EXPECT_DOUBLE_EQ(Stored(row).GPreis, 288);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Einkauf"), c.einkauf);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Verkauf"), c.verkauf);
  EXPECT_DOUBLE_EQ(SupplierField("A1", "K1", "VK"), c.supplierVk);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptPriceTest, ::testing::ValuesIn(kReceiptPriceCases),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(GoodsReceiptTest, PriceChangeRules) {
  const purchase::TMaterialPrices m{50, 40, 0, 20, 10};
  struct Case {
    const char* name;
    double p, f;
    bool list, discount;
    // An empty verkauf means that no price change may be returned at all, as for the unchanged
    // price 50. In the discount case the zeros only say that a change is expected; their values
    // are never compared.
    std::optional<double> verkauf, rabatt1, supplierList;
  };
  const Case cases[] = {
      {"list price", 72, 4, true, false, 100, 20, 100},
      {"first discount from the list price 100", 72, 4, false, true, 0, 0, 0},
      {"unchanged price", 50, 4, true, false, {}, {}, {}},
      {"price 0", 0, 4, true, false, 0, 20, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    purchase::TMaterialPrices in = m;
    // The first discount is worked out against an existing list price, and m has none.
    if (c.discount) in.verkauf = 100;
    const auto change = purchase::PriceChangeOf(in, c.p, c.f, 6, c.list, c.discount);
    ASSERT_EQ(change.has_value(), c.verkauf.has_value());
    if (!change) continue;
    if (c.discount) {
      // e = 72 + 10 % = 79.2 against 100: 20.8 %.
      EXPECT_NEAR(change->material.rabatt1, 20.8, 1e-9);
      EXPECT_DOUBLE_EQ(change->supplierList, 100);
      continue;
    }
    EXPECT_DOUBLE_EQ(change->material.verkauf, *c.verkauf);
    EXPECT_DOUBLE_EQ(change->material.rabatt1, *c.rabatt1);
    EXPECT_DOUBLE_EQ(change->supplierList, *c.supplierList);
    // A price of 0 is still a change: the purchase price and both list prices become 0, while the
    // first discount stays 20.
    EXPECT_DOUBLE_EQ(change->material.einkauf, c.p);
  }
}

TEST_F(GoodsReceiptTest, ProjectsLookedUpOnceOrMissing) {
  options_.presets.jobCosting = TBookingPresets::Positions;
  AddMaterial({"A1", 5, 5, 0});
  AddProject(QStringLiteral("P1"));
  std::vector<TOrderRow> rows = Store(
      {Row("A1", 5, 2, "P1"), Row("A1", 5, 2, "P1"), Row("A1", 5, 2, "X9"), Row("A1", 5, 2, "X9")});
  ASSERT_FALSE(Deliver(rows[0], 1, 1).Failed());
  // Gone now, but the project found last is not looked up again.
  ASSERT_TRUE(DeleteProject(QStringLiteral("P1")));
  // A second lookup of P1 would fail here, costing this row its record and adding a message, so
  // the counts below prove that the found project was reused.
  ASSERT_FALSE(Deliver(rows[1], 1, 2).Failed());
  ASSERT_FALSE(Deliver(rows[2], 1, 3).Failed());
  ASSERT_FALSE(Deliver(rows[3], 1, 4).Failed());
  EXPECT_EQ(CostRecords().size(), 2u);
  const QString missing =
      QStringLiteral("Projekt: X9 nicht gefunden\rBuchung in die Nachkalkulation nicht möglich!");
  // Only a found project is remembered as settled: the second X9 row reports the missing project
  // again, hence two equal messages.
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({missing, missing}));
  // Stock and the positions are booked all the same.
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 4);
  EXPECT_DOUBLE_EQ(Stored(rows[3]).BuchMenge, 1);
}

TEST_F(GoodsReceiptTest, SameCommitTwiceBooksOnce) {
  options_.presets.jobCosting = TBookingPresets::Positions;
  AddMaterial({"A1", 5, 5, 0});
  AddProject(QStringLiteral("P1"));
  TOrderRow row = Store({Row("A1", 10, 5, "P1")})[0];
  ASSERT_FALSE(Deliver(row, 4).Failed());
  // Commits the row again without EnterDelivered in between, so the quantity of 4 counts as
  // already booked. It must succeed without adding stock or a cost record.
  ASSERT_FALSE(
      receipt_->BookPosition(row, 1, purchase::kDeliveredColumn, purchase::kBookingMode, options_)
          .Failed());
  EXPECT_DOUBLE_EQ(row.BuchMenge, 4);
  EXPECT_DOUBLE_EQ(Stored(row).BuchMenge, 4);
  EXPECT_TRUE(Stored(row).gebucht);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 4);
  EXPECT_EQ(CostRecords().size(), 1u);
  // A new entry books again.
  ASSERT_FALSE(Deliver(row, 4).Failed());
  EXPECT_DOUBLE_EQ(Stored(row).BuchMenge, 8);
  EXPECT_EQ(CostRecords().size(), 2u);
}

// The table is the one the fault must name. Status 84 also makes the test lock a file, and status
// 0 means that no particular status is checked.
struct ReceiptFailureCase {
  const char* name;
  QString table;
  int16_t status;
};
void PrintTo(const ReceiptFailureCase& c, std::ostream* os) {
  *os << c.name;
}
const ReceiptFailureCase kReceiptFailureCases[] = {
    {"material held by another workstation", QStringLiteral("MAT"), 84},
    // The material is written before the store is read: the transaction takes it back.
    {"store held by another workstation", QStringLiteral("LAG"), 84},
    {"position deleted meanwhile", QStringLiteral("BPO"), 0},
    {"job-costing record refused", QStringLiteral("BEL"), 5},
};

class ReceiptFailureTest : public GoodsReceiptTest,
                           public ::testing::WithParamInterface<ReceiptFailureCase> {};

TEST_P(ReceiptFailureTest, FailedBookingTakesEverythingBack) {
  const ReceiptFailureCase& c = GetParam();
  options_.presets.jobCosting = TBookingPresets::Positions;
  FakeJournal refusing;
  // The journal refuses only in the BEL case; in the others it reports success, so the failure has
  // to come from the file under test.
  refusing.status = c.table == QLatin1String("BEL") ? c.status : 0;
  purchase::TGoodsReceipt receipt({*positions_, *mat_, *lag_, *lip_, *fkt_, *ltp_}, refusing,
                                  *messages_);
  // A starting stock of 2 tells a booking taken back (2) from one left standing (6) and from a
  // stock reset to 0.
  AddMaterial({"A1", 5, 5, 2});
  AddProject(QStringLiteral("P1"));
  TOrderRow row = Store({Row("A1", 10, 5, "P1")})[0];
  const TOrderRow before = Stored(row);
  std::optional<Holder> holder;
  // The lock has to be held before the booking starts and is kept until the booking has failed.
  if (c.status == 84) {
    holder.emplace(File(c.table == QLatin1String("MAT") ? "WR_MAT_1.DAT" : "WR_LAG_1.DAT"),
                   "lockfirst");
    ASSERT_EQ(holder->Statuses(), std::vector<int>({0, 0}));
  }
  if (c.table == QLatin1String("BPO")) {
    positions_->SetPosition(row.position);
    ASSERT_EQ(positions_->GetDirect(), 0);
    ASSERT_EQ(positions_->Delete(), 0);
  }
  purchase::EnterDelivered(row, 4);
  // Copied after the quantity is entered: a failed booking must leave the row as the user typed
  // it, neither booked nor reset to the stored state.
  const TOrderRow entered = row;
  const auto fault =
      receipt.BookPosition(row, 1, purchase::kDeliveredColumn, purchase::kBookingMode, options_);
  EXPECT_TRUE(fault.Failed());
  EXPECT_EQ(fault.table, c.table);
  if (c.status != 0) {
    EXPECT_EQ(fault.status, c.status);
  }
  EXPECT_EQ(row, entered);
  // Releases the lock before material and store are read back.
  holder.reset();
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 2);
  EXPECT_DOUBLE_EQ(StoreField("A1", "LAGERMENGE"), 2);
  EXPECT_EQ(CostRecords().size(), 0u);
  // The deleted position can't be read again; the others must still match the record from before
  // the booking.
  if (c.table != QLatin1String("BPO")) {
    EXPECT_EQ(Stored(row), before);
  }
  const QStringList errors = Texts(MessageKind::Error);
  // Exactly one message for each failure, so taking the booking back must not report anything
  // itself.
  ASSERT_EQ(errors.size(), 1) << AllMessages().toStdString();
  if (c.table == QLatin1String("BEL"))
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("\r\nStat:5"))) << errors[0].toStdString();
  else
    EXPECT_TRUE(errors[0].contains(QStringLiteral("Tabelle: ") + c.table))
        << errors[0].toStdString();
  if (c.status == 84) {
    EXPECT_TRUE(errors[0].contains(QStringLiteral("anderen Arbeitsplatz")));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceiptFailureTest, ::testing::ValuesIn(kReceiptFailureCases),
                         [](const auto& info) { return std::to_string(info.index); });

// The row carries both a new text and an entered quantity of 4. Change mode stores the text, but
// the booked quantity and the stock stay 0.
TEST_F(GoodsReceiptTest, ChangeModeOnlyWritesTheRowBack) {
  AddMaterial({"A1", 5, 5, 0});
  TOrderRow row = Store({Row("A1", 10, 5)})[0];
  purchase::EnterDelivered(row, 4);
  row.Bez = QStringLiteral("Kabel geändert");
  ASSERT_FALSE(
      receipt_->BookPosition(row, 1, purchase::kDeliveredColumn, purchase::kChangeMode, options_)
          .Failed());
  EXPECT_EQ(Stored(row).Bez, QStringLiteral("Kabel geändert"));
  EXPECT_DOUBLE_EQ(Stored(row).BuchMenge, 0);
  EXPECT_DOUBLE_EQ(MaterialField("A1", "Lagermenge"), 0);
}

// Works on rows in memory alone, so it needs no fixture and no files.
TEST(DeliveryStateTest, RowsGiveTheOrderState) {
  const auto row = [](double ordered, double booked, int state) {
    TOrderRow r;
    r.position = 1;
    r.BMenge = ordered;
    r.BuchMenge = booked;
    r.Rueckstand = ordered - booked;
    r.Status = state;
    return r;
  };
  struct Case {
    const char* name;
    std::vector<TOrderRow> rows;
    int state;
  };
  // Row states and the order state use the same numbers differently: a row in state 4 is done,
  // while 4 as a result means partly delivered. A done row therefore doesn't hold the order back:
  // with a delivered row beside it the result is 3. The row order makes no difference in the first
  // two cases.
  const Case cases[] = {
      {"untouched then delivered", {row(5, 0, 1), row(3, 3, 3)}, 4},
      {"delivered then untouched", {row(3, 3, 3), row(5, 0, 1)}, 4},
      {"one in part", {row(5, 2, 2)}, 4},
      {"delivered and done", {row(3, 3, 3), row(5, 0, 4)}, 3},
      {"nothing delivered keeps the stored state", {row(5, 0, 1)}, 1},
      {"no stored rows", {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second argument is the stored state, which comes back when nothing was delivered or
    // there are no rows.
    EXPECT_EQ(purchase::DeliveryState(c.rows, 1), c.state);
  }
}

}  // namespace
}  // namespace purchase_test
