// Day-wage invoicing on real files: a delivery note copies the material rows of a range, an
// invoice moves all of them, renumbered; the refusals (no rows, blank or taken numbers, a counter
// that cannot advance, firm record 1 held by another process); the tree of documents; and a
// process killed in the middle of a move leaves every row once.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "DayWageFiles.h"
#include "EventWait.h"
#include "btrieve_api.h"
#include "documents/core/DocNumbers.h"
#include "jobcost/core/DayWageInvoicing.h"

namespace jobcost_test {
namespace {

using namespace jobcost::daywage;

// Confirms invoices and delivery notes against one open order and compares the stored rows, the
// firm's counters and the messages shown with what is expected. The fixture writes firm record 1
// and customer K1's order with eight rows over three days; Confirm turns a number and a range into
// a request for ConfirmDocument. Two disabled tests are the bodies of a second process, which the
// enabled ones start from this same executable with the file paths in environment variables. The
// fixed day makes the invoice date predictable.
const QDate kToday(2021, 4, 20);

class DayWageInvoicingTest : public DayWageFiles {
 protected:
  void SetUp() override {
    DayWageFiles::SetUp();
    // The third value is the counter W_VertragNr of the internal document numbers, so the first
    // document made in a test gets 99/0042.
    Firm("L-0007", "RE-0999", "99/0041");
    open_ = Head("K1", "ER");
    // The blank document number marks the open order. The rows get the running numbers 1 to 8 as
    // listed, so the March rows are 3 to 6.
    Rows("K1", "",
         {{"D", "15.02.2021"},
          {"M", "15.02.2021", "A1", 1, 10},
          {"D", "15.03.2021"},
          {"P", "15.03.2021", "7", 2, 25},
          {"M", "15.03.2021", "A2", 3, 4},
          {"L", "15.03.2021", "L1", 1, 40},
          {"D", "15.04.2021"},
          {"M", "15.04.2021", "A3", 1, 1}});
  }
  // The range defaults to March, the middle one of the three days. docNr is the number a user
  // would enter, not the internal BelegNr under which the rows are stored.
  TConfirmResult Confirm(bool invoice, const char* docNr, QDate from = QDate(2021, 3, 1),
                         QDate to = QDate(2021, 3, 31)) {
    TConfirmRequest request;
    request.invoice = invoice;
    request.from = from;
    request.to = to;
    request.docNr = QString::fromLatin1(docNr);
    request.today = kToday;
    request.headPosition = open_;
    // The check reads through the fixture's controll_, so the request must not outlive the
    // fixture; here it ends with the call.
    request.InvoiceNumberInUse = [this](const QString& number) {
      return print::TDocNumberCheck::InvoiceNumberInUse(controll_, number);
    };
    return ConfirmDocument({tgh_.get(), tgp_.get(), fir_.get()}, request, *messages_);
  }
  // Messages pile up over a test, so a test that confirms more than once clears them in between to
  // see just the latest.
  QStringList Shown() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }
  std::vector<std::string> OpenRows() { return StoredRows("K1", ""); }

  uint32_t open_ = 0;
};

TEST_F(DayWageInvoicingTest, AnInvoiceMovesTheRowsOfItsRange) {
  const TConfirmResult made = Confirm(true, "RE-1000");
  ASSERT_TRUE(made.made) << Shown().join(u'|').toStdString();
  EXPECT_EQ(made.belegNr, QStringLiteral("99/0042"));
  EXPECT_EQ(FirmField("W_VertragNr"), QStringLiteral("99/0042"));
  // Key-2 order (date row, wage kind, material, staff), numbered 1, 2, 3 ...
  EXPECT_EQ(StoredRows("K1", "99/0042"),
            (std::vector<std::string>{"D 15.03.2021 #1", "L 15.03.2021 L1 #2", "M 15.03.2021 A2 #3",
                                      "P 15.03.2021 7 #4"}));
  // The rows left behind keep their old numbers, with a gap from 3 to 6 where the moved ones were.
  EXPECT_EQ(OpenRows(), (std::vector<std::string>{"D 15.02.2021 #1", "M 15.02.2021 A1 #2",
                                                  "D 15.04.2021 #7", "M 15.04.2021 A3 #8"}));
  // The head: a copy of the open order with its own state and numbers.
  tgh_->Clear();
  // Key 0 is searched by customer and state, so both fields are filled after Clear and before
  // GetEqual.
  tgh_->SetIndexNumber(0);
  tgh_->SetFieldValue("KundenKonto", std::string("K1"));
  tgh_->SetFieldValue("Status", std::string("RE"));
  ASSERT_EQ(tgh_->GetEqual(), 0);
  using projects::fields::Real;
  using projects::fields::Trimmed;
  EXPECT_EQ(Trimmed(*tgh_, "BelegNr"), QStringLiteral("99/0042"));
  EXPECT_EQ(Trimmed(*tgh_, "RechnungsNr"), QStringLiteral("RE-1000"));
  EXPECT_EQ(Trimmed(*tgh_, "ReDatum"), QStringLiteral("20.04.2021"));
  EXPECT_EQ(Trimmed(*tgh_, "Name2"), QStringLiteral("Kunde K1"));
  // The date is a number of day, month and year: 1 * 1000000 + 1 * 10000 + 2021. It comes from the
  // open order, while ReDatum above carries the day of the request.
  EXPECT_EQ(Real(*tgh_, "Datum"), 1012021);

  // The same range again finds nothing, and draws no number.
  messages_->Clear();
  // The first call moved the March rows away. The counter checked below still stands at 99/0042,
  // so the search for rows comes before a number is drawn.
  EXPECT_FALSE(Confirm(true, "RE-1001").made);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Keine Positionen im Datumsbereich!")});
  EXPECT_EQ(FirmField("W_VertragNr"), QStringLiteral("99/0042"));
}

TEST_F(DayWageInvoicingTest, ADeliveryNoteCopiesOnlyMaterial) {
  const TConfirmResult made = Confirm(false, "L-0008");
  ASSERT_TRUE(made.made);
  // Of the four March rows just the material row is copied, without its date row, and it starts
  // again at 1 in the note. The open order keeps its eight rows.
  EXPECT_EQ(StoredRows("K1", "99/0042"), (std::vector<std::string>{"M 15.03.2021 A2 #1"}));
  EXPECT_EQ(OpenRows().size(), 8u);
  // A range with staff and wage kinds only: nothing to deliver, no empty note.
  Rows("K1", "", {{"D", "10.05.2021"}, {"P", "10.05.2021", "7", 1, 25}}, 9);
  messages_->Clear();
  EXPECT_FALSE(Confirm(false, "L-0009", QDate(2021, 5, 1), QDate(2021, 5, 31)).made);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Keine Positionen im Datumsbereich!")});
}

// An empty from-date sets no lower bound, an empty to-date lets no day in.
TEST_F(DayWageInvoicingTest, EmptyDatesOfTheRange) {
  EXPECT_FALSE(Confirm(true, "RE-1000", QDate(), QDate()).made);
  // Without a lower bound the February rows go along with the March ones, six in all, and the two
  // April rows stay.
  ASSERT_TRUE(Confirm(true, "RE-1000", QDate(), QDate(2021, 3, 31)).made);
  EXPECT_EQ(OpenRows(), (std::vector<std::string>{"D 15.04.2021 #7", "M 15.04.2021 A3 #8"}));
}

TEST_F(DayWageInvoicingTest, BlankAndTakenNumbersAreRefused) {
  auto journal = Opened(kTableJournal, "JOU_TableNeu");
  journal->Clear();
  journal->SetFieldValue("NrKey", std::string("RE-0500"));
  journal->SetFieldValue("DebKonto", std::string("K9"));
  ASSERT_EQ(journal->Insert(), 0);
  journal.reset();
  // This invoice belongs to K2 while the order confirmed below is K1's: a number counts as taken
  // across customers.
  Head("K2", "RE", "99/0001");
  tgh_->SetFieldValue("RechnungsNr", std::string("RE-0600"));
  ASSERT_EQ(tgh_->Update(), 0);

  const struct {
    const char* number;
    const char* message;
  } cases[] = {
      {"  ", "Bitte eine Rechnungsnummer vergeben!"},
      {"RE-0500", "Die Rechnungsnummer ist bereits im Journal vorhanden!"},
      {"RE-0600", "Die Rechnungsnummer \"RE-0600\" ist bereits in einem Regieauftrag vergeben!"},
  };
  for (const auto& c : cases) {
    messages_->Clear();
    EXPECT_FALSE(Confirm(true, c.number).made) << c.number;
    EXPECT_EQ(Shown(), QStringList{QString::fromUtf8(c.message)}) << c.number;
  }
  EXPECT_EQ(OpenRows().size(), 8u);
  // An unchanged counter shows that a refused invoice number uses up no internal number.
  EXPECT_EQ(FirmField("W_VertragNr"), QStringLiteral("99/0041"));
}

TEST_F(DayWageInvoicingTest, CountersStepOrStop) {
  // The digits at the end step by one and keep their width, so 0099 becomes 0100 and RE-0999
  // carries over to RE-1000. An empty counter starts at 99/0001. One that ends without a digit
  // cannot step: it stays as it is and gives a message.
  const struct {
    const char* counter;
    const char* drawn;  // "" refused
    const char* stays;
  } cases[] = {
      {"RE-0999", "RE-1000", "RE-1000"}, {"A/12", "A/13", "A/13"}, {"", "99/0001", "99/0001"},
      {"0099", "0100", "0100"},          {"2021-", "", "2021-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.counter);
    // The record is read again by its key before the Update, which writes to the record the view
    // stands on.
    fir_->Clear();
    fir_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(fir_->GetEqual(), 0);
    fir_->SetFieldValue("RechnNr", std::string(c.counter));
    ASSERT_EQ(fir_->Update(), 0);
    messages_->Clear();
    EXPECT_EQ(DrawDocumentNumber(*fir_, QStringLiteral("RechnNr"), *messages_),
              QLatin1String(c.drawn));
    EXPECT_EQ(FirmField("RechnNr"), QLatin1String(c.stays));
    EXPECT_EQ(messages_->Messages().size(), *c.drawn ? 0u : 1u);
  }
}

// A workstation holding firm record 1: no internal number, nothing written.
TEST_F(DayWageInvoicingTest, FirmRecordHeldByAnotherProcess) {
  QProcess other;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("WK_DAYWAGE_DDF"), DataPath());
  env.insert(QStringLiteral("WK_DAYWAGE_FIRM"), QString::fromStdString(fir_->Location()));
  other.setProcessEnvironment(env);
  // Disabled tests are skipped in a normal run, so the child needs both the flag and a filter
  // naming its one test.
  other.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=DayWageOtherProcess.DISABLED_HoldsFirmRecord")});
  bool held = false;
  ASSERT_TRUE(ServeEventsUntil(
      [&] {
        while (!held && other.canReadLine()) held = other.readLine().trimmed() == "held";
        return held || other.state() == QProcess::NotRunning;
      },
      20000, 10));
  ASSERT_TRUE(held);
  EXPECT_FALSE(Confirm(true, "RE-1000").made);
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("Firmenstammdaten werden bearbeitet!\nAuf Freigabe "
                                                "warten oder Nummer manuell vergeben!")});
  // The end of its input lets the child leave getline, unlock and exit. Without it the wait below
  // would run into its time limit.
  other.closeWriteChannel();
  ASSERT_TRUE(other.waitForFinished(20000));
  EXPECT_EQ(OpenRows().size(), 8u);
  tgh_->Clear();
  EXPECT_EQ(tgh_->RecordCount(), 1);
  EXPECT_EQ(FirmField("W_VertragNr"), QStringLiteral("99/0041"));
}

// Runs in the child of the test above: it locks firm record 1, reports that, and holds the lock
// until its standard input ends.
TEST(DayWageOtherProcess, DISABLED_HoldsFirmRecord) {
  const char* ddf = std::getenv("WK_DAYWAGE_DDF");
  const char* location = std::getenv("WK_DAYWAGE_FIRM");
  ASSERT_TRUE(ddf && location);
  TVAccess firm("FIR_Other");
  firm.SetDdfPath(ddf);
  firm.SetTableName("FIR_Table");
  firm.SetLocation(location);
  ASSERT_EQ(firm.Open(), 0);
  firm.SetIndexNumber(0);
  firm.SetFieldValue("FirNr", std::string("1"));
  // The bias asks for a lock on this single record and returns at once if it is taken. The lock
  // lasts until Unlock, so the parent's attempt falls within it.
  ASSERT_EQ(firm.GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  std::printf("held\n");
  // Output to a pipe is buffered. Without the flush the parent would wait for the line while the
  // child waits for its input.
  std::fflush(stdout);
  std::string line;
  std::getline(std::cin, line);
  firm.Unlock();
}

// The other process confirms the March invoice and is killed at its third insert, in the middle
// of the move: afterwards every row is there once, in the open order, and no invoice head.
TEST_F(DayWageInvoicingTest, AProcessKilledDuringAMoveLeavesEveryRowOnce) {
  // The parent closes its files before the child works on them and opens new views on them after
  // the kill.
  tgh_->Close();
  tgp_->Close();
  fir_->Close();
  QProcess other;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("WK_DAYWAGE_DDF"), DataPath());
  other.setProcessEnvironment(env);
  other.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=DayWageOtherProcess.DISABLED_DiesDuringAMove")});
  ASSERT_TRUE(other.waitForFinished(30000));
  // A normal exit would mean that the third insert was never reached, and the checks below would
  // say nothing about an interrupted move.
  EXPECT_EQ(other.exitStatus(), QProcess::CrashExit) << other.readAll().toStdString();
  for (auto* view : {&tgh_, &tgp_, &fir_}) view->reset();
  tgh_ = Opened(kTableTglh, "TGLH_Table");
  tgp_ = Opened(kTableTglp, "TGLP_Table");
  fir_ = Opened(kTableFirm, "FIR_Table");
  EXPECT_EQ(OpenRows().size(), 8u);
  EXPECT_TRUE(StoredRows("K1", "99/0042").empty());
  tgp_->Clear();
  // Counting the whole file also rules out copies under some other document number.
  EXPECT_EQ(tgp_->RecordCount(), 8);
  EXPECT_EQ(tgh_->RecordCount(), 1);
  // The number drawn before the move stays used; the next confirm takes the next one.
  ASSERT_TRUE(Confirm(true, "RE-1000").made);
  EXPECT_EQ(StoredRows("K1", "99/0043").size(), 4u);
}

TEST(DayWageOtherProcess, DISABLED_DiesDuringAMove) {
  const char* ddf = std::getenv("WK_DAYWAGE_DDF");
  ASSERT_TRUE(ddf);
  TForm_Controll* none = nullptr;
  (void)none;
  // ASSERT_EQ needs a function that returns nothing, and a failure in here leaves just this
  // lambda, not the test.
  const auto open = [ddf](TVAccess& view, const char* table) {
    view.SetDdfPath(ddf);
    view.SetTableName(table);
    ASSERT_EQ(view.Open(), 0) << table;
  };
  TVAccess heads("TGH"), rows("TGP"), firm("FIR");
  open(heads, "TGLH_Table");
  open(rows, "TGLP_Table");
  open(firm, "FIR_Table");
  heads.SetIndexNumber(0);
  heads.SetFieldValue("KundenKonto", std::string("K1"));
  heads.SetFieldValue("Status", std::string("ER"));
  ASSERT_EQ(heads.GetEqual(), 0);
  RecordingMessageService messages;
  TConfirmRequest request;
  request.invoice = true;
  request.from = QDate(2021, 3, 1);
  request.to = QDate(2021, 3, 31);
  request.docNr = QStringLiteral("RE-1000");
  request.today = kToday;
  // The parent's open_ is unknown in this process, so the position is taken from the head that
  // GetEqual has just found.
  request.headPosition = heads.Position();
  int inserts = 0;
  controll_test::EngineTap tap([&inserts](uint16_t op, const char*) -> std::optional<int16_t> {
    // SIGKILL cannot be caught, so no destructor or abort of this process gets to run and the
    // half-done move is left to the database engine. The first two inserts pass through to the
    // engine by the nullopt below.
    if (op == btrieve::op::kInsert && ++inserts == 3) std::raise(SIGKILL);
    return std::nullopt;
  });
  ConfirmDocument({&heads, &rows, &firm}, request, messages);
}

TEST_F(DayWageInvoicingTest, TheTreesListOpenOrdersAndTheirDocuments) {
  Head("K1", "LI", "99/0001");
  Head("K1", "RA", "99/0002");
  Head("K1", "RE", "99/0003");
  Head("K0", "RE", "99/0004");  // before K1's open order, of a customer without one
  Head("K2", "ER");
  const std::vector<TDocumentNode> open =
      DocumentTree(*tgh_, QStringLiteral("LI"), QStringLiteral("RE"));
  QStringList labels;
  // parent is the index of the parent node in the same list, or -1 for a customer. Both documents
  // of K1 therefore show 0, and K0 has no node because it has no open order.
  for (const TDocumentNode& n : open) labels << QString::number(n.parent) + u' ' + n.label;
  EXPECT_EQ(labels,
            (QStringList{
                QStringLiteral("-1 Kunde:K1 Kunde K1"), QStringLiteral("0 Lieferschein: 1012021"),
                QStringLiteral("0 Rechnung: 1012021"), QStringLiteral("-1 Kunde:K2 Kunde K2")}));
  const std::vector<TDocumentNode> printed =
      DocumentTree(*tgh_, QStringLiteral("LA"), QStringLiteral("RA"));
  // Customers with an open order are listed here too: K1, its RA document, and K2 without one.
  EXPECT_EQ(printed.size(), 3u);
  EXPECT_EQ(printed[1].status, QStringLiteral("RA"));
}

}  // namespace
}  // namespace jobcost_test
