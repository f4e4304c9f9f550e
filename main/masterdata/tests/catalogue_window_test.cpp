// What the catalogue window adds to its controller, offscreen on a real devices file: the bottom
// toolbar that cannot float with its filler, the buttons per mode, key preview, the colours of
// the edit fields, the search panel and splitter, the running caption with the hint line reaching
// the main window, and the pending-edit question on deactivation.
#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

#include "BTR_ListBox.h"
#include "DataDirFixture.h"
#include "EventWait.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "masterdata/forms/CatalogueWindow.h"
#include "masterdata/tests/CatalogueWindowFixture.h"

namespace {

using masterdata::CatalogueButton;
using masterdata::CatalogueWindow;
using masterdata::FormState;
using masterdata_test::HintCatcher;

// Shared by the setup and the lock test, which looks for this text at the end of the window title.
const QString kRunning = QStringLiteral("Gerät wird schon bearbeitet!");

// Opens the same devices file twice. The window works on view_, while other_ plays a second user
// who inserts the records and takes or probes locks. Most checks compare the record in view_ with
// what the window shows or allows.
class CatalogueWindowTest : public controll_test::DataFilesTest {
 protected:
  void SetUp() override {
    DataFilesTest::SetUp();
    view_ = Open();
    other_ = Open();
    for (const char* n : {"1", "2", "3"}) {
      // The three records are written through other_, so view_ has not been moved to one of them
      // and the window starts with nothing shown.
      other_->Clear();
      other_->SetFieldValue("G_KONTO", std::string(n));
      other_->SetFieldValue("KEY", std::string("Gerät ") + n);
      ASSERT_EQ(other_->Insert(), 0);
    }
    masterdata::CatalogueMember m;
    m.keyFields = {"G_KONTO", "KEY"};
    m.caption = QStringLiteral("Geräteverwaltung");
    m.runningCaption = kRunning;
    // The lock test expects the moving title to be exactly this many characters long.
    m.runningCaptionWidth = 100;
    m.pendingEditQuestion = QStringLiteral("Gerät wird noch bearbeitet!\rDaten speichern?!");
    m.missingNumberOrTermError = QStringLiteral("Tragen Sie Konto und Suchbegriff ein!");
    masterdata::CatalogueWindowSetup setup;
    setup.catalogue = QStringLiteral("Geräte");
    setup.listKind = 'G';
    setup.splitterOpen = 199;
    setup.splitterClosed = 800;
    setup.searchLabels = {QStringLiteral("Nummer"), QStringLiteral("Suchbegriff")};
    auto* layout = new QVBoxLayout(&frame_);
    // The window keeps working on *view_, so view_ must live longer than the window. frame_ is its
    // parent and stands in for the main window that receives the hint line.
    window_ = new CatalogueWindow(*view_, m, setup, &frame_);
    layout->addWidget(window_);
    window_->show();
    // A plain edit field put into the record area after the window is built. It serves as the
    // target for key presses and as the sample from which FieldColour reads the colour of the
    // current mode.
    number_ = new QLineEdit(window_->RecordArea());
    number_->setObjectName(QStringLiteral("Number"));
    frame_.resize(700, 1000);
    frame_.show();
  }

  void TearDown() override {
    // Deleted before the base class tears down the data files and before view_ goes. Deleting a
    // child also takes it out of frame_, so the frame does not delete it again, and number_ goes
    // with it. If SetUp stopped early the pointer is still null and the delete does nothing.
    delete window_;
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Open() {
    auto view = View("GER_Table");
    EXPECT_TRUE(controll_.OpenTable(kTableDevice, *view)) << AllMessages().toStdString();
    return view;
  }

  // Reads the key from the record in view_, not from a widget; trimmed so that padding in the
  // field does not matter.
  QString Shown() const { return QString::fromStdString(view_->FieldText("G_KONTO")).trimmed(); }
  // Asks the action, not the button widget, so the result is the window's own switch for the
  // current mode.
  bool Visible(CatalogueButton b) const { return window_->Action(b)->isVisible(); }
  bool Enabled(CatalogueButton b) const { return window_->Action(b)->isEnabled(); }
  QColor FieldColour() const { return number_->palette().color(QPalette::Base); }

  HintCatcher frame_;
  std::unique_ptr<TVAccess> view_, other_;
  CatalogueWindow* window_ = nullptr;
  QLineEdit* number_ = nullptr;
};

TEST_F(CatalogueWindowTest, TheToolbarIsDockedBelowAndItsButtonsFollowTheMode) {
  QToolBar* bar = window_->Toolbar();
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Steuerung Geräte"));
  EXPECT_EQ(window_->toolBarArea(bar), Qt::BottomToolBarArea);
  EXPECT_FALSE(bar->isFloatable());
  EXPECT_FALSE(bar->isMovable());
  auto* filler = bar->findChild<QWidget*>(QStringLiteral("T_Button_Leer"));
  ASSERT_NE(filler, nullptr);
  EXPECT_FALSE(filler->isEnabled());
  // The disabled filler expands to take up the free width of the bar.
  EXPECT_EQ(filler->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

  EXPECT_TRUE(Visible(CatalogueButton::Suchen) && Visible(CatalogueButton::Beenden));
  EXPECT_FALSE(Visible(CatalogueButton::Speichern));
  // The list prints and the copy dialog are not there yet.
  EXPECT_FALSE(Enabled(CatalogueButton::Ausgabe));
  EXPECT_FALSE(Enabled(CatalogueButton::Bearbeiten));  // nothing shown

  // Home moves to the first record, after which editing becomes possible.
  QTest::keyClick(number_, Qt::Key_Home);
  EXPECT_EQ(Shown(), QStringLiteral("1"));
  EXPECT_TRUE(Enabled(CatalogueButton::Bearbeiten));
  window_->Action(CatalogueButton::Bearbeiten)->trigger();
  EXPECT_TRUE(Visible(CatalogueButton::Speichern) && Visible(CatalogueButton::Loeschen));
  // Editing swaps the button set: saving and deleting appear, searching goes, and ending stays in
  // both modes.
  EXPECT_FALSE(Visible(CatalogueButton::Suchen));
  EXPECT_TRUE(Visible(CatalogueButton::Beenden));

  // Deleting takes two steps. This one only asks, by turning the fields red and offering the
  // confirm and cancel buttons; the record is still there.
  window_->Action(CatalogueButton::Loeschen)->trigger();
  EXPECT_EQ(FieldColour(), QColor(255, 136, 136));
  EXPECT_TRUE(Visible(CatalogueButton::LoeschenOK) && Visible(CatalogueButton::NichtLoeschen));
  // Cancelling gives the fields their white back and returns the browsing buttons.
  window_->Action(CatalogueButton::NichtLoeschen)->trigger();
  EXPECT_EQ(FieldColour(), QColor(Qt::white));
  EXPECT_TRUE(Visible(CatalogueButton::NeuAnlegen));
}

TEST_F(CatalogueWindowTest, KeysArePreviewedOutsideNewAndEdit) {
  number_->setFocus();
  QTest::keyClick(number_, Qt::Key_End);
  EXPECT_EQ(Shown(), QStringLiteral("3"));
  QTest::keyClick(number_, Qt::Key_PageUp);
  EXPECT_EQ(Shown(), QStringLiteral("2"));
  // Sent to the toolbar instead of a field: the keys are caught for the window as a whole,
  // whichever child has the focus.
  QTest::keyClick(window_->Toolbar(), Qt::Key_PageDown);
  EXPECT_EQ(Shown(), QStringLiteral("3"));

  window_->Action(CatalogueButton::Bearbeiten)->trigger();
  QTest::keyClick(number_, Qt::Key_Home);
  EXPECT_EQ(Shown(), QStringLiteral("3"));  // ignored while editing
  // Escape still works while editing and leaves the mode, unlike the browsing keys.
  QTest::keyClick(number_, Qt::Key_Escape);
  EXPECT_EQ(window_->Controller().State(), FormState::Idle);
  EXPECT_TRUE(Visible(CatalogueButton::Suchen));
}

TEST_F(CatalogueWindowTest, SearchOpensTheYellowPanelAndTheList) {
  auto* panel = window_->findChild<QFrame*>(QStringLiteral("SearchPanel"));
  auto* splitter = window_->findChild<QSplitter*>(QStringLiteral("Splitter"));
  ASSERT_TRUE(panel && splitter);
  EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(Qt::yellow));
  EXPECT_FALSE(panel->isVisible());
  // The list stays disabled until the search is opened and again after it is closed, so it cannot
  // move the record in between.
  EXPECT_FALSE(window_->List()->isEnabled());

  window_->Action(CatalogueButton::Suchen)->trigger();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(window_->List()->isEnabled());
  EXPECT_TRUE(Visible(CatalogueButton::SuchenEnde));

  // Escape inside a search field closes the whole panel.
  QTest::keyClick(panel->findChild<QLineEdit*>(QStringLiteral("SearchField1")), Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(window_->List()->isEnabled());
}

TEST_F(CatalogueWindowTest, AForeignLockRunsTheCaptionAndSetsTheHintLine) {
  // The order matters: the index is chosen first, then its key field is filled, then GetEqual
  // reads by that key. The bias added to the read asks for a single-record lock without waiting,
  // so record 2 is now held by other_.
  other_->SetIndexNumber(0);
  other_->SetFieldValue("G_KONTO", std::string("2"));
  ASSERT_EQ(other_->GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  // Record 1 is free, which gives the plain title to compare with before moving on to the locked
  // one.
  QTest::keyClick(number_, Qt::Key_Home);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Geräteverwaltung"));
  QTest::keyClick(number_, Qt::Key_PageDown);
  EXPECT_EQ(frame_.hint, QStringLiteral("Datensatz wird bearbeitet!! nur lesen möglich!"));
  EXPECT_TRUE(window_->windowTitle().endsWith(kRunning));
  // A record locked elsewhere gets the tooltip colour, a third state beside the white and the red
  // of deleting.
  EXPECT_EQ(FieldColour(), QApplication::palette().color(QPalette::ToolTipBase));
  EXPECT_FALSE(Enabled(CatalogueButton::NeuAnlegen));
  const QString start = window_->windowTitle();
  // The caption is moved by the event loop, so the test has to serve events until the title
  // differs from its first form.
  ASSERT_TRUE(ServeEventsUntil([&] { return window_->windowTitle() != start; }, 2000, 20));
  EXPECT_EQ(window_->windowTitle().size(), 100);
  // The lock is reported through title, hint and colour alone, with no message box to stop the
  // browsing.
  EXPECT_TRUE(messages_->Messages().empty());

  // Moving on to the free record 3 must undo all the signs of the lock.
  QTest::keyClick(number_, Qt::Key_PageDown);
  EXPECT_EQ(window_->windowTitle(), QStringLiteral("Geräteverwaltung"));
  EXPECT_EQ(frame_.hint, QString());
  EXPECT_EQ(FieldColour(), QColor(Qt::white));
  EXPECT_TRUE(Enabled(CatalogueButton::NeuAnlegen));
}

TEST_F(CatalogueWindowTest, DeactivationAsksAndNoReleasesTheLock) {
  // Showing a record is enough to lock it, so there is something to ask about without entering
  // edit mode.
  QTest::keyClick(number_, Qt::Key_Home);
  // Queued beforehand because FormDeactivate asks during the call.
  messages_->QueueAnswer(MessageAnswer::No);
  window_->FormDeactivate();
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Gerät wird noch bearbeitet!\rDaten speichern?!"));
  EXPECT_EQ(messages_->Messages()[0].kind, MessageKind::Warning);
  other_->SetIndexNumber(0);
  other_->SetFieldValue("G_KONTO", std::string("1"));
  // The no-wait lock succeeds for other_ only if the window has let go of record 1; a lock still
  // held would give a status other than 0.
  EXPECT_EQ(other_->GetEqual(btrieve::op::kBiasSingleNoWait), 0);
  window_->FormDeactivate();
  EXPECT_EQ(messages_->Messages().size(), 1u);  // no lock, no question
}

}  // namespace
