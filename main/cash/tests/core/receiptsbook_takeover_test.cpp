// The journal import of the receipts book on real journal, book and address files: the pre-check
// and its protocol, new entries with their running numbers and amounts, the twelve comparisons,
// the remembered answers and the marks in the journal.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MessageService.h"
#include "ReceiptsBookFiles.h"
#include "cash/core/ReceiptsBookTakeOver.h"

namespace {

using cash::TReceiptsBookTakeOver;
using cash_test::BookEntry;
using cash_test::Day;
using cash_test::Fields;
using Outcome = TReceiptsBookTakeOver::Outcome;

constexpr int32_t kVatClaimAccount = 1789;

print::TJournalEntry Journal(const char* debKonto, const char* druckNr,
                             const char* drucknummer = "") {
  print::TJournalEntry e;
  e.debKonto = QString::fromLatin1(debKonto);
  e.druckNr = QString::fromLatin1(druckNr);
  e.drucknummer = QString::fromLatin1(drucknummer);
  return e;
}

const QString kDuplicates = QStringLiteral(
    "- Achtung: Es sind doppelte Rechnungsnummern im Journal\n"
    "  vorhanden! Sie müssen zuerst das Journal bereinigen!\n"
    "  Im Folgenden werden die doppelten Nummern aufgelistet.");
const QString kNoNumber = QStringLiteral(
    "- Achtung: Es wurden Journaleinträge gefunden, die kein\n"
    "  Datum enthalten. Sie müssen diese Einträge zunächst\n"
    "  bereinigen, sonst kann kein Import erfolgen.");
const QString kNoDebtor = QStringLiteral(
    "- Achtung: Es wurden Journaleinträge gefunden, die keine\n"
    "  Debitornummer enthalten. Sie müssen diese Einträge\n"
    "  zunächst bereinigen, sonst kann kein Import erfolgen.");

TEST(JournalPreCheck, FindsWhatCannotBeTakenOverInItsOrder) {
  struct Case {
    const char* name;
    std::vector<print::TJournalEntry> journal;
    QStringList protocol;  // empty: passes
  };
  const Case cases[] = {
      {"clean", {Journal("1", "1"), Journal("1", "2"), Journal("2", "3")}, {}},
      {"a number twice", {Journal("1", "7"), Journal("2", "7")}, {kDuplicates, "7"}},
      {"three times: listed twice",
       {Journal("1", "7"), Journal("1", "7"), Journal("1", "8"), Journal("1", "7")},
       {kDuplicates, "7", "7"}},
      // The number is DruckNummer when it is set: two DruckNr alike are no duplicate then.
      {"DruckNummer counts", {Journal("1", "5", "R-1"), Journal("1", "5", "R-2")}, {}},
      {"DruckNummer alike",
       {Journal("1", "5", "R-1"), Journal("1", "6", "R-1")},
       {kDuplicates, "R-1"}},
      {"no debtor", {Journal(" ", "1"), Journal("1", "2")}, {kNoDebtor}},
      {"no DruckNr", {Journal("1", ""), Journal("1", "2")}, {kNoNumber}},
      // Without debtor the entry's number is not looked at.
      {"no debtor and no DruckNr", {Journal("", ""), Journal("1", "")}, {kNoNumber, kNoDebtor}},
      {"all three, the numbers last",
       {Journal("", "1"), Journal("1", "4"), Journal("1", ""), Journal("2", "4")},
       {kDuplicates, kNoNumber, kNoDebtor, "4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cash::JournalCheck check = cash::CheckJournalEntries(c.journal);
    EXPECT_EQ(check.passed, c.protocol.isEmpty());
    EXPECT_EQ(check.protocol, c.protocol.join(u'\n'));
  }
}

// A journal entry and the book entry it made agree; each change is found by its comparison.
TEST(JournalComparison, EachFieldIsComparedInItsTurn) {
  print::TJournalEntry j;
  j.debKonto = "10020";
  j.debName = "Muster Bau";
  j.auftragsNr = "P-100";
  j.druckNr = "4711";
  j.datumKey = print::DateTimeToBtrvDate(QDate(2024, 3, 15));
  j.warenwert = 100;
  j.gesamtpreis = 124;
  j.mwstProzent[0] = 19;
  j.mwstWert[0] = 24;
  j.mwstNachf = 5;
  j.faelligTage = 30;
  j.skontoTage = 14;
  j.skonto = "2";
  j.skontoWert = 2.38;
  receivables::ReceiptsBookEntry b;
  b.Datum = Day(2024, 3, 15);
  cash::FillCommonFields(j, QStringLiteral("MUSTER"), kVatClaimAccount, b);
  b.SkontoProz = 2;
  b.SkontoWert = 2.38;
  ASSERT_EQ(cash::FirstDifference(j, b, QStringLiteral("MUSTER")), 0);

  struct Case {
    int difference;
    std::function<void(print::TJournalEntry&, receivables::ReceiptsBookEntry&)> change;
    bool customerFound = true;
  };
  using J = print::TJournalEntry;
  using B = receivables::ReceiptsBookEntry;
  const Case cases[] = {
      {1, [](J& j, B&) { j.warenwert = 100.01; }},
      {2, [](J& j, B&) { j.gesamtpreis = 125; }},
      {3, [](J& j, B&) { j.debKonto = "10021"; }},
      {4, [](J& j, B&) { j.auftragsNr = "P-101"; }},
      {5, [](J& j, B&) { j.debName = "Muster Hochbau"; }},
      {6, [](J& j, B&) { j.faelligTage = 31; }},
      {7, [](J& j, B&) { j.skontoTage = 10; }},
      {8, [](J& j, B&) { j.skonto = "3"; }},
      {9, [](J& j, B&) { j.skontoWert = 2.40; }},
      {10, [](J&, B& b) { b.Suchbegriff = "ANDERS"; }},
      {11, [](J& j, B&) { j.mwstNachf = 4; }},
      // The date moves the due dates too, which come first; on its own it is the twelfth.
      {6, [](J& j, B&) { j.datumKey = print::DateTimeToBtrvDate(QDate(2024, 3, 16)); }},
      {12,
       [](J& j, B&) {
         j.datumKey = print::DateTimeToBtrvDate(QDate(2024, 3, 16));
         j.faelligTage = 29;
         j.skontoTage = 13;
       }},
      // A discount needs both its percentage and its amount.
      {8, [](J& j, B&) { j.skontoWert = 0; }},
      {8, [](J& j, B&) { j.skonto.clear(); }},
      // Equal as "0.00" texts, blanks cut, an empty journal name: no difference.
      {0, [](J& j, B&) { j.warenwert = 100.004; }},
      {0, [](J& j, B&) { j.debKonto = " 10020 "; }},
      {0, [](J& j, B&) { j.debName.clear(); }},
      // Without a customer, or without a date, those comparisons are skipped.
      {0, [](J&, B& b) { b.Suchbegriff = "ANDERS"; }, false},
      {0, [](J&, B& b) { b.Datum = 0; }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    J changedJ = j;
    B changedB = b;
    cases[i].change(changedJ, changedB);
    const std::optional<QString> key =
        cases[i].customerFound ? std::optional<QString>(QStringLiteral("MUSTER")) : std::nullopt;
    EXPECT_EQ(cash::FirstDifference(changedJ, changedB, key), cases[i].difference);
  }
}

class ReceiptsBookTakeOverTest : public cash_test::ReceiptsBookFiles {
 protected:
  Outcome Run() {
    TReceiptsBookTakeOver takeOver(controll_, book_, counters_, *messages_, kVatClaimAccount);
    const Outcome outcome = takeOver.Run();
    protocol_ = takeOver.Protocol();
    handled_ = takeOver.Handled();
    return outcome;
  }
  QString LastText() const {
    return messages_->Messages().empty() ? QString() : messages_->Messages().back().text;
  }

  receivables::ReceiptNumberCounters counters_;
  QString protocol_;
  int handled_ = 0;
};

TEST_F(ReceiptsBookTakeOverTest, AJournalThatFailsThePreCheckWritesNothing) {
  AddInvoice("4711");
  AddInvoice("4711", {{"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2024, 4, 1)))}});
  EXPECT_EQ(Run(), Outcome::CheckFailed);
  EXPECT_EQ(protocol_, kDuplicates + QStringLiteral("\n4711"));
  EXPECT_EQ(LastText(),
            "Das Journal enthält fehlerhafte Einträge. Eine Übernahme in\n"
            "das Rechnungsbuch ist nur möglich, wenn Sie die Fehler\n"
            "zunächst beheben. Bitte beachten Sie das Protokoll.\n"
            "\n"
            "Der Import aus dem Journal wird abgebrochen.");
  EXPECT_TRUE(BookEntries().empty());
  for (const auto& [number, mark] : JournalMarks()) EXPECT_EQ(mark, 0) << number.toStdString();
}

TEST_F(ReceiptsBookTakeOverTest, NewInvoicesBecomeOutgoingEntriesWithTheirYearsNumbers) {
  AddCustomer("10020", "MUSTER");
  // 2024 counts on from 57; 2025 has no counter yet.
  AddToBook({BookEntry("A", Day(2024, 1, 10), 57, "4000"),
             // The supplier's invoice of the same number is another invoice.
             BookEntry("E", Day(2024, 2, 1), 3, "4711")});
  counters_.Build(book_);
  AddInvoice("4711", {{"MwstWert1", 19.0}, {"MwstNachf", 5.0}, {"OPUebernahme", int64_t(1)}});
  // A percentage without amount is no discount.
  AddInvoice("4712", {{"Drucknummer", std::string("")},
                      {"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2025, 1, 2)))},
                      {"SkontoWert", 0.0},
                      {"MwstWert1", 0.0},
                      {"DebKonto", std::string("10099")}});
  EXPECT_EQ(Run(), Outcome::Done) << AllMessages().toStdString();
  EXPECT_EQ(handled_, 2);
  EXPECT_EQ(LastText(), "2 neue bzw. aktualisierte Rechnung(en) gefunden.");

  const auto entries = BookEntries();
  ASSERT_EQ(entries.size(), 4u);
  const receivables::ReceiptsBookEntry& a = entries[2];
  EXPECT_EQ(a.EA, u"A");
  EXPECT_EQ(a.lfdNrA, 58);
  EXPECT_EQ(a.lfdNrE, 0);
  EXPECT_EQ(a.BelegNr, u"4711");
  EXPECT_EQ(a.Datum, Day(2024, 3, 15));
  EXPECT_EQ(a.Konto, u"10020");
  EXPECT_EQ(a.Name, u"Muster Bau");
  EXPECT_EQ(a.Projektnr, u"P-100");
  EXPECT_EQ(a.Suchbegriff, u"MUSTER");
  EXPECT_DOUBLE_EQ(a.Netto, 100);
  // 119,00 with 19,00 VAT of which 5,00 are the extra claim.
  EXPECT_DOUBLE_EQ(a.Brutto, 114);
  EXPECT_DOUBLE_EQ(a.Mwst, 14);
  EXPECT_DOUBLE_EQ(a.MwStProz, 19);
  EXPECT_DOUBLE_EQ(a.Gesamtsumme, 119);
  EXPECT_DOUBLE_EQ(a.MwStNachforderung, 5);
  EXPECT_EQ(a.SachkontoMwStNF, kVatClaimAccount);
  EXPECT_EQ(a.Sachkonto, 8400);
  EXPECT_EQ(a.ZielDatum, Day(2024, 4, 14));
  EXPECT_EQ(a.SkontoDatum, Day(2024, 3, 29));
  EXPECT_DOUBLE_EQ(a.SkontoProz, 2);
  EXPECT_DOUBLE_EQ(a.SkontoWert, 2.38);
  EXPECT_EQ(a.ausJournal, 1);
  EXPECT_EQ(a.nachOP, 1);
  EXPECT_EQ(a.Datev_Status, receivables::kDatevNotExported);

  // Looked up and created under its DruckNr; the first of 2025; no discount, no VAT.
  const receivables::ReceiptsBookEntry& b = entries[3];
  EXPECT_EQ(b.BelegNr, u"4712");
  EXPECT_EQ(b.lfdNrA, 1);
  EXPECT_EQ(b.Suchbegriff, u"");
  EXPECT_DOUBLE_EQ(b.SkontoProz, 0);
  EXPECT_DOUBLE_EQ(b.SkontoWert, 0);
  EXPECT_DOUBLE_EQ(b.Mwst, 0);
  EXPECT_DOUBLE_EQ(b.MwStProz, 0);
  EXPECT_DOUBLE_EQ(b.Brutto, 119);
  EXPECT_EQ(b.SachkontoMwStNF, 0);
  EXPECT_EQ(counters_.Counter(2024, "A"), 58);
  EXPECT_EQ(counters_.Counter(2025, "A"), 1);
  EXPECT_EQ(JournalMarks(), (std::vector<std::pair<QString, int>>{{"4711", 1}, {"4712", 1}}));

  // The same journal again: nothing changed, nothing counted.
  messages_->Clear();
  EXPECT_EQ(Run(), Outcome::Done);
  EXPECT_EQ(handled_, 0);
  EXPECT_EQ(AllMessages(), "Keine neuen Rechnungen gefunden.");
  EXPECT_EQ(BookEntries().size(), 4u);
}

// Three changed invoices and the answers given: what is written and what is marked.
TEST_F(ReceiptsBookTakeOverTest, ChangedInvoicesFollowTheAnswers) {
  using A = MessageAnswer;
  struct Case {
    const char* name;
    std::vector<A> answers;  // queued in order
    int questions;
    std::vector<bool> updated;
    std::vector<int> marked;
  };
  const Case cases[] = {
      {"yes to all at once", {A::YesToAll}, 1, {true, true, true}, {1, 1, 1}},
      {"yes, then no and mark, then no and no",
       {A::Yes, A::No, A::Yes, A::No, A::No},
       5,
       {true, false, false},
       {1, 1, 0}},
      // No to all on the first question, then no to all on the second: nothing is asked again.
      {"no to all twice", {A::NoToAll, A::NoToAll}, 2, {false, false, false}, {0, 0, 0}},
      {"no to all, then mark all", {A::NoToAll, A::YesToAll}, 2, {false, false, false}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (TVAccess* view : {journal_.get()}) {
      view->SetIndexNumber(0);
      while (view->GetFirst() == 0) ASSERT_EQ(view->Delete(), 0);
    }
    for (book_.First(); !book_.Eof();) book_.Delete();
    counters_ = {};
    AddInvoice("1", {{"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2024, 3, 1)))}});
    AddInvoice("2", {{"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2024, 3, 2)))}});
    AddInvoice("3", {{"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2024, 3, 3)))}});
    // The book holds them from an earlier run, 1 exported since; the journal changed them.
    ASSERT_EQ(Run(), Outcome::Done);
    for (book_.First(); !book_.Eof(); book_.Next()) {
      book_.Edit();
      book_.FieldByName("Netto")->SetValue(99.0);
      book_.FieldByName("Datev_Status")->SetValue(int64_t(2));
      book_.Post();
    }
    journal_->SetIndexNumber(0);
    for (int16_t s = journal_->GetFirst(); s == 0; s = journal_->GetNext()) {
      journal_->SetFieldValue("EABuch", int64_t(0));
      ASSERT_EQ(journal_->Update(), 0);
    }
    messages_->Clear();
    for (A answer : c.answers) messages_->QueueAnswer(answer);

    EXPECT_EQ(Run(), Outcome::Done);
    int questions = 0;
    for (const auto& m : messages_->Messages()) questions += m.question ? 1 : 0;
    EXPECT_EQ(questions, c.questions);
    EXPECT_EQ(messages_->Messages().front().text,
              "Rechnung Nr. 1 wurde geändert.\nSollen die Daten aktualisiert werden?");
    const auto entries = BookEntries();
    ASSERT_EQ(entries.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_DOUBLE_EQ(entries[i].Netto, c.updated[i] ? 100 : 99);
      // An exported entry that was written again counts as changed for the export.
      EXPECT_EQ(entries[i].Datev_Status, c.updated[i] ? 1 : 2);
      EXPECT_EQ(entries[i].lfdNrA, int(i) + 1);
      EXPECT_EQ(JournalMarks()[i].second, c.marked[i]);
    }
  }
}

TEST_F(ReceiptsBookTakeOverTest, AnEntryWithoutDruckNrIsReportedAndPassed) {
  AddInvoice("1");
  TReceiptsBookTakeOver takeOver(controll_, book_, counters_, *messages_, kVatClaimAccount);
  journal_->SetIndexNumber(0);
  ASSERT_EQ(journal_->GetFirst(), 0);
  AddInvoice("", {{"Drucknummer", std::string("")},
                  {"NrKey", std::string("X")},
                  {"DatumKey", int64_t(print::DateTimeToBtrvDate(QDate(2024, 1, 1)))}});
  // The pre-check refuses it; the take-over on its own passes it with the error.
  EXPECT_FALSE(takeOver.CheckJournal());
  EXPECT_EQ(takeOver.Protocol(), kNoNumber);
  messages_->Clear();
  EXPECT_TRUE(takeOver.TakeOverJournal());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{"Achtung: Korrupten Datensatz gefunden!\n"
                                                   "Bitte reorganisieren Sie das Journal, um\n"
                                                   "den Fehler zu beheben"});
  ASSERT_EQ(BookEntries().size(), 1u);
  EXPECT_EQ(BookEntries()[0].BelegNr, u"1");
}

}  // namespace
