// The exchange wizard offscreen on a fresh data directory and contact store: its way through the
// pages for each direction, the pages that refuse to go on, the numbering limits, and an export
// and an import run to "Fertig".
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "SchemaTables.h"
#include "core/ExchangeFixture.h"
#include "outlook/forms/FolderContent.h"
#include "outlook/forms/Translate.h"
#include "outlook/forms/Waiting.h"
#include "outlook/forms/uMain.h"

namespace {

using namespace outlook;

// Fixture that runs the whole wizard by its buttons, on top of the data directory and contact
// store of ExchangeTest. Start() opens an exchange, Next() and Back() walk the pages, and Texts()
// gives the messages shown so far. A click that opens a modal dialog blocks until the dialog
// closes, so OnModal() has to be armed before such a click.
class WizardTest : public outlook_test::ExchangeTest {
 protected:
  void SetUp() override {
    // The base class comes first: Root(), the store's root_, the messages and the values used
    // below are its own.
    ExchangeTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(Root() + "Data"));
    CreateDataFile(Schema("FIR_Table"), (DataPath() + "WR_FIR_1.DAT").toStdString());
    TMappingList exportMap;
    exportMap.App = "WKOutlook";
    exportMap.Version = "1.0";
    exportMap.Direction = mdExport;
    // Two rows are enough for a mapping that lets the wizard go on: the name and the customer
    // number of table DEB.
    exportMap.Items = {{"DEB", "Bezeichn", "AngezeigterName"}, {"DEB", "Konto", "KundenNr."}};
    SaveMapping(Root() + "Data/export6x.xml", exportMap, QDateTime::currentDateTime());
    // The import file differs from the export file in its direction only, so copying one over the
    // other in a test produces exactly a file of the wrong direction.
    TMappingList importMap = exportMap;
    importMap.Direction = mdImport;
    SaveMapping(Root() + "Data/import6x.xml", importMap, QDateTime::currentDateTime());
    wizard_ = std::make_unique<TMain>(nullptr, values_, *messages_, Root(),
                                      QStringLiteral(SCHEMA_SOURCE_DIR "/"), root_);
  }
  void TearDown() override {
    // The wizard was given objects of the base class, so it has to go before the base class takes
    // them down.
    wizard_.reset();
    ExchangeTest::TearDown();
  }

  void Start(TExchangeDirection direction) {
    // The direction is set before InitExchange, which prepares the exchange for it. A test may
    // call Start() again on the same wizard after closing it.
    wizard_->Direction = direction;
    wizard_->InitExchange("1", {});
    // A failed ASSERT in a helper leaves only the helper, so the test itself would run on with a
    // wizard that was not started.
    ASSERT_TRUE(wizard_->ExchangeStarted);
    wizard_->show();
  }
  void Next() { wizard_->butWeiter->click(); }
  void Back() { wizard_->butZurueck->click(); }
  QStringList Texts() const {
    QStringList texts;
    for (const auto& m : messages_->Messages()) texts << m.text;
    return texts;
  }
  // Selects the folder node of the store's "Kunden".
  void ChooseFolder() {
    // The folder lies below the node of its store, so a search of the top level alone would not
    // find it.
    const auto found = wizard_->TreeView1->findItems("Kunden", Qt::MatchRecursive);
    ASSERT_EQ(found.size(), 1);
    wizard_->TreeView1->setCurrentItem(found[0]);
    // Setting the current item does not emit itemClicked, which is the signal a user's click would
    // send, so it is emitted by hand.
    emit wizard_->TreeView1->itemClicked(found[0], 0);
  }

  // Acts on the modal window of that class as soon as it is open.
  template <class Dialog, class Act>
  void OnModal(Act act) {
    // Drops the action of an earlier call. Otherwise the old handler would stay connected and run
    // beside the new one.
    QObject::disconnect(&modal_, nullptr, nullptr, nullptr);
    // With interval 0 the timer fires whenever the event loop has nothing else to do. That
    // includes the loop a modal dialog runs inside its own exec().
    modal_.setInterval(0);
    // The action is captured by value because the parameter is gone by the time the timer fires.
    QObject::connect(&modal_, &QTimer::timeout, [this, act] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      // The dialog is not open yet, or another window is in front. The timer keeps running and
      // looks again.
      if (!dialog) return;
      // Stopped before acting: the action may open a further event loop, in which the timer would
      // fire again and repeat it.
      modal_.stop();
      act(*dialog);
    });
    modal_.start();
  }

  QTimer modal_;
  std::unique_ptr<TMain> wizard_;
};

TEST_F(WizardTest, PagesFollowTheDirection) {
  struct Case {
    const char* name;
    TExchangeDirection direction;
    const char* steps;  // W "&Weiter >", Z "< &Zurück"
    // The page reached after each step. A fixed direction skips page 3, so Back from page 4 lands
    // on page 4 again, which is why the import ends with 4, 4, 4. An export also leaves out pages
    // 5 and 7, which belong to the import: 2, 4, 6, 8.
    std::vector<int> pages;
  } cases[] = {
      {"import fixed",
       TExchangeDirection::Import,
       "WWWWWWZZZZZZ",
       {2, 4, 5, 6, 7, 8, 7, 6, 5, 4, 4, 4}},
      {"open, import chosen on page 3", TExchangeDirection::Open, "WW", {2, 3}},
      {"export after the selection", TExchangeDirection::Export, "WWWWZZZ", {2, 4, 6, 8, 6, 4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.direction);
    EXPECT_EQ(wizard_->Page(), pgWillkommen);
    EXPECT_FALSE(wizard_->butZurueck->isEnabled());
    if (c.direction == TExchangeDirection::Export) {
      // Data model "6": the addresses are chosen before anything else.
      EXPECT_FALSE(wizard_->ButtonExport6->isHidden());
      EXPECT_FALSE(wizard_->butWeiter->isEnabled());
      wizard_->ButtonExport6->click();
      EXPECT_TRUE(wizard_->butWeiter->isEnabled());
    }
    std::vector<int> pages;
    for (const char* s = c.steps; *s; ++s) {
      *s == 'W' ? Next() : Back();
      // The page is recorded after each click, so a wrong step shows its place in the sequence and
      // not just a wrong end.
      pages.push_back(wizard_->Page());
    }
    EXPECT_EQ(pages, c.pages);
    EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();
    // The connection is made on the way, and the status still has to show it after the steps back.
    EXPECT_EQ(wizard_->labStatus->text(), "Verbunden");
    // All cases share one wizard, so it is closed and the messages are cleared before the next
    // case starts.
    wizard_->close();
    messages_->Clear();
  }
}

TEST_F(WizardTest, EveryCallOfADisabledCallerGetsAUsableWizard) {
  QWidget caller;
  // The window flags are passed along because setParent() without them resets the flags, and the
  // wizard would become an embedded child of the caller instead of a window.
  wizard_->setParent(&caller, wizard_->windowFlags());
  // The second round starts after the caller has been enabled and disabled again, so the state
  // left by the first call is tested too.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE(call);
    caller.setEnabled(false);
    Start(TExchangeDirection::Import);
    EXPECT_TRUE(wizard_->butWeiter->isEnabled());
    EXPECT_TRUE(wizard_->butAbbrechen->isEnabled());
    wizard_->close();
    caller.setEnabled(true);
  }
  // The caller is a local object and deletes its children when it goes. Without this line it would
  // delete the wizard, which wizard_ owns and would delete again.
  wizard_->setParent(nullptr);
}

TEST_F(WizardTest, TheWaitWindowStaysUsableOverTheDisabledWizard) {
  Start(TExchangeDirection::Import);
  wizard_->ShowWaiting("Kontaktliste einlesen...", false);
  ASSERT_NE(wizard_->Waiting(), nullptr);
  // While the wait window is up the wizard takes no input, but the wait window must not be
  // disabled along with it. HideWaiting gives the wizard back.
  EXPECT_FALSE(wizard_->isEnabled());
  EXPECT_TRUE(wizard_->Waiting()->isEnabled());
  wizard_->HideWaiting();
  EXPECT_TRUE(wizard_->isEnabled());
}

TEST_F(WizardTest, TheEditorTurningTheFileToTheChosenDirectionLetsGoOn) {
  // QFile::copy does not overwrite an existing file, so the old one has to go first.
  QFile::remove(Root() + "Data/import6x.xml");
  QFile::copy(Root() + "Data/export6x.xml", Root() + "Data/import6x.xml");
  Start(TExchangeDirection::Import);
  Next();
  Next();
  ASSERT_EQ(wizard_->Page(), pgTranslation);
  // The file now says export while the exchange is an import, so page 4 blocks the way.
  ASSERT_FALSE(wizard_->butWeiter->isEnabled());
  // The editor: import chosen, the question answered yes, which saves and closes it.
  messages_->QueueAnswer(MessageAnswer::Yes);
  // Armed before the click on Button2, which does not return until the editor has closed. The
  // click inside the editor then uses up the Yes queued above.
  OnModal<TTranslate>([](TTranslate& editor) { editor.rbutImport->click(); });
  wizard_->Button2->click();
  // After the editor closes, the page shows the direction as saved and lets the user go on without
  // leaving the page.
  EXPECT_EQ(wizard_->labMapDirection->text(), "Import");
  EXPECT_TRUE(wizard_->butWeiter->isEnabled());
}

TEST_F(WizardTest, AStoreNamedByHandStaysForTheNextConnections) {
  const QString other = Root() + "Anderer Speicher";
  // A directory with one folder below it is enough of a store for the connection to succeed.
  ASSERT_TRUE(QDir().mkpath(other + "/Kontakte"));
  Start(TExchangeDirection::Import);
  Next();
  // The first connection uses the store handed to the constructor, so the change below is really
  // due to the name typed in.
  ASSERT_EQ(wizard_->Outlook().Store()->Root(), root_);
  wizard_->butOutlookAuthentify->click();
  wizard_->edServer->setText(other);
  wizard_->butOutlookInit->click();
  ASSERT_EQ(wizard_->labStatus->text(), "Verbunden");
  EXPECT_TRUE(wizard_->gbAuthentifizierung->isHidden());
  // The next exchange connects page 2 again with the group hidden.
  wizard_->close();
  Start(TExchangeDirection::Import);
  Next();
  ASSERT_EQ(wizard_->labStatus->text(), "Verbunden");
  // The typed store must outlast the exchange. Falling back to root_ would also show "Verbunden",
  // so the root itself is compared.
  EXPECT_EQ(wizard_->Outlook().Store()->Root(), other);
}

TEST_F(WizardTest, PagesRefuseWhatCannotRun) {
  Start(TExchangeDirection::Import);
  Next();
  Next();
  ASSERT_EQ(wizard_->Page(), pgTranslation);
  EXPECT_EQ(wizard_->labMapDirection->text(), "Import");

  // An export file for an import: page 4 does not let go on.
  QFile::remove(Root() + "Data/import6x.xml");
  QFile::copy(Root() + "Data/export6x.xml", Root() + "Data/import6x.xml");
  // From here on the wizard works with this path, and the test only changes what lies in the file.
  wizard_->MapFilePath = Root() + "Data/import6x.xml";
  Back();  // page 3 is skipped forwards: page 4 again, prepared anew
  ASSERT_EQ(wizard_->Page(), pgTranslation);
  EXPECT_EQ(wizard_->labMapDirection->text(), "Export (Fortsetzen nicht möglich)");
  EXPECT_FALSE(wizard_->butWeiter->isEnabled());

  // Page 5 refuses the export file and an empty mapping, back to page 4 each time.
  wizard_->butWeiter->setEnabled(true);
  Next();
  EXPECT_EQ(wizard_->Page(), pgTranslation);
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_TRUE(Texts()[0].startsWith("Sie haben eine falsche Datei für die Felddefinitionen"));
  // The right direction but no rows: page 4 accepts this file, and only page 5 turns it down, with
  // a message of its own.
  TMappingList empty;
  empty.App = "WKOutlook";
  empty.Version = "1.0";
  empty.Direction = mdImport;
  SaveMapping(wizard_->MapFilePath, empty, QDateTime::currentDateTime());
  // Going back prepares page 4 anew, which is how the changed file gets read.
  Back();
  EXPECT_EQ(wizard_->labMapDirection->text(), "Import");
  Next();
  EXPECT_EQ(wizard_->Page(), pgTranslation);
  ASSERT_EQ(messages_->Messages().size(), 2u);
  EXPECT_TRUE(Texts()[1].startsWith("Sie haben eine keine Zuordnungen festgelegt."));

  // Page 9 without a chosen element goes back to page 8.
  messages_->Clear();
  TMappingList import;
  import.App = "WKOutlook";
  import.Version = "1.0";
  import.Direction = mdImport;
  import.Items = {{ "DEB", "Bezeichn", "AngezeigterName" }};
  SaveMapping(wizard_->MapFilePath, import, QDateTime::currentDateTime());
  Back();
  // From page 4 the four steps lead over 5, 6 and 7 to 8, the page with the folders.
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(wizard_->Page(), pgOutlookFolders);
  ChooseFolder();
  // A folder alone is not enough for an import. The key is set, yet the next step is refused
  // because no elements of the folder were chosen.
  EXPECT_FALSE(wizard_->FolderKey.isEmpty());
  Next();
  EXPECT_EQ(wizard_->Page(), pgOutlookFolders);
  EXPECT_EQ(Texts(), QStringList{"Sie haben keine Ordnerdaten ausgewählt!"});
}

TEST_F(WizardTest, NumberingLimitsFollowTheContactType) {
  Start(TExchangeDirection::Import);
  // The steps lead over 2, 4, 5 and 6 to page 7, the numbering.
  for (int i = 0; i < 5; ++i) Next();
  ASSERT_EQ(wizard_->Page(), pgImportKdNr);
  struct Case {
    int type;
    // The limits hold for both number fields, followed by the values they are preset with. Type 2
    // is the one whose start differs from its lower limit: it allows 1 to 9999 but begins at 1000.
    int low, high, start, max;
  } cases[] = {
      {1, 70000, 99999, 70000, 99999}, {2, 1, 9999, 1000, 9999}, {0, 10000, 69999, 10000, 69999}};
  // Type 0 comes last on purpose of the order: a combo box already at 0 would emit no change if it
  // were set to 0 first, and after type 2 it is a real change.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    wizard_->cmbImportKontakttyp->setCurrentIndex(c.type);
    EXPECT_EQ(wizard_->seStart->minimum(), c.low);
    EXPECT_EQ(wizard_->seStart->maximum(), c.high);
    EXPECT_EQ(wizard_->seMax->minimum(), c.low);
    EXPECT_EQ(wizard_->seMax->maximum(), c.high);
    EXPECT_EQ(wizard_->seStart->value(), c.start);
    EXPECT_EQ(wizard_->seMax->value(), c.max);
  }
  // "Nächste freie Nummer suchen" leaves only the own numbering.
  Back();
  // The choice is made one page earlier, so the numbering page has to take it over when it is
  // entered again.
  wizard_->cmbVorhanden->setCurrentIndex(5);
  Next();
  EXPECT_FALSE(wizard_->rbutOutlKontoField->isEnabled());
  EXPECT_TRUE(wizard_->rbutKontoSelbst->isChecked());
  EXPECT_FALSE(wizard_->panKontoSelbst->isHidden());
  EXPECT_TRUE(wizard_->panOutlKonto->isHidden());
}

TEST_F(WizardTest, AnExportRunsToFertig) {
  // Two customers are written, so every count below, in the grid, in the progress text and of the
  // card files, has to be 2.
  Address("DEB", "D", "10001", {{"Bezeichn", "Bau & Holz GmbH"}});
  Address("DEB", "D", "10002", {{"Bezeichn", "Dach Meier"}});
  // A supplier in the same address file is no row of the customers' grid.
  Address("KRE", "K", "70001", {{"Bezeichn", "Holzhandel Krause"}});
  Start(TExchangeDirection::Export);
  wizard_->ButtonExport6->click();
  ASSERT_EQ(wizard_->SuchGrid->rowCount(), 2);
  // After the double click on the first row the export still covers both customers, as "Kontakt:
  // 2/2" below shows.
  emit wizard_->SuchGrid->cellDoubleClicked(0, 0);
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(wizard_->Page(), pgOutlookFolders);
  // The folder clicked last is the target: the store's node is none.
  ChooseFolder();
  // The top node is the store itself. Choosing it after the folder has to undo the earlier choice,
  // so the wizard may not simply keep the last valid folder.
  QTreeWidgetItem* store = wizard_->TreeView1->topLevelItem(0);
  wizard_->TreeView1->setCurrentItem(store);
  emit wizard_->TreeView1->itemClicked(store, 0);
  Next();
  EXPECT_EQ(wizard_->Page(), pgOutlookFolders);
  EXPECT_EQ(Texts(), QStringList{"Sie haben keine Ordnerdaten ausgewählt!"});
  messages_->Clear();
  ChooseFolder();
  // The export runs inside this click. When it returns, page 9 already shows the finished state.
  Next();
  EXPECT_EQ(wizard_->Page(), pgProgress);
  EXPECT_EQ(wizard_->Label16->text(), "Der Export ist abgeschlossen.");
  EXPECT_EQ(wizard_->labStatus1b->text(), "Exportvorgang beendet.");
  EXPECT_EQ(wizard_->butWeiter->text(), "Fertig");
  EXPECT_TRUE(wizard_->butWeiter->isEnabled());
  EXPECT_FALSE(wizard_->butAbbrechen->isEnabled());
  EXPECT_EQ(wizard_->labItemCount->text(), "Kontakt: 2/2");
  // Only hours and minutes are fixed; the seconds stay open because they depend on the machine.
  EXPECT_TRUE(wizard_->labAbgelaufen->text().startsWith("Dauer des Vorgangs: 00:00:"));
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();
  const QStringList cards = QDir(root_ + "/Kontakte/Kunden").entryList({"*.vcf"}, QDir::Files);
  // The store on disk is checked as well: one card file for each exported customer.
  EXPECT_EQ(cards.size(), 2);
  Next();
  EXPECT_FALSE(wizard_->isVisible());
}

TEST_F(WizardTest, AnImportRunsToFertigWithItsProtocol) {
  Card("a.vcf", "Anna Alt", "");
  Card("b.vcf", "Bernd Bau", "");
  Start(TExchangeDirection::Import);
  // An import takes 2, 4, 5 and 6, and page 6 is the one for the protocol.
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(wizard_->Page(), pgProtokoll);
  const QString protocol = Root() + "protokoll.txt";
  // The protocol's own dialog: the one of the mapping files asks before an existing file.
  wizard_->ChooseSaveFile = [](const QString&, const QString&, const QString&) {
    ADD_FAILURE() << "the mapping files' dialog chose the protocol";
    return QString();
  };
  wizard_->ChooseProtocolFile = [&](const QString&, const QString&, const QString&) {
    return protocol;
  };
  // Ticking the box asks for the file at once, through the function set above, so the path can be
  // checked right after the click.
  wizard_->cbxMitProtokoll->click();
  ASSERT_EQ(wizard_->edProtokollDatei->text(), protocol);
  Next();
  // Own numbering, so the imported contacts get numbers from the preset start of 10000 and not
  // from a field of the contact.
  wizard_->rbutKontoSelbst->setChecked(true);
  Next();
  ASSERT_EQ(wizard_->Page(), pgOutlookFolders);
  ChooseFolder();
  // The element dialog: every contact chosen, taken.
  OnModal<TFolderContent>([](TFolderContent& dialog) {
    EXPECT_EQ(dialog.ListBox1->count(), 2);
    dialog.butAllRight->click();
    dialog.butOk->click();
  });
  wizard_->butElements->click();
  // An entry of the work list is the folder's path, a tab and the elements. The "*" stands for all
  // of them, so two chosen contacts give one entry.
  EXPECT_EQ(wizard_->WorkList, QStringList{"Kontakte\\Kunden\t*"});
  Next();
  EXPECT_EQ(wizard_->Page(), pgProgress);
  EXPECT_EQ(wizard_->Label16->text(), "Der Import ist abgeschlossen.");
  EXPECT_EQ(wizard_->labStatus1b->text(), "Importvorgang beendet.");
  EXPECT_EQ(wizard_->butWeiter->text(), "Fertig");
  EXPECT_TRUE(Texts().isEmpty()) << Texts().join('|').toStdString();

  TBTRVTable& deb = *dm_->View("DEB");
  QStringList names;
  // The table is read record by record from the first to the end. trimmed() removes blanks around
  // the stored values, which would spoil the comparison.
  for (deb.First(); !deb.Eof(); deb.Next())
    names << QString::fromStdString(deb.FieldByName("Konto")->AsString()).trimmed() + ' ' +
                 QString::fromStdString(deb.FieldByName("Bezeichn")->AsString()).trimmed();
  // Sorted because the order of the records is not what is tested; the numbers 10000 and 10001
  // are.
  names.sort();
  EXPECT_EQ(names, QStringList({"10000 Anna Alt", "10001 Bernd Bau"}));
  QFile file(protocol);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.contains("\t= Vorgang: Import (Outlook -> Werkora)\r\n"));
  EXPECT_TRUE(text.contains("\t= Kontaktarten: Alle Kontakte übernehmen\r\n"));
  EXPECT_TRUE(text.contains("\tKontakt: Anna Alt\r\n"));
  // The closing line at the very end shows that the protocol was finished and written out
  // completely. Its lines end in CR LF.
  EXPECT_TRUE(text.endsWith("\t==== Ende des Protokolls ====\r\n"));
}

TEST_F(WizardTest, AProtocolThatCannotBeWrittenOutIsToldAtTheEnd) {
  Card("a.vcf", "Anna Alt", "");
  Start(TExchangeDirection::Import);
  for (int i = 0; i < 4; ++i) Next();
  ASSERT_EQ(wizard_->Page(), pgProtokoll);
  // The device takes the opening and the buffered lines, and refuses them when written out.
  const QString full = Root() + "full.txt";
  // /dev/full is a Linux device that can be opened but answers writes with "no space left". The
  // link gives it an ordinary file name.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), full));
  wizard_->ChooseProtocolFile = [&](const QString&, const QString&, const QString&) {
    return full;
  };
  wizard_->cbxMitProtokoll->click();
  Next();
  wizard_->rbutKontoSelbst->setChecked(true);
  Next();
  ChooseFolder();
  OnModal<TFolderContent>([](TFolderContent& dialog) {
    dialog.butAllRight->click();
    dialog.butOk->click();
  });
  wizard_->butElements->click();
  Next();
  EXPECT_EQ(wizard_->Page(), pgProgress);
  // The import itself is not affected by the lost protocol and ends as usual.
  EXPECT_EQ(wizard_->butWeiter->text(), "Fertig");
  // Exactly one message, however many lines could not be written.
  ASSERT_EQ(Texts().size(), 1) << Texts().join('|').toStdString();
  EXPECT_TRUE(Texts()[0].startsWith("Protokolldatei kann nicht geschrieben werden"))
      << Texts()[0].toStdString();
}

}  // namespace
