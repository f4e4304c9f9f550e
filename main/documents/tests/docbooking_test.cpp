// The booking of printed invoices: the amounts of the payment line and of the journal entry per
// VAT mode in both journal layouts, the payment terms and the revenue account; and on a project
// printed to PDF through the whole document print run, what lands in the chain file and the
// journal: once per document, never from a preview or a print that failed, with the marks of an
// overwritten entry kept, in the layout the journal file holds, and stopped with a message where
// the journal cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "GetFir_Para.h"
#include "btrieve_api.h"
#include "documents/core/DocBooking.h"
#include "documents/core/DocBookingPlan.h"
#include "documents/core/DocPrintRun.h"
#include "projectdata/core/DocJournal.h"
#include "projectdata/core/FieldReads.h"

namespace print {
namespace {

using print_test::DocPrintProject;

// ---- The amounts

TBookingValues Values(int mode) {
  // The figures are chosen so that each result can be told apart. The VAT of 190 less the 40 in
  // summe10 gives 150, the discount is 25, the security 50 and the amount due 1190. The cases
  // change single fields of this base, so a new default here shifts the expected numbers in both
  // amount tables below.
  TBookingValues v;
  v.kind = QStringLiteral("TeilRechnung");
  v.partialNo = 1;
  v.vatMode = mode;
  v.vatRate = 19;
  v.mwst7 = 7;
  v.runVat = 190;
  v.summe02 = 25;
  v.summe04 = 50;
  v.summe06 = 190;
  v.summe09 = 1190;
  v.summe10 = 40;
  return v;
}

// The expected numbers come from the base values by hand. In mode 0 the VAT is 190 - 40 = 150. In
// mode 2 at 19 % it is taken out of the gross: 1000 * 19 / 119 = 159.663, rounded to 159.66. Mode
// 2 at 16 % keeps the 1190 but leaves VAT and rate at zero. Mode 3 fills the rate alone, with
// amountsWritten false, so a caller must look at that flag before it stores the amounts.
TEST(BookingAmounts, PaymentLinePerVatMode) {
  struct Case {
    const char* name;
    TBookingValues v;
    bool written;
    double teil, vat, rate, security;
  };
  // An amount handed over replaces summe09 as the amount of the line: 1000 is expected, neither
  // 1190 nor 1107. The 107 is set so that adding the reduced-rate gross a second time would show
  // up.
  auto amount = Values(0);
  amount.amount = 1000;
  amount.aufwBrutto7 = 107;
  // A net of 1000 billed at 16 % lacks three points up to 19 %, so D is 1000 * 0.03 = 30. The line
  // then holds 1190 - 30 = 1160. Its VAT is expected as 160, which is 190 - 30 without the 40 of
  // summe10 that the uncorrected case takes off.
  auto corrected = Values(0);
  corrected.net16 = 1000;  // D = 30
  auto mode2 = Values(2);
  mode2.summe09 = 1000;
  auto mode2At16 = Values(2);
  mode2At16.vatRate = 16;
  auto mode2Nothing = Values(2);
  mode2Nothing.summe09 = 0;
  const Case cases[] = {
      {"mode 0: VAT less the VAT paid before", Values(0), true, 1190, 150, 19, 50},
      // The amount handed over holds the reduced-rate gross already.
      {"mode 0: the amount handed over and the reduced-rate gross", amount, true, 1000, 150, 19,
       50},
      {"mode 0 with a correction", corrected, true, 1160, 160, 19, 50},
      {"mode 1", Values(1), true, 1190, 0, 0, 50},
      {"mode 2 at 19 %: the VAT in the gross, rounded", mode2, true, 1000, 159.66, 19, 50},
      {"mode 2 at another rate", mode2At16, true, 1190, 0, 0, 50},
      {"mode 2 without an amount", mode2Nothing, true, 0, 0, 0, 50},
      {"mode 3 writes only the rate", Values(3), false, 0, 0, 19, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPaymentLineAmounts p = PaymentLineAmounts(c.v);
    EXPECT_EQ(p.amountsWritten, c.written);
    EXPECT_NEAR(p.teilBetrag, c.teil, 1e-9);
    EXPECT_NEAR(p.mwstBetrag, c.vat, 1e-9);
    EXPECT_NEAR(p.mwstPro, c.rate, 1e-9);
    EXPECT_NEAR(p.sicherheit, c.security, 1e-9);
  }
}

// Each case runs through both layouts with the same input, as the two differ in some modes. Where
// VAT is booked in the plain mode 0 case, the net is what remains of the total: 1190 - 150 = 1040,
// and with 7 of reduced-rate VAT 1190 - 150 - 7 = 1033. The discount of 25 is expected in all
// cases, the credit note and mode 3 included, so it is neither negated nor dropped.
TEST(BookingAmounts, JournalPerVatModeInBothLayouts) {
  struct Expected {
    double net, v1, v2, total, nachf;
    // The defaults let a case leave out the rates and keys, which then are expected as zero. That
    // is a real check: the euro case and the old layout of mode 2 must not fill them.
    double rate1 = 0, rate2 = 0;
    int key1 = 0, key2 = 0;
  };
  struct Case {
    const char* name;
    TBookingValues v;
    Expected old, neu;
  };
  auto second = Values(0);
  second.aufwBrutto7 = 107;
  second.aufwMwst7 = 7;
  second.aufwNetto7 = 100;
  auto corrected = Values(0);
  corrected.net16 = 1000;  // D = 30
  auto mode1 = Values(1);
  mode1.vatRate = 16;
  // Mode 2 parts the layouts. With an amount of 1000 and 1190 due, the old layout books the 1000
  // as net and total without VAT. The new one ignores that amount and splits the 1190 into 1190 *
  // 19 / 119 = 190 VAT and 1000 net.
  auto mode2 = Values(2);
  mode2.amount = 1000;
  auto mode2Rounded = Values(2);
  mode2Rounded.summe09 = 1000;
  // The euro amounts are multiplied by the rate of 2 first: 595 becomes 1190 and 53.5 becomes 107.
  // The part at the full rate is 1190 - 107 = 1083 with 1083 * 19 / 119 = 172.92 VAT, and the 107
  // hold 7. The net is 1190 - 172.92 - 7 = 1010.08. The total is 1190 in the old layout and 1083
  // in the new one.
  auto euro = Values(0);
  euro.euro = true;
  euro.euroRate = 2;
  euro.firmVat1 = 19;
  euro.firmVat3 = 7;
  euro.summe09 = 595;
  euro.aufwBrutto7 = 53.5;
  // For this kind the net, the VAT and the total change their sign, while the rates and keys stay
  // as in a plain invoice of mode 0.
  auto credit = Values(0);
  credit.kind = QStringLiteral("Gutschrift");
  const Case cases[] = {
      {"mode 0",
       Values(0),
       {1040, 150, 0, 1190, 0, 19, 7, 1, 3},
       {1040, 150, 0, 1190, 0, 19, 7, 1, 3}},
      {"mode 0 with the reduced rate",
       second,
       {1033, 150, 7, 1190, 0, 19, 7, 1, 3},
       {1033, 150, 7, 1190, 0, 19, 7, 1, 3}},
      {"mode 0 with a correction: the old layout adds it to the VAT, the new one keeps it apart",
       corrected,
       {1040, 180, 0, 1190, 0, 19, 7, 1, 3},
       {1040, 150, 0, 1190, 30, 19, 7, 1, 3}},
      {"mode 1 at 16 %", mode1, {1190, 0, 0, 1190, 0}, {1190, 0, 0, 1190, 0}},
      {"mode 2 at 19 %: the old layout books the amount, the new one the VAT in the amount due",
       mode2,
       {1000, 0, 0, 1000, 0},
       {1000, 190, 0, 1190, 0, 19, 0, 1, 0}},
      {"mode 2 at 19 %: the VAT rounded",
       mode2Rounded,
       {1000, 0, 0, 1000, 0},
       {840.34, 159.66, 0, 1000, 0, 19, 0, 1, 0}},
      {"mode 3 books nothing", Values(3), {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}},
      {"euro output at the firm's rate",
       euro,
       {1010.08, 172.92, 7, 1190, 0},
       {1010.08, 172.92, 7, 1083, 0}},
      {"credit note",
       credit,
       {-1040, -150, 0, -1190, 0, 19, 7, 1, 3},
       {-1040, -150, 0, -1190, 0, 19, 7, 1, 3}},
  };
  for (const Case& c : cases) {
    for (const bool old : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (old ? ", old layout" : ", new layout"));
      const Expected& e = old ? c.old : c.neu;
      const TJournalAmounts j = JournalAmounts(c.v, old);
      EXPECT_NEAR(j.warenwert, e.net, 1e-6);
      EXPECT_NEAR(j.mwstWert1, e.v1, 1e-9);
      EXPECT_NEAR(j.mwstWert2, e.v2, 1e-9);
      EXPECT_NEAR(j.gesamtpreis, e.total, 1e-9);
      EXPECT_NEAR(j.mwstNachf, e.nachf, 1e-9);
      EXPECT_EQ(j.mwstProzent1, e.rate1);
      EXPECT_EQ(j.mwstProzent2, e.rate2);
      EXPECT_EQ(j.mwstSchl1, e.key1);
      EXPECT_EQ(j.mwstSchl2, e.key2);
      EXPECT_EQ(j.rabattWert, 25);
    }
  }
}

// A terms row takes precedence over the customer. Without one, the first two characters of the
// customer's code are the percentage and the next two the days: "0214" is 2 % within 14 days, so
// 20 on a gross of 1000. "03" gives 3 % and zero days, and a code of one character gives no
// discount at all. The due days are 45 in all three customer cases, as they do not come from the
// code.
TEST(BookingTerms, FromTheTermsRowOrTheCustomersCode) {
  struct Case {
    const char* name;
    TBookingTermsSource source;
    double gross;
    int due;
    bool discount;
    const char* skonto;
    double value;
    int days;
  };
  // The customer fields are filled as well, with values that would stand out: had the code won
  // over the row, the result would be 9 % within 7 days, due in 99.
  auto row = [](double percent, int days, int due) {
    TBookingTermsSource s;
    s.rowFound = true;
    s.rowPercent = percent;
    s.rowDays = days;
    s.rowDueDays = due;
    s.customerDueDays = 99;
    s.customerCode = QStringLiteral("0907");
    return s;
  };
  auto customer = [](const char* code) {
    TBookingTermsSource s;
    s.customerDueDays = 45;
    s.customerCode = QString::fromLatin1(code);
    return s;
  };
  const Case cases[] = {
      {"terms row", row(3, 10, 30), 1000, 30, true, "3", 30, 10},
      {"terms row, the discount rounded", row(2.5, 14, 21), 1234.57, 21, true, "2,5", 30.86, 14},
      {"terms row without a discount", row(0, 0, 14), 1000, 14, true, "0", 0, 0},
      {"customer code with days", customer("0214"), 1000, 45, true, "2", 20, 14},
      {"customer code without days", customer("03"), 1000, 45, true, "3", 30, 0},
      {"customer code too short", customer("5"), 1000, 45, false, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TJournalTerms t = JournalTerms(c.source, c.gross);
    EXPECT_EQ(t.faelligTage, c.due);
    EXPECT_EQ(t.discountWritten, c.discount);
    // When discountWritten is false, the discount fields are not to be stored, so their content
    // does not matter here. A row with 0 % still counts as written: it gives "0" and replaces what
    // stood in the entry.
    if (!c.discount) continue;
    EXPECT_EQ(t.skonto, QString::fromLatin1(c.skonto));
    EXPECT_NEAR(t.skontoWert, c.value, 1e-9);
    EXPECT_EQ(t.skontoTage, c.days);
  }
}

// The order of choice is the project's account, then the partial invoice account for
// "TeilRechnung" and "AbschlRech", then the firm's. Zero means not set: "AbschlRech" without a
// partial invoice account falls back to 8400. "SchlussRech" stays on the firm's account although
// 8410 is set, while a project account of 8500 wins over both.
TEST(BookingAccounts, FirmAccountPartialInvoiceAccountProjectAccount) {
  struct Case {
    const char* kind;
    int firm, ekto7, project, expected;
  };
  const Case cases[] = {
      {"Rechnung", 8400, 8410, 0, 8400},    {"TeilRechnung", 8400, 8410, 0, 8410},
      {"AbschlRech", 8400, 8410, 0, 8410},  {"AbschlRech", 8400, 0, 0, 8400},
      {"SchlussRech", 8400, 8410, 0, 8400}, {"TeilRechnung", 8400, 8410, 8500, 8500},
      {"Rechnung", 8400, 0, 8500, 8500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.project));
    EXPECT_EQ(RevenueAccount(QString::fromLatin1(c.kind), c.firm, c.ekto7, c.project), c.expected);
  }
}

// ---- Printed through the run

print_test::DocProjectShape Small() {
  // The kind given here is only the one the project starts with; Run sets the kind anew for each
  // print.
  print_test::DocProjectShape shape;
  shape.positions = 3;
  shape.lots = 1;
  shape.titles = 1;
  shape.percent = 0;
  shape.specials = false;
  shape.longTextLines = 0;
  shape.partsEvery = 0;
  shape.measureEvery = 0;
  shape.kind = QStringLiteral("Rechnung");
  return shape;
}

// The fixture's invoice number as the project's number field holds it.
const QString kInvoiceNo = QStringLiteral("R-2026-104");
// The key is blank-padded to its ten characters and compared without trimming, since FieldText
// hands the padding back. A key written shorter would match neither the payment line nor the
// journal entry.
const std::string kProjectKey = "4711      ";

using Row = std::map<std::string, std::string>;

// Holds the journal file exclusively, as another program would.
class ExclusiveHold {
 public:
  // Opens the file by its path in the key buffer, without an owner name. The buffer starts zeroed
  // and takes at most 255 characters, so the path stays null-terminated. Btrieve refuses an
  // exclusive open while the file is open elsewhere, therefore the caller must let go of its own
  // views of the file first and check that the status is 0.
  int16_t Open(const std::string& path) {
    std::array<char, 256> key{};
    std::memcpy(key.data(), path.data(), std::min(path.size(), key.size() - 1));
    uint8_t owner = 0;
    uint16_t length = 0;
    const int16_t status = BTRV(btrieve::op::kOpen, block_.data(), &owner, length, key.data(),
                                btrieve::mode::kExclusive);
    held_ = status == 0;
    return status;
  }
  // Does nothing unless Open succeeded, and clears the mark afterwards. A test can thus give the
  // file free in the middle of its run, and the destructor does not close it a second time.
  void Close() {
    if (!held_) return;
    std::array<char, 256> key{};
    uint8_t none = 0;
    uint16_t length = 0;
    BTRV(btrieve::op::kClose, block_.data(), &none, length, key.data(), 0);
    held_ = false;
  }
  ~ExclusiveHold() { Close(); }

 private:
  // Btrieve knows the open file by this block, so it has to be the same memory from Open to Close
  // and lives as long as the object.
  std::array<uint8_t, btrieve::kPositionBlockSize> block_{};
  bool held_ = false;
};

class DocBookingPrintTest : public ::testing::Test {
 protected:
  // Besides the framework, tests with several cases call this by hand to start each case on a new
  // project. The loop takes only the records marked "P" and copies MENGE01 to MENGE02, the
  // quantity of partial invoice 1. Tests that print a second or third document fill MENGE03 and
  // MENGE04 themselves.
  void SetUp() override {
    project_ = std::make_unique<DocPrintProject>(Small());
    scope_ = std::make_unique<DocPrintProject::Scope>(*project_);
    // Partial quantities as large as the project's: a partial invoice bills them.
    auto pos = OpenView(kTablePosition);
    for (int16_t s = pos->GetFirst(); s == 0; s = pos->GetNext()) {
      if (pos->FieldText("KZ") != "P") continue;
      pos->SetFieldValue("MENGE02", pos->FieldValue("MENGE01"));
      ASSERT_EQ(pos->Update(), 0);
    }
  }
  // The run goes first, since it works on the project's controller, then the scope. The project
  // itself stays until SetUp replaces it or the fixture ends. After this call Run, Total and the
  // views must not be used until SetUp has run again.
  void TearDown() override {
    run_.reset();
    scope_.reset();
  }

  TForm_Controll& Controll() { return project_->Controll(); }
  // The cast is to a reference, so it throws std::bad_cast if another message service is the
  // current one. The tests need the recording service for both the queued answers and the texts
  // shown.
  RecordingMessageService& Messages() {
    return dynamic_cast<RecordingMessageService&>(CurrentMessageService());
  }
  // The answers are used in the order queued, one for each question, so they have to follow the
  // order in which the print asks: the payment line before the journal entry. They must be queued
  // before PrintClick.
  void Answer(std::initializer_list<MessageAnswer> answers) {
    for (MessageAnswer a : answers) Messages().QueueAnswer(a);
  }
  // Questions in the order asked since the last Clear of the messages. Tests that print more than
  // once clear in between where they compare the whole list, otherwise the questions of the
  // earlier print would be counted too.
  QStringList Questions() {
    QStringList texts;
    for (const auto& m : Messages().Messages())
      if (m.question) texts << m.text;
    return texts;
  }
  QStringList Shown(MessageKind kind) {
    QStringList texts;
    for (const auto& m : Messages().Messages())
      if (!m.question && m.kind == kind) texts << m.text;
    return texts;
  }

  // The caller owns the view. A failed open is only noted, as an ASSERT cannot be used in a
  // function that returns a value; the view is handed back all the same and its reads then fail in
  // the test.
  std::unique_ptr<TVAccess> OpenView(TableId table) {
    auto view = std::make_unique<TVAccess>("TEST" + std::to_string(table));
    view->SetTableName(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(Controll().OpenTable(table, *view)) << int(table);
    return view;
  }

  // Reads the project record by its position before changing it, so fields that are not named keep
  // their values. The ASSERTs leave only this helper: the calling test is marked as failed but
  // goes on.
  void SetProject(const std::map<std::string, TFieldValue>& values) {
    auto fkt = OpenView(kTableProject);
    fkt->SetPosition(project_->ProjectPosition());
    ASSERT_EQ(fkt->GetDirect(), 0);
    for (const auto& [name, value] : values) fkt->SetFieldValue(name, value);
    ASSERT_EQ(fkt->Update(), 0);
  }

  // Clears the buffer first, so that a field not named is stored empty and not with leftovers. A
  // refused insert, such as a duplicate key, fails the test but does not end it.
  void Insert(TableId table, const std::map<std::string, TFieldValue>& values) {
    auto view = OpenView(table);
    view->Clear();
    for (const auto& [name, value] : values) view->SetFieldValue(name, value);
    ASSERT_EQ(view->Insert(), 0) << int(table);
  }

  // Sets up a print up to the click. The earlier run is destroyed first, which makes references
  // from a previous call invalid, so a test has to finish with one run before it asks for the
  // next. VerbuchBox is set last, after PrepareKind, so the value passed in is the one that
  // counts. With true the print books without asking; with false it asks whether to book.
  TDocPrintRun& Run(const QString& kind, int partialNo, bool verbuchen,
                    const TDocFirmSettings& firm = {}) {
    run_.reset();
    run_ = std::make_unique<TDocPrintRun>(Controll(), CurrentMessageService(), firm);
    run_->SetLayoutFile(project_->LayoutFile(QStringLiteral("Rechnung.FDC")));
    run_->SetOutputPdf(project_->Folder() + QStringLiteral("/out.pdf"));
    run_->SetDocument(project_->ProjectPosition(), kind, partialNo, 0);
    run_->PrepareKind(run_->State().Kind);
    run_->Options().SetChecked("VerbuchBox", verbuchen);
    return *run_;
  }

  // The project head as the last run left it in its buffer.
  double Total(const char* field) { return projects::fields::Real(*run_->Views().DBFKT, field); }

  // Every record of a table with the fields asked for, as text.
  std::vector<Row> Records(TableId table, const std::vector<std::string>& names) {
    // The rows come in the order in which the file is read, and the texts are untouched: blanks
    // used as padding stay, and numbers look as the field formats them. Amounts should go through
    // Money before they are compared.
    std::vector<Row> rows;
    auto view = OpenView(table);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      Row row;
      for (const std::string& name : names) row[name] = view->FieldText(name);
      rows.push_back(row);
    }
    return rows;
  }
  // The table holds other kinds of records too, so only those marked "Z" are payment lines.
  // Correction lines carry the same mark and are included; they differ by "N" in R_ART.
  std::vector<Row> PaymentLines() {
    std::vector<Row> lines;
    for (Row& r : Records(kTableInvoiceLine,
                          {"KZ", "KOMMNR", "LOSNR", "TITELNR", "POSNR", "R_ART", "RECHNNR",
                           "TEILBETRAG", "MWSTBETRAG", "MWSTPRO", "REDATUM", "ZAHLBETRAG"}))
      if (r["KZ"] == "Z") lines.push_back(r);
    return lines;
  }
  // The caller must name the layout the file holds, as both table definitions read the same
  // journal file. The two differ in their fields and in their form: DruckDatum is a text such as
  // "02.03.26" in the old layout and a day number in the new one.
  std::vector<Row> Journal(bool old = false) {
    return Records(
        old ? kTableJournalOld : kTableJournal,
        old ? std::vector<std::string>{"NrKey", "DruckNr", "DruckDatum", "Warenwert", "Gesamtpreis",
                                       "MwstWert1"}
            : std::vector<std::string>{
                  "Drucknummer", "NrKey",        "DruckNr",     "DruckDatum",   "DatumKey",
                  "DB_Waehrung", "AuftragsNr",   "DebKonto",    "DebName",      "DebKey",
                  "Warenwert",   "MwstWert1",    "MwstWert2",   "Gesamtpreis",  "MwStProzent1",
                  "MwstSchl1",   "MwstNachf",    "RabattWert",  "Skonto",       "SkontoWert",
                  "SkontoTage",  "Faellig_Tage", "Erloeskonto", "OPUebernahme", "DMerk",
                  "FMerk",       "EABuch",       "Herkunft",    "AuftragsDat"});
  }

  // Formats with two decimals and a comma, so 1190 becomes "1190,00". Comparing these texts hides
  // differences below a cent, which sums of doubles can have.
  static std::string Num(double value) {
    return QString::number(value, 'f', 2).replace(u'.', u',').toStdString();
  }
  // Brings a field's text into the form of Num: "30" becomes "30,00" and "2,5" becomes "2,50". A
  // text that is no number, an empty one included, becomes "0,00", so a missing amount passes
  // wherever zero is expected; tests therefore make sure first that the amount due is above zero.
  static std::string Money(const std::string& text) {
    return QString::number(QString::fromStdString(text).replace(u',', u'.').toDouble(), 'f', 2)
        .replace(u'.', u',')
        .toStdString();
  }

  // Members are destroyed in reverse order, so the run goes before the scope and the scope before
  // the project. Keep this order when adding members.
  std::unique_ptr<DocPrintProject> project_;
  std::unique_ptr<DocPrintProject::Scope> scope_;
  std::unique_ptr<TDocPrintRun> run_;
};

// Follows one booked document into both files. The expected amounts are read from the project
// totals the print left behind, so the test ties the booking to the printed figures and not to
// fixed numbers.
TEST_F(DocBookingPrintTest, PartialInvoiceBooksPaymentLineAndJournalEntryFromTheTotals) {
  Insert(kTableCustomer, {{"Konto", std::string("10020")},
                          {"KZ", std::string("D")},
                          {"Extension", int64_t(0)},
                          {"Key", std::string("MUSTERBAU")},
                          {"Zahlung", std::string("0214")},
                          {"Faellig", int64_t(45)}});
  // The journal entry takes its Herkunft from this field, hence the "A" expected below.
  SetProject({{"KENNZ", std::string("A")}});
  {
    auto fir = OpenView(kTableFirm);
    // The key is set in a cleared buffer and the record read through index 0 before the update, so
    // the firm's other fields survive. With both accounts set, the partial invoice has to choose
    // 8410 over 8400.
    fir->Clear();
    fir->SetFieldValue("FirNr", int64_t(1));
    fir->SetIndexNumber(0);
    ASSERT_EQ(fir->GetEqual(), 0);
    fir->SetFieldValue("Erloeskonto", int64_t(8400));
    fir->SetFieldValue("Ekto7", int64_t(8410));
    ASSERT_EQ(fir->Update(), 0);
  }
  TDocPrintRun& run = Run(QStringLiteral("TeilRechnung"), 1, true);
  const QDate date(2026, 3, 2);
  // One booking date feeds REDATUM of the payment line and both date fields of the journal entry.
  run.Fields().BucDate = date;
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'|').toStdString();
  EXPECT_TRUE(run.State().Booked);

  const double due = Total("SUMME09");
  // With an amount of zero the comparisons below would hold even if nothing had been written into
  // the amount fields.
  ASSERT_GT(due, 0);
  const std::vector<Row> lines = PaymentLines();
  ASSERT_EQ(lines.size(), 1u);
  Row line = lines[0];
  EXPECT_EQ(line["KOMMNR"], kProjectKey);
  // The number of the partial invoice is stored right-aligned in two characters, so 1 is " 1".
  EXPECT_EQ(line["LOSNR"], " 1");
  EXPECT_EQ(line["R_ART"], "T");
  EXPECT_EQ(line["RECHNNR"], kInvoiceNo.toStdString());
  EXPECT_EQ(line["REDATUM"], "02.03.26");
  EXPECT_EQ(Money(line["TEILBETRAG"]), Num(due));
  EXPECT_EQ(Money(line["MWSTBETRAG"]), Num(Total("SUMME06") - Total("SUMME10")));
  EXPECT_EQ(Money(line["MWSTPRO"]), "19,00");

  const std::vector<Row> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  Row entry = journal[0];
  EXPECT_EQ(QString::fromStdString(entry["Drucknummer"]).trimmed(), kInvoiceNo);
  // The print number field holds eight characters.
  EXPECT_EQ(entry["DruckNr"], "R-2026-1");
  // The new layout stores the date as a number, so the text of the field is that of the converted
  // date.
  EXPECT_EQ(entry["DruckDatum"], std::to_string(DateTimeToBtrvDate(date)));
  EXPECT_EQ(entry["DatumKey"], entry["DruckDatum"]);
  // The print stored its date as the invoice date.
  EXPECT_EQ(entry["AuftragsDat"], entry["DruckDatum"]);
  EXPECT_EQ(entry["DB_Waehrung"], "1");
  EXPECT_EQ(entry["AuftragsNr"], kProjectKey);
  EXPECT_EQ(entry["DebKonto"], "10020");
  EXPECT_EQ(entry["DebName"], "Muster Bau GmbH");
  EXPECT_EQ(entry["DebKey"], "MUSTERBAU");
  EXPECT_EQ(entry["Herkunft"], "A");
  const double vat = Total("SUMME06") - Total("SUMME10");
  // Net and VAT of the entry add up to its total, as the VAT is the printed VAT less the part
  // billed before.
  EXPECT_EQ(Money(entry["Warenwert"]), Num(due - vat));
  EXPECT_EQ(Money(entry["MwstWert1"]), Num(vat));
  EXPECT_EQ(Money(entry["Gesamtpreis"]), Num(due));
  EXPECT_EQ(entry["MwStProzent1"], "19");
  EXPECT_EQ(entry["MwstSchl1"], "1");
  // No terms row: the customer's code, 2 % within 14 days, due in 45.
  EXPECT_EQ(entry["Skonto"], "2");
  EXPECT_EQ(Money(entry["SkontoWert"]), Num(TControllKeys::Round2(due * 0.02)));
  EXPECT_EQ(entry["SkontoTage"], "14");
  EXPECT_EQ(entry["Faellig_Tage"], "45");
  EXPECT_EQ(entry["Erloeskonto"], "8410");
}

// An earlier invoice booked at 16 % leaves 3 % of its net to be charged. The print splits this
// off: its own line holds the amount due less 30, and a second line marked "N" holds the 30.
// Together they are what the document asks for. The journal has one entry and keeps the 30 in
// MwstNachf.
TEST_F(DocBookingPrintTest, FinalInvoiceAfterPartialInvoicesAt16PercentBooksTheCorrection) {
  {
    auto pos = OpenView(kTablePosition);
    for (int16_t s = pos->GetFirst(); s == 0; s = pos->GetNext()) {
      if (pos->FieldText("KZ") != "P") continue;
      // The final invoice is document 2 here and takes its quantity from MENGE03, as partial
      // invoice 1 took MENGE02.
      pos->SetFieldValue("MENGE03", pos->FieldValue("MENGE01"));
      ASSERT_EQ(pos->Update(), 0);
    }
  }
  // Partial invoice 1, booked at 16 %: net 1000, so the correction is 30.
  Insert(kTableInvoiceLine, {{"KZ", std::string("Z")},
                             {"KOMMNR", kProjectKey},
                             {"LOSNR", std::string(" 1")},
                             {"TITELNR", std::string("         1")},
                             {"R_ART", std::string("T")},
                             {"RECHNNR", std::string("R-1")},
                             {"TEILBETRAG", 1160.0},
                             {"MWSTPRO", 16.0},
                             {"MWSTBETRAG", 160.0}});
  TDocPrintRun& run = Run(QStringLiteral("SchlussRech"), 2, true);
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  std::vector<Row> lines = PaymentLines();
  // The three lines are the one inserted above, the final invoice's own and the correction. The
  // accesses by position below rely on the lines being read in that order.
  ASSERT_EQ(lines.size(), 3u);
  Row& line = lines[1];
  Row& correction = lines[2];
  EXPECT_EQ(line["LOSNR"], " 2");
  EXPECT_EQ(line["R_ART"], "S");
  EXPECT_EQ(Money(line["TEILBETRAG"]), Num(Total("SUMME09") - 30));
  EXPECT_EQ(Money(line["MWSTBETRAG"]), Num(Total("SUMME15") - 30));
  EXPECT_EQ(correction["LOSNR"], " 2");
  EXPECT_EQ(correction["POSNR"], "         1");
  EXPECT_EQ(correction["R_ART"], "N");
  // Here the rate is the difference of the two rates, 19 - 16, and the amount is VAT alone, so
  // TEILBETRAG and MWSTBETRAG are equal.
  EXPECT_EQ(correction["MWSTPRO"], "3");
  EXPECT_EQ(correction["TEILBETRAG"], "30");
  EXPECT_EQ(correction["MWSTBETRAG"], "30");
  const std::vector<Row> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].at("MwstNachf"), "30");
}

// Runs a chain of invoices in which each total covers everything billed so far. With a net of 1000
// per print, the first at 16 % asks for 1160. The second at 19 % comes to 2000 net and 2380 gross,
// so it asks for 2380 - 1160 = 1220: its own 1000, 190 VAT on it and 30 to lift the first to 19 %.
TEST_F(DocBookingPrintTest, CumulativeInvoicesBookedInTurnAskOnlyWhatIsNotBilledYet) {
  // Every partial quantity as large as the project's: each print bills the project's net once more.
  struct Print {
    const char* kind;
    int n;
    double rate;
  };
  struct Case {
    const char* name;
    bool reducedRate;  // the first position at 7 %
    std::vector<Print> prints;
  };
  const Case cases[] = {
      {"partial invoices at 16 % then 19 %, a final invoice",
       false,
       {{"TeilRechnung", 1, 16}, {"TeilRechnung", 2, 19}, {"SchlussRech", 3, 19}}},
      {"a mixed-rate partial invoice, a final invoice",
       true,
       {{"TeilRechnung", 1, 19}, {"SchlussRech", 2, 19}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already prepared the project for the first case. Later cases need a new
    // one, or the payment lines of the case before would count as earlier invoices.
    if (!first) {
      TearDown();
      SetUp();
    }
    first = false;
    {
      auto pos = OpenView(kTablePosition);
      bool reduced = c.reducedRate;
      for (int16_t s = pos->GetFirst(); s == 0; s = pos->GetNext()) {
        if (pos->FieldText("KZ") != "P") continue;
        for (const char* field : {"MENGE03", "MENGE04"})
          pos->SetFieldValue(field, pos->FieldValue("MENGE01"));
        // On a position MWST holds a key, and 3 stands for the reduced rate, while the same field
        // on the project holds the rate itself, such as 19. The flag is cleared after the first
        // position, so the document mixes both rates.
        if (reduced) pos->SetFieldValue("MWST", int64_t(3));
        reduced = false;
        ASSERT_EQ(pos->Update(), 0);
      }
    }
    SetProject({{"VOB_RECHN", true}, {"MWST7", 7.0}});
    double billedGross = 0, billedNet = 0;
    for (const Print& p : c.prints) {
      SCOPED_TRACE(std::string(p.kind) + " " + std::to_string(p.n));
      // A new number for each print keeps the journal from finding the entry of the print before.
      // With the same number it would ask whether to overwrite, and no question is expected here.
      SetProject({{"MWST", p.rate}, {"RECHNNR", "R-" + std::to_string(p.n)}});
      TDocPrintRun& run = Run(QString::fromLatin1(p.kind), p.n, true);
      ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
      EXPECT_TRUE(Questions().isEmpty()) << Questions().join(u'|').toStdString();
      // The gross of everything billed so far less what the earlier invoices billed.
      const double gross = Total("SUMME07"), net = Total("SUMME01");
      EXPECT_EQ(Num(Total("SUMME09")), Num(gross - billedGross));
      // At one rate the VAT of this invoice is what it asks beyond its share of the net.
      if (p.n >= 2 && !c.reducedRate) {
        EXPECT_EQ(Num(Total("SUMME09") - Total("SUMME15")), Num(net - billedNet));
      }
      // The payment lines, correction lines included, hold the gross billed up to here.
      double booked = 0;
      // Summing all lines shows that a correction is neither lost nor counted twice: what is split
      // off into an "N" line has to be missing from the invoice's own line.
      for (Row& line : PaymentLines())
        booked += QString::fromStdString(Money(line["TEILBETRAG"])).replace(u',', u'.').toDouble();
      EXPECT_EQ(Num(booked), Num(gross));
      billedGross = gross;
      billedNet = net;
    }
  }
}

// Partial invoice 1 looks for the terms row with its own number and falls back to row 0. With rows
// 0 and 1 it takes row 1, which is 2 % within 11 days. With rows 0 and 2 the row of invoice 2 does
// not apply, and row 0 gives 1 % within 10 days.
TEST_F(DocBookingPrintTest, TermsOfTheOwnPartialInvoiceBeforeRowZero) {
  struct Case {
    const char* name;
    std::vector<int> rows;  // TRNummer of the terms rows (row r: r + 1 % within 10 + r days)
    const char* skonto;
    const char* days;
  };
  const Case cases[] = {
      {"own row", {0, 1}, "2", "11"},
      {"row 0", {0, 2}, "1", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Started anew for the first case as well, so that terms rows and the journal entry of one
    // case do not reach the next.
    TearDown();
    SetUp();
    for (int r : c.rows)
      Insert(kTablePaymentTerms, {{"KommNr", kProjectKey},
                                  {"TRNummer", int64_t(r)},
                                  {"SkontoProz", double(r + 1)},
                                  {"SkontoTage", int64_t(10 + r)},
                                  {"FaelligTage", int64_t(30)}});
    TDocPrintRun& run = Run(QStringLiteral("TeilRechnung"), 1, true);
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
    const std::vector<Row> journal = Journal();
    ASSERT_EQ(journal.size(), 1u);
    Row entry = journal[0];
    EXPECT_EQ(entry["Skonto"], c.skonto);
    EXPECT_EQ(entry["SkontoTage"], c.days);
    EXPECT_EQ(entry["Faellig_Tage"], "30");
  }
}

// A credit note goes into the journal under GUTSCHRNR, not under the invoice number, and writes no
// payment line. The project totals stay positive; the sign changes only in the entry.
TEST_F(DocBookingPrintTest, CreditNoteIsBookedNegativeUnderItsNumber) {
  SetProject({{"GUTSCHRNR", std::string("G-77")}});
  // VerbuchBox is off here, so the print asks before booking and the Yes queued next is what
  // starts it.
  TDocPrintRun& run = Run(QStringLiteral("Gutschrift"), 0, false);
  Answer({MessageAnswer::Yes});
  ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  EXPECT_EQ(Questions(), QStringList{QStringLiteral("Werte verbuchen?")});
  EXPECT_TRUE(PaymentLines().empty());
  const std::vector<Row> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  Row entry = journal[0];
  EXPECT_EQ(QString::fromStdString(entry["Drucknummer"]).trimmed(), u"G-77");
  EXPECT_EQ(entry["NrKey"], "G-77");
  const double due = Total("SUMME09"), vat = Total("SUMME06") - Total("SUMME10");
  ASSERT_GT(due, 0);
  EXPECT_EQ(Money(entry["Warenwert"]), Num(-(due - vat)));
  EXPECT_EQ(Money(entry["MwstWert1"]), Num(-vat));
  EXPECT_EQ(Money(entry["Gesamtpreis"]), Num(-due));
}

// Prints the same document three times. The payment line and the journal entry are each confirmed
// by a question of their own, and in both reprints the number of records stays at one.
TEST_F(DocBookingPrintTest, AReprintBooksOnceAndAnOverwrittenEntryKeepsItsMarks) {
  // First print: the line and the entry.
  ASSERT_EQ(Run(QStringLiteral("TeilRechnung"), 1, true).PrintClick(), TDocRunOutcome::Done);
  ASSERT_EQ(PaymentLines().size(), 1u);
  ASSERT_EQ(Journal().size(), 1u);
  // What others did with them since: a payment received, the entry taken over by the open items.
  {
    auto line = OpenView(kTableInvoiceLine);
    for (int16_t s = line->GetFirst(); s == 0; s = line->GetNext()) {
      if (line->FieldText("KZ") != "Z") continue;
      line->SetFieldValue("ZAHLBETRAG", 100.0);
      // The amount of 1 here and in Warenwert below is a marker no print would produce: after No
      // it must still be there, after Yes it must be gone.
      line->SetFieldValue("TEILBETRAG", 1.0);
      ASSERT_EQ(line->Update(), 0);
    }
    auto journal = OpenView(kTableJournal);
    ASSERT_EQ(journal->GetFirst(), 0);
    // These four fields belong to the steps that follow the booking. An overwrite that rebuilt the
    // whole record would reset them, and the entry could be taken over a second time.
    journal->SetFieldValue("OPUebernahme", int64_t(1));
    journal->SetFieldValue("DMerk", int64_t(255));
    journal->SetFieldValue("FMerk", int64_t(2));
    journal->SetFieldValue("EABuch", int64_t(3));
    journal->SetFieldValue("Warenwert", 1.0);
    ASSERT_EQ(journal->Update(), 0);
  }
  const QString lineQuestion = PaymentLineExistsQuestion(kInvoiceNo);
  const QString entryQuestion = JournalEntryExistsQuestion(kInvoiceNo);

  // Reprint answering No to both: nothing changes.
  Messages().Clear();
  TDocPrintRun& no = Run(QStringLiteral("TeilRechnung"), 1, true);
  // Two answers are needed, because refusing the payment line does not end the booking: the
  // question about the journal entry still follows.
  Answer({MessageAnswer::No, MessageAnswer::No});
  ASSERT_EQ(no.PrintClick(), TDocRunOutcome::Done);
  EXPECT_EQ(Questions(), (QStringList{lineQuestion, entryQuestion}));
  // Booked tells whether the document was booked in this print, not whether it stands in the
  // journal. With both questions refused it stays false.
  EXPECT_FALSE(no.State().Booked);
  ASSERT_EQ(PaymentLines().size(), 1u);
  EXPECT_EQ(PaymentLines()[0]["TEILBETRAG"], "1");
  ASSERT_EQ(Journal().size(), 1u);
  EXPECT_EQ(Journal()[0]["Warenwert"], "1");

  // Reprint answering Yes: written over, the payment and the marks kept.
  Messages().Clear();
  TDocPrintRun& yes = Run(QStringLiteral("TeilRechnung"), 1, true);
  Answer({MessageAnswer::Yes, MessageAnswer::Yes});
  ASSERT_EQ(yes.PrintClick(), TDocRunOutcome::Done);
  EXPECT_EQ(Questions(), (QStringList{lineQuestion, entryQuestion}));
  EXPECT_TRUE(yes.State().Booked);
  EXPECT_EQ(Shown(MessageKind::Information),
            QStringList{QStringLiteral("Überprüfen Sie die Offenen Posten!")});
  std::vector<Row> lines = PaymentLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Money(lines[0]["TEILBETRAG"]), Num(Total("SUMME09")));
  // The payment received is kept although the amount of the line is written anew.
  EXPECT_EQ(lines[0]["ZAHLBETRAG"], "100");
  std::vector<Row> journal = Journal();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_NE(journal[0]["Warenwert"], "1");
  EXPECT_EQ(journal[0]["OPUebernahme"], "1");
  EXPECT_EQ(journal[0]["DMerk"], "255");
  EXPECT_EQ(journal[0]["FMerk"], "2");
  EXPECT_EQ(journal[0]["EABuch"], "3");
}

// The line is found by the number of the partial invoice, so it is found even though the project
// now has another invoice number. The first question names the number stored in the line, and the
// second one asks about the change.
TEST_F(DocBookingPrintTest, ALineOfAnotherInvoiceNumberIsOverwrittenOnlyWhenConfirmedTwice) {
  ASSERT_EQ(Run(QStringLiteral("TeilRechnung"), 1, true).PrintClick(), TDocRunOutcome::Done);
  SetProject({{"RECHNNR", std::string("R-NEU")}});
  struct Case {
    MessageAnswer second;
    const char* rechnNr;
  };
  // The order of the cases matters: the No leaves "R-2026-104" in the line, so the second case
  // meets the same changed number. After the Yes no such difference would be left.
  for (const Case& c : {Case{MessageAnswer::No, "R-2026-104"}, Case{MessageAnswer::Yes, "R-NEU"}}) {
    SCOPED_TRACE(c.rechnNr);
    Messages().Clear();
    TDocPrintRun& run = Run(QStringLiteral("TeilRechnung"), 1, true);
    Answer({MessageAnswer::Yes, c.second, MessageAnswer::No});
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done);
    // Only the first two questions are compared, because the journal may add its own if it already
    // has an entry under the new number. The third answer is meant for that one.
    ASSERT_GE(Questions().size(), 2);
    EXPECT_EQ(Questions()[0], PaymentLineExistsQuestion(kInvoiceNo));
    EXPECT_EQ(Questions()[1], QStringLiteral("Sie haben die Rechnungsnummer geändert!\nWollen Sie "
                                             "die Zahlung trotzdem überschreiben?"));
    ASSERT_EQ(PaymentLines().size(), 1u);
    EXPECT_EQ(PaymentLines()[0]["RECHNNR"], c.rechnNr);
  }
}

TEST_F(DocBookingPrintTest, APreviewOrAFailedPrintBooksNothing) {
  int stock = 0;
  // Adds a step that only counts its calls and reports status 0. Planning it does not count, so
  // the zero at the end shows that the plan was not carried out, whether or not it was built.
  const auto plannedStock = [&stock](TDocBookingPlan& plan) {
    plan.Add(QStringLiteral("MAT"), QStringLiteral("Material"), [&stock] {
      ++stock;
      return int16_t(0);
    });
  };
  {
    SCOPED_TRACE("preview");
    TDocPrintRun& run = Run(QStringLiteral("TeilRechnung"), 1, true);
    run.Options().SetChecked("MaterialBox", true);
    run.Steps().PlanMaterialStock = plannedStock;
    ASSERT_EQ(run.PreviewClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
    EXPECT_TRUE(Questions().isEmpty());
  }
  {
    SCOPED_TRACE("PDF not written");
    TDocPrintRun& run = Run(QStringLiteral("TeilRechnung"), 1, true);
    run.Options().SetChecked("MaterialBox", true);
    run.Steps().PlanMaterialStock = plannedStock;
    // The folder in this path does not exist, so the PDF cannot be written. The print has to end
    // as failed before the first booking step.
    run.SetOutputPdf(project_->Folder() + QStringLiteral("/nicht/da/out.pdf"));
    EXPECT_EQ(run.PrintClick(), TDocRunOutcome::Failed);
    EXPECT_TRUE(Shown(MessageKind::Error).contains(kPrintNotCompletedMessage))
        << project_->AllMessages().toStdString();
    EXPECT_FALSE(run.State().Booked);
  }
  EXPECT_TRUE(PaymentLines().empty());
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(stock, 0);
}

// The layout follows from the records in the file: one old record is enough to keep the old
// layout, and an empty file gets the new one. The old layout cuts the number to eight characters,
// so "R-2026-104" becomes "R-2026-1". A reprint has to search with the shortened number, or it
// would add a second entry.
TEST_F(DocBookingPrintTest, TheJournalIsWrittenInTheLayoutItsFileHolds) {
  struct Case {
    const char* name;
    bool oldFile;
  };
  for (const Case& c : {Case{"old-layout records", true}, Case{"empty file", false}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.oldFile)
      Insert(kTableJournalOld, {{"NrKey", std::string("A-1")},
                                {"DruckNr", std::string("A-1")},
                                {"DruckDatum", std::string("15.01.02")},
                                {"DatumKey", std::string("15.01.02")}});
    EXPECT_EQ(JournalHasOldLayout(Controll()), c.oldFile);
    TDocPrintRun& run = Run(QStringLiteral("Rechnung"), 0, true);
    run.Fields().BucDate = QDate(2026, 3, 2);
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
    if (c.oldFile) {
      std::vector<Row> journal = Journal(true);
      ASSERT_EQ(journal.size(), 2u);
      // The entry made by hand is told apart by its number, so the result does not depend on the
      // order in which the two are read.
      Row entry = journal[0]["NrKey"] == "A-1" ? journal[1] : journal[0];
      // The old number field holds eight characters.
      EXPECT_EQ(entry["NrKey"], "R-2026-1");
      EXPECT_EQ(entry["DruckDatum"], "02.03.26");
      EXPECT_EQ(Money(entry["Gesamtpreis"]), Num(Total("SUMME09")));
    } else {
      std::vector<Row> journal = Journal();
      ASSERT_EQ(journal.size(), 1u);
      EXPECT_EQ(journal[0]["DruckDatum"], std::to_string(DateTimeToBtrvDate(QDate(2026, 3, 2))));
    }
    // The journal's reader gives the printed entry back in the layout it was written in, known
    // by its whole number where the layout has room for ten characters, else by NrKey.
    {
      // The reader is confined to this block, so it is gone before the document is printed again.
      TJournalReader reader(Controll());
      ASSERT_TRUE(reader.Open());
      EXPECT_EQ(reader.OldLayout(), c.oldFile);
      std::vector<TJournalEntry> entries;
      for (bool more = reader.First(); more; more = reader.Next())
        entries.push_back(reader.Entry());
      const auto printed = std::find_if(entries.begin(), entries.end(),
                                        [](const TJournalEntry& e) { return e.number != u"A-1"; });
      ASSERT_NE(printed, entries.end());
      EXPECT_EQ(printed->number, c.oldFile ? QStringLiteral("R-2026-1") : kInvoiceNo);
      // NrKey has nine characters in the new layout and eight in the old one. That is why it
      // differs from both the whole number and DruckNr.
      EXPECT_EQ(printed->nrKey, c.oldFile ? u"R-2026-1" : u"R-2026-10");
      EXPECT_EQ(printed->druckNr, u"R-2026-1");
      // The reader returns the date as a number for both layouts, although the old file holds it
      // as text.
      EXPECT_EQ(printed->druckDatum, DateTimeToBtrvDate(QDate(2026, 3, 2)));
      EXPECT_EQ(printed->datumKey, printed->druckDatum);
      EXPECT_EQ(Num(printed->gesamtpreis), Num(Total("SUMME09")));
      EXPECT_EQ(printed->opUebernahme, 0);
    }
    // A plain invoice writes no payment line.
    EXPECT_TRUE(PaymentLines().empty());
    // The number as the file holds it finds the entry again.
    Messages().Clear();
    // No answer is queued for the question expected here; what counts is that the print asks, and
    // asks once, which shows that it found its own entry, and that the number of entries stays the
    // same.
    ASSERT_EQ(Run(QStringLiteral("Rechnung"), 0, true).PrintClick(), TDocRunOutcome::Done);
    EXPECT_EQ(Questions().size(), 1) << Questions().join(u'|').toStdString();
    EXPECT_EQ(Journal(c.oldFile).size(), c.oldFile ? 2u : 1u);
  }
}

// The payment line is written before the journal and is not taken back when the journal fails. The
// message therefore names the failed step and the one already done. A reprint then finds the line,
// asks about it and adds the missing entry.
TEST_F(DocBookingPrintTest, AJournalHeldElsewhereStopsAfterThePaymentLineAndAReprintCompletes) {
  std::string path;
  {
    // Only the path is needed. The view must be gone before the exclusive open, since the test's
    // own view would otherwise stand in its way.
    auto journal = OpenView(kTableJournal);
    path = journal->Location();
  }
  ExclusiveHold hold;
  ASSERT_EQ(hold.Open(path), 0) << path;
  TDocPrintRun& run = Run(QStringLiteral("TeilRechnung"), 1, true);
  EXPECT_EQ(run.PrintClick(), TDocRunOutcome::Failed);
  EXPECT_FALSE(run.State().Booked);
  const QStringList errors = Shown(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1) << project_->AllMessages().toStdString();
  // Status 88 is Btrieve's answer when a file is open in an incompatible mode, here the exclusive
  // one held above.
  EXPECT_TRUE(errors[0].contains(QStringLiteral("Tabelle JOU, Status 88: Journal R-2026-104")))
      << errors[0].toStdString();
  EXPECT_TRUE(errors[0].contains(QStringLiteral("LTP: Zahlungszeile 01")))
      << errors[0].toStdString();
  EXPECT_EQ(PaymentLines().size(), 1u);
  // Has to come before the journal is read, as the test's own view could not open the file either.
  hold.Close();
  EXPECT_TRUE(Journal().empty());

  Messages().Clear();
  TDocPrintRun& again = Run(QStringLiteral("TeilRechnung"), 1, true);
  // One answer is enough: the line exists from the failed print, but the journal has no entry to
  // ask about.
  Answer({MessageAnswer::Yes});
  ASSERT_EQ(again.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
  EXPECT_EQ(Questions(), QStringList{PaymentLineExistsQuestion(kInvoiceNo)});
  EXPECT_TRUE(again.State().Booked);
  EXPECT_EQ(PaymentLines().size(), 1u);
  EXPECT_EQ(Journal().size(), 1u);
}

// Each case prints twice with the same run, because the batch answers are kept in its state. The
// two answers for all are remembered, so the second print does not ask again. Cancel only sets
// BatchCancel: the print still ends as Done, and printing once more asks again, so ending the
// batch is up to whoever drives it.
TEST_F(DocBookingPrintTest, BatchAnswersHoldForTheRestOfTheBatch) {
  const QString batchQuestion = QStringLiteral(
      "Möchten Sie die Werte verbuchen?\nAbbruch = Stapeldruck abbrechen.\n\nLetzte Rechnung: "
      "R-2026-104\nProjekt: 4711");
  struct Case {
    const char* name;
    MessageAnswer answer;
    bool booked;
    bool yesToAll, noToAll, cancel;
    int batchQuestions;  // over two prints
  };
  const Case cases[] = {
      {"yes", MessageAnswer::Yes, true, false, false, false, 2},
      {"yes to all", MessageAnswer::YesToAll, true, true, false, false, 1},
      {"no", MessageAnswer::No, false, false, false, false, 2},
      {"no to all", MessageAnswer::NoToAll, false, false, true, false, 1},
      {"cancel", MessageAnswer::Cancel, false, false, false, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TDocPrintRun& run = Run(QStringLiteral("Rechnung"), 0, false);
    // Set on the run's own state after Run has created it; another call of Run would begin with a
    // new state and lose the remembered answers.
    run.State().DirectMode = true;
    Answer({c.answer});
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
    EXPECT_EQ(run.State().LastInvoiceText, kInvoiceNo);
    EXPECT_EQ(run.State().LastProjectText, u"4711");
    EXPECT_EQ(run.State().BatchYesToAll, c.yesToAll);
    EXPECT_EQ(run.State().BatchNoToAll, c.noToAll);
    EXPECT_EQ(run.State().BatchCancel, c.cancel);
    EXPECT_EQ(run.State().Booked, c.booked);
    EXPECT_EQ(Journal().size(), c.booked ? 1u : 0u);
    // The next document of the batch (here the same once more; its entry is not overwritten).
    if (c.batchQuestions == 2) Answer({c.answer});
    // Queued after the batch answer, because the question about the existing entry comes only once
    // booking has been agreed to.
    if (c.booked) Answer({MessageAnswer::No});
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done);
    EXPECT_EQ(Questions().count(batchQuestion), c.batchQuestions)
        << Questions().join(u'|').toStdString();
    EXPECT_EQ(Journal().size(), c.booked ? 1u : 0u);
  }
}

// Material and statistics are booked only if the document is. On a reprint the statistics step
// runs again, while material needs its own Yes. In a batch that question is not asked and the
// material is left alone, so the stock is not reduced twice unnoticed.
TEST_F(DocBookingPrintTest, MaterialAndStatisticsFollowTheBookedDocumentOnce) {
  const QString materialQuestion =
      QStringLiteral("ACHTUNG!\nBeleg schon im Journal verbucht!\nMaterial nochmal verbuchen?");
  struct Case {
    const char* name;
    bool verbuchen;
    bool reprint;  // the journal entry exists from a print before
    bool directMode;
    std::vector<MessageAnswer> answers;
    bool askedMaterial;
    int stock, statistics;
  };
  const Case cases[] = {
      {"first print", true, false, false, {}, false, 1, 1},
      {"not booked", false, false, false, {MessageAnswer::No}, false, 0, 0},
      {"reprint, material not again",
       true,
       true,
       false,
       {MessageAnswer::Yes, MessageAnswer::No},
       true,
       0,
       1},
      {"reprint, material again",
       true,
       true,
       false,
       {MessageAnswer::Yes, MessageAnswer::Yes},
       true,
       1,
       1},
      {"reprint in a batch", true, true, true, {MessageAnswer::Yes}, false, 0, 1},
  };
  TDocFirmSettings firm;
  firm.Stat_MAT = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.reprint) {
      // This first print runs without the counting steps, so the counters below show the reprint
      // alone. Its messages are cleared for the same reason.
      ASSERT_EQ(Run(QStringLiteral("Rechnung"), 0, true).PrintClick(), TDocRunOutcome::Done);
      Messages().Clear();
    }
    // The steps hold references to these counters, and the run outlives them, as the fixture keeps
    // it. The steps may therefore be carried out only within this pass of the loop.
    int stock = 0, statistics = 0;
    TDocPrintRun& run = Run(QStringLiteral("Rechnung"), 0, c.verbuchen, firm);
    run.State().DirectMode = c.directMode;
    run.Options().SetChecked("MaterialBox", true);
    run.Steps().PlanMaterialStock = [&stock](TDocBookingPlan& plan) {
      plan.Add(QStringLiteral("MAT"), QStringLiteral("Material"), [&stock] {
        ++stock;
        return int16_t(0);
      });
    };
    run.Steps().PlanSalesStatistics = [&statistics](TDocBookingPlan& plan) {
      plan.Add(QStringLiteral("STA"), QStringLiteral("Statistik"), [&statistics] {
        ++statistics;
        return int16_t(0);
      });
    };
    // On a reprint the first answer is for the journal entry and the second for the material. The
    // batch case has just the first, since no further question is expected.
    for (MessageAnswer a : c.answers) Messages().QueueAnswer(a);
    ASSERT_EQ(run.PrintClick(), TDocRunOutcome::Done) << project_->AllMessages().toStdString();
    EXPECT_EQ(Questions().contains(materialQuestion), c.askedMaterial)
        << Questions().join(u'|').toStdString();
    EXPECT_EQ(stock, c.stock);
    EXPECT_EQ(statistics, c.statistics);
  }
}

}  // namespace
}  // namespace print
