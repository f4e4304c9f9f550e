// The open-items list print offscreen on real OP and OPH files with the built-in list layouts in
// the form directory: the lists printed to PDF and read back with pdftotext (items, history and
// sums), the side switch with its account bounds, the chosen layout kept over a sort change, the
// dates and accounts that stop a print, and "Ausgabe" of the open-items window opening it.

#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "VAccess.h"
#include "WKDateEdit.h"
#include "receivables/core/OpenItemRecords.h"
#include "receivables/forms/OPForm.h"
#include "receivables/forms/OpenItemListPrint.h"
#include "receivables/tests/core/OpenItemFiles.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/PrinterCapabilities.h"
#include "report/core/WKGetReport.h"

namespace {

using print_test::OnePrinter;
using print_test::PdfOutput;

// Counts the days since 30.12.1899, the form in which the records hold dates: 1.1.1900 gives 2 and
// 1.1.1990 gives 32874. QDate answers 0 for an impossible date, so a typing slip here yields the
// zero date and no failure.
double Day(int y, int m, int d) {
  return double(QDate(1899, 12, 30).daysTo(QDate(y, m, d)));
}

class OPPrintTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    // A failed ASSERT in the base class leaves just that function, so its result has to be asked
    // for here. Without this the set-up would go on with tables that may not be open.
    if (HasFatalFailure()) return;
    const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
    ASSERT_TRUE(print::WriteDefaultLayouts(forms).Ok());
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    history_ = Opened(kTableOph, "OPH_Table");
    output_ = std::make_unique<PdfOutput>(Root(), runs_);
    // The accounts sit around the customers' default bounds 10000 to 69999. "100010" is the
    // telling one: compared as text it falls between "10001" and "10002", so a list that selects
    // by text alone would take it in.
    const struct {
      const char* side;
      const char* konto;
      const char* name;
      const char* number;
      double gross, paid;
    } items[] = {{"A", "10001", "Meier", "R100", 1190, 190.1},
                 {"A", "100010", "Sechsstellig", "R101", 50, 0},
                 {"A", "10002", "Schulz", "R102", 238.2, 0},
                 {"E", "70001", "Großhandel", "L-7", 500, 0}};
    for (const auto& i : items) {
      receivables::OpenItem item;
      item.EinAus = QString::fromLatin1(i.side);
      item.Konto = QString::fromLatin1(i.konto);
      item.Name = QString::fromUtf8(i.name);
      item.Belegdatum = Day(2026, 3, 2);
      item.BelegNr = QString::fromLatin1(i.number);
      item.Brutto[0] = i.gross;
      item.Bezahlt = i.paid;
      // The open amount follows from the other two, 1190 - 190.1 = 999.9 for R100, and must agree
      // with nochOffen of the history entry below, which records the same payment.
      item.Nochoffen = i.gross - i.paid;
      Insert(item);
    }
    receivables::HistoryEntry entry;
    entry.EinAus = QStringLiteral("A");
    entry.Konto = QStringLiteral("10001");
    entry.BelegNr = QStringLiteral("R100");
    entry.BelegDatum = Day(2026, 3, 2);
    entry.Zahldatum = Day(2026, 3, 20);
    entry.Betrag = 1190;
    entry.Bezahlt = 190.1;
    entry.nochOffen = 999.9;
    history_->Clear();
    receivables::HistoryEntryToBuffer(entry, *history_);
    ASSERT_EQ(history_->Insert(), 0);
    // The tests count and search messages, so whatever the set-up reported must not remain in the
    // list.
    messages_->Clear();
  }

  // The dialog goes first because its services hold plain pointers to output_ and printers_. The
  // history table follows before the base class takes down the data files it was opened on.
  void TearDown() override {
    dialog_.reset();
    history_.reset();
    output_.reset();
    OpenItemFiles::TearDown();
  }

  // Builds and shows a new dialog, with 'O' for the open items and 'H' for the history. The
  // reference ends with the next call or with TearDown, since dialog_ owns the window. Tests that
  // need extra layout files put them in place before calling this.
  TOPPrint& Dialog(QChar mode) {
    TOPPrintServices services;
    services.output = output_.get();
    services.panel.capabilities = &printers_;
    services.panel.trays = [](const QString&) { return std::vector<print::TPrinterTray>{}; };
    dialog_ = std::make_unique<TOPPrint>(controll_, mode, services);
    dialog_->show();
    return *dialog_;
  }

  // Reads the newest run, so a test sees the output of its last print or preview. Without a run
  // the list is empty and a search for a word simply fails, where back() on an empty vector would
  // be undefined.
  QStringList LastWords() const {
    return runs_.empty() ? QStringList{} : print_test::PdfWords(runs_.back().file);
  }

  OnePrinter printers_;
  std::unique_ptr<TVAccess> history_;
  // Declared before output_, which is given this vector, so that it is destroyed after it. Members
  // go in reverse order, and dialog_ as the last one goes first.
  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TOPPrint> dialog_;
};

TEST_F(OPPrintTest, TheCustomersItemsPrintWithTheirSums) {
  TOPPrint& dialog = Dialog(u'O');
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Offene Posten drucken"));
  EXPECT_EQ(dialog.Title()->text(), QStringLiteral("Offene Posten"));
  EXPECT_EQ(dialog.Sort(4)->text(), QStringLiteral("Zahlung erwartet"));
  EXPECT_EQ(dialog.Chooser().FileList().Items(), QStringList{"OP_DEB.FRO"});
  EXPECT_EQ(dialog.Edit(1)->text(), QStringLiteral("10000"));
  EXPECT_EQ(dialog.Edit(2)->text(), QStringLiteral("69999"));

  dialog.Drucken();
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  EXPECT_FALSE(runs_[0].preview);
  const QStringList words = LastWords();
  // The six-digit account lies outside the customers' numbers.
  EXPECT_TRUE(words.contains("R100"));
  EXPECT_TRUE(words.contains("R102"));
  EXPECT_FALSE(words.contains("R101"));
  // L-7 belongs to side 'E', so this checks the selection by side, while R101 above checks the
  // bounds of the account.
  EXPECT_FALSE(words.contains("L-7"));
  // 1.190,00 + 238,20; paid 190,10; open 999,90 + 238,20, summed in cents.
  for (const char* sum : {"1.428,20", "190,10", "1.238,10"})
    EXPECT_TRUE(words.contains(QString::fromLatin1(sum))) << sum;
  EXPECT_TRUE(words.contains("ausgeglichene"));
  EXPECT_TRUE(words.contains("Ende"));

  dialog.Anzeigen();
  ASSERT_EQ(runs_.size(), 2u);
  EXPECT_TRUE(runs_[1].preview);
  // LastWords now reads the second file. A count of exactly one shows that the preview starts a
  // fresh list and does not repeat the items of the first print.
  EXPECT_EQ(LastWords().count("R100"), 1);
}

TEST_F(OPPrintTest, TheHistoryListsThePaymentsBySide) {
  TOPPrint& dialog = Dialog(u'H');
  EXPECT_EQ(dialog.Title()->text(), QStringLiteral("Historie"));
  EXPECT_EQ(dialog.Sort(4)->text(), QStringLiteral("Zahldatum"));
  EXPECT_EQ(dialog.Chooser().FileList().Items(), QStringList{"OPH_DEB.FRO"});
  dialog.Sort(4)->click();
  EXPECT_EQ(dialog.Details()->currentIndex(), 1);
  dialog.Drucken();
  ASSERT_EQ(runs_.size(), 1u) << AllMessages().toStdString();
  const QStringList words = LastWords();
  for (const char* word : {"R100", "20.03.2026", "1.190,00", "190,10", "999,90"})
    EXPECT_TRUE(words.contains(QString::fromLatin1(word))) << word;

  // The suppliers have no history: nothing prints, and the user learns so.
  dialog.Side(1)->click();
  EXPECT_EQ(dialog.Chooser().FileList().Items(), QStringList{"OPH_KRE.FRO"});
  // A side switch can leave the file list without a selection, so a layout is picked first. The
  // message expected below then comes from the missing data and not from a missing choice.
  dialog.Chooser().FileList().SetItemIndex(0);
  dialog.Drucken();
  EXPECT_EQ(runs_.size(), 1u);
  EXPECT_TRUE(AllMessages().contains(QStringLiteral("keine Daten")));
}

TEST_F(OPPrintTest, TheSideSwitchResetsTheAccountsAndAChosenLayoutStays) {
  const QString forms = Root() + QStringLiteral("SYSTEM/FORM/");
  // The copy must exist before the dialog is built, because the chooser is expected to list both
  // files right after opening.
  ASSERT_TRUE(
      QFile::copy(forms + QStringLiteral("OP_DEB.FRO"), forms + QStringLiteral("OP_DEB_Kurz.FRO")));
  TOPPrint& dialog = Dialog(u'O');
  print::TWKGetReport& chooser = dialog.Chooser();
  ASSERT_EQ(chooser.FileList().Items(), (QStringList{"OP_DEB.FRO", "OP_DEB_Kurz.FRO"}));
  chooser.FileList().SetItemIndex(1);
  dialog.Sort(2)->click();
  EXPECT_EQ(chooser.FileList().Selected(), QStringLiteral("OP_DEB_Kurz.FRO"));
  EXPECT_EQ(chooser.IndexNumber, 2);
  // Sort 2 has no from and to fields of its own in this check; the range is wide open from 0 to
  // 99999999, so no item is cut off by it.
  EXPECT_EQ(chooser.SetFrom, QStringLiteral("0"));
  EXPECT_EQ(chooser.SetTo, QStringLiteral("99999999"));

  dialog.Side(1)->click();
  EXPECT_EQ(dialog.Edit(1)->text(), QStringLiteral("70000"));
  EXPECT_EQ(dialog.Edit(2)->text(), QStringLiteral("99999"));
  // The range still follows the chosen sort; the suppliers' list lacks the layout.
  EXPECT_EQ(chooser.SetFrom, QStringLiteral("0"));
  EXPECT_EQ(chooser.VASelect, QChar(u'E'));
  EXPECT_EQ(chooser.FileList().Items(), QStringList{"OP_KRE.FRO"});
  // OP_DEB_Kurz.FRO is not among the suppliers' layouts. The selection then becomes empty instead
  // of moving to OP_KRE.FRO, and the user has to choose again.
  EXPECT_EQ(chooser.FileList().ItemIndex(), -1);

  dialog.Sort(0)->click();
  EXPECT_EQ(chooser.SetFrom, QStringLiteral("70000"));
  dialog.Sort(1)->click();
  // Dates travel to the report as day counts in text form, here "32874" for 1.1.1990. The upper
  // bound is the current day, so it is worked out at run time.
  EXPECT_EQ(chooser.SetFrom, QString::number(qint64(Day(1990, 1, 1))));
  EXPECT_EQ(chooser.SetTo, QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate())));
}

TEST_F(OPPrintTest, AFieldThatIsNoDateOrAccountStopsThePrint) {
  TOPPrint& dialog = Dialog(u'O');
  // Each case spoils one field that belongs to its sort: sorts 1 and 4 select by date, sort 0 by
  // account. The lambda enters the bad value after the sort has been chosen.
  const struct {
    const char* name;
    int sort;
    std::function<void(TOPPrint&)> enter;
    const char* message;
  } cases[] = {
      {"a date", 1, [](TOPPrint& d) { d.DateFrom()->SetDateText("31.02.2026"); },
       "'31.02.2026' ist kein gültiges Datum"},
      {"an emptied date", 4, [](TOPPrint& d) { d.DateTo()->SetDateText(""); },
       "'' ist kein gültiges Datum"},
      {"a six-digit account", 0, [](TOPPrint& d) { d.Edit(2)->setText("123456"); },
       "Die Kontonummer \"123456\" ist ungültig."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one dialog, so messages and fields are put back to valid values first.
    // Otherwise the bad value of one case would still stand in the next, and the count of one
    // message would not hold.
    messages_->Clear();
    dialog.DateFrom()->SetDate(Day(2026, 1, 1));
    dialog.DateTo()->SetDate(Day(2026, 12, 31));
    dialog.Edit(2)->setText(QStringLiteral("69999"));
    dialog.Sort(c.sort)->click();
    c.enter(dialog);
    dialog.Anzeigen();
    // runs_ is not cleared between the cases, so output from an earlier case would show up here
    // too.
    EXPECT_TRUE(runs_.empty());
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_TRUE(messages_->Messages()[0].text.startsWith(QString::fromUtf8(c.message)))
        << messages_->Messages()[0].text.toStdString();
  }
}

TEST_F(OPPrintTest, AusgabeOpensTheListPrintOnTheBookingPage) {
  // Declared before the form, since the callback writes into it by reference and must not outlive
  // it.
  std::vector<QChar> opened;
  TOP_FormServices services;
  services.Controll = &controll_;
  services.PrintList = [&opened](QWidget*, QChar mode) { opened.push_back(mode); };
  TOP_Form form(services);
  QAction* ausgabe = form.findChild<QAction*>(QStringLiteral("TBAusgabe"));
  ASSERT_NE(ausgabe, nullptr);
  EXPECT_TRUE(ausgabe->isEnabled());
  ausgabe->trigger();
  EXPECT_EQ(opened, std::vector<QChar>{u'O'});

  // Without the list print "Ausgabe" waits.
  TOP_Form without(TOP_FormServices{&controll_});
  EXPECT_FALSE(without.findChild<QAction*>(QStringLiteral("TBAusgabe"))->isEnabled());
}

}  // namespace
