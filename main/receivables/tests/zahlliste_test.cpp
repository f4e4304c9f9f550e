// The payment list of one invoice on a data directory: a new payment numbered after the highest
// and posted by its first cell, deleting with the later payments renumbered and the grid on the
// new number, the quick payment made as the dialog opens, and the totals reported on every way
// out of the dialog.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <optional>

#include "MessageService.h"
#include "receivables/core/PaymentList.h"
#include "receivables/forms/Zahlliste.h"
#include "receivables/tests/core/InvoicePartFiles.h"

namespace {

using receivables::TPayment;
using receivables::TPaymentListModel;

// For amounts worked out from a percentage, which need not be exact in a double.
constexpr double kTolerance = 1e-6;
const QString kP = QStringLiteral("P-26");
const QString kR = QStringLiteral("R-1");

// What the dialog handed over as it closed: the date and the two totals of its payments.
struct Report {
  QString date;
  double paid = 0;
  double discount = 0;
};

// Holds one dialog at a time on the files of the base class and counts what it reports as it
// closes. Dialog() only sets the values, so a test can still change them before Prepare; Shown()
// goes on to prepare and show it.
class ZahllisteTest : public receivables_test::InvoicePartFiles {
 protected:
  // The dialog works on controll_ of the base class, so it has to be gone, and events still
  // waiting have to be handled, before the base class clears up.
  void TearDown() override {
    dialog_.reset();
    QApplication::processEvents();
    InvoicePartFiles::TearDown();
  }

  // Each call replaces the dialog before, so a reference from an earlier call must not be used any
  // more. Counter and last report stay as they are; a test that opens several dialogs resets them
  // itself.
  TZahlliste& Dialog(double discountPercent = 0) {
    dialog_ = std::make_unique<TZahlliste>(TZahllisteServices{&controll_});
    dialog_->SetProjectNo(kP);
    dialog_->SetInvoiceNo(kR);
    dialog_->SetInvoiceDateText(QStringLiteral("15.03.2026"));
    dialog_->SetDefaultDiscountPercent(discountPercent);
    dialog_->SetInvoiceValues(1000, 190, 19, 1190, 50);
    dialog_->OnPaymentsClosed = [this](TZahlliste&, const QString& date, double paid,
                                       double discount) {
      ++reports_;
      report_ = Report{date, paid, discount};
    };
    return *dialog_;
  }

  // Prepared and shown as the caller's Exec shows it, without blocking the test.
  TZahlliste& Shown(double discountPercent = 0) {
    TZahlliste& dialog = Dialog(discountPercent);
    EXPECT_TRUE(dialog.Prepare()) << AllMessages().toStdString();
    dialog.show();
    return dialog;
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(dialog_->Grid(), key, modifiers);
  }

  // Writes through the model with the edit role, the way a cell editor hands over its text. The
  // result is false when the text was refused.
  bool Edit(int row, TPaymentListModel::Column column, const QString& text) {
    QAbstractItemModel* model = dialog_->Grid()->model();
    return model->setData(model->index(row, column), text, Qt::EditRole);
  }

  // 0 stands for no current row, which no payment has as its number since they count from 1.
  int CurrentRefNr() const {
    const int row = dialog_->Grid()->currentIndex().row();
    return row < 0 ? 0 : dialog_->Payments().at(size_t(row)).RefNr;
  }

  std::unique_ptr<TZahlliste> dialog_;
  int reports_ = 0;
  std::optional<Report> report_;
};

// F2 adds the row on screen only; the table stays empty until the first cell is set. Further edits
// change the stored payment, and a refused text leaves it as it was.
TEST_F(ZahllisteTest, ANewPaymentIsNumberedAfterTheHighestAndPostedByItsFirstCell) {
  const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
  Shown(2.0);
  Key(Qt::Key_F2);
  ASSERT_EQ(dialog_->Payments().size(), 1u);
  EXPECT_EQ(dialog_->Payments()[0], (TPayment{1, kP, kR, today, 0, 0, 2.0, 0}));
  EXPECT_EQ(dialog_->Grid()->currentIndex().column(), TPaymentListModel::kDatum);
  EXPECT_TRUE(Payments(kP, kR).empty());

  // With the preset 2 percent the 98 paid are 98 percent of the gross amount: 98 / 0.98 = 100, and
  // the discount is 2.
  ASSERT_TRUE(Edit(0, TPaymentListModel::kGezahlt, QStringLiteral("98,00")));
  auto stored = Payments(kP, kR);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NEAR(stored[0].Brutto, 100.0, kTolerance);
  EXPECT_NEAR(stored[0].Skonto, 2.0, kTolerance);

  // Shift with Insert does not start a payment; Insert does.
  Key(Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(dialog_->Payments().size(), 1u);
  Key(Qt::Key_Insert);
  ASSERT_EQ(dialog_->Payments().size(), 2u);
  ASSERT_TRUE(Edit(1, TPaymentListModel::kDatum, QStringLiteral("04.05.26")));
  // The percentage goes to 0 before the amount is entered, so that 50 paid stays 50 gross and no
  // discount adds to the total. The year entered as 26 above is stored as 2026.
  ASSERT_TRUE(Edit(1, TPaymentListModel::kSkontoProz, QStringLiteral("0")));
  ASSERT_TRUE(Edit(1, TPaymentListModel::kGezahlt, QStringLiteral("50")));
  stored = Payments(kP, kR);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1], (TPayment{2, kP, kR, "04.05.2026", 50.0, 0, 0, 50.0}));

  // A date no calendar knows is refused and the cell keeps its value.
  EXPECT_FALSE(Edit(1, TPaymentListModel::kDatum, QStringLiteral("31.02.2026")));
  EXPECT_EQ(Payments(kP, kR)[1].Datum, "04.05.2026");
  EXPECT_FALSE(Edit(1, TPaymentListModel::kGezahlt, QStringLiteral("fünfzig")));
  EXPECT_NEAR(Payments(kP, kR)[1].Gezahlt, 50.0, kTolerance);
  EXPECT_EQ(Texts(MessageKind::Error),
            (QStringList{QStringLiteral("\"31.02.2026\" ist kein gültiges Datum."),
                         QStringLiteral("\"fünfzig\" ist kein gültiger Betrag.")}));

  dialog_->findChild<QPushButton*>(QStringLiteral("Beenden"))->click();
  EXPECT_FALSE(dialog_->isVisible());
  // 98 + 50 = 148 paid and 2 + 0 discount; the date is that of the second payment. The refused
  // entries must leave no trace in these totals.
  ASSERT_EQ(reports_, 1);
  EXPECT_EQ(report_->date, "04.05.2026");
  EXPECT_NEAR(report_->paid, 148.0, kTolerance);
  EXPECT_NEAR(report_->discount, 2.0, kTolerance);
}

// The amounts 10, 20 and 30 tell the payments apart once their numbers change. Deleting number 2
// makes the former number 3 the new number 2, so 30 must be found there, both in the table and in
// the dialog.
TEST_F(ZahllisteTest, DeletingRenumbersTheLaterPaymentsAndStandsOnTheNewNumber) {
  for (int n = 1; n <= 3; ++n) Payment(kP, kR, n, 10.0 * n);
  Shown();
  ASSERT_EQ(dialog_->Payments().size(), 3u);
  dialog_->Grid()->setCurrentIndex(dialog_->Grid()->model()->index(1, 2));
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Numbers(kP, kR), (std::vector<int>{1, 2}));
  EXPECT_NEAR(Payments(kP, kR)[1].Gezahlt, 30.0, kTolerance);
  EXPECT_EQ(CurrentRefNr(), 2);
  EXPECT_NEAR(dialog_->Payments()[1].Gezahlt, 30.0, kTolerance);

  // The last one: nothing to renumber, the grid stands on the one before.
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Numbers(kP, kR), std::vector<int>{1});
  EXPECT_EQ(CurrentRefNr(), 1);

  // A cancelled question deletes nothing.
  messages_->QueueAnswer(MessageAnswer::Cancel);
  Key(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Numbers(kP, kR), std::vector<int>{1});
}

TEST_F(ZahllisteTest, TheQuickPaymentIsMadeAsTheDialogOpens) {
  // A payment of another invoice in the same project, which must not count for the numbering: the
  // quick payment still gets number 1.
  Payment(kP, QStringLiteral("R-2"), 1, 5.0);
  TZahlliste& dialog = Dialog(2.0);
  // Has to be set before Prepare, which makes and stores the payment. 980 paid at 2 percent gives
  // 980 / 0.98 = 1000 gross and 20 discount. Its date is the invoice date, not today.
  dialog.SetQuickPayment(980.0);
  ASSERT_TRUE(dialog.Prepare());
  dialog.show();
  const auto stored = Payments(kP, kR);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].RefNr, 1);
  EXPECT_EQ(stored[0].Datum, "15.03.2026");
  EXPECT_NEAR(stored[0].Gezahlt, 980.0, kTolerance);
  EXPECT_NEAR(stored[0].Brutto, 1000.0, kTolerance);
  EXPECT_NEAR(stored[0].Skonto, 20.0, kTolerance);
  EXPECT_EQ(dialog.Grid()->currentIndex().column(), TPaymentListModel::kGezahlt);

  // Once per dialog: the next new payment is empty but for number, date and percentage.
  Key(Qt::Key_F2);
  ASSERT_EQ(dialog.Payments().size(), 2u);
  EXPECT_EQ(dialog.Payments()[1],
            (TPayment{2, kP, kR, QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), 0, 0,
                      2.0, 0}));
  // Still one: the row added by F2 is not stored before one of its cells is set.
  EXPECT_EQ(Payments(kP, kR).size(), 1u);
}

TEST_F(ZahllisteTest, EveryWayOutReportsTheTotalsOnce) {
  // The functions look up dialog_ when they are called, so one table serves the new dialog of each
  // round.
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"button", [this] { dialog_->findChild<QPushButton*>("Beenden")->click(); }},
      {"Shift+Enter", [this] { Key(Qt::Key_Return, Qt::ShiftModifier); }},
      {"close box", [this] { dialog_->close(); }},
      {"Escape", [this] { Key(Qt::Key_Escape); }},
  };

  Payment(kP, kR, 1, 100.0);
  Payment(kP, kR, 2, 50.0, 3.0);
  for (const auto& [what, leave] : ways) {
    // Reset before Shown() replaces the last dialog, so a second report sent while that one is
    // destroyed would be counted here and fail the check for exactly one.
    reports_ = 0;
    report_.reset();
    Shown();
    leave();
    EXPECT_FALSE(dialog_->isVisible()) << what;
    ASSERT_EQ(reports_, 1) << what;
    EXPECT_EQ(report_->date, "02.04.2026") << what;
    EXPECT_NEAR(report_->paid, 150.0, kTolerance) << what;
    EXPECT_NEAR(report_->discount, 3.0, kTolerance) << what;
  }
}

// Menu and box are looked up by object name below the grid. Unticking a column takes effect at
// once, without the box being closed first, and the entries stand in the order of the column
// numbers, so these can serve as indexes.
TEST_F(ZahllisteTest, TheBodyMenuOpensTheColumnBoxThatHidesColumns) {
  Shown();
  auto* menu = dialog_->Grid()->findChild<QMenu*>(QStringLiteral("GridMenu"));
  ASSERT_NE(menu, nullptr);
  menu->findChild<QAction*>(QStringLiteral("Spalteneditor"))->trigger();
  auto* box = dialog_->Grid()->findChild<QDialog*>(QStringLiteral("ColumnBox"));
  ASSERT_NE(box, nullptr);
  auto* columns = box->findChild<QListWidget*>(QStringLiteral("Columns"));
  ASSERT_EQ(columns->count(), TPaymentListModel::kColumnCount);
  EXPECT_EQ(columns->item(TPaymentListModel::kSkontoProz)->text(), "Skonto%");
  columns->item(TPaymentListModel::kSkontoProz)->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(dialog_->Grid()->isColumnHidden(TPaymentListModel::kSkontoProz));

  QAction* autoWidth = menu->findChild<QAction*>(QStringLiteral("AutoWidth"));
  autoWidth->trigger();
  EXPECT_EQ(dialog_->Grid()->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
}

TEST_F(ZahllisteTest, ExecShowsModallyAndANewPaymentNeedsBothNumbers) {
  TZahlliste& dialog = Dialog();
  // The timer fires only once Exec runs its event loop, and then closes the dialog. Without it
  // Exec would block the test for good.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.Leave(); });
  EXPECT_EQ(dialog.Exec(), QDialog::Accepted);
  EXPECT_EQ(reports_, 1);
  // Without payments the dialog still reports once, with an empty date.
  EXPECT_EQ(report_->date, QString());

  // Replaces the dialog, so the reference above is dead from here on. Prepare works without an
  // invoice number, but a new payment is then not started.
  Dialog().SetInvoiceNo(QString());
  ASSERT_TRUE(dialog_->Prepare());
  dialog_->NewPayment();
  EXPECT_TRUE(dialog_->Payments().empty());

  // Without the main object in its services the dialog cannot be prepared, and Exec returns at
  // once instead of showing it.
  TZahlliste unopened(TZahllisteServices{});
  EXPECT_EQ(unopened.Exec(), QDialog::Rejected);
}

}  // namespace
