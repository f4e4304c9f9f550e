// The day-wage window offscreen on real files: a customer's order opened, rows taken from the
// catalogues at their prices, saved and reopened; a failed save keeps the order open; changing
// the page with an open order asks first; the invoicing page makes an invoice; the standard hours
// book a row; the management tree lists printed documents.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "WKCtrls.h"
#include "btrieve_api.h"
#include "core/DayWageFiles.h"
#include "jobcost/forms/Tagelohn.h"
#include "jobcost/forms/TagelohnRows.h"

namespace jobcost_test {
namespace {

using namespace jobcost;
using namespace jobcost::daywage;

class TagelohnTest : public DayWageFiles {
 protected:
  void SetUp() override {
    DayWageFiles::SetUp();
    Firm("L-0007", "RE-0999", "99/0041");
    fir_->SetFieldValue("NK_P_Direkt", 15.0);
    fir_->SetFieldValue("NK_DM_Allgem", 2.5);
    ASSERT_EQ(fir_->Update(), 0);
    customer_ = Insert(kTableCustomer, "DEB_Table",
                       {{"KZ", std::string("D")},
                        {"Konto", std::string("K1")},
                        {"Bezeichn", std::string("Holz & Co")},
                        {"Zahlung", std::string("0314")}});
    staff_ = Insert(kTableStaff, "PER_Table",
                    {{"KZ", std::string("P")},
                     {"Konto", std::string("P7")},
                     {"Bezeichn", std::string("Maier")},
                     {"StdLohn", 20.0}});
    kind_ = Insert(kTableWageKind, "LHA_Table",
                   {{"Konto", std::string("L1")},
                    {"Bezeichn", std::string("Pauschal")},
                    {"Gesamt", 40.0},
                    {"K_L_a", true}});
    article_ = Insert(kTableMaterial, "MAT_Table",
                      {{"M_Konto", std::string("A100")},
                       {"Bezeichn", std::string("Kabel")},
                       {"Einheit", std::string("m")},
                       {"Verkauf", 10.33}});
    services_.Controll = &controll_;
    services_.FirstVatRate = 19;
    services_.Today = [] { return QDate(2021, 3, 15); };
    window_ = std::make_unique<TTagelohn>(services_);
    window_->show();
    messages_->Clear();
  }
  void TearDown() override {
    window_.reset();
    DayWageFiles::TearDown();
  }
  uint32_t Insert(TableId table, const char* name,
                  std::vector<std::pair<const char*, TFieldValue>> values) {
    auto view = Opened(table, name);
    view->Clear();
    for (const auto& [field, value] : values) view->SetFieldValue(field, value);
    EXPECT_EQ(view->Insert(), 0) << name;
    return view->Position();
  }

  TTagelohnServices services_;
  std::unique_ptr<TTagelohn> window_;
  uint32_t customer_ = 0, staff_ = 0, kind_ = 0, article_ = 0;
};

TEST_F(TagelohnTest, RecordingPricesSavesAndReopens) {
  EXPECT_DOUBLE_EQ(window_->WageOverhead(), 15);
  messages_->QueueAnswer(MessageAnswer::Yes);
  window_->ChooseCustomerAt(customer_);
  ASSERT_TRUE(window_->SaveButton()->isEnabled());
  window_->RowDate()->setText(QStringLiteral("10.03.2021"));
  const struct {
    char kind;
    uint32_t position;
    double price;
  } picks[] = {{'M', article_, 10.33}, {'P', staff_, 25.50}, {'L', kind_, 40}};
  for (const auto& p : picks) {
    window_->SetSearchKind(p.kind);
    window_->TakeCatalogueRecord(p.position);
  }
  const auto& rows = window_->Recorder()->Order().Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NEAR(rows[1].price, 10.33, 1e-6);
  EXPECT_NEAR(rows[2].price, 25.50, 1e-6);
  EXPECT_NEAR(rows[3].price, 40, 1e-6);
  // The quantity typed into the row's panel: 1,5 × 10,33.
  tPositionPanel* panel = window_->Recorder()->Panels()[1];
  panel->Quantity()->setFocus();
  panel->Quantity()->SetAsFloat(1.5);
  emit panel->Quantity()->textEdited(panel->Quantity()->text());
  EXPECT_NEAR(rows[1].total, 15.50, 1e-6);
  window_->Save();
  EXPECT_FALSE(window_->SaveButton()->isEnabled());
  EXPECT_EQ(StoredRows("K1", ""),
            (std::vector<std::string>{"D 10.03.2021 #1", "L 10.03.2021 L1 #4",
                                      "M 10.03.2021 A100 #2", "P 10.03.2021 P7 #3"}));
  window_->ChooseCustomerAt(customer_);
  EXPECT_EQ(window_->Recorder()->Order().Rows().size(), 4u);
}

TEST_F(TagelohnTest, AFailedSaveKeepsTheOrderOpen) {
  messages_->QueueAnswer(MessageAnswer::Yes);
  window_->ChooseCustomerAt(customer_);
  window_->AddManualRow(kMaterialRow);
  messages_->Clear();
  {
    controll_test::EngineTap tap([](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert) return int16_t(18);
      return std::nullopt;
    });
    window_->Save();
  }
  EXPECT_TRUE(window_->SaveButton()->isEnabled());
  ASSERT_EQ(Texts(MessageKind::Error).size(), 1);
  EXPECT_EQ(window_->Recorder()->Order().Rows().size(), 2u);
  // Changing the page asks; No discards.
  messages_->Clear();
  messages_->QueueAnswer(MessageAnswer::No);
  window_->ShowPage(QStringLiteral("Bearbeiten"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, QStringLiteral("Buchungsdaten speichern?"));
  EXPECT_EQ(window_->Pages()->currentIndex(), 1);
  // Without an open order nothing is asked.
  messages_->Clear();
  window_->ShowPage(QStringLiteral("Erfassen"));
  EXPECT_TRUE(messages_->Messages().empty());
}

TEST_F(TagelohnTest, InvoicingMakesAnInvoiceOfTheRange) {
  Head("K1", "ER");
  Rows("K1", "", {{"D", "15.03.2021"}, {"M", "15.03.2021", "A100", 2, 10}});
  window_->ShowPage(QStringLiteral("Bearbeiten"));
  QTreeWidget* tree = window_->Tree();
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  QTreeWidgetItem* customer = tree->topLevelItem(0)->child(0);
  ASSERT_TRUE(customer);
  EXPECT_EQ(customer->text(0), QStringLiteral("Kunde:K1 Kunde K1"));
  tree->setCurrentItem(customer);
  EXPECT_EQ(window_->ValueField()->text(), QStringLiteral("20,00"));
  window_->OpenEditPanel();
  window_->InvoiceToggle()->setChecked(true);
  window_->DateFrom()->setDate(QDate(2021, 3, 1));
  window_->DateTo()->setDate(QDate(2021, 3, 31));
  window_->DrawNumber();
  EXPECT_EQ(window_->DocNumber()->text(), QStringLiteral("RE-1000"));
  EXPECT_TRUE(window_->ConfirmButton()->isEnabled());
  window_->ConfirmDocument();
  EXPECT_EQ(StoredRows("K1", "99/0042").size(), 2u);
  EXPECT_EQ(tree->topLevelItem(0)->child(0)->child(0)->text(0),
            QStringLiteral("Rechnung:RE-1000 1012021"));
}

TEST_F(TagelohnTest, StandardHoursBookARow) {
  window_->ShowPage(QStringLiteral("Std-Erfassen"));
  window_->TakeStdCustomer(customer_);
  window_->TakeStdStaff(staff_);
  EXPECT_EQ(window_->StdRate()->text(), QStringLiteral("25,50"));
  window_->StdHours()->setValue(4);
  EXPECT_TRUE(window_->StdConfirm()->isEnabled());
  messages_->QueueAnswer(MessageAnswer::Yes);
  window_->BookStandardHours();
  EXPECT_EQ(StoredRows("K1", ""),
            (std::vector<std::string>{"D 15.03.2021 #1", "P 15.03.2021 P7 #2"}));
  EXPECT_FALSE(window_->StdConfirm()->isEnabled());
}

TEST_F(TagelohnTest, TheManagementTreeListsPrintedDocuments) {
  Head("K1", "ER");
  Head("K1", "RA", "99/0001");
  Head("K1", "RE", "99/0002");
  window_->ShowPage(QStringLiteral("Verwalten"));
  QTreeWidgetItem* customer = window_->ManagementTree()->topLevelItem(0)->child(0);
  ASSERT_TRUE(customer);
  ASSERT_EQ(customer->childCount(), 1);
  EXPECT_TRUE(customer->child(0)->text(0).startsWith(QStringLiteral("Rechnung:")));
}

}  // namespace
}  // namespace jobcost_test
