// The overview's scanned lists on real engine files: the customer list (the search rule, one line
// per account and search key, a restart while reading, a failed read) and the detailed invoice
// list (types, dates, the order, a number in two projects, the final invoice wherever its line
// stands, the stop, the number search).
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QStringList>

#include "EventWait.h"
#include "btrieve_api.h"
#include "projects/core/OverviewLists.h"
#include "projects/tests/OverviewListsFixture.h"

namespace {

using projects::TCustomerListModel;
using projects::TInvoiceListModel;

// Key and search text are both upper-cased before they are compared, but only from a to z. "mü"
// therefore finds "Müller", where the ü is the same, but not "MÜLLER". An empty search matches
// every key, a key shorter than the search text doesn't match, and blanks inside the text count.
TEST(CustomerSearch, UpperCasesOnlyTheLettersAToZ) {
  struct Case {
    const char* key;
    const char* search;
    bool matches;
  } cases[] = {
      {"Mayer", "ma", true},  {"MAYER", "ma", true},    {"mAyer", "MA", true},
      {"Meier", "ma", false}, {"M", "ma", false},       {"Mayer", "", true},
      {"Müller", "mü", true}, {"MÜLLER", "mü", false},  {"müller", "MÜ", false},
      {"MÜLLER", "MÜ", true}, {"Ma yer", "ma y", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        projects::CustomerSearchMatches(QString::fromUtf8(c.key), QString::fromUtf8(c.search)),
        c.matches)
        << c.key << " / " << c.search;
}

// Drives the customer list model over the fixture's project file. The model reads in slices from
// the event loop, so the tests start it and then serve events until it reports Finished.
class CustomerListTest : public projects_test::OverviewData {
 protected:
  // The base class has to be set up first, because the model is given the plain pointer to the
  // view.
  void SetUp() override {
    OverviewData::SetUp();
    model_.SetView(projects_.get());
  }

  // The customers of the fixture, project numbers ascending within a search key.
  void AddCustomers() {
    // P1 and P4 share account and search key, and P1 is the first of the two. Its record position
    // is kept so that a test can tell which of them an entry refers to.
    first100_ = AddCustomerProject("P1", "100", "MAIER", "Maier Bau");
    AddCustomerProject("P2", "200", "mahler");
    AddCustomerProject("P3", "300", "MAIER", "Maier Haus");
    AddCustomerProject("P4", "100", "MAIER", "Maier Bau");
    AddCustomerProject("P5", "500", "Müller");
    AddCustomerProject("P6", "600", "MÜLLER");
    AddCustomerProject("P7", "700", "Bauer");
    AddCustomerProject("P8", "800", "mann");
  }

  // The spy is attached before Start so that no Finished signal is missed. True means that the
  // reading ended in time, reported its end exactly once and is no longer active.
  bool Read(const QString& search) {
    QSignalSpy finished(&model_, &TCustomerListModel::Finished);
    model_.Start(search);
    return ServeEventsUntil([&] { return finished.count() > 0; }, 10000, 5) &&
           finished.count() == 1 && !model_.Reading();
  }

  // The keys of the lines, comma-separated.
  std::string Keys() const {
    QStringList keys;
    for (const auto& e : model_.Entries()) keys << e.Key;
    return keys.join(u',').toStdString();
  }

  TCustomerListModel model_;
  uint32_t first100_ = 0;
};

// The lines follow the search key without regard to case: mahler, MAIER, mann. The two MAIER lines
// stay apart because their accounts differ, and blanks around the search text are ignored.
TEST_F(CustomerListTest, SelectsByTheSearchTextAndListsEachAccountAndKeyOnce) {
  AddCustomers();
  struct Case {
    const char* search;
    const char* keys;
  } cases[] = {
      {"ma", "200mahler,100MAIER,300MAIER,800mann"},
      {"MA", "200mahler,100MAIER,300MAIER,800mann"},
      {" mai ", "100MAIER,300MAIER"},
      {"mü", "500Müller"},
      {"MÜ", "600MÜLLER"},
      {"x", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Read(QString::fromUtf8(c.search))) << c.search;
    EXPECT_EQ(Keys(), c.keys) << c.search;
  }
  // Without a search text all 8 records are read but only 7 lines appear, since P4 repeats the
  // account and key of P1.
  ASSERT_TRUE(Read(QString()));
  EXPECT_EQ(model_.rowCount(), 7);
  EXPECT_EQ(model_.RecordsRead(), 8);
}

// Accounts 100 and 300 give one line each. The entry for 100 must point to the record of P1 and
// not to its repetition P4. An index past the last line returns null.
TEST_F(CustomerListTest, AnEntryHoldsItsFirstRecordAndItsLine) {
  AddCustomers();
  ASSERT_TRUE(Read(QStringLiteral("maier")));
  ASSERT_EQ(model_.rowCount(), 2);
  const projects::TCustomerEntry* entry = model_.Entry(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->Kind, QStringLiteral("F"));
  EXPECT_EQ(entry->Position, first100_);
  EXPECT_EQ(entry->Line, QStringLiteral("100 MAIER\tFirma Maier Bau Bau"));
  EXPECT_EQ(model_.data(model_.index(1), Qt::DisplayRole).toString(),
            QStringLiteral("300 MAIER\tFirma Maier Haus Bau"));
  EXPECT_EQ(model_.Entry(2), nullptr);
}

// Of the 30 customers, each third one is a Martin, which leaves 20 named Zander. The list must
// hold those 20 and nothing from the abandoned first reading.
TEST_F(CustomerListTest, ANewTextWhileReadingLeavesTheLastTextsList) {
  for (int i = 0; i < 30; ++i)
    AddCustomerProject(QStringLiteral("P%1").arg(i, 3, 10, QChar('0')),
                       std::to_string(1000 + i).c_str(), i % 3 ? "Zander" : "Martin");
  // Small slices make the model report progress several times during the reading, so the restart
  // below falls in the middle of it.
  model_.SetSliceRecords(4);
  QSignalSpy finished(&model_, &TCustomerListModel::Finished);
  bool restarted = false;
  // Start is called from within the model's own signal while a reading is active. The flag is
  // needed because the second reading reports progress too and would otherwise be restarted over
  // and over.
  QObject::connect(&model_, &TCustomerListModel::Progress, [&](int read) {
    if (read < 8 || restarted) return;
    restarted = true;
    EXPECT_TRUE(model_.Reading());
    model_.Start(QStringLiteral("za"));
  });
  model_.Start(QString());
  ASSERT_TRUE(ServeEventsUntil([&] { return finished.count() > 0; }, 10000, 5));
  EXPECT_TRUE(restarted);
  // Gives a late Finished signal of the first reading the chance to arrive, so the count of 1
  // really shows that the abandoned reading stays silent.
  QCoreApplication::processEvents();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(model_.Search(), QStringLiteral("za"));
  EXPECT_EQ(model_.rowCount(), 20);
  for (const auto& e : model_.Entries()) EXPECT_TRUE(e.Key.endsWith(QStringLiteral("Zander")));
}

TEST_F(CustomerListTest, AFailedReadEndsTheReadingWithWhatWasRead) {
  AddCustomers();
  int nexts = 0;
  // The tap sees each engine call: returning a status replaces the call's result, and nullopt lets
  // it through. It is set after the customers were added, so the third step to a next record
  // during the reading fails. The first record and two successful steps make the 3 records read,
  // and these stay in the list.
  controll_test::EngineTap tap([&](uint16_t operation, const char*) -> std::optional<int16_t> {
    if (operation == btrieve::op::kGetNext && ++nexts == 3) return int16_t(2);
    return std::nullopt;
  });
  ASSERT_TRUE(Read(QString()));
  EXPECT_EQ(model_.RecordsRead(), 3);
  EXPECT_EQ(Keys(), "700Bauer,200mahler,100MAIER");
}

// Drives the invoice list model over two views, the projects and their invoice lines. As with the
// customers, the scan runs from the event loop.
class InvoiceListTest : public projects_test::OverviewData {
 protected:
  void SetUp() override {
    OverviewData::SetUp();
    model_.SetViews(projects_.get(), lines_.get());
  }

  // Unlike Read above, this checks only that the scan reported its end once, and leaves the rows
  // to the test.
  bool Scan() {
    QSignalSpy finished(&model_, &TInvoiceListModel::Finished);
    model_.Start();
    return ServeEventsUntil([&] { return finished.count() > 0; }, 10000, 5) &&
           finished.count() == 1;
  }

  // Each row as "number|type|date|project", one per line.
  std::string Rows() const {
    QStringList rows;
    for (const auto& r : model_.Rows())
      rows << QStringList{r.Number, r.Type, r.Date, r.Project}.join(u'|');
    return rows.join(u'\n').toStdString();
  }

  static std::string Lines(const QStringList& lines) { return lines.join(u'\n').toStdString(); }

  TInvoiceListModel model_;
};

// 46000 is 09.12.2025.
TEST_F(InvoiceListTest, ListsEveryKindSortedByNumber) {
  AddProject("A1", {{"GUTSCHRNR", std::string("G-07")},
                    {"GutschrDate", 46000.0},
                    {"RECHNNR", std::string("R-30")},
                    {"RechDate", 46001.0},
                    {"BEZEICHN", std::string("Korn")},
                    {"BETR1", std::string("Dach")},
                    {"ORT", std::string("Nordheim")}});
  AddProject("A2", {{"TRECHNR", int64_t(4)}, {"SCHLUSSRECHN", true}});
  AddLine("A2", "1", "T", "R-12");
  AddLine("A2", "2", "A", "R-11", "05.04.26");
  AddLine("A2", "3", "S", "R-13");
  AddLine("A2", "4", "X", "R-99");
  // No project number, no row; no invoice number, no row.
  AddProject("", {{"RECHNNR", std::string("R-01")}});
  AddProject("A3", {{"GUTSCHRNR", std::string("")}});
  ASSERT_TRUE(Scan());
  EXPECT_EQ(Rows(), Lines({"G-07|Gutschrift|09.12.25|A1", "R-11|2. Abschlagsrechn.|05.04.26|A2",
                           "R-12|1. Teilrechnung|03.03.26|A2", "R-13|Schlussrechn.|03.03.26|A2",
                           "R-30|Rechnung|10.12.25|A1"}));
  const projects::TInvoiceRow& first = model_.Rows().front();
  EXPECT_EQ(first.Name, QStringLiteral("Korn"));
  EXPECT_EQ(first.Subject, QStringLiteral("Dach"));
  EXPECT_EQ(first.Place, QStringLiteral("Nordheim"));
  EXPECT_EQ(model_.data(model_.index(0, TInvoiceListModel::kIdx), Qt::DisplayRole).toString(),
            QString::number(first.Position));
  EXPECT_EQ(model_.data(model_.index(0, TInvoiceListModel::kType), Qt::DisplayRole).toString(),
            QStringLiteral("Gutschrift"));
}

// All three projects hold R-50. Within B1 it appears as both project invoice and S line and gives
// one row, while the equal numbers of B2 and B3 keep theirs. Rows with the same number follow the
// order of their projects here. An unset date is shown as empty text.
TEST_F(InvoiceListTest, ANumberIsDroppedOnlyWithinItsProject) {
  // The final invoice line repeats the project's invoice number: listed once, as the line.
  AddProject("B1", {{"RECHNNR", std::string("R-50")}, {"TRECHNR", int64_t(2)}});
  AddLine("B1", "1", "S", "R-50");
  // Invoice numbers are unique among the projects' own; a line or a credit note of another
  // project may still hold the same number.
  AddProject("B2", {{"TRECHNR", int64_t(2)}});
  AddLine("B2", "1", "T", "R-50");
  AddProject("B3", {{"RECHNNR", std::string("R-40")}, {"GUTSCHRNR", std::string("R-50")}});
  ASSERT_TRUE(Scan());
  EXPECT_EQ(Rows(), Lines({"R-40|Rechnung||B3", "R-50|Schlussrechn.|03.03.26|B1",
                           "R-50|1. Teilrechnung|03.03.26|B2", "R-50|Gutschrift||B3"}));
}

// Partial invoice count 3 with a final invoice makes one partial invoice, yet the final
// invoice's line is the third.
TEST_F(InvoiceListTest, TheFinalInvoiceComesFromItsLineWhereverItStands) {
  AddProject("C1", {{"TRECHNR", int64_t(3)}, {"SCHLUSSRECHN", true}});
  AddLine("C1", "1", "T", "R-1");
  AddLine("C1", "2", "A", "R-2");
  AddLine("C1", "3", "S", "R-3", "30.06.26");
  ASSERT_TRUE(Scan());
  EXPECT_EQ(Rows(), Lines({"R-1|1. Teilrechnung|03.03.26|C1", "R-2|2. Abschlagsrechn.|03.03.26|C1",
                           "R-3|Schlussrechn.|30.06.26|C1"}));
}

// A text of digits alone is taken as a day number and converted, while one with dots is passed on
// unchanged, even with a four-digit year. Zero and empty text both show nothing, and other text
// appears as it is.
TEST_F(InvoiceListTest, ShowsDayNumbersAsShortDatesAndDottedTextsAsTheyAre) {
  struct Case {
    const char* text;
    const char* shown;
  } texts[] = {{"03.03.26", "03.03.26"},
               {"3.3.2026", "3.3.2026"},
               {"46000", "09.12.25"},
               {"", ""},
               {"0", ""},
               {"abc", "abc"}};
  for (const Case& c : texts) {
    // Setting the field in the view is enough, as InvoiceListDate reads it from there; no record
    // is written.
    lines_->SetFieldValue("REDATUM", std::string(c.text));
    EXPECT_EQ(projects::InvoiceListDate(*lines_, "REDATUM"), QString::fromLatin1(c.shown))
        << c.text;
  }
  // RechDate holds a number instead of a text, so this covers the other kind of field with the
  // same results.
  for (const auto& [day, shown] : {std::pair{46000.0, "09.12.25"}, std::pair{0.0, ""}}) {
    projects_->SetFieldValue("RechDate", day);
    EXPECT_EQ(projects::InvoiceListDate(*projects_, "RechDate"), QString::fromLatin1(shown));
  }
}

// The numbers run against the project order, D0 holding R-9 and D9 holding R-0. After three
// records R-9, R-8 and R-7 are known, and they must still come out sorted, which shows that a
// stopped scan orders what it has.
TEST_F(InvoiceListTest, AStopEndsTheScanAfterTheCurrentRecord) {
  for (int i = 0; i < 10; ++i)
    AddProject(QStringLiteral("D%1").arg(i),
               {{"RECHNNR", QStringLiteral("R-%1").arg(9 - i).toStdString()}});
  // With one record per slice, progress is reported after each record, so the stop can be
  // requested at exactly the third.
  model_.SetSliceRecords(1);
  QSignalSpy finished(&model_, &TInvoiceListModel::Finished);
  QObject::connect(&model_, &TInvoiceListModel::Progress, [&](int read) {
    if (read == 3) model_.RequestStop();
  });
  model_.Start();
  ASSERT_TRUE(ServeEventsUntil([&] { return finished.count() > 0; }, 10000, 5));
  // The signal's argument tells a stopped scan from a complete one.
  EXPECT_TRUE(finished.front().front().toBool());
  EXPECT_FALSE(model_.Scanning());
  EXPECT_EQ(model_.RecordsRead(), 3);
  EXPECT_EQ(Rows(), Lines({"R-7|Rechnung||D2", "R-8|Rechnung||D1", "R-9|Rechnung||D0"}));
}

// After sorting, the rows are 2019-1, 2020-1, 2020-4 and R2020, at indexes 0 to 3. "2020"
// therefore finds index 1, the first of its two matches, and not the R2020 that merely contains
// it. Case matters, so "r2" finds nothing, and an empty text gives -1 instead of the first row.
TEST_F(InvoiceListTest, FindsTheFirstNumberBeginningWithTheText) {
  for (const char* n : {"2019-1", "2020-4", "2020-1", "R2020"})
    AddProject(QString::fromLatin1(n), {{"RECHNNR", std::string(n)}});
  ASSERT_TRUE(Scan());
  EXPECT_EQ(model_.FindNumberPrefix(QStringLiteral("20")), 0);
  EXPECT_EQ(model_.FindNumberPrefix(QStringLiteral("2020")), 1);
  EXPECT_EQ(model_.FindNumberPrefix(QStringLiteral("r2")), -1);
  EXPECT_EQ(model_.FindNumberPrefix(QStringLiteral("R2")), 3);
  EXPECT_EQ(model_.FindNumberPrefix(QString()), -1);
}

}  // namespace
