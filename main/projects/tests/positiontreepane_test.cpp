// The project position tree pane and the shared window frame offscreen: the tree as the model
// shows it, the selection rule in the view, the keys, the drag data, the information panel kept
// inside its parent, the popup menu; the side bar, the busy panel, the text-file menu and the
// recent list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <map>
#include <memory>

#include "WindowFrame.h"
#include "projects/core/ProjectPositionTree.h"
#include "projects/forms/PositionTreePane.h"

namespace {

using namespace projects;

// 1 L, 2 T, 3 P, 4 X, 5 P, 6 T, 7 P, 8 L, 9 P: SELBST = 100 * ID.
ProjectPositionTree SmallTree() {
  struct R {
    char kz;
    int parent;
  };
  // Parents are ids, not array positions, and 0 marks a top-level row. The chain reads 1(2(3 4 5)
  // 6(7)) 8(9); row 6 follows row 5 but hangs below row 1, which the tests use to tell parent
  // links from mere order.
  const R rows[] = {{'L', 0}, {'T', 1}, {'P', 2}, {'X', 2}, {'P', 2},
                    {'T', 1}, {'P', 6}, {'L', 0}, {'P', 8}};
  ProjectPositionTree tree;
  for (const R& r : rows) {
    ProjectTreeRow row;
    // The id is taken before the push_back, so the first row gets 1 and the ids match the parent
    // numbers in the table. A row inserted in the middle shifts all later ids and the expectations
    // built on them.
    row.id = int(tree.rows.size()) + 1;
    row.parent = r.parent;
    row.selbst = uint32_t(row.id * 100);
    row.kz = QChar::fromLatin1(r.kz);
    // Padded with blanks to ten characters; the drag test expects the project number back with the
    // padding intact.
    row.kommNr = QStringLiteral("4711      ");
    row.posNr = QString::number(row.id);
    row.losNr = QStringLiteral("01");
    row.posBez1 = QStringLiteral("Aushub");
    row.quantity = 2.0;
    tree.rows.push_back(row);
  }
  return tree;
}

// Puts one pane with the nine-row tree into a shown 600 x 400 window. The tests drive it through
// signals, the selection model and sent key events, so no real mouse or keyboard focus is needed.
class PositionTreePaneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(600, 400);
    // The first callback records the question and gives the answer the test has set in answer_;
    // the second reports the height 30 that the information panel has to keep free at the lower
    // edge. The pane is a child of window_ and goes with it, so nothing here deletes it.
    pane_ = new PositionTreePane(PositionTreeOptions::Tender(),
                                 {[this](const QString& text) {
                                    asked_ = text;
                                    return answer_;
                                  },
                                  [] { return 30; }},
                                 &window_, &window_);
    pane_->setGeometry(0, 0, 250, 400);
    // The window has to be shown, because isVisible() on a child such as the information panel
    // stays false while an ancestor is hidden.
    window_.show();
    pane_->SetTree(SmallTree());
  }

  // Looks the index up afresh on each call, since a plain QModelIndex must not be kept across
  // changes to the model.
  QModelIndex Index(int id) const { return pane_->Model()->IndexOfId(id); }

  // As a click on the row.
  void Select(int id) {
    // ClearAndSelect drops the earlier selection, so the pane extends the selection from this one
    // row. The index becomes current as well, as with a mouse click.
    pane_->View()->selectionModel()->setCurrentIndex(
        Index(id), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers at once and does not take ownership, so the event may live on the stack
    // and the effect can be checked on the next line.
    QCoreApplication::sendEvent(pane_->View(), &press);
  }

  QWidget window_;
  PositionTreePane* pane_ = nullptr;
  // Holds the last question put by the pane; answer_ below is what the callback returns for it.
  QString asked_;
  bool answer_ = false;
};

TEST_F(PositionTreePaneTest, ShowsTheTreeExpandedWithTheFirstRowFocused) {
  PositionTreeModel& model = *pane_->Model();
  // Rows 1 and 8 are the ones with parent 0; the other seven must appear only below them.
  EXPECT_EQ(model.rowCount(), 2);               // the two lots
  EXPECT_EQ(model.rowCount(Index(2)), 3);       // the title's P, X, P
  EXPECT_EQ(model.parent(Index(7)), Index(6));  // by Parent, not by order
  EXPECT_TRUE(pane_->View()->isExpanded(Index(2)));
  EXPECT_EQ(pane_->View()->currentIndex(), Index(1));
  // The focused first row is already selected with everything below it: 1 brings 2 to 7, while 8
  // and 9 belong to the other lot.
  EXPECT_EQ(pane_->SelectedIds(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Pos.-Nr.");
  EXPECT_TRUE(pane_->View()->isColumnHidden(int(PositionTreeColumn::kTotal)));
  EXPECT_FALSE(pane_->View()->isColumnHidden(int(PositionTreeColumn::kQuantity)));
  // The X row shows a fixed caption in column 0 instead of its posNr, which SmallTree sets to "4".
  EXPECT_EQ(model.data(model.IndexOfId(4, 0), Qt::DisplayRole).toString(), "Positionstext");
  EXPECT_TRUE(model.data(model.IndexOfId(1, 0), Qt::FontRole).value<QFont>().bold());

  // The model reference taken at the start is used again after Clear(), so the pane has to empty
  // its model rather than replace it.
  pane_->Clear();
  EXPECT_TRUE(pane_->IsEmpty());
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(PositionTreePaneTest, SelectingARowTakesItsFamilyAlongAndDragsItInChainOrder) {
  struct Case {
    int selected;
    std::vector<int> want;
  };
  // A row brings its ancestors and its descendants, but no siblings: 5 gives 1, 2, 5 without 3 and
  // 4; 2 gives its parent 1 and its children 3, 4, 5, but not 6. The case with 9 must stay last,
  // because the check after the loop reads the selection it leaves.
  for (const Case& c : {Case{5, {1, 2, 5}}, Case{2, {1, 2, 3, 4, 5}}, Case{9, {8, 9}}}) {
    Select(c.selected);
    EXPECT_EQ(pane_->SelectedIds(), c.want) << c.selected;
  }
  EXPECT_EQ(pane_->SelectedPositions(), (std::vector<uint32_t>{800, 900}));

  // The drag data carries the project and the positions in chain order, whatever order the
  // indexes come in.
  PositionTreeModel& model = *pane_->Model();
  EXPECT_TRUE(model.mimeTypes().contains(QString::fromLatin1(kProjectPositionsMime)));
  // mimeData() returns a new object that belongs to the caller. Row 3 is passed twice, with two
  // columns, as a view does for a full-row selection; it may come out only once. No family is
  // added at this stage: 9, 3, 3, 1 gives 100, 300, 900, without 200 or 800.
  const std::unique_ptr<QMimeData> mime(
      model.mimeData({Index(9), Index(3), model.IndexOfId(3, 2), Index(1)}));
  const auto dragged =
      DecodeDraggedPositions(mime->data(QString::fromLatin1(kProjectPositionsMime)));
  // The result is tested before it is dereferenced, as decoding can yield nothing.
  ASSERT_TRUE(dragged);
  EXPECT_EQ(dragged->project, "4711      ");
  EXPECT_EQ(dragged->selbst, (std::vector<uint32_t>{100, 300, 900}));
  // With no plain text in the data, a drop on an ordinary text field has nothing to insert.
  EXPECT_TRUE(mime->text().isEmpty());
  // Nothing is dropped on the tree.
  EXPECT_FALSE(model.flags(Index(3)) & Qt::ItemIsDropEnabled);
  EXPECT_FALSE(pane_->View()->acceptDrops());
}

TEST_F(PositionTreePaneTest, KeysHandTheSelectionOverAndCtrlF5AsksFirst) {
  QSignalSpy added(pane_, &PositionTreePane::addSelected);
  Select(9);
  Key(Qt::Key_F5);
  EXPECT_EQ(added.count(), 1);

  // A refusal must leave everything as it was: no second signal, and the selection is still 8 and
  // 9.
  answer_ = false;
  Key(Qt::Key_F5, Qt::ControlModifier);
  EXPECT_EQ(asked_, "Alle Einträge zur Ausschreibung hinzufügen?");
  EXPECT_EQ(added.count(), 1);
  EXPECT_EQ(pane_->SelectedIds(), (std::vector<int>{8, 9}));

  // On consent the pane first selects all nine rows and then emits the same signal as plain F5, so
  // a receiver can read the selection in both cases.
  answer_ = true;
  Key(Qt::Key_F5, Qt::ControlModifier);
  EXPECT_EQ(added.count(), 2);
  EXPECT_EQ(pane_->SelectedIds().size(), 9u);

  // The selection is narrowed again so that Ctrl+A has something to change; it selects everything
  // but hands nothing over, hence the unchanged count.
  Select(9);
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(pane_->SelectedIds().size(), 9u);
  EXPECT_EQ(added.count(), 2);
}

TEST_F(PositionTreePaneTest, TheInformationPanelFollowsTheMouseAndStaysInsideItsParent) {
  InfoTipPanel& panel = *pane_->InfoTip();
  PositionTreeView& view = *pane_->View();
  // Emitting the view's own signal replaces a real mouse move. The point is in coordinates of the
  // top-level window, which here is also the panel's parent, so y becomes 40 + 10 = 50.
  emit view.hovered(Index(3), QPoint(20, 40));
  ASSERT_TRUE(panel.isVisible());
  EXPECT_TRUE(panel.Text().startsWith("=Information zum Eintrag=\nLos: "));
  // The panel stands 5 pixels to the right of the view, with the view's left edge mapped into the
  // window first.
  EXPECT_EQ(panel.x(), view.mapTo(&window_, QPoint(0, 0)).x() + view.width() + 5);
  EXPECT_EQ(panel.y(), 50);
  // The view's own hint is taken away while the panel shows, so that the two do not appear
  // together.
  EXPECT_TRUE(view.toolTip().isEmpty());

  // Near the lower edge it moves up above the toolbar (30), 5 pixels off.
  emit view.hovered(Index(5), QPoint(20, 390));
  ASSERT_TRUE(panel.isVisible());
  // QRect::bottom() is top + height - 1, hence the + 1. The lower edge lands at 365, whereas 390 +
  // 10 would have put the panel's top at the window's very end.
  EXPECT_EQ(panel.geometry().bottom() + 1, 400 - 30 - 5);
  EXPECT_EQ(panel.size(), InfoTipPanel::Measure(panel.Text(), panel.fontMetrics(), 50));

  // In a narrow window it moves left.
  window_.resize(400, 400);
  emit view.hovered(Index(5), QPoint(20, 40));
  EXPECT_LE(panel.geometry().right() + 1, 400 - 5);

  // A position text shows none, and the tree's hint comes back.
  emit view.hovered(Index(4), QPoint(20, 40));
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(view.toolTip(), "Ziehen Sie die Positionen aus dem Projekt in die Ausschreibung");
}

// Checks the conversion that the fixture cannot show, since there the panel's parent and the
// top-level window coincide.
TEST(PositionTreePanel, FollowsTheMouseInAParentBelowTheTopLevelWindow) {
  QWidget top;
  top.resize(700, 500);
  auto* inner = new QWidget(&top);
  inner->setGeometry(50, 60, 600, 400);
  // Built without callbacks: setting a tree and showing the panel must work with empty ones. The
  // widgets on the heap are owned by top through their parents.
  auto* pane = new PositionTreePane(PositionTreeOptions::Tender(), {}, inner, inner);
  pane->setGeometry(0, 0, 250, 400);
  top.show();
  pane->SetTree(SmallTree());
  emit pane->View()->hovered(pane->Model()->IndexOfId(3), QPoint(70, 100));
  ASSERT_TRUE(pane->InfoTip()->isVisible());
  // 100 in the top-level window is 40 inside inner, which starts at y = 60; the offset of 10 gives
  // 50.
  EXPECT_EQ(pane->InfoTip()->y(), 100 - 60 + 10);
}

TEST_F(PositionTreePaneTest, ThePopupMenuOpensAndClosesTheNodesOfItsSource) {
  // Declared in the test body, it is destroyed before window_ and removes itself from that parent,
  // so it is not deleted twice.
  QTreeView other(&window_);
  pane_->AttachPopup(&other);
  const QList<QAction*> actions = pane_->PopupMenu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text(), "Alle Knoten öffnen");
  EXPECT_EQ(actions[1]->text(), "Alle Knoten schließen");
  // The menu has to open without blocking, or the hide() after it would not be reached. The
  // entries are triggered after closing, so the pane must remember the source beyond the life of
  // the popup.
  emit pane_->View()->customContextMenuRequested(QPoint(5, 5));
  pane_->PopupMenu()->hide();
  actions[1]->trigger();
  EXPECT_FALSE(pane_->View()->isExpanded(Index(1)));
  actions[0]->trigger();
  EXPECT_TRUE(pane_->View()->isExpanded(Index(1)));

  // Opened on the other control, the entries leave the tree alone.
  emit other.customContextMenuRequested(QPoint(5, 5));
  pane_->PopupMenu()->hide();
  actions[1]->trigger();
  EXPECT_TRUE(pane_->View()->isExpanded(Index(1)));
}

// ---- Frame

TEST(WindowFrame, SideBarItemsClickWhenEnabledAndOfferTheirMenuOnARightClick) {
  // The item numbers 0, 1 and 8 are chosen by the caller, may have gaps and are unique across the
  // groups, whereas count() and itemText() speak of the groups.
  ModeSideBar bar;
  const int tender = bar.AddGroup(QStringLiteral("Ausschreibung"));
  const int service = bar.AddGroup(QStringLiteral("Service"));
  bar.AddItem(tender, 0, QStringLiteral("Neue Ausschreibung"),
              QStringLiteral("Neue Ausschreibung erstellen"));
  bar.AddItem(tender, 1, QStringLiteral("Ausschreibung öffnen"), QString());
  bar.AddItem(service, 8, QStringLiteral("Löschen"), QString());
  EXPECT_EQ(bar.count(), 2);
  EXPECT_EQ(bar.itemText(1), "Service");
  EXPECT_EQ(bar.Item(0)->toolTip(), "Neue Ausschreibung erstellen");

  QSignalSpy clicked(&bar, &ModeSideBar::itemClicked);
  QSignalSpy menu(&bar, &ModeSideBar::itemContextMenu);
  bar.SetItemEnabled(0, false);
  // ClickItem() reports whether a click took place: a disabled item and an unknown number both
  // give false and emit nothing.
  EXPECT_FALSE(bar.ClickItem(0));
  EXPECT_FALSE(bar.ClickItem(42));
  EXPECT_TRUE(bar.ClickItem(8));
  bar.show();
  QTest::mouseClick(bar.Item(1), Qt::LeftButton);
  // One click came from ClickItem(8), the other from the mouse; index 1 in the spy is therefore
  // the mouse click, and its first argument is the item's number.
  ASSERT_EQ(clicked.count(), 2);
  EXPECT_EQ(clicked[1][0].toInt(), 1);
  // A press alone is sent, so the menu has to be offered on the press. It must not count as a
  // click too, which the unchanged count below shows.
  QTest::mousePress(bar.Item(1), Qt::RightButton);
  ASSERT_EQ(menu.count(), 1);
  EXPECT_EQ(menu[0][0].toInt(), 1);
  EXPECT_EQ(clicked.count(), 2);
}

TEST(WindowFrame, BusyPanelTakesTheToolbarsPlaceAndDisablesTheAreas) {
  QWidget window;
  // The children are declared after window and so are destroyed before it, each leaving its parent
  // in time.
  QWidget toolbar(&window), head(&window), work(&window);
  BusyPanel busy(&window);
  busy.SetLowerToolbar(&toolbar);
  busy.SetAreas({&head, &work});
  busy.setGeometry(0, 370, 600, 30);
  window.show();

  // The text is set before the busy state starts and outlives its end; StatusText() still returns
  // it further down.
  busy.ShowStatusText(QStringLiteral("Bitte warten, die Ausschreibung wird geöffnet..."));
  busy.ShowBusy(true);
  busy.Progress()->setMaximum(10);
  busy.Progress()->setValue(4);
  EXPECT_TRUE(busy.isVisible());
  EXPECT_FALSE(toolbar.isVisible());
  EXPECT_FALSE(head.isEnabled());
  EXPECT_FALSE(work.isEnabled());
  // The override cursor belongs to the whole application. ShowBusy(false) has to take it back, or
  // it would remain in the tests that follow.
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  // The bar 8 pixels from the right edge, inside the panel.
  EXPECT_EQ(busy.Progress()->geometry().right() + 1, 600 - 8);
  EXPECT_GE(busy.Progress()->x(), 0);

  busy.ShowBusy(false);
  EXPECT_FALSE(busy.isVisible());
  EXPECT_TRUE(toolbar.isVisible());
  EXPECT_TRUE(head.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // The bar starts from 0 again; without the reset the next busy phase would open at 4 of 10.
  EXPECT_EQ(busy.Progress()->value(), 0);
  EXPECT_EQ(busy.StatusText(), "Bitte warten, die Ausschreibung wird geöffnet...");

  // A failure shows the panel again for its text alone, without a progress bar.
  busy.ShowFailure(QStringLiteral("Dateisystem-/Verzeichnis-/Datenbankfehler"));
  EXPECT_TRUE(busy.isVisible());
  EXPECT_FALSE(busy.Progress()->isVisible());
}

TEST(WindowFrame, TextFileMenuStoresShortNamesAndRefusesLongOnes) {
  QTemporaryDir docs;
  // QTemporaryDir::path() ends without a slash. With it added, cutting dir off a chosen path
  // leaves a name such as "Sub/Vortext.RTF" without a leading slash.
  const QString dir = docs.path() + QStringLiteral("/");
  std::map<TextFileKind, QString> stored;
  QStringList errors, infos;
  QString dialogTitle, chosen = dir + QStringLiteral("Sub/Vortext.RTF");
  TextFileHooks hooks;
  // operator[] creates a missing entry, so a kind without a file reads as an empty name.
  hooks.FileName = [&](TextFileKind kind) { return stored[kind]; };
  hooks.SetTextFile = [&](TextFileKind kind, const QString& name) {
    stored[kind] = name;
    return QString();
  };
  hooks.DocumentDirectory = [&] { return dir; };
  hooks.Expand = [&](const QString& name) { return dir + name; };
  // One function serves both dialogs. It reads chosen by reference, so the test changes the user's
  // pick by assigning the variable.
  hooks.ChooseNew =
      hooks.ChooseExisting = [&](const QString& title, const QString& start, const QString&) {
        dialogTitle = title;
        EXPECT_EQ(start, dir);
        return chosen;
      };
  hooks.Error = [&](const QString& text) { errors << text; };
  hooks.Information = [&](const QString& text) { infos << text; };
  TextFileMenu menu(hooks);

  menu.PrepareFor(TextFileKind::kOpening);
  EXPECT_FALSE(menu.EditAction()->isEnabled());
  EXPECT_FALSE(menu.InfoAction()->isEnabled());
  // The new file is written below Sub, and opening a QFile for writing creates no directories.
  ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("Sub")));
  menu.NewFile();
  EXPECT_EQ(dialogTitle, "Vortext neu anlegen");
  // The stored name is relative to the document directory and in lower case, while the file on
  // disk keeps the spelling chosen in the dialog, as the QFile below opens it.
  EXPECT_EQ(stored[TextFileKind::kOpening], "sub/vortext.rtf");
  QFile written(chosen);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll().trimmed(), "{\\rtf1\\ansi\\ansicpg1252\\uc1}");
  // The entries are set for the state at the moment of PrepareFor(), so it is called again now
  // that a file is stored.
  menu.PrepareFor(TextFileKind::kOpening);
  EXPECT_TRUE(menu.InfoAction()->isEnabled());
  menu.FileInformation();
  ASSERT_EQ(infos.size(), 1);
  EXPECT_TRUE(
      infos[0].startsWith("Information zum Vortext\r\n\r\nDateiname: vortext.rtf\r\n"
                          "Verzeichnis: "));

  // The closing text: a chosen file that is not there is passed over; 129 characters are refused.
  menu.PrepareFor(TextFileKind::kClosing);
  chosen = dir + QStringLiteral("fehlt.rtf");
  menu.ChooseFile();
  EXPECT_EQ(dialogTitle, "Abschlußtext auswählen");
  EXPECT_TRUE(stored[TextFileKind::kClosing].isEmpty());
  QString error;
  // The limit counts the name without the directory: 128 characters pass and leave error
  // untouched, 129 return an empty name with the message.
  EXPECT_EQ(TextFileMenu::StoredName(dir + QString(128, u'a'), dir, &error), QString(128, u'a'));
  EXPECT_TRUE(error.isEmpty());
  EXPECT_TRUE(TextFileMenu::StoredName(dir + QString(129, u'a'), dir, &error).isEmpty());
  EXPECT_EQ(error, "Der Dateiname ist zu lang.");
  // 125 letters and ".rtf" make 129, one over the limit.
  chosen = dir + QString(125, u'b') + QStringLiteral(".rtf");
  menu.NewFile();
  // The whole list is compared, so this also shows that the missing file before raised no message.
  EXPECT_EQ(errors, QStringList{"Der Dateiname ist zu lang."});
  EXPECT_TRUE(stored[TextFileKind::kClosing].isEmpty());

  // DropFile() works on the kind prepared last, which is still the closing text at this point.
  menu.PrepareFor(TextFileKind::kOpening);
  menu.DropFile();
  EXPECT_TRUE(stored[TextFileKind::kOpening].isEmpty());
  EXPECT_EQ(TextFileMenu::FieldText(QString()), "(nicht verwendet)");
  // A backslash separates directories as well; only the part after the last separator is shown.
  EXPECT_EQ(TextFileMenu::FieldText(QStringLiteral("sub\\vortext.rtf")), "vortext.rtf");
}

TEST(WindowFrame, RecentListShowsUpToFourEntriesAndHandsOutTheNumber) {
  RecentListMenu menu(QStringLiteral("Zuletzt bearbeitete Ausschreibungen"));
  // The actions are a disabled heading, a separator and four places for entries, all present from
  // the start. SetEntries() has to fill and hide these same objects, because the test goes on
  // using this list.
  const QList<QAction*> actions = menu.actions();
  ASSERT_EQ(actions.size(), 6);
  EXPECT_EQ(actions[0]->text(), "Zuletzt bearbeitete Ausschreibungen");
  EXPECT_FALSE(actions[0]->isEnabled());
  EXPECT_TRUE(actions[1]->isSeparator());

  // The first field is padded with blanks to a fixed column where the project number begins;
  // choosing the entry hands out only the first field, without its blanks.
  const QString a = QStringLiteral("A&1             4711      ");
  const QString b = QStringLiteral("T099            4712      ");
  menu.SetEntries({a, b});
  EXPECT_EQ(menu.Entries(), (QStringList{a, b}));
  // Index 4 is the third place, empty with two entries and therefore hidden.
  EXPECT_FALSE(actions[4]->isVisible());
  QSignalSpy chosen(&menu, &RecentListMenu::chosen);
  actions[2]->trigger();
  ASSERT_EQ(chosen.count(), 1);
  EXPECT_EQ(chosen[0][0].toString(), "A&1");
  // A single ampersand in an action's text marks a shortcut key, so it is doubled for display; the
  // signal still carries "A&1".
  EXPECT_EQ(actions[2]->text(), "A&&1             4711      ");
}

}  // namespace
