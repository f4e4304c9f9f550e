// The cash register window and the quick customer entry on a data directory: catalogue records
// taken into the entry line and confirmed, the totals, the two-step deletion, the 199-row limit,
// scanned codes, the customer choice, the payment hook and the new sale after it, and the quick
// customer's proposal, take-over and storing with its refusals; "&Kassieren" wired to the payment
// dialog, the save and the journal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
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
#include <QTimer>
#include <map>
#include <memory>

#include "BTR_ListBox.h"
#include "ReportPdfOutput.h"
#include "btrieve_api.h"
#include "cash/forms/AdresseNeu.h"
#include "cash/forms/CashModules.h"
#include "cash/forms/CashWiring.h"
#include "cash/forms/KassenBon.h"
#include "cash/forms/WKCashBox.h"
#include "cash/tests/core/CashFiles.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "projectdata/core/DocJournal.h"
#include "report/core/DefaultLayouts.h"

namespace cash_test {
namespace {

// Holds one window at a time over the sale files of the base fixture, plus customers and services.
// A test opens it either with a hook that records the sales or wired as in the program.
class CashBoxTest : public CashFiles {
 protected:
  void SetUp() override {
    CashFiles::SetUp();
    customers_ = Opened(kTableCustomer, "DEB_Table");
    services_ = Opened(kTableService, "LEI_Table");
    firm_->SetFieldValue("FirNr", std::string("1"));
    ASSERT_EQ(firm_->GetEqual(), 0);
    // These factors price a service from its costs: Netto1 10 x 1.5 plus Netto2 5 x 2.0 makes
    // 25.00 net. Ekto6 below comes back as the cost centre "700" of a sale.
    firm_->SetFieldValue("Fakt11", 1.5);
    firm_->SetFieldValue("Fakt21", 2.0);
    firm_->SetFieldValue("EM1", std::string("Stk"));
    firm_->SetFieldValue("EM2", std::string("m"));
    firm_->SetFieldValue("Ekto6", int64_t(700));
    ASSERT_EQ(firm_->Update(), 0);
  }
  void TearDown() override {
    // The window goes first, because its services were set up with a plain pointer to output_ and
    // with the fixture's data. Pending events are then run before the output and the views
    // disappear.
    window_.reset();
    QApplication::processEvents();
    output_.reset();
    customers_.reset();
    services_.reset();
    CashFiles::TearDown();
  }

  // The payment hook stores a copy of the sale in paid_ and returns payAnswer_: true makes the
  // window start a new sale, false leaves the current one standing. Without withPay the hook stays
  // empty.
  TWKCashBox& Open(bool withPay = true) {
    TWKCashBoxServices services;
    services.Controll = &controll_;
    if (withPay)
      services.Pay = [this](QWidget*, const TCashSale& sale) {
        paid_.push_back(sale);
        return payAnswer_;
      };
    return Open(std::move(services));
  }
  // The window as the program wires it, with the built-in layouts and prints into PDFs.
  TWKCashBox& OpenWired() {
    EXPECT_TRUE(print::WriteDefaultLayouts(Root() + QStringLiteral("SYSTEM/FORM")).Ok());
    // Path 9 of the firm must lead to the folder the layouts were just written to, otherwise the
    // wired prints would not find them.
    SetFirmPath(9, QStringLiteral("SYSTEM\\FORM\\"));
    output_ = std::make_unique<print_test::PdfOutput>(Root(), runs_);
    TWKCashBoxServices services;
    services.Controll = &controll_;
    // Needs the finished output_, whose address it hands on; the output therefore has to stay
    // alive as long as the window.
    cash::InstallCashRegister(services, controll_, output_.get());
    return Open(std::move(services));
  }
  TWKCashBox& Open(TWKCashBoxServices services) {
    // The new window is built before the assignment destroys the previous one. A test that needs
    // the old one gone first resets window_ itself. References returned earlier are invalid
    // afterwards.
    window_ = std::make_unique<TWKCashBox>(std::move(services));
    // The lists read as many rows as fit: the window is shown at its size.
    window_->resize(900, 700);
    window_->show();
    return *window_;
  }

  // The price is given net: at VAT key 1, which is 19 %, 10.00 appears in the entry line as 11,90.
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
    // Clearing first keeps values of the record handled before out of the fields not set here.
    customers_->Clear();
    customers_->SetFieldValue("KZ", std::string("D"));
    customers_->SetFieldValue("Konto", std::string(konto));
    customers_->SetFieldValue("Extension", int64_t(0));
    customers_->SetFieldValue("Key", std::string(name));
    customers_->SetFieldValue("Bezeichn", std::string(name));
    customers_->SetFieldValue("Strasse", std::string("Hauptstr. 1"));
    customers_->SetFieldValue("Ort", std::string("12345 Musterstadt"));
    // Terms 0214 read as 2 % discount within 14 days: the payment dialog shows 14 as the days and
    // the saved head carries 2.0 as the percentage.
    customers_->SetFieldValue("Zahlung", std::string("0214"));
    ASSERT_EQ(customers_->Insert(), 0);
  }
  // Types the text into the field and presses Return.
  void Enter(const char* field, const QString& text) {
    // The field is emptied first because typed keys add to the text already there. The Return at
    // the end is what triggers the look-up of a number.
    QLineEdit* edit = window_->Field(field);
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
  }
  // The journal's entries by customer and number.
  std::map<QString, print::TJournalEntry> Journal() {
    std::map<QString, print::TJournalEntry> entries;
    // A new reader on each call sees the entries written since the last one. A journal that can't
    // be opened gives an empty map, just as an empty journal does, and two entries with the same
    // customer and number would count as one.
    print::TJournalReader reader(controll_);
    if (!reader.Open()) return entries;
    for (bool more = reader.First(); more; more = reader.Next())
      entries[reader.Entry().debKonto + u'/' + reader.Entry().nrKey] = reader.Entry();
    return entries;
  }
  QString Total(const char* name) {
    // The name must be the object name of a label in the open window; findChild gives null for an
    // unknown one.
    return window_->findChild<QLabel*>(QString::fromLatin1(name))->text();
  }

  std::unique_ptr<TWKCashBox> window_;
  std::unique_ptr<TVAccess> customers_, services_;
  // One entry per print, added by output_. Declared before it, so the list outlives the object
  // that writes to it.
  std::vector<print_test::PdfOutput::Run> runs_;
  std::unique_ptr<print_test::PdfOutput> output_;
  std::vector<TCashSale> paid_;
  bool payAnswer_ = true;
};

TEST_F(CashBoxTest, ACatalogueRecordIsPricedConfirmedAndDeletedInTwoSteps) {
  Article("A1", 10.00);
  TWKCashBox& w = Open();
  EXPECT_FALSE(w.PayButton()->isEnabled());
  Enter("KSArtikelNr", "A1");
  // 10.00 net x 1.19 = 11.90: the entry line works with the price including VAT.
  EXPECT_EQ(w.Field("KSPreis")->text(), "11,90");
  EXPECT_EQ(w.Field("KSAnzahl")->text(), "1");
  EXPECT_EQ(w.Field("KSBez1")->text(), "Schraube");
  EXPECT_EQ(w.Field("KSBez2")->text(), "verzinkt");

  // 3 at 10 % off.
  w.Field("KSAnzahl")->clear();
  QTest::keyClicks(w.Field("KSAnzahl"), "3");
  w.Field("KSRabatt")->clear();
  QTest::keyClicks(w.Field("KSRabatt"), "10");
  // 3 x 11.90 = 35.70, less 10 % (3.57) leaves 32.13. The VAT is the part contained in it: 32.13 x
  // 19 / 119 = 5.13.
  EXPECT_EQ(w.Field("KSGesamt")->text(), "32,13");
  EXPECT_EQ(w.Field("KSMwSt")->text(), "5,13");
  w.ConfirmPosition();
  EXPECT_TRUE(w.PayButton()->isEnabled());
  ASSERT_EQ(w.Positions().Count(), 1);
  const cash::SaleRow& row = w.Positions().Rows()[0];
  EXPECT_EQ(row.kind, cash::kArticle);
  EXPECT_EQ(row.number, "A1");
  EXPECT_EQ(row.text, "Schraube\r\nverzinkt");
  // The discount is held per unit, 10 % of 11.90, and not as the 3.57 of the whole row.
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
  // A refused line stays in the entry fields, which is why the next step changes just the quantity
  // and the key of the same article.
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
  // The new key changes the VAT contained and not the price, so the second row adds the full 11.90
  // to the 32.13.
  EXPECT_EQ(Total("KSGESSumme"), "44,03");

  // The first Entf marks, moving away cancels, two in a row delete.
  w.Grid()->setCurrentIndex(w.Grid()->model()->index(0, 0));
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.Positions().Count(), 2);
  // Moving to row 1 drops the mark on row 0, so the next Entf counts as a first press again and
  // the row count stays at 2.
  w.Grid()->setCurrentIndex(w.Grid()->model()->index(1, 0));
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.Positions().Count(), 2);
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  ASSERT_EQ(w.Positions().Count(), 1);
  // The total of the first row is left, which shows that the row under the cursor was deleted and
  // not the one marked earlier.
  EXPECT_EQ(Total("KSGESSumme"), "32,13");
  // Set again so that the next two presses don't depend on where the deletion left the current
  // index.
  w.Grid()->setCurrentIndex(w.Grid()->model()->index(0, 0));
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  QTest::keyClick(w.Grid(), Qt::Key_Delete);
  EXPECT_EQ(w.Positions().Count(), 0);
  // With the last row gone the totals have to return to zero instead of keeping the amounts of the
  // deleted row.
  for (const char* name : {"KSGESSumme", "KSMWST1", "KSMWST2", "KSGESMwSt"})
    EXPECT_EQ(Total(name), "0,00") << name;
}

TEST_F(CashBoxTest, ThePositionAfter199IsRefused) {
  TWKCashBox& w = Open();
  // Runs once past the limit. The positions are free text with a price and no catalogue number, so
  // no records are needed for them.
  for (int i = 0; i < 200; ++i) {
    w.Field("KSAnzahl")->setText("1");
    w.Field("KSBez1")->setText(QStringLiteral("Pos %1").arg(i + 1));
    w.Field("KSPreis")->setText("1,19");
    w.ConfirmPosition();
  }
  EXPECT_EQ(w.Positions().Count(), 199);
  // The two text lines are joined by a line break even when the second is empty, hence the break
  // at the end.
  EXPECT_EQ(w.Positions().Rows().back().text, "Pos 199\r\n");
  EXPECT_EQ(Texts(MessageKind::Information), QStringList(cash::TooManyPositionsMessage()));
  // 199 x 1.19 = 236.81; a 200th row would have made it 238.00.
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
  // The mode is shared by all windows and may already be on, so it is toggled only when it is off;
  // a blind toggle could switch it off.
  const bool wasOn = TWKCashBox::EanMode();
  if (!wasOn) w.ToggleEan();
  EXPECT_EQ(w.EanButton()->text(), "&EAN AN");
  // The six digits between the first and the last of 40123452 are 012345, which is article
  // 01.23.45 without its dots. 5.00 net gives 5,95.
  Enter("KSArtikelEAN", "40123452");
  EXPECT_EQ(w.Field("KSPreis")->text(), "5,95");
  // The scan field empties itself after a hit, ready for the next code.
  EXPECT_EQ(w.Field("KSArtikelEAN")->text(), QString());
  // A 13-digit code is found here as the article number in full, typed into the number field: 2.00
  // net gives 2,38.
  Enter("KSArtikelNr", "4006381333931");
  EXPECT_EQ(w.Field("KSPreis")->text(), "2,38");
  // The mode lasts into the next window.
  window_.reset();
  TWKCashBox& again = Open();
  EXPECT_EQ(again.EanButton()->text(), "&EAN AN");
  // Switched off again, because the mode outlives the window and would otherwise carry over into
  // tests that run later.
  again.ToggleEan();
  EXPECT_FALSE(TWKCashBox::EanMode());

  again.ActivateTab(TWKCashBox::kServices);
  Enter("KSLeistungsNr", "S1");
  // 10 x 1,5 + 5 x 2 net, VAT 19 %.
  EXPECT_EQ(again.Field("KSPreis")->text(), "29,75");
  again.ConfirmPosition();
  ASSERT_EQ(again.Positions().Count(), 1);
  // The position comes from the service record: its kind is service and its unit the record's
  // "Std".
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
  // The third line belongs to an address field the record leaves empty; it keeps its line and the
  // town stays in the fourth.
  EXPECT_EQ(w.AddressBox()->toPlainText(), "Max Muster\nHauptstr. 1\n\n12345 Musterstadt");
  // Taking the customer leads on to the articles, where the sale continues.
  EXPECT_EQ(w.Tabs()->currentIndex(), int(TWKCashBox::kArticles));
  Enter("KSArtikelNr", "A1");
  w.ConfirmPosition();

  // The hook now answers as an abandoned payment, which must leave the position in the window.
  payAnswer_ = false;
  w.Pay();
  ASSERT_EQ(paid_.size(), 1u);
  // Abandoned: the sale stays.
  EXPECT_EQ(w.Positions().Count(), 1);
  // Valid only until the next payment: the hook appends to paid_, which may move its elements.
  const TCashSale& sale = paid_[0];
  ASSERT_TRUE(sale.customer);
  EXPECT_EQ(sale.customer->Konto, "10457");
  EXPECT_EQ(sale.paymentTerms, "0214");
  EXPECT_EQ(sale.costCentre, "700");
  // The totals count in cents, so 1190 stands for 11,90.
  EXPECT_EQ(sale.totals.total, 1190);
  ASSERT_NE(sale.views, nullptr);

  // Saved: a new sale.
  payAnswer_ = true;
  w.Pay();
  ASSERT_EQ(paid_.size(), 2u);
  // A payment answered with true clears positions and customer alike; nothing of the old sale may
  // pass into the next one.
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
  // A position is entered first, since an empty sale would keep the payment button disabled even
  // with a hook.
  w.Field("KSAnzahl")->setText("1");
  w.Field("KSBez1")->setText("Pos");
  w.ConfirmPosition();
  EXPECT_FALSE(w.PayButton()->isEnabled());
  EXPECT_FALSE(w.OutBar()->item(1)->flags() & Qt::ItemIsEnabled);
  // Called directly, past the disabled entry of the bar: without its hook the call must leave the
  // first section in place.
  w.ShowCashBook();
  EXPECT_EQ(w.Sections()->currentIndex(), 0);
  EXPECT_FALSE(w.PrintButton()->isEnabled());

  TModuleRegistry registry;
  // The function is kept in the registry and asked for the services when a window is created, so
  // the fixture has to outlive the registry.
  RegisterCashModules(registry, [this] {
    TWKCashBoxServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::WKCashBox);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, "Kasse");
  // The factory hands over a widget without a parent, so the caller owns it.
  std::unique_ptr<QWidget> made(factory->Create());
  EXPECT_NE(qobject_cast<TWKCashBox*>(made.get()), nullptr);
}

// "&Kassieren" as the program wires it: the dialog "Zahlung" for the sale, the save of a confirmed
// payment with the journal entry of an invoice, the new sale after it; "Be&enden" keeps the sale.
TEST_F(CashBoxTest, PaymentSavesTheSaleEntersTheInvoiceAndStartsANewSale) {
  struct Case {
    const char* name;
    bool customer;
    double paid;  // 0: none entered
    bool confirm;
    const char* cash;  // empty: nothing stored
  };
  // The abandoned case has to come last: it leaves its position in the shared window, and a case
  // after it would start with two positions instead of one.
  const Case cases[] = {
      {"receipt paid", false, 20, true, "K"},
      {"invoice unpaid", true, 0, true, "R"},
      {"invoice abandoned", true, 0, false, ""},
  };
  Customer("10457", "Max Muster");
  Article("A1", 10.00);
  SetCounter("KassenNr", "K-0001");
  SetCounter("RechnNr", "R-0001");
  // The account expected in the journal entry of the invoice. The firm record is still the current
  // one from SetCounter, so Update needs no new look-up.
  firm_->SetFieldValue("Ekto5", int64_t(8450));
  ASSERT_EQ(firm_->Update(), 0);
  TWKCashBox& w = OpenWired();
  EXPECT_TRUE(w.OutBar()->item(1)->flags() & Qt::ItemIsEnabled);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one window and one set of files, so the checks compare with the counts from
    // before each case and not with fixed numbers.
    const size_t headsBefore = Heads().size();
    const size_t printsBefore = runs_.size();
    const std::map<QString, print::TJournalEntry> journalBefore = Journal();
    if (c.customer) {
      w.CustomerButton("Kunde");
      Enter("KSKundenNr", "10457");
    }
    Enter("KSArtikelNr", "A1");
    w.ConfirmPosition();
    ASSERT_TRUE(w.PayButton()->isEnabled());

    bool seen = false;
    // Queued before the click, because the click does not return until the modal dialog closes.
    // The timer fires inside the dialog's own event loop and operates it from there; without it
    // the test would hang.
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<cash::TKassenBon*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      // A failed assertion in here leaves just the lambda. The flag tells the test body that the
      // dialog was really found.
      seen = true;
      EXPECT_EQ(dialog->windowTitle(), "Zahlung");
      auto text = [dialog](const char* name) {
        return dialog->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
      };
      EXPECT_EQ(text("BONBetrag"), "11,90");
      EXPECT_EQ(text("BonMwSt1"), "1,90");
      EXPECT_EQ(text("BonKostenstelle"), "700");
      // The customer's terms 0214.
      EXPECT_EQ(text("BonSkontoTg"), c.customer ? "14" : "0");
      if (c.paid != 0)
        dialog->findChild<QDoubleSpinBox*>(QStringLiteral("Bongezahlt"))->setValue(c.paid);
      dialog
          ->findChild<QPushButton*>(c.confirm ? QStringLiteral("BtnKasse")
                                              : QStringLiteral("BtnBeenden"))
          ->click();
    });
    QTest::mouseClick(w.PayButton(), Qt::LeftButton);
    ASSERT_TRUE(seen);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Texts(MessageKind::Error), QStringList()) << AllMessages().toStdString();

    const std::vector<cash::SaleHead> heads = Heads();
    const std::map<QString, print::TJournalEntry> journal = Journal();
    if (!*c.cash) {
      EXPECT_EQ(heads.size(), headsBefore);
      EXPECT_EQ(journal.size(), journalBefore.size());
      EXPECT_EQ(runs_.size(), printsBefore);
      // The sale stays for another try.
      EXPECT_EQ(w.Positions().Count(), 1);
      EXPECT_TRUE(w.PayButton()->isEnabled());
      continue;
    }
    ASSERT_EQ(heads.size(), headsBefore + 1);
    // The heads come in the order of their receipt numbers, so with rising numbers the last one is
    // the sale just saved.
    const cash::SaleHead& head = heads.back();
    EXPECT_EQ(head.Cash, QString::fromLatin1(c.cash));
    EXPECT_DOUBLE_EQ(head.Verkauf, 11.90);
    EXPECT_DOUBLE_EQ(head.MwSt1, 1.90);
    EXPECT_EQ(head.Kostenstelle, "700");
    // Trimmed, because text fields come back from the file padded. A sale without a customer
    // stores a blank account and, as the next line checks, no invoice number.
    EXPECT_EQ(head.KundenKonto.trimmed(), c.customer ? "10457" : "");
    EXPECT_EQ(head.RechnungsNr.isEmpty(), !c.customer);
    EXPECT_DOUBLE_EQ(head.SkontoPro, c.customer ? 2.0 : 0.0);
    const std::vector<cash::SalePosition> positions = Positions();
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back().BelegNr, head.BelegNr);
    EXPECT_EQ(positions.back().Konto, "A1");
    EXPECT_DOUBLE_EQ(positions.back().Verkaufspreis, 11.90);
    // Only the invoice enters the journal, on the firm's account of cash invoices.
    ASSERT_EQ(journal.size(), journalBefore.size() + (c.customer ? 1 : 0));
    if (c.customer) {
      // The key is built as in Journal(): customer account, slash, invoice number.
      const auto entry = journal.find(QStringLiteral("10457/") + head.RechnungsNr.trimmed());
      ASSERT_NE(entry, journal.end());
      EXPECT_NEAR(entry->second.gesamtpreis, 11.90, 1e-9);  // a 6-byte real
      EXPECT_EQ(entry->second.erloeskonto, 8450);
    }
    // Printed on the first layout of its kind.
    ASSERT_EQ(runs_.size(), printsBefore + 1);
    // The layout is told apart by a word in the PDF, and the article text proves that the position
    // was printed too.
    const QStringList words = print_test::PdfWords(runs_.back().file);
    EXPECT_TRUE(
        words.contains(c.customer ? QStringLiteral("Rechnung") : QStringLiteral("Kassenbon")))
        << words.join(u' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Schraube"))) << words.join(u' ').toStdString();
    // Ready for the next sale.
    EXPECT_EQ(w.Positions().Count(), 0);
    EXPECT_EQ(w.AddressBox()->toPlainText(), QString());
    EXPECT_FALSE(w.PayButton()->isEnabled());
  }
}

// A head stored whose position then fails is not stored a second time: the window starts anew.
TEST_F(CashBoxTest, AFailedPositionAfterTheStoredHeadEndsTheSale) {
  Article("A1", 10.00);
  // A sale without a customer takes a receipt number and no invoice number, so the other counter
  // is not set up.
  SetCounter("KassenNr", "K-0001");
  TWKCashBox& w = OpenWired();
  Enter("KSArtikelNr", "A1");
  w.ConfirmPosition();
  // Queued ahead of Pay(), which blocks while the dialog is open. The amount of 20 covers the
  // 11.90 due.
  QTimer::singleShot(0, [] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QDoubleSpinBox*>(QStringLiteral("Bongezahlt"))->setValue(20);
    dialog->findChild<QPushButton*>(QStringLiteral("BtnKasse"))->click();
  });
  {
    // Inserts in order: the head, the position.
    int inserts = 0;
    // An empty result lets the call through to the engine; the second insert returns "disk full"
    // instead. Only inserts are counted, as the operation is tested before the increment. The
    // block ends the tap after the payment, so the reads below run undisturbed.
    controll_test::EngineTap tap([&](uint16_t op, const char*) -> std::optional<int16_t> {
      if (op == btrieve::op::kInsert && ++inserts == 2) return btrieve::status::kDiskFull;
      return std::nullopt;
    });
    w.Pay();
  }
  const QStringList errors = Texts(MessageKind::Error);
  ASSERT_EQ(errors.size(), 1);
  // The message names the file that failed, here the one of the positions.
  EXPECT_TRUE(errors[0].contains("KSP_Table"));
  // The head is not taken back when its position fails: one head and no position remain in the
  // files.
  EXPECT_EQ(Heads().size(), 1u);
  EXPECT_EQ(Positions().size(), 0u);
  EXPECT_TRUE(runs_.empty());  // an incomplete receipt is not printed
  EXPECT_EQ(w.Positions().Count(), 0);
  EXPECT_FALSE(w.PayButton()->isEnabled());
}

TEST_F(CashBoxTest, QuickCustomerProposalTakeOverAndStore) {
  struct Case {
    const char* last;  // empty: no customer
    const char* proposal;
  };
  // The proposal is the last account plus one: 10457 gives 10458. An empty file starts at 10000,
  // and after 69999 the range is used up, shown as -1.
  const Case cases[] = {{"", "10000"}, {"10457", "10458"}, {"69999", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last);
    // Deletes the first record until none is found, so that the proposal depends on the one
    // customer of this case.
    customers_->SetIndexNumber(0);
    while (customers_->GetFirst() == 0) ASSERT_EQ(customers_->Delete(), 0);
    if (*c.last) Customer(c.last, "Letzter");
    // Created after the file is prepared, as the proposal is already in the field when the
    // constructor is done.
    TWKAdresseNeu dialog(controll_, nullptr);
    EXPECT_EQ(dialog.Field("Konto")->text(), QString::fromLatin1(c.proposal));
  }

  // A used-up range stores nothing.
  messages_->Clear();
  QPlainTextEdit box;
  {
    // Relies on the last case above: customer 69999 is still in the file, so this dialog has no
    // free account. The required fields are filled to make the account the one reason for the
    // refusal.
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
  // Fields left empty keep their lines, so the town stands in the fifth line although two before
  // it are blank.
  EXPECT_EQ(box.toPlainText(), "Frau\nErika Neu\n\n\n54321 Dorf");
  // A customer taken over without being stored has no account yet and goes out as 000000, not as
  // the proposed 10458.
  EXPECT_EQ(dialog.Values()[cash::kQcKonto], "000000");
  EXPECT_EQ(dialog.Values()[cash::kQcZahlung], "0000");
  EXPECT_EQ(dialog.Values()[cash::kQcMwst], "2");

  // The street is missing.
  EXPECT_FALSE(dialog.StoreCustomer());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList("Felder mit * müssen ausgefüllt sein!"));
  // An account taken is refused.
  dialog.Field("Strasse")->setText("Gasse 3");
  // 10457 was inserted above. The street is filled by now, so the refusal comes from the account
  // and not from a missing field.
  dialog.Field("Konto")->setText("10457");
  messages_->Clear();
  EXPECT_FALSE(dialog.StoreCustomer());
  EXPECT_FALSE(dialog.Stored());
  EXPECT_EQ(Texts(MessageKind::Error), QStringList("Die Kunden-Nr. 10457 ist bereits vergeben."));

  dialog.Field("Konto")->setText("10458");
  EXPECT_TRUE(dialog.StoreCustomer());
  // The search key was left empty and is filled from the name on storing.
  EXPECT_EQ(dialog.Field("Key")->text(), "Erika Neu");
  EXPECT_EQ(dialog.Values()[cash::kQcKonto], "10458");
  // Taken over again after storing, the values now carry the real account instead of the zeros.
  dialog.TakeOverCustomer();
  EXPECT_EQ(dialog.Values()[cash::kQcKonto], "10458");
  // Looks the record up through the fixture's own view, so the check covers the file and not the
  // dialog's fields. The key is made of KZ, Konto and Extension, and all three must be set.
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
