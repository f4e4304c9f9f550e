// Editing a receipts book entry on a data directory: a new entry's date and rate, both amount
// modes with the typed marks, the cash discount, an address's terms and the question before they
// replace an entry's own, a duplicate outgoing invoice number, the number drawn and given back, a
// number changed by hand and the counter after it, the save's marks and refusals, and the cost
// voucher of a new incoming invoice, written only after the entry was stored.

#include <gtest/gtest.h>

#include <QDate>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "TableIds.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "cash/core/ReceiptsBookEditing.h"

namespace {

using cash::TAmountField;
using cash::TCostVoucher;
using cash::TInputMode;
using cash::TReceiptsEntryEditor;
using receivables::ReceiptNumberCounters;
using receivables::ReceiptsBookEntry;
using Result = TReceiptsEntryEditor::TSaveResult;

// Dates are day counts from 30 December 1899, so 1 January 1900 is 2 and kStart is 45352. Plain
// integers let the cases below add days directly.
int64_t Day(int year, int month, int day) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day));
}

// Lies in another year than kToday on purpose: a new entry then takes this date instead of today.
// Running numbers are counted per year, so the tests that draw one look at the 2024 counter.
const int64_t kStart = Day(2024, 3, 1);
const int64_t kToday = Day(2026, 12, 29);

// Builds an entry that passes the completeness check of Save: account, name and invoice number are
// filled. The running number goes to lfdNrE for "E" and to lfdNrA for everything else; the other
// one keeps its default. nachOP starts at 1 so that a test can see a save reset it to 0.
ReceiptsBookEntry Entry(const char* ea, int64_t datum, int number, const char* belegNr) {
  ReceiptsBookEntry e;
  e.EA = QString::fromLatin1(ea);
  e.Datum = datum;
  (e.EA == u"E" ? e.lfdNrE : e.lfdNrA) = number;
  e.BelegNr = QString::fromLatin1(belegNr);
  e.Konto = QStringLiteral("10001");
  e.Name = QStringLiteral("Meier");
  e.nachOP = 1;
  return e;
}

// Keeps the vouchers, or answers a status.
class RecordingWriter : public cash::TCostVoucherWriter {
 public:
  // Records the voucher before answering, so a call that reports a failure still shows up in
  // vouchers and its fields can be checked.
  int16_t Write(const TCostVoucher& voucher) override {
    vouchers.push_back(voucher);
    return status;
  }
  std::vector<TCostVoucher> vouchers;
  // 0 means written; another value reaches the user as an error message, for example 5 as "Fehler:
  // 5".
  int16_t status = 0;
};

class ReceiptsEditingTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    schemas_ = controll_test::TestSchemas();
    // The order of this list fixes the indexes for Table(): 0 receipts book, 1 customers, 2
    // suppliers, 3 projects, 4 cost bookings. Append new tables at the end, or the numbers used
    // further down point at other tables.
    for (auto [table, name] : {std::pair{kTableRea, "REA_Table"},
                               {kTableCustomer, "DEB_Table"},
                               {kTableSupplier, "KRE_Table"},
                               {kTableProject, "FKT_Table"},
                               {kTableCostBooking, "BEL_Table"}}) {
      views_.push_back(View(name));
      ASSERT_TRUE(controll_.OpenTable(table, *views_.back())) << AllMessages().toStdString();
    }
    // A second handle on the receipts book beside view 0. The tests fill and read the book through
    // it, build the counters from it and hand it to Save.
    DefineTable(*FindTableSchema(schemas_, "REA_Table"), book_);
    book_.SetTableName((DataPath() + "WR_REA_1.DAT").toStdString());
    book_.SetIndexName(receivables::kReaKeyDate);
    book_.Open();
    // The terms text holds two digits of percent and two of days: "0210" gives 2 % within 10 days,
    // and the last argument is the due time in days. An account with empty terms exists on both
    // sides, for the cases where an address has none to offer.
    AddAddress("D", "10001", "Meier", "MEIER", "0210", 14);
    AddAddress("D", "10002", "Schulz", "SCHULZ", "", 0);
    AddAddress("K", "70001", "Großhandel Süd", "SUED", "0314", 30);
    AddAddress("K", "70002", "Holz Nord", "NORD", "", 0);
    // Drops whatever the setup reported, so a test finds just its own messages.
    messages_->Clear();
  }

  void TearDown() override {
    // The editor was built on a reference to lookups_, so it goes first. The table handles are
    // closed before the base class tears down its part.
    editor_.reset();
    lookups_.reset();
    book_.Close();
    views_.clear();
    DataFilesTest::TearDown();
  }

  // The index is the position in the table list of SetUp; nothing checks that it names the
  // intended table.
  TVAccess& Table(size_t i) { return *views_[i]; }

  // Kind "D" writes to the customer table and any other kind to the supplier table. The two name
  // their terms field differently, Zahlung and KZahlung; the remaining fields are shared.
  void AddAddress(const char* kind, const char* konto, const char* name, const char* key,
                  const char* terms, int due) {
    TVAccess& addresses = Table(*kind == 'D' ? 1 : 2);
    addresses.Clear();
    addresses.SetFieldValue("KZ", std::string(kind));
    addresses.SetFieldValue("Konto", std::string(konto));
    addresses.SetFieldValue("Extension", int64_t(0));
    addresses.SetFieldValue("Bezeichn", std::string(name));
    addresses.SetFieldValue("Key", std::string(key));
    addresses.SetFieldValue(*kind == 'D' ? "Zahlung" : "KZahlung", std::string(terms));
    addresses.SetFieldValue("Faellig", int64_t(due));
    ASSERT_EQ(addresses.Insert(), 0) << konto;
  }

  // konto is the customer the project belongs to. A cost voucher takes its KundenNr from here, not
  // from the supplier account of the invoice.
  void AddProject(const char* number, const char* konto) {
    TVAccess& projects = Table(3);
    projects.Clear();
    projects.SetFieldValue("KENNZ", std::string("A"));
    // Project numbers are stored left-justified to 10 characters.
    projects.SetFieldValue("KEY", TControllKeys::LeftJustify(number, 10).toStdString());
    projects.SetFieldValue("KONTO", std::string(konto));
    ASSERT_EQ(projects.Insert(), 0) << number;
  }

  // Stores the entries; the position of the last.
  uint32_t Add(const std::vector<ReceiptsBookEntry>& entries) {
    for (const ReceiptsBookEntry& e : entries) {
      book_.Append();
      receivables::ReceiptsBookEntryToTable(e, book_);
      book_.Post();
    }
    // Read after the last Post, so it belongs to the last entry of the list. Tests that go on to
    // edit a stored entry therefore put that one last.
    return book_.GetPositionBookmark();
  }

  // Walks the book from start to end and so leaves book_ behind the last record; position it again
  // before relying on a current record.
  std::vector<ReceiptsBookEntry> Stored() {
    std::vector<ReceiptsBookEntry> entries;
    for (book_.First(); !book_.Eof(); book_.Next())
      entries.push_back(receivables::ReceiptsBookEntryFromTable(book_));
    return entries;
  }

  // The setup reads: outgoing, new, start date, today, default VAT rate of 19. A new entry has no
  // position in the book yet.
  TReceiptsEntryEditor& New(bool outgoing, int64_t start = kStart) {
    return Make({outgoing, true, start, kToday, 19}, {}, std::nullopt);
  }
  // The direction is derived from the entry's own EA, so setup and entry cannot disagree. The
  // position tells the editor which stored record is its own.
  TReceiptsEntryEditor& Existing(const ReceiptsBookEntry& entry, uint32_t position) {
    return Make({entry.EA == u"A", false, kStart, kToday, 19}, entry, position);
  }
  // The fixture owns a single editor, and each call destroys the previous one. A reference
  // returned earlier dangles from then on, so finish with one editor before asking for the next.
  // The old editor is reset before lookups_ is replaced because it still refers to the old views.
  TReceiptsEntryEditor& Make(const TReceiptsEntryEditor::TSetup& setup,
                             const ReceiptsBookEntry& entry, std::optional<uint32_t> position) {
    editor_.reset();
    lookups_ = std::make_unique<cash::TReceiptsBookViews>(controll_);
    editor_ = std::make_unique<TReceiptsEntryEditor>(setup, *lookups_, entry, position);
    return *editor_;
  }

  // Types value into an amount field and leaves it.
  static void Type(TReceiptsEntryEditor& editor, TAmountField field, double value) {
    // The order matters: Enter clears the typed mark, so Typed has to follow it, and Leave comes
    // last because it must find both the mark and the new value. Without the mark a gross amount
    // computes nothing.
    editor.Enter(field);
    editor.Typed(field);
    editor.SetAmount(field, value);
    editor.Leave(field);
  }

  std::vector<TableSchema> schemas_;
  // Filled by SetUp in the order that Table() relies on.
  std::vector<std::unique_ptr<TVAccess>> views_;
  TBTRVTable book_;
  // Starts empty for every test. Tests that depend on numbers already in the book call Build after
  // adding their entries.
  ReceiptNumberCounters counters_;
  std::unique_ptr<cash::TReceiptsBookViews> lookups_;
  std::unique_ptr<TReceiptsEntryEditor> editor_;
};

// The first case starts in 2024 while today lies in 2026, so the start date wins; the second
// starts in the year of today, so today wins.
TEST_F(ReceiptsEditingTest, NewEntryTakesStartDateOutsideThisYearAndFirstRate) {
  struct Case {
    bool outgoing;
    int64_t start;
    const char* ea;
    int64_t datum;
  } cases[] = {
      {true, kStart, "A", kStart},            // another year: the window's start date
      {false, Day(2026, 2, 1), "E", kToday},  // this year: today
  };
  for (const Case& c : cases) {
    const ReceiptsBookEntry& e = New(c.outgoing, c.start).Entry();
    EXPECT_EQ(e.EA, QString::fromLatin1(c.ea));
    EXPECT_EQ(e.Datum, c.datum) << c.ea;
    EXPECT_EQ(e.MwStProz, 19);
    // Creating an entry draws no running number; that is the separate DrawNumber step.
    EXPECT_EQ(e.lfdNrA + e.lfdNrE, 0);
    EXPECT_EQ(e.Datev_Status, 0);
    // Post-calculation belongs to incoming invoices, so it is offered for "E" and not for "A".
    EXPECT_EQ(editor_->PostCalculationOffered(), !c.outgoing);
  }
}

TEST_F(ReceiptsEditingTest, AmountModesKeepNetVatGrossTotalAndDiscountInStep) {
  struct Step {
    TAmountField field;
    double value;
    // False leaves out the Typed call. The extra VAT claim is entered this way and still reaches
    // the total and the discount, whereas an unmarked gross amount has no effect on the others.
    bool typed = true;
  };
  struct Expect {
    double netto, mwst, proz, brutto, gesamt, skontoProz, skontoWert;
  };
  struct Case {
    const char* name;
    // PercentAndGross derives net and VAT from the gross amount and the rate; NetAndGross derives
    // VAT and rate from the two amounts.
    TInputMode mode;
    std::vector<Step> steps;
    // Some traces: gross 100 at 19 % is 100 / 1.19 = 84.0336, rounded to 84.03, and VAT is the
    // rest, 15.97, so both add up to the gross. A rate of -100 would make the divisor 0, hence net
    // equals gross. The discount is taken from the total including the claim: 119 + 31 = 150, and
    // 2 % of that is 3. A typed discount value works backwards: 5.95 of 119 is 5 %.
    Expect expect;
  } cases[] = {
      {"19 % and gross 119.00",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 119}},
       {100, 19, 19, 119, 119, 0, 0}},
      {"with the extra claim in the total",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 119}, {TAmountField::MwStNachforderung, 10, false}},
       {100, 19, 19, 119, 129, 0, 0}},
      {"gross rounded to cents",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 100}},
       {84.03, 15.97, 19, 100, 100, 0, 0}},
      {"rate changed after the gross",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 107}, {TAmountField::MwStProz, 7}},
       {100, 7, 7, 107, 107, 0, 0}},
      {"rate -100: no VAT, net = gross",
       TInputMode::PercentAndGross,
       {{TAmountField::MwStProz, -100}, {TAmountField::Brutto, 119}},
       {119, 0, -100, 119, 119, 0, 0}},
      {"net 100.00, then gross 119.00",
       TInputMode::NetAndGross,
       {{TAmountField::Netto, 100}, {TAmountField::Brutto, 119}},
       {100, 19, 19, 119, 119, 0, 0}},
      {"net 0 and gross 50.00",
       TInputMode::NetAndGross,
       {{TAmountField::Brutto, 50}},
       {50, 0, 0, 50, 50, 0, 0}},
      {"net typed in the rate mode computes nothing",
       TInputMode::PercentAndGross,
       {{TAmountField::Netto, 100}},
       {100, 0, 19, 0, 0, 0, 0}},
      {"a gross left untyped computes nothing",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 119, false}},
       {0, 0, 19, 119, 0, 0, 0}},
      {"discount 2 % of 119.00",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 119}, {TAmountField::SkontoProz, 2}},
       {100, 19, 19, 119, 119, 2, 2.38}},
      {"discount value 5.95 of 119.00",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 119}, {TAmountField::SkontoWert, 5.95}},
       {100, 19, 19, 119, 119, 5, 5.95}},
      {"a new gross recalculates the discount",
       TInputMode::PercentAndGross,
       {{TAmountField::SkontoProz, 2}, {TAmountField::Brutto, 238}},
       {200, 38, 19, 238, 238, 2, 4.76}},
      {"the claim recalculates the discount",
       TInputMode::PercentAndGross,
       {{TAmountField::Brutto, 119},
        {TAmountField::SkontoProz, 2},
        {TAmountField::MwStNachforderung, 31, false}},
       {100, 19, 19, 119, 150, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReceiptsEntryEditor& editor = New(false);
    // Set before the steps, because switching to the net mode changes the rate from 19 to 0. That
    // is why net 0 with gross 50 ends at rate 0 and net 50.
    editor.SetInputMode(c.mode);
    for (const Step& s : c.steps) {
      editor.Enter(s.field);
      if (s.typed) editor.Typed(s.field);
      editor.SetAmount(s.field, s.value);
      editor.Leave(s.field);
    }
    const ReceiptsBookEntry& e = editor.Entry();
    // The comparison allows for floating-point noise but not for missing rounding: an unrounded
    // 84.0336 would fail against 84.03.
    EXPECT_DOUBLE_EQ(e.Netto, c.expect.netto);
    EXPECT_DOUBLE_EQ(e.Mwst, c.expect.mwst);
    EXPECT_DOUBLE_EQ(e.MwStProz, c.expect.proz);
    EXPECT_DOUBLE_EQ(e.Brutto, c.expect.brutto);
    EXPECT_DOUBLE_EQ(e.Gesamtsumme, c.expect.gesamt);
    EXPECT_DOUBLE_EQ(e.SkontoProz, c.expect.skontoProz);
    EXPECT_DOUBLE_EQ(e.SkontoWert, c.expect.skontoWert);
  }
}

TEST_F(ReceiptsEditingTest, TypedMarksFollowKeysAndEnteringClearsThem) {
  // The two lists meet at the edges of the accepted ranges: 48 and 57 count while 47 and 58 do
  // not, 96 and 105 count while 95 and 106 do not. 107 and 109 count, but their neighbours 108 and
  // 110 do not.
  for (int key : {43, 44, 45, 46, 48, 57, 96, 105, 107, 109}) EXPECT_TRUE(cash::MarksTyped(key));
  for (int key : {8, 13, 42, 47, 58, 95, 106, 108, 110, 187, 189})
    EXPECT_FALSE(cash::MarksTyped(key)) << key;

  TReceiptsEntryEditor& editor = New(true);
  // Here Typed comes before Enter, the reverse of normal use, to show that entering a field wipes
  // a mark left from before.
  editor.Typed(TAmountField::Brutto);
  editor.Enter(TAmountField::Brutto);
  EXPECT_FALSE(editor.IsTyped(TAmountField::Brutto));
  // Entering the net mode starts the rate at 0.
  editor.SetInputMode(TInputMode::NetAndGross);
  // The entry came with the default rate of 19, so 0 proves that the switch of mode reset it.
  EXPECT_EQ(editor.Entry().MwStProz, 0);
}

TEST_F(ReceiptsEditingTest, AccountTakesNameKeyAndTermsAndAsksBeforeReplacingTerms) {
  struct Case {
    const char* name;
    bool outgoing;
    // An empty account means that the address's terms are taken without a question, even though
    // the entry already carries 5 % and its dates. Replacing one account by another asks first.
    const char* before;  // the entry's account before, "" for none
    const char* konto;
    MessageAnswer answer;
    bool asked;
    bool found;
    const char* expectName;
    double skontoProz;
    int64_t skontoDatum, zielDatum;
  } cases[] = {
      {"supplier terms 0314, due 30", false, "", "70001", MessageAnswer::Yes, false, true,
       "Großhandel Süd", 3, Day(2024, 3, 24), Day(2024, 4, 9)},
      {"customer terms 0210, due 14", true, "", "10001", MessageAnswer::Yes, false, true, "Meier",
       2, Day(2024, 3, 20), Day(2024, 3, 24)},
      {"another account, Yes: its terms", false, "70002", "70001", MessageAnswer::Yes, true, true,
       "Großhandel Süd", 3, Day(2024, 3, 24), Day(2024, 4, 9)},
      {"another account, No: the old terms", false, "70002", "70001", MessageAnswer::No, true, true,
       "Großhandel Süd", 5, Day(2024, 3, 12), Day(2024, 3, 31)},
      {"an address without terms asks nothing", false, "70001", "70002", MessageAnswer::Yes, false,
       true, "Holz Nord", 5, Day(2024, 3, 12), Day(2024, 3, 31)},
      {"a supplier's number as customer is none", true, "", "70001", MessageAnswer::Yes, false,
       false, "", 5, Day(2024, 3, 12), Day(2024, 3, 31)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dates count from the entry date, 10 March: terms "0314" put the discount date 14 days
    // later on 24 March, and 30 days to pay end on 9 April.
    ReceiptsBookEntry entry = Entry(c.outgoing ? "A" : "E", Day(2024, 3, 10), 1, "R1");
    entry.Konto = QString::fromLatin1(c.before);
    // Left empty so that an expected name can come from nowhere but the address. In the case
    // without a match it has to stay empty.
    entry.Name.clear();
    // With 100 as the gross amount the discount value equals its percentage, so 3 % must give 3
    // once the new terms are taken.
    entry.Brutto = 100;
    entry.SkontoProz = 5;
    entry.SkontoWert = 5;
    entry.SkontoDatum = Day(2024, 3, 12);
    entry.ZielDatum = Day(2024, 3, 31);
    // Position 0 will do, since this test neither stores the entry nor saves it.
    TReceiptsEntryEditor& editor = Existing(entry, 0);
    messages_->Clear();
    messages_->QueueAnswer(c.answer);
    EXPECT_EQ(editor.TakeAccount(QString::fromLatin1(c.konto), *messages_), c.found);
    const ReceiptsBookEntry& e = editor.Entry();
    EXPECT_EQ(!messages_->Messages().empty(), c.asked);
    if (c.asked) EXPECT_EQ(messages_->Messages()[0].text, cash::kTermsQuestion);
    // An unknown account is not taken over: the entry keeps the account it had, along with its
    // terms.
    EXPECT_EQ(e.Konto, QString::fromLatin1(c.found ? c.konto : c.before));
    EXPECT_EQ(e.Name, QString(c.expectName));
    EXPECT_EQ(e.SkontoProz, c.skontoProz);
    EXPECT_EQ(e.SkontoDatum, c.skontoDatum);
    EXPECT_EQ(e.ZielDatum, c.zielDatum);
    if (c.found) EXPECT_DOUBLE_EQ(e.SkontoWert, c.skontoProz);  // of a total of 100
  }
}

TEST_F(ReceiptsEditingTest, OutgoingInvoiceNumberInUseIsRefused) {
  // R-101 is added last, so own is the position of the entry edited below.
  const uint32_t own = Add({Entry("A", kStart, 1, "R-100"), Entry("E", kStart, 1, "L-7"),
                            Entry("A", kStart, 2, "R-101")});
  // The message quotes the number without the blanks around it: " R-100 " is found and shown as
  // "R-100".
  const QString refused = QStringLiteral(
      "Die Rechnungsnr. \"R-100\" ist bereits vorhanden.\n"
      "Drücken Sie \"Esc\", um die vorherige Belegnr. wieder anzuzeigen.");
  struct Case {
    const char* name;
    bool outgoing;
    bool isNew;
    const char* number;
    bool refusedExpected;
  } cases[] = {
      {"a new outgoing entry", true, true, " R-100 ", true},
      {"another outgoing entry", true, false, "R-100", true},
      {"the edited entry's own number", true, false, "R-101", false},
      {"a number only incoming entries carry", true, true, "L-7", false},
      {"a new incoming entry", false, true, "L-7", false},
      {"a number nobody carries", true, true, "R-999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // R-101 does exist in the book, but at the position the editor was given, so it does not count
    // as a duplicate of itself. A new entry has no such record to leave out.
    TReceiptsEntryEditor& editor =
        c.isNew ? New(c.outgoing) : Existing(Entry("A", kStart, 2, "R-101"), own);
    const QString refusal = editor.InvoiceNumberRefusal(QString::fromLatin1(c.number));
    // An empty text means that the number is accepted.
    EXPECT_EQ(refusal, c.refusedExpected ? refused : QString());
  }
}

TEST_F(ReceiptsEditingTest, DrawnNumberIsGivenBackWhenTheNewEntryIsCancelled) {
  counters_.Build(book_);
  TReceiptsEntryEditor& first = New(true);
  ASSERT_TRUE(first.DrawNumber(counters_, *messages_));
  EXPECT_EQ(first.Entry().lfdNrA, 1);
  // Must happen before the next New, which destroys this editor. Without it the second entry would
  // draw 2.
  first.GiveBackNumber(counters_);
  TReceiptsEntryEditor& second = New(true);
  ASSERT_TRUE(second.DrawNumber(counters_, *messages_));
  EXPECT_EQ(second.Entry().lfdNrA, 1);
  // An existing entry keeps its number and gives nothing back.
  Existing(Entry("A", kStart, 1, "R1"), 0).GiveBackNumber(counters_);
  // The 1 is the number drawn by the second entry. That editor was replaced without giving it
  // back, so destroying an editor alone does not return its number.
  EXPECT_EQ(counters_.Counter(2024, QStringLiteral("A")), 1);
}

TEST_F(ReceiptsEditingTest, NumberChangedByHandIsCheckedAndRaisesTheCounter) {
  // The book holds a trap for each rule: 5 is taken in the same year and direction, 7 in another
  // year, 9 in the other direction. The edited entry is the last one, with number 3.
  const uint32_t own =
      Add({Entry("E", Day(2024, 2, 1), 5, "L1"), Entry("E", Day(2023, 5, 1), 7, "L2"),
           Entry("A", Day(2024, 2, 1), 9, "R1"), Entry("E", Day(2024, 3, 1), 3, "L3")});
  counters_.Build(book_);
  // The highest incoming number of 2024 is 5; neither the 7 of 2023 nor the outgoing 9 counts
  // here.
  ASSERT_EQ(counters_.Counter(2024, QStringLiteral("E")), 5);
  const ReceiptsBookEntry entry = Entry("E", Day(2024, 3, 1), 3, "L3");
  // Each case starts again from the stored entry with number 3. The 7 has to stay the last case,
  // because the save after the loop stores whatever that editor holds.
  struct Case {
    int number;
    bool refused;
    int expected;
  } cases[] = {
      {5, true, 3},   // used in the entry's year
      {0, false, 3},  // no number
      {3, false, 3},  // the old one
      {9, false, 9},  // used only by the other direction
      {7, false, 7},  // used only in another year
  };
  for (const Case& c : cases) {
    TReceiptsEntryEditor& editor = Existing(entry, own);
    EXPECT_EQ(editor.ChangeRunningNumber(c.number),
              c.refused ? cash::kNumberChangeFailed : QString())
        << c.number;
    // A refused number and a 0 both leave the 3 in place, but the 0 does so without a message.
    EXPECT_EQ(editor.Entry().lfdNrE, c.expected) << c.number;
  }
  // Stored, the counter stands at least at the new number: the next new entry gets 8, not 6 and
  // later 7 a second time.
  ASSERT_EQ(editor_->Save(book_, counters_, {}, *messages_), Result::Stored);
  // The counter rises from 5 to 7 through the save; changing the number in the editor had not been
  // stored until then.
  EXPECT_EQ(counters_.Counter(2024, QStringLiteral("E")), 7);
  TReceiptsEntryEditor& next = New(false);
  ASSERT_TRUE(next.DrawNumber(counters_, *messages_));
  EXPECT_EQ(next.Entry().lfdNrE, 8);
}

TEST_F(ReceiptsEditingTest, SaveMarksTheEntryForTheOpenItemsAndDatevOrRefuses) {
  struct Case {
    const char* name;
    // Takes one required field away before the entry is stored; null leaves the entry complete.
    void (*change)(ReceiptsBookEntry&);
    // A stored edit turns 2, exported, into 1, changed. 0 and 1 stay as they are, and a refused
    // save leaves even the 2 untouched.
    int datevBefore;
    Result result;
    int datevAfter;
  } cases[] = {
      {"exported becomes changed", nullptr, 2, Result::Stored, 1},
      {"not exported stays", nullptr, 0, Result::Stored, 0},
      {"changed stays", nullptr, 1, Result::Stored, 1},
      {"no account", [](ReceiptsBookEntry& e) { e.Konto.clear(); }, 2, Result::Incomplete, 2},
      {"no name", [](ReceiptsBookEntry& e) { e.Name = QStringLiteral("  "); }, 2,
       Result::Incomplete, 2},
      {"no invoice number", [](ReceiptsBookEntry& e) { e.BelegNr.clear(); }, 2, Result::Incomplete,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReceiptsBookEntry entry = Entry("A", kStart, 4, "R4");
    entry.Datev_Status = c.datevBefore;
    if (c.change) c.change(entry);
    // The cases pile up records with the same number 4 and invoice number R4 in one book, so the
    // position is what identifies the record of the current case.
    const uint32_t position = Add({entry});
    TReceiptsEntryEditor& editor = Existing(entry, position);
    messages_->Clear();
    // Unchanged, nothing is stored.
    EXPECT_EQ(editor.Save(book_, counters_, {}, *messages_), Result::Unchanged);
    // Changes a field unrelated to the completeness check, so that Save has something to store.
    // Before this edit even an incomplete entry answers Unchanged, so that comparison comes ahead
    // of the check for missing fields.
    editor.SetText(QStringLiteral("Projektnr"), QStringLiteral("4711"));
    EXPECT_EQ(editor.Save(book_, counters_, {}, *messages_), c.result);
    // Reads the record again from the book, so the expectations below test what was stored and not
    // the editor's copy.
    ASSERT_TRUE(book_.GetDirect(position));
    const ReceiptsBookEntry stored = receivables::ReceiptsBookEntryFromTable(book_);
    EXPECT_EQ(stored.Datev_Status, c.datevAfter);
    // Storing resets nachOP from 1 to 0; a refused save leaves the 1.
    EXPECT_EQ(stored.nachOP, c.result == Result::Stored ? 0 : 1);
    if (c.result == Result::Incomplete)
      EXPECT_EQ(messages_->Messages().back().text, cash::kIncompleteText);
  }
}

TEST_F(ReceiptsEditingTest, VoucherKindsAndFields) {
  // The whole word decides, not its first letter: "Maschinen" gives S although "MATERIAL" gives M.
  // Case does not matter, umlauts included, and an unknown or empty kind falls back to S.
  const std::pair<const char*, const char*> kinds[] = {
      {"Lohn", "L"},   {"MATERIAL", "M"},  {"fremdleistung", "F"}, {"Geräte", "G"},
      {"GERÄTE", "G"}, {"Sonstiges", "S"}, {"Maschinen", "S"},     {"", "S"}};
  for (auto [kind, letter] : kinds)
    EXPECT_EQ(cash::CostKindLetter(QString::fromUtf8(kind)), QString::fromLatin1(letter)) << kind;

  ReceiptsBookEntry e = Entry("E", Day(2024, 3, 10), 3, "L-55");
  e.Konto = QStringLiteral("70001");
  e.Name = QStringLiteral("Großhandel Süd und Söhne Baustoffe GmbH & Co. KG");
  e.Projektnr = QStringLiteral("4711");
  e.Sachkonto = 3400;
  e.Netto = 100;
  e.Mwst = 19;
  e.MwStProz = 19;
  e.SkontoProz = 3;
  // The customer is passed separately because the entry's own account is the supplier's; the two
  // end up in KundenNr and KontoNr.
  const TCostVoucher v =
      cash::VoucherOf(e, QStringLiteral("10001"), QStringLiteral("Fremdleistung"),
                      QStringLiteral("KST-12345"), kToday);
  TCostVoucher expected;
  expected.KundenNr = QStringLiteral("10001");
  expected.ProjektNr = QStringLiteral("4711");
  expected.BelegNr = QStringLiteral("L-55");
  expected.BelegBez = QStringLiteral("Eingangsrechnung");
  // Two digits with a leading zero, taken from the entry's date in March.
  expected.Monat = QStringLiteral("03");
  expected.Datum = Day(2024, 3, 10);
  expected.Kennung = expected.Buchungsart = QStringLiteral("F");
  expected.KontoNr = QStringLiteral("70001");
  // The account name is cut to 30 characters, here "Großhandel Süd und Söhne Baust".
  expected.KtoBez1 = e.Name.left(30);
  expected.FibuKonto = QStringLiteral("3400");
  // The cost centre is cut to 8 characters, so "KST-12345" loses its last digit.
  expected.Kostenstelle = QStringLiteral("KST-1234");
  expected.MwSt = 19;
  // The voucher carries the net amount of 100, not the gross of 119.
  expected.GesamtPreis = 100;
  expected.AnlageDatum = kToday;
  expected.MwStPro = 19;
  expected.SkontoPro = 3;
  EXPECT_EQ(v, expected);

  // Into the cost booking journal.
  cash::TBelVoucherWriter writer(controll_);
  ASSERT_EQ(writer.Write(v), 0);
  TVAccess& bel = Table(4);
  bel.SetIndexNumber(3);
  // The journal holds a single record at this point, so the first one is the voucher just written.
  ASSERT_EQ(bel.GetFirst(), 0);
  // Trims the text, because a field read from the table may come padded with blanks.
  const auto text = [&bel](const char* field) {
    return QString::fromStdString(bel.FieldText(field)).trimmed();
  };
  EXPECT_EQ(text("BelegNr"), "L-55");
  EXPECT_EQ(text("ProjektNr"), "4711");
  EXPECT_EQ(text("KundenNr"), "10001");
  EXPECT_EQ(text("Kennung"), "F");
  EXPECT_EQ(text("Monat"), "03");
  EXPECT_EQ(text("KtoBez1"), expected.KtoBez1);
  // std::get also checks the type held: a price that is not a double, or a date that is not an
  // integer, ends the test with an exception.
  EXPECT_EQ(std::get<double>(bel.FieldValue("GesamtPreis")), 100);
  EXPECT_EQ(std::get<int64_t>(bel.FieldValue("Datum")), Day(2024, 3, 10));
}

TEST_F(ReceiptsEditingTest, PostCalculationNeedsAProjectAndFollowsTheStoredEntry) {
  AddProject("4711", "10001");
  // Makes a fresh, complete incoming entry for each save, with a net amount of 100 from the gross
  // of 119. The explicit return type keeps it a reference to the fixture's editor; the next call
  // ends that editor's life. Messages are cleared last, so what follows comes from Save.
  const auto prepared = [this](const char* project) -> TReceiptsEntryEditor& {
    TReceiptsEntryEditor& editor = New(false);
    EXPECT_TRUE(editor.DrawNumber(counters_, *messages_));
    EXPECT_TRUE(editor.TakeAccount(QStringLiteral("70001"), *messages_));
    editor.SetText(QStringLiteral("BelegNr"), QStringLiteral("L-1"));
    editor.SetText(QStringLiteral("Projektnr"), QString::fromLatin1(project));
    Type(editor, TAmountField::Brutto, 119);
    messages_->Clear();
    return editor;
  };
  RecordingWriter writer;
  // Holds a bare pointer to writer, which has to outlive each save that uses these settings.
  const TReceiptsEntryEditor::TPostCalculation costs{true, QStringLiteral("Material"),
                                                     QStringLiteral("K1"), &writer};

  // A missing project: neither the entry nor a voucher.
  for (const char* project : {"", "9999"}) {
    EXPECT_EQ(prepared(project).Save(book_, counters_, costs, *messages_), Result::NoProject);
    EXPECT_EQ(messages_->Messages().back().text, cash::kNoProjectText);
  }
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(writer.vouchers.empty());

  // The book refuses the entry: no voucher either.
  {
    // Answers the insert in place of the engine and lets other operations through. The tap lives
    // in its own block, so inserts work again for the saves after it.
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == 2) return int16_t(18);  // insert: disk full
      return std::nullopt;
    });
    EXPECT_EQ(prepared("4711").Save(book_, counters_, costs, *messages_), Result::Failed);
  }
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(writer.vouchers.empty());
  // The failed save reports exactly one message, since prepared() had cleared the earlier ones.
  EXPECT_EQ(messages_->Messages().size(), 1u);

  // A voucher that fails is shown, and the entry stays stored.
  writer.status = 5;
  // The entry is stored first and the voucher second, so a failing voucher changes neither the
  // result nor the book; it just adds a message.
  EXPECT_EQ(prepared("4711").Save(book_, counters_, costs, *messages_), Result::Stored);
  ASSERT_EQ(Stored().size(), 1u);
  ASSERT_EQ(writer.vouchers.size(), 1u);
  // This is the customer of project 4711; the entry itself carries supplier 70001.
  EXPECT_EQ(writer.vouchers[0].KundenNr, "10001");
  EXPECT_EQ(writer.vouchers[0].Kennung, "M");
  EXPECT_EQ(writer.vouchers[0].GesamtPreis, 100);
  EXPECT_EQ(writer.vouchers[0].Kostenstelle, "K1");
  EXPECT_EQ(messages_->Messages().back().text, "Fehler: 5");

  // Not ticked, or an outgoing entry: no voucher.
  writer.status = 0;
  TReceiptsEntryEditor::TPostCalculation off = costs;
  off.book = false;
  // With the option off the project is not looked up either: 9999 does not exist, yet the entry is
  // stored.
  EXPECT_EQ(prepared("9999").Save(book_, counters_, off, *messages_), Result::Stored);
  // Still the one voucher from the save before.
  EXPECT_EQ(writer.vouchers.size(), 1u);
}

}  // namespace
