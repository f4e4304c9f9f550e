// The invoice-address dialog on real files: only the account's "R" records are listed; a new
// address gets its own record position as Index, and none is left behind when that second write
// fails; incomplete addresses are refused; editing puts a wrong Index right; pick mode offers only
// choosing; a record gone since it was selected is not loaded; deleting asks first; the customer
// list copies a customer's address through the search; the window position is kept.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include "masterdata/forms/ADRRechnung.h"
#include "masterdata/tests/AddressFormsFixture.h"

namespace {

using namespace masterdata_test;

// Stands in for the customer search window and answers at once without showing anything. A test
// sets account to the number to be chosen; left empty, it acts like a search the user cancelled.
class FakeCustomerSearch : public TCustomerSearch {
 public:
  // The return value tells whether a customer was chosen: "10005" gives true, an empty account
  // gives false.
  bool ChooseCustomer(QWidget*, QString& chosen) override {
    chosen = account;
    return !account.isEmpty();
  }
  QString account;
};

// The tests work on dialogs built by Dialog() for account "10001" and call their actions directly,
// in the order a user would: select or create, fill in, then save, delete or take over. They check
// the grid through Listed(), the tool bar through Offered() and the file through Invoices(),
// because a right-looking list alone would not prove what was written.
class ADRRechnungTest : public AddressFormsTest {
 protected:
  // Both modes are set before InitForAccount and the dialog is shown before it is returned. A
  // failed InitForAccount is reported but does not end the test, since a function with a return
  // value cannot use ASSERT_TRUE.
  std::unique_ptr<TADRRechnung> Dialog(bool pick = false, bool takeOver = false) {
    // The services are taken when the dialog is built, so a test that needs a customer search has
    // to set search_ before calling Dialog().
    auto dialog = std::make_unique<TADRRechnung>(Services());
    dialog->SetPickMode(pick);
    dialog->SetTakeOverOffered(takeOver);
    TADRLongRecord address;
    address.Reference = QStringLiteral("D");
    EXPECT_TRUE(dialog->InitForAccount(u'R', QStringLiteral("10001"), address));
    dialog->show();
    return dialog;
  }
  static QLineEdit* Edit(TADRRechnung& dialog, const char* name) {
    return dialog.findChild<QLineEdit*>(QString::fromLatin1(name));
  }
  static QToolButton* Button(TADRRechnung& dialog, const char* name) {
    return dialog.findChild<QToolButton*>(QString::fromLatin1(name));
  }
  // Offered on the tool bar, which shows its buttons through their actions.
  static bool Offered(TADRRechnung& dialog, const char* name) {
    auto* bar = dialog.findChild<QToolBar*>(QStringLiteral("ToolBar"));
    for (QAction* action : bar->actions())
      if (bar->widgetForAction(action) == Button(dialog, name)) return action->isVisible();
    // A button without an action on the bar counts as not offered.
    return false;
  }
  // Reads the first column from the grid's model in model order, so tests compare the sequence of
  // the names and not just their presence.
  static QStringList Listed(TADRRechnung& dialog) {
    QAbstractItemModel* model = dialog.findChild<QTableView*>(QStringLiteral("Grid"))->model();
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
      names << model->index(row, 0).data().toString();
    return names;
  }
  // Sets the three lines that must not be blank when an address is saved and leaves the others as
  // they are.
  static void Fill(TADRRechnung& dialog, const char* name2, const char* strasse, const char* ort) {
    Edit(dialog, "Name2")->setText(QString::fromUtf8(name2));
    Edit(dialog, "Strasse")->setText(QString::fromUtf8(strasse));
    Edit(dialog, "Ort")->setText(QString::fromUtf8(ort));
  }
  // Other kinds of address share the same file and may share the account, so the records are
  // filtered by KZ before they are counted.
  std::vector<StoredAddress> Invoices() {
    std::vector<StoredAddress> r;
    for (const StoredAddress& a : Stored())
      if (a.KZ == u"R") r.push_back(a);
    return r;
  }
};

// The three records that must stay out each test one part of the filter: the same account with
// kind "A", account "100011", which begins with "10001", and account "1000*", whose asterisk must
// be taken as a plain character.
TEST_F(ADRRechnungTest, ListsOnlyTheInvoiceAddressesOfTheAccount) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 7, {{"Name2", "Erste"}});
  AddAddress(QStringLiteral("10001"), QStringLiteral("A"), 0, {{"Name2", "Erweitert"}});
  AddAddress(QStringLiteral("100011"), QStringLiteral("R"), 8, {{"Name2", "Anderes Konto"}});
  AddAddress(QStringLiteral("1000*"), QStringLiteral("R"), 9, {{"Name2", "Muster"}});
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 10, {{"Name2", "Zweite"}});
  auto dialog = Dialog();
  EXPECT_EQ(Listed(*dialog), (QStringList{"Erste", "Zweite"}));
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Verwaltung für Rechnungsanschriften"));
}

// The Reference decides the wording while the kind stays 'R'. The leading blank in " 10001" must
// not reach the heading. Any of these dialogs opens without stored invoice addresses.
TEST_F(ADRRechnungTest, HeadingsByReferenceAndOnlyKindR) {
  struct Case {
    const char* reference;
    const char* heading;
  };
  const Case cases[] = {
      {"D", "Rechnungsanschrift (Debitor 10001)"},
      {"K", "Rechnungsanschrift (Kreditor 10001)"},
      {"P", "Rechnungsanschrift (Personal 10001)"},
      {"R", "Rechnungsanschrift für Projekt (Debitor 10001)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reference);
    TADRRechnung dialog(Services());
    TADRLongRecord address;
    address.Reference = QString::fromLatin1(c.reference);
    ASSERT_TRUE(dialog.InitForAccount(u'R', QStringLiteral(" 10001"), address));
    for (const char* panel : {"PanelSuchen", "PanelDaten"})
      EXPECT_EQ(dialog.findChild<QLabel*>(QString::fromLatin1(panel))->text(),
                QString::fromUtf8(c.heading));
  }
  // Kind 'A' is refused even with a valid account number, so the caller has to check the result.
  TADRRechnung dialog(Services());
  EXPECT_FALSE(dialog.InitForAccount(u'A', QStringLiteral("10001"), {}));
}

// The position is known only after the record has been inserted, hence the second write that fills
// in Index. The two addresses share street and town, and the second name begins with the first, so
// similar entries must still become separate records.
TEST_F(ADRRechnungTest, ANewAddressTakesItsOwnPositionAsIndex) {
  auto dialog = Dialog();
  EXPECT_TRUE(Listed(*dialog).isEmpty());
  for (const char* name : {"Meier Bau", "Meier Bau Filiale"}) {
    dialog->Erstellen();
    ASSERT_TRUE(dialog->EditViewShown());
    Fill(*dialog, name, "Hauptstr. 1", "12345 Musterstadt");
    dialog->Speichern();
    EXPECT_FALSE(dialog->EditViewShown());
  }
  EXPECT_TRUE(messages_->Messages().empty());
  const auto stored = Invoices();
  ASSERT_EQ(stored.size(), 2u);
  for (const StoredAddress& a : stored) {
    EXPECT_EQ(a.Konto, QStringLiteral("10001"));
    // Index is signed and the position is not, so the cast keeps the comparison between equal
    // types.
    EXPECT_EQ(a.Index, int(a.Position));
    EXPECT_EQ(a.text["Strasse"], QStringLiteral("Hauptstr. 1"));
  }
  // The same dialog is still open, so the list must have been refreshed after each save.
  EXPECT_EQ(Listed(*dialog), (QStringList{"Meier Bau", "Meier Bau Filiale"}));
}

// The insert goes through and only the update that sets the Index is refused. The record from the
// first write must then be removed again, or the list would show an address without a proper
// Index.
TEST_F(ADRRechnungTest, AFailedSecondWriteLeavesNoRecord) {
  auto dialog = Dialog();
  dialog->Erstellen();
  Fill(*dialog, "Meier Bau", "Hauptstr. 1", "12345 Musterstadt");
  {
    controll_test::EngineTap tap([](uint16_t operation, const char*) -> std::optional<int16_t> {
      if (operation == btrieve::op::kUpdate) return 84;
      return std::nullopt;
    });
    dialog->Speichern();
  }
  // In "(2/84)" the 84 is the status returned by the tap above.
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Adresse konnte nicht gespeichert werden (2/84).")});
  // Stored() is used here instead of Invoices(), so a leftover of any kind would be noticed.
  EXPECT_TRUE(Stored().empty());
  EXPECT_TRUE(Listed(*dialog).isEmpty());
}

// Each row lacks exactly one of the three required lines, and the single blank in the second row
// counts as empty. A refusal keeps the edit view open, so the user loses no input.
TEST_F(ADRRechnungTest, AnIncompleteAddressIsRefused) {
  struct Case {
    const char* name2;
    const char* strasse;
    const char* ort;
  };
  const Case cases[] = {{"Meier", "Weg 1", ""}, {"Meier", " ", "12345 Ort"}, {"", "Weg 1", "Ort"}};
  auto dialog = Dialog();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name2) + "/" + c.strasse + "/" + c.ort);
    messages_->Clear();
    dialog->Erstellen();
    Fill(*dialog, c.name2, c.strasse, c.ort);
    dialog->Speichern();
    EXPECT_EQ(Texts(MessageKind::Error),
              QStringList{QStringLiteral("Bitte füllen Sie mindestens die Felder \"Name2\", "
                                         "\"Anschrift\" und \"Ort\" aus.")});
    EXPECT_TRUE(dialog->EditViewShown());
    // Leaves the edit view that the refusal kept open, so the next row can start a new address in
    // the same dialog.
    dialog->NichtSpeichern();
  }
  EXPECT_TRUE(Stored().empty());
}

// The record is seeded with Index 1, whatever position it received. Saving an edit writes the
// position into Index along with the changed name, so opening and saving an address is enough to
// correct it.
TEST_F(ADRRechnungTest, EditingStoresTheChangeAndPutsTheIndexRight) {
  const uint32_t position =
      AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 1,
                 {{"Name2", "Alt"}, {"Strasse", "Weg 1"}, {"Ort", "12345 Ort"}});
  auto dialog = Dialog();
  // No row is selected after opening, and editing needs a selection.
  EXPECT_FALSE(Button(*dialog, "tbutBearbeiten")->isEnabled());
  dialog->SelectRow(0);
  EXPECT_TRUE(Button(*dialog, "tbutBearbeiten")->isEnabled());
  dialog->ActivateRow(0);  // a double-click edits
  ASSERT_TRUE(dialog->EditViewShown());
  EXPECT_EQ(Edit(*dialog, "Name2")->text(), QStringLiteral("Alt"));
  // The tool bar changes with the view: saving is offered while an address is edited, and creating
  // a new one is not.
  EXPECT_TRUE(Offered(*dialog, "tbutSpeichern"));
  EXPECT_FALSE(Offered(*dialog, "tbutNeu"));
  Edit(*dialog, "Name2")->setText(QStringLiteral("Neu"));
  dialog->Speichern();
  const auto stored = Invoices();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].text["Name2"], QStringLiteral("Neu"));
  EXPECT_EQ(stored[0].Index, int(position));
}

// Hiding the buttons is not enough, since a double-click or a direct call could still reach the
// edit view. ActivateRow and Erstellen are therefore called as well, and both must leave it
// closed.
TEST_F(ADRRechnungTest, PickModeOnlyOffersChoosing) {
  const uint32_t position =
      AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 0, {{"Name2", "Meier"}});
  auto dialog = Dialog(true);
  for (const char* hidden : {"tbutNeu", "tbutBearbeiten", "tbutLoeschen", "tbutSpeichern"})
    EXPECT_FALSE(Offered(*dialog, hidden)) << hidden;
  EXPECT_TRUE(Offered(*dialog, "tbutUebernehmen"));
  dialog->ActivateRow(0);
  EXPECT_FALSE(dialog->EditViewShown());
  dialog->Erstellen();
  EXPECT_FALSE(dialog->EditViewShown());
  dialog->SelectRow(0);
  EXPECT_FALSE(Button(*dialog, "tbutBearbeiten")->isEnabled());
  // Choosing neither edits nor writes the record.
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), int(position) + 100, {});
  dialog->Uebernehmen();
  // The chosen value is the stored Index, 0, and not the record's position. Saving an edit would
  // have corrected it, so the 0 also shows that choosing wrote nothing.
  EXPECT_EQ(dialog->ChosenIndex(), 0);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Invoices().size(), 2u);
}

// Taking over is available in two ways: in pick mode, where creating is not offered, and as an
// extra button in the normal dialog, where it is. The unusual Index 4711 shows that the stored
// value is passed on, and the dialog closes in both cases.
TEST_F(ADRRechnungTest, TakingOverGivesTheChosenIndex) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 4711, {{"Name2", "Meier"}});
  for (bool pick : {true, false}) {
    SCOPED_TRACE(pick);
    auto dialog = Dialog(pick, !pick);
    EXPECT_TRUE(Offered(*dialog, "tbutUebernehmen"));
    EXPECT_EQ(Offered(*dialog, "tbutNeu"), !pick);
    dialog->SelectRow(0);
    dialog->Uebernehmen();
    EXPECT_EQ(dialog->ChosenIndex(), 4711);
    EXPECT_FALSE(dialog->isVisible());
  }
  // With neither mode set there is no caller waiting for a choice, so the button is not offered.
  auto dialog = Dialog();
  EXPECT_FALSE(Offered(*dialog, "tbutUebernehmen"));
}

// The grid still shows the row after the record has been deleted through a separate table object.
// Bearbeiten must therefore read the record again and report that it is gone, instead of opening
// the edit view with old values.
TEST_F(ADRRechnungTest, ARecordGoneSinceSelectingIsNotLoaded) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 5, {{"Name2", "Meier"}});
  auto dialog = Dialog();
  dialog->SelectRow(0);
  {
    auto table = Table("ADR_Table", "WR_ADL_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableAddress, *table));
    // The fixture file holds one record here, so the first one is the one selected in the dialog.
    table->First();
    table->Delete();
  }
  dialog->Bearbeiten();
  EXPECT_EQ(Texts(MessageKind::Error),
            QStringList{QStringLiteral("Adresse konnte nicht geladen werden.")});
  EXPECT_FALSE(dialog->EditViewShown());
}

// The cancelled call keeps both records and the selection too, as the second call deletes "Zweite"
// without selecting it again.
TEST_F(ADRRechnungTest, LoeschenDeletesTheSelectedAddressAfterYes) {
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 5, {{"Name2", "Erste"}});
  AddAddress(QStringLiteral("10001"), QStringLiteral("R"), 6, {{"Name2", "Zweite"}});
  auto dialog = Dialog();
  dialog->SelectRow(1);
  messages_->QueueAnswer(MessageAnswer::Cancel);
  dialog->Loeschen();
  EXPECT_EQ(Invoices().size(), 2u);
  messages_->QueueAnswer(MessageAnswer::Yes);
  dialog->Loeschen();
  ASSERT_EQ(messages_->Messages().size(), 2u);
  // Only the fixed opening of the question is compared, so the text after the blank line is left
  // open.
  EXPECT_TRUE(messages_->Messages()[1].text.startsWith(
      QStringLiteral("Soll die markierte Rechnungsanschrift wirklich gelöscht werden?\r\n\r\n")));
  EXPECT_EQ(Listed(*dialog), QStringList{"Erste"});
  ASSERT_EQ(Invoices().size(), 1u);
  EXPECT_EQ(Invoices()[0].Index, 5);
}

// The two customers cover both sources. 10005 has just a customer record, so its own fields are
// copied, with Telefax going to Fax. 10006 also has an extended address, which takes precedence:
// Name2 becomes the long name instead of "Lang". It has no fax number, so that line stays empty.
TEST_F(ADRRechnungTest, TheCustomerListCopiesTheChosenCustomersAddress) {
  AddCustomer(QStringLiteral("10005"), {{"Anrede", "Firma"},
                                        {"Bezeichn", "Schulze Elektro"},
                                        {"Strasse", "Ring 3"},
                                        {"Ort", "11111 Kurzort"},
                                        {"Ansprech", "Herr Schulze"},
                                        {"Telefax", "0111 2"},
                                        {"AutoTelefon", "0170 3"}});
  AddCustomer(QStringLiteral("10006"), {{"Bezeichn", "Lang"}});
  AddAddress(QStringLiteral("10006"), QStringLiteral("A"), 0,
             {{"Name2", "Lange Elektroinstallationen Nordwest AG"},
              {"Strasse", "Industriestrasse 100"},
              {"Ort", "22222 Langort"},
              {"Ansprechpartner", "Frau Lange"}});
  struct Case {
    const char* customer;
    const char* name2;
    const char* ort;
    const char* contact;
    const char* fax;
  };
  const Case cases[] = {
      {"10005", "Schulze Elektro", "11111 Kurzort", "Herr Schulze", "0111 2"},
      {"10006", "Lange Elektroinstallationen Nordwest AG", "22222 Langort", "Frau Lange", ""},
  };
  {
    auto dialog = Dialog();
    dialog->Erstellen();
    // Without a search there is nothing to choose from, so the button is disabled even while a new
    // address is being entered.
    EXPECT_FALSE(Button(*dialog, "tbutKundeSuchen")->isEnabled());  // no search installed
  }
  FakeCustomerSearch search;
  // This has to happen before the next Dialog() call. The fake is declared outside the loop, so it
  // outlives each dialog that uses it.
  search_ = &search;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.customer);
    search.account = QString::fromLatin1(c.customer);
    auto dialog = Dialog();
    dialog->Erstellen();
    EXPECT_TRUE(Button(*dialog, "tbutKundeSuchen")->isEnabled());
    dialog->Kundenliste();
    EXPECT_EQ(Edit(*dialog, "Name2")->text(), QString::fromUtf8(c.name2));
    EXPECT_EQ(Edit(*dialog, "Ort")->text(), QString::fromUtf8(c.ort));
    EXPECT_EQ(Edit(*dialog, "Ansprechpartner")->text(), QString::fromUtf8(c.contact));
    EXPECT_EQ(Edit(*dialog, "Fax")->text(), QString::fromUtf8(c.fax));
    // The copy fills only the edit lines. The record is written when the user saves, so leaving
    // the dialog here stores nothing.
    EXPECT_TRUE(Invoices().empty());  // nothing is saved yet
  }
  EXPECT_TRUE(messages_->Messages().empty());
}

// The first dialog is closed with reject(), so the position must be stored on cancelling too and
// not only after a choice. The block destroys it before the settings file is read and a second
// dialog is opened.
TEST_F(ADRRechnungTest, TheWindowPositionIsKept) {
  {
    auto dialog = Dialog();
    dialog->setGeometry(40, 50, 700, 500);
    dialog->reject();
  }
  QSettings ini(Root() + QStringLiteral("_Werkora.ini"), QSettings::IniFormat);
  EXPECT_TRUE(ini.childGroups().contains(QStringLiteral("Rechnungsanschriften")));
  auto dialog = Dialog();
  // Only the size is compared, as a window manager may place the window elsewhere than requested.
  EXPECT_EQ(dialog->size(), QSize(700, 500));
}

}  // namespace
