// The receipts book window's rules on a real book file: the period menu and the pickers, the band
// texts and the book's filter, the deletion of a year, the search keys, the in-grid edits and the
// colours; and the lock against a second workstation in a process of its own.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <string>
#include <vector>

#include "MessageService.h"
#include "ReceiptsBookFiles.h"
#include "cash/core/ReceiptsBookView.h"

namespace {

using cash::ReceiptsBookViewSettings;
using cash_test::BookEntry;
using cash_test::Day;
using receivables::ReceiptsBookEntry;

// No picker below lies in this year, so a result shows whether it was reckoned from today or from
// the picker.
const QDate kToday(2026, 7, 14);

// Checks the range each menu code gives, and then how one picker follows when the other is moved.
TEST(ReceiptsBookPeriod, CodesAndPickers) {
  struct Case {
    int code;
    QDate startPicker;
    QDate from, to;
    bool wholeYear;
  };
  // Codes 2 and 12 are months in the start picker's year. Current month and current year go by
  // today and ignore the picker. Previous and next year go by the picker again: 2020 gives 2019
  // and 2021, not 2025 and 2027.
  const Case cases[] = {
      {2, QDate(2024, 7, 3), QDate(2024, 2, 1), QDate(2024, 2, 29), false},  // leap year
      {12, QDate(2023, 1, 1), QDate(2023, 12, 1), QDate(2023, 12, 31), false},
      {cash::kPeriodCurrentMonth, QDate(2020, 1, 1), QDate(2026, 7, 1), QDate(2026, 7, 31), false},
      {cash::kPeriodCurrentYear, QDate(2020, 5, 5), QDate(2026, 1, 1), QDate(2026, 12, 31), true},
      {cash::kPeriodPreviousYear, QDate(2020, 5, 5), QDate(2019, 1, 1), QDate(2019, 12, 31), true},
      {cash::kPeriodNextYear, QDate(2020, 5, 5), QDate(2021, 1, 1), QDate(2021, 12, 31), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const cash::DateRange r = cash::PeriodRange(c.code, c.startPicker, kToday);
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
    EXPECT_EQ(r.wholeYear, c.wholeYear);
  }
  // A code that is no period is recognised by its invalid start date.
  EXPECT_FALSE(cash::PeriodRange(16, kToday, kToday).from.isValid());

  // The start comes first, the end second. The end's day 10 lies below the start's 20 and is
  // raised to it; its month, May, is already the later one and stays.
  EXPECT_EQ(cash::EndAfterStartChange(QDate(2024, 1, 20), QDate(2024, 5, 10)), QDate(2024, 5, 20));
  // Day 31 does not exist in February, so the end stops at the last day, the 29th in 2024.
  EXPECT_EQ(cash::EndAfterStartChange(QDate(2024, 1, 31), QDate(2024, 2, 10)), QDate(2024, 2, 29));
  // The end moves into the start's year and its month is raised from February to March. Its day 10
  // is above 1 and stays.
  EXPECT_EQ(cash::EndAfterStartChange(QDate(2025, 3, 1), QDate(2024, 2, 10)), QDate(2025, 3, 10));
  // The other way round: the start takes the end's year and its day is lowered from 15 to 5, while
  // January, being before March, stays.
  EXPECT_EQ(cash::StartAfterEndChange(QDate(2024, 1, 15), QDate(2025, 3, 5)), QDate(2025, 1, 5));
  // 29.02. in a year without it becomes the first of the month.
  EXPECT_EQ(cash::StartAfterEndChange(QDate(2024, 2, 29), QDate(2025, 3, 31)), QDate(2025, 2, 1));
}

// Band text and filter are made from the same settings, so each case checks that the heading says
// what the filter lets through.
TEST(ReceiptsBookView, BandTextsAndFilters) {
  struct Case {
    const char* name;
    ReceiptsBookViewSettings view;
    const char* band;
    bool wholeYear;
    std::string filter;
  };
  // dateFilter is left at its default, which is on: the cases made from this expect a condition on
  // the date, and noDates has to switch it off.
  const auto view = [](bool outgoing, QDate from, QDate to) {
    ReceiptsBookViewSettings v;
    v.outgoing = outgoing;
    v.from = from;
    v.to = to;
    return v;
  };
  ReceiptsBookViewSettings range = view(true, QDate(2024, 1, 1), QDate(2024, 12, 31));
  range.numberFilter = true;
  // The blanks are cut, so band and filter both show 100.
  range.numberFrom = " 100 ";
  range.numberTo = "199";
  // Both ends are 100 once the blanks are cut, so one comparison for equality takes the place of
  // the range.
  ReceiptsBookViewSettings same = range;
  same.numberTo = "100";
  // In the filter each quote of the number is doubled, so the whole input stays one text to
  // compare with and its OR does not become a condition. The band shows it as typed. The empty
  // upper number again means equality.
  ReceiptsBookViewSettings quoted = view(false, QDate(2024, 3, 5), QDate(2024, 3, 5));
  quoted.numberFilter = true;
  quoted.numberFrom = "R' OR EA<>'";
  ReceiptsBookViewSettings grid = view(false, QDate(2024, 1, 1), QDate(2024, 6, 30));
  // The grid's own filter goes in brackets behind an AND, so it can only narrow the view, and the
  // band points to it.
  grid.gridFilter = "Netto>100";
  ReceiptsBookViewSettings noDates = view(false, QDate(2024, 1, 1), QDate(2024, 12, 31));
  // The dates still span a full year, but without the date filter the view is no whole year: band
  // and filter name the side only.
  noDates.dateFilter = false;
  const Case cases[] = {
      {"February", view(true, QDate(2024, 2, 1), QDate(2024, 2, 29)),
       "Ausgangsrechnungen für Februar 2024", false,
       "EA='A' AND (Datum>=\"01.02.2024\" AND Datum<=\"29.02.2024\")"},
      {"a year", view(false, QDate(2024, 1, 1), QDate(2024, 12, 31)),
       "Eingangsrechnungen für das Jahr 2024", true,
       "EA='E' AND (Datum>=\"01.01.2024\" AND Datum<=\"31.12.2024\")"},
      {"half a year", view(false, QDate(2024, 1, 1), QDate(2024, 6, 30)),
       "Eingangsrechnungen vom 01.01.2024 bis 30.06.2024", false,
       "EA='E' AND (Datum>=\"01.01.2024\" AND Datum<=\"30.06.2024\")"},
      // Two years are no year: deleting one of them would leave the view half there.
      {"two years", view(false, QDate(2023, 1, 1), QDate(2024, 12, 31)),
       "Eingangsrechnungen vom 01.01.2023 bis 31.12.2024", false,
       "EA='E' AND (Datum>=\"01.01.2023\" AND Datum<=\"31.12.2024\")"},
      {"number range", range, "Ausgangsrechnungen für das Jahr 2024  Rechn-Nr. von 100 bis 199",
       true,
       "EA='A' AND (Datum>=\"01.01.2024\" AND Datum<=\"31.12.2024\") AND (BelegNr>='100' AND "
       "BelegNr<='199')"},
      {"number equal", same, "Ausgangsrechnungen für das Jahr 2024  Rechn-Nr. = 100", true,
       "EA='A' AND (Datum>=\"01.01.2024\" AND Datum<=\"31.12.2024\") AND BelegNr='100'"},
      {"one day, a number with quotes", quoted,
       "Eingangsrechnungen für den 05.03.2024  Rechn-Nr. = R' OR EA<>'", false,
       "EA='E' AND Datum=\"05.03.2024\" AND BelegNr='R'' OR EA<>'''"},
      {"grid filter", grid, "Eingangsrechnungen vom 01.01.2024 bis 30.06.2024 [Filter beachten]",
       false, "EA='E' AND (Datum>=\"01.01.2024\" AND Datum<=\"30.06.2024\") AND (Netto>100)"},
      {"no date filter", noDates, "Eingangsrechnungen", false, "EA='E'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cash::ReceiptsBookViewTexts t = cash::ViewTexts(c.view);
    EXPECT_EQ(t.band, QString::fromUtf8(c.band));
    EXPECT_EQ(t.wholeYear, c.wholeYear);
    EXPECT_EQ(cash::BookFilter(c.view), c.filter);
  }
  // One incoming and one outgoing view from above serve for the captions, which change with the
  // side.
  const cash::ReceiptsBookViewTexts in = cash::ViewTexts(grid);
  EXPECT_EQ(in.caption, "Rechnungs-Eingangsbuch");
  EXPECT_EQ(in.accountColumn, "Lieferant-Nr.");
  EXPECT_EQ(in.nameColumn, "Lieferanten-Name");
  const cash::ReceiptsBookViewTexts out = cash::ViewTexts(range);
  EXPECT_EQ(out.caption, "Rechnungs-Ausgangsbuch");
  EXPECT_EQ(out.accountColumn, "Kunden-Nr.");
  EXPECT_EQ(out.nameColumn, "Kunden-Name");
}

// The same entry goes through several edits, each starting from what the one before left behind.
TEST(ReceiptsBookView, GridEditsAndColours) {
  ReceiptsBookEntry e;
  e.Brutto = 114;
  e.MwStNachforderung = 5;
  e.nachOP = 1;
  e.Datev_Status = receivables::kDatevExported;
  // The total is reckoned anew as 114 + 5 = 119. The last argument is the account for the VAT
  // claim, used only where the claim is edited.
  cash::ApplyGridEdit(e, cash::GridEditColumn::Betrag, 1789);
  EXPECT_DOUBLE_EQ(e.Gesamtsumme, 119);
  EXPECT_EQ(e.SachkontoMwStNF, 0);  // only an edit of the claim fills its account
  // As the editor's save: to the open items again, changed since the export.
  EXPECT_EQ(e.nachOP, 0);
  EXPECT_EQ(e.Datev_Status, receivables::kDatevChanged);
  // The entry has a claim of 5 and no account yet, so the account is filled in.
  cash::ApplyGridEdit(e, cash::GridEditColumn::MwStNF, 1789);
  EXPECT_EQ(e.SachkontoMwStNF, 1789);
  // An account that is already there is kept; 1789 does not replace 1790.
  e.SachkontoMwStNF = 1790;
  e.Datev_Status = receivables::kDatevNotExported;
  cash::ApplyGridEdit(e, cash::GridEditColumn::MwStNF, 1789);
  EXPECT_EQ(e.SachkontoMwStNF, 1790);
  // Only an exported entry turns into a changed one. One that was never exported stays as it is.
  EXPECT_EQ(e.Datev_Status, receivables::kDatevNotExported);
  e = {};
  e.Brutto = 50;
  cash::ApplyGridEdit(e, cash::GridEditColumn::MwStNF, 1789);
  EXPECT_EQ(e.SachkontoMwStNF, 0);  // no claim, no account

  // True gives the green shades and false the red ones. The even numbers 0 and 2 get the stronger
  // shade, the odd ones 3 and 1 the paler, so neighbouring rows differ.
  EXPECT_EQ(cash::BookRowColour(true, 0), (cash::RowColour{204, 255, 204}));
  EXPECT_EQ(cash::BookRowColour(true, 3), (cash::RowColour{238, 255, 238}));
  EXPECT_EQ(cash::BookRowColour(false, 2), (cash::RowColour{255, 204, 204}));
  EXPECT_EQ(cash::BookRowColour(false, 1), (cash::RowColour{255, 238, 238}));
  // The decision is made on the text of the cell: a zero is greyed in either spelling, an empty
  // cell is not.
  EXPECT_TRUE(cash::GreyVatClaimCell("0"));
  EXPECT_TRUE(cash::GreyVatClaimCell("0,00"));
  EXPECT_FALSE(cash::GreyVatClaimCell("5,00"));
  EXPECT_FALSE(cash::GreyVatClaimCell(""));
}

class ReceiptsBookViewTest : public cash_test::ReceiptsBookFiles {
 protected:
  // The side goes before the number, since an outgoing and an incoming invoice may both be 100.
  // The list comes by date and also holds entries that a filter set on book_ hides.
  std::vector<QString> Numbers() {
    std::vector<QString> numbers;
    for (const ReceiptsBookEntry& e : BookEntries()) numbers.push_back(e.EA + e.BelegNr);
    return numbers;
  }
};

TEST_F(ReceiptsBookViewTest, TheFilterShowsTheViewsEntries) {
  // The 120 of 1 March and the incoming 100 are there to be left out: the first has a fitting
  // number but the wrong month, the second the wrong side.
  AddToBook({BookEntry("A", Day(2024, 2, 1), 1, "100"), BookEntry("A", Day(2024, 2, 29), 2, "150"),
             BookEntry("A", Day(2024, 3, 1), 3, "120"), BookEntry("E", Day(2024, 2, 10), 1, "100"),
             BookEntry("A", Day(2024, 2, 15), 4, "10*"), BookEntry("A", Day(2024, 2, 16), 5, "2")});
  ReceiptsBookViewSettings v;
  v.outgoing = true;
  v.from = QDate(2024, 2, 1);
  v.to = QDate(2024, 2, 29);
  struct Case {
    bool numberFilter;
    const char* from;
    const char* to;
    QStringList expected;
  };
  // The expected numbers stand in the order of their dates, so 10* of the 15th comes before 150 of
  // the 29th.
  const Case cases[] = {
      {false, "", "", {"100", "10*", "2", "150"}},
      // Numbers compare as texts: "2" lies above "199".
      {true, "10", "199", {"100", "10*", "150"}},
      {true, "10*", "", {"10*"}},  // a pattern character is a character
      {true, "100", "100", {"100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + "-" + c.to);
    v.numberFilter = c.numberFilter;
    v.numberFrom = c.from;
    v.numberTo = c.to;
    // Each call has to replace the filter before it. If they added up, the last case would find
    // nothing, as 10* and 100 exclude each other.
    cash::ApplyBookFilter(book_, v);
    QStringList shown;
    for (book_.First(); !book_.Eof(); book_.Next())
      shown << QString::fromStdString(book_.FieldByName("BelegNr")->AsString()).trimmed();
    EXPECT_EQ(shown, c.expected);
  }
}

TEST_F(ReceiptsBookViewTest, DeletingAYearTakesItsWholeDaysUnderTheFilter) {
  // The first and last day of 2024 are both there, with a neighbour just outside the year on
  // either side. The number filter from 100 to 250 then lets only 100 and 200 be deleted; 300 lies
  // in the year but above the range.
  AddToBook({BookEntry("A", Day(2023, 12, 31), 9, "90"), BookEntry("A", Day(2024, 1, 1), 1, "100"),
             BookEntry("A", Day(2024, 12, 31), 2, "300"), BookEntry("A", Day(2025, 1, 1), 1, "101"),
             BookEntry("E", Day(2024, 5, 1), 1, "100"), BookEntry("A", Day(2024, 6, 1), 3, "200")});
  receivables::ReceiptNumberCounters counters;
  counters.Build(book_);
  ReceiptsBookViewSettings v;
  v.outgoing = true;
  v.from = QDate(2024, 1, 1);
  v.to = QDate(2024, 12, 31);
  v.numberFilter = true;
  v.numberFrom = "100";
  v.numberTo = "250";

  // A question not confirmed stops before anything is deleted.
  for (int no = 0; no < 3; ++no) {
    SCOPED_TRACE(no);
    messages_->Clear();
    // The count no is how many questions are agreed to before Cancel. The first two take Yes, the
    // third takes Ok.
    for (int i = 0; i < no; ++i)
      messages_->QueueAnswer(i < 2 ? MessageAnswer::Yes : MessageAnswer::Ok);
    messages_->QueueAnswer(MessageAnswer::Cancel);
    EXPECT_FALSE(cash::ConfirmYearDeletion(true, 2024, *messages_));
    // Cancel ends the questions at once: with one agreed to, two were asked and the third never
    // appears.
    EXPECT_EQ(messages_->Messages().size(), size_t(no + 1));
  }
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::Yes);
  messages_->QueueAnswer(MessageAnswer::Ok);
  ASSERT_TRUE(cash::ConfirmYearDeletion(true, 2024, *messages_));
  EXPECT_EQ(questions_.size(), 0);
  EXPECT_EQ(messages_->Messages()[0].text,
            "Möchten Sie alle Ausgangsrechnungen für das Jahr 2024 löschen?");
  EXPECT_EQ(messages_->Messages()[1].text,
            "Sind Sie sich wirklich sicher, dass Sie alle Ausgangsrechnungen für das Jahr 2024 "
            "löschen möchten?");
  EXPECT_EQ(messages_->Messages()[2].text,
            "Es werden jetzt alle Ausgangsrechnungen für das Jahr 2024 gelöscht und stehen "
            "anschließend nicht mehr zur Verfügung!");

  messages_->Clear();
  cash::ApplyBookFilter(book_, v);
  // Set so that the check further down can show that the deletion gives the book back with the
  // index it had.
  book_.SetIndexName(receivables::kReaKeyNumber);
  EXPECT_EQ(cash::DeleteYear(book_, true, 2024, counters, *messages_), 2);
  EXPECT_EQ(AllMessages(), "Es wurden 2 Rechnungen gelöscht.");
  EXPECT_EQ(book_.IndexName(), receivables::kReaKeyNumber);
  // Left are the two other years, the incoming invoice and the 300 outside the number range.
  EXPECT_EQ(Numbers(), (std::vector<QString>{"A90", "E100", "A300", "A101"}));
  EXPECT_EQ(counters.Counter(2024, "A"), 0);
  // The counter of the other side is not touched by the deletion.
  EXPECT_EQ(counters.Counter(2024, "E"), 1);

  messages_->Clear();
  // The same call again finds nothing under the filter and says so with a text of its own.
  EXPECT_EQ(cash::DeleteYear(book_, true, 2024, counters, *messages_), 0);
  EXPECT_EQ(AllMessages(), "Keine Rechnungen gelöscht.");
}

TEST_F(ReceiptsBookViewTest, SearchKeysFollowTheAddresses) {
  AddCustomer("10020", "MUSTER");
  // A customer whose record has no search key.
  AddCustomer("10030", "");
  AddCustomer("70001", "LIEFER", "K");
  std::vector<ReceiptsBookEntry> entries = {
      BookEntry("A", Day(2024, 1, 1), 1, "1"), BookEntry("A", Day(2024, 1, 2), 2, "2"),
      BookEntry("A", Day(2024, 1, 3), 3, "3"), BookEntry("A", Day(2024, 1, 4), 4, "4"),
      BookEntry("A", Day(2024, 1, 5), 5, "5"), BookEntry("E", Day(2024, 1, 6), 1, "6")};
  // Read together with keys: the first entry changes from ALT to MUSTER, the second to an empty
  // key, the third has no account and is passed, the fourth has an unknown account and becomes
  // empty, and the fifth is right already. That makes three changes. The sixth is incoming and
  // hidden by the filter.
  const char* accounts[] = {"10020", "10030", "", "10099", "10020", "70001"};
  const char* keys[] = {"ALT", "ALT", "ALT", "ALT", "MUSTER", "ALT"};
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i].Konto = accounts[i];
    entries[i].Suchbegriff = keys[i];
  }
  AddToBook(entries);
  ReceiptsBookViewSettings v;
  v.outgoing = true;
  v.from = QDate(2024, 1, 1);
  v.to = QDate(2024, 12, 31);
  cash::ApplyBookFilter(book_, v);

  EXPECT_TRUE(cash::ConfirmSearchKeyUpdate(*messages_));
  messages_->Clear();
  // Without account passed; a customer without key or without record leaves an empty key.
  EXPECT_EQ(cash::UpdateSearchKeys(book_, cash::AddressKeys(controll_, true), *messages_), 3);
  EXPECT_EQ(AllMessages(), "Aktualisierung der Suchbegriffe abgeschlossen.\nGeänderte Einträge: 3");
  std::vector<QString> found;
  for (const ReceiptsBookEntry& e : BookEntries()) found.push_back(e.Suchbegriff);
  EXPECT_EQ(found, (std::vector<QString>{"MUSTER", "", "ALT", "", "MUSTER", "ALT"}));

  messages_->Clear();
  v.outgoing = false;
  cash::ApplyBookFilter(book_, v);
  // Now only the supplier's entry is in view, and its ALT becomes the key of 70001.
  EXPECT_EQ(cash::UpdateSearchKeys(book_, cash::AddressKeys(controll_, false), *messages_), 1);
  messages_->Clear();
  // An entry whose key already agrees is not counted, so a second run reports no change.
  EXPECT_EQ(cash::UpdateSearchKeys(book_, cash::AddressKeys(controll_, false), *messages_), 0);
  EXPECT_EQ(AllMessages(),
            "Aktualisierung der Suchbegriffe abgeschlossen.\nEs wurden keine Einträge geändert.");
  // Without the addresses nothing is overwritten.
  messages_->Clear();
  EXPECT_EQ(cash::UpdateSearchKeys(book_, {}, *messages_), 0);
  // The missing addresses are reported as an error, so this 0 can be told from a run that found
  // nothing to change.
  EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
}

// Another workstation in a process of its own holds the book or asks for it.
class LockHolder {
 public:
  // Also runs when an ASSERT leaves the test early, so no process stays behind holding the book.
  ~LockHolder() { Release(); }
  // Returns the line the other process prints, "0" for taken and "1" for held elsewhere. Having
  // read it, the test knows that the attempt is over and need not wait. Without a start or an
  // answer within ten seconds each, it returns "not started".
  QByteArray Take(const QString& book) {
    // The helper program has to lie in the same folder as the test program.
    process_.start(
        QCoreApplication::applicationDirPath() + QStringLiteral("/cash_receiptsbook_lock_holder"),
        {book});
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(10000)) return "not started";
    return process_.readLine().trimmed();
  }
  // The process dies without letting go of anything itself.
  bool Kill() {
    process_.kill();
    return process_.waitForFinished(10000);
  }
  void Release() {
    // Nothing is left to do after Kill, or when Take was never called.
    if (process_.state() == QProcess::NotRunning) return;
    // The other process reads its standard input until it closes, so this makes it end by itself,
    // in contrast to Kill.
    process_.closeWriteChannel();
    process_.waitForFinished(10000);
  }

 private:
  QProcess process_;
};

// The book has no entries here, so the lock cannot depend on there being a record to hold.
TEST_F(ReceiptsBookViewTest, OneWorkstationAtATimeAlsoOnAnEmptyBook) {
  ASSERT_TRUE(BookEntries().empty());
  const QString refusal = QStringLiteral(
      "Das Modul Ein-/Ausgangsbuch kann nicht aufgerufen werden,\n"
      "da momentan ein anderer Arbeitsplatz auf dieses Modul zugreift.");
  {
    LockHolder other;
    ASSERT_EQ(other.Take(BookPath()), "0");
    cash::TReceiptsBookLock lock;
    EXPECT_EQ(lock.Take(controll_, *messages_), cash::TReceiptsBookLock::Result::HeldElsewhere);
    // A refused attempt leaves the object without the lock, and the same object can try again
    // later, as it does below.
    EXPECT_FALSE(lock.Held());
    EXPECT_EQ(Texts(MessageKind::Error), QStringList{refusal});
    // The book itself still opens here, for reading what the other one wrote.
    TBTRVTable book;
    OpenBook(book);
    EXPECT_TRUE(book.Active());
    // A process that dies leaves nothing held.
    ASSERT_TRUE(other.Kill());
    messages_->Clear();
    // The same object succeeds once the other process is dead, and without any message.
    EXPECT_EQ(lock.Take(controll_, *messages_), cash::TReceiptsBookLock::Result::Taken);
    EXPECT_TRUE(messages_->Messages().empty());

    LockHolder third;
    EXPECT_EQ(third.Take(BookPath()), "1");
    // A second window of this program is refused like another workstation.
    cash::TReceiptsBookLock second;
    // Both objects live in one process, so a lock that only told processes apart would let this
    // one through.
    EXPECT_EQ(second.Take(BookPath(), *messages_), cash::TReceiptsBookLock::Result::HeldElsewhere);
    lock.Release();
    EXPECT_EQ(second.Take(BookPath(), *messages_), cash::TReceiptsBookLock::Result::Taken);
  }
  LockHolder later;
  // The block above ended without a call to Release for second, so its destructor must have let go
  // of the book.
  EXPECT_EQ(later.Take(BookPath()), "0");
}

}  // namespace
