// The cash register window and the quick customer entry on a data directory: catalogue records
// taken into the entry line and confirmed, the totals, the two-step deletion, the 199-row limit,
// scanned codes, the customer choice, the payment hook and the new sale after it, and the quick
// customer's proposal, take-over and storing with its refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "BTR_ListBox.h"
#include "cash/forms/AdresseNeu.h"
#include "cash/forms/CashModules.h"
#include "cash/forms/WKCashBox.h"
#include "cash/tests/core/CashFiles.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"

namespace cash_test {
namespace {

class CashBoxTest : public CashFiles {
 protected:
  void SetUp() override {
    CashFiles::SetUp();
    customers_ = Opened(kTableCustomer, "DEB_Table");
    services_ = Opened(kTableService, "LEI_Table");
    firm_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm_->GetEqual(), 0);
    firm_->SetFieldValue("Fakt11", 1.5);
    firm_->SetFieldValue("Fakt21", 2.0);
    firm_->SetFieldValue("EM1", std::string("Stk"));
    firm_->SetFieldValue("EM2", std::string("m"));
    firm_->SetFieldValue("Ekto6", int64_t(700));
    ASSERT_EQ(firm_->Update(), 0);
  }
  void TearDown() override {
    window_.reset();
    QApplication::processEvents();
    customers_.reset();
    services_.reset();
    CashFiles::TearDown();
  }

  TWKCashBox& Open(bool withPay = true) {
    TWKCashBoxServices services;
    services.Controll = &controll_;
    if (withPay)
      services.Pay = [this](QWidget*, const TCashSale& sale) {
        paid_.push_back(sale);
        return payAnswer_;
      };
    window_ = std::make_unique<TWKCashBox>(std::move(services));
    // The lists read as many rows as fit: the window is shown at its size.
    window_->resize(900, 700);
    window_->show();
    return *window_;
  }

  void Article(const char* number, double verkauf, int vatKey = 1) {
    materials_->Clear();
    materials_->SetFieldValue("M_Konto", std::string(number));
    materials_->SetFieldValue("Bezeichn", std::string("Schraube"));
    materials_->SetFieldValue("Bez2", std::string("verzinkt"));
    materials_->SetFieldValue("Einheit", std::string("Stk"));
    materials_->SetFieldValue("Mwst", int64_t(vatKey));
    materials_->SetFieldValue("Verkauf", verkauf);
    ASSERT_EQ(materials_->Insert(), 0);
  }
  void Customer(const char* konto, const char* name) {
    customers_->Clear();
    customers_->SetFieldValue("KZ", std::string("D"));
    customers_->SetFieldValue("Konto", std::string(konto));
    customers_->SetFieldValue("Extension", int64_t(0));
    customers_->SetFieldValue("Key", std::string(name));
    customers_->SetFieldValue("Bezeichn", std::string(name));
    customers_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
    customers_->SetFieldValue("Ort", std::string("12345 Musterstadt"));
    customers_->SetFieldValue("Zahlung", std::string("0214"));
    ASSERT_EQ(customers_->Insert(), 0);
  }
  // Types the text into the field and presses Return.
  void Enter(const char* field, const QString& text) {
    QLineEdit* edit = window_->Field(field);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  QString Total(const char* name) {
    return window_->findChild<QLabel*>(QString::fromLatin1(name))->text();
  }

  std::unique_ptr<TWKCashBox> window_;
  std::unique_ptr<TVAccess> customers_, services_;
  std::vector<TCashSale> paid_;
  bool payAnswer_ = true;
};

TEST_F(CashBoxTest, ACatalogueRecordIsPricedConfirmedAndDeletedInTwoSteps) {
  Article("A1", 10.00);
  TWKCashBox& w = Open();
  EXPECT_FALSE(w.PayButton()->isEnabled());
  Enter("KSArtikelNr", "A1");
  EXPECT_EQ(w.Field("KSPreis")->text(), "11,90");
  EXPECT_EQ(w.Field("KSAnzahl")->text(), "1");
  EXPECT_EQ(w.Field("KSBez1")->text(), "Schraube");
  EXPECT_EQ(w.Field("KSBez2")->text(), "verzinkt");

  // 3 at 10 % off.
  w.Field("KSAnzahl")->clear();
  QTest::keyClicks(w.Field("KSAnzahl"), "3");
  w.Field("KSRabatt")->clear();
  QTest::keyClicks(w.Field("KSRabatt"), "10");
  EXPECT_EQ(w.Field("KSGesamt")->text(), "32,13");
  EXPECT_EQ(w.Field("KSMwSt")->text(), "5,13");
  w.ConfirmPosition();
  EXPECT_TRUE(w.PayButton()->isEnabled());
  ASSERT_EQ(w.Positions().Count(), 1);
  const cash::SaleRow& row = w.Positions().Rows()[0];
  EXPECT_EQ(row.kind, cash::kArticle);
  EXPECT_EQ(row.number, "A1");
  EXPECT_EQ(row.text, "Schraube\r\nverzinkt");
  EXPECT_DOUBLE_EQ(row.discountAmount, 1.19);
  EXPECT_EQ(Total("KSGESSumme"), "32,13");
  EXPECT_EQ(Total("KSMWST1"), "5,13");
  EXPECT_EQ(Total("KSGESMwSt"), "5,13");
  // The entry line is empty again, its key back at 1.
  EXPECT_EQ(w.Field("KSPreis")->text(), QString());
  EXPECT_EQ(w.Field("KSMwStSchl")->text(), "1");
  EXPECT_EQ(w.Grid()->model()->data(w.Grid()->model()->index(0, 5)).toString(), "32,13");

  // Quantity 0 confirms nothing.
  Enter("KSArtikelNr", "A1");
  w.Field("KSAnzahl")->setText("0");
  w.ConfirmPosition();
  EXPECT_EQ(w.Positions().Count(), 1);

  // A key of rate 0 holds no VAT.
  w.Field("KSAnzahl")->setText("1");
  w.Field("KSMwStSchl")->clear();
  QTest::keyClicks(w.Field("KSMwStSchl"), "4");
  EXPECT_EQ(w.Field("KSMwSt")->text(), "0,00");
  w.ConfirmPosition();
  ASSERT_EQ(w.Positions().Count(), 2);
  EXPECT_EQ(Total("KSMWST2"), "0,00");
  EXPECT_EQ(Total("KSGESSumme"), "44,03");

  // The first Entf marks, moving away cancels, two in a row delete.
  w.Grid()->setCurrentIndex(w.Grid()->model()->index(0, 0));
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.Positions().Count(), 2);
  w.Grid()->setCurrentIndex(w.Grid()->model()->index(1, 0));
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.Positions().Count(), 2);
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  ASSERT_EQ(w.Positions().Count(), 1);
  EXPECT_EQ(Total("KSGESSumme"), "32,13");
  w.Grid()->setCurrentIndex(w.Grid()->model()->index(0, 0));
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.Positions().Count(), 0);
  for (const char* name : {"KSGESSumme", "KSMWST1", "KSMWST2", "KSGESMwSt"})
    EXPECT_EQ(Total(name), "0,00") << name;
}

TEST_F(CashBoxTest, ThePositionAfter199IsRefused) {
  TWKCashBox& w = Open();
  for (int i = 0; i < 200; ++i) {
    w.Field("KSAnzahl")->setText("1");
    w.Field("KSBez1")->setText(QStringLiteral("Pos %1").arg(i + 1));
    w.Field("KSPreis")->setText("1,19");
    w.ConfirmPosition();
  }
  EXPECT_EQ(w.Positions().Count(), 199);
  EXPECT_EQ(w.Positions().Rows().back().text, "Pos 199\r\n");
  EXPECT_EQ(Texts(MessageKind::Information), QStringList(cash::TooManyPositionsMessage()));
  EXPECT_EQ(Total("KSGESSumme"), "236,81");
}

TEST_F(CashBoxTest, ScannedCodesAndServicesFromTheirCosts) {
  Article("01.23.45", 5.00);
  Article("4006381333931", 2.00);
  services_->Clear();
  services_->SetFieldValue("L_Konto", std::string("S1"));
  services_->SetFieldValue("Bezeichn", std::string("Montage"));
  services_->SetFieldValue("Einheit", std::string("Std"));
  services_->SetFieldValue("Netto1", 10.0);
  services_->SetFieldValue("Netto2", 5.0);
  ASSERT_EQ(services_->Insert(), 0);
  TWKCashBox& w = Open();
  const bool wasOn = TWKCashBox::EanMode();
  if (!wasOn) w.ToggleEan();
  EXPECT_EQ(w.EanButton()->text(), "&EAN AN");
  Enter("KSArtikelEAN", "40123452");
  EXPECT_EQ(w.Field("KSPreis")->text(), "5,95");
  EXPECT_EQ(w.Field("KSArtikelEAN")->text(), QString());
  Enter("KSArtikelNr", "4006381333931");
  EXPECT_EQ(w.Field("KSPreis")->text(), "2,38");
  // The mode lasts into the next window.
  window_.reset();
  TWKCashBox& again = Open();
  EXPECT_EQ(again.EanButton()->text(), "&EAN AN");
  again.ToggleEan();
  EXPECT_FALSE(TWKCashBox::EanMode());

  again.ActivateTab(TWKCashBox::kServices);
  Enter("KSLeistungsNr", "S1");
  // 10 x 1,5 + 5 x 2 net, VAT 19 %.
  EXPECT_EQ(again.Field("KSPreis")->text(), "29,75");
  again.ConfirmPosition();
  ASSERT_EQ(again.Positions().Count(), 1);
  EXPECT_EQ(again.Positions().Rows()[0].kind, cash::kService);
  EXPECT_EQ(again.Positions().Rows()[0].unit, "Std");
}

TEST_F(CashBoxTest, ACustomerIsTakenAndTheSaleHandedToThePaymentAndRenewed) {
  Customer("10457", "Max Muster");
  Article("A1", 10.00);
  TWKCashBox& w = Open();
  EXPECT_FALSE(w.CustomerAreaOpen());
  w.CustomerButton("Kunde");
  EXPECT_TRUE(w.CustomerAreaOpen());
  Enter("KSKundenNr", "10457");
  EXPECT_EQ(w.AddressBox()->toPlainText(), "Max Muster\nHauptstr. 1\n\n12345 Musterstadt");
  EXPECT_EQ(w.Tabs()->currentIndex(), int(TWKCashBox::kArticles));
  Enter("KSArtikelNr", "A1");
  w.ConfirmPosition();

  payAnswer_ = false;
  w.Pay();
  ASSERT_EQ(paid_.size(), 1u);
  // Abandoned: the sale stays.
  EXPECT_EQ(w.Positions().Count(), 1);
  const TCashSale& sale = paid_[0];
  ASSERT_TRUE(sale.customer);
  EXPECT_EQ(sale.customer->Konto, "10457");
  EXPECT_EQ(sale.paymentTerms, "0214");
  EXPECT_EQ(sale.costCentre, "700");
  EXPECT_EQ(sale.totals.total, 1190);
  ASSERT_NE(sale.views, nullptr);

  // Saved: a new sale.
  payAnswer_ = true;
  w.Pay();
  ASSERT_EQ(paid_.size(), 2u);
  EXPECT_EQ(w.Positions().Count(), 0);
  EXPECT_EQ(w.AddressBox()->toPlainText(), QString());
  EXPECT_FALSE(w.PayButton()->isEnabled());
  EXPECT_FALSE(w.CustomerAreaOpen());

  // Without a customer area the address box stays empty: no customer.
  Enter("KSArtikelNr", "A1");
  w.ConfirmPosition();
  w.Pay();
  ASSERT_EQ(paid_.size(), 3u);
  EXPECT_FALSE(paid_[2].customer);
}

TEST_F(CashBoxTest, WithoutItsHooksPaymentAndCashBookStayDisabled) {
  TWKCashBox& w = Open(false);
  w.Field("KSAnzahl")->setText("1");
  w.Field("KSBez1")->setText("Pos");
  w.ConfirmPosition();
  EXPECT_FALSE(w.PayButton()->isEnabled());
  EXPECT_FALSE(w.OutBar()->item(1)->flags() & Qt::ItemIsEnabled);
  w.ShowCashBook();
  EXPECT_EQ(w.Sections()->currentIndex(), 0);
  EXPECT_FALSE(w.PrintButton()->isEnabled());

  TModuleRegistry registry;
  RegisterCashModules(registry, [this] {
    TWKCashBoxServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::WKCashBox);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, "Kasse");
  std::unique_ptr<QWidget> made(factory->Create());
  EXPECT_NE(qobject_cast<TWKCashBox*>(made.get()), nullptr);
}

TEST_F(CashBoxTest, QuickCustomerProposalTakeOverAndStore) {
  struct Case {
    const char* last;  // empty: no customer
    const char* proposal;
  };
  const Case cases[] = {{"", "10000"}, {"10457", "10458"}, {"69999", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    customers_->SetIndexNumber(0);
    while (customers_->GetFirst() == 0) ASSERT_EQ(customers_->Delete(), 0);
    if (*c.last) Customer(c.last, "Letzter");
    TWKAdresseNeu dialog(controll_, nullptr);
    EXPECT_EQ(dialog.Field("Konto")->text(), QString::fromLatin1(c.proposal));
  }

  // A used-up range stores nothing.
  messages_->Clear();
  QPlainTextEdit box;
  {
    TWKAdresseNeu full(controll_, &box);
    full.Field("Bezeichn")->setText("Neu");
    full.Field("Strasse")->setText("Weg 2");
    full.Field("Ort")->setText("Ort");
    EXPECT_FALSE(full.StoreCustomer());
    EXPECT_FALSE(full.Stored());
    EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
  }

  customers_->SetIndexNumber(0);
  while (customers_->GetFirst() == 0) ASSERT_EQ(customers_->Delete(), 0);
  Customer("10457", "Vorhanden");
  messages_->Clear();
  TWKAdresseNeu dialog(controll_, &box);
  EXPECT_EQ(dialog.Field("Konto")->text(), "10458");
  dialog.Field("Anrede")->setText("Frau");
  dialog.Field("Bezeichn")->setText("Erika Neu");
  dialog.Field("Ort")->setText("54321 Dorf");
  dialog.VatKey()->setValue(2);
  dialog.TakeOverCustomer();
  EXPECT_EQ(box.toPlainText(), "Frau\nErika Neu\n\n\n54321 Dorf");
  EXPECT_EQ(dialog.Values()[cash::kQcKonto], "000000");
  EXPECT_EQ(dialog.Values()[cash::kQcZahlung], "0000");
  EXPECT_EQ(dialog.Values()[cash::kQcMwst], "2");

  // The street is missing.
  EXPECT_FALSE(dialog.StoreCustomer());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList("Felder mit * müssen ausgefüllt sein!"));
  // An account taken is refused.
  dialog.Field("Strasse")->setText("Gasse 3");
  dialog.Field("Konto")->setText("10457");
  messages_->Clear();
  EXPECT_FALSE(dialog.StoreCustomer());
  EXPECT_FALSE(dialog.Stored());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList("Die Kunden-Nr. 10457 ist bereits vergeben."));

  dialog.Field("Konto")->setText("10458");
  EXPECT_TRUE(dialog.StoreCustomer());
  EXPECT_EQ(dialog.Field("Key")->text(), "Erika Neu");
  EXPECT_EQ(dialog.Values()[cash::kQcKonto], "10458");
  dialog.TakeOverCustomer();
  EXPECT_EQ(dialog.Values()[cash::kQcKonto], "10458");
  customers_->SetIndexNumber(0);
  customers_->Clear();
  customers_->SetFieldValue("KZ", std::string("D"));
  customers_->SetFieldValue("Konto", std::string("10458"));
  customers_->SetFieldValue("Extension", int64_t(0));
  ASSERT_EQ(customers_->GetEqual(), 0);
  EXPECT_EQ(QString::fromStdString(customers_->FieldText("Key")).trimmed(), "Erika Neu");
  EXPECT_EQ(QString::fromStdString(customers_->FieldText("Zahlung")).trimmed(), "0000");
}

}  // namespace
}  // namespace cash_test
