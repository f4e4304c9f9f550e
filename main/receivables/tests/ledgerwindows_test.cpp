// The accounting link's windows on a data directory with the accounting library in its root
// folder: the open-items viewer over own and the library's items and its "&Mandant", and the data
// exchange's client choice, modes, a take-over into the address file and its registration as
// module 31.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "VAccess.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "projectdata/core/FieldReads.h"
#include "receivables/core/OFCK.h"
#include "receivables/forms/OPShow.h"
#include "receivables/forms/ReceivablesModules.h"
#include "receivables/forms/Uebernahme.h"
#include "receivables/tests/core/LedgerFixture.h"
#include "receivables/tests/core/OpenItemFiles.h"

namespace {

using receivables::OpenItem;

// Runs the accounting link's windows over own open items and over the library's. The library is
// absent until a test calls InstallLedger, which is what lets the last test see the windows
// without it.
class LedgerWindowsTest : public receivables_test::OpenItemFiles {
 protected:
  void SetUp() override {
    OpenItemFiles::SetUp();
    // InstallLedger builds the path of ledger.ini from this folder, so it has to be set before a
    // test calls that.
    ledger_.rootDir_ = Root();  // the program's root folder
  }
  void TearDown() override {
    // The chosen client is kept behind free functions and not in a window. Without the reset, the
    // client 2 chosen in the viewer's test would still be set in the next one.
    receivables::SetLedgerClient(0);
    QApplication::processEvents();
    OpenItemFiles::TearDown();
    // The test's windows and library objects are locals and gone by now, so a library still loaded
    // here means one of them did not release it.
    EXPECT_FALSE(receivables::TWK_OFCK::LibraryLoaded());
  }

  // The library with a second client.
  void InstallLedger() {
    ledger_.InstallLedger();
    // Written after the fixture's own installation, with Truncate, so that this client list
    // replaces whatever ledger.ini held before.
    QFile ini(ledger_.rootDir_ + "ledger.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("[Mandanten]\n1=Musterbau GmbH\n2=Zweitfirma\n\n[Stapel1]\n1=Ausgangsrechnungen\n");
  }

  // A cell without an item reads as empty text, so a check against "" also holds for a row that
  // was never filled.
  QString Cell(const QTableWidget& table, int row, int column) {
    const QTableWidgetItem* item = table.item(row, column);
    return item ? item->text() : QString();
  }

  receivables_test::LedgerRoot ledger_;
};

TEST_F(LedgerWindowsTest, TheViewerShowsTheOwnItemsAndTheirBalance) {
  OpenItem item;
  item.EinAus = "A";
  item.Konto = "10000";
  item.BelegNr = "RE-1";
  // Dates are day counts from 30.12.1899; 10.01.2024 is 45301.
  item.Belegdatum = double(QDate(1899, 12, 30).daysTo(QDate(2024, 1, 10)));
  item.Brutto[0] = 1190;
  item.Nochoffen = 190;
  item.Bezahlt = 1000;
  Insert(item);

  TOPShowServices services;
  services.Controll = &controll_;
  services.EuroKonv = true;
  TOPShow window(services);
  ASSERT_TRUE(window.Prepare('D', 1, "10000"));
  // One stored item gives eight rows, so the row count does not tell the number of items.
  EXPECT_EQ(window.OPTable()->rowCount(), 8);
  EXPECT_EQ(window.OPTable()->horizontalHeaderItem(0)->text(), "Belegnr.");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 0), "RE-1");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 1), "10.01.2024");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 3), "1.190,00");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 4), "190,00");
  // The paid amount is expected without the thousands point that the gross in column 3 has.
  EXPECT_EQ(Cell(*window.OPTable(), 0, 7), "1000,00");
  EXPECT_EQ(window.EuroSaldo()->text(), "190,00");
  // Before show() every widget reports isVisible() false, so the button's own hidden state is
  // asked instead.
  EXPECT_TRUE(window.SBMandant()->isHidden());
  window.show();
  EXPECT_FALSE(window.DMSaldo()->isVisible());

  // An address without account: the message, and no window.
  TOPShow none(services);
  EXPECT_FALSE(none.Prepare('D', 1, ""));
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({"Keine offene Posten gefunden!"}));
}

TEST_F(LedgerWindowsTest, TheViewersClientIsChosenAnew) {
  InstallLedger();
  TOPShowServices services;
  services.Controll = &controll_;
  services.OPLedgra = true;
  {
    // Silent without an account.
    TOPShow window(services);
    EXPECT_FALSE(window.Prepare('D', 1, " "));
  }
  TOPShow window(services);
  {
    // The block ends this access to the library before the row is inserted and the viewer reads
    // it.
    receivables::TWK_OFCK tables(ledger_.rootDir_, *messages_);
    ASSERT_EQ(tables.ExistiertKonto(1, "10000", receivables::kOFCKDebtor, 0), 1);
  }
  ledger_.Exec(
      "INSERT INTO open_items(kind, account, document_number, gross, outstanding)"
      " VALUES(4, '10000', 'RE-7', NULL, 4900)");
  ASSERT_TRUE(window.Prepare('D', 1, "10000"));
  // No client was chosen in this test, and the viewer starts with client 1.
  EXPECT_EQ(window.Label2()->text(), "1");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 0), "RE-7");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 3), "0,00");
  // The library's amounts are in cents: 4900 is 49,00 outstanding. A gross of NULL counts as 0,
  // and paid is gross less outstanding, 0 - 49 = -49,00.
  EXPECT_EQ(Cell(*window.OPTable(), 0, 7), "-49,00");
  EXPECT_TRUE(AllMessages().isEmpty());

  // The second client, which has no such account: the message, its items are gone, and the
  // program works with that client from now on.
  ledger_.InstallChooser();
  // The answer is a position in the list counted from zero, so 1 picks client 2.
  ledger_.chooser_.answers = {1};
  window.SBMandantClick();
  EXPECT_EQ(ledger_.chooser_.caption, "Mandant wählen");
  EXPECT_EQ(window.Label2()->text(), "2");
  EXPECT_EQ(window.Label3()->text(), "Zweitfirma");
  EXPECT_EQ(Cell(*window.OPTable(), 0, 0), "");
  EXPECT_EQ(Texts(MessageKind::Information), QStringList({"Keine offene Posten gefunden!"}));
  // The argument differs from the expected client, so the 2 can only be the stored choice.
  EXPECT_EQ(receivables::LedgerClient(1), 2);
}

TEST_F(LedgerWindowsTest, TheExchangeChoosesItsClientAndTakesAccountsOver) {
  InstallLedger();
  TModuleRegistry registry;
  RegisterLedgerExchangeModule(registry, [this] {
    TUebernahmeServices services;
    services.Controll = &controll_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::UebernahmeForm);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->PlacementSection, "Uebernahme");
  // Create() returns a bare pointer which is owned here; form below is only a view of the same
  // object.
  std::unique_ptr<QWidget> created(factory->Create());
  auto* form = qobject_cast<TUebernahmeForm*>(created.get());
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->Starten()->isEnabled());

  // Shown: the library's client choice, then "&Starten".
  {
    receivables::TWK_OFCK early(ledger_.rootDir_, *messages_);
    ledger_.InstallChooser();
    // Queued before show(), because showing the form is what asks for the client.
    ledger_.chooser_.answers = {0};
    form->show();
  }
  EXPECT_EQ(form->Label2()->text(), "1");
  EXPECT_EQ(form->Label3()->text(), "Musterbau GmbH");
  EXPECT_TRUE(form->Starten()->isEnabled());
  EXPECT_TRUE(form->Abbruch()->isHidden());
  EXPECT_TRUE(form->CBLK()->isHidden());

  // The exports warn of double short names; the supplier modes show the supplier panel.
  form->SetMode(TUebernahmeForm::kSuppliersExport);
  EXPECT_EQ(Texts(MessageKind::Information).size(), 1);
  EXPECT_TRUE(Texts(MessageKind::Information)[0].startsWith(
      "Werkora arbeitet mit doppelten Suchbegriffen / Kontokürzel!\r"));
  EXPECT_TRUE(form->SupplierPanel()->isVisible());
  EXPECT_FALSE(form->CustomerPanel()->isVisible());
  EXPECT_FALSE(form->CBLK()->isVisible());
  form->SetMode(TUebernahmeForm::kCustomersImport);
  EXPECT_TRUE(form->CBLK()->isVisible());
  // Still the one warning of the export mode: changing to an import adds none.
  EXPECT_EQ(Texts(MessageKind::Information).size(), 1);

  // The take-over: the library's two customers come into the address file.
  form->SB_UebernahmeClick();
  EXPECT_EQ(Texts(MessageKind::Information).back(), "Übernahme beendet!");
  // The three fields set below are the key of index 0; the cleared buffer keeps values of an
  // earlier record out of the search.
  customers_->Clear();
  customers_->SetIndexNumber(0);
  customers_->SetFieldValue("KZ", std::string("D"));
  customers_->SetFieldValue("Konto", std::string("84001234"));
  customers_->SetFieldValue("Extension", int64_t(0));
  ASSERT_EQ(customers_->GetEqual(), 0);
  EXPECT_EQ(projects::fields::Trimmed(*customers_, "Bezeichn"), "Kunde Lang");
  EXPECT_EQ(form->findChild<QLineEdit*>("Konto")->text(), "84001234");
  EXPECT_TRUE(form->Starten()->isVisible());
}

TEST_F(LedgerWindowsTest, WithoutTheLibraryTheExchangeCannotStart) {
  TUebernahmeServices services;
  services.Controll = &controll_;
  TUebernahmeForm form(services);
  form.show();
  EXPECT_FALSE(form.Starten()->isEnabled());
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList({"Die Kommunikation mit der Ledgra ist nicht möglich."}));
  // The method is called directly, past the disabled button, and still adds no second message.
  form.SB_UebernahmeClick();
  EXPECT_EQ(Texts(MessageKind::Error).size(), 1);
}

}  // namespace
