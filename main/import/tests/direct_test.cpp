// The windows of the direct download on a data directory: the access data dialog (the record
// made on opening, one record after two saves, an old clear password moved, the password shown
// as "*" and in no message, the question on closing), the download window against a loopback
// server (the supplier tree, the login box, the check, the take-over and the hand-over to a
// Datanorm import window on the supplier, whose closing deletes only the unpacked files), and
// the module's registration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <memory>
#include <string>

#include "DataDirFixture.h"
#include "EventWait.h"
#include "LoopbackHttpServer.h"
#include "MessageService.h"
#include "VAccess.h"
#include "core/DirectTestFiles.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "import/forms/DatanormDIREKT.h"
#include "import/forms/ImportModules.h"
#include "import/forms/Zugangsdaten.h"

namespace {

using ticker_test::LoopbackHttpServer;

// Follows a supplier's access data from entry to use. The fixture fills a supplier table and opens
// its own access store; the dialog and the download window are built on the same controll_ and key
// file, so a password sealed by one can be read by another. The download window checks the
// supplier's link, fetches and unpacks the archive and passes a hand-over to a callback that opens
// the import window. Transfers run while events are processed, so a test waits with Idle() before
// it looks at results, and answers to questions are queued before the action that asks them.
constexpr char kPassword[] = "Geheim-Wort9";

class DirectWindowTest : public controll_test::DataFilesTest {
 protected:
  // The base class goes first because controll_ and DataPath() come from it. The store is opened
  // last, ready for tests that save access data before any window exists.
  void SetUp() override {
    DataFilesTest::SetUp();
    keyFile_ = DataPath() + QStringLiteral("zugang.key");
    suppliers_ = View("KRE_Table");
    ASSERT_TRUE(controll_.OpenTable(kTableSupplier, *suppliers_)) << AllMessages().toStdString();
    Supplier("70001", "Nord", "Elektro Nord GmbH", "24103 Kiel");
    Supplier("70002", "Sued", "Baustoffe Süd KG", "80331 München");
    Supplier("70003", "Ohne", "Ohne Zugang", "10115 Berlin");
    store_ = std::make_unique<direct::TAccessStore>(controll_, keyFile_);
    ASSERT_TRUE(store_->Open());
  }
  // Window, store and table view all work on controll_, so they go before the base class. The
  // import window is not among them, as the fixture only watches it.
  void TearDown() override {
    window_.reset();
    store_.reset();
    suppliers_.reset();
    QApplication::processEvents();
    DataFilesTest::TearDown();
  }

  // Clear() removes the values of the supplier entered before. Insert() returns 0 on success; a
  // failed ASSERT ends only this helper.
  void Supplier(const char* konto, const char* key, const char* bezeichn, const char* ort) {
    suppliers_->Clear();
    suppliers_->SetFieldValue("KZ", std::string("K"));
    suppliers_->SetFieldValue("Konto", std::string(konto));
    suppliers_->SetFieldValue("Extension", int64_t(0));
    suppliers_->SetFieldValue("key", std::string(key));
    suppliers_->SetFieldValue("Bezeichn", std::string(bezeichn));
    suppliers_->SetFieldValue("Ort", std::string(ort));
    ASSERT_EQ(suppliers_->Insert(), 0);
  }
  // The password travels beside the record, not in it. An empty link gives a supplier that is
  // listed but has nothing to download.
  void Access(const char* konto, const QString& link) {
    direct::TAccessRecord record;
    record.Konto = QString::fromLatin1(konto);
    record.Downloadlink = link;
    record.Benutzer = QStringLiteral("kunde");
    record.Gruppe = QStringLiteral("G");
    ASSERT_TRUE(store_->Save(record, QString::fromLatin1(kPassword)).ok);
  }

  // The account must be set with Prepare() before the dialog is shown. The company name is the
  // same for each account, so it says nothing about the supplier under test.
  std::unique_ptr<TZugangsdaten> Dialog(const char* konto) {
    TZugangsdatenServices services;
    services.Controll = &controll_;
    services.KeyFile = keyFile_;
    auto dialog = std::make_unique<TZugangsdaten>(services);
    masterdata::TSupplierContact contact;
    contact.konto = QString::fromLatin1(konto);
    contact.firma = QStringLiteral("Elektro Nord GmbH");
    dialog->Prepare(contact);
    dialog->show();
    QApplication::processEvents();
    return dialog;
  }

  TDatanormDIREKT& Window() {
    TDatanormDIREKTServices services;
    services.Controll = &controll_;
    services.KeyFile = keyFile_;
    // Stands in for the program's opening of the import window: it keeps a copy of the hand-over
    // and returns the new window, so that the download window can tell when it is gone.
    services.OpenDatanorm = [this](const TDirectHandOver& handOver) -> QWidget* {
      handOvers_.push_back(handOver);
      TDatanormFormServices datanorm;
      datanorm.Controll = &controll_;
      import_ = MakeDirectImportForm(datanorm, controll_, handOver,
                                     [this](QWidget*, const QString&, const QString& folder) {
                                       dialogFolder_ = folder;
                                       return QString();
                                     });
      return import_;
    };
    window_ = std::make_unique<TDatanormDIREKT>(services);
    window_->show();
    QApplication::processEvents();
    return *window_;
  }
  // Processes events until the download is no longer busy. Callers assert the result, so a
  // transfer that outlasts the limit fails the test instead of blocking it.
  bool Idle() {
    return ServeEventsUntil([this] { return !window_->Download().Busy(); }, 20000, 10);
  }
  // Looks for a part of the text in all messages so far. The list is not cleared between steps, so
  // an earlier message can satisfy a later check.
  bool Said(const QString& part) const {
    for (const auto& m : messages_->Messages())
      if (m.text.contains(part)) return true;
    return false;
  }

  QString keyFile_;
  std::unique_ptr<TVAccess> suppliers_;
  std::unique_ptr<direct::TAccessStore> store_;
  std::unique_ptr<TDatanormDIREKT> window_;
  std::vector<TDirectHandOver> handOvers_;
  // Not owned. It turns null by itself when the import window is deleted.
  QPointer<TDatanorm_Form> import_;
  QString dialogFolder_;
};

TEST_F(DirectWindowTest, AccessDataDialogKeepsOneRecordAndSealsThePassword) {
  {
    auto dialog = Dialog("70001");
    // Opening made the empty record.
    ASSERT_TRUE(store_->Find(QStringLiteral("70001")));
    // The record exists already, but deleting is offered only after the first save.
    EXPECT_FALSE(dialog->Button(QStringLiteral("SBloeschen"))->isEnabled());
    EXPECT_EQ(dialog->Edit(QStringLiteral("e_Konto"))->text(), QStringLiteral("70001"));
    dialog->Edit(QStringLiteral("Downloadlink"))->setText(QStringLiteral("https://h.example/u"));
    dialog->Edit(QStringLiteral("Benutzer"))->setText(QStringLiteral("kunde"));
    dialog->Edit(QStringLiteral("Passwort"))->setText(QString::fromLatin1(kPassword));
    // Entry 1 is the group stored as "G", checked below.
    dialog->GruppeBox()->setCurrentIndex(1);
    dialog->SB_speichernClick();
    EXPECT_TRUE(dialog->Button(QStringLiteral("SBloeschen"))->isEnabled());
    // The second save must update the record of the first; a count of one below proves that no
    // other was added.
    dialog->Edit(QStringLiteral("Kundennummer"))->setText(QStringLiteral("K-7"));
    dialog->SB_speichernClick();
    // Nothing is left unsaved, so the close that follows asks no question.
    EXPECT_FALSE(dialog->Changed());
    dialog->close();
  }
  EXPECT_EQ(store_->AccessView().RecordCount(), 1);
  const auto record = store_->Find(QStringLiteral("70001"));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Gruppe, QStringLiteral("G"));
  EXPECT_EQ(record->Kundennummer, QStringLiteral("K-7"));
  // Read through the fixture's store, not the dialog's: the shared key file is enough to recover
  // the password.
  EXPECT_EQ(store_->Password(QStringLiteral("70001")), QString::fromLatin1(kPassword));

  auto again = Dialog("70001");
  QLineEdit* password = again->Edit(QStringLiteral("Passwort"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  // 42 is the character code of "*". The display therefore shows twelve asterisks for the twelve
  // characters of kPassword.
  EXPECT_TRUE(password->styleSheet().contains(QStringLiteral("lineedit-password-character: 42")));
  EXPECT_EQ(password->displayText(), QString(int(strlen(kPassword)), u'*'));
  EXPECT_TRUE(again->Button(QStringLiteral("SBloeschen"))->isEnabled());

  // Closing with a change asks; No leaves the record as it was.
  again->Edit(QStringLiteral("EMail"))->setText(QStringLiteral("info@h.example"));
  // Queued first, because close() asks before it returns.
  messages_->QueueAnswer(MessageAnswer::No);
  again->close();
  EXPECT_TRUE(Said(QStringLiteral("Die Zugangsdaten wurden geändert!")));
  EXPECT_EQ(store_->Find(QStringLiteral("70001"))->EMail, QString());
  EXPECT_FALSE(AllMessages().contains(QString::fromLatin1(kPassword)));
}

TEST_F(DirectWindowTest, AccessDataDialogMovesAnOldClearPassword) {
  ASSERT_TRUE(store_->Ensure(QStringLiteral("70002")).ok);
  // Find() also makes the record current in AccessView(), which the field write and Update() below
  // depend on.
  ASSERT_TRUE(store_->Find(QStringLiteral("70002")));
  // Writes past Save(), which would seal the password, to get a record that holds it in clear.
  store_->AccessView().SetFieldValue("Passwort", std::string("alt-klar"));
  ASSERT_EQ(store_->AccessView().Update(), 0);

  auto dialog = Dialog("70002");
  EXPECT_EQ(dialog->Edit(QStringLiteral("Passwort"))->text(), QStringLiteral("alt-klar"));
  // Saving without any edit is enough to move the password: the field is emptied and the store
  // still returns the value.
  dialog->SB_speichernClick();
  ASSERT_TRUE(store_->Find(QStringLiteral("70002")));
  // Trimmed, so that a field padded with blanks counts as empty.
  EXPECT_EQ(QString::fromStdString(store_->AccessView().FieldText("Passwort")).trimmed(),
            QString());
  EXPECT_EQ(store_->Password(QStringLiteral("70002")), QStringLiteral("alt-klar"));

  // Deleting must remove the sealed password together with the record, or HasPassword() would
  // still find it.
  dialog->SBloeschenClick();
  EXPECT_FALSE(store_->Find(QStringLiteral("70002")));
  EXPECT_FALSE(store_->HasPassword(QStringLiteral("70002")));
}

TEST_F(DirectWindowTest, ChecksTakesOverAndHandsOverToTheImport) {
  LoopbackHttpServer server;
  const QByteArray zip =
      direct_test::Zip(Root() + "a.zip", {{"DATANORM.001", "V 281226"}, {"DATANORM.WRG", "S"}});
  server.Set("/A.ZIP", 200, zip);
  // The answer lists one link that leads back to the same server, so check and download both stay
  // local.
  server.Set("/update", 200,
             "<TITLE>Datanorm</TITLE><LINK><TEXT>Artikel</TEXT><URL>" + server.Url("/A.ZIP") +
                 "</URL><DATUM>15.03.2026</DATUM></LINK>");
  // 70001 gets a link, 70002 only access data and 70003 nothing, which covers the three cases
  // tested below.
  Access("70001", QString::fromLatin1(server.Url("/update")));
  Access("70002", QString());

  TDatanormDIREKT& window = Window();
  // Suppliers with access data only, grouped by the search word's first letter.
  ASSERT_EQ(window.Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(window.Tree()->topLevelItem(0)->text(0), QStringLiteral("N"));
  EXPECT_EQ(window.Tree()->topLevelItem(1)->child(0)->text(0), QStringLiteral("Sued"));
  // The second sorting groups by postcode: "24103 Kiel" comes under "24103".
  window.Sorting()->setCurrentIndex(1);
  ASSERT_EQ(window.Tree()->topLevelItemCount(), 2);
  EXPECT_EQ(window.Tree()->topLevelItem(0)->text(0), QStringLiteral("24103"));
  // This supplier has no access data and so is not in the tree; the click finds nothing.
  EXPECT_FALSE(window.ClickSupplier(QStringLiteral("70003")));

  ASSERT_TRUE(window.ClickSupplier(QStringLiteral("70001")));
  EXPECT_EQ(window.SupplierBox()->title(), QStringLiteral("Großhandel"));
  EXPECT_EQ(window.LoginEdit(QStringLiteral("Benutzer"))->text(), QStringLiteral("kunde"));
  // text() is compared here, not displayText(): the box holds literal asterisks, one for each
  // character, and the password itself never enters the widget.
  EXPECT_EQ(window.LoginEdit(QStringLiteral("Passwort"))->text(),
            QString(int(strlen(kPassword)), u'*'));
  EXPECT_FALSE(window.Button(QStringLiteral("SB4"))->isEnabled());
  // No Downloadlink: a double click does nothing.
  EXPECT_FALSE(window.DoubleClickSupplier(QStringLiteral("70002")));

  // Starts the check and returns while it is still running, so the transfer panel can be seen
  // before Idle() waits for the end.
  ASSERT_TRUE(window.DoubleClickSupplier(QStringLiteral("70001")));
  EXPECT_TRUE(window.TransferPanel()->isVisible());
  ASSERT_TRUE(Idle());
  EXPECT_FALSE(window.TransferPanel()->isVisible());
  // One LINK in the answer gives one row. Finding it is also what enables SB4.
  ASSERT_EQ(window.Grid()->model()->rowCount(), 1);
  EXPECT_TRUE(window.Button(QStringLiteral("SB4"))->isEnabled());
  EXPECT_TRUE(Said(QStringLiteral("Es wurden neue Datanormdaten gefunden!!!")));
  QAbstractItemModel* grid = window.Grid()->model();
  // The take-over works on ticked rows, so the tick has to be set before SB4 is clicked.
  ASSERT_TRUE(grid->setData(grid->index(0, 0), Qt::Checked, Qt::CheckStateRole));

  // Downloads the ticked archive, unpacks it into the Datanorm folder and calls OpenDatanorm, all
  // before Idle() returns.
  window.SB4Click();
  ASSERT_TRUE(Idle());
  ASSERT_EQ(handOvers_.size(), 1u);
  EXPECT_EQ(handOvers_[0].konto, QStringLiteral("70001"));
  const QString folder = window.DownloadFolder() + QStringLiteral("Datanorm/");
  EXPECT_EQ(handOvers_[0].folder, folder);
  EXPECT_TRUE(window.DownloadFolder().startsWith(DataPath()));
  ASSERT_TRUE(import_);
  EXPECT_TRUE(import_->LieferantGewaehlt());
  EXPECT_EQ(import_->Supplier().liefNr, QStringLiteral("70001"));
  // The supplier is fixed by the hand-over, so it cannot be searched for again here.
  EXPECT_FALSE(import_->Button(QStringLiteral("SBLiefsuchen"))->isEnabled());
  // While the import window is open the download window allows no second take-over.
  EXPECT_FALSE(window.Button(QStringLiteral("SB4"))->isEnabled());
  EXPECT_TRUE(QFileInfo::exists(folder + "DATANORM.001"));
  EXPECT_FALSE(AllMessages().contains(QString::fromLatin1(kPassword)));

  // The import's file dialog starts in the unpack folder.
  import_->SBUebernahmeClick();
  EXPECT_EQ(dialogFolder_, folder);

  // Its closing asks; Yes deletes what this take-over unpacked, nothing else.
  QFile other(folder + "fremd.txt");
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();
  // The answer must be waiting before the window is deleted, since the deletion itself brings up
  // the question.
  messages_->QueueAnswer(MessageAnswer::Yes);
  delete import_.data();
  EXPECT_TRUE(Said(QStringLiteral("Die entpackten Dateien löschen?")));
  EXPECT_FALSE(QFileInfo::exists(folder + "DATANORM.001"));
  EXPECT_FALSE(QFileInfo::exists(folder + "DATANORM.WRG"));
  EXPECT_TRUE(other.exists());
  // Once the import window is gone the download window no longer counts the hand-over as open.
  EXPECT_FALSE(window.HandOverOpen());
}

TEST_F(DirectWindowTest, RegisteredAsModule59) {
  TModuleRegistry registry;
  RegisterDirectModules(registry, [this] {
    TDatanormDIREKTServices services;
    services.Controll = &controll_;
    services.KeyFile = keyFile_;
    return services;
  });
  const TModuleWindowFactory* factory = registry.Find(module_ids::DatanormDIREKT);
  ASSERT_TRUE(factory);
  EXPECT_EQ(factory->PlacementSection, QStringLiteral("Datanorm_Direkt"));
  // The caller owns the window that Create returns.
  std::unique_ptr<QWidget> window(factory->Create());
  EXPECT_TRUE(qobject_cast<TDatanormDIREKT*>(window.get()));
  // Creating the window also makes its download folder below the data directory, before any
  // transfer.
  EXPECT_TRUE(QFileInfo(DataPath() + QStringLiteral("DatanormDirekt1")).isDir());
}

}  // namespace
