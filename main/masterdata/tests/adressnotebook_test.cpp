// The address window offscreen on real files: what a user sees of the account reservation, the
// beep at the end of a kind, protected customers, staff totals, the opening at a pending key,
// pages hidden by rights, the phone-directory hand-over, the turnover reconciliation from the
// menu, dialling, the clipboard, the staff picture and the money fields.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocalSocket>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QtEndian>
#include <array>
#include <filesystem>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "BTRVTables.h"
#include "EventWait.h"
#include "GetFir_Para.h"
#include "VAccess.h"
#include "masterdata/core/AddressFile.h"
#include "masterdata/core/AddressRecord.h"
#include "masterdata/forms/AdressNotebook.h"
#include "masterdata/forms/PhoneDirectoryReceiver.h"
#include "masterdata/tests/AddressFormsFixture.h"
#include "masterdata/tests/CatalogueWindowFixture.h"

namespace {

using masterdata::AddressButton;
using masterdata::AddressFormState;
using masterdata::AddressKind;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Fixture whose members stand in for the rest of the program. A test sets a member, calls Open()
// and reads what the window did from the recording members such as beeps_ or openItems_. The
// callbacks capture this, so a changed value counts from the next call on. The with... flags are
// different: Services() reads them while it builds the struct, so a test must set them before
// Open().
class AdressNotebookTest : public masterdata_test::AddressFormsTest {
 protected:
  void SetUp() override {
    // The base class comes first, because controll_, Root() and View() are used by the lines
    // below.
    AddressFormsTest::SetUp();
    // The window sets the current folder back to the root folder after its picture and note work.
    savedFolder_ = QDir::currentPath();
    // Tests overwrite these settings freely (rate, currency, name line); TearDown puts this copy
    // back so that one test does not colour the next.
    savedFirm_ = controll_.Firm().Settings;
    // Data already kept in euro is the normal case here, so amounts show as stored. The test with
    // DM data switches it off for itself.
    controll_.Firm().Settings.EuroKonv = true;
    file_ = View("DEB_Table");
    // file_ stays open for the whole test, since Exists() looks up through it. It serves the
    // suppliers and staff too, because KZ, Konto and Extension belong to the shared part of the
    // record.
    ASSERT_TRUE(controll_.OpenTable(kTableCustomer, *file_)) << AllMessages().toStdString();
    QDir().mkpath(Root() + QStringLiteral("Bilder"));
    QDir().mkpath(Root() + QStringLiteral("Notizen"));
    // The folders are given relative to the root and with their closing slash. The note test
    // expects Root() + "Notizen/" + file name as one path.
    SetFirmPath(5, QStringLiteral("Notizen/"));
    SetFirmPath(8, QStringLiteral("Bilder/"));
  }

  void TearDown() override {
    // The window goes first: it holds a pointer to controll_ and callbacks into this fixture, and
    // both must still be alive while it closes and gives up its record.
    window_.reset();
    controll_.Firm().Settings = savedFirm_;
    // The current folder belongs to the whole process, so it is put back before the base class
    // finishes.
    QDir::setCurrent(savedFolder_);
    AddressFormsTest::TearDown();
  }

  // An address of the kind letter in the address file (DEB_Table's view writes the shared part;
  // the staff and supplier fields beyond it go through their own layouts).
  void Add(char kind, const std::string& account, const Fields& fields = {}) {
    // The kind letter picks both the layout and the table, so that fields found only in the staff
    // or supplier layout can be written by name.
    const auto addressKind = masterdata::AddressKind(kind);
    auto view = View(masterdata::AddressLayout(addressKind));
    ASSERT_TRUE(controll_.OpenTable(masterdata::AddressTable(addressKind), *view));
    view->Clear();
    view->SetFieldValue("KZ", std::string(1, kind));
    view->SetFieldValue("Konto", account);
    // The main record of an address carries Extension 0. Exists() looks for the same value, so the
    // two must stay in step.
    view->SetFieldValue("Extension", int64_t(0));
    view->SetFieldValue("Key", "Suche " + account);
    // The caller's fields come last and therefore win over the defaults above, for instance over
    // Key.
    for (const auto& [field, value] : fields) view->SetFieldValue(field, value);
    // Insert answers 0 on success. A failing ASSERT leaves only this helper and not the test, so
    // later failures in the same test may merely follow from this one.
    ASSERT_EQ(view->Insert(), 0) << kind << account;
  }

  // Looks the address up by its whole key: kind, account and Extension 0. On a hit file_ stands on
  // that record, and a test may go on to read its fields with FieldText().
  bool Exists(char kind, const std::string& account) {
    // GetEqual searches through the current index, so the index is chosen before the key fields
    // are filled.
    file_->SetIndexNumber(0);
    file_->Clear();
    file_->SetFieldValue("KZ", std::string(1, kind));
    file_->SetFieldValue("Konto", account);
    file_->SetFieldValue("Extension", int64_t(0));
    return file_->GetEqual() == 0;
  }

  // Builds a new set of callbacks for a window. Optional services whose flag is off stay empty
  // functions, which is how the tests check that their buttons are disabled or hidden.
  TAdressNotebookServices Services() {
    TAdressNotebookServices s;
    s.Controll = &controll_;
    s.Forms = AddressFormsTest::Services();
    s.RootDir = Root();
    s.ReadOnlyRights = [this] { return readOnly_; };
    s.AddressRights = [this] { return rights_; };
    // The key is handed out once: exchange returns it and leaves an empty string behind. A second
    // activation therefore finds nothing pending and does not jump again.
    s.TakeOpenAtKey = [this] { return std::exchange(openAtKey_, QString()); };
    s.TakeCallerReference = [this] { return std::exchange(caller_, QString()); };
    // Unlike the pending key, the project's customer is not used up by being asked for; it stays
    // until a test clears it.
    s.ProjectCustomer = [this] { return projectCustomer_; };
    s.DialSetting = [this] { return dialSetting_; };
    // Program and number are recorded as one string with a blank between them, "/usr/bin/waehler
    // 42", and nothing is started.
    s.StartDialProgram = [this](const QString& program, const QString& number) {
      started_.push_back(program + u' ' + number);
      return true;
    };
    s.Beep = [this] { ++beeps_; };
    // Folder, file and filter are joined without a separator, so the expected text in the note
    // test is one unbroken string.
    s.ShowNote = [this](const QString& folder, const QString& file, const QString& filter) {
      notes_.push_back(folder + file + filter);
    };
    // No dialog opens; the answer is whatever path the test has put into chosenPicture_, and an
    // empty string by default.
    s.ChoosePicture = [this](QWidget*, const QString&, const QString&) { return chosenPicture_; };
    if (withSupplierPrices_)
      s.SupplierPrices = [this](QWidget*, const masterdata::TLiefPreisInit& init) {
        // The request is copied, so a test can examine it after the call has ended. The default
        // result stands for a dialog that brings nothing back.
        supplierPrices_.push_back(init);
        return masterdata::TLiefPreisResult();
      };
    if (withAccessData_)
      s.AccessData = [this](QWidget*, const masterdata::TSupplierContact& supplier) {
        // The three parts are joined with a bar so that a wrong split between name and town shows
        // up in the comparison.
        accessData_.push_back(supplier.konto + u'|' + supplier.firma + u'|' + supplier.plzOrt);
      };
    if (withListPrint_)
      s.ListPrint = [this](QWidget*, char kind) {
        // The lock is read at the moment of the call, because the window takes it again afterwards
        // and a later look would miss the gap.
        listPrints_.push_back({kind, controller().LockHeld()});
      };
    if (withOpenItems_)
      s.ShowOpenItems = [this](QWidget*, char kind, const QString& account) {
        openItems_.push_back(QString(QChar(kind)) + u' ' + account);
      };
    if (withDocuments_) {
      // Two separate answers: whether the library is there decides if the button is shown, while
      // the result of the call below decides if the user gets a message.
      s.DocumentsAvailable = [this] { return documentsAvailable_; };
      s.ShowAccountDocuments = [this](char kind, const QString& account) {
        documents_.push_back(QString(QChar(kind)) + u' ' + account);
        return documentsAnswer_;
      };
    }
    if (withOutlook_) {
      s.OutlookAvailable = [this] { return outlookAvailable_; };
      // Kind and direction become a two-letter text, so 'D' and 'E' are recorded as "DE".
      s.OpenOutlookExchange = [this](char kind, char direction) {
        exchanges_ << QString(QChar(kind)) + QChar(direction);
      };
    }
    return s;
  }

  // Replaces the window and returns the new one. The new window is constructed before the
  // assignment destroys the old one, so for a moment both exist; a test that needs the old one
  // closed first calls window_.reset(). Widget pointers found earlier are dangling after this
  // call.
  TAdressNotebook& Open() {
    window_ = std::make_unique<TAdressNotebook>(Services());
    // Larger than the minimum size, so that layout limits do not disturb the ordinary tests. The
    // tests about the smallest width resize the window themselves.
    window_->resize(800, 700);
    window_->show();
    return *window_;
  }

  TAdressNotebook& W() { return *window_; }
  // Valid only while a window is open, as is W(); after window_.reset() there is nothing behind
  // the pointer.
  masterdata::AddressWindowController& controller() { return window_->Controller(); }
  void Press(AddressButton b) { masterdata_test::PressButton(W(), b); }
  template <typename T = QLineEdit>
  T* Find(const QString& name) {
    return masterdata_test::FindNamed<T>(W(), name);
  }
  QString Text(const QString& name) { return Find(name)->text(); }
  // Keys go to the toolbar and not to an input field, so Home, End and the page keys move between
  // records instead of moving a cursor.
  void Key(int key) { QTest::keyClick(W().Toolbar(), Qt::Key(key)); }
  // Page 0 holds the customers (DEB_ fields), page 1 the suppliers (KRE_) and page 2 the staff
  // (PER_).
  void ShowPage(int index) { W().Pages()->setCurrentIndex(index); }
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  QString savedFolder_;
  TFirmSettings savedFirm_;
  std::unique_ptr<TVAccess> file_;
  std::unique_ptr<TAdressNotebook> window_;
  // Asked through a callback. The tests on read-only rights set it before Open() and then call
  // FormActivate().
  bool readOnly_ = false;
  // The first byte belongs to the customer page and the third to the staff page. The letter 'd'
  // hides a page; zeros, the default, leave the pages visible.
  std::array<uint8_t, 3> rights_{};
  // Both hold the kind letter followed by the account, such as "K70002". If both are set,
  // openAtKey_ wins.
  QString openAtKey_, caller_;
  QString projectCustomer_;  // the customer of the editor's project
  QString dialSetting_;
  std::vector<QString> started_;
  std::vector<QString> notes_;
  // Full path of the picture the user is taken to have chosen.
  QString chosenPicture_;
  bool withListPrint_ = false;
  bool withSupplierPrices_ = false;
  std::vector<masterdata::TLiefPreisInit> supplierPrices_;
  bool withAccessData_ = false;
  QStringList accessData_;
  std::vector<std::pair<char, bool>> listPrints_;  // kind letter, lock held while shown
  bool withDocuments_ = false;
  bool documentsAvailable_ = true;
  bool documentsAnswer_ = true;
  QStringList documents_;  // kind letter and account
  bool withOpenItems_ = false;
  QStringList openItems_;  // kind letter and account
  // Counts instead of sounding, so a test can also prove that a move did not beep.
  int beeps_ = 0;
  bool withOutlook_ = false;
  bool outlookAvailable_ = true;
  QStringList exchanges_;  // kind letter and direction
};

TEST_F(AdressNotebookTest, NeuReservesTheNextAccountAndNichtSpeichernReleasesIt) {
  // Eleven customers, 10000 to 10010, so the next number is 10011.
  for (int n = 10000; n <= 10010; ++n) Add('D', std::to_string(n));
  Open();
  EXPECT_EQ(W().windowTitle(), QStringLiteral("Adressen"));
  EXPECT_EQ(W().Toolbar()->windowTitle(), QStringLiteral("Steuerung Adressen"));
  EXPECT_EQ(W().toolBarArea(W().Toolbar()), Qt::BottomToolBarArea);
  EXPECT_FALSE(W().Toolbar()->isFloatable());
  EXPECT_EQ(W().minimumSize(), QSize(590, 550));
  EXPECT_EQ(W().Pages()->tabPosition(), QTabWidget::South);

  Press(AddressButton::Neu);
  EXPECT_EQ(Text("DEB_Konto"), QStringLiteral("10011"));
  EXPECT_FALSE(Find("DEB_Konto")->isReadOnly());
  // The reservation is a record already written to the file, before anything is saved. That is
  // what keeps the number from being given out twice.
  EXPECT_TRUE(Exists('D', "10011"));
  EXPECT_TRUE(W().Action(AddressButton::Speichern)->isVisible());
  EXPECT_TRUE(W().Action(AddressButton::Rechnungsanschrift)->isVisible());
  EXPECT_TRUE(W().KlickTelItem()->isEnabled());
  // Reconciling turnover is not offered while a new record is open; the last line of the test sees
  // it come back.
  EXPECT_FALSE(W().UmsatzabgleichItem()->isEnabled());

  // Another workstation pressing Neu meanwhile gets the number after the reserved one.
  TAdressNotebook other(Services());
  other.show();
  // Press() works on window_ only, so the second window is driven through its own actions.
  other.Action(AddressButton::Neu)->trigger();
  EXPECT_EQ(other.findChild<QLineEdit*>(QStringLiteral("DEB_Konto"))->text(),
            QStringLiteral("10012"));
  // The second window gives up 10012 first, so that the check below concerns the first window's
  // number alone.
  other.Action(AddressButton::NichtSpeichern)->trigger();

  Press(AddressButton::NichtSpeichern);
  // Not saving deletes the reserved record again. Otherwise an abandoned Neu would leave an empty
  // customer in the file.
  EXPECT_FALSE(Exists('D', "10011"));
  EXPECT_EQ(W().Controller().State(), AddressFormState::Idle);
  EXPECT_TRUE(Find("DEB_Konto")->isReadOnly());
  EXPECT_TRUE(Find("DEB_Anrede")->isReadOnly());
  EXPECT_TRUE(W().UmsatzabgleichItem()->isEnabled());
}

TEST_F(AdressNotebookTest, AusgabeOpensTheKindsListPrintWithoutTheShownRecordsLock) {
  Add('D', "10001");
  Add('K', "70001");
  Open();
  EXPECT_FALSE(W().Action(AddressButton::Ausgabe)->isEnabled()) << "no list print: disabled";
  // The flag is read when the callbacks are built, so the window has to be opened again for it to
  // count.
  withListPrint_ = true;
  Open();
  // Precondition for the comparison below: only if the shown record is locked now does a recorded
  // false prove that the lock was released for the print.
  ASSERT_TRUE(controller().LockHeld());
  Press(AddressButton::Ausgabe);
  ShowPage(1);
  Press(AddressButton::Ausgabe);
  // One entry for the customer page and one for the supplier page, each recorded without a lock.
  const std::vector<std::pair<char, bool>> want = {{'D', false}, {'K', false}};
  EXPECT_EQ(listPrints_, want);
  EXPECT_TRUE(controller().LockHeld()) << "locked again as after a move";
}

TEST_F(AdressNotebookTest, OPShowsTheOpenItemsOfTheShownAccount) {
  Add('D', "10001");
  Add('K', "70001");
  Open();
  EXPECT_FALSE(Find<QToolButton>("DEB_OffenePosten")->isEnabled()) << "no viewer: disabled";
  withOpenItems_ = true;
  Open();
  Press(AddressButton::Bearbeiten);  // the flat buttons' state
  Click(Find<QToolButton>("DEB_OffenePosten"));
  // Editing ends before the page changes, so the supplier page starts from browsing and has its
  // own Bearbeiten.
  Press(AddressButton::NichtSpeichern);
  ShowPage(1);
  Press(AddressButton::Bearbeiten);
  Click(Find<QToolButton>("KRE_OffenePosten"));
  EXPECT_EQ(openItems_, QStringList({"D 10001", "K 70001"}));
}

TEST_F(AdressNotebookTest, TheWordButtonOpensTheAccountsDocumentManagement) {
  Add('D', "10001");
  Add('K', "70001");
  Open();
  EXPECT_FALSE(Find<QToolButton>("DEB_Word")->isVisible()) << "no document management: hidden";
  withDocuments_ = true;
  // The callback exists now but answers no, which must hide the button just as a missing callback
  // does.
  documentsAvailable_ = false;
  Open();
  EXPECT_FALSE(Find<QToolButton>("DEB_Word")->isVisible()) << "library not loaded: hidden";
  documentsAvailable_ = true;
  Open();
  ASSERT_TRUE(Find<QToolButton>("DEB_Word")->isVisible());
  EXPECT_EQ(Find<QToolButton>("DEB_Word")->toolTip(), "Word mit Adressübergabe starten!");
  Press(AddressButton::Bearbeiten);
  Click(Find<QToolButton>("DEB_Word"));
  Press(AddressButton::NichtSpeichern);
  ShowPage(1);
  Press(AddressButton::Bearbeiten);
  // The refusal is switched on between the two clicks: the customer's call succeeds and the
  // supplier's call fails. Both calls are recorded, and the message at the end comes from the
  // second.
  documentsAnswer_ = false;
  Click(Find<QToolButton>("KRE_Word"));
  EXPECT_EQ(documents_, QStringList({"D 10001", "K 70001"}));
  EXPECT_EQ(messages_->Messages().back().text,
            "Die Dokumentenverwaltung steht momentan nicht zur Verfügung!");
}

TEST_F(AdressNotebookTest, TheOutlookEntriesOpenTheExchangeForThePagesKind) {
  Add('D', "10001");
  Add('P', "1001");
  // Looks the two menu entries up afresh at every use, because each Open() replaces the window and
  // its actions with it.
  const auto entries = [this] {
    return std::pair{W().findChild<QAction*>("miOutlookExport"),
                     W().findChild<QAction*>("miOutlookImport")};
  };
  Open();
  EXPECT_FALSE(entries().first->isEnabled()) << "no exchange: disabled";
  withOutlook_ = true;
  outlookAvailable_ = false;
  Open();
  EXPECT_FALSE(entries().first->isEnabled()) << "library not loaded: disabled";
  EXPECT_FALSE(entries().second->isEnabled());
  outlookAvailable_ = true;
  Open();
  ASSERT_TRUE(entries().first->isEnabled());
  ASSERT_TRUE(entries().second->isEnabled());
  entries().first->trigger();
  ShowPage(2);
  entries().second->trigger();
  // The customer page exported ('D', 'E') and the staff page imported ('P', 'I'): the kind follows
  // the page shown at the click.
  EXPECT_EQ(exchanges_, QStringList({"DE", "PI"}));
}

TEST_F(AdressNotebookTest, MaterialzuweisungOpensTheSuppliersPricesForEditing) {
  // The two name lines differ on purpose, so that the loop below can tell which of them reaches
  // the dialog as the supplier's name.
  Add('K', "70001", {{"Anrede", "Elektro-Großhandel"}, {"Bezeichn", "Nord GmbH"}});
  Open();
  ShowPage(1);
  // This pointer is good only until the next Open(); the loop therefore searches for the button
  // again each time.
  auto* button = Find<QAbstractButton>(QStringLiteral("KRE_Materialzuweisung"));
  EXPECT_FALSE(button->isEnabled()) << "no dialog: disabled";
  withSupplierPrices_ = true;
  // Value 1 takes the name from Anrede, "Elektro-Großhandel", and value 2 from Bezeichn, "Nord
  // GmbH". Each round adds one request, hence two at the end.
  for (const uint8_t nameLine : {1, 2}) {
    controll_.Firm().Settings.Anschrift_1_2 = nameLine;
    Open();
    ShowPage(1);
    EXPECT_FALSE(Find<QAbstractButton>(QStringLiteral("KRE_Materialzuweisung"))->isEnabled())
        << "browsing: disabled";
    Press(AddressButton::Bearbeiten);
    Click(Find<QAbstractButton>(QStringLiteral("KRE_Materialzuweisung")));
  }
  EXPECT_TRUE(Find<QAbstractButton>(QStringLiteral("KRE_Materialzuweisung"))->isVisible());
  // ASSERT and not EXPECT, since the lines below index the first two entries.
  ASSERT_EQ(supplierPrices_.size(), 2u);
  for (const masterdata::TLiefPreisInit& init : supplierPrices_) {
    EXPECT_EQ(init.mode, 1);
    EXPECT_TRUE(init.editable);
    EXPECT_EQ(init.supplierNo, QStringLiteral("70001"));
    EXPECT_TRUE(init.articleNo.isEmpty());
    EXPECT_EQ(init.callerTable, nullptr);
  }
  EXPECT_EQ(supplierPrices_[0].supplierName, QStringLiteral("Elektro-Großhandel"));
  EXPECT_EQ(supplierPrices_[1].supplierName, QStringLiteral("Nord GmbH"));
  // Under read-only rights the supplier prices are not offered.
  readOnly_ = true;
  Open();
  ShowPage(1);
  // Called directly, so that the rights are applied without depending on an activation event from
  // the window system.
  W().FormActivate();
  EXPECT_FALSE(Find<QAbstractButton>(QStringLiteral("KRE_Materialzuweisung"))->isVisible());
}

TEST_F(AdressNotebookTest, DatanormDIREKTOpensTheSuppliersAccessData) {
  Add('K', "70001",
      {{"Anrede", "Elektro-Großhandel"}, {"Bezeichn", "Nord GmbH"}, {"Ort", "24103 Kiel"}});
  Open();
  ShowPage(1);
  EXPECT_FALSE(Find<QAbstractButton>(QStringLiteral("KRE_DatanormDIREKT"))->isEnabled())
      << "no dialog: disabled";
  withAccessData_ = true;
  Open();
  ShowPage(1);
  // Fetched after the last Open(), so the pointer holds until the window is replaced further down.
  auto* button = Find<QAbstractButton>(QStringLiteral("KRE_DatanormDIREKT"));
  EXPECT_FALSE(button->isEnabled()) << "browsing: disabled";
  Press(AddressButton::Suchen);
  EXPECT_FALSE(button->isEnabled()) << "searching, fields editable but nothing to save: disabled";
  Press(AddressButton::SuchEnde);
  Key(Qt::Key_Home);  // the search emptied the view
  Press(AddressButton::Bearbeiten);
  Click(button);
  // Both name lines are joined with a blank into the firm's name. The single entry also shows that
  // the disabled button has not called the dialog before.
  EXPECT_EQ(accessData_,
            QStringList{QStringLiteral("70001|Elektro-Großhandel Nord GmbH|24103 Kiel")});
  readOnly_ = true;
  Open();
  ShowPage(1);
  W().FormActivate();
  EXPECT_FALSE(Find<QAbstractButton>(QStringLiteral("KRE_DatanormDIREKT"))->isVisible());
}

TEST_F(AdressNotebookTest, PageDownAtTheLastSupplierBeepsAndKeepsIt) {
  Add('D', "10001");
  Add('K', "70001");
  Add('K', "70002");
  // Customer and staff records give the file neighbours of other kinds on both sides. Paging must
  // stop at the end of the suppliers and not run on into the staff.
  Add('P', "1000");
  Open();
  ShowPage(1);
  EXPECT_EQ(W().Controller().Kind(), AddressKind::Supplier);
  Key(Qt::Key_End);
  EXPECT_EQ(Text("KRE_Konto"), QStringLiteral("70002"));
  Key(Qt::Key_PageDown);
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(Text("KRE_Konto"), QStringLiteral("70002"));
  // Going to the first record is a successful move, so the beep count stays at 1.
  Key(Qt::Key_Home);
  EXPECT_EQ(Text("KRE_Konto"), QStringLiteral("70001"));
  EXPECT_EQ(beeps_, 1);
}

TEST_F(AdressNotebookTest, AProtectedCustomerKeepsItsNameAndAddressLinesReadOnly) {
  // The "-" in VIPCode is what marks the customer as protected; 10002 below has no such mark.
  Add('D', "10001", {{"VIPCode", "-"}, {"Anrede", "Firma"}});
  Add('D', "10002");
  Open();
  Key(Qt::Key_Home);
  Press(AddressButton::Bearbeiten);
  ASSERT_EQ(W().Controller().State(), AddressFormState::Edit);
  for (const char* name :
       {"DEB_Anrede", "DEB_Bezeichn", "DEB_Branche", "DEB_Postfach", "DEB_Strasse", "DEB_Ort"})
    EXPECT_TRUE(Find(QLatin1String(name))->isReadOnly()) << name;
  // Protection covers the name and address lines, while the telephone number and the search key
  // can still be changed.
  EXPECT_FALSE(Find("DEB_Telefon")->isReadOnly());
  EXPECT_FALSE(Find("DEB_Key")->isReadOnly());
  Press(AddressButton::NichtSpeichern);

  // The next customer is not protected. Its fields must open for editing again, so the read-only
  // state may not stick from the record before.
  Key(Qt::Key_PageDown);
  Press(AddressButton::Bearbeiten);
  EXPECT_FALSE(Find("DEB_Anrede")->isReadOnly());
  EXPECT_FALSE(Find("DEB_Ort")->isReadOnly());
}

TEST_F(AdressNotebookTest, TheStaffPageShowsTheHolidayAndSickDayTotals) {
  // Months without a value count as zero: 2 + 3,5 gives 5,5 days of holiday and 1 + 0,5 gives 1,5
  // sick days.
  Add('P', "1000", {{"Urlaub1", "2"}, {"Urlaub7", "3,5"}, {"Krank3", "1"}, {"Krank12", "0,5"}});
  Add('P', "1001");
  Open();
  ShowPage(2);
  EXPECT_EQ(Text("PER_Konto"), QStringLiteral("1000"));
  EXPECT_EQ(Find<QLabel>("PER_UrlaubGesamt")->text(), QStringLiteral("5,5"));
  EXPECT_EQ(Find<QLabel>("PER_KrankGesamt")->text(), QStringLiteral("1,5"));
  Key(Qt::Key_PageDown);
  // A person without entries shows 0,0 and not the total left over from the person before.
  EXPECT_EQ(Find<QLabel>("PER_UrlaubGesamt")->text(), QStringLiteral("0,0"));
}

TEST_F(AdressNotebookTest, APendingKeyOpensItsAddressForEditing) {
  struct Case {
    const char* what;
    QString openAtKey, caller;
    AddressKind kind;
    QString field, account;
  };
  // A key is the kind letter plus the account, so "K70002" leads to the supplier page. The third
  // case sets both sources to different addresses to show which one is asked first.
  const Case cases[] = {
      {"OpenAtKey", "K70002", "", AddressKind::Supplier, "KRE_Konto", "70002"},
      {"the call monitor's caller", "", "D10002", AddressKind::Customer, "DEB_Konto", "10002"},
      {"OpenAtKey before the caller", "P1001", "D10002", AddressKind::Staff, "PER_Konto", "1001"},
  };
  for (const auto& [kind, account] : std::vector<std::pair<char, const char*>>{{'D', "10001"},
                                                                               {'D', "10002"},
                                                                               {'K', "70001"},
                                                                               {'K', "70002"},
                                                                               {'P', "1000"},
                                                                               {'P', "1001"}})
    Add(kind, account);
  for (const Case& c : cases) {
    openAtKey_ = c.openAtKey;
    caller_ = c.caller;
    Open();
    EXPECT_EQ(W().Controller().Kind(), c.kind) << c.what;
    EXPECT_EQ(W().Controller().State(), AddressFormState::Edit) << c.what;
    EXPECT_EQ(Text(c.field), c.account) << c.what;
    // The key has been taken, so reactivating the window would not open the same address again.
    EXPECT_TRUE(openAtKey_.isEmpty()) << c.what;
    window_.reset();
    // In the third case the caller may still be pending, since the other key came first. It is
    // cleared so that it cannot open an address in a later window.
    caller_.clear();
  }

  // A key set while the window is open is shown when it is activated again.
  Open();
  // With nothing pending the window only browses; this is the starting point for the key that
  // arrives later.
  EXPECT_EQ(W().Controller().State(), AddressFormState::Idle);
  openAtKey_ = QStringLiteral("K70001");
  W().FormActivate();
  EXPECT_EQ(W().Controller().Kind(), AddressKind::Supplier);
  EXPECT_EQ(Text("KRE_Konto"), QStringLiteral("70001"));
  EXPECT_EQ(W().Controller().State(), AddressFormState::Edit);
}

TEST_F(AdressNotebookTest, TheEditorsProjectBringsItsCustomerUpUnlessAReferenceIsPending) {
  Add('D', "10001");
  Add('D', "10002");
  Add('K', "70001");
  // The account alone, without a kind letter, since a project's customer is looked for among the
  // customers. 10002 is not the first record, so merely showing the first one would fail the test.
  projectCustomer_ = QStringLiteral("10002");
  struct Case {
    const char* what;
    QString openAtKey;
    AddressKind kind;
    QString field, account;
  };
  // The project's customer stays set in both cases; in the second one the pending key has to win
  // against it.
  const Case cases[] = {
      {"the project's customer", "", AddressKind::Customer, "DEB_Konto", "10002"},
      {"OpenAtKey before the project", "K70001", AddressKind::Supplier, "KRE_Konto", "70001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openAtKey_ = c.openAtKey;
    Open();
    EXPECT_EQ(W().Controller().Kind(), c.kind);
    EXPECT_EQ(W().Controller().State(), AddressFormState::Edit);
    EXPECT_EQ(Text(c.field), c.account);
    window_.reset();
  }
  // Without a project the window opens as ever.
  projectCustomer_.clear();
  Open();
  EXPECT_EQ(W().Controller().State(), AddressFormState::Idle);
}

TEST_F(AdressNotebookTest, AddressRightsHidePages) {
  Add('D', "10001");
  Add('K', "70001");
  // The third byte hides the staff page, and the customer page stays.
  rights_ = {0, 0, uint8_t('d')};
  Open();
  EXPECT_TRUE(W().Pages()->isTabVisible(0));
  EXPECT_FALSE(W().Pages()->isTabVisible(2));
  window_.reset();

  // With the customer page hidden the window cannot start there. It opens on the suppliers and
  // must already show their first record.
  rights_ = {uint8_t('d'), 0, 0};
  Open();
  EXPECT_FALSE(W().Pages()->isTabVisible(0));
  EXPECT_EQ(W().Controller().Kind(), AddressKind::Supplier);
  EXPECT_EQ(Text("KRE_Konto"), QStringLiteral("70001"));
}

// Packs a text the way the receiver expects it: four bytes of data id, four bytes of length, both
// little-endian, then the text. The length counts the text without the header, so a text of 5
// bytes gives a frame of 13 bytes with 5 at offset 4.
QByteArray Frame(const QByteArray& text) {
  QByteArray frame(8, '\0');
  qToLittleEndian(quint32(masterdata::kPhoneDirectoryDataId), frame.data());
  qToLittleEndian(quint32(text.size()), frame.data() + 4);
  return frame + text;
}

TEST_F(AdressNotebookTest, APhoneDirectoryHandOverFillsTheCustomerPage) {
  // Branche, Postfach and Telefon are filled here but missing from the text sent later, so the
  // test can see that the old values do not survive.
  Add('D', "10001",
      {{"Anrede", "Frau"}, {"Branche", "Sanitär"}, {"Postfach", "z. Hd."}, {"Telefon", "0301"}});
  Open();
  Key(Qt::Key_Home);
  EXPECT_FALSE(W().KlickTelItem()->isEnabled());  // browse
  Press(AddressButton::Bearbeiten);
  ASSERT_TRUE(W().KlickTelItem()->isEnabled());
  W().KlickTelItem()->trigger();
  // Switching receive mode on writes this file. It tells the other program where to connect and
  // must be gone once the mode ends.
  const QString info = Root() + QStringLiteral("klicktel.tmp");
  ASSERT_TRUE(QFile::exists(info));
  ASSERT_TRUE(W().Receiver().ReceiveMode());

  QFile file(info);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  ASSERT_GE(lines.size(), 3);
  QLocalSocket plugin;
  // The third line names the local server. After splitting at the line feed one more line-end byte
  // remains on it, and chopped(1) takes that off; with it the name would not match.
  plugin.connectToServer(QString::fromLatin1(lines[2].chopped(1)));
  ASSERT_TRUE(plugin.waitForConnected(2000));
  // The text is Latin-1, where \xfc is the ü. A hex escape swallows every hex digit that follows,
  // so this works because 'l' is none; before a letter from a to f the literal would have to be
  // split.
  plugin.write(Frame("Anrede=Herr\r\nName=M\xfcller\r\nOrt=12345 Stadt\r\nEMAIL=m@x.de"));
  ASSERT_TRUE(plugin.waitForBytesWritten(2000));
  // Receiver and test share one thread, so the window can read the frame only while events are
  // served. The wait ends as soon as the first field changes, or after three seconds.
  ASSERT_TRUE(ServeEventsUntil([&] { return Text("DEB_Anrede") == u"Herr"; }, 3000, 10));
  // One Name line fills two fields, the search key here and the name below.
  EXPECT_EQ(Text("DEB_Key"), QStringLiteral("Müller"));
  EXPECT_EQ(Text("DEB_Bezeichn"), QStringLiteral("Müller"));
  EXPECT_EQ(Text("DEB_Ort"), QStringLiteral("12345 Stadt"));
  // A hand-over replaces the whole address: what the text does not mention is emptied and not
  // mixed with the old customer's data.
  for (const char* cleared : {"DEB_Branche", "DEB_Postfach", "DEB_Strasse", "DEB_Telefon",
                              "DEB_Telefax", "DEB_AutoTelefon", "ADRE_DEB_Homepage"})
    EXPECT_EQ(Text(QLatin1String(cleared)), QString()) << cleared;
  EXPECT_EQ(Text("ADRE_DEB_Email"), QStringLiteral("m@x.de"));

  // Saving keeps the receive mode; a page change ends it and removes the info file.
  Press(AddressButton::Speichern);
  EXPECT_TRUE(W().KlickTelItem()->isChecked());
  // Back in browsing the entry can no longer be clicked, although it is still checked. Changing
  // the page is then what ends the mode.
  EXPECT_FALSE(W().KlickTelItem()->isEnabled());
  ShowPage(1);
  EXPECT_FALSE(W().KlickTelItem()->isChecked());
  EXPECT_FALSE(W().Receiver().ReceiveMode());
  EXPECT_FALSE(QFile::exists(info));

  // Closing the window with receive mode on removes the info file as well.
  ShowPage(0);
  Press(AddressButton::Bearbeiten);
  W().KlickTelItem()->trigger();
  ASSERT_TRUE(QFile::exists(info));
  window_.reset();
  EXPECT_FALSE(QFile::exists(info));
}

// Packs a date into one number with the year in the upper half, then month and day in one byte
// each, so later dates give larger numbers. 10 March 2024 becomes 2024 * 65536 + 3 * 256 + 10 =
// 132645642.
int32_t DateNumber(int year, int month, int day) {
  return year * 65536 + month * 256 + day;
}

TEST_F(AdressNotebookTest, TheReconciliationFromTheMenuFollowsTheSecondAnswer) {
  // The figures are sorted into this year and the previous one, so the journal dates must move
  // with the calendar and cannot be fixed.
  const int year = QDate::currentDate().year();
  // Both customers start with 999,5, a value that no journal entry yields. A figure that was
  // recalculated can thus be told from one left alone.
  for (const char* account : {"10001", "10002"})
    Add('D', account, {{"Umsatz", "999,5"}, {"Umsatzmo3", "999,5"}});
  {
    // The journal lives in its own block, so its table object is gone before the window opens and
    // reads the data.
    auto journal = Table("JOU_TableNeu", "WR_JOU_1.DAT");
    ASSERT_TRUE(dm_.OpenTable(kTableJournal, *journal));
    // Only 10001 gets invoices: 100 in March of this year and 50 in March of the previous one.
    // 10002 has none, which is the case the second question is about.
    for (const auto& [date, value] :
         {std::pair{DateNumber(year, 3, 10), 100.0}, std::pair{DateNumber(year - 1, 3, 2), 50.0}}) {
      journal->Append();
      journal->FieldByName("DebKonto")->SetAsString("10001");
      journal->FieldByName("DruckDatum")->SetAsInteger(date);
      journal->FieldByName("DatumKey")->SetAsInteger(date);
      journal->FieldByName("Warenwert")->SetAsFloat(value);
      journal->Post();
    }
  }
  // No keeps the customer without invoices, Yes overwrites it with 0.
  struct Case {
    MessageAnswer second;
    QString untouched;
  };
  // The order matters, since both rounds work on the same file. After Yes the turnover of 10002 is
  // 0, and a No coming later could no longer find the 999,50.
  const Case cases[] = {{MessageAnswer::No, QStringLiteral("999,50")},
                        {MessageAnswer::Yes, QStringLiteral("0,00")}};
  Open();
  for (const Case& c : cases) {
    // Starting from the last customer makes the return to the first one visible.
    Key(Qt::Key_End);
    EXPECT_EQ(Text("DEB_Konto"), QStringLiteral("10002"));
    messages_->Clear();
    // Answers are queued before the click because the questions come up inside trigger(). The
    // first Yes starts the reconciliation, the second answer decides about customers without
    // invoices.
    messages_->QueueAnswer(MessageAnswer::Yes);
    messages_->QueueAnswer(c.second);
    ASSERT_TRUE(W().UmsatzabgleichItem()->isEnabled());
    W().UmsatzabgleichItem()->trigger();
    // Two questions and the closing message make three. The check also guards the index in the
    // next line.
    ASSERT_EQ(messages_->Messages().size(), 3u) << AllMessages().toStdString();
    EXPECT_EQ(messages_->Messages()[2].text, QStringLiteral("Abgleich beendet!"));
    // The window shows the first customer again, locked as after every move.
    EXPECT_EQ(Text("DEB_Konto"), QStringLiteral("10001"));
    EXPECT_TRUE(W().Controller().LockHeld());
    EXPECT_EQ(Text("WDEB_Umsatzmo3"), QStringLiteral("100,00"));
    EXPECT_EQ(Text("WDEB_UmsatzVjMo3"), QStringLiteral("50,00"));
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Text("WDEB_Umsatz"), c.untouched);
  }

  // The panel's differences: the previous year against this year, month by month.
  Key(Qt::Key_Home);
  Press(AddressButton::Bearbeiten);
  QWidget* panel = Find<QWidget>("UmSatzPanel");
  EXPECT_FALSE(panel->isVisible());
  Click(Find<QAbstractButton>("DEB_Kundenumsatz"));
  EXPECT_TRUE(panel->isVisible());
  // Previous year minus this year: 50 - 100 = -50 for March.
  EXPECT_EQ(Find<QLabel>("Differenz3")->text(), QStringLiteral("-50,00"));
  // The thirteenth column sums the twelve months; as March alone has figures, it shows the same
  // -50.
  EXPECT_EQ(Find<QLabel>("Differenz13")->text(), QStringLiteral("-50,00"));
  EXPECT_EQ(Find<QLabel>("Differenz1")->text(), QStringLiteral("0,00"));
  // Data kept in euro: no currency to switch to.
  EXPECT_FALSE(Find<QAbstractButton>("DEB_EURO")->isVisibleTo(&W()));
  EXPECT_FALSE(Find<QAbstractButton>("DEB_DM")->isVisibleTo(&W()));
  Click(Find<QAbstractButton>("DEB_Kundenumsatz"));
  EXPECT_FALSE(panel->isVisible());
}

TEST_F(AdressNotebookTest, TelephoneLabelsDialThroughTheLinkOpenerOrTheDialProgram) {
  struct Case {
    const char* what;
    QString setting;
    const char* label;
    std::vector<QUrl> urls;
    std::vector<QString> programs;
  };
  // The stored numbers contain blanks, brackets and dashes, and dialling drops them: "+49 (30)
  // 123-45" becomes "+493012345" and "- 42 -" becomes "42". The program's setting ends in a
  // quotation mark, which must not reach the program name.
  const Case cases[] = {
      {"a URL scheme gets + and the digits",
       "callto:",
       "Label_DEB_Telefon",
       {QUrl(QStringLiteral("callto:+493012345"))},
       {}},
      {"the mobile number",
       "tel:",
       "Label_DEB_AutoTelefon",
       {QUrl(QStringLiteral("tel:0171555"))},
       {}},
      {"a program gets the number as its one argument",
       "/usr/bin/waehler \"",
       "Label_DEB_Telefon1",
       {},
       {"/usr/bin/waehler 42"}},
      {"no setting, no dialling", "", "Label_DEB_Telefon", {}, {}},
      {"no digits, no dialling", "callto:", "Label_DEB_Telex", {}, {}},
  };
  Add('D', "10001",
      {{"Telefon", "+49 (30) 123-45"},
       {"AutoTelefon", "0171 555"},
       {"Telefon1", "- 42 -"},
       {"Telex", "keine"}});
  for (const Case& c : cases) {
    dialSetting_ = c.setting;
    // Opened links add up in the fixture across windows, so each case starts with empty lists.
    links_.opened.clear();
    started_.clear();
    Open();
    Key(Qt::Key_Home);
    auto* label = Find<QLabel>(QLatin1String(c.label));
    // Bold marks a label that can dial, and it depends on the setting alone: the Telex label is
    // bold although "keine" contains no digit.
    EXPECT_EQ(label->font().bold(), !c.setting.isEmpty()) << c.what;
    Click(label);
    EXPECT_EQ(links_.opened, c.urls) << c.what;
    EXPECT_EQ(started_, c.programs) << c.what;
    window_.reset();
  }
}

TEST_F(AdressNotebookTest, TheClipboardTakesTheAddressAndGivesThreeLinesBack) {
  Add('D', "10001",
      {{"Anrede", " Firma "},
       {"Bezeichn", "Meier GmbH"},
       {"Strasse", "Lindenweg 4"},
       {"Ort", "12345 Stadt"}});
  // Value 2 makes Bezeichn the line that counts as the name; further down the search key is
  // therefore taken from the second clipboard line.
  controll_.Firm().Settings.Anschrift_1_2 = 2;
  Open();
  Key(Qt::Key_Home);
  Press(AddressButton::Bearbeiten);
  Click(Find<QAbstractButton>("DEB_InZwischenablage"));
  // Anrede loses its outer blanks, and the empty lines between name and street are left out
  // instead of giving blank lines.
  EXPECT_EQ(QGuiApplication::clipboard()->text(),
            QStringLiteral("Firma\nMeier GmbH\nLindenweg 4\n12345 Stadt"));
  EXPECT_TRUE(clipboard_.HoldsAddress());
  EXPECT_EQ(clipboard_.Record().Reference, QStringLiteral("N"));
  EXPECT_EQ(clipboard_.Record().Name2, QStringLiteral("Meier GmbH"));

  // Blanks and mixed line ends are deliberate: text from other programs may bring either, and
  // neither may end up in the fields.
  QGuiApplication::clipboard()->setText(QStringLiteral(" Herr \r\nOtto Schmidt\nMalerbetrieb"));
  auto* takeOver = Find<QAbstractButton>("DEB_AusZwischenablage");
  ASSERT_TRUE(takeOver->isVisible() && takeOver->isEnabled());
  Click(takeOver);
  EXPECT_EQ(Text("DEB_Anrede"), QStringLiteral("Herr"));
  EXPECT_EQ(Text("DEB_Bezeichn"), QStringLiteral("Otto Schmidt"));
  EXPECT_EQ(Text("DEB_Branche"), QStringLiteral("Malerbetrieb"));
  EXPECT_EQ(Text("DEB_Key"), QStringLiteral("Otto Schmidt"));
  // Street and town were filled before. Three lines of text replace the whole address, so they
  // have to be empty and must not keep the former customer's values.
  for (const char* empty : {"DEB_Postfach", "DEB_Strasse", "DEB_Ort"})
    EXPECT_EQ(Text(QLatin1String(empty)), QString()) << empty;
  Press(AddressButton::Speichern);
  file_->SetIndexNumber(0);
  // More than a check: the lookup puts file_ on the saved record, which the two lines below read.
  ASSERT_TRUE(Exists('D', "10001"));
  EXPECT_EQ(file_->FieldText("Bezeichn"), "Otto Schmidt");
  EXPECT_EQ(file_->FieldText("Ort"), "");
}

TEST_F(AdressNotebookTest, NotesMailAndHomepageGoWhereTheyBelongWhileEditing) {
  Add('D', "10001");
  // The record with "e" carries mail address and homepage. The one with "A", which only 10002
  // gets, is the extended address that decides the colour of the mark.
  AddAddress(QStringLiteral("10001"), QStringLiteral("e"), 0,
             {{QStringLiteral("Email"), QString()},
              {QStringLiteral("Homepage"), QStringLiteral("www.meier.de")}});
  Add('D', "10002");
  AddAddress(QStringLiteral("10002"), QStringLiteral("e"), 0,
             {{QStringLiteral("Email"), QStringLiteral("post@schulze.de")},
              {QStringLiteral("Homepage"), QStringLiteral("file:///etc/passwd")}});
  AddAddress(QStringLiteral("10002"), QStringLiteral("A"), 0,
             {{QStringLiteral("Name2"), QStringLiteral("Schulze")}});
  Open();
  Key(Qt::Key_Home);
  // These pointers serve the whole test because the window is opened only once; moving to the next
  // record keeps the widgets.
  auto* note = Find<QAbstractButton>("DEB_Notiz");
  auto* mail = Find<QAbstractButton>("DEB_EMail");
  EXPECT_FALSE(note->isEnabled());  // flat buttons wait for editing
  EXPECT_FALSE(mail->isEnabled());
  EXPECT_FALSE(Find<QWidget>("DEB_ErwAdresse")->isVisible());
  Press(AddressButton::Bearbeiten);
  auto* mark = Find<QAbstractButton>("DEB_ErwAdresse");
  EXPECT_TRUE(mark->isVisible());
  // Orange means that no extended address exists yet; the second customer shows green because it
  // has one.
  EXPECT_EQ(mark->palette().color(QPalette::Button), QColor(255, 128, 0));
  EXPECT_EQ(mark->toolTip(),
            QStringLiteral("Klicken Sie hier, um eine erweiterte Adresse anzulegen."));
  Click(note);
  Click(mail);  // no address, no mail
  Click(Find<QAbstractButton>("DEB_Homepage"));
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0], Root() + QStringLiteral("Notizen/10001.TXD|Kundeninfo(*.TXD)|*.TXD"));
  EXPECT_EQ(links_.opened, std::vector<QUrl>{QUrl(QStringLiteral("http://www.meier.de"))});
  Press(AddressButton::NichtSpeichern);

  links_.opened.clear();
  Key(Qt::Key_PageDown);
  Press(AddressButton::Bearbeiten);
  EXPECT_EQ(mark->palette().color(QPalette::Button), QColor(Qt::green));
  EXPECT_EQ(mark->toolTip(),
            QStringLiteral("Klicken Sie hier, um die erweiterte Adresse zu bearbeiten."));
  Click(mail);
  Click(Find<QAbstractButton>("DEB_Homepage"));  // only http and https open
  // The homepage of this customer is a file address, so its click must open nothing and only the
  // mail link is recorded.
  EXPECT_EQ(links_.opened, std::vector<QUrl>{QUrl(QStringLiteral("mailto:post@schulze.de"))});

  // A double-click into the empty homepage field prefills it.
  QLineEdit* homepage = Find("ADRE_DEB_Homepage");
  // Both places are emptied, the field on the screen and the one in the mail record, so the
  // double-click finds no homepage in either.
  homepage->clear();
  controller().Mail().SetFieldValue("Homepage", std::string());
  QTest::mouseDClick(homepage, Qt::LeftButton);
  EXPECT_EQ(homepage->text(), QStringLiteral("http://www."));
}

TEST_F(AdressNotebookTest, TheStaffPictureIsFittedIntoItsFrameOrShowsKeinBild) {
  QImage big(400, 300, QImage::Format_RGB32);
  big.fill(Qt::blue);
  ASSERT_TRUE(big.save(Root() + QStringLiteral("Bilder/gross.jpg"), "JPG"));
  QImage small(50, 40, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(Root() + QStringLiteral("Bilder/klein.bmp"), "BMP"));
  // This file exists but holds no drawable picture, unlike fehlt.jpg, which is not there at all.
  // Both must end in "Kein Bild".
  QFile metafile(Root() + QStringLiteral("Bilder/plan.wmf"));
  ASSERT_TRUE(metafile.open(QIODevice::WriteOnly));
  metafile.write("\xd7\xcd\xc6\x9a metafile");
  metafile.close();
  // The bytes are the same as in klein.bmp, which does load, so the refusal can only come from the
  // file's ending.
  ASSERT_TRUE(QFile::copy(Root() + QStringLiteral("Bilder/klein.bmp"),
                          Root() + QStringLiteral("Bilder/klein.png")));
  struct Case {
    const char* file;
    QRect box;  // empty: "Kein Bild"
  };
  // The picture area is 200 by 150 and starts at (1, 1). The large picture, 400 by 300, is halved
  // to fill it. The small one keeps its size and is centred: 1 + (200 - 50) / 2 = 76 and 1 + (150
  // - 40) / 2 = 56.
  const Case cases[] = {
      {"gross.jpg", QRect(1, 1, 200, 150)},
      {"klein.bmp", QRect(76, 56, 50, 40)},
      {"plan.wmf", QRect()},
      {"fehlt.jpg", QRect()},
      {"klein.png", QRect()},  // not a kind the window loads
  };
  // The account comes from the position in the array, 100 to 104, so the records stand in the
  // order of the cases and Page Down walks through both together. c has to stay a reference, or
  // the subtraction would make no sense.
  for (const Case& c : cases)
    Add('P', std::string("10") + std::to_string(&c - cases), {{"PBildDatei", c.file}});
  Open();
  ShowPage(2);
  for (const Case& c : cases) {
    auto* box = Find<QLabel>("PER_Bild");
    auto* none = Find<QLabel>("PER_KeinBild");
    EXPECT_EQ(Find("PER_PBildDatei")->text(), QLatin1String(c.file));
    EXPECT_EQ(W().PictureShown(), !c.box.isEmpty()) << c.file;
    EXPECT_EQ(none->isVisible(), c.box.isEmpty()) << c.file;
    // A hidden picture has no place worth comparing, so the geometry is checked only where one is
    // expected.
    if (!c.box.isEmpty()) {
      EXPECT_EQ(box->geometry(), c.box) << c.file;
    }
    Key(Qt::Key_PageDown);
  }

  // The choice keeps the file's name only and shows the picture at once.
  window_.reset();
  chosenPicture_ = Root() + QStringLiteral("Bilder/gross.jpg");
  Open();
  ShowPage(2);
  // The last person is the one with klein.png and shows no picture, so a picture appearing later
  // must come from the choice.
  Key(Qt::Key_End);
  EXPECT_FALSE(W().PictureShown());
  QTest::mouseDClick(Find("PER_PBildDatei"), Qt::LeftButton);
  EXPECT_FALSE(W().PictureShown());  // only while editing
  Press(AddressButton::Bearbeiten);
  QTest::mouseDClick(Find("PER_PBildDatei"), Qt::LeftButton);
  EXPECT_EQ(Text("PER_PBildDatei"), QStringLiteral("gross.jpg"));
  EXPECT_TRUE(W().PictureShown());
}

TEST_F(AdressNotebookTest, MoneyShownInEuroGoesBackInTheCurrencyOfTheData) {
  // Data still in DM, shown in euro: the hourly wage travels through the rate both ways.
  controll_.Firm().Settings.EuroKonv = false;
  // The data is in DM but shown in euro, and the rate of 2.0 keeps the sums easy: the stored 50
  // appears as 25,00, and the typed 30,00 is stored as 60.
  controll_.Firm().Settings.Euro = true;
  controll_.Firm().Settings.EuroKurs = 2.0;
  // The rate is held in a second set of firm settings as well; both get the same value so that
  // reading and writing convert alike.
  TControllFirmSettings firm = controll_.FirmSettings();
  firm.EuroKurs = 2.0;
  controll_.SetFirmSettings(firm);
  Add('P', "1000", {{"StdLohn", "50"}});
  Open();
  ShowPage(2);
  QLineEdit* wage = Find("WPER_StdLohn");
  EXPECT_EQ(wage->text(), QStringLiteral("25,00"));
  EXPECT_TRUE(Find<QAbstractButton>("PER_DM")->isVisibleTo(&W()));
  // Only the currency not being shown is offered as a switch.
  EXPECT_FALSE(Find<QAbstractButton>("PER_EURO")->isVisibleTo(&W()));
  Press(AddressButton::Bearbeiten);
  wage->setFocus();
  // Selecting everything first makes the typed amount replace the old one instead of being added
  // to it.
  wage->selectAll();
  QTest::keyClicks(wage, QStringLiteral("30,00"));
  Press(AddressButton::Speichern);
  // Read through a view of its own, so the check sees what was written to the file and not what
  // the window still holds.
  auto staff = View("PER_Table");
  ASSERT_TRUE(controll_.OpenTable(kTableStaff, *staff));
  staff->SetFieldValue("KZ", std::string("P"));
  staff->SetFieldValue("Konto", std::string("1000"));
  staff->SetFieldValue("Extension", int64_t(0));
  ASSERT_EQ(staff->GetEqual(), 0);
  EXPECT_DOUBLE_EQ(std::get<double>(staff->FieldValue("StdLohn")), 60.0);

  Click(Find<QAbstractButton>("PER_DM"));
  // The amount in DM is the stored value itself, 30 * 2 = 60, without a rate.
  EXPECT_EQ(wage->text(), QStringLiteral("60,00"));
  EXPECT_EQ(Find<QLabel>("PER_LabelStdLohn")->text(), QStringLiteral("DM"));
}

TEST_F(AdressNotebookTest, BearbeitenKeepsEveryFieldsValueAndPlace) {
  // Every bound field filled: editing must show the same values where browsing showed them.
  struct Case {
    char kind;
    int page;
    const char* area;
    Fields fields;
  };
  // Fields that all three layouts know. Names in the lists below follow their own layout, so
  // "Telefax" is common to all, while "BTX" and "Btx" differ between customers and suppliers.
  const Fields shared = {{"Anrede", "Firma"},      {"Bezeichn", "Holzbau Meier"},
                         {"Strasse", "Weg 1"},     {"Ort", "24103 Kiel"},
                         {"Telefon", "0431 1"},    {"Telefax", "0431 2"},
                         {"Bank", "Sparkasse"},    {"Blz", "21050170"},
                         {"KontoNr", "123456"},    {"IBAN", "DE02210501700000123456"},
                         {"BIC", "NOLADE21KIE"},   {"Bemerkung", "Stammkunde"},
                         {"Bemerkung1", "zweite"}, {"Anlage", "01.02.2024"}};
  const Case cases[] = {
      {'D',
       0,
       "DEB_Daten",
       {{"Branche", "Zimmerei"},
        {"Postfach", "z. Hd. Meier"},
        {"Telex", "0431 3"},
        {"BTX", "0431 4"},
        {"AutoTelefon", "0170 1"},
        {"Ansprech", "Herr Meier"},
        {"Telefon1", "12"},
        {"Rabatt1", "5"},
        {"Rabatt2", "2,5"},
        {"Rabatt3", "10"},
        {"KundenStdLohn", "48,5"},
        {"Prgruppe", "3"},
        {"Zahlung", "0208"},
        {"Faellig", "14"},
        {"Mwst", "1"},
        {"Ust_ID", "DE123456789"},
        {"Gruppe", "A"},
        {"GruppeKat", "B"},
        {"Rec_Kopie", "2"},
        {"DebKonto", "10001"},
        {"I_Hinweis", "True"},
        {"Interner_Hinweis", "nur gegen Vorkasse"}}},
      {'K',
       1,
       "KRE_Daten",
       {{"Branche", "Großhandel"},
        {"Postfach", "Einkauf"},
        {"Telex", "0431 5"},
        {"Btx", "0431 6"},
        {"UnsKuNr", "K-77"},
        {"KreKennung", "X"},
        {"KZahlung", "30"},
        {"Faellig", "30"},
        {"MwStKz", "1"},
        {"KUStIdNr", "DE987"},
        {"Gruppe", "H"},
        {"MindestBw", "100"},
        {"Autotelefon", "0170 2"},
        {"Ansprech", "Frau Nord"},
        {"Telefon1", "34"}}},
      {'P',
       2,
       "PER_Daten",
       {{"GebDatum", "03.04.1980"},
        {"Eingestellt", "01.08.2010"},
        {"Beruf", "Tischler"},
        {"Krankenk", "AOK"},
        {"StdLohn", "21"},
        {"Lohnart", "2"},
        {"Autotelefon", "0170 3"},
        {"UrlaubSoll", "30"},
        {"Ausgesch", "31.12.2030"},
        {"PBildDatei", "meier.jpg"}}},
  };
  for (const Case& c : cases) {
    // The shared fields are copied first and the kind's own are added behind them; if a name came
    // twice, the later value would win in Add().
    Fields fields = shared;
    fields.insert(fields.end(), c.fields.begin(), c.fields.end());
    Add(c.kind, c.kind == 'P' ? "1000" : "10001", fields);
  }
  // At its smallest the window still has room for every field; editing must not take it away.
  Open();
  W().resize(TAdressNotebook::kMinWidth, TAdressNotebook::kMinHeight);
  for (const Case& c : cases) {
    ShowPage(c.page);
    QWidget* area = Find<QWidget>(QLatin1String(c.area));
    QWidget* viewport = area->parentWidget();
    // Takes a snapshot of the visible input fields: name, text and place in the window. It runs
    // once while browsing and once while editing, and the two lists are compared entry by entry.
    const auto seen = [&] {
      // Layout changes are only posted as events. Delivering them now makes sure that the
      // positions read below are the final ones.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      std::vector<std::tuple<QString, QString, QRect>> fields;
      for (QLineEdit* edit : area->findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(&W())) continue;
        // An input field inside a compound widget may have no name of its own; the parent's name
        // then identifies it in the messages.
        const QString name =
            edit->objectName().isEmpty() ? edit->parentWidget()->objectName() : edit->objectName();
        // The last pixel column that belongs to the field, hence width - 1. If it lies outside the
        // viewport, the user sees the field cut off.
        const QPoint right = edit->mapTo(viewport, QPoint(edit->width() - 1, 0));
        EXPECT_TRUE(right.x() >= 0 && right.x() < viewport->width())
            << c.kind << ' ' << name.toStdString() << " cut off at " << right.x();
        fields.emplace_back(name, edit->text(),
                            QRect(edit->mapTo(&W(), QPoint(0, 0)), edit->size()));
      }
      return fields;
    };
    const auto browsing = seen();
    Press(AddressButton::Bearbeiten);
    ASSERT_EQ(controller().State(), AddressFormState::Edit) << c.kind;
    const auto editing = seen();
    // Guards the loop below, which uses one index for both lists; a field appearing or vanishing
    // on the change to editing is caught here.
    ASSERT_EQ(editing.size(), browsing.size()) << c.kind;
    for (size_t i = 0; i < browsing.size(); ++i) {
      const auto& [name, text, place] = browsing[i];
      // The e-mail record is not part of the fixture.
      if (!name.startsWith(QLatin1String("ADRE_")))
        EXPECT_FALSE(text.trimmed().isEmpty()) << c.kind << ' ' << name.toStdString();
      EXPECT_EQ(std::get<1>(editing[i]), text) << c.kind << ' ' << name.toStdString();
      EXPECT_EQ(std::get<2>(editing[i]), place) << c.kind << ' ' << name.toStdString();
    }
    // Ends editing before the next page is shown, so that each kind is first seen while browsing.
    Press(AddressButton::NichtSpeichern);
  }
}

TEST_F(AdressNotebookTest, TheTurnoverPanelLeavesTheFieldsInViewAtTheSmallestWidth) {
  // Thirteen months side by side are wider than the smallest window: they scroll by themselves.
  Add('D', "10001", {{"Rabatt1", "5"}});
  Open();
  W().resize(TAdressNotebook::kMinWidth, TAdressNotebook::kMinHeight);
  Press(AddressButton::Bearbeiten);
  Click(Find<QAbstractButton>("DEB_Kundenumsatz"));
  // Showing the panel only requests a new layout, so it is carried out before anything is
  // measured.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  ASSERT_TRUE(Find<QWidget>("UmSatzPanel")->isVisible());
  QWidget* area = Find<QWidget>("DEB_Daten");
  // The wide panel must not stretch the area that holds the fields beyond its viewport, or the
  // fields at the right would slide out of view.
  EXPECT_LE(area->width(), area->parentWidget()->width());
  QLineEdit* discount = Find("DEB_Rabatt1");
  // Measures the right edge of the discount field within the viewport, as a field that can be seen
  // to its end.
  EXPECT_LT(discount->mapTo(area->parentWidget(), QPoint(discount->width(), 0)).x(),
            area->parentWidget()->width());
}

TEST_F(AdressNotebookTest, SuchenAndF2PutTheFocusInTheAccountSearchField) {
  Add('D', "10001");
  Add('D', "10002");
  Add('K', "70001");
  Open();
  // The application reports a focus widget only for its active window, and offscreen nobody
  // activates one by clicking.
  QApplication::setActiveWindow(&W());
  // The search is started once by the button on the customer page and once by F2 on the supplier
  // page, and the focus has to land in the search field of the page shown.
  for (const auto& [how, page, field] :
       {std::tuple{"the button", 0, "DEB_Such0"}, std::tuple{"F2", 1, "KRE_Such0"}}) {
    ShowPage(page);
    if (page == 0)
      Press(AddressButton::Suchen);
    else
      Key(Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), Find(QLatin1String(field))) << how;
  }
}

}  // namespace
