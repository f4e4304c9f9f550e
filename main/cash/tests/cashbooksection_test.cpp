// The section "Kassenbuch" of the cash register window on real engine files: entering lists the
// paid receipts, "markieren" marks them all, Entf deletes a receipt only when pressed twice, and
// the window's hooks make and reload the section.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "Controll.h"
#include "DataDirFixture.h"
#include "TableIds.h"
#include "VAccess.h"
#include "cash/core/CashRecords.h"
#include "cash/forms/CashBookSection.h"
#include "cash/forms/WKCashBox.h"

namespace {

class CashBookSectionTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it is asked for here
    // before the data files are used.
    if (HasFatalFailure()) return;
    heads_ = View("KSH_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableKsh, *heads_)) << AllMessages().toStdString();
    // The middle receipt is an invoice and the other two are paid, so a list that ignored the
    // payment kind would show 00/0002 between them.
    for (const char* number : {"00/0001", "00/0002", "00/0003"}) {
      cash::SaleHead head;
      head.BelegNr = number;
      head.Datum = 45366;
      head.Cash = QLatin1String(number) == u"00/0002" ? cash::kInvoice : cash::kPaid;
      cash::SaleHeadToBuffer(head, *heads_);
      ASSERT_EQ(heads_->Insert(), 0) << number;
    }
  }
  void TearDown() override {
    heads_.reset();
    DataFilesTest::TearDown();
  }

  // Reads the rows the section holds in memory, not the file. Book() must not be null here, which
  // the test asserts before its first call.
  QStringList Listed(const cash::TCashBookSection& section) {
    QStringList numbers;
    for (const cash::CashBookRow& row : section.Book()->Rows()) numbers << row.belegNr;
    return numbers;
  }

  std::unique_ptr<TVAccess> heads_;
};

TEST_F(CashBookSectionTest, EnteringListsMarksAndDeletesOnTheSecondEntf) {
  TWKCashBoxServices services;
  cash::InstallCashBook(services, controll_);
  ASSERT_TRUE(services.CreateCashBook && services.ShowCashBook && services.PrintCashBook);
  // Created without a parent, so the pointer here owns the widget and destroys it at the end of
  // the test.
  std::unique_ptr<QWidget> widget(services.CreateCashBook(nullptr));
  auto* section = qobject_cast<cash::TCashBookSection*>(widget.get());
  ASSERT_NE(section, nullptr);
  ASSERT_NE(section->Book(), nullptr) << AllMessages().toStdString();
  section->show();
  services.ShowCashBook(section);
  EXPECT_EQ(Listed(*section), QStringList({"00/0001", "00/0003"}));

  section->Markieren();
  for (const cash::CashBookRow& row : section->Book()->Rows()) EXPECT_EQ(row.mark, cash::kMarked);

  // Cleared so that the check after the first Entf sees messages of that key press and no earlier
  // ones.
  messages_->Clear();
  QTableView* grid = section->Grid();
  grid->setFocus();
  // Row 0 is 00/0001. Both key presses act on this row, as nothing moves the current index between
  // them.
  grid->setCurrentIndex(grid->model()->index(0, 0));
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  // The answer has to be queued before the key press, because keyClick returns only after the
  // press has been handled, question included.
  messages_->QueueAnswer(MessageAnswer::Yes);
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Listed(*section), QStringList({"00/0003"}));
  heads_->SetIndexNumber(cash::kKshKeyNumber);
  heads_->SetFieldValue("BelegNr", std::string("00/0001"));
  // Status 4 is Btrieve's "key not found": the receipt is gone from the file and not merely from
  // the list.
  EXPECT_EQ(heads_->GetEqual(), 4);
}

}  // namespace
