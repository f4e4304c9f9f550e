// The purchase order window on a data directory: the toolbar sets and the side bar by the hooks
// handed in, opening an order (held by another cursor, deleted meanwhile, "bestellt" and No), the
// two-step row deletion, the print giving up and taking back the head lock, the release box of the
// collected view, the take-over of a two-supplier proposal and the presets asked on activation.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "BTR_ListBox.h"
#include "DataDirFixture.h"
#include "MainWindowHost.h"
#include "OvcFields.h"
#include "SharedLibrary.h"
#include "SuiteLibraries.h"
#include "TableIds.h"
#include "UserRegistry.h"
#include "VAccess.h"
#include "btrieve_api.h"
#include "foundation/modules/ModuleIds.h"
#include "foundation/modules/ModuleRegistry.h"
#include "libraries/tests/TestLibraryRecord.h"
#include "purchase/core/OrderRows.h"
#include "purchase/core/OrderTables.h"
#include "purchase/forms/BestellWert.h"
#include "purchase/forms/OrderHooks.h"
#include "purchase/forms/PurchaseModules.h"
#include "purchase/forms/WKBestellung.h"

namespace purchase_test {
namespace {

using namespace purchase;
namespace st = btrieve::status;

// The one host of a test, given to the window through the services and to TSuiteLibraries. Both
// work on this same object, so a field changed in the middle of a test counts for what is opened
// afterwards, as the hand-over button test does with uglUsable.
class FakeHost : public TMainWindowHost {
 public:
  QWidget* MainWindow() override { return &window; }
  // Answers the same for whichever entry is asked, so uglUsable stands for the user's rights as a
  // whole.
  bool EntryUsable(TMainEntry) const override { return uglUsable; }
  void SetEntryEnabled(TMainEntry, bool) override {}
  bool IsModuleOpen(int) const override { return false; }
  QString PendingUGLOrders() const override { return pending; }
  void SetPendingUGLOrders(const QString& orders) override { pending = orders; }
  // RootDir is the one value filled in; the rest keep the defaults of TMainWindowValues.
  TMainWindowValues Values() const override {
    TMainWindowValues values;
    values.RootDir = rootDir;
    return values;
  }
  bool uglUsable = true;
  // Written by SetPendingUGLOrders and read back by PendingUGLOrders, so a test can see whether
  // order numbers are still waiting after a hand-over.
  QString pending;
  QString rootDir;
  QWidget window;
};

// Captions come with their "&" mnemonic, so the expected lists have to be written with it too.
QStringList Captions(const QList<QPushButton*>& buttons) {
  QStringList captions;
  for (QPushButton* b : buttons) captions << b->text();
  return captions;
}

// Holds four views for preparing and checking records, a second view of the order heads for locks,
// and the window under test. The window works on the same data directory, so a test writes its
// records first, lets the window act and then reads back what is stored.
class BestellungTest : public controll_test::DataFilesTest {
 protected:
  // The base class comes first because controll_, messages_ and Root() are used right after it.
  // The root directory is set on the host before TSuiteLibraries is built on that host.
  void SetUp() override {
    DataFilesTest::SetUp();
    firm_ = Opened(kTableFirm, "FIR_Table");
    heads_ = Opened(kTableOrderHead, "BKO_Table");
    positions_ = Opened(kTableOrderPosition, "BPO_Table");
    suppliers_ = Opened(kTableSupplier, "KRE_Table");
    // A second view of the order heads. A lock the window holds can only be noticed from a
    // different cursor, so the lock checks go through this one and leave heads_ for preparing
    // data.
    other_ = Opened(kTableOrderHead, "BKO_Table");
    host_.rootDir = Root();
    libraries_ = std::make_unique<TSuiteLibraries>(host_);
    // Messages from the preparation are dropped, because many tests compare the exact number of
    // messages shown.
    messages_->Clear();
  }
  // The window goes first, since its services point to the data access, host and libraries of the
  // fixture. Pending events run next, and the views are closed before the base class takes down
  // what they were opened on.
  void TearDown() override {
    window_.reset();
    QApplication::processEvents();
    for (auto* v : {&firm_, &heads_, &positions_, &suppliers_, &other_}) v->reset();
    DataFilesTest::TearDown();
  }

  std::unique_ptr<TVAccess> Opened(TableId table, const std::string& name) {
    auto view = View(name);
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns one. A table that fails to open is reported with the messages collected so far.
    EXPECT_TRUE(controll_.OpenTable(table, *view)) << AllMessages().toStdString();
    return view;
  }

  // The smallest set of services a test starts from; tests add further hooks to the returned value
  // before opening the window. Hooks left empty matter, because the side bar disables the items
  // that need them.
  TWKBestellungServices Services() {
    TWKBestellungServices services;
    services.Controll = &controll_;
    services.Host = &host_;
    services.Libraries = libraries_.get();
    // The hook reads choice_ when it is called and not when it is built, so a test may set the
    // choice after the window is open. The request is kept first, so a chooser left without a
    // choice is counted as well.
    services.Hooks.ChooseOrder =
        [this](QWidget*, const TOrderChooserRequest& request) -> std::optional<TOrderChoice> {
      requests_.push_back(request);
      return choice_;
    };
    return services;
  }
  TWKBestellung& Open(TWKBestellungServices services) {
    // The new window is built before the assignment destroys the previous one. A reference from an
    // earlier Open() is therefore invalid after this line, and a head the earlier window still
    // held is let go before the new window is asked to open an order.
    window_ = std::make_unique<TWKBestellung>(std::move(services));
    window_->resize(1000, 700);
    // Showing is needed for the tests that ask isVisible(), which is false for a child as long as
    // its window is hidden.
    window_->show();
    return *window_;
  }
  TWKBestellung& Open() { return Open(Services()); }
  // The window in "Disposition" with one proposal row of a catalogue material per supplier given.
  void Proposal(TWKBestellung& w, std::initializer_list<const char*> suppliers, double price) {
    // Chosen first because it brings up the proposal's mode and toolbar; the rows are then put
    // straight into the row list, past the window.
    w.OutBarItemClicked(0, QStringLiteral("Disposition"));
    for (const char* supplier : suppliers) {
      TOrderRow row;
      row.SE = QStringLiteral("E");
      row.Kennung = QStringLiteral("M");
      // The article number is made from the supplier, so two rows of L1 both carry "A-L1" and can
      // be collected into one, while a row of L2 stays apart.
      row.ArtikelNr = QStringLiteral("A-") + QString::fromLatin1(supplier);
      row.ArtBestellNr = QStringLiteral("X");
      row.LieferantNr = QString::fromLatin1(supplier);
      row.Bez = QStringLiteral("Artikel");
      // With a quantity of one the row total equals the price: L1, L2, L1 at 10 gives 20 for L1
      // and 10 for L2.
      row.BMenge = 1;
      row.EPreis = price;
      row.bestellen = 1;
      // Comes after quantity and price are set, as the total is worked out from them; the window's
      // order value is later compared with the sum of these totals.
      RecalcRowTotal(row);
      w.Rows().Add(row);
    }
    // Called once after the last row, because Rows().Add changes the list without the window
    // taking part.
    w.RowsTakenOver();
  }

  // A head of the editor's orders; answers its record position.
  uint32_t Head(const char* number, const char* supplier, int state = 0) {
    heads_->Clear();
    heads_->SetFieldValue("BestellNr", std::string(number));
    heads_->SetFieldValue("LiefNr", std::string(supplier));
    heads_->SetFieldValue("BStatus", int64_t(state));
    // Every head made here belongs to project P1 unless a test overwrites the field.
    heads_->SetFieldValue("KommNr", std::string("P1"));
    EXPECT_EQ(heads_->Insert(), st::kSuccess);
    // Searching the number again puts heads_ on the stored record, so that Position() answers this
    // record. The view stays there afterwards, and a test may change a field and call Update()
    // directly.
    EXPECT_EQ(FindOrder(*heads_, QString::fromLatin1(number)), st::kSuccess);
    return heads_->Position();
  }
  // Stores one position of an order without the window. The counter numbers the position within
  // its order; supplier and release are set only by tests that depend on them.
  void Position(const char* number, int counter, const char* article, double quantity, double price,
                const char* supplier = "L1", int release = 1) {
    TOrderRow row;
    row.SE = QStringLiteral("E");
    row.Kennung = QStringLiteral("M");
    row.ArtikelNr = QString::fromLatin1(article);
    // The order number follows from the article: "A2" gives "B-A2". The main supplier test relies
    // on it to see that a row kept its own number.
    row.ArtBestellNr = QStringLiteral("B-") + row.ArtikelNr;
    row.LieferantNr = QString::fromLatin1(supplier);
    row.Bez = QStringLiteral("Artikel ") + row.ArtikelNr;
    row.BMenge = quantity;
    row.EPreis = price;
    row.bestellen = release;
    RecalcRowTotal(row);
    RowToRecord(row, counter, {QString::fromLatin1(number)}, *positions_);
    ASSERT_EQ(positions_->Insert(), st::kSuccess);
  }
  // The account number is what a position or head names as its supplier, and the name is what the
  // window shows in its head field Name1 when that supplier is taken over.
  void Supplier(const char* konto, const char* name) {
    suppliers_->Clear();
    suppliers_->SetFieldValue("KZ", std::string("K"));
    suppliers_->SetFieldValue("Konto", std::string(konto));
    suppliers_->SetFieldValue("Extension", std::string("0"));
    suppliers_->SetFieldValue("Bezeichn", std::string(name));
    ASSERT_EQ(suppliers_->Insert(), st::kSuccess);
  }
  int PositionCount(const char* number) {
    int n = 0;
    // Counts the stored records and not the rows in the window, so a test can tell a row removed
    // from the table from one removed from the file. The callback returns true to go on to the
    // next position. The search moves positions_.
    ForEachOrderPosition(*positions_, QString::fromLatin1(number), kSingleView, [&](TVAccess&) {
      ++n;
      return true;
    });
    return n;
  }
  // Opens the order at position for a change.
  bool OpenForChange(uint32_t position, const char* number) {
    // Needs an open window. Choice and work mode are set before SelectOrder, because the chooser
    // hook hands out choice_ during that call and the mode decides how the order is opened. The
    // answer is whether an order was loaded, which does not yet mean that it may be changed.
    choice_ = TOrderChoice{QString::fromLatin1(number), position};
    window_->SetWorkMode(kAenderung);
    return window_->SelectOrder('A');
  }
  // The head read with the lock by another cursor, as a second workstation would.
  int16_t OtherLock(const char* number) {
    // The no-wait lock answers at once with kRecordLocked when another cursor holds the head, so a
    // test does not hang. On success other_ keeps the lock, and the test has to call Unlock()
    // before the window can take the same head.
    return FindOrder(*other_, QString::fromLatin1(number), btrieve::op::kBiasSingleNoWait);
  }
  // The key goes straight to the table widget, so the test does not depend on which widget has the
  // focus.
  void PressKey(Qt::Key key) { QTest::keyClick(window_->Table(), key); }
  // The column stays the same, so only the change of row can have an effect, such as cancelling a
  // deletion mark.
  void MoveTo(int row) { window_->Table()->setCurrentIndex(window_->Model()->index(row, 1)); }

  // Members are destroyed in reverse order, so the host outlives the libraries and the window that
  // use it.
  FakeHost host_;
  std::unique_ptr<TSuiteLibraries> libraries_;
  std::unique_ptr<TVAccess> firm_, heads_, positions_, suppliers_, other_;
  std::unique_ptr<TWKBestellung> window_;
  // Empty until a test sets it; the chooser then answers as if the user had chosen nothing.
  std::optional<TOrderChoice> choice_;
  // Grows through the whole test and is not cleared by Open(), so tests compare with a count taken
  // before.
  std::vector<TOrderChooserRequest> requests_;
};

// Walks through the toolbar sets on one window, each directly after the other, so buttons left
// over from the previous set would show up as well.
TEST_F(BestellungTest, ToolbarSetsShowTheirButtonsAndLockTheSideBarWhileAProposalIsTakenOver) {
  struct Case {
    int set;
    QStringList buttons;
    bool sideBar;
  };
  // Expected captions per set. The side bar is locked in sets 2 and 3 only, the two that carry
  // "Dispo abbrechen": while a proposal is open the user has to finish or cancel it before
  // choosing another item.
  const Case cases[] = {
      {1, {}, true},
      {2, {"&Nicht speichern", "&Speichern", "UGL-Übergabe", "Dispo abbrechen"}, false},
      {3,
       {"Artikel &sammeln", "&Lieferant", "&Hauptlieferant", "&Bestellung erstellen",
        "UGL-Übergabe", "Dispo abbrechen"},
       false},
      {4,
       {"&Nicht speichern", "&Speichern", "UGL-Übergabe", "Artikel &sammeln", "&Hauptlieferant",
        "Abgleich Projekt(e)"},
       true},
      {6, {"Artikel &sammeln", "Optionen"}, true},
      {7, {"&Ausgabe"}, true},
      {8, {"&Nicht speichern", "&Speichern"}, true},
  };
  TWKBestellung& w = Open();
  for (const Case& c : cases) {
    w.ShowToolbarSet(c.set);
    QStringList shown = Captions(w.VisibleButtons());
    QStringList expected = c.buttons;
    // Both lists are sorted because only the choice of buttons matters here; their order on the
    // screen is checked by position in the next test.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected) << c.set;
    // This button belongs to no set. It is missing from the captions expected above and has to
    // stay visible even in set 1, which has no other button.
    EXPECT_TRUE(w.Button(QStringLiteral("Be&enden"))->isVisible()) << c.set;
    EXPECT_EQ(w.OutBarItemEnabled(0, QStringLiteral("Disposition")), c.sideBar) << c.set;
    EXPECT_EQ(w.OutBarItemEnabled(0, QStringLiteral("Änderung")), c.sideBar) << c.set;
    // Set 0 (a resize) repeats the set shown.
    w.ShowToolbarSet(0);
    EXPECT_EQ(w.ToolbarSet(), c.set);
  }
}

// Every set's buttons and "Be&enden" lie whole inside the window, in their order (left to right,
// row by row), at the size the window opens with and at its minimum size.
TEST_F(BestellungTest, EveryBottomButtonLiesInsideTheWindowDownToItsMinimumSize) {
  // Built here and not with Open(), which would resize the window and hide the size it opens with.
  window_ = std::make_unique<TWKBestellung>(Services());
  TWKBestellung& w = *window_;
  w.show();
  // Both sizes are read before the loop body runs, so the first resize cannot influence the second
  // value.
  for (const QSize size : {w.size(), w.minimumSize()}) {
    w.resize(size);
    for (int set : {1, 2, 3, 4, 6, 7, 8}) {
      w.ShowToolbarSet(set);
      // A change of buttons only posts a layout request. Sending it now gives the buttons their
      // new places; without it the rectangles below would still be those of the previous set.
      QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      // The layout must not make the window larger to find room for the buttons, otherwise the
      // check against the window's rectangle would prove nothing for this size.
      ASSERT_EQ(w.size(), size);
      QList<QPushButton*> buttons = w.VisibleButtons();
      buttons << w.Button(QStringLiteral("Be&enden"));
      QRect previous;
      for (QPushButton* b : buttons) {
        SCOPED_TRACE(QStringLiteral("%1x%2 set %3 %4")
                         .arg(size.width())
                         .arg(size.height())
                         .arg(set)
                         .arg(b->text())
                         .toStdString());
        // Mapped into window coordinates, because buttons may lie in different parent widgets and
        // their own positions would not be comparable.
        const QRect r(b->mapTo(&w, QPoint(0, 0)), b->size());
        EXPECT_TRUE(w.rect().contains(r));
        // A button narrower than its size hint would lie inside the window but cut off its
        // caption.
        EXPECT_GE(r.width(), b->sizeHint().width());
        // The first button has no predecessor. Each later one either shares the top edge and
        // starts right of the one before, or lies wholly below it. QRect::right() is the last
        // column inside: a button at 10 with width 80 ends at 89, so a neighbour starting at 90
        // passes.
        if (!previous.isNull())
          EXPECT_TRUE((r.top() == previous.top() && r.left() > previous.right()) ||
                      r.top() > previous.bottom());
        previous = r;
      }
    }
  }
}

// Three windows with different hooks: no chooser, a print hook added to the chooser, and an item
// handler. An item is enabled only when what it needs has been handed in.
TEST_F(BestellungTest, SideBarItemsWithoutTheirHooksAreDisabledAndTheHandlerTakesEveryItem) {
  {
    TWKBestellungServices services = Services();
    // Without a chooser no order can be picked, so the items that work on a stored order are off.
    // "Disposition" builds a proposal from nothing and stays on.
    services.Hooks.ChooseOrder = nullptr;
    TWKBestellung& w = Open(std::move(services));
    EXPECT_TRUE(w.OutBarItemEnabled(0, QStringLiteral("Disposition")));
    for (const char* item : {"Änderung", "Verbuchung", "Löschen", "Löschen von bis", "Kopieren"})
      EXPECT_FALSE(w.OutBarItemEnabled(0, QString::fromUtf8(item))) << item;
    for (const char* item : {"Bestellung", "Preisvergleich", "Rückstand", "Übersicht"})
      EXPECT_FALSE(w.OutBarItemEnabled(1, QString::fromUtf8(item))) << item;
    // A disabled item does nothing when chosen.
    w.OutBarItemClicked(0, QStringLiteral("Änderung"));
    // The click was sent straight to the slot, past the disabled item, so the slot itself has to
    // refuse it. The mode unchanged from the start shows that it did.
    EXPECT_EQ(w.WorkMode(), kModeNone);
  }
  {
    TWKBestellungServices services = Services();
    // The chooser and the print hook are enough for "Änderung" and "Preisvergleich". "Verbuchung"
    // still lacks the booking hook, and "Übersicht" lacks the project search.
    services.Hooks.PrintOrder = [](QWidget*, int, const QString&) { return true; };
    TWKBestellung& w = Open(std::move(services));
    EXPECT_TRUE(w.OutBarItemEnabled(0, QStringLiteral("Änderung")));
    EXPECT_FALSE(w.OutBarItemEnabled(0, QStringLiteral("Verbuchung")));
    EXPECT_TRUE(w.OutBarItemEnabled(1, QStringLiteral("Preisvergleich")));
    EXPECT_FALSE(w.OutBarItemEnabled(1, QStringLiteral("Übersicht")));
  }
  {
    std::vector<QString> handled;
    TWKBestellungServices services = Services();
    services.Hooks.ItemHandler = [&](TWKBestellung&, int page, const QString& item) {
      // Page and item are joined into one text, so page 0 with "Disposition" is recorded as
      // "0Disposition" and a wrong page would show too.
      handled.push_back(QString::number(page) + item);
    };
    TWKBestellung& w = Open(std::move(services));
    w.OutBarItemClicked(0, QStringLiteral("Disposition"));
    w.OutBarItemClicked(0, QStringLiteral("Kopieren"));
    EXPECT_EQ(handled, (std::vector<QString>{QStringLiteral("0Disposition")}))
        << "Kopieren stays disabled until the toolbar set changes";
    // With a handler set, the window leaves the item to it and does not start the mode itself.
    EXPECT_EQ(w.WorkMode(), kModeNone);
  }
}

// Follows an empty proposal from start to cancel: the side bar is locked while it is open and free
// again once the toolbar is back at set 1.
TEST_F(BestellungTest, DispositionShowsTheProjectMenuAndTheProposalsToolbar) {
  TWKBestellung& w = Open();
  w.OutBarItemClicked(0, QStringLiteral("Disposition"));
  EXPECT_EQ(w.WorkMode(), kDisposition);
  EXPECT_EQ(w.ToolbarSet(), 3);
  EXPECT_TRUE(w.ProjectMenu()->isVisible());
  EXPECT_TRUE(w.LookupPanel(QStringLiteral("Projekte"))->isVisible());
  EXPECT_FALSE(w.OutBarItemEnabled(0, QStringLiteral("Änderung")));
  w.TB_DispoEndClick();
  EXPECT_EQ(w.ToolbarSet(), 1);
  EXPECT_TRUE(w.OutBarItemEnabled(0, QStringLiteral("Disposition")));
}

TEST_F(BestellungTest, OpeningAnOrderLoadsItOnlyWhenItsHeadCanBeLocked) {
  // The record positions are taken now, while all three heads exist, as a chooser would hand them
  // out before something happens to the record.
  const uint32_t held = Head("B-1", "L1");
  const uint32_t gone = Head("B-2", "L1");
  const uint32_t free = Head("B-3", "L1");
  for (const char* number : {"B-1", "B-2", "B-3"}) Position(number, 1, "A1", 2, 5);
  // B-1 is held by another cursor; B-2 was deleted after it was chosen.
  ASSERT_EQ(OtherLock("B-1"), st::kSuccess);
  // Head() has moved on to B-3 by now, so B-2 is searched again; Delete() removes the record the
  // view stands on. The position in gone then points to nothing.
  ASSERT_EQ(FindOrder(*heads_, QStringLiteral("B-2")), st::kSuccess);
  ASSERT_EQ(heads_->Delete(), st::kSuccess);

  struct Case {
    uint32_t position;
    const char* number;
    bool opened;
    QString message;
  };
  // The two refusals come before the success on the same window, so the last case also shows that
  // a refused opening leaves nothing behind that blocks the next one.
  const Case cases[] = {
      {held, "B-1", false,
       QStringLiteral("ACHTUNG!\r\nBestellung wird bearbeitet!!\r\nZugriff nicht möglich!")},
      {gone, "B-2", false, QStringLiteral("Die Bestellung B-2 kann nicht geöffnet werden.")},
      {free, "B-3", true, QString()},
  };
  TWKBestellung& w = Open();
  for (const Case& c : cases) {
    messages_->Clear();
    EXPECT_EQ(OpenForChange(c.position, c.number), c.opened) << c.number;
    EXPECT_EQ(w.HeadLocked(), c.opened) << c.number;
    // A refused order must not show its position either, although that position is stored: the
    // rows are loaded only after the head is locked.
    EXPECT_EQ(w.Rows().Count(), c.opened ? 1 : 0) << c.number;
    EXPECT_EQ(w.ToolbarSet(), c.opened ? 4 : 1) << c.number;
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
    } else {
      ASSERT_EQ(messages_->Messages().size(), 1u) << c.number;
      // Only the beginning is compared, because further details may follow in the message.
      EXPECT_TRUE(messages_->Messages()[0].text.startsWith(c.message))
          << messages_->Messages()[0].text.toStdString();
    }
  }
  // The deleted head's message names the table and the status.
  other_->Unlock();
  // The chooser was asked once per case, refused or not.
  EXPECT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_.back().start, QStringLiteral(""));
  // The opened head is held: another cursor cannot lock it.
  EXPECT_EQ(OtherLock("B-3"), st::kRecordLocked);
  // Dropping the change has to release the head, or the order would stay closed to the other
  // cursor as long as the window is open.
  w.TB_NSpeichernClick();
  EXPECT_EQ(OtherLock("B-3"), st::kSuccess);
  other_->Unlock();
}

// Both answers run on the same order and window. "No" does not refuse the order: it is loaded for
// reading, with the table disabled and no buttons shown.
TEST_F(BestellungTest, AnOrderedOrderOpensForAChangeOnlyWhenTheUserConfirms) {
  const uint32_t position = Head("B-7", "L1", 1);
  Position("B-7", 1, "A1", 2, 5);
  TWKBestellung& w = Open();
  struct Case {
    MessageAnswer answer;
    int set;
    bool tableEnabled;
  };
  for (const Case& c : {Case{MessageAnswer::No, 1, false}, Case{MessageAnswer::Yes, 4, true}}) {
    messages_->Clear();
    // Queued before the order is opened, because the question comes up inside that call.
    messages_->QueueAnswer(c.answer);
    // True in both cases: the order is loaded, and what the answer changes is whether it can be
    // edited.
    EXPECT_TRUE(OpenForChange(position, "B-7"));
    ASSERT_EQ(messages_->Messages().size(), 1u);
    EXPECT_EQ(messages_->Messages()[0].text,
              QStringLiteral("Bestellung wurde schon bestellt oder geliefert!\r\nÄnderungen "
                             "trotzdem durchführen?"));
    EXPECT_EQ(w.ToolbarSet(), c.set);
    EXPECT_EQ(w.Table()->isEnabled(), c.tableEnabled);
    if (c.set == 1) {
      EXPECT_TRUE(w.VisibleButtons().isEmpty());
    }
    // The status comes from the stored head, so it is the same whichever way the question was
    // answered.
    EXPECT_EQ(w.StatusText(), QStringLiteral("Status: bestellt"));
  }
}

TEST_F(BestellungTest, AnOldPreTextIsConvertedWhenTheOrderIsOpenedAndTheHeadStaysHeld) {
  const uint32_t position = Head("B-8", "L1");
  ASSERT_EQ(FindOrder(*heads_, QStringLiteral("B-8")), st::kSuccess);
  // Puts the file name with the old ending into the head, which is what starts the conversion on
  // opening.
  heads_->SetFieldValue("EinText", std::string("B8.rtv"));
  ASSERT_EQ(heads_->Update(), st::kSuccess);
  const QString folder = Root() + QStringLiteral("DOC/");
  ASSERT_TRUE(QDir().mkpath(folder));
  // The firm's path has to name the folder before the window opens the order, since the name in
  // the head carries no directory.
  SetFirmPath(5, folder);
  QFile old(folder + QStringLiteral("B8.rtv"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("{\\rtf1 Vortext}");
  old.close();

  TWKBestellung& w = Open();
  ASSERT_TRUE(OpenForChange(position, "B-8"));
  EXPECT_TRUE(messages_->Messages().front().text.startsWith(
      QStringLiteral("Der Vortext wird jetzt für die Bestellung konvertiert")));
  // The file is replaced and not copied: the old name must be gone and the new one present,
  // otherwise both texts would remain side by side.
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("B8.rtv")));
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("B8_vortext.rtf")));
  // Read without a lock, which works although the window holds the head. It shows that the new
  // name was stored during opening, before the user saved anything.
  ASSERT_EQ(FindOrder(*other_, QStringLiteral("B-8")), st::kSuccess);
  EXPECT_EQ(purchase::FieldString(*other_, "EinText"), QStringLiteral("B8_vortext.rtf"));
  // The conversion updates the head record in between, so the lock is checked again after it.
  EXPECT_TRUE(w.HeadLocked());
  EXPECT_EQ(OtherLock("B-8"), st::kRecordLocked);
}

TEST_F(BestellungTest, DeleteMarksTheRowFirstAndMovingAwayCancelsTheMark) {
  const uint32_t position = Head("B-9", "L1");
  Position("B-9", 1, "A1", 1, 10);
  Position("B-9", 2, "A2", 2, 10);
  Position("B-9", 3, "A3", 3, 10);
  TWKBestellung& w = Open();
  ASSERT_TRUE(OpenForChange(position, "B-9"));
  ASSERT_EQ(w.Rows().Count(), 3);
  // 1, 2 and 3 pieces at 10 each: 10 + 20 + 30 = 60.
  EXPECT_DOUBLE_EQ(w.OrderValue(), 60);

  MoveTo(0);
  // The first press only marks row 0. Leaving the row must drop that mark, so the next press
  // counts as a first press again.
  PressKey(Qt::Key_Delete);
  EXPECT_EQ(w.MarkedRow(), 0);
  MoveTo(1);
  EXPECT_EQ(w.MarkedRow(), -1);
  // The first press on row 1. Neither the table nor the file may have lost anything yet.
  PressKey(Qt::Key_Delete);
  EXPECT_EQ(w.Rows().Count(), 3);
  EXPECT_EQ(PositionCount("B-9"), 3);

  // The second press deletes the row and, when changing an order, its stored record.
  PressKey(Qt::Key_Delete);
  // Row 1 was A2, so A3 moves up into its place and the order value falls by 2 x 10, from 60 to
  // 40.
  ASSERT_EQ(w.Rows().Count(), 2);
  EXPECT_EQ(w.Rows().Single()[1].ArtikelNr, QStringLiteral("A3"));
  EXPECT_EQ(PositionCount("B-9"), 2);
  EXPECT_DOUBLE_EQ(w.OrderValue(), 40);
  // The mark must not pass to the row that moved up, or a single further press would delete it.
  EXPECT_EQ(w.MarkedRow(), -1);
}

// Runs each command in a window of its own and compares which cells reach the booking hook and
// what the commands themselves write into the rows.
TEST_F(BestellungTest, TheDeliveryCommandsBookTheirRowsThroughTheBookingHook) {
  const uint32_t position = Head("B-6", "L1");
  Position("B-6", 1, "A1", 1, 10);
  Position("B-6", 2, "A2", 2, 10);
  Position("B-6", 3, "A3", 3, 10);
  struct Case {
    void (TWKBestellung::*command)();
    int row;
    // Row and column as the hook receives them.
    std::vector<std::pair<int, int>> booked;
    std::vector<double> delivered;
    std::vector<int> states;
  };
  // The fourth value in each list belongs to the row added by hand. The first command books the
  // full quantity of row 1, which is 2. The second closes row 0 by status 4 without a delivery and
  // passes column -1, as no cell was edited.
  const Case cases[] = {
      {&TWKBestellung::liefPosMengeClick, 1, {{1, kColLMenge}}, {0, 2, 0, 0}, {0, 0, 0, 0}},
      {&TWKBestellung::Positionerledigt1Click, 0, {{0, -1}}, {0, 0, 0, 0}, {4, 0, 0, 0}},
      // Only the stored rows: the row added by hand has no record yet.
      {&TWKBestellung::liefkomplettClick,
       0,
       {{0, kColLMenge}, {1, kColLMenge}, {2, kColLMenge}},
       {1, 2, 3, 0},
       {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<int, int>> booked;
    TWKBestellungServices services = Services();
    // The hook only records its arguments and books nothing. The stored positions stay as they
    // are, so each case starts from the same order.
    services.Hooks.BookPosition = [&](TWKBestellung&, int row, int column) {
      booked.emplace_back(row, column);
    };
    TWKBestellung& w = Open(std::move(services));
    choice_ = TOrderChoice{QStringLiteral("B-6"), position};
    w.SetWorkMode(kVerbuchung);
    ASSERT_TRUE(w.SelectOrder('V'));
    EXPECT_EQ(w.ToolbarSet(), 6);
    // A row with an open quantity but no stored record, to see that completing the delivery skips
    // it.
    TOrderRow manual;
    manual.BMenge = 4;
    manual.Rueckstand = 4;
    w.Rows().Add(manual);
    // The row was added past the model, so the model has to be reset to show it. Moving to the row
    // comes afterwards because a model reset drops the current index.
    w.Model()->Reset();
    MoveTo(c.row);
    (w.*c.command)();
    EXPECT_EQ(booked, c.booked) << c.row;
    std::vector<double> delivered;
    std::vector<int> states;
    for (const TOrderRow& r : w.Rows().Single()) {
      delivered.push_back(r.LMenge);
      states.push_back(r.Status);
    }
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(states, c.states);
    // Lets the head go, so the window of the next case can lock the same order.
    w.TB_NSpeichernClick();
  }
}

TEST_F(BestellungTest, TheHintOfARowNamesItsProjectPosition) {
  // A view of its own on the project positions, used to store the single record the hint is looked
  // up in.
  auto chain = Opened(kTablePosition, "POS_Table");
  chain->Clear();
  chain->SetFieldValue("KZ", std::string("P"));
  chain->SetFieldValue("ART", int64_t(0));
  // The chain keeps its key fields justified as the project layer writes them.
  chain->SetFieldValue("KOMMNR", std::string("P1        "));
  chain->SetFieldValue("LOSNR", std::string(" 1"));
  chain->SetFieldValue("TITELNR", std::string("         2"));
  // Numbers are padded on the left to the field's width, here eight blanks and "10", while the
  // project number is padded on the right. The rows below hold the bare values, so the window has
  // to bring them into this form to find the record.
  chain->SetFieldValue("POSNR", std::string("        10"));
  chain->SetFieldValue("POSBEZ1", std::string("Kabel verlegen"));
  ASSERT_EQ(chain->Insert(), st::kSuccess);
  TWKBestellung& w = Open();
  struct Case {
    const char *project, *lot, *title, *position;
    QString hint;
  };
  // A position that exists gives the full hint with its text. With position 11 nothing is found
  // and only the project number remains. Without a project number the hint is empty, even though
  // the other fields are filled.
  const Case cases[] = {
      {"P1", "1", "2", "10",
       QStringLiteral("Komm.-Nr.: P1\rLos      :1\rTitel    :2\rPosition :10\rKabel "
                      "verlegen\r|")},
      {"P1", "1", "2", "11", QStringLiteral("Komm.-Nr.: P1|")},
      {"", "1", "2", "10", QString()},
  };
  for (const Case& c : cases) {
    TOrderRow row;
    row.KommNr = QString::fromLatin1(c.project);
    row.LosNr = QString::fromLatin1(c.lot);
    row.TitelNr = QString::fromLatin1(c.title);
    row.PosNr = QString::fromLatin1(c.position);
    // The row is handed over directly and does not have to be in the window's list.
    EXPECT_EQ(w.ProjectPositionHint(row), c.hint) << c.position;
  }
}

TEST_F(BestellungTest, ThePrintRunsWithoutTheHeadLockAndTheHeadIsLockedAgainAfterIt) {
  const uint32_t position = Head("B-4", "L1");
  Position("B-4", 1, "A1", 1, 10);
  std::vector<int16_t> duringPrint;
  TWKBestellungServices services = Services();
  // Runs inside TB_PRINTClick. What it records can be compared only afterwards, so the two results
  // are collected in duringPrint.
  services.Hooks.PrintOrder = [&](QWidget*, int mode, const QString& number) {
    EXPECT_EQ(mode, kAusgabeBestellung);
    EXPECT_EQ(number, QStringLiteral("B-4"));
    // The print marks the head as ordered through a cursor of its own.
    duringPrint.push_back(FindOrder(*other_, number, btrieve::op::kBiasSingleNoWait));
    other_->SetFieldValue("BStatus", int64_t(1));
    duringPrint.push_back(other_->Update());
    // Has to happen before the hook returns, because the window locks the head again right after
    // the print.
    other_->Unlock();
    return true;
  };
  TWKBestellung& w = Open(std::move(services));
  ASSERT_TRUE(OpenForChange(position, "B-4"));
  // Set directly: the output items of the side bar are refused while a change is open.
  w.SetWorkMode(kAusgabeBestellung);
  w.TB_PRINTClick();
  // Both successes show that the window held no lock during the print; otherwise the first entry
  // would be kRecordLocked.
  EXPECT_EQ(duringPrint, (std::vector<int16_t>{st::kSuccess, st::kSuccess}));
  EXPECT_TRUE(w.HeadLocked());
  EXPECT_EQ(OtherLock("B-4"), st::kRecordLocked);
  // The status was written by the other cursor, so showing it means the window read the head again
  // and did not keep its old copy.
  EXPECT_EQ(w.StatusText(), QStringLiteral("Status: bestellt"));

  // Without a head nothing is printed.
  w.TB_NSpeichernClick();
  duringPrint.clear();
  w.TB_PRINTClick();
  EXPECT_TRUE(duringPrint.empty());
  EXPECT_EQ(messages_->Messages().back().text, QStringLiteral("Bestellung auswählen!"));
}

TEST_F(BestellungTest, TheCollectedReleaseBoxIsGreyForMixedRowsAndReleasesThemAll) {
  // Two positions of the same article, one released and one not, so they collect into one row
  // whose release is mixed.
  const uint32_t position = Head("B-5", "L1");
  Position("B-5", 1, "A1", 1, 10, "L1", 1);
  Position("B-5", 2, "A1", 2, 10, "L1", 0);
  TWKBestellung& w = Open();
  ASSERT_TRUE(OpenForChange(position, "B-5"));
  // ModelColumn turns the column constant into the model's own column. The index stands for row 0,
  // which is the first position now and the collected row later.
  const QModelIndex release = w.Model()->index(0, TOrderRowModel::ModelColumn(kColBestellen));
  EXPECT_EQ(release.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_EQ(w.Model()->index(1, release.column()).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

  messages_->Clear();
  // click() does nothing on a disabled button, so the button is enabled first.
  w.Button(QStringLiteral("Artikel &sammeln"))->setEnabled(true);
  w.Button(QStringLiteral("Artikel &sammeln"))->click();
  ASSERT_TRUE(w.CollectedView());
  // The two rows of A1 become one with the quantity 1 + 2, shown below as "3,00".
  ASSERT_EQ(w.Model()->rowCount(), 1);
  EXPECT_EQ(release.data(Qt::CheckStateRole).toInt(), Qt::PartiallyChecked);
  // Quantities and prices show with the decimal comma.
  EXPECT_EQ(w.Model()->index(0, TOrderRowModel::ModelColumn(kColBMenge)).data().toString(),
            QStringLiteral("3,00"));
  EXPECT_EQ(w.Model()->index(0, TOrderRowModel::ModelColumn(kColEPreis)).data().toString(),
            QStringLiteral("10,00"));
  ASSERT_EQ(messages_->Messages().size(), 1u);
  EXPECT_EQ(messages_->Messages()[0].text, MixedReleaseMessage());
  // The quantity of a collected row is a sum over several positions and is not open for editing.
  EXPECT_EQ(
      w.Model()->index(0, TOrderRowModel::ModelColumn(kColBMenge)).flags() & Qt::ItemIsEditable,
      Qt::NoItemFlags);

  // Ticking the one box has to reach both rows behind it, the released one as well as the other.
  ASSERT_TRUE(w.Model()->setData(release, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(release.data(Qt::CheckStateRole).toInt(), Qt::Checked);
  for (const TOrderRow& row : w.Rows().Single()) EXPECT_EQ(row.bestellen, 1);
  // 1 x 10 + 2 x 10: the value counts both rows now that both are released.
  EXPECT_DOUBLE_EQ(w.OrderValue(), 30);
}

TEST_F(BestellungTest, ColumnsFollowTheWorkMode) {
  TWKBestellung& w = Open();
  struct Case {
    int mode;
    bool booking, unit;
  };
  // Deleting shows the booking columns and the unit together; booking hides the unit, and the
  // other two modes hide the booking columns.
  for (const Case& c : {Case{kAenderung, false, true}, Case{kVerbuchung, true, false},
                        Case{kLoeschen, true, true}, Case{kDisposition, false, true}}) {
    // The columns depend on the mode alone, so no order has to be open for this.
    w.SetWorkMode(c.mode);
    for (int column : {kColBuchMenge, kColLMenge, kColRueckstand})
      EXPECT_EQ(!w.Table()->isColumnHidden(TOrderRowModel::ModelColumn(column)), c.booking)
          << c.mode << " " << column;
    EXPECT_EQ(!w.Table()->isColumnHidden(TOrderRowModel::ModelColumn(kColEinheit)), c.unit)
        << c.mode;
  }
}

// Follows a proposal through the whole take-over: the window offers one supplier after the other,
// and each save writes one order and moves on.
TEST_F(BestellungTest, AProposalOfTwoSuppliersIsSavedAsTwoOrders) {
  Supplier("L1", "Elektro Nord");
  Supplier("L2", "Sanitär Süd");
  TWKBestellung& w = Open();
  Proposal(w, {"L1", "L2", "L1"}, 10);
  w.TB_BestellenClick();
  ASSERT_EQ(w.ToolbarSet(), 2);
  // The supplier of the first row comes first, with both of his rows: 10 + 10 = 20. The row of L2
  // waits for its turn.
  EXPECT_EQ(w.CurrentSupplier(), QStringLiteral("L1"));
  EXPECT_EQ(w.HeadField("Name1")->text(), QStringLiteral("Elektro Nord"));
  EXPECT_DOUBLE_EQ(w.OrderValue(), 20);

  // The first save stores B-20 for L1 and brings up L2 in the same window, so the second round
  // fills in a head field that was replaced in between.
  for (const char* number : {"B-20", "B-21"}) {
    w.HeadField("BestellNr")->setText(QString::fromLatin1(number));
    w.TB_SpeichernClick();
  }
  EXPECT_EQ(w.ToolbarSet(), 1);
  // An empty list shows that saving removed the rows of both suppliers from the proposal.
  EXPECT_TRUE(w.Rows().Empty());
  EXPECT_EQ(messages_->Messages().back().text,
            QStringLiteral("Der Dispositionsvorgang ist beendet."))
      << AllMessages().toStdString();
  struct Expected {
    const char* number;
    const char* supplier;
    int positions;
  };
  for (const Expected& e : {Expected{"B-20", "L1", 2}, Expected{"B-21", "L2", 1}}) {
    ASSERT_EQ(FindOrder(*heads_, QString::fromLatin1(e.number)), st::kSuccess) << e.number;
    EXPECT_EQ(purchase::FieldString(*heads_, "LiefNr"), QString::fromLatin1(e.supplier));
    // Two positions for L1 and one for L2: the rows were divided by supplier and none was stored
    // twice.
    EXPECT_EQ(PositionCount(e.number), e.positions) << e.number;
  }
}

TEST_F(BestellungTest, TheMaterialChosenInTheListBecomesARowWithItsSupplierAndOrderNumber) {
  auto materials = Opened(kTableMaterial, "MAT_Table");
  // Prices without price units, as the firm parameters read at login say.
  TControllFirmSettings firm = controll_.FirmSettings();
  firm.Mit_PreisEinh = false;
  controll_.SetFirmSettings(firm);
  struct Material {
    const char* number;
    const char* supplier;
    const char* orderNumber;
    double price;
  };
  // The two materials differ in each value, so a row mixed from two records would be noticed.
  const Material catalogue[] = {{"M-1", "L1", "O-1", 2.5}, {"M-2", "L2", "O-2", 4}};
  for (const Material& m : catalogue) {
    materials->Clear();
    materials->SetFieldValue("M_Konto", std::string(m.number));
    materials->SetFieldValue("Bezeichn", std::string("Material ") + m.number);
    materials->SetFieldValue("LiefNr", std::string(m.supplier));
    materials->SetFieldValue("Bestell_Nr", std::string(m.orderNumber));
    materials->SetFieldValue("Einkauf", m.price);
    materials->SetFieldValue("Mwst", int64_t(1));
    ASSERT_EQ(materials->Insert(), st::kSuccess);
  }
  TWKBestellung& w = Open();
  w.OutBarItemClicked(0, QStringLiteral("Disposition"));
  w.ProjektMenueButtonClick(QStringLiteral("Artikel"));
  QListView* list = w.MaterialList()->ListBox();
  // Waits until the list has both lines; clicking earlier could hit an empty list.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->model() && list->model()->rowCount() == 2; }));
  // The second line first: the row follows the line chosen, not the list's first record.
  for (int line : {1, 0}) {
    const QRect rect = list->visualRect(list->model()->index(line, 0));
    // A click and then a double click on the centre of the line, through the viewport, because
    // that is the widget of an item view that receives the mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }
  const auto& rows = w.Rows().Single();
  ASSERT_EQ(rows.size(), 2u) << AllMessages().toStdString();
  for (size_t i = 0; i < rows.size(); ++i) {
    // The lines were taken in the order 1, 0, so row 0 belongs to catalogue[1] and row 1 to
    // catalogue[0].
    const Material& m = catalogue[1 - i];
    EXPECT_EQ(rows[i].ArtikelNr, QString::fromLatin1(m.number));
    EXPECT_EQ(rows[i].LieferantNr, QString::fromLatin1(m.supplier));
    EXPECT_EQ(rows[i].ArtBestellNr, QString::fromLatin1(m.orderNumber));
    EXPECT_DOUBLE_EQ(rows[i].EPreis, m.price);
  }
  // An order can be created as soon as the proposal has rows.
  EXPECT_TRUE(w.Button(QStringLiteral("&Bestellung erstellen"))->isEnabled());
}

// Skips both suppliers in turn, once with single and once with collected rows, because the rows of
// the skipped supplier have to be removed in either view.
TEST_F(BestellungTest, NotSavingASupplierTakesOverTheOthersInEitherView) {
  Supplier("L1", "Elektro Nord");
  Supplier("L2", "Sanitär Süd");
  for (bool collected : {false, true}) {
    TWKBestellung& w = Open();
    Proposal(w, {"L1", "L2", "L1"}, 5);
    // Switched before the take-over starts. With true the two rows of L1 are shown as one, but
    // both still have to go when L1 is not saved.
    w.Button(QStringLiteral("Artikel &sammeln"))->setChecked(collected);
    w.TB_BestellenClick();
    ASSERT_EQ(w.CurrentSupplier(), QStringLiteral("L1")) << collected;
    w.TB_NSpeichernClick();
    EXPECT_EQ(w.CurrentSupplier(), QStringLiteral("L2")) << collected;
    // Only the row of L2 is left, with 1 x 5 as its value, although L1 was not saved.
    EXPECT_EQ(w.Model()->rowCount(), 1) << collected;
    EXPECT_DOUBLE_EQ(w.OrderValue(), 5) << collected;
    EXPECT_EQ(w.ToolbarSet(), 2);
    // Skipping the last supplier ends the take-over like saving him would: no rows and toolbar set
    // 1.
    w.TB_NSpeichernClick();
    EXPECT_TRUE(w.Rows().Empty());
    EXPECT_EQ(w.ToolbarSet(), 1);
  }
}

TEST_F(BestellungTest, TheHandOverButtonIsEnabledOnlyWithTheExchangeLibraryLoaded) {
  // Not loaded: the button stays up and disabled.
  {
    TWKBestellung& w = Open();
    QPushButton* ugl = w.Button(QStringLiteral("UGL-Übergabe"));
    // The button is found by its caption; this checks its object name as well, which does not
    // follow from the caption.
    EXPECT_EQ(ugl->objectName(), QStringLiteral("TB_BestellenUGL"));
    EXPECT_FALSE(ugl->isEnabled());
  }
  // The test library is copied to the root directory under the file name the suite looks for, so
  // LoadUGLLibrary() loads it through its usual way.
  ASSERT_TRUE(QFile::copy(
      QCoreApplication::applicationDirPath() + QStringLiteral("/liblibraries_testlib.so"),
      Root() + LibraryFileName(QString::fromLatin1(TSuiteLibraries::kUGLLibrary))));
  libraries_->LoadUGLLibrary();
  ASSERT_TRUE(libraries_->UGLLoaded());
  // Loaded, but the main window's entry not usable (the user's rights): still disabled.
  host_.uglUsable = false;
  EXPECT_FALSE(Open().Button(QStringLiteral("UGL-Übergabe"))->isEnabled());
  // The button needs both the loaded library and the usable entry. A new window is opened for each
  // check.
  host_.uglUsable = true;
  EXPECT_TRUE(Open().Button(QStringLiteral("UGL-Übergabe"))->isEnabled());
}

TEST_F(BestellungTest, TheSavedNumbersGoToTheExchangeWhenTheTakeOverEnds) {
  ASSERT_TRUE(QFile::copy(
      QCoreApplication::applicationDirPath() + QStringLiteral("/liblibraries_testlib.so"),
      Root() + LibraryFileName(QString::fromLatin1(TSuiteLibraries::kUGLLibrary))));
  libraries_->LoadUGLLibrary();
  Supplier("L1", "Elektro Nord");
  TWKBestellung& w = Open();
  // One supplier, so the first successful save is also the end of the take-over and starts the
  // hand-over. A price of zero does not keep the order from being saved.
  Proposal(w, {"L1"}, 0);
  w.Button(QStringLiteral("UGL-Übergabe"))->setChecked(true);
  w.TB_BestellenClick();
  w.HeadField("BestellNr")->setText(QStringLiteral("B-30"));
  // Without a clerk the order is not saved.
  w.TB_SpeichernClick();
  // Nothing may be stored and the row has to remain, so the user can fill in the missing field and
  // save again.
  EXPECT_NE(FindOrder(*heads_, QStringLiteral("B-30")), st::kSuccess);
  EXPECT_EQ(w.Rows().Count(), 1);

  w.HeadField("Zustaendig")->setText(QStringLiteral("Meier"));
  messages_->Clear();
  // Answers the question at the end of the take-over, whose text begins with the closing message
  // checked below.
  messages_->QueueAnswer(MessageAnswer::Yes);
  w.TB_SpeichernClick();
  EXPECT_EQ(FindOrder(*heads_, QStringLiteral("B-30")), st::kSuccess);
  ASSERT_FALSE(messages_->Messages().empty());
  EXPECT_TRUE(messages_->Messages().back().text.startsWith(
      QStringLiteral("Der Dispositionsvorgang ist beendet.")));
  // RTLD_NOLOAD answers a handle only when the library is loaded already. It is the instance the
  // window called, so its record of the last call can be read. A successful dlopen also adds a
  // reference, which is given back by dlclose at the end.
  void* handle = ::dlopen(
      QFile::encodeName(Root() + LibraryFileName(QString::fromLatin1(TSuiteLibraries::kUGLLibrary)))
          .constData(),
      RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
  // The function answers a pointer to the record of the last call. It is cast from the address
  // found by name, so its type has to match the library's.
  auto last =
      reinterpret_cast<const TTestLibraryCall* (*)()>(::dlsym(handle, "TestLibraryLastCall"));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last()->Entry, "DisplayModalFormUGL");
  // The saved numbers are passed as one text with a line end after each, here the single order
  // B-30. The order refused before is not in it twice.
  EXPECT_EQ(last()->Args.back(), "B-30\r\n");
  // Nothing is left waiting at the main window once the numbers have been handed over.
  EXPECT_TRUE(host_.pending.isEmpty());
  EXPECT_FALSE(w.isVisible());
  ::dlclose(handle);
}

TEST_F(BestellungTest, ThePresetsDialogComesOnActivationUntilARecordIsSaved) {
  struct Case {
    const char* user;
    // "bert" closes the first showing without saving, gets one reminder and saves at the second:
    // two showings and one reminder. In the second case the record "anna" saved before is found,
    // so her dialog does not appear at all.
    int savesAt;  // the showing of the dialog that saves the user's record
    int shown;
    size_t reminders;
  };
  // "anna" has saved in the first case; the window then asks her no more.
  const Case cases[] = {{"anna", 1, 1, 0}, {"anna", 1, 0, 0}, {"bert", 2, 2, 1}};
  for (const Case& c : cases) {
    messages_->Clear();
    int shown = 0;
    TWKBestellungServices services = Services();
    TBESVorEinServices presets;
    presets.FirmPath1 = Root();
    presets.LoginName = QString::fromLatin1(c.user);
    services.Presets = presets;
    services.ShowPresetsDialog = [&](TBESVorEinForm& dialog) {
      // Counts first and then compares, so savesAt 1 means the very first showing. Writing the
      // presets is what ends the asking.
      if (++shown == c.savesAt) dialog.WriteUserPresets();
    };
    // The returned reference is not needed: opening alone brings up the dialog, and its effects
    // are checked directly after.
    Open(std::move(services));
    EXPECT_EQ(shown, c.shown) << c.user;
    EXPECT_EQ(messages_->Messages().size(), c.reminders) << c.user << AllMessages().toStdString();
    // Closed inside the loop, because the dialog callback refers to shown and c, which end with
    // this round.
    window_.reset();
  }
}

TEST_F(BestellungTest, TheBookingOptionsUnderTheTableFollowTheUsersPresets) {
  struct Case {
    int jobCosting;
    bool stock, price, openItems;
    QStringList labels;
    bool ekShown, ekTicked;
  };
  // The purchase price box is shown when stock or price changes are booked and ticked only for the
  // latter. Stock alone gives "Lagerbuchung / " with the box unticked; price alone gives its label
  // without the prefix and with the box ticked.
  const Case cases[] = {
      {0, false, false, false, {"Nachkalk nicht buchen", "", ""}, false, false},
      {1, true, false, false, {"Nachkalk Gesamt", "Lagerbuchung / ", ""}, true, false},
      {2,
       true,
       true,
       true,
       {"Nachkalk Positionen", "Lagerbuchung / EK-Preis ändern", "OP-buchen"},
       true,
       true},
      {0, false, true, false, {"Nachkalk nicht buchen", "EK-Preis ändern", ""}, true, true},
  };
  TBESVorEinServices presets;
  presets.FirmPath1 = Root();
  presets.LoginName = QStringLiteral("anna");
  for (const Case& c : cases) {
    // The file is read for the user, his presets are replaced and the file is written, all before
    // the window opens, because the window takes them when it is opened.
    TBookingPresetsFile file;
    file.Read(TBookingPresetsFile::FilePath(Root(), DataPath(), true), presets.LoginName);
    TBookingPresets p;
    p.user = presets.LoginName;
    p.jobCosting = c.jobCosting;
    p.stockBooking = c.stock;
    p.changePurchasePrice = c.price;
    p.openItems = c.openItems;
    file.SetCurrent(p);
    ASSERT_TRUE(file.Write()) << file.Error().toStdString();
    TWKBestellungServices services = Services();
    services.Presets = presets;
    TWKBestellung& w = Open(std::move(services));
    QStringList labels;
    for (int i = 0; i < 3; ++i) labels << w.BookingLabel(i)->text();
    EXPECT_EQ(labels, c.labels) << c.jobCosting;
    EXPECT_EQ(w.PriceBox("EK")->isVisible(), c.ekShown) << c.jobCosting;
    EXPECT_EQ(w.PriceBox("EK")->isChecked(), c.ekTicked) << c.jobCosting;
    // The sales price box stays hidden in every one of these cases, even when the purchase price
    // box is shown.
    EXPECT_FALSE(w.PriceBox("VK")->isVisible());
  }
}

// ---------------------------------------------------------------- the order commands

class OrderCommandsTest : public BestellungTest {
 protected:
  // Adds the views of materials and supplier prices. Settings stored for the user are directed to
  // a temporary directory, so each test starts without remembered answers and leaves the settings
  // of the account running it alone.
  void SetUp() override {
    BestellungTest::SetUp();
    materials_ = Opened(kTableMaterial, "MAT_Table");
    prices_ = Opened(kTableSupplierPrice, "LIP_Table");
    ASSERT_TRUE(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }
  // The additional views are closed before the base class ends the data access they were opened
  // with.
  void TearDown() override {
    materials_.reset();
    prices_.reset();
    BestellungTest::TearDown();
  }
  // A stored position with deliveries booked.
  void Delivered(const char* number, int counter, const char* article, double quantity) {
    TOrderRow row;
    row.SE = QStringLiteral("E");
    row.Kennung = QStringLiteral("M");
    row.ArtikelNr = QString::fromLatin1(article);
    row.ArtBestellNr = QStringLiteral("B-") + row.ArtikelNr;
    row.LieferantNr = QStringLiteral("L1");
    row.Bez = QStringLiteral("Artikel");
    row.BMenge = quantity;
    // Ordered, booked and delivered quantities are equal and nothing is open, with status 3: a
    // position as it looks after its complete delivery.
    row.BuchMenge = quantity;
    row.LMenge = quantity;
    row.Rueckstand = 0;
    row.Status = 3;
    row.EPreis = 4;
    RecalcRowTotal(row);
    RowToRecord(row, counter, {QString::fromLatin1(number)}, *positions_);
    ASSERT_EQ(positions_->Insert(), st::kSuccess);
  }
  void Price(const char* article, const char* supplier, double ek, const char* orderNumber) {
    materials_->Clear();
    materials_->SetFieldValue("M_Konto", std::string(article));
    // The price unit belongs to the material and not to the supplier's price: with price units on,
    // 40 stands for ten pieces.
    materials_->SetFieldValue("PreisEinheit", std::string("10"));
    // An insert that fails, as for an article stored already, is passed over, so prices of several
    // suppliers can be given for one article.
    if (materials_->Insert() != st::kSuccess) materials_->Clear();
    prices_->Clear();
    prices_->SetFieldValue("P_Konto", std::string(article));
    prices_->SetFieldValue("LifNr", std::string(supplier));
    prices_->SetFieldValue("EK", ek);
    prices_->SetFieldValue("Bestell", std::string(orderNumber));
    ASSERT_EQ(prices_->Insert(), st::kSuccess);
  }
  QString StoredHeadText(const char* number, const char* field) {
    // Reads through other_ without a lock, so it also works while the window holds the head. It
    // moves other_ to this order.
    EXPECT_EQ(FindOrder(*other_, QString::fromLatin1(number)), st::kSuccess);
    return purchase::FieldString(*other_, field);
  }
  // Picks messages of one kind, so that a question in between does not disturb a check for hints
  // or errors.
  QStringList Texts(MessageKind kind) const {
    QStringList texts;
    for (const auto& m : messages_->Messages())
      if (m.kind == kind) texts << m.text;
    return texts;
  }

  std::unique_ptr<TVAccess> materials_, prices_;
  QTemporaryDir settings_;
};

TEST_F(OrderCommandsTest, EveryEditItemReachesItsCommand) {
  const uint32_t position = Head("B-1", "L1");
  Position("B-1", 1, "A1", 2, 5);
  int ranges = 0;
  TWKBestellungServices services = Services();
  // The hook does nothing, but without it "Verbuchung" would be disabled and the click would be
  // ignored.
  services.Hooks.BookPosition = [](TWKBestellung&, int, int) {};
  services.Hooks.DeleteOrderRange = [&ranges](QWidget*) { ++ranges; };
  choice_ = TOrderChoice{QStringLiteral("B-1"), position};
  TWKBestellung& w = Open(std::move(services));
  struct Case {
    const char* item;
    int mode;
    int requests;  // chooser calls this item adds
    bool deletion;
    int ranges;
  };
  // The cases build on each other in one window. "Kopieren" asks for no order because it copies
  // the one opened by "Änderung" before it. "Löschen von bis" leaves the choice to its own hook,
  // so the chooser is not called there either.
  const Case cases[] = {
      {"Disposition", kDisposition, 0, false, 0}, {"Änderung", kAenderung, 1, false, 0},
      {"Kopieren", kKopieren, 0, false, 0},       {"Verbuchung", kVerbuchung, 1, false, 0},
      {"Löschen", kLoeschen, 1, true, 0},         {"Löschen von bis", kLoeschen, 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // A proposal or a copy in the window drops without a question.
    w.ShowToolbarSet(1);
    // The request list keeps growing, so the requests of this item are the difference from this
    // count.
    const size_t before = requests_.size();
    messages_->QueueAnswer(MessageAnswer::Yes);
    w.OutBarItemClicked(0, QString::fromUtf8(c.item));
    EXPECT_EQ(w.WorkMode(), c.mode);
    // An ASSERT, because the next line reads the last request and must not do so when the expected
    // one is missing.
    ASSERT_EQ(requests_.size(), before + size_t(c.requests));
    if (c.requests) EXPECT_EQ(requests_.back().forDeletion, c.deletion);
    // The counter is not reset between the cases; it stays 0 until the last item raises it to 1.
    EXPECT_EQ(ranges, c.ranges);
    // A deletion runs with no order held or shown: the one shown may be deleted.
    if (c.mode == kLoeschen) {
      EXPECT_FALSE(w.HeadLocked());
      EXPECT_TRUE(w.Rows().Empty());
    }
  }
}

TEST_F(OrderCommandsTest, ACopyOfADeliveredOrderStartsUndeliveredWithoutANumber) {
  const uint32_t position = Head("B-1", "L1", 3);
  Delivered("B-1", 1, "A1", 10);
  Delivered("B-1", 2, "A2", 4);
  TWKBestellung& w = Open();
  // For the question that comes up when an order with this state is opened for a change; with "No"
  // the order would open for reading.
  messages_->QueueAnswer(MessageAnswer::Yes);
  ASSERT_TRUE(OpenForChange(position, "B-1"));
  // Puts the side bar back into its open state before the next item is chosen.
  w.ShowToolbarSet(1);
  w.OutBarItemClicked(0, QStringLiteral("Kopieren"));

  EXPECT_EQ(w.WorkMode(), kKopieren);
  EXPECT_EQ(w.ToolbarSet(), 8);
  EXPECT_EQ(w.HeadField("BestellNr")->text(), QString());
  // The number has to be gone from the head record as well as from the field on the screen,
  // otherwise saving could still carry the old number.
  EXPECT_EQ(purchase::FieldString(*w.HeadView(), "BestellNr"), QString());
  EXPECT_EQ(int(purchase::FieldNumber(*w.HeadView(), "BStatus")), 0);
  ASSERT_EQ(w.Rows().Count(), 2);
  for (const TOrderRow& row : w.Rows().Single()) {
    // Status 1 and zero quantities, although the copied positions were stored with status 3 and
    // their full deliveries.
    EXPECT_EQ(row.Status, 1);
    EXPECT_EQ(row.LMenge, 0);
    EXPECT_EQ(row.BuchMenge, 0);
  }
  EXPECT_EQ(w.Hint(), QStringLiteral("Vergeben Sie eine neue Bestellnummer und speichern diese!"));
  // The order copied from is let go and stays as it was.
  EXPECT_FALSE(w.HeadLocked());
  // The lock succeeds, so the copy no longer holds the original. The state read with it is the
  // stored one, still 3.
  EXPECT_EQ(OtherLock("B-1"), st::kSuccess);
  other_->Unlock();
  EXPECT_EQ(int(purchase::FieldNumber(*other_, "BStatus")), 3);
}

TEST_F(OrderCommandsTest, OutputWaitsUntilAChangeIsSavedOrDropped) {
  const uint32_t position = Head("B-1", "L1");
  Position("B-1", 1, "A1", 2, 5);
  std::vector<QString> printed;
  TWKBestellungServices services = Services();
  services.Hooks.PrintOrder = [&printed](QWidget*, int, const QString& subject) {
    printed.push_back(subject);
    return true;
  };
  // Needed to have "Übersicht" enabled; without it the item would be ignored and show no hint.
  services.Hooks.ProjektSuchen = [](QWidget*) { return QStringLiteral("P1"); };
  TWKBestellung& w = Open(std::move(services));
  ASSERT_TRUE(OpenForChange(position, "B-1"));
  // Opening the order has already used the chooser, so the later check compares with this count.
  const size_t chosen = requests_.size();
  for (const char* item : {"Bestellung", "Preisvergleich", "Rückstand", "Übersicht"}) {
    SCOPED_TRACE(item);
    messages_->Clear();
    w.OutBarItemClicked(1, QString::fromUtf8(item));
    // Exactly one hint per item, and the mode stays at the change: the item is refused before
    // anything else happens, without asking for an order or printing.
    EXPECT_EQ(Texts(MessageKind::Information),
              QStringList{QStringLiteral(
                  "Beenden Sie die Änderung durch \"Speichern\" oder \"nicht Speichern\"!")});
    EXPECT_EQ(w.WorkMode(), kAenderung);
  }
  EXPECT_EQ(requests_.size(), chosen);
  EXPECT_TRUE(printed.empty());
  EXPECT_TRUE(w.HeadLocked());
  // Dropped, the output goes on.
  w.TB_NSpeichernClick();
  EXPECT_TRUE(w.ChangeEnded());
  w.OutBarItemClicked(1, QStringLiteral("Bestellung"));
  EXPECT_EQ(w.WorkMode(), kAusgabeBestellung);
  // After the change is dropped the same item prints, once, with the number B-1.
  EXPECT_EQ(printed, std::vector<QString>{QStringLiteral("B-1")});
}

TEST_F(OrderCommandsTest, OrderTextNamesAreStoredBelowTheDocumentDirectoryAndLongOnesRefused) {
  const uint32_t position = Head("B-1", "L1");
  Position("B-1", 1, "A1", 2, 5);
  // The firm keeps the default document directory.
  const QString docs = Root() + QStringLiteral("DATA/DOC/");
  ASSERT_TRUE(QDir().mkpath(docs));
  const QString elsewhere = Root() + QStringLiteral("Texte/");
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  // Captured by reference, so each case can set the file name the user is supposed to choose.
  QString answer;
  std::vector<QString> titles;
  TWKBestellungServices services = Services();
  services.ChooseTextFile = [&](QWidget*, const QString& title, const QString& dir, bool) {
    titles.push_back(title);
    // Compared as canonical paths, because the same folder may be written in different ways. The
    // folder has to exist for this, as canonicalPath() is empty for a missing one.
    EXPECT_EQ(QDir(dir).canonicalPath(), QDir(docs).canonicalPath());
    return answer;
  };
  TWKBestellung& w = Open(std::move(services));
  ASSERT_TRUE(OpenForChange(position, "B-1"));
  EXPECT_TRUE(w.OrderTextButton(kPreText)->isEnabled());
  EXPECT_EQ(w.OrderTextField(kPreText)->text(), QStringLiteral("(nicht verwendet)"));

  // The filler makes up the rest of the length: the directory, 128 - size - 4 letters and the four
  // characters of ".rtf" add up to 128. With a directory of 30 characters that is 94 letters. The
  // second name is one character longer.
  const QString name128 = elsewhere + QString(128 - elsewhere.size() - 4, u'x') + ".rtf";
  const QString name129 = elsewhere + QString(129 - elsewhere.size() - 4, u'x') + ".rtf";
  struct Case {
    const char* name;
    int kind;
    const char* command;
    QString answer;
    QString stored;  // in the head, written at once
    QString shown;
    QString error;
  };
  // The order matters. The refused name of 129 characters has to leave the one stored by the case
  // before it, and the last case takes back the text set by the first. A file in the document
  // directory is stored by its name alone, one elsewhere with its full path; the window shows the
  // bare file name for both.
  const Case cases[] = {
      {"new in the document directory",
       kPreText,
       "Neu anlegen",
       docs + "V1.rtf",
       "V1.rtf",
       "V1.rtf",
       {}},
      {"chosen elsewhere",
       kEndText,
       "Datei auswählen",
       elsewhere + "E1.rtf",
       elsewhere + "E1.rtf",
       "E1.rtf",
       {}},
      {"128 characters",
       kEndText,
       "Neu anlegen",
       name128,
       name128,
       QFileInfo(name128).fileName(),
       {}},
      {"129 characters", kEndText, "Neu anlegen", name129, name128, QFileInfo(name128).fileName(),
       QStringLiteral("Der Dateiname ist zu lang.")},
      {"not used", kPreText, "Nicht verwenden", {}, {}, QStringLiteral("(nicht verwendet)"), {}},
  };
  // The file to be chosen is created beforehand; the names for "Neu anlegen" are left for the
  // command to create.
  QFile chosen(elsewhere + "E1.rtf");
  ASSERT_TRUE(chosen.open(QIODevice::WriteOnly));
  chosen.close();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_->Clear();
    answer = c.answer;
    w.OrderTextCommand(c.kind, QString::fromUtf8(c.command));
    const char* field = c.kind == kPreText ? "EinText" : "AusText";
    // Read from the file while the change is still open: the name is stored by the command itself
    // and does not wait for "Speichern".
    EXPECT_EQ(StoredHeadText("B-1", field), c.stored);
    EXPECT_EQ(w.OrderText(c.kind), c.stored);
    EXPECT_EQ(w.OrderTextField(c.kind)->text(), c.shown);
    EXPECT_EQ(Texts(MessageKind::Error), c.error.isEmpty() ? QStringList() : QStringList{c.error});
    // The order stays held after each update.
    EXPECT_EQ(OtherLock("B-1"), st::kRecordLocked);
  }
  // A new text is an empty rich text.
  QFile created(docs + "V1.rtf");
  ASSERT_TRUE(created.open(QIODevice::ReadOnly));
  EXPECT_TRUE(created.readAll().startsWith("{\\rtf1\\ansi\\ansicpg1252\\uc1}"));
  EXPECT_EQ(titles.front(), QStringLiteral("Vortext neu anlegen"));
  // Only a used text can be edited, left out or shown.
  QMenu* menu = w.OrderTextMenu(kPreText);
  // The opening text was left out by the last case, so just the two commands that give it a file
  // are enabled.
  for (QAction* a : menu->actions())
    EXPECT_EQ(a->isEnabled(), a->text() == QLatin1String("Neu anlegen") ||
                                  a->text() == QStringLiteral("Datei auswählen"))
        << a->text().toStdString();
  // The closing text is still in use, so a command that needs a text is enabled in its menu.
  EXPECT_TRUE(w.OrderTextMenu(kEndText)->actions().at(2)->isEnabled());
}

TEST_F(OrderCommandsTest, TheSortedOverviewHintComesOncePerUser) {
  int searched = 0;
  TWKBestellungServices services = Services();
  services.Hooks.PrintOrder = [](QWidget*, int, const QString&) { return true; };
  services.Hooks.ProjektSuchen = [&searched](QWidget*) {
    ++searched;
    // An empty project means the user chose none, so the overview goes no further and the toolbar
    // stays at set 1.
    return QString();
  };
  TWKBestellung& w = Open(std::move(services));
  for (int pass = 0; pass < 2; ++pass) {
    messages_->Clear();
    w.OutBarItemClicked(1, QStringLiteral("Übersicht"));
    // The first pass shows the hint and remembers it for the user; the second finds that and stays
    // quiet.
    EXPECT_EQ(Texts(MessageKind::Information).size(), pass == 0 ? 1 : 0) << pass;
    EXPECT_EQ(w.ToolbarSet(), 1);
  }
  // The hint does not replace the command: the project search runs in both passes.
  EXPECT_EQ(searched, 2);
  EXPECT_EQ(UserRegistry().ReadString(QStringLiteral("BPO")), QStringLiteral("true"));
}

TEST_F(OrderCommandsTest, TheMainSupplierTakesItsPricesWhereItHasThemAndEveryRowItsNumber) {
  const uint32_t position = Head("B-1", "L1");
  Position("B-1", 1, "A1", 2, 5);
  Position("B-1", 2, "A2", 3, 7);
  // The supplier's price is per 10 pieces.
  TControllFirmSettings firm = controll_.FirmSettings();
  // With price units on, the supplier's price of 40 is divided by the material's unit of 10, which
  // gives 4 per piece.
  firm.Mit_PreisEinh = true;
  controll_.SetFirmSettings(firm);
  // Only A1 gets a price from L2; A2 is left without one to see that its row keeps price and order
  // number.
  Price("A1", "L2", 40, "L2-A1");
  Supplier("L2", "Zweiter");
  TWKBestellungServices services = Services();
  services.ChooseAddress = [](QWidget*, char kind) -> std::optional<TChosenAddress> {
    EXPECT_EQ(kind, 'K');
    return TChosenAddress{QStringLiteral("L2"), {}, QStringLiteral("Zweiter"), {}, {}, {}, {}};
  };
  TWKBestellung& w = Open(std::move(services));
  ASSERT_TRUE(OpenForChange(position, "B-1"));
  // Chooses the same order again through the side bar, since choice_ still names B-1.
  w.OutBarItemClicked(0, QStringLiteral("Änderung"));
  EXPECT_TRUE(w.Button(QStringLiteral("&Hauptlieferant"))->isEnabled());
  // A text row without an article, to see that the supplier's number is written there too.
  TOrderRow text;
  text.Bez = QStringLiteral("Hinweis");
  text.Kennung = QStringLiteral("T");
  w.Rows().Add(text);
  w.TB_HauptLiefClick();

  const auto& rows = w.Rows().Single();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].ArtBestellNr, QStringLiteral("L2-A1"));
  EXPECT_DOUBLE_EQ(rows[0].EPreis, 4);
  // 2 pieces at the new price of 4; the total has to be worked out again after the price changes,
  // or it would stay at 10.
  EXPECT_DOUBLE_EQ(rows[0].GPreis, 8);
  // Without a price of the new supplier the row keeps its own.
  EXPECT_EQ(rows[1].ArtBestellNr, QStringLiteral("B-A2"));
  EXPECT_DOUBLE_EQ(rows[1].EPreis, 7);
  for (const TOrderRow& row : rows) EXPECT_EQ(row.LieferantNr, QStringLiteral("L2"));
  // In a change the head takes the supplier at once and stays held.
  EXPECT_EQ(StoredHeadText("B-1", "LiefNr"), QStringLiteral("L2"));
  EXPECT_TRUE(w.HeadLocked());
  EXPECT_EQ(OtherLock("B-1"), st::kRecordLocked);
}

TEST_F(OrderCommandsTest, APositionTakesItsProjectAndGoesToTheWarrantyWindow) {
  const uint32_t position = Head("B-1", "L1");
  Position("B-1", 1, "A1", 2, 5);
  Supplier("L1", "Großhandel");
  std::vector<TWarrantyRecord> handed;
  TWKBestellungServices services = Services();
  // The blanks around the number are there on purpose: row and record have to hold it without
  // them.
  services.Hooks.ProjektSuchen = [](QWidget*) { return QStringLiteral(" P-77 "); };
  services.Hooks.WarrantyForPosition = [&handed](QWidget*, const TWarrantyRecord& record) {
    handed.push_back(record);
  };
  TWKBestellung& w = Open(std::move(services));
  ASSERT_TRUE(OpenForChange(position, "B-1"));
  // Changed only in the row. The warranty record splits it at the line break and trims each part,
  // giving "Pumpe" and "Typ 4".
  w.Rows().Single()[0].Bez = QStringLiteral("Pumpe\r\n  Typ 4 ");
  MoveTo(0);
  w.Projektzuordnen1Click();
  EXPECT_EQ(w.Rows().Single()[0].KommNr, QStringLiteral("P-77"));
  EXPECT_TRUE(w.Rows().Single()[0].AusAuftrag);
  // Reads the record by the position the row remembers, which shows that the assignment was stored
  // at once and not just kept in the table.
  positions_->SetPosition(w.Rows().Single()[0].position);
  ASSERT_EQ(positions_->GetDirect(), st::kSuccess);
  EXPECT_EQ(purchase::FieldString(*positions_, "KommNr"), QStringLiteral("P-77"));
  EXPECT_NE(purchase::FieldNumber(*positions_, "AusAuftrag"), 0);

  w.GARUeberClick();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0].Artikelnr, QStringLiteral("A1"));
  EXPECT_EQ(handed[0].Bestellnr, QStringLiteral("B-1"));
  EXPECT_EQ(handed[0].LiefNr, QStringLiteral("L1"));
  EXPECT_EQ(handed[0].Bez1, QStringLiteral("Pumpe"));
  EXPECT_EQ(handed[0].Bez2, QStringLiteral("Typ 4"));
  EXPECT_EQ(handed[0].LiefDatum, QDate::currentDate());
}

TEST_F(OrderCommandsTest, ADeliveryCommittedInTheWindowIsBookedOnceThroughPurchasingsHooks) {
  const uint32_t position = Head("B-1", "L1", 1);
  Position("B-1", 1, "A1", 10, 5);
  TWKBestellungServices services = Services();
  // AddPurchaseHooks fills the hooks for real use. The test's chooser is kept and put back
  // afterwards, so that no real chooser can open and wait for a user.
  const auto chooser = services.Hooks.ChooseOrder;
  AddPurchaseHooks(services.Hooks, controll_);
  services.Hooks.ChooseOrder = chooser;
  ASSERT_TRUE(services.Hooks.DeleteOrderRange && services.Hooks.WarrantySearch &&
              services.Hooks.Reconcile);
  TWKBestellung& w = Open(std::move(services));
  choice_ = TOrderChoice{QStringLiteral("B-1"), position};
  w.OutBarItemClicked(0, QStringLiteral("Verbuchung"));
  ASSERT_EQ(w.WorkMode(), kVerbuchung);
  for (int pass = 0; pass < 2; ++pass) {
    // The same delivered quantity is entered twice. The booked quantity has to stay at 4 and not
    // become 8 in the second pass, so what counts is the difference from what is already booked.
    w.CellEdited(0, kColLMenge, 4.0);
    positions_->SetPosition(w.Rows().Single()[0].position);
    ASSERT_EQ(positions_->GetDirect(), st::kSuccess);
    EXPECT_DOUBLE_EQ(purchase::FieldNumber(*positions_, "BuchMenge"), 4) << pass;
    EXPECT_EQ(int(purchase::FieldNumber(*positions_, "Status")), 2) << pass;
  }
  // 10 ordered less 4 delivered.
  EXPECT_DOUBLE_EQ(w.Rows().Single()[0].Rueckstand, 6);
  EXPECT_EQ(StoredHeadText("B-1", "BStatus"), QStringLiteral("4")) << AllMessages().toStdString();
}

TEST_F(OrderCommandsTest, ADeliveredOrderBooksItsInvoiceOncePerCommandAndAsksBeforeBookingAgain) {
  // Projects and cost bookings are opened for this test alone: the first to give the order its two
  // projects, the second to read what was booked.
  auto projects = Opened(kTableProject, "FKT_Table");
  auto costs = Opened(kTableCostBooking, "BEL_Table");
  for (const char* key : {"A", "B"}) {
    projects->Clear();
    projects->SetFieldValue("KENNZ", std::string("P"));
    // Pads the key to ten characters: "A" and nine blanks. A longer key would be cut to ten.
    projects->SetFieldValue("KEY", (std::string(key) + "         ").substr(0, 10));
    projects->SetFieldValue("KONTO", std::string("D-") + key);
    ASSERT_EQ(projects->Insert(), st::kSuccess);
  }
  const uint32_t position = Head("B-1", "L1", 4);
  // heads_ still stands on the new head after Head(), so the field can be changed without another
  // search. The single project P1 is replaced because the positions below belong to A and B.
  heads_->SetFieldValue("KommNr", std::string(kSeveralProjects));
  ASSERT_EQ(heads_->Update(), st::kSuccess);
  // Two open rows and, last, one delivered already: the order is complete before the command's
  // last row is booked.
  const auto row = [&](int counter, const char* project, double quantity, bool delivered) {
    TOrderRow r;
    r.SE = QStringLiteral("E");
    r.Kennung = QStringLiteral("M");
    r.ArtikelNr = QStringLiteral("A%1").arg(counter);
    r.LieferantNr = QStringLiteral("L1");
    r.KommNr = QString::fromLatin1(project);
    r.BMenge = quantity;
    // A delivered row has nothing open and its full quantity booked; an open one has it the other
    // way round.
    r.Rueckstand = delivered ? 0 : quantity;
    r.BuchMenge = delivered ? quantity : 0;
    r.Status = delivered ? 3 : 1;
    r.EPreis = 10;
    r.bestellen = 1;
    RecalcRowTotal(r);
    RowToRecord(r, counter, {QStringLiteral("B-1")}, *positions_);
    ASSERT_EQ(positions_->Insert(), st::kSuccess);
  };
  // At a price of 10 the rows are worth 100 and 50 for project A and 30 for project B.
  row(1, "A", 10, false);
  row(2, "B", 3, false);
  row(3, "A", 5, true);
  TBESVorEinServices presets;
  presets.FirmPath1 = Root();
  presets.LoginName = QStringLiteral("anna");
  TBookingPresetsFile file;
  file.Read(TBookingPresetsFile::FilePath(Root(), DataPath(), true), presets.LoginName);
  TBookingPresets p;
  p.user = presets.LoginName;
  p.jobCosting = TBookingPresets::Total;
  p.openItems = true;  // no open items yet: counts as off
  file.SetCurrent(p);
  ASSERT_TRUE(file.Write()) << file.Error().toStdString();

  std::vector<std::pair<QString, double>> asked;
  TWKBestellungServices services = Services();
  const auto chooser = services.Hooks.ChooseOrder;
  AddPurchaseHooks(services.Hooks, controll_);
  services.Hooks.ChooseOrder = chooser;
  services.Presets = presets;
  // Takes the user's part: the proposed project and net value are recorded before anything is
  // changed, then the invoice number is entered and the booking button pressed.
  services.ShowInvoiceValues = [&asked](TBestellwerte& dialog) {
    dialog.show();
    asked.emplace_back(dialog.Values().project, dialog.Values().net);
    dialog.Rechnr->setText(QStringLiteral("ER-5"));
    dialog.SBBuch->click();
  };
  TWKBestellung& w = Open(std::move(services));
  choice_ = TOrderChoice{QStringLiteral("B-1"), position};
  w.OutBarItemClicked(0, QStringLiteral("Verbuchung"));
  ASSERT_EQ(w.WorkMode(), kVerbuchung);
  const auto booked = [&costs] {
    std::vector<std::pair<QString, double>> out;
    // The bookings are read in the order of this index, and the comparison with the expected list
    // relies on A coming before B.
    costs->SetIndexNumber(2);
    for (int16_t s = costs->GetFirst(); s == st::kSuccess; s = costs->GetNext()) {
      EXPECT_EQ(purchase::FieldString(*costs, "BelegNr"), QStringLiteral("ER-5"));
      out.emplace_back(purchase::FieldString(*costs, "ProjektNr"),
                       purchase::FieldNumber(*costs, "GesamtPreis"));
    }
    return out;
  };
  // The full order per project, including the row delivered before: 10 x 10 + 5 x 10 = 150 for A
  // and 3 x 10 = 30 for B.
  const std::vector<std::pair<QString, double>> perProject = {{QStringLiteral("A"), 150},
                                                              {QStringLiteral("B"), 30}};

  messages_->Clear();
  w.liefkomplettClick();
  // One dialog per project, although the command books two rows: the invoice is asked for once the
  // command has finished and not after each row.
  EXPECT_EQ(asked, perProject);
  EXPECT_EQ(booked(), perProject);
  EXPECT_TRUE(messages_->Messages().empty()) << AllMessages().toStdString();
  EXPECT_EQ(StoredHeadText("B-1", "BStatus"), QStringLiteral("3"));
  EXPECT_EQ(StoredHeadText("B-1", "verbuchNachkalk"), QStringLiteral("True"));
  // Open items are switched on in the presets but count as off here, so the head must not be
  // marked as booked there.
  EXPECT_NE(StoredHeadText("B-1", "verbuchOP"), QStringLiteral("True"));
  EXPECT_EQ(StoredHeadText("B-1", "BRechNr"), QStringLiteral("ER-5"));
  // The order stays held for the next booking.
  EXPECT_EQ(OtherLock("B-1"), st::kRecordLocked);
  other_->Unlock();

  // Completed again: the question first, and No books nothing.
  asked.clear();
  messages_->Clear();
  // A second booking would double the costs of the projects, so the window has to ask first; "No"
  // must leave the bookings as they are.
  messages_->QueueAnswer(MessageAnswer::No);
  MoveTo(0);
  // Closing one more row of the finished order completes it again, which is what brings up the
  // question.
  w.Positionerledigt1Click();
  ASSERT_EQ(messages_->Messages().size(), 1u) << AllMessages().toStdString();
  EXPECT_TRUE(messages_->Messages()[0].question);
  EXPECT_EQ(messages_->Messages()[0].text,
            QStringLiteral("Bestellung B-1 wurde schon \rin die Nachkalkulation verbucht, nochmal "
                           "verbuchen?"));
  EXPECT_TRUE(asked.empty());
  // The table still holds the two bookings of the first command.
  EXPECT_EQ(booked(), perProject);
}

TEST_F(BestellungTest, TheModuleIsRegisteredAsNumber38) {
  TModuleRegistry registry;
  // The services are passed as a function that builds them on request, so registering the modules
  // opens no window.
  RegisterPurchaseModules(registry, [this] { return Services(); });
  ASSERT_TRUE(registry.Has(module_ids::WKBestellung));
}

}  // namespace
}  // namespace purchase_test
