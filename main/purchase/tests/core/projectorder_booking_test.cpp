// The goods receipt of a project order on real files: quantities and states, the order state,
// stock at the moving average with the price rules, job costing per delivery, a delivery booked
// once, a held material and the supplier invoice of a delivered order.
#include <gtest/gtest.h>

#include "ProjectOrderFiles.h"
#include "purchase/core/ProjectOrder.h"
#include "purchase/core/ProjectOrderBooking.h"

namespace {

using purchase::TBookingPresets;
using purchase::TProjectOrderPosition;
using purchase_test::FakeJournal;
using purchase_test::Holder;
using purchase_test::ProjectOrderFiles;

// Books deliveries through booking_ and compares what the position, material, store and cost
// records hold afterwards. One options_ object is shared by the calls of a test, so a case that
// changes a preset changes it for the calls after it too. SetUp runs anew for each test, so
// nothing carries over between tests.
class ProjectOrderBookingTest : public ProjectOrderFiles {
 protected:
  void SetUp() override {
    ProjectOrderFiles::SetUp();
    // The booking is constructed on *journal_, so the journal has to exist first. TearDown
    // releases the two in reverse order, and both before the base class whose tables they were
    // built on.
    journal_ = std::make_unique<purchase::TBelCostJournal>(*bel_);
    booking_ = std::make_unique<purchase::TProjectOrderBooking>(
        purchase::TProjectBookingViews{*positions_, *mat_, *lag_, *lip_, *fkt_}, *journal_,
        *messages_);
    options_.presets.stockBooking = true;
    options_.presets.jobCosting = TBookingPresets::Positions;
    // A fixed day keeps the bookings independent of the date on which the tests run.
    options_.today = QDate(2026, 6, 1);
    AddProject(QString::fromLatin1(kProject));
  }
  void TearDown() override {
    booking_.reset();
    journal_.reset();
    ProjectOrderFiles::TearDown();
  }

  // Stores a position with nothing delivered yet: the rest RMenge starts equal to the ordered
  // BMenge. StoreOwnPosition fills in p.Counter, which callers use later. A nonzero selbst gives
  // the position a source, so that ProjectOrderState counts it. The check inside is an EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  TProjectOrderPosition Stored(const char* article, double ordered, double price,
                               uint32_t selbst = 7) {
    TProjectOrderPosition p =
        purchase::NewOwnPosition(QString::fromLatin1(kOrder), QString::fromLatin1(kProject));
    p.ArtikelNr = QString::fromLatin1(article);
    p.BMenge = p.RMenge = ordered;
    p.EPreis = price;
    p.PosSelbst = selbst;
    p.LieferantNr = QStringLiteral("K1");
    EXPECT_EQ(purchase::StoreOwnPosition(*positions_, *texts_, p, 0), 0);
    return p;
  }
  // Enters the quantity into p in memory, then books it. Both steps are needed: calling
  // BookDelivery again without entering a quantity books nothing more. p carries its booked and
  // open quantities on to the next delivery, so a test passes the same object again.
  purchase::TOrderWriteFault Deliver(TProjectOrderPosition& p, double quantity) {
    purchase::EnterProjectDelivery(p, quantity);
    return booking_->BookDelivery(p, options_);
  }
  // Reads the record back by its file position and not by a key, so the result shows what was
  // written and not what p holds in memory. It moves the current record of positions_.
  TProjectOrderPosition Reread(const TProjectOrderPosition& p) {
    positions_->SetPosition(p.position);
    EXPECT_EQ(positions_->GetDirect(), 0);
    return purchase::PositionFromRecord(*positions_);
  }

  std::unique_ptr<purchase::TBelCostJournal> journal_;
  std::unique_ptr<purchase::TProjectOrderBooking> booking_;
  purchase::TProjectBookingOptions options_;
};

TEST_F(ProjectOrderBookingTest, QuantitiesStatesAndTheOrderState) {
  // The expected values after a step are totals, not the share of that step: buch adds up over the
  // deliveries and rest is ordered minus buch.
  struct Step {
    double delivered;
    double buch, rest;
    int status;
  };
  struct Case {
    const char* name;
    double ordered;
    std::vector<Step> steps;
    int orderState;  // after the steps, from a stored 0
  };
  // 10 ordered and 4 delivered leave 6 open with status 2; 6 more leave 0 with status 3. An
  // overdelivery does not count as complete: 10 - 12 leaves -2, the position stays at status 2 and
  // the order gets state 4, not 3.
  const std::vector<Case> cases{
      {"10/4, then the rest", 10, {{4, 4, 6, 2}, {6, 10, 0, 3}}, 3},
      {"12 of 10", 10, {{12, 12, -2, 2}}, 4},
      {"nothing", 10, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProjectOrderPosition p = Stored("", c.ordered, 5);
    for (const Step& s : c.steps) {
      ASSERT_FALSE(Deliver(p, s.delivered).Failed());
      const TProjectOrderPosition stored = Reread(p);
      EXPECT_EQ(stored.BuchMenge, s.buch);
      EXPECT_EQ(stored.RMenge, s.rest);
      EXPECT_EQ(stored.Status, s.status);
      EXPECT_TRUE(stored.gebucht);
    }
    EXPECT_EQ(purchase::ProjectOrderState({p}, 0), c.orderState);
    // Removes the position by the number it was stored under, so that the next case starts without
    // it.
    ASSERT_EQ(purchase::DeletePositions(*positions_, *texts_, kOrder, {p.Counter}), 0);
  }

  // One of two positions delivered is a partial delivery, whichever comes first; own positions
  // without a source do not count; a delivered order with an open position is partial again.
  TProjectOrderPosition open, done, own;
  open.PosSelbst = done.PosSelbst = 1;
  // done differs from open only in its RMenge, which stays unset. The open rest is therefore what
  // tells a delivered position from an undelivered one here, and not BuchMenge, which neither of
  // them sets.
  open.BMenge = open.RMenge = done.BMenge = own.BMenge = own.RMenge = 10;
  EXPECT_EQ(purchase::ProjectOrderState({open, done}, 1), 4);
  EXPECT_EQ(purchase::ProjectOrderState({done, open}, 1), 4);
  EXPECT_EQ(purchase::ProjectOrderState({done, own}, 1), 3);
  EXPECT_EQ(purchase::ProjectOrderState({open}, 3), 4);
  // With nothing delivered a stored 1 stays as it is, whereas the stored 3 above could not stand
  // beside an open position.
  EXPECT_EQ(purchase::ProjectOrderState({open}, 1), 1);
}

TEST_F(ProjectOrderBookingTest, StockAtTheMovingAverage) {
  struct Case {
    const char* article;
    double einkauf, einkaufD, stock;
    double delivered, price;
    double average, total;
  };
  // A1 weighs (10 * 5 + 10 * 6) / 20 = 5.5, and A3 does the same with Einkauf 8 and gets 7. A2
  // ends at a total of 0, by which no average could be divided. Weighing A4 would give (-10 * 5 +
  // 20 * 6) / 10 = 7, but the expected average is the plain delivery price 6.
  const Case cases[] = {
      {"A1", 5, 5, 10, 10, 6, 5.5, 20},  // 10 at 5 plus 10 at 6
      {"A2", 5, 4, -10, 10, 6, 6, 0},    // from a negative total: the delivery's price
      {"A3", 8, 0, 10, 10, 6, 7, 20},    // no average yet: from Einkauf
      {"A4", 5, 5, -10, 20, 6, 6, 10},   // a negative stock is not weighed in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    AddMaterial({c.article, c.einkauf, c.einkaufD, c.stock});
    TProjectOrderPosition p = Stored(c.article, c.delivered, c.price);
    ASSERT_FALSE(Deliver(p, c.delivered).Failed());
    EXPECT_DOUBLE_EQ(MaterialField(c.article, "EinkaufD"), c.average);
    EXPECT_DOUBLE_EQ(MaterialField(c.article, "Lagermenge"), c.total);
    // The total is kept twice, in the material and in the store record, and both must agree.
    // ZUGANG takes the delivered quantity alone: for A4 it is 20 while the total is 10.
    EXPECT_DOUBLE_EQ(StoreField(c.article, "LAGERMENGE"), c.total);
    EXPECT_DOUBLE_EQ(StoreField(c.article, "ZUGANG"), c.delivered);
    // The purchase price stays without "EK".
    EXPECT_DOUBLE_EQ(MaterialField(c.article, "Einkauf"), c.einkauf);
  }
}

TEST_F(ProjectOrderBookingTest, NewPurchasePriceRules) {
  // With this option a delivery also replaces Einkauf, here 50 by 80, which the moving average
  // test expects to stay unchanged.
  options_.newPurchasePrice = true;
  struct Case {
    const char* article;
    double rabatt1, rabatt2;
    bool discount;
    double verkaufBefore;
    const char* field;
    double expected;
  };
  // V1 reaches the list price from 80 / (1 - 0.20) = 100, and V2 divides that by 0.5 again for
  // 200. A discount of 100 % in V3 would mean dividing by zero, and the expected price is 0. R1
  // goes the other way: the list price 100 stays and the discount becomes (100 - 80) / 100 = 20 %.
  const Case cases[] = {{"V1", 20, 0, false, 0, "Verkauf", 100},
                        {"V2", 20, 50, false, 0, "Verkauf", 200},
                        {"V3", 20, 100, false, 0, "Verkauf", 0},
                        {"R1", 0, 0, true, 100, "Rabatt1", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.article);
    // One of the two options is on in each case: either the list price follows from the discounts,
    // or the first discount follows from the list price.
    options_.discount = c.discount;
    options_.listPrice = !c.discount;
    AddMaterial({c.article, 50, 50, 0, c.verkaufBefore, c.rabatt1, c.rabatt2});
    // K1 is the supplier that Stored writes into the position, so this is the price record whose
    // EK the delivery must bring to 80.
    AddSupplierPrice(c.article, "K1");
    TProjectOrderPosition p = Stored(c.article, 1, 80);
    ASSERT_FALSE(Deliver(p, 1).Failed());
    EXPECT_DOUBLE_EQ(MaterialField(c.article, "Einkauf"), 80);
    EXPECT_NEAR(MaterialField(c.article, c.field), c.expected, 1e-6);
    EXPECT_DOUBLE_EQ(SupplierField(c.article, "K1", "EK"), 80);
  }

  // The calculation price: 10 with the first surcharge 1.1, overhead 10 % and factor 1.5.
  AddMaterial({"KE", 5, 5, 0, 0, 0, 0, 1.5});
  mat_->SetIndexNumber(0);
  mat_->SetFieldValue("M_Konto", std::string("KE"));
  // Update writes to the current record, so the material has to be read by its key before its
  // fields are changed.
  ASSERT_EQ(mat_->GetEqual(), 0);
  mat_->SetFieldValue("Zus_Faktor1", 1.1);
  mat_->SetFieldValue("M_GemKosten", 10.0);
  ASSERT_EQ(mat_->Update(), 0);
  // The loop ended with R1, which left discount on and listPrice off, so both are set again.
  options_.discount = false;
  options_.listPrice = true;
  TProjectOrderPosition p = Stored("KE", 1, 10);
  ASSERT_FALSE(Deliver(p, 1).Failed());
  // 10 * 1.1 = 11, plus 10 % overhead 12.1, times 1.5 gives 18.15.
  EXPECT_NEAR(MaterialField("KE", "KalkEk"), 18.15, 1e-6);
}

TEST_F(ProjectOrderBookingTest, JobCostingAndDropShipments) {
  AddMaterial({"M1", 5, 5, 0});
  TProjectOrderPosition p = Stored("M1", 10, 20);
  p.RabattPro = 10;
  ASSERT_EQ(purchase::UpdatePosition(*positions_, p), 0);
  ASSERT_FALSE(Deliver(p, 4).Failed());
  bel_->SetIndexNumber(2);
  ASSERT_EQ(bel_->GetFirst(), 0);
  EXPECT_EQ(purchase::FieldString(*bel_, "BelegNr"), QString::fromLatin1(kOrder));
  EXPECT_EQ(purchase::FieldString(*bel_, "BelegBez"), QStringLiteral("Bestellbuchung"));
  EXPECT_EQ(purchase::FieldString(*bel_, "Kennung"), QStringLiteral("M"));
  // The unit price is 20 less the 10 % discount, and the total is 18 * 4 = 72: it counts the
  // delivered quantity, not the 10 ordered.
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*bel_, "EinzelPreis"), 18);
  EXPECT_DOUBLE_EQ(purchase::FieldNumber(*bel_, "GesamtPreis"), 72);

  // A drop shipment books job costing also in mode 0, and no stock.
  options_.presets.jobCosting = TBookingPresets::NotBooked;
  options_.dropShipment = true;
  ASSERT_FALSE(Deliver(p, 6).Failed());
  EXPECT_EQ(CostRecords().size(), 2u);
  // The stock still holds the 4 of the first delivery, although the 6 of the drop shipment were
  // booked to the job.
  EXPECT_DOUBLE_EQ(MaterialField("M1", "Lagermenge"), 4);

  // "Bestellung komplett geliefert" books only positions; complete ones book 0 and no record.
  options_.dropShipment = false;
  options_.presets.jobCosting = TBookingPresets::Positions;
  TProjectOrderPosition title;
  title.Kz = QStringLiteral("T");
  TProjectOrderPosition second = Stored("M1", 3, 20);
  // p now has 4 + 6 = 10 of 10, so its rest is 0, and the title is no position. Only second has
  // something left to book: one more cost record, and the stock goes from 4 to 7.
  std::vector<TProjectOrderPosition> all{title, Reread(p), second};
  ASSERT_FALSE(booking_->BookWholeOrder(all, options_).Failed());
  EXPECT_EQ(CostRecords().size(), 3u);
  // The vector holds a copy of second, so the booked quantity is looked up in the file.
  EXPECT_EQ(Reread(second).BuchMenge, 3);
  EXPECT_DOUBLE_EQ(MaterialField("M1", "Lagermenge"), 7);
}

TEST_F(ProjectOrderBookingTest, ADeliveryIsBookedOnceAndDoneBooksNothing) {
  AddMaterial({"M1", 5, 5, 0});
  TProjectOrderPosition p = Stored("M1", 10, 5);
  ASSERT_FALSE(Deliver(p, 4).Failed());
  // The same commit again, and "Position erledigt".
  ASSERT_FALSE(booking_->BookDelivery(p, options_).Failed());
  // Closes the position by hand: only its status changes, to 4. The booked quantity, the cost
  // records and the stock stay as the one real delivery left them.
  ASSERT_FALSE(booking_->MarkDone(p).Failed());
  const TProjectOrderPosition stored = Reread(p);
  EXPECT_EQ(stored.BuchMenge, 4);
  EXPECT_EQ(stored.Status, 4);
  EXPECT_EQ(CostRecords().size(), 1u);
  EXPECT_DOUBLE_EQ(MaterialField("M1", "Lagermenge"), 4);
  // A position closed by hand counts as delivered for the order, although only 4 of 10 have
  // arrived.
  EXPECT_EQ(purchase::ProjectOrderState({stored}, 1), 3);
  EXPECT_TRUE(stored.Finished());
  // A later delivery sets the state by its quantities again.
  ASSERT_FALSE(Deliver(p, 2).Failed());
  // 4 + 2 = 6 of 10 is a partial delivery, so the manual 4 gives way to 2.
  EXPECT_EQ(Reread(p).Status, 2);
}

TEST_F(ProjectOrderBookingTest, AHeldMaterialBooksNothing) {
  AddMaterial({"M1", 5, 5, 0});
  TProjectOrderPosition p = Stored("M1", 10, 5);
  {
    // The lock lasts until the end of this block. Both statuses must be 0 before the delivery is
    // tried, or there would be no lock to run into.
    Holder holder(File("WR_MAT_1.DAT"), "lockfirst");
    ASSERT_EQ(holder.Statuses(), (std::vector<int>{0, 0}));
    const purchase::TOrderWriteFault fault = Deliver(p, 4);
    EXPECT_EQ(fault.table, QStringLiteral("MAT"));
    // 84 is the Btrieve status for a record in use by another client.
    EXPECT_EQ(fault.status, 84);
  }
  // The refused delivery leaves neither p nor any of the records partly booked. That is what lets
  // the repeat at the end arrive at 4 and not at 8.
  EXPECT_EQ(p.BuchMenge, 0);
  EXPECT_EQ(Reread(p).BuchMenge, 0);
  EXPECT_TRUE(CostRecords().empty());
  EXPECT_DOUBLE_EQ(MaterialField("M1", "Lagermenge"), 0);
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("MAT"))) << errors[0].toStdString();
  // Released, the same delivery books.
  ASSERT_FALSE(Deliver(p, 4).Failed());
  EXPECT_EQ(Reread(p).BuchMenge, 4);
}

TEST_F(ProjectOrderBookingTest, TheDeliveredOrderBooksItsInvoiceAndAsksTheSecondTime) {
  AddHead(QString::fromLatin1(kOrder));
  ASSERT_TRUE(purchase::LockProjectOrder(*heads_, kOrder).Opened());
  heads_->SetFieldValue("KommNr", std::string(kProject));
  heads_->SetFieldValue("Name1", std::string("Baustoffe Nord"));
  ASSERT_EQ(heads_->Update(), 0);
  // The head is locked again after Update, and once more before the second run, so that
  // RecomputeOrderState starts each time on a head opened under the lock.
  ASSERT_TRUE(purchase::LockProjectOrder(*heads_, kOrder).Opened());
  FakeJournal journal;
  int asked = 0;
  // The callback takes the place of the user's input: it supplies the invoice number and returns
  // true to go on. asked counts how often a run gets that far.
  purchase::TInvoiceBooking invoice(
      {*heads_, *fkt_, journal, nullptr, *messages_, [&](purchase::TInvoiceValues& v) {
         ++asked;
         v.invoiceNumber = QStringLiteral("ER-1");
         return true;
       }});
  purchase::TInvoiceSetup setup;
  // The invoice books one cost record for the whole order, worth orderValue: 10 * 5 = 50. It goes
  // to the local journal, apart from journal_, which the delivery itself uses.
  setup.presets.jobCosting = TBookingPresets::Total;
  setup.orderValue = 50;
  setup.today = QDate(2026, 6, 1);
  TProjectOrderPosition p = Stored("", 10, 5);
  // The complete delivery is what makes the state 3, the state in which the invoice is run.
  ASSERT_FALSE(Deliver(p, 10).Failed());

  purchase::TOrderStateResult r =
      purchase::RecomputeOrderState(*heads_, {p}, invoice, setup, false);
  EXPECT_EQ(r.state, 3);
  EXPECT_TRUE(r.invoiceRun);
  EXPECT_EQ(journal.records.size(), 1u);
  EXPECT_EQ(journal.records[0].GesamtPreis, 50);
  // Again: the question comes first; No books nothing.
  ASSERT_TRUE(purchase::LockProjectOrder(*heads_, kOrder).Opened());
  // The answer has to be queued before the call that asks for it.
  messages_->QueueAnswer(MessageAnswer::No);
  r = purchase::RecomputeOrderState(*heads_, {p}, invoice, setup, false);
  EXPECT_EQ(r.state, 3);
  EXPECT_EQ(journal.records.size(), 1u);
  // The count stays at 1 because the No ends the second run before the callback is reached.
  EXPECT_EQ(asked, 1);
  // Read through check_ and not heads_, so that the state is shown to have been written to the
  // file.
  ASSERT_EQ(purchase::FindOrder(*check_, kOrder), 0);
  EXPECT_EQ(purchase::FieldNumber(*check_, "BStatus"), 3);
}

}  // namespace
