// The take-over of journal and receipts-book entries into the open items on files the catalogue
// makes from the schemas: the fields an item gets from an entry of either journal layout and from
// the receipts book, the questions for an item on file (answers for all held per question and per
// run, a closed box deciding nothing), payments and dunning kept when an item is written again,
// two suppliers' invoices of one number, an entry another workstation holds, a write failing in
// the middle, and a receipts book that cannot be used.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ControllTables.h"
#include "DataDirFixture.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "projectdata/core/DocJournal.h"
#include "receivables/core/OpenItemImport.h"
#include "receivables/tests/core/RecordLockHolder.h"

namespace {

using receivables::OpenItem;
using receivables::TOpenItemImport;
using Outcome = TOpenItemImport::TOutcome;
using Values = std::map<std::string, TFieldValue>;
using A = MessageAnswer;

const QDate kDayZero(1899, 12, 30);

double Day(int year, int month, int day) {
  return double(kDayZero.daysTo(QDate(year, month, day)));
}

std::string S(const char* text) {
  return text;
}

const QString kFailure = QStringLiteral(
    "Auf die Datenbank vom Rechnungsbuch bzw. Offene Posten wird momentan zugegriffen.\n"
    "Somit kann das Modul Offene Posten nicht geöffnet werden. Das Fenster wird geschlossen.");

QString Changed(const char* number, const char* source = "Journal") {
  return QStringLiteral(
             "Rechnung Nr. %1 wurde im %2 geändert.\n"
             "Sollen die Daten aktualisiert werden?")
      .arg(QString::fromLatin1(number), QString::fromLatin1(source));
}
QString MarkAnyway(const char* number) {
  return QStringLiteral(
             "Soll die Rechnung Nr. %1 für die OP-Übernahme\n"
             "trotzdem als übernommen gekennzeichnet werden?")
      .arg(QString::fromLatin1(number));
}

class OpenItemImportTest : public controll_test::DataFilesTest {
 protected:
  std::unique_ptr<TVAccess> Opened(TableId table) {
    auto view = View(TControllTables::TableDef(table)->DdfTable);
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  void Insert(TableId table, const Values& values) {
    auto view = Opened(table);
    view->Clear();
    for (const auto& [name, value] : values) view->SetFieldValue(name, value);
    ASSERT_EQ(view->Insert(), 0);
  }

  // An invoice as the document print books it, in the layout's own date form.
  static Values Invoice(bool old, const std::string& nr, const QDate& date = QDate(2026, 3, 2)) {
    const TFieldValue dateValue = old ? TFieldValue(date.toString(u"dd.MM.yy").toStdString())
                                      : TFieldValue(int64_t(print::DateTimeToBtrvDate(date)));
    Values v = {{"AuftragsNr", S("4711      ")},
                {"DebKonto", S("10020")},
                {"DebName", S("Muster Bau GmbH")},
                {"DruckNr", nr.substr(0, 8)},
                {"NrKey", nr.substr(0, old ? 8 : 9)},
                {"DruckDatum", dateValue},
                {"DatumKey", dateValue},
                {"MwStProzent1", 19.0},
                {"MwStProzent2", 7.0},
                {"MwstWert1", 190.0},
                {"MwstWert2", 3.5},
                {"EinzelBtr1", 1000.0},
                {"EinzelBtr2", 50.0},
                {"Gesamtpreis", 1243.5},
                {"Faellig_Tage", int64_t(30)},
                {"Skonto", S("2,5")},
                {"SkontoWert", 24.87},
                {"SkontoTage", int64_t(10)}};
    if (!old) v["Drucknummer"] = nr;
    return v;
  }
  void Book(const std::vector<Values>& entries, bool old = false) {
    for (const Values& v : entries) Insert(old ? kTableJournalOld : kTableJournal, v);
  }

  // A receipts-book entry of that direction, account and number.
  static Values Receipt(const char* ea, const char* konto, const char* nr) {
    return {{"EA", S(ea)},
            {"Konto", S(konto)},
            {"BelegNr", S(nr)},
            {"Name", S("Holz Meier KG")},
            {"Datum", int64_t(Day(2026, 4, 1))},
            {"Netto", 84.03},
            {"Mwst", 15.97},
            {"MwStProz", 19.0},
            {"Brutto", 100.0},
            {"Gesamtsumme", 100.0}};
  }

  // The items by number (and account, for an incoming one).
  std::map<std::string, OpenItem> Items() {
    std::map<std::string, OpenItem> items;
    auto view = Opened(kTableOp);
    view->SetIndexNumber(receivables::kOpKeyId);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      const OpenItem item = receivables::OpenItemFromBuffer(*view);
      std::string key = item.BelegNr.toStdString();
      if (item.EinAus == receivables::kIncoming) key += "/" + item.Konto.toStdString();
      EXPECT_TRUE(items.emplace(key, item).second) << key;
    }
    return items;
  }

  // Each source entry's mark by its number.
  std::map<std::string, int64_t> Marks(TableId table, const char* number, const char* mark) {
    std::map<std::string, int64_t> marks;
    auto view = Opened(table);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext())
      marks[view->FieldText(number)] = std::get<int64_t>(view->FieldValue(mark));
    return marks;
  }
  std::map<std::string, int64_t> JournalMarks(bool old = false) {
    return Marks(old ? kTableJournalOld : kTableJournal, "NrKey", "OPUebernahme");
  }

  // Every journal entry unmarked again, as the journal window's reset does.
  void ResetJournalMarks() {
    auto view = Opened(kTableJournal);
    for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext()) {
      view->SetFieldValue("OPUebernahme", int64_t(0));
      ASSERT_EQ(view->Update(), 0);
    }
  }

  Outcome Import(bool mitREBuch = false) {
    TOpenItemImport import(controll_, *messages_, mitREBuch);
    if (mitREBuch && !import.Prepare()) return Outcome::Failed;
    const Outcome outcome = import.ImportInvoices();
    counts_ = import.Counts();
    return outcome;
  }

  QStringList Questions() const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.question) texts << m.text;
    return texts;
  }

  // Starts the holder on the record of table at position; its answer is the lock's status.
  QByteArray Hold(TableId table, uint32_t position) {
    return holder_.Hold(*Opened(table), position);
  }
  void Release() { ASSERT_TRUE(holder_.Release()); }

  receivables::TImportCounts counts_;
  receivables_test::RecordLockHolder holder_;
};

// ---- What an item gets from its source

TEST_F(OpenItemImportTest, AJournalInvoiceBecomesAnOutgoingItem) {
  Values invoice = Invoice(false, "R-2026-104");
  Values credit = Invoice(false, "G-2026-7");
  credit["Gesamtpreis"] = -100.0;
  credit["MwstWert1"] = -15.97;
  credit["MwstWert2"] = 0.0;
  credit["EinzelBtr1"] = 0.0;  // no net given: the gross less the taxes
  credit["EinzelBtr2"] = 0.0;
  Values done = Invoice(false, "R-2026-9");
  done["OPUebernahme"] = int64_t(1);  // taken over before: never looked at again
  Book({invoice, credit, done});

  ASSERT_EQ(Import(), Outcome::Done) << AllMessages().toStdString();
  EXPECT_EQ(AllMessages(), QString());
  EXPECT_EQ(counts_.walked, 3);
  EXPECT_EQ(counts_.created, 2);
  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);

  const OpenItem& i = items.at("R-2026-104");
  EXPECT_EQ(i.EinAus, u"A");
  EXPECT_EQ(i.Konto, u"10020");
  EXPECT_EQ(i.Name, u"Muster Bau GmbH");
  EXPECT_EQ(i.Buchtext, u"AR, Muster Bau GmbH");
  EXPECT_EQ(i.KommNr, u"4711");
  EXPECT_EQ(i.Belegdatum, Day(2026, 3, 2));
  EXPECT_EQ(i.Faellig, 30);
  EXPECT_EQ(i.Zieldatum, Day(2026, 4, 1));
  EXPECT_EQ(i.ZlGerWartet, Day(2026, 4, 1));
  EXPECT_EQ(i.SkontoDatum, Day(2026, 3, 12));
  EXPECT_EQ(i.SkontoProz, 2);
  EXPECT_NEAR(i.SkontoWert, 24.87, 1e-9);
  EXPECT_NEAR(i.Brutto[0], 1243.5, 1e-9);
  EXPECT_EQ(i.MwSt, (std::array<double, 3>{19.0, 7.0, 0}));
  EXPECT_NEAR(i.Steuer[0], 190.0, 1e-9);
  EXPECT_NEAR(i.Steuer[1], 3.5, 1e-9);
  EXPECT_NEAR(i.Netto[0], 1000.0, 1e-9);
  EXPECT_NEAR(i.Netto[1], 50.0, 1e-9);
  EXPECT_NEAR(i.Nochoffen, 1243.5, 1e-9);
  EXPECT_EQ(i.Bezahlt, 0.0);
  EXPECT_FALSE(i.DTA);

  const OpenItem& g = items.at("G-2026-7");
  EXPECT_EQ(g.Buchtext, u"G,  Muster Bau GmbH");
  EXPECT_NEAR(g.Brutto[0], -100.0, 1e-9);
  EXPECT_NEAR(g.Nochoffen, -100.0, 1e-9);
  EXPECT_NEAR(g.Netto[0], -84.03, 1e-9);

  EXPECT_EQ(JournalMarks(),
            (std::map<std::string, int64_t>{{"G-2026-7", 1}, {"R-2026-10", 1}, {"R-2026-9", 1}}));
  // Nothing left: a second import asks nothing and writes nothing.
  ASSERT_EQ(Import(), Outcome::Done);
  EXPECT_EQ(counts_.created + counts_.updated + counts_.markedOnly, 0);
  EXPECT_TRUE(Questions().isEmpty());
}

// The old layout has no Drucknummer: an entry goes by its NrKey, and its text dates are read with
// the two-digit-year rule.
TEST_F(OpenItemImportTest, AnOldJournalEntryGoesByItsNrKeyAndTextDates) {
  Values in98 = Invoice(true, "R-98-1");
  in98["DruckDatum"] = S("05.03.98");
  Values in05 = Invoice(true, "R-05-1");
  in05["DruckDatum"] = S("05.03.05");
  Book({in98, in05}, true);

  TOpenItemImport import(controll_, *messages_, false);
  ASSERT_EQ(import.ImportInvoices(), Outcome::Done) << AllMessages().toStdString();
  EXPECT_TRUE(import.OldJournalLayout());
  const auto items = Items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items.at("R-98-1").Belegdatum, Day(1998, 3, 5));
  EXPECT_EQ(items.at("R-98-1").Zieldatum, Day(1998, 4, 4));
  EXPECT_EQ(items.at("R-05-1").Belegdatum, Day(2005, 3, 5));
  EXPECT_EQ(JournalMarks(true), (std::map<std::string, int64_t>{{"R-05-1", 1}, {"R-98-1", 1}}));
}

TEST_F(OpenItemImportTest, AReceiptsBookEntryBecomesAnItemOfItsDirection) {
  Values claim = Receipt("A", "10020", "R-2026-5");
  claim["MwStNachforderung"] = 19.0;
  claim["Gesamtsumme"] = 119.0;
  claim["Projektnr"] = S("4711");
  claim["ZielDatum"] = int64_t(Day(2026, 5, 1));
  claim["SkontoDatum"] = int64_t(Day(2026, 4, 10));
  claim["SkontoProz"] = 3.0;
  claim["SkontoWert"] = 3.57;
  Values supplier = Receipt("E", "70001", "L-88");  // no due or discount date: the invoice date
  Values credit = Receipt("E", "70002", "L-89");
  credit["Gesamtsumme"] = -50.0;
  credit["Brutto"] = -50.0;
  Values nameless = Receipt("E", "70003", "L-90");
  nameless["Name"] = S("");
  Values done = Receipt("A", "10020", "R-2026-6");
  done["nachOP"] = int64_t(1);
  Values noDirection = Receipt("", "10020", "R-2026-7");
  for (const Values& v : {claim, supplier, credit, nameless, done, noDirection})
    Insert(kTableRea, v);

  ASSERT_EQ(Import(true), Outcome::Done) << AllMessages().toStdString();
  EXPECT_EQ(AllMessages(), QString());
  EXPECT_EQ(counts_.created, 4);
  const auto items = Items();
  ASSERT_EQ(items.size(), 4u);

  const OpenItem& a = items.at("R-2026-5");
  EXPECT_EQ(a.EinAus, u"A");
  EXPECT_EQ(a.Buchtext, u"AR, Holz Meier KG");
  EXPECT_EQ(a.KommNr, u"4711");
  EXPECT_EQ(a.Belegdatum, Day(2026, 4, 1));
  EXPECT_EQ(a.Zieldatum, Day(2026, 5, 1));
  EXPECT_EQ(a.ZlGerWartet, Day(2026, 5, 1));
  EXPECT_EQ(a.SkontoDatum, Day(2026, 4, 10));
  EXPECT_EQ(a.SkontoProz, 3);
  EXPECT_EQ(a.Faellig, 0);
  // The VAT extra claim goes into the gross and the tax.
  EXPECT_NEAR(a.Brutto[0], 119.0, 1e-9);
  EXPECT_NEAR(a.Steuer[0], 34.97, 1e-9);
  EXPECT_NEAR(a.Netto[0], 84.03, 1e-9);
  EXPECT_NEAR(a.MwSt[0], 19.0, 1e-9);
  EXPECT_NEAR(a.Nochoffen, 119.0, 1e-9);

  const OpenItem& e = items.at("L-88/70001");
  EXPECT_EQ(e.EinAus, u"E");
  EXPECT_EQ(e.Buchtext, u"ER, Holz Meier KG");
  EXPECT_EQ(e.Zieldatum, Day(2026, 4, 1));
  EXPECT_EQ(e.SkontoDatum, Day(2026, 4, 1));
  EXPECT_NEAR(e.Brutto[0], 100.0, 1e-9);
  EXPECT_NEAR(e.Steuer[0], 15.97, 1e-9);
  EXPECT_EQ(items.at("L-89/70002").Buchtext, u"G,  Holz Meier KG");
  EXPECT_NEAR(items.at("L-89/70002").Nochoffen, -50.0, 1e-9);
  EXPECT_EQ(items.at("L-90/70003").Buchtext, u"ER");

  const auto marks = Marks(kTableRea, "BelegNr", "nachOP");
  for (const char* nr : {"R-2026-5", "L-88", "L-89", "L-90", "R-2026-6"})
    EXPECT_EQ(marks.at(nr), 1) << nr;
  EXPECT_EQ(marks.at("R-2026-7"), 0);
}

// ---- An item on file

// Two items on file and their entries unmarked again; the answers are given in order.
TEST_F(OpenItemImportTest, TheQuestionsDecideWhatHappensToAnItemOnFile) {
  struct Case {
    const char* name;
    std::vector<A> answers;
    QStringList questions;
    std::vector<bool> updated;  // per invoice
    std::vector<int64_t> marks;
  };
  const QString c1 = Changed("R-1"), c2 = Changed("R-2");
  const QString m1 = MarkAnyway("R-1"), m2 = MarkAnyway("R-2");
  const Case cases[] = {
      {"yes, yes", {A::Yes, A::Yes}, {c1, c2}, {true, true}, {1, 1}},
      {"yes to all", {A::YesToAll}, {c1}, {true, true}, {1, 1}},
      {"no, mark; no, do not",
       {A::No, A::Yes, A::No, A::No},
       {c1, m1, c2, m2},
       {false, false},
       {1, 0}},
      {"no to all, mark all", {A::NoToAll, A::YesToAll}, {c1, m1}, {false, false}, {1, 1}},
      {"no to all, no to all", {A::NoToAll, A::NoToAll}, {c1, m1}, {false, false}, {0, 0}},
      // Yes to all for marking does not answer the update question.
      {"no, mark all; yes", {A::No, A::YesToAll, A::Yes}, {c1, m1, c2}, {false, true}, {1, 1}},
      // A box closed without an answer decides neither.
      {"closed; yes", {A::Cancel, A::Yes}, {c1, c2}, {false, true}, {0, 1}},
  };
  Book({Invoice(false, "R-1"), Invoice(false, "R-2")});
  ASSERT_EQ(Import(), Outcome::Done);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetJournalMarks();
    // The journal's total changed since: 1000 on the items, 1243.5 in the journal.
    {
      auto items = Opened(kTableOp);
      for (int16_t s = items->GetFirst(); s == 0; s = items->GetNext()) {
        items->SetFieldValue("Brutto1", 1000.0);
        ASSERT_EQ(items->Update(), 0);
      }
    }
    messages_->Clear();
    for (A answer : c.answers) messages_->QueueAnswer(answer);
    ASSERT_EQ(Import(), Outcome::Done) << AllMessages().toStdString();
    EXPECT_EQ(Questions(), c.questions);
    const auto items = Items();
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(items.at("R-1").Brutto[0] != 1000.0, c.updated[0]);
    EXPECT_EQ(items.at("R-2").Brutto[0] != 1000.0, c.updated[1]);
    const auto marks = JournalMarks();
    EXPECT_EQ(marks.at("R-1"), c.marks[0]);
    EXPECT_EQ(marks.at("R-2"), c.marks[1]);
  }
}

// The answers for all entries last one run: a new import asks again, and an entry answered No
// twice comes up again.
TEST_F(OpenItemImportTest, EveryImportStartsWithoutAnswers) {
  Book({Invoice(false, "R-1"), Invoice(false, "R-2")});
  ASSERT_EQ(Import(), Outcome::Done);
  ResetJournalMarks();
  messages_->QueueAnswer(A::YesToAll);
  ASSERT_EQ(Import(), Outcome::Done);
  EXPECT_EQ(counts_.updated, 2);

  ResetJournalMarks();
  messages_->Clear();
  for (A answer : {A::No, A::No, A::No, A::No}) messages_->QueueAnswer(answer);
  ASSERT_EQ(Import(), Outcome::Done);
  const QStringList twice = {Changed("R-1"), MarkAnyway("R-1"), Changed("R-2"), MarkAnyway("R-2")};
  EXPECT_EQ(Questions(), twice);

  messages_->Clear();
  for (A answer : {A::No, A::No, A::No, A::No}) messages_->QueueAnswer(answer);
  ASSERT_EQ(Import(), Outcome::Done);
  EXPECT_EQ(Questions(), twice);
  EXPECT_EQ(JournalMarks(), (std::map<std::string, int64_t>{{"R-1", 0}, {"R-2", 0}}));
}

// An item written again from a changed invoice keeps what was paid, dunned and sent to the bank.
TEST_F(OpenItemImportTest, AnUpdatedItemKeepsItsPayments) {
  Book({Invoice(false, "R-1")});
  ASSERT_EQ(Import(), Outcome::Done);
  {
    auto items = Opened(kTableOp);
    ASSERT_EQ(items->GetFirst(), 0);
    OpenItem paid = receivables::OpenItemFromBuffer(*items);
    paid.Bezahlt = 500.0;
    paid.BezahltSkonto = 20.0;
    paid.Nochoffen = 723.5;
    paid.Mahnstufe = 2;
    paid.Mahndate = {Day(2026, 5, 1), Day(2026, 5, 15), 0};
    paid.Mahngebuehr = {5.0, 7.5, 0};
    paid.MahnGebGes = 12.5;
    paid.Buchtext2 = QStringLiteral("Abschlag erhalten");
    paid.DTA = true;
    receivables::OpenItemToBuffer(paid, *items);
    ASSERT_EQ(items->Update(), 0);
  }
  const OpenItem before = Items().at("R-1");
  {
    auto journal = Opened(kTableJournal);
    ASSERT_EQ(journal->GetFirst(), 0);
    journal->SetFieldValue("OPUebernahme", int64_t(0));
    journal->SetFieldValue("Gesamtpreis", 1300.0);
    ASSERT_EQ(journal->Update(), 0);
  }
  messages_->QueueAnswer(A::Yes);
  ASSERT_EQ(Import(), Outcome::Done);
  const OpenItem after = Items().at("R-1");
  EXPECT_NEAR(after.Brutto[0], 1300.0, 1e-9);
  EXPECT_NEAR(after.Nochoffen, 780.0, 1e-9);
  // Everything but the gross and what is still open is as it was.
  OpenItem expected = before;
  expected.Brutto[0] = after.Brutto[0];
  expected.Nochoffen = after.Nochoffen;
  EXPECT_EQ(after, expected);
}

// A supplier's number is its own: two suppliers' invoices of one number are two items, and only
// the same supplier's invoice again is an item on file.
TEST_F(OpenItemImportTest, TwoSuppliersInvoicesOfOneNumberAreTwoItems) {
  Insert(kTableRea, Receipt("E", "70001", "4711"));
  Insert(kTableRea, Receipt("E", "70002", "4711"));
  ASSERT_EQ(Import(true), Outcome::Done) << AllMessages().toStdString();
  EXPECT_TRUE(Questions().isEmpty());
  EXPECT_EQ(counts_.created, 2);

  Insert(kTableRea, Receipt("E", "70002", "4711"));
  messages_->QueueAnswer(A::Yes);
  ASSERT_EQ(Import(true), Outcome::Done);
  EXPECT_EQ(Questions(), QStringList{Changed("4711", "Rechnungsbuch")});
  EXPECT_EQ(counts_.updated, 1);
  const auto items = Items();
  EXPECT_EQ(items.size(), 2u);
  EXPECT_TRUE(items.count("4711/70001") && items.count("4711/70002"));
}

// ---- Other workstations and failures

// An entry another workstation holds is left for the next import; the others go through.
TEST_F(OpenItemImportTest, AnEntryHeldElsewhereWaitsForTheNextImport) {
  Book({Invoice(false, "R-1"), Invoice(false, "R-2"), Invoice(false, "R-3")});
  uint32_t position = 0;
  {
    auto journal = Opened(kTableJournal);
    journal->SetIndexNumber(1);
    journal->SetFieldValue("NrKey", S("R-2"));
    ASSERT_EQ(journal->GetEqual(), 0);
    position = journal->Position();
  }
  ASSERT_EQ(Hold(kTableJournal, position), QByteArray("0"));

  ASSERT_EQ(Import(), Outcome::Done) << AllMessages().toStdString();
  EXPECT_EQ(AllMessages(), QString());
  EXPECT_EQ(counts_.heldElsewhere, 1);
  EXPECT_EQ(counts_.created, 2);
  EXPECT_EQ(JournalMarks(), (std::map<std::string, int64_t>{{"R-1", 1}, {"R-2", 0}, {"R-3", 1}}));

  Release();
  ASSERT_EQ(Import(), Outcome::Done);
  EXPECT_EQ(counts_.heldElsewhere, 0);
  EXPECT_EQ(counts_.created, 1);
  EXPECT_EQ(Items().size(), 3u);
  EXPECT_EQ(JournalMarks().at("R-2"), 1);
  // The import left no lock behind.
  EXPECT_EQ(Hold(kTableJournal, position), QByteArray("0"));
}

// Another workstation that takes an entry over between the walk's read and the lock has taken
// it: the mark is read again under the lock.
TEST_F(OpenItemImportTest, AnEntryTakenOverMeanwhileIsLeftAlone) {
  Values v = Invoice(false, "R-1");
  v["DebKonto"] = S("47110");
  Book({v});
  auto other = Opened(kTableJournal);
  bool marked = false;
  {
    // The locking read of the one entry carries the key of the walk's last read: its account.
    controll_test::EngineTap tap([&](uint16_t operation, const char* key) {
      if (operation == btrieve::op::kGetDirect && !marked &&
          std::string_view(key, 6) == std::string_view("\x05"
                                                       "47110")) {
        marked = true;
        EXPECT_EQ(other->GetFirst(), 0);
        other->SetFieldValue("OPUebernahme", int64_t(1));
        EXPECT_EQ(other->Update(), 0);
      }
      return std::optional<int16_t>();
    });
    ASSERT_EQ(Import(), Outcome::Done) << AllMessages().toStdString();
  }
  EXPECT_TRUE(marked);
  EXPECT_EQ(counts_.created, 0);
  EXPECT_TRUE(Items().empty());
  EXPECT_EQ(AllMessages(), QString());
}

// A write that fails ends the import with its message; what was written before stays.
TEST_F(OpenItemImportTest, AFailureInTheMiddleKeepsWhatWasWritten) {
  Book({Invoice(false, "R-1"), Invoice(false, "R-2"), Invoice(false, "R-3")});
  int inserts = 0;
  {
    controll_test::EngineTap tap([&inserts](uint16_t operation, const char*) {
      std::optional<int16_t> answer;
      if (operation == btrieve::op::kInsert && ++inserts == 2) answer = btrieve::status::kDiskFull;
      return answer;
    });
    EXPECT_EQ(Import(), Outcome::Failed);
  }
  EXPECT_EQ(Texts(MessageKind::Error), QStringList{kFailure});
  EXPECT_EQ(counts_.created, 1);
  const auto items = Items();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items.count("R-1"));
  EXPECT_EQ(JournalMarks(), (std::map<std::string, int64_t>{{"R-1", 1}, {"R-2", 0}, {"R-3", 0}}));
  // The entry that failed was let go: the next import takes the rest over.
  messages_->Clear();
  ASSERT_EQ(Import(), Outcome::Done);
  EXPECT_EQ(counts_.created, 2);
}

TEST_F(OpenItemImportTest, AReceiptsBookThatCannotBeUsedStopsThePreparation) {
  const QString path = DataPath() + QStringLiteral("WR_REA_1.DAT");
  const QString inUse = QStringLiteral(
      "Das Rechnungsbuch wird zurzeit verwendet. Somit kann das Modul\n"
      "Offene Posten nicht geöffnet werden. Das Fenster wird geschlossen.");
  // Held exclusively, as a reorganisation on another workstation holds it.
  Opened(kTableRea);
  {
    controll_test::ExclusiveHold hold(path);
    ASSERT_EQ(hold.Status(), 0);
    TOpenItemImport import(controll_, *messages_, true);
    EXPECT_FALSE(import.Prepare());
    // The engine's own words follow: the file is held exclusively (88).
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{inUse + QStringLiteral("\nREA_OpenItems (Status: 88 on %1)").arg(path)});
  }

  // Records of the older, shorter layout.
  messages_->Clear();
  controll_test::RemoveDataFile(path);
  TableSchema old = *FindTableSchema(controll_test::TestSchemas(), "REA_Table");
  std::erase_if(old.fields, [](const SchemaField& f) { return f.offset >= 165; });
  SchemaField filler;
  filler.name = "Filler";
  filler.offset = 165;
  filler.size = 38;
  old.fields.push_back(filler);
  ASSERT_EQ(old.RecordLength(), 203);
  CreateDataFile(old, path.toStdString(), true);
  TOpenItemImport import(controll_, *messages_, true);
  EXPECT_FALSE(import.Prepare());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral(
                "Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei\n"
                "des Rechnungsbuches, welche für die Offenen Posten benötigt wird, nicht\n"
                "verwendet werden kann.\n"
                "\n"
                "Bitte führen Sie eine Reorganisation des Rechnungsbuches durch.\n"
                "Anschließend können Sie die Offenen Posten wieder verwenden.")});
  EXPECT_EQ(import.ImportInvoices(), Outcome::Failed);
  EXPECT_TRUE(Items().empty());
}

TEST_F(OpenItemImportTest, TheProgressIsToldEveryFewHundredEntries) {
  Values v = Invoice(false, "X");
  v["OPUebernahme"] = int64_t(1);
  {
    auto journal = Opened(kTableJournal);
    for (int i = 0; i < 600; ++i) {
      journal->Clear();
      for (const auto& [name, value] : v) journal->SetFieldValue(name, value);
      ASSERT_EQ(journal->Insert(), 0);
    }
  }
  std::vector<int> told;
  TOpenItemImport import(controll_, *messages_, false);
  ASSERT_EQ(import.ImportInvoices([&told](int done) { told.push_back(done); }), Outcome::Done);
  EXPECT_EQ(told, (std::vector<int>{250, 500, 600}));
}

}  // namespace
