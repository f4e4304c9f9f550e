// The project's own windows from the editor: the explorer on the unlocked head record and what
// the editor takes back from it, the address indicators of Panel4 and the project's data behind
// its corner, the invoice and closing texts of a down-payment invoice, and the order overview.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "GetFir_Para.h"
#include "Hinweis.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/PosBand.h"
#include "editor/forms/TextBand.h"
#include "editor/tests/EditorHooks.h"
#include "editor/tests/EditorWindowFixture.h"
#include "masterdata/forms/DocZuOrd.h"
#include "projectdata/core/FieldReads.h"
#include "projects/forms/WKDocExplorer.h"

namespace editor_test {
namespace {

using namespace editor;

// Each test first prepares the stored head record and addresses, then opens an editor on them with
// the hooks it needs. The hooks stand in for the windows the editor would open, and
// SaveProject(false) ends the work on the document.
class PropertiesTest : public EditorWindowFixture {
 protected:
  void SetUp() override {
    EditorWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be asked
    // for here before its tables are used.
    if (HasFatalFailure()) return;
    schemas_ = controll_test::TestSchemas();
    // The setting lives in the shared firm data, so it is remembered here and put back in
    // TearDown.
    savedMandant_ = controll_.Firm().Settings.FibuMandant;
    controll_.Firm().Settings.FibuMandant = 0;  // counts as 1
    projectPos_ = AddProject(kProjectNo, 1, 1);
    adl_ = Open(kTableAddress);
  }

  void TearDown() override {
    // The editor goes first, while the address table, the settings and the base fixture's tables
    // it may work on still exist.
    editor_.reset();
    adl_.reset();
    controll_.Firm().Settings.FibuMandant = savedMandant_;
    EditorWindowFixture::TearDown();
  }

  // The explorer's services on this data directory.
  std::shared_ptr<const TDocExplorerServices> ExplorerServices() {
    // The services hold plain pointers to controll_ and dm_, and the lambda captures the fixture,
    // so they must not be used after the test object is gone. Table definitions are looked up in
    // schemas_, which SetUp has to fill beforehand.
    auto services = std::make_shared<TDocExplorerServices>();
    services->Controll = &controll_;
    services->Forms.DataModule = &dm_;
    services->Forms.DefineTable = [this](const std::string& table, TBTRVTable& t) {
      DefineTable(*FindTableSchema(schemas_, table.c_str()), t);
    };
    services->Forms.SettingsIniFile = Root() + QStringLiteral("_Werkora.ini");
    return services;
  }

  // Changes one field of the stored head record. The tests call it before an editor is open, since
  // an open editor holds a lock on that record. A failed assertion leaves only this helper, and
  // the test itself goes on.
  void SetHead(const char* field, const std::string& value) {
    fkt_->SetPosition(projectPos_);
    ASSERT_EQ(fkt_->GetDirect(), 0);
    fkt_->SetFieldValue(field, value);
    ASSERT_EQ(fkt_->Update(), 0);
  }

  void AddAddress(const char* kz, const QString& account, int index) {
    // Clearing the buffer keeps fields of the address added before out of this one. An address is
    // told apart by kind, account and index: kind P is stored under the project number, kind R
    // under the customer's account.
    adl_->Clear();
    adl_->SetFieldValue("KZ", std::string(kz));
    adl_->SetFieldValue("KONTO", account.toStdString());
    adl_->SetFieldValue("INDEX", int64_t(index));
    ASSERT_EQ(adl_->Insert(), 0);
  }

  // The colour the panel is painted in, inside its frame.
  static QColor Background(QLabel& panel) {
    // Taken from a rendered image, so it tells what is really painted and not what a palette or
    // style claims.
    return panel.grab().toImage().pixelColor(4, panel.height() - 4);
  }

  TPageEditor& OpenWith(TPageEditorServices services) {
    TPageEditor& editor = NewEditor(std::move(services), QSize(900, 900));
    editor.show();
    // The window is shown before the project is opened, and pending events are handled afterwards,
    // so the layout and painting the tests look at are up to date.
    OpenTheProject(editor);
    editor.PageOKTerminate();
    QApplication::processEvents();
    // Messages raised while opening are dropped here, so the checks in the tests see only what
    // their own actions cause.
    messages_->Clear();
    return editor;
  }

  std::vector<TableSchema> schemas_;
  TDM_Btrieve dm_{controll_};
  std::unique_ptr<TVAccess> adl_;
  int savedMandant_ = 0;
};

TEST_F(PropertiesTest, ProjektOnANeverSavedProjectOnlyTellsSo) {
  AddPositionChain(1);
  TPageEditorServices services = Services();
  int shown = 0;
  // The hook only counts its calls, so a count of 0 proves the click ended at the message.
  services.ShowExplorer = ExplorerHook(ExplorerServices(), [&](TDocExplorer&) { ++shown; });
  TPageEditor& editor = OpenWith(services);
  QToolButton* button = editor.Button(QStringLiteral("TButtonProjekt"));
  EXPECT_TRUE(button->isEnabled());
  // The project is in fact stored; setting the flag is enough to put the editor in the state of a
  // new one. It is taken back before SaveProject.
  editor.IsNewProject = true;
  button->click();
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(Texts(MessageKind::Information),
            QStringList{QStringLiteral("Die Projektübersicht kann noch nicht aufgerufen werden!\r"
                                       "Das Projekt ist noch nicht gespeichert!")});
  editor.IsNewProject = false;
  editor.SaveProject(false);

  // Without the explorer's services the button stays disabled.
  TPageEditor& without = OpenWith(Services());
  // Each button depends on its own hook, ShowExplorer or ShowDocuments, and neither is set in the
  // plain services.
  EXPECT_FALSE(without.Button(QStringLiteral("TButtonProjekt"))->isEnabled());
  EXPECT_FALSE(without.Button(QStringLiteral("TButtonDoc"))->isEnabled());
}

TEST_F(PropertiesTest, TheExplorerWritesTheUnlockedRecordAndTheNextPositionTakesItsStep) {
  const std::vector<uint32_t> chain = AddPositionChain(2);
  TPageEditorServices services = Services();
  int kindSeen = -1;
  // Starts at a value that is no success, so the check fails if the hook never runs. The same
  // holds if its own assertion fails, which would leave only the lambda.
  int16_t writeStatus = -1;
  services.ShowExplorer = ExplorerHook(ExplorerServices(), [&](TDocExplorer& explorer) {
    kindSeen = explorer.DocumentKind();
    // What the explorer's save does: a plain update of the record at its position.
    auto other = Open(kTableProject);
    other->SetPosition(projectPos_);
    ASSERT_EQ(other->GetDirect(), 0);
    other->SetFieldValue("POSABSTAND", int64_t(10));
    other->SetFieldValue("GRRABATT1", 5.0);
    other->SetFieldValue("RECANSCH", int64_t(2));
    writeStatus = other->Update();
  });
  TPageEditor& editor = OpenWith(services);
  // The starting step, without which the 10 seen later would not prove a change.
  ASSERT_EQ(OpenProjectValues().PositionStep, 1);
  // The hook runs inside this call, so its results and everything the editor takes back from the
  // record can be checked right after it.
  editor.TButtonProjektClick();
  EXPECT_EQ(kindSeen, int(dtAngebot));
  EXPECT_EQ(writeStatus, 0) << "the editor's lock was released";
  EXPECT_EQ(OpenProjectValues().PositionStep, 10);
  // The editor's own record buffer must be loaded again too; otherwise its next save would write
  // the old values over the explorer's.
  EXPECT_EQ(projects::fields::Whole(editor.FKT_Erf(), "POSABSTAND"), 10);
  // The hook set RECANSCH to 2 but no such invoice address is stored, hence the brackets.
  EXPECT_EQ(editor.Panel4()->text(), QStringLiteral("(R)")) << "the indicators follow";
  // The lock is held again.
  auto other = Open(kTableProject);
  // A second view asks for the record with the lock the editor uses and has to be turned away.
  other->SetPosition(projectPos_);
  EXPECT_EQ(other->GetDirect(kHeadLockBias), kStatusLocked);
  other.reset();
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();

  // The new position follows the active band, so the second position is made active first.
  editor.SetActiveBandOfs(int(chain[1]));
  // FormKeyDown takes the key by reference and may change it, so it needs a variable.
  int key = Qt::Key_F12;
  editor.FormKeyDown(&editor, key, Qt::NoModifier);
  std::vector<TWKPosBand*> bands = BandsOf<TWKPosBand>();
  ASSERT_EQ(bands.size(), 3u) << AllMessages().toStdString();
  ASSERT_NE(bands[2]->Selbst, 0);
  // The position before it has number 2, and the new step of 10 makes 12. With the old step of 1
  // it would have been 3.
  EXPECT_EQ(projects::fields::Trimmed(Read(uint32_t(bands[2]->Selbst)), "POSNR"),
            QStringLiteral("12"));
  editor.SaveProject(false);
}

TEST_F(PropertiesTest, Panel4ShowsTheExtendedAndTheInvoiceAddress) {
  struct Case {
    const char* what;
    bool extended;
    // This is the index of the invoice address wanted, with "0" for none. It is text because
    // SetHead writes text, and it is converted to a number for the address itself.
    std::string recAnsch;
    bool invoiceStored;
    QString text;
  };
  const Case cases[] = {
      {"none", false, "0", false, {}},
      {"extended address", true, "0", false, {}},
      {"invoice address", false, "2", true, QStringLiteral("R")},
      {"invoice address missing", true, "3", false, QStringLiteral("(R)")},
  };
  SetHead("KONTO", "10020");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each round starts with an empty address table. Deleting the first record until there is none
    // left also removes the other customer's address added by the round before.
    adl_->SetIndexNumber(0);
    while (adl_->GetFirst() == 0) ASSERT_EQ(adl_->Delete(), 0);
    if (c.extended) AddAddress("P", QString::fromLatin1(kProjectNo), 1);
    if (c.invoiceStored) AddAddress("R", QStringLiteral("10020"), std::stoi(c.recAnsch));
    // An address of the same number of another kind or customer is no match.
    AddAddress("R", QStringLiteral("10021"), 3);
    // In the last case the wanted index is 3, the same as that of customer 10021's address. The
    // result "(R)" therefore shows that the account is compared as well as the index.
    SetHead("RECANSCH", c.recAnsch);
    TPageEditor& editor = OpenWith(Services());
    QLabel* panel = editor.Panel4();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(editor.HasExtendedAddress, c.extended);
    EXPECT_EQ(editor.HasInvoiceAddress, c.invoiceStored);
    EXPECT_EQ(panel->text(), c.text);
    // Green stands for the extended address only; the comparison also fails when a panel is green
    // without one.
    EXPECT_EQ(Background(*panel) == QColor(0, 255, 0), c.extended);
    editor.SaveProject(false);
    // Closing the document has to reset both signs, the text and the colour.
    EXPECT_TRUE(panel->text().isEmpty()) << "no document: empty";
    EXPECT_NE(Background(*panel), QColor(0, 255, 0));
  }
}

TEST_F(PropertiesTest, ARightPressInPanel4sCornerShowsTheProjectsData) {
  SetHead("KONTO", "10020");
  SetHead("TRECHNR", "17");
  SetHead("GAEB_OS", "11PP");
  SetHead("KENNZ", "A");
  TPageEditor& editor = OpenWith(Services());
  QLabel* panel = editor.Panel4();
  // Right place with the wrong button, then right button in the wrong place. Both have to leave
  // the window unmade.
  QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(3, 3));
  QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(20, 3));
  EXPECT_EQ(editor.ProjectInfoWindow(), nullptr) << "the left button or beyond the corner";
  QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(3, 3));
  TInfo* info = editor.ProjectInfoWindow();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  // The window blocks the rest of the application, yet the click has already returned, so it is
  // opened without waiting for it to close.
  EXPECT_EQ(info->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(info->InfoBox->toPlainText().toStdString(),
            "KommNr: 4711\nKunde: 10020\nKennz.: A\nTRechnr.: 17\nGaeb-OZ: 11PP");
  info->close();
  editor.SaveProject(false);
}

TEST_F(PropertiesTest, InvoiceAndClosingTextsOfADownPaymentInvoiceAreMadeOnceThenFocused) {
  AddPositionChain(2);
  TPageEditorServices services = Services();
  // The hook answers the choice of document for the user, so the editor opens a down-payment
  // invoice without a dialog.
  services.ChooseDocument = [](TPageEditor&) { return TDocChoice{dtAbschlagsrechnung, 1, false}; };
  TPageEditor& editor = OpenWith(services);
  QMenu* menu = editor.Button(QStringLiteral("TButtonText"))->menu();
  ASSERT_NE(menu, nullptr);
  auto* invoiceItem = menu->findChild<QAction*>(QStringLiteral("miRechnungstext"));
  ASSERT_NE(invoiceItem, nullptr);
  // For an action this is its own visible property, so the menu need not be open for the check.
  EXPECT_TRUE(invoiceItem->isVisible());
  EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("miVortext"))->isVisible());

  // Collects the free-text bands of one sort as they are now. The list is not kept up to date, so
  // it is fetched again after each trigger.
  const auto freeTexts = [this](bool endText) {
    std::vector<TWKFreeTextBand*> found;
    for (TWKFreeTextBand* band : BandsOf<TWKFreeTextBand>())
      if (band->IsEndtext() == endText) found.push_back(band);
    return found;
  };
  struct Case {
    const char* item;
    bool endText;
    const char* titleNr;
  };
  for (const Case& c :
       {Case{"miRechnungstext", false, "00000"}, Case{"miAbschlusstext", true, "A"}}) {
    SCOPED_TRACE(c.item);
    QAction* item = menu->findChild<QAction*>(QLatin1String(c.item));
    ASSERT_NE(item, nullptr);
    item->trigger();
    std::vector<TWKFreeTextBand*> bands = freeTexts(c.endText);
    ASSERT_EQ(bands.size(), 1u) << AllMessages().toStdString();
    // The position of the band's record, 0 while nothing is stored. It is kept to show later that
    // the same record is still in use.
    const int own = bands[0]->Selbst;
    ASSERT_NE(own, 0) << "written when it was left";
    TVAccess& record = Read(uint32_t(own));
    EXPECT_EQ(projects::fields::Trimmed(record, "KZ"), QStringLiteral("R"));
    EXPECT_EQ(projects::fields::Trimmed(record, "LOSNR"), QStringLiteral("1"));
    // Both texts are stored with the same KZ and differ in TITELNR: "00000" for the invoice text
    // and "A" for the closing text.
    EXPECT_EQ(projects::fields::Trimmed(record, "TITELNR"), QLatin1String(c.titleNr));
    EXPECT_EQ(editor.GetActiveBand(false), bands[0]);

    // Again from another band: the one there is focused, no second one is made.
    editor.SetActiveBand(1);
    const int count = editor.ActivePage()->BandCount();
    item->trigger();
    EXPECT_EQ(editor.ActivePage()->BandCount(), count);
    bands = freeTexts(c.endText);
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0]->Selbst, own);
    EXPECT_EQ(editor.GetActiveBand(false), bands[0]);
    // The result is true when such a band exists. The offer below has none, and there the same
    // call returns false.
    EXPECT_TRUE(editor.FocusFreeText(c.endText));
  }
  EXPECT_TRUE(Texts(MessageKind::Error).isEmpty()) << AllMessages().toStdString();
  editor.SaveProject(false);

  // In an offer "Rechnungstext" is hidden and the closing text is a closing-text band.
  TPageEditor& offer = OpenWith(Services());
  menu = offer.Button(QStringLiteral("TButtonText"))->menu();
  EXPECT_FALSE(menu->findChild<QAction*>(QStringLiteral("miRechnungstext"))->isVisible());
  EXPECT_FALSE(offer.FocusFreeText(true));
  offer.SaveProject(false);
}

TEST_F(PropertiesTest, DokumenteShowsTheProjectsFilesWithItsHead) {
  SetHead("KONTO", "10020");
  SetHead("BEZEICHN", "Muster Bau GmbH");
  SetHead("ORT", "12345 Musterstadt");
  SetHead("BAUSTELLE", "Halle 3");
  SetHead("BETR1", "Umbau");
  TPageEditorServices services = Services();
  // The forms part is copied into an object of its own, because the services it comes from are a
  // temporary that is gone after this statement.
  auto forms = std::make_shared<TAddressFormServices>(ExplorerServices()->Forms);
  QStringList seen;
  // The label texts are copied while the window is there, so the check after the click does not
  // depend on it.
  services.ShowDocuments = DocumentsHook(forms, [&](TDocZuOrd& window) {
    for (const char* name : {"Konto", "Anschrift", "ProjektNr", "Betreff"})
      seen << window.findChild<QLabel*>(QLatin1String(name))->text();
  });
  TPageEditor& editor = OpenWith(services);
  QToolButton* button = editor.Button(QStringLiteral("TButtonDoc"));
  ASSERT_TRUE(button->isEnabled());
  button->click();
  // BEZEICHN and ORT become two lines of the address, and BAUSTELLE follows the project number.
  // The subject keeps its full height: with only BETR1 filled, four line breaks follow it.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("10020"),
                               QStringLiteral("Muster Bau GmbH\n12345 Musterstadt"),
                               QStringLiteral("4711\nHalle 3"), QStringLiteral("Umbau\n\n\n\n")}));
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  editor.SaveProject(false);
}

TEST_F(PropertiesTest, CtrlBOnAPositionShowsItsOrderOverview) {
  // The callback fills each record of the chain. Only the second gets lot "02", so the lot in the
  // result tells which record was read.
  const std::vector<uint32_t> chain = AddPositionChain(2, [](int i, TVAccess& pos) {
    // The title number is stored justified to a width of 10 but has to reach the overview as a
    // plain "3".
    pos.SetFieldValue("TITELNR", TControllKeys::JustifyKey("3", 10).toStdString());
    if (i == 2) pos.SetFieldValue("LOSNR", std::string("02"));
  });
  TPageEditorServices services = Services();
  QStringList seen;
  services.ShowOrderOverview = [&](TPageEditor&, const QString& project, const QString& lot,
                                   const QString& title, const QString& position) {
    seen << project + u'|' + lot + u'|' + title + u'|' + position;
  };
  TPageEditor& editor = OpenWith(services);
  editor.SetActiveBandOfs(int(chain[1]));
  // The view stands elsewhere; the active band's record counts.
  Read(chain[0]);
  // The editor's view is moved to the first position on purpose. If Ctrl+B used it as it stands,
  // position 1 would be reported instead of 2, and lot "02" would be missing.
  editor.POS_Erf().SetPosition(chain[0]);
  ASSERT_EQ(editor.POS_Erf().GetDirect(), 0);
  int key = Qt::Key_B;
  editor.FormKeyDown(&editor, key, Qt::ControlModifier);
  // A handled key is set to 0, so it is not processed a second time.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(seen, QStringList{QStringLiteral("4711|02|3|2")});
  editor.SaveProject(false);
}

}  // namespace
}  // namespace editor_test
