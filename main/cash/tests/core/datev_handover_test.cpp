// The receipts book's hand-over to the accounting export library on a real book: the entries of
// the period in both directions, the period within one calendar year, an empty period, a missing
// library, and the call through the suite's libraries into a stand-in library that writes every
// argument it gets to a file.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>

#include "MainWindowHost.h"
#include "MessageService.h"
#include "ReceiptsBookFiles.h"
#include "SuiteLibraries.h"
#include "cash/core/DatevHandOver.h"
#include "cash/core/ReceiptsBookView.h"

namespace {

using cash::DatevOutcome;
using cash_test::BookEntry;
using cash_test::Day;

// The main window as the libraries see it: no window, values of a fresh root folder.
class THost : public TMainWindowHost {
 public:
  QWidget* MainWindow() override { return nullptr; }
  bool EntryUsable(TMainEntry) const override { return true; }
  void SetEntryEnabled(TMainEntry, bool) override {}
  bool IsModuleOpen(int) const override { return false; }
  QString PendingUGLOrders() const override { return {}; }
  void SetPendingUGLOrders(const QString&) override {}
  TMainWindowValues Values() const override { return values; }
  TMainWindowValues values;
};

class DatevHandOverTest : public cash_test::ReceiptsBookFiles {
 protected:
  void SetUp() override {
    ReceiptsBookFiles::SetUp();
    if (HasFatalFailure()) return;
    host_.values.RootDir = Root();
    host_.values.FirmNo = QStringLiteral("1");
    host_.values.ClientName = QStringLiteral("Filiale");
    host_.values.HelpFile = QStringLiteral("/opt/werkora/SYSTEM/HELP/werkora.qch");
    argsFile_ = Root() + QStringLiteral("datev-args.txt");
    qputenv("WERKORA_DATEV_ARGS", QFile::encodeName(argsFile_));
    AddToBook({BookEntry("A", Day(2024, 12, 31), 57), BookEntry("E", Day(2024, 3, 1), 3),
               BookEntry("A", Day(2024, 2, 29), 12), BookEntry("A", Day(2024, 3, 1), 0),
               BookEntry("E", Day(2024, 2, 29), 8), BookEntry("A", Day(2024, 1, 31), 11),
               BookEntry("", Day(2024, 2, 10), 9), BookEntry("A", Day(2025, 1, 1), 1)});
    // The window shows the outgoing invoices of its own period.
    cash::ReceiptsBookViewSettings view;
    view.outgoing = true;
    view.from = view.to = QDate(2024, 6, 1);
    cash::ApplyBookFilter(book_, view);
    book_.SetIndexName(receivables::kReaKeyNumber);
  }
  void TearDown() override {
    qunsetenv("WERKORA_DATEV_ARGS");
    ReceiptsBookFiles::TearDown();
  }

  void InstallLibrary() {
    ASSERT_TRUE(QFile::copy(QStringLiteral(DATEV_TEST_LIBRARY),
                            Root() + LibraryFileName(TSuiteLibraries::kDatevLibrary)));
  }

  DatevOutcome HandOver(const QDate& from, const QDate& to) {
    const cash::DatevLibrary library{[this] {
                                       ++loads_;
                                       return libraries_.LoadDatevLibrary();
                                     },
                                     [this](const QString& list, const QDate& f, const QDate& t) {
                                       return libraries_.CallDatevExport(nullptr, list, f, t);
                                     }};
    return cash::HandOverToDatev(book_, from, to, library, *messages_);
  }

  QStringList Args() const {
    QFile file(argsFile_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  THost host_;
  TSuiteLibraries libraries_{host_};
  QString argsFile_;
  int loads_ = 0;
};

TEST_F(DatevHandOverTest, TheListHoldsBothDirectionsOfThePeriodInDateOrder) {
  struct Case {
    QDate from, to;
    const char* list;
  };
  const Case cases[] = {
      // The last day in, the day after out; running number 0 counts; no direction, no entry.
      {QDate(2024, 2, 1), QDate(2024, 2, 29), "A12;E8"},
      {QDate(2024, 1, 31), QDate(2024, 3, 1), "A11;A12;E8;E3;A0"},
      {QDate(2024, 3, 1), QDate(2024, 3, 1), "E3;A0"},
      {QDate(2024, 4, 1), QDate(2024, 4, 30), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const cash::DatevEntries entries = cash::CollectDatevEntries(book_, c.from, c.to, *messages_);
    EXPECT_TRUE(entries.complete);
    EXPECT_EQ(entries.list, c.list);
  }
  // The window's view is as before.
  EXPECT_TRUE(book_.Filtered());
  EXPECT_EQ(book_.IndexName(), receivables::kReaKeyNumber);
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(DatevHandOverTest, ThePeriodIsCheckedBeforeTheLibraryIsLoaded) {
  InstallLibrary();
  // Running numbers start again each year: one list would name A1 of both years.
  EXPECT_EQ(HandOver(QDate(2024, 12, 1), QDate(2025, 1, 31)), DatevOutcome::PeriodRefused);
  EXPECT_EQ(AllMessages(),
            "Der Zeitraum für die Datev-Übergabe muss innerhalb eines Kalenderjahres liegen.");
  messages_->Clear();
  EXPECT_EQ(HandOver(QDate(2024, 5, 1), QDate(2024, 5, 31)), DatevOutcome::Empty);
  EXPECT_EQ(AllMessages(),
            "Es wurden keine Daten für die Datev-Übergabe\n"
            "für den gewählten Zeitraum gefunden.\n"
            "\n"
            "Zeitraum: 01.05.2024 bis 31.05.2024");
  EXPECT_EQ(loads_, 0);
  EXPECT_FALSE(QFile::exists(argsFile_));
}

TEST_F(DatevHandOverTest, AMissingLibraryShowsTheLoadersMessageOnly) {
  EXPECT_EQ(HandOver(QDate(2024, 1, 1), QDate(2024, 12, 31)), DatevOutcome::NotLoaded);
  EXPECT_EQ(AllMessages(), "Die Datev-Schnittstelle konnte nicht gefunden werden.\nDateiname: " +
                               LibraryFileName(TSuiteLibraries::kDatevLibrary));
  // A call without a library held is no call.
  messages_->Clear();
  EXPECT_FALSE(libraries_.CallDatevExport(nullptr, "A1", QDate(2024, 1, 1), QDate(2024, 1, 31)));
  EXPECT_EQ(AllMessages(), "Die Datev-Schnittstelle konnte nicht geladen werden.");
}

TEST_F(DatevHandOverTest, TheLibraryGetsEveryArgument) {
  InstallLibrary();
  EXPECT_EQ(HandOver(QDate(2024, 1, 1), QDate(2024, 12, 31)), DatevOutcome::Called)
      << AllMessages().toStdString();
  EXPECT_TRUE(messages_->Messages().empty());
  EXPECT_EQ(Args(),
            (QStringList{"no window", "1", "Filiale", "/opt/werkora/SYSTEM/HELP/werkora.qch", "H77",
                         "A11;A12;E8;E3;A0;A57", QString::number(Day(2024, 1, 1)) + ".000000",
                         QString::number(Day(2024, 12, 31)) + ".000000"}));
  // The library left another folder current.
  EXPECT_EQ(QDir::currentPath() + u'/', QDir(Root()).canonicalPath() + u'/');

  // A long list goes whole.
  QFile::remove(argsFile_);
  std::vector<receivables::ReceiptsBookEntry> many;
  for (int i = 1; i <= 100; ++i) many.push_back(BookEntry("E", Day(2026, 4, 1), 1000 + i));
  AddToBook(many);
  EXPECT_EQ(HandOver(QDate(2026, 4, 1), QDate(2026, 4, 30)), DatevOutcome::Called);
  ASSERT_EQ(Args().size(), 8);
  EXPECT_EQ(Args()[5].size(), 100 * 6 - 1);
  EXPECT_EQ(loads_, 2);
}

}  // namespace
