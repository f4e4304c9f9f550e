// The post-calculation window offscreen on real files: the function keys before and after a
// project, the position tree with a position before the first title, a wage booking by the
// keyboard and its repetition, a "bis" date before the booking date, and the month journal's
// year check and filter.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "core/JobcostFiles.h"
#include "jobcost/forms/WKBelegBook.h"

namespace jobcost_test {
namespace {

const QDate kToday(2026, 3, 12);

class BelegBookTest : public JobcostFiles {
 protected:
  void SetUp() override {
    JobcostFiles::SetUp();
    auto per = Opened(kTableStaff, "PER_Table");
    per->Clear();
    per->SetFieldValue("KZ", std::string("P"));
    per->SetFieldValue("Konto", std::string("P7"));
    per->SetFieldValue("Bezeichn", std::string("Maier"));
    per->SetFieldValue("StdLohn", 40.0);
    ASSERT_EQ(per->Insert(), 0);
    // A position before the first title, then the title with its position.
    const char kinds[] = {'P', 'T', 'P'};
    std::vector<uint32_t> at;
    for (int i = 0; i < 3; ++i) {
      pos_->Clear();
      pos_->SetFieldValue("KZ", std::string(1, kinds[i]));
      pos_->SetFieldValue("KOMMNR", std::string("P100"));
      pos_->SetFieldValue("POSNR", std::to_string(i + 1));
      pos_->SetFieldValue("POSBEZ1", std::string("Pos"));
      ASSERT_EQ(pos_->Insert(), 0);
      at.push_back(pos_->Position());
    }
    for (int i = 0; i < 2; ++i) {
      pos_->SetPosition(at[size_t(i)]);
      ASSERT_EQ(pos_->GetDirect(), 0);
      pos_->SetFieldValue("NAECHST", int64_t(at[size_t(i) + 1]));
      ASSERT_EQ(pos_->Update(), 0);
    }
    fkt_->Clear();
    fkt_->SetFieldValue("KEY", std::string("P100      "));  // keys are stored 10 wide
    fkt_->SetFieldValue("KONTO", std::string("D1"));
    fkt_->SetFieldValue("BEZEICHN", std::string("Neubau"));
    fkt_->SetFieldValue("ERSTEPOS", int64_t(at[0]));
    ASSERT_EQ(fkt_->Insert(), 0);

    TWKBelegBookServices services;
    services.Controll = &controll_;
    services.DataPath = DataPath();
    services.WageDefaults = {30, 20, 2.5};
    services.FirstVatRate = 19;
    services.Beep = [this] { ++beeps_; };
    services.Today = [] { return kToday; };
    window_ = std::make_unique<TWKBelegBook>(services);
    window_->show();
    messages_->Clear();
  }
  void TearDown() override {
    window_.reset();
    JobcostFiles::TearDown();
  }
  int Bookings() {
    return ForEachBooking([](TVAccess&) {});
  }

  std::unique_ptr<TWKBelegBook> window_;
  int beeps_ = 0;
};

TEST_F(BelegBookTest, KeysWaitForAProject) {
  for (int key : {Qt::Key_F3, Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8,
                  Qt::Key_F9, Qt::Key_Plus})
    EXPECT_FALSE(window_->FunctionButton(key)->isEnabled()) << key;
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  EXPECT_EQ(window_->Kind(), 0);
  EXPECT_FALSE(window_->BookEnabled());
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  for (int key : {Qt::Key_F3, Qt::Key_F9, Qt::Key_Plus})
    EXPECT_TRUE(window_->FunctionButton(key)->isEnabled()) << key;
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  EXPECT_EQ(window_->Kind(), 1);
  QTest::keyClick(window_->StaffField(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(window_->Kind(), 6);
}

TEST_F(BelegBookTest, PositionBeforeTheFirstTitleHangsUnderTheRoot) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTreeWidgetItem* root = window_->Tree()->topLevelItem(0);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->text(0), QStringLiteral("P100 Neubau"));
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0), QStringLiteral("1 Pos"));
  ASSERT_EQ(root->child(1)->childCount(), 1);
  EXPECT_EQ(root->child(1)->child(0)->text(0), QStringLiteral("3 Pos"));
}

TEST_F(BelegBookTest, WageBookedByTheKeyboardAndRepeated) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  window_->StaffField()->setText(QStringLiteral("P7"));
  QTest::keyClick(window_->StaffField(), Qt::Key_Return);
  window_->TimeField()->setValue(8);
  ASSERT_TRUE(window_->BookEnabled()) << AllMessages().toStdString();
  QTest::keyClick(window_->TimeField(), Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(Bookings(), 1);
  // Repeated: everything but the time stays.
  EXPECT_EQ(window_->TimeField()->value(), 0);
  EXPECT_EQ(window_->StaffField()->text(), QStringLiteral("P7"));
  EXPECT_FALSE(window_->BookEnabled());
  window_->TimeField()->setValue(2);
  QTest::keyClick(window_->TimeField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 2);
  EXPECT_TRUE(window_->StaffField()->text().isEmpty());
  EXPECT_TRUE(window_->Changed());
  EXPECT_DOUBLE_EQ(window_->LastBooking().record.Menge, 2);
  EXPECT_EQ(window_->LastBooking().record.KontoNr, QStringLiteral("P7"));
}

TEST_F(BelegBookTest, BisBeforeTheDateBooksAndClearsNothing) {
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_->StaffField(), Qt::Key_F6);
  window_->StaffField()->setText(QStringLiteral("P7"));
  QTest::keyClick(window_->StaffField(), Qt::Key_Return);
  window_->TimeField()->setValue(8);
  window_->BisField()->setText(QStringLiteral("11.03.2026"));
  QTest::keyClick(window_->TimeField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 0);
  EXPECT_EQ(Texts(MessageKind::Warning),
            QStringList{"Das Bis-Datum liegt vor dem Buchungsdatum! Buchung nicht möglich!"});
  EXPECT_EQ(window_->TimeField()->value(), 8);
  EXPECT_EQ(window_->StaffField()->text(), QStringLiteral("P7"));
  EXPECT_TRUE(window_->BookEnabled());
}

TEST_F(BelegBookTest, VoucherFromTheSupplierAndTheGrossAmount) {
  auto kre = Opened(kTableSupplier, "KRE_Table");
  kre->Clear();
  kre->SetFieldValue("KZ", std::string("K"));
  kre->SetFieldValue("Konto", std::string("70001"));
  kre->SetFieldValue("Bezeichn", std::string("Nord"));
  kre->SetFieldValue("KZahlung", std::string("0310"));
  ASSERT_EQ(kre->Insert(), 0);
  ASSERT_TRUE(window_->ChooseProject(QStringLiteral("P100")));
  QTest::keyClick(window_->StaffField(), Qt::Key_Plus, Qt::KeypadModifier);
  window_->VoucherKindField()->setText(QStringLiteral("GERÄTE"));
  QLineEdit* supplier = window_->findChild<QLineEdit*>(QStringLiteral("RePLiefNr"));
  ASSERT_TRUE(supplier);
  supplier->setText(QStringLiteral("70001"));
  QTest::keyClick(supplier, Qt::Key_Return);
  EXPECT_EQ(window_->findChild<QLineEdit*>(QStringLiteral("RePSkonto"))->text(),
            QStringLiteral("03"));
  window_->GrossField()->setFocus();
  window_->GrossField()->setValue(119);
  QTest::keyClick(window_->GrossField(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(Bookings(), 1);
  const masterdata::TCostRecord& r = window_->LastBooking().record;
  EXPECT_EQ(r.Kennung, QStringLiteral("G"));
  EXPECT_NEAR(r.GesamtPreis, 100, 1e-9);
  EXPECT_NEAR(r.MwSt, 19, 1e-9);
  EXPECT_EQ(r.SkontoTg, 10);
  EXPECT_DOUBLE_EQ(r.SkontoPro, 3);
}

TEST_F(BelegBookTest, MonthJournalYearCheckAndFilter) {
  window_->ShowPage(QStringLiteral("Tabelle"));
  EXPECT_EQ(window_->FilterLabel()->text(),
            QStringLiteral("Monat = '03' AND Datum >= \"01.03.2026\" AND Datum <= \"31.12.2026\""));
  window_->YearField()->setValue(1989);
  emit window_->YearField()->editingFinished();
  EXPECT_EQ(window_->YearField()->value(), 2026);
  EXPECT_EQ(beeps_, 3);
  EXPECT_FALSE(window_->Journal()->isEnabled());
}

}  // namespace
}  // namespace jobcost_test
