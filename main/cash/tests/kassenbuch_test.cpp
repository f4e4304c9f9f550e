// The cash book print offscreen on real engine files with the built-in list layout: printed at
// once it lists today's paid receipts only, the number sort takes every receipt in its key range,
// the account sort the customers of its range. What prints goes through an output that writes a
// PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "Controll.h"
#include "DataDirFixture.h"
#include "ReportPdfOutput.h"
#include "TableIds.h"
#include "VAccess.h"
#include "cash/core/CashRecords.h"
#include "cash/forms/Kassenbuch.h"
#include "report/core/DefaultLayouts.h"
#include "report/forms/WKGetReportPanel.h"

namespace {

using print_test::PdfOutput;

// Each sale has a name of its own, so the names found in a print tell which receipts were listed
// and in which order.
const QStringList kNames = {"Anton", "Berta", "Caesar", "Dora", "Emil"};

class KassenbuchTest : public controll_test::DataFilesTest {
 protected:
  // An ASSERT that fails in the base class leaves only the base SetUp(), so the failure is asked
  // for before anything is built on it.
  void SetUp() override {
    DataFilesTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    // Has to name the folder the layouts were just written to, or the dialog finds no layout to
    // offer.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    output_ = std::make_unique<PdfOutput>(Root(), runs_);
    auto heads = View("KSH_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableKsh, *heads)) << AllMessages().toStdString();
    // Dates are stored as days counted from 30.12.1899, so 1.1.1900 is 2.
    const double today = double(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    // Berta is inserted before Anton although her number is higher, which tells file order from
    // number order. Anton has no account and Emil's 60000 lies just above the default account
    // range, so both test the limits of the account sort.
    const struct {
      const char* number;
      double day;
      const char* account;
      const char* name;
      const char* kind;
    } sales[] = {
        {"00/0002", today, "45000", "Berta", "K"},    {"00/0001", today, "", "Anton", "K"},
        {"00/0003", today, "20000", "Caesar", "R"},  // an invoice: never listed
        {"00/0004", today - 1, "10000", "Dora", "K"}, {"00/0005", today - 1, "60000", "Emil", "K"},
    };
    for (const auto& s : sales) {
      cash::SaleHead head;
      head.BelegNr = s.number;
      head.Datum = s.day;
      head.KundenKonto = s.account;
      head.Name2 = s.name;
      head.Cash = s.kind;
      head.Brutto = head.Verkauf = 119;
      head.MwSt1 = 19;
      cash::SaleHeadToBuffer(head, *heads);
      ASSERT_EQ(heads->Insert(), 0) << s.number;
    }
  }
  // The dialog holds a plain pointer to the output, so it goes first; the data directory goes
  // last, after its users.
  void TearDown() override {
    dialog_.reset();
    output_.reset();
    DataFilesTest::TearDown();
  }

  // Waits for the window to be active because the tests type and click into it. The reference is
  // valid until the next Show() or TearDown().
  TKassenbuch& Show() {
    dialog_ = std::make_unique<TKassenbuch>(controll_, nullptr, nullptr, output_.get());
    dialog_->show();
    dialog_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }
  // Sends real key presses, since setText() does not emit textEdited() and would bypass whatever
  // listens for typing.
  static void Type(QLineEdit* edit, const char* text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }
  void Print() {
    QPushButton* drucken = dialog_->findChild<QPushButton*>(QStringLiteral("BtnDrucken"));
    ASSERT_NE(drucken, nullptr);
    QTest::mouseClick(drucken, Qt::LeftButton);
  }
  QStringList Printed() const { return print_test::PrintedNames(runs_, kNames); }

  std::vector<PdfOutput::Run> runs_;
  std::unique_ptr<PdfOutput> output_;
  std::unique_ptr<TKassenbuch> dialog_;
};

TEST_F(KassenbuchTest, PrintingAtOnceListsTodaysPaidReceipts) {
  TKassenbuch& dialog = Show();
  // The count is asserted first because currentItem() is dereferenced on the next line.
  ASSERT_EQ(dialog.ChooserPanel()->FileList()->count(), 1);
  EXPECT_EQ(dialog.ChooserPanel()->FileList()->currentItem()->text(), "Kassenbuch.FRK");
  // The key is not the number of the radio button: the dialog opens with key 1, while button 1
  // selects key 0 and button 2 key 2.
  EXPECT_EQ(dialog.Key(), 1);
  Print();
  ASSERT_EQ(runs_.size(), 1u);
  // Caesar is left out as an invoice, Dora and Emil as yesterday's sales.
  EXPECT_EQ(Printed(), QStringList({"Berta", "Anton"}));
  const QStringList words = print_test::PdfWords(runs_.back().file);
  EXPECT_TRUE(words.contains("Kassenbuch"));
  EXPECT_TRUE(words.contains("00/0001"));
  EXPECT_TRUE(words.contains("119,00"));
}

TEST_F(KassenbuchTest, TheNumberAndAccountSortsTakeTheirRanges) {
  TKassenbuch& dialog = Show();
  print_test::ClickIndicator(dialog.RadioGroup1()->button(1));
  EXPECT_EQ(dialog.Key(), 0);
  // The number range replaces the limit to today, so yesterday's Dora and Emil come in; the
  // invoice 00/0003 stays out although its number is inside.
  EXPECT_EQ(dialog.From(), "0");
  EXPECT_EQ(dialog.To(), "999999");
  Print();
  EXPECT_EQ(Printed(), QStringList({"Anton", "Berta", "Dora", "Emil"}));

  // Caesar's account 20000 lies in the range, but the sale is an invoice and is missing here too.
  print_test::ClickIndicator(dialog.RadioGroup1()->button(2));
  EXPECT_EQ(dialog.Key(), 2);
  Print();
  // The default range 10000 to 59999 in account order.
  EXPECT_EQ(Printed(), QStringList({"Dora", "Berta"}));
  // Raising the upper end lets in Emil with 60000. Anton's empty account still lies below the
  // lower end.
  Type(dialog.Edit(2), "99999");
  Print();
  EXPECT_EQ(Printed(), QStringList({"Dora", "Berta", "Emil"}));
}

}  // namespace
