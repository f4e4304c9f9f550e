// The receipts book on a file the table catalogue creates: every field at the offset of its
// layout and its five keys; the running numbers per direction and calendar year, built from the
// stored entries, drawn, given back and taken over; the refusal of a file in the older, shorter
// layout and of one whose status field reads as no number; the journal's conversion once per
// firm.

#include <gtest/gtest.h>

#include <QDate>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BTRVErrors.h"
#include "BTRVTables.h"
#include "DataDirFixture.h"
#include "RecordLayout.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "receivables/core/ReceiptsBook.h"

namespace {

using namespace receivables_test;
using receivables::BookOpening;
using receivables::ReceiptNumberCounters;
using receivables::ReceiptsBookEntry;

const std::vector<Row> kReaLayout = {
    {0, "lfdNrE", I, 4},
    {4, "lfdNrA", I, 4},
    {8, "ID", I, 4},
    {12, "EA", S, 1},
    {13, "Datum", Date, 4},
    {17, "BelegNr", S, 15},
    {32, "Projektnr", S, 15},
    {47, "ZielDatum", Date, 4},
    {51, "SkontoDatum", Date, 4},
    {55, "SkontoProz", D, 8},
    {63, "SkontoWert", D, 8},
    {71, "Konto", S, 15},
    {86, "Name", S, 40},
    {126, "Netto", D, 8},
    {134, "MwStKZ", I, 1},
    {135, "Mwst", D, 8},
    {143, "MwStProz", D, 8},
    {151, "Brutto", D, 8},
    {159, "ausJournal", I, 1},
    {160, "ausOP", I, 1},
    {161, "ausFibu", I, 1},
    {162, "nachJour", I, 1},
    {163, "nachOP", I, 1},
    {164, "nachFibu", I, 1},
    {165, "Sachkonto", I, 4},
    {169, "Suchbegriff", S, 30},
    {199, "Datev_Status", I, 1},
    {200, "MwStNachforderung", D, 8},
    {208, "SachkontoMwStNF", I, 4},
    {212, "Gesamtsumme", D, 8},
};
constexpr int kReaLength = 220;

int64_t Day(int year, int month, int day) {
  return QDate(1899, 12, 30).daysTo(QDate(year, month, day));
}

ReceiptsBookEntry Entry(const char* ea, int64_t datum, int number, const char* belegNr = "R1") {
  ReceiptsBookEntry e;
  e.EA = QString::fromLatin1(ea);
  e.Datum = datum;
  (e.EA == "E" ? e.lfdNrE : e.lfdNrA) = number;
  e.BelegNr = QString::fromLatin1(belegNr);
  return e;
}

class ReceiptsBookTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    schemas_ = controll_test::TestSchemas();
    schema_ = *FindTableSchema(schemas_, "REA_Table");
  }

  std::string BookPath() const { return (DataPath() + "WR_REA_1.DAT").toStdString(); }

  // The book as the window opens it: fields from a definition, the file by its path.
  std::function<bool(TBTRVTable&)> Opener(const TableSchema& schema) const {
    return [schema, path = BookPath()](TBTRVTable& table) {
      DefineTable(schema, table);
      table.SetTableName(path);
      table.SetIndexName(receivables::kReaKeyDate);
      table.Open();
      return table.Active();
    };
  }
  std::function<bool(TBTRVTable&)> Opener() const { return Opener(schema_); }

  // A file made through the catalogue, as the program's first opening makes it.
  void CreateBook() {
    auto view = View("REA_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableRea, *view)) << AllMessages().toStdString();
  }

  void Add(const std::vector<ReceiptsBookEntry>& entries) {
    TBTRVTable book;
    ASSERT_TRUE(Opener()(book));
    for (const ReceiptsBookEntry& e : entries) {
      book.Append();
      receivables::ReceiptsBookEntryToTable(e, book);
      book.Post();
    }
  }

  // The definition with Datev_Status as a text of one character, or without it.
  TableSchema WithStatusAsText(bool keep) const {
    TableSchema schema = schema_;
    auto& fields = schema.fields;
    const auto status = std::find_if(fields.begin(), fields.end(),
                                     [](const SchemaField& f) { return f.name == "Datev_Status"; });
    if (keep)
      status->type = TBTRVDataType::btString;
    else
      fields.erase(status);
    return schema;
  }

  std::vector<TableSchema> schemas_;
  TableSchema schema_;
};

TEST_F(ReceiptsBookTest, EveryFieldLiesAtItsOffset) {
  EXPECT_TRUE(Tiles(kReaLayout, kReaLength));
  CreateBook();
  EXPECT_EQ(controll_test::StatOf(QString::fromStdString(BookPath()))->recordLength, kReaLength);
  std::string image(kReaLength, '\0');
  {
    TBTRVTable book;
    ASSERT_TRUE(Opener()(book));
    book.Append();
    int i = 0;
    for (const Row& row : kReaLayout) {
      const TFieldValue value = ValueFor(row, ++i);
      book.FieldByName(row.name)->SetValue(value);
      PutValue(image, row, value);
    }
    book.Post();
    // The entry read and written again is the same entry.
    const ReceiptsBookEntry entry = receivables::ReceiptsBookEntryFromTable(book);
    EXPECT_EQ(entry.Name.size(), 40);
    book.Append();
    receivables::ReceiptsBookEntryToTable(entry, book);
    book.Post();
  }
  auto view = View("REA_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableRea, *view));
  int records = 0;
  for (int16_t s = view->GetFirst(); s == 0; s = view->GetNext(), ++records)
    EXPECT_EQ(std::memcmp(view->RecordBuffer(), image.data(), image.size()), 0)
        << records << ": " << Differences(view->RecordBuffer(), image);
  EXPECT_EQ(records, 2);
}

TEST_F(ReceiptsBookTest, ANewFileCarriesTheFiveKeys) {
  CreateBook();
  // Every year numbers from 1 again: two entries of one number and direction.
  Add({Entry("A", Day(2024, 3, 1), 1), Entry("A", Day(2025, 3, 1), 1)});
  TBTRVTable book;
  ASSERT_TRUE(Opener()(book));
  EXPECT_EQ(book.RecordCount(), 2);
  const TBTRVIndexes& keys = book.IndexDefs();
  const std::vector<std::string> fields = {"lfdNrE;EA", "lfdNrA;EA", "Datum", "Konto", "BelegNr"};
  ASSERT_EQ(keys.Count(), int(fields.size()));
  for (int k = 0; k < keys.Count(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(keys[k].Name(), std::to_string(k));
    EXPECT_EQ(keys[k].Fields(), fields[size_t(k)]);
    EXPECT_TRUE(keys[k].IndexFlags().Contains(TBTIIndexFlag::Duplicates));
    EXPECT_TRUE(keys[k].IndexFlags().Contains(TBTIIndexFlag::Modifiable));
  }
}

// The counters start at the highest stored number of each year and direction; 31.12. and 01.01.
// count apart, another direction counts nowhere.
TEST_F(ReceiptsBookTest, TheCountersBuildFromTheStoredEntries) {
  CreateBook();
  Add({Entry("A", Day(2024, 12, 31), 57), Entry("A", Day(2025, 1, 1), 1),
       Entry("A", Day(2024, 6, 15), 12), Entry("E", Day(2024, 12, 31), 8),
       Entry("X", Day(2024, 5, 1), 99), Entry("", Day(2024, 5, 2), 98)});
  TBTRVTable book;
  ASSERT_TRUE(Opener()(book));
  book.SetIndexName(receivables::kReaKeyAccount);
  ReceiptNumberCounters counters;
  counters.Build(book);
  EXPECT_EQ(book.IndexName(), receivables::kReaKeyAccount);
  EXPECT_EQ(counters.Counter(2024, "A"), 57);
  EXPECT_EQ(counters.Counter(2025, "A"), 1);
  EXPECT_EQ(counters.Counter(2024, "E"), 8);
  EXPECT_EQ(counters.Counter(2025, "E"), -1);
  EXPECT_EQ(counters.Counter(2024, "X"), -1);
  EXPECT_EQ(counters.Draw(2024, "A", *messages_), 58);
  EXPECT_EQ(counters.Draw(2025, "A", *messages_), 2);
  EXPECT_EQ(counters.Draw(2025, "E", *messages_), 1);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(ReceiptsBookTest, AnEmptyBookStartsEveryYearAtOne) {
  CreateBook();
  TBTRVTable book;
  ASSERT_EQ(receivables::OpenReceiptsBook(book, Opener(), *messages_), BookOpening::Ready);
  ReceiptNumberCounters counters;
  counters.Build(book);
  EXPECT_EQ(counters.Counter(2026, "A"), -1);
  EXPECT_EQ(counters.Draw(2026, "A", *messages_), 1);
  EXPECT_EQ(counters.Draw(2026, "E", *messages_), 1);
  EXPECT_TRUE(messages_->Messages().empty());
}

// The book opened as the window opens it writes its texts in the OEM code page, so that the
// catalogue's views (the open items' import among them) read the same names.
TEST_F(ReceiptsBookTest, TextsAreStoredInTheOemCodePage) {
  CreateBook();
  {
    TBTRVTable book;
    ASSERT_EQ(receivables::OpenReceiptsBook(book, Opener(), *messages_), BookOpening::Ready);
    ReceiptsBookEntry e;
    e.EA = QStringLiteral("A");
    e.lfdNrA = 1;
    e.Name = QStringLiteral("Großhandel Süd");
    book.Append();
    receivables::ReceiptsBookEntryToTable(e, book);
    book.Post();
  }
  auto view = View("REA_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableRea, *view));
  ASSERT_EQ(view->GetFirst(), 0);
  EXPECT_EQ(QString::fromStdString(view->FieldText("Name")).trimmed(),
            QStringLiteral("Großhandel Süd"));
}

// Two-digit years below 81 are of this century; 80 is 2080, 81 is 1981.
TEST_F(ReceiptsBookTest, TwoDigitYears) {
  const struct {
    int year, full;
  } cases[] = {{0, 2000}, {26, 2026}, {80, 2080}, {81, 1981}, {99, 1999}, {2024, 2024}};
  for (const auto& c : cases) EXPECT_EQ(ReceiptNumberCounters::FullYear(c.year), c.full);
  ReceiptNumberCounters counters;
  EXPECT_EQ(counters.Draw(80, "A", *messages_), 1);
  EXPECT_EQ(counters.Draw(2080, "A", *messages_), 2);
  EXPECT_EQ(counters.Draw(81, "A", *messages_), 1);
  EXPECT_EQ(counters.Counter(1981, "A"), 1);
  EXPECT_EQ(counters.Counter(1980, "A"), -1);
}

// A number goes back only while it is the last one drawn: once a later entry drew the next
// number, giving the earlier one back would hand out that later number again.
TEST_F(ReceiptsBookTest, GivingANumberBack) {
  struct Case {
    const char* name;
    std::vector<int> kept;  // entries drawn and stored before the one cancelled (none: 0)
    bool drawAfter;         // another entry drew a number after the cancelled one
    int next;               // the number the next new entry gets
  } cases[] = {
      {"the last drawn", {1, 2}, false, 3},
      {"after a later draw", {1, 2}, true, 5},
      {"the first of the year", {}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReceiptNumberCounters counters;
    for (size_t i = 0; i < c.kept.size(); ++i) counters.Draw(2026, "E", *messages_);
    const int cancelled = counters.Draw(2026, "E", *messages_);
    if (c.drawAfter) counters.Draw(2026, "E", *messages_);  // drawn and stored: 4
    counters.GiveBack(2026, "E", cancelled);
    EXPECT_EQ(counters.Draw(2026, "E", *messages_), c.next);
  }
  ReceiptNumberCounters counters;
  counters.GiveBack(2026, "A", 5);  // a year without a counter stays without
  EXPECT_EQ(counters.Counter(2026, "A"), -1);
}

TEST_F(ReceiptsBookTest, TakeOverAndDeletedYears) {
  ReceiptNumberCounters counters;
  EXPECT_EQ(counters.NextForTakeOver(2026, "A"), 1);
  EXPECT_EQ(counters.Counter(2026, "A"), -1);  // asking draws nothing
  counters.TakenOver(2026, "A");
  EXPECT_EQ(counters.NextForTakeOver(2026, "A"), 2);
  counters.TakenOver(2026, "A");
  EXPECT_EQ(counters.Draw(2026, "A", *messages_), 3);
  counters.ClearYear(2026, "A");
  EXPECT_EQ(counters.Draw(2026, "A", *messages_), 1);
  EXPECT_EQ(counters.Draw(2026, "E", *messages_), 1);
}

// An entry typed with the number -1 leaves its counter there: the next draw would give 0.
TEST_F(ReceiptsBookTest, ADrawOfNoNumberIsRefused) {
  ReceiptNumberCounters counters;
  counters.Raise(2026, "A", -1);
  EXPECT_EQ(counters.Draw(2026, "A", *messages_), 0);
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Kann keine automaitsche Nr. vergeben.")});
}

// A file of the older layout (records of 203 bytes, a filler after nachFibu) is refused before
// any field is read.
TEST_F(ReceiptsBookTest, AFileOfTheOlderLayoutIsRefused) {
  TableSchema old = schema_;
  std::erase_if(old.fields, [](const SchemaField& f) { return f.offset >= 165; });
  SchemaField filler;
  filler.name = "Filler";
  filler.offset = 165;
  filler.size = 38;
  old.fields.push_back(filler);
  ASSERT_EQ(old.RecordLength(), 203);
  CreateDataFile(old, BookPath(), true);
  {
    TBTRVTable table;
    DefineTable(old, table);
    table.SetTableName(BookPath());
    table.Open();
    table.Append();
    table.FieldByName("EA")->SetAsString("A");
    table.Post();
  }
  TBTRVTable book;
  EXPECT_EQ(receivables::OpenReceiptsBook(book, Opener(), *messages_), BookOpening::BadLayout);
  EXPECT_FALSE(book.Active());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral(
                "Achtung: Es wurde festgestellt, dass die vorliegende Datenbankdatei für\n"
                "das Rechnungsbuch nicht verwendet werden kann.\n"
                "Bitte führen Sie eine Reorganisation des Rechnungsbuches durch.\n"
                "Anschließend können Sie das Rechnungsbuch verwenden.")});
}

TEST_F(ReceiptsBookTest, ABookThatDoesNotOpenIsUnavailable) {
  const std::function<bool(TBTRVTable&)> refusing = [](TBTRVTable&) { return false; };
  for (const auto& open : {Opener(), refusing}) {  // no file; an opener that gives up
    messages_->Clear();
    TBTRVTable book;
    EXPECT_EQ(receivables::OpenReceiptsBook(book, open, *messages_), BookOpening::Unavailable);
    EXPECT_FALSE(book.Active());
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{QStringLiteral(
                  "Es ist ein Fehler aufgetreten, das Rechnungsbuch ist nicht verfügbar.")});
  }
}

// The first entry's status must read as a whole number: a definition that gives the byte as a
// letter, or has no such field, asks for the reorganisation; an empty book passes.
TEST_F(ReceiptsBookTest, AStatusThatIsNoNumberAsksForTheReorganisation) {
  const QString reorganise = QStringLiteral(
      "Achtung: Die Datentabelle für das Rechnungsbuch muss\n"
      "vor der Verwendung reorganisiert werden.\n"
      "\n"
      "Bitte führen Sie eine Reorganisation des Rechnungsbuches durch.\n"
      "Anschließend können Sie das Rechnungsbuch verwenden.");
  const TableSchema asText = WithStatusAsText(true);
  const TableSchema without = WithStatusAsText(false);
  struct Case {
    const char* name;
    const TableSchema& schema;  // the definition the book is opened with
    const char* stored;         // the status byte as a letter; nullptr: an empty book
    BookOpening opening;
  } cases[] = {
      {"empty, status as a letter", asText, nullptr, BookOpening::Ready},
      {"status as a letter", asText, "x", BookOpening::NeedsReorganisation},
      {"status as a digit", asText, "2", BookOpening::Ready},
      {"no status field", without, "2", BookOpening::NeedsReorganisation},
      {"a digit read as its code", schema_, "2", BookOpening::Ready},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateDataFile(schema_, BookPath(), true);
    if (c.stored) {
      TBTRVTable table;
      ASSERT_TRUE(Opener(asText)(table));
      table.Append();
      table.FieldByName("EA")->SetAsString("E");
      table.FieldByName("Datev_Status")->SetAsString(c.stored);
      table.Post();
    }
    messages_->Clear();
    TBTRVTable book;
    EXPECT_EQ(receivables::OpenReceiptsBook(book, Opener(c.schema), *messages_), c.opening);
    const bool ready = c.opening == BookOpening::Ready;
    EXPECT_EQ(book.Active(), ready);
    EXPECT_EQ(Texts(MessageKind::Error), ready ? QStringList() : QStringList{reorganise});
  }
}

class ConversionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, registry_.path());
  }

  bool Marked(const QString& firm) {
    return UserRegistry(QStringLiteral("konvertiert"))
        .ReadBool(QStringLiteral("EINAUSBUCH KZ 6.6 ") + firm, false);
  }

  bool Convert(const QString& firm, bool succeeds) {
    return receivables::ConvertJournalOnce(
        firm,
        [&] {
          ++runs_;
          return succeeds;
        },
        messages_);
  }

  QTemporaryDir registry_;
  RecordingMessageService messages_;
  int runs_ = 0;
};

// The marker is per firm digit: converting firm 1 leaves firm 2 to be converted.
TEST_F(ConversionTest, TheJournalIsConvertedOncePerFirm) {
  EXPECT_EQ(receivables::JournalConversionMarker("1"), "EINAUSBUCH KZ 6.6 1");
  EXPECT_TRUE(Convert("1", true));
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(Marked("1"));
  EXPECT_FALSE(Marked("2"));
  EXPECT_TRUE(Convert("1", true));
  EXPECT_EQ(runs_, 1);
  EXPECT_TRUE(Convert("2", true));
  EXPECT_EQ(runs_, 2);
  EXPECT_TRUE(Marked("2"));
  EXPECT_TRUE(messages_.Messages().empty());
}

TEST_F(ConversionTest, AFailedConversionRunsAgainNextTime) {
  UserRegistry(QStringLiteral("konvertiert"))
      .WriteString(QStringLiteral("EINAUSBUCH KZ 6.6 3"), QStringLiteral("kaputt"));
  EXPECT_FALSE(Convert("3", false));  // an unreadable marker counts as not converted
  EXPECT_EQ(runs_, 1);
  EXPECT_FALSE(Marked("3"));
  ASSERT_EQ(messages_.Messages().size(), 1u);
  EXPECT_EQ(messages_.Messages()[0].kind, MessageKind::Error);
  EXPECT_EQ(messages_.Messages()[0].text, QStringLiteral("Konvertierung der Daten fehlgeschlagen!\n"
                                                         "Bitte beenden Sie dieses Modul und "
                                                         "starten\n"
                                                         "Sie es erneut."));
  EXPECT_TRUE(Convert("3", true));
  EXPECT_EQ(runs_, 2);
  EXPECT_TRUE(Marked("3"));
}

}  // namespace
