// The day-wage print's summary and amounts, and the bookings of a printed document on real files:
// merged lines, the free staff line apart, the billing period, the euro output, the head's VAT
// rate, a negative and a zero line; a delivery note's state; the payment line with its overwrite
// question, stock with and without a store record, and the archive rows with the state "RA"; the
// invoice's journal entry in either layout.
#include <gtest/gtest.h>

#include "ControllTables.h"
#include "DayWageFiles.h"
#include "documents/core/DocBookingPlan.h"
#include "jobcost/core/DayWagePrint.h"
#include "projectdata/core/DocJournal.h"

namespace jobcost_test {
namespace {

using namespace jobcost::daywage;
using projects::fields::Real;
using projects::fields::Trimmed;

// Adds payment, material and stock views to the shared file fixture, plus one invoice head with
// eleven rows over three dates, so that each test starts from the same document. The amounts are
// chosen to be checked by hand: the lines left for printing come to 53 net.
class DayWagePrintTest : public DayWageFiles {
 protected:
  void SetUp() override {
    DayWageFiles::SetUp();
    zahl_ = Opened(kTableInvoiceLine, "ZAHL_Table");
    mat_ = Opened(kTableMaterial, "MAT_Table");
    lag_ = Opened(kTableStock, "LAG_Table");
    head_ = Head("K1", "RE", "99/0042", 15032021);
    // These two fields go into the head just stored, so the view must still stand on that record
    // when Update runs.
    tgh_->SetFieldValue("RechnungsNr", std::string("RE-1000"));
    tgh_->SetFieldValue("MwStPro1", 16.0);
    ASSERT_EQ(tgh_->Update(), 0);
    // The dates are deliberately not in calendar order of their keys, A1 occurs on two dates at 10
    // and at 12, A2 cancels itself with 1 and -1, and L1 is negative. The expected values in the
    // tests below depend on these rows.
    Rows("K1", "99/0042",
         {{"D", "28.02.2001"},
          {"M", "28.02.2001", "A1", 2, 10},
          {"P", "28.02.2001", "99999999", 1, 30},
          {"D", "01.03.2001"},
          {"M", "01.03.2001", "A1", 1, 12},
          {"P", "01.03.2001", "99999999", 2, 30},
          {"M", "01.03.2001", "A2", 1, 5},
          {"M", "01.03.2001", "A2", -1, 5},
          {"L", "01.03.2001", "L1", -2, 40},
          {"D", "05.03.2001"},
          {"M", "05.03.2001", "A3", 1, 7}});
  }
  // Mirrors SetUp: the three views opened here are released first, and only then does the base
  // class tear down its own part.
  void TearDown() override {
    for (auto* view : {&zahl_, &mat_, &lag_}) view->reset();
    DayWageFiles::TearDown();
  }
  // The order is head, rows, archive, payment lines, material, stock. Raw pointers are handed out,
  // so the fixture keeps ownership; tests that want a booking left out pass nullptr in its place.
  TDayWageBookingViews Views() {
    return {tgh_.get(), tgp_.get(), tga_.get(), zahl_.get(), mat_.get(), lag_.get()};
  }
  // Reads the head again by its record position on every call, so a call after Execute shows the
  // stored state and not an earlier copy. EXPECT is used because an ASSERT cannot stand in a
  // function that returns a value.
  TDayWagePrintHead PrintHead() {
    TDayWagePrintHead h;
    EXPECT_TRUE(ReadPrintHead(*tgh_, head_, h));
    return h;
  }
  std::unique_ptr<TVAccess> zahl_, mat_, lag_;
  uint32_t head_ = 0;
};

TEST_F(DayWagePrintTest, SummaryMergesLinesAndFindsThePeriod) {
  const TDayWageCollection c =
      CollectPositions(*tgp_, QStringLiteral("K1"), QStringLiteral("99/0042"));
  // Key-2 order: 01.03. (1032001) first, then 05.03., then 28.02.
  QStringList lines;
  // Each line becomes one short string of kind, account, quantity and price, so a single
  // comparison checks merging, price and order together.
  for (const TSummaryLine& l : c.lines)
    lines << QString(l.kind) + l.account + u' ' + QString::number(l.quantity) + u'@' +
                 QString::number(l.price);
  // Kind and account stand without a gap, hence the replacement of "L L1" by "LL1". A1 is met
  // first on 01.03. with 1 at 12; the 2 at 10 from 28.02. then only raise the quantity to 3 and
  // the price stays 12. The two 99999999 lines have the same price and still stay apart.
  EXPECT_EQ(lines, (QStringList{"L L1 -2@40", "MA1 3@12", "MA2 0@5", "P99999999 2@30", "MA3 1@7",
                                "P99999999 1@30"}
                        .replaceInStrings(QStringLiteral("L L1"), QStringLiteral("LL1"))));
  // The period runs from the earliest to the latest calendar date. Taking the first and last row
  // in key order would give 01.03. to 28.02. instead.
  EXPECT_EQ(PeriodText(c),
            QStringLiteral("Abrechnungszeitraum vom: 28.02.2001 bis zum: 05.03.2001"));
  // The zero line is left out of print, sum and archive alike; the negative one stays.
  const std::vector<TSummaryLine> printed = PrintedLines(c);
  // Six collected lines become five, because A2 adds up to 1 - 1 = 0.
  ASSERT_EQ(printed.size(), 5u);
  const TDayWageTotals t = Totals(printed, false, 0, 16);
  // -80 + 36 + 60 + 7 + 30
  EXPECT_DOUBLE_EQ(t.net, 53);
  // 53 x 16 / 100 = 8.48, and gross is 53 + 8.48 = 61.48.
  EXPECT_NEAR(t.vat, 8.48, 1e-6);
  EXPECT_NEAR(t.gross, 61.48, 1e-6);
  // "Ausgabe Euro" at rate 2: 10.00 prints as 5.00.
  EXPECT_DOUBLE_EQ(PrintedUnitPrice(10, true, 2), 5);
  // With the euro switch off the rate of 2 has no effect.
  EXPECT_DOUBLE_EQ(PrintedUnitPrice(10, false, 2), 10);
  // The total follows the converted price: 3 x 10 / 2 = 15.
  EXPECT_DOUBLE_EQ(Totals({{u'M', "A", 3, 10, 0}}, true, 2, 19).net, 15);
}

// Runs every booking of an invoice in one plan and then checks each file in turn: payment line,
// journal entry, stock, archive and the state of the head.
TEST_F(DayWagePrintTest, InvoiceBookingWritesPaymentLineStockAndArchive) {
  mat_->Clear();
  // Only A1 and A3 get an article record, each with 10 in stock. A2 and the other accounts have
  // none.
  for (const char* article : {"A1", "A3"}) {
    mat_->Clear();
    mat_->SetFieldValue("M_Konto", std::string(article));
    mat_->SetFieldValue("LagerPlatz", std::string("H1"));
    mat_->SetFieldValue("Lagermenge", 10.0);
    ASSERT_EQ(mat_->Insert(), 0);
  }
  // A store record exists for A1 alone. Its key is the account followed by the store number, "A1"
  // and "H1", and the store is the one named as the article's LagerPlatz.
  lag_->Clear();
  lag_->SetFieldValue("L_KONTO", std::string("A1"));
  lag_->SetFieldValue("LAGERNR", std::string("H1"));
  lag_->SetFieldValue("LAGERKEY", std::string("A1H1"));
  lag_->SetFieldValue("LAGERMENGE", 10.0);
  ASSERT_EQ(lag_->Insert(), 0);

  const TDayWageCollection c =
      CollectPositions(*tgp_, QStringLiteral("K1"), QStringLiteral("99/0042"));
  const std::vector<TSummaryLine> lines = PrintedLines(c);
  TDayWageBookingRequest request;
  request.bookInvoice = request.bookStock = true;
  request.bookingDate = QDate(2001, 3, 20);
  request.skontoPro = 2;
  request.totals = Totals(lines, false, 0, 16);
  std::vector<TDayWageJournalEntry> journal;
  // Stands in for the journal file: the entry is kept for inspection and 0 reports success. The
  // vector is captured by reference, so it has to outlive the plan's execution.
  request.BookJournal = [&journal](const TDayWageJournalEntry& e) {
    journal.push_back(e);
    return int16_t(0);
  };
  print::TDocBookingPlan plan;
  PlanBookings(plan, Views(), PrintHead(), lines, request, *messages_);
  QString error;
  ASSERT_TRUE(plan.Execute(&error)) << error.toStdString();

  zahl_->Clear();
  ASSERT_EQ(zahl_->GetFirst(), 0);
  EXPECT_EQ(Trimmed(*zahl_, "KOMMNR"), QStringLiteral("99/0042"));
  EXPECT_EQ(Trimmed(*zahl_, "RECHNNR"), QStringLiteral("RE-1000"));
  // The date is the booking date of the request, 20.03.2001, and not the 15.03.2021 of the head.
  EXPECT_EQ(Trimmed(*zahl_, "REDATUM"), QStringLiteral("20.03.01"));
  EXPECT_DOUBLE_EQ(Real(*zahl_, "TEILBETRAG"), 53);
  EXPECT_DOUBLE_EQ(Real(*zahl_, "MWSTPRO"), 16);
  EXPECT_NEAR(Real(*zahl_, "MWSTBETRAG"), 8.48, 1e-6);

  // The handler is called once per invoice, not once per line.
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_DOUBLE_EQ(journal[0].vatRate, 16);
  EXPECT_NEAR(journal[0].gross, 61.48, 1e-6);
  // The discount is taken from the gross amount: 2 percent of 61.48 is 1.2296.
  EXPECT_NEAR(journal[0].skontoWert, 2 * 61.48 / 100, 1e-6);
  EXPECT_EQ(journal[0].auftragsDatText, QStringLiteral("15.03.21"));
  // The date is packed as year x 65536 + month x 256 + day, here 132449039. It comes from the
  // head's 15032021, like the text checked before it.
  EXPECT_EQ(journal[0].auftragsDat, 2021 * 65536 + 3 * 256 + 15);

  // A1 with its store record, A3 without; A2 (no article) books nothing.
  lag_->Clear();
  ASSERT_EQ(lag_->GetFirst(), 0);
  // Both A1 rows count, through the merged line: 10 - 3 = 7.
  EXPECT_DOUBLE_EQ(Real(*lag_, "LAGERMENGE"), 7);
  mat_->Clear();
  // The lookup by M_Konto needs index 0 chosen and the field filled before GetEqual.
  mat_->SetIndexNumber(0);
  mat_->SetFieldValue("M_Konto", std::string("A3"));
  ASSERT_EQ(mat_->GetEqual(), 0);
  // Without a store record the quantity comes off the article itself: 10 - 1 = 9. The turnover
  // fields take the quantity 1 and the amount 1 x 7 = 7.
  EXPECT_DOUBLE_EQ(Real(*mat_, "Lagermenge"), 9);
  EXPECT_DOUBLE_EQ(Real(*mat_, "Umsatzmenge"), 1);
  EXPECT_DOUBLE_EQ(Real(*mat_, "UmsatzJ3"), 7);

  // Every printed line archived, the zero line not; then "RA".
  tga_->Clear();
  EXPECT_EQ(tga_->RecordCount(), 5);
  tga_->SetIndexNumber(0);
  double total = 0;
  // The walk ends at the first non-zero status, which is also how the end of the file shows
  // itself.
  for (int16_t s = tga_->GetFirst(); s == 0; s = tga_->GetNext()) {
    total += Real(*tga_, "GesamtPreis");
    EXPECT_EQ(Trimmed(*tga_, "RechnungsNr"), QStringLiteral("RE-1000"));
  }
  // The archived line totals give the invoice's net again: -80 + 36 + 60 + 7 + 30 = 53.
  EXPECT_DOUBLE_EQ(total, 53);
  EXPECT_EQ(PrintHead().status, QStringLiteral("RA"));
}

TEST_F(DayWagePrintTest, AnExistingPaymentLineIsOverwrittenOnlyOnYes) {
  zahl_->Clear();
  zahl_->SetFieldValue("KZ", std::string("Z"));
  // Payment lines carry their number left-justified to 10 characters.
  zahl_->SetFieldValue("KOMMNR", std::string("99/0042   "));
  zahl_->SetFieldValue("TEILBETRAG", 1.0);
  ASSERT_EQ(zahl_->Insert(), 0);
  const std::vector<TSummaryLine> lines =
      PrintedLines(CollectPositions(*tgp_, QStringLiteral("K1"), QStringLiteral("99/0042")));
  TDayWageBookingRequest request;
  request.bookInvoice = true;
  request.bookingDate = QDate(2001, 3, 20);
  request.totals = Totals(lines, false, 0, 16);
  // No has to come before Yes, since both rounds work on the same record: No leaves the 1 that was
  // stored, and the second round still finds it and replaces it with 53.
  for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
    messages_->Clear();
    // The answer is queued before the plan runs, because the question comes up during the bookings
    // and takes its answer from the queue.
    messages_->QueueAnswer(answer);
    print::TDocBookingPlan plan;
    // Without the archive, which would end the invoice's bookings with "RA".
    PlanBookings(plan, {tgh_.get(), tgp_.get(), nullptr, zahl_.get(), nullptr, nullptr},
                 PrintHead(), lines, request, *messages_);
    ASSERT_TRUE(plan.Execute());
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_TRUE(messages_->Messages()[0].text.startsWith(
        QStringLiteral("Rechnung in Zahlungsübersicht schon vorhanden!")));
    zahl_->Clear();
    // Still one record after either answer, so Yes changes the existing line and does not add a
    // second one.
    EXPECT_EQ(zahl_->RecordCount(), 1);
    ASSERT_EQ(zahl_->GetFirst(), 0);
    EXPECT_DOUBLE_EQ(Real(*zahl_, "TEILBETRAG"), answer == MessageAnswer::Yes ? 53 : 1);
  }
}

// A failing archive insert keeps "RE" and stores no archive row.
TEST_F(DayWagePrintTest, RaOnlyWhenEveryLineWasArchived) {
  const std::vector<TSummaryLine> lines =
      PrintedLines(CollectPositions(*tgp_, QStringLiteral("K1"), QStringLiteral("99/0042")));
  TDayWageBookingRequest request;
  request.bookInvoice = true;
  print::TDocBookingPlan plan;
  PlanBookings(plan, {tgh_.get(), tgp_.get(), tga_.get(), nullptr, nullptr, nullptr}, PrintHead(),
               lines, request, *messages_);
  // Payment and stock views are null here, so the inserts counted are those of the archive rows.
  int inserts = 0;
  {
    // A returned status takes the place of the engine's result, while nullopt lets the call
    // through. The counter moves only on inserts, as the operation is tested first. The inner
    // block ends the tap before the checks read the files.
    controll_test::EngineTap tap([&inserts](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert && ++inserts == 3) return int16_t(18);
      return std::nullopt;
    });
    EXPECT_FALSE(plan.Execute());
  }
  tga_->Clear();
  // Two rows had been inserted before the third failed, so a count of 0 shows that these were
  // taken back.
  EXPECT_EQ(tga_->RecordCount(), 0);
  EXPECT_EQ(PrintHead().status, QStringLiteral("RE"));
}

TEST_F(DayWagePrintTest, APrintedDeliveryNoteBecomesLa) {
  const uint32_t note = Head("K1", "LI", "99/0043");
  TDayWagePrintHead h;
  ASSERT_TRUE(ReadPrintHead(*tgh_, note, h));
  print::TDocBookingPlan plan;
  // No lines and a default request are enough: the change from "LI" to "LA" depends on neither.
  // The head is then read again to see the stored state.
  PlanBookings(plan, Views(), h, {}, {}, *messages_);
  ASSERT_TRUE(plan.Execute());
  ASSERT_TRUE(ReadPrintHead(*tgh_, note, h));
  EXPECT_EQ(h.status, QStringLiteral("LA"));
}

TEST_F(DayWagePrintTest, TheJournalEntryIsWrittenInTheLayoutTheFileHolds) {
  TDayWageJournalEntry e;
  // The trailing blanks here and in the number are intended: both values are expected back without
  // them.
  e.debKonto = QStringLiteral("10020 ");
  e.debName = QStringLiteral("Muster Bau GmbH");
  e.number = QStringLiteral("RE-1000 ");
  e.auftragsDat = 2021 * 65536 + 3 * 256 + 15;
  e.auftragsDatText = QStringLiteral("15.03.21");
  e.bookingDate = QDate(2021, 3, 20);
  e.warenwert = 53;
  e.vatRate = 16;
  e.vat = 8.48;
  e.gross = 61.48;
  e.skonto = 2;
  e.skontoWert = 1.2296;
  e.skontoTage = 14;
  e.erloeskonto = QStringLiteral("8400");
  // A cost centre that is not a number is stored as 0, while the account text "8400" comes back as
  // the number 8400.
  e.kostenstelle = QStringLiteral("x");
  for (const bool old : {false, true}) {
    SCOPED_TRACE(old ? "old layout" : "new layout");
    // Each round starts without the journal file, so the layout is decided by this round alone:
    // new when nothing is there, old when the entry below has been put in first.
    controll_test::RemoveDataFile(DataPath() + QStringLiteral("WR_JOU_1.DAT"));
    if (old) {
      // One entry of the old layout makes the file one of the old layout.
      TVAccess view("TEST_JOU");
      view.SetTableName(TControllTables::TableDef(kTableJournalOld)->DdfTable);
      ASSERT_TRUE(controll_.OpenTable(kTableJournalOld, view));
      view.Clear();
      // Another account than the 10020 booked below, so the filter on debKonto later skips this
      // entry.
      view.SetFieldValue("DebKonto", std::string("10099"));
      view.SetFieldValue("NrKey", std::string("R-0001"));
      view.SetFieldValue("DruckDatum", std::string("01.03.21"));
      ASSERT_EQ(view.Insert(), 0);
    }
    messages_->Clear();
    // No answer is queued for the first booking. It must not ask anything, or the first message
    // checked below would not be the one from the second booking.
    ASSERT_EQ(BookDayWageJournal(controll_, *messages_, e), 0) << AllMessages().toStdString();
    // Booked again: the question decides, Yes overwrites.
    messages_->QueueAnswer(MessageAnswer::Yes);
    TDayWageJournalEntry again = e;
    // A gross amount different from the first 61.48 makes the overwrite visible when the entry is
    // read back.
    again.gross = 70;
    ASSERT_EQ(BookDayWageJournal(controll_, *messages_, again), 0);
    ASSERT_FALSE(messages_->Messages().empty());
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Beleg im Journal schon vorhanden!\nWollen Sie überschreiben?"));

    print::TJournalReader reader(controll_);
    ASSERT_TRUE(reader.Open());
    std::vector<print::TJournalEntry> mine;
    for (bool more = reader.First(); more; more = reader.Next())
      if (reader.Entry().debKonto == u"10020") mine.push_back(reader.Entry());
    // One entry after two bookings: the second replaced the first.
    ASSERT_EQ(mine.size(), 1u);
    const print::TJournalEntry& j = mine[0];
    EXPECT_EQ(j.oldLayout, old);
    EXPECT_EQ(j.number, QStringLiteral("RE-1000"));
    EXPECT_EQ(j.druckNr, QStringLiteral("RE-1000"));
    EXPECT_EQ(j.debName, QStringLiteral("Muster Bau GmbH"));
    EXPECT_EQ(j.auftragsDat, e.auftragsDat);
    // The print date is the booking date, 20.03.2021, in the same packed form as the order date.
    EXPECT_EQ(j.druckDatum, 2021 * 65536 + 3 * 256 + 20);
    EXPECT_DOUBLE_EQ(j.warenwert, 53);
    EXPECT_DOUBLE_EQ(j.mwstProzent[0], 16);
    EXPECT_NEAR(j.mwstWert[0], 8.48, 1e-6);
    EXPECT_EQ(j.mwstSchl[0], 1);
    EXPECT_NEAR(j.gesamtpreis, 70, 1e-6);
    EXPECT_EQ(j.skonto, QStringLiteral("2"));
    EXPECT_EQ(j.erloeskonto, 8400);
    EXPECT_EQ(j.kostenstelle, 0);
  }
}

}  // namespace
}  // namespace jobcost_test
