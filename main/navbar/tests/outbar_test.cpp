// The navigation bar as a widget on the offscreen platform: its geometry in the bar's font,
// clicks on items, captions, headers and scroll buttons, hot tracking, keys, marking and moving
// items, renaming in place, the delayed actions (drag start, opening a page a drag rests on,
// scrolling while a drag rests on a button) and files dropped from outside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "InplaceEdit.h"
#include "TestPrint.h"
#include "WKOutBar.h"

namespace {

constexpr int kDelay = 100;  // ms; the bar's own default of 800 is asserted once

void SendMouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers mods = {}) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, mods);
  QApplication::sendEvent(widget, &event);
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QTest::qWait(5);
  }
  return true;
}

// Serves events until a delay started now has run out. The bar's delay, started before, has run
// out by then as well: a thread's precise timers run in the order they are due.
void RunOutDelay() {
  QTimer after;
  after.setSingleShot(true);
  after.setTimerType(Qt::PreciseTimer);
  QSignalSpy ran(&after, &QTimer::timeout);
  after.start(kDelay);
  ASSERT_TRUE(ran.wait(30 * kDelay));
}

struct BarFixture : ::testing::Test {
  TOutBar bar;
  QStringList events;

  void SetUp() override {
    bar.SetBorderStyle(bsNone);
    bar.SetSmoothSpeed(0);
    bar.SetDelay(kDelay);
    bar.resize(150, 400);
    bar.OnClick = [this](TCustomOutBar* sender) {
      events << "click " + sender->GetSelectedItem()->Caption();
    };
    bar.OnDblClick = [this](TCustomOutBar* sender) {
      events << "dblclick " + sender->GetSelectedItem()->Caption();
    };
    bar.OnPageChange = [this](TCustomOutBar* sender) {
      events << QStringLiteral("page %1").arg(sender->GetActivePageIndex());
    };
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  }
  void TearDown() override { SetOutBarCommandHandler(nullptr); }

  // Pages "Seite0".., items "E<page>.<item>"; page 0 active.
  void Build(std::vector<int> items) {
    for (size_t p = 0; p < items.size(); ++p) {
      TOutPage* page = bar.Pages().AddPage();
      page->SetCaption(QStringLiteral("Seite%1").arg(p));
      for (int i = 0; i < items[p]; ++i) {
        page->AddItem()->SetCaption(QStringLiteral("E%1.%2").arg(p).arg(i));
      }
    }
    bar.SetActivePageIndex(0);
    events.clear();
  }
  TOutPage* Page(int p) { return bar.Pages().GetPage(p); }
  TOutItem* Item(int p, int i) { return Page(p)->GetItem(i); }
  QPoint OnImage(TOutItem* item) { return item->ImageRect().center(); }
  QPoint OnCaption(TOutItem* item) { return item->TextRect().center(); }
  QPoint OnHeader(int p) { return Page(p)->ImageRect().center(); }

  void Move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton) {
    SendMouse(&bar, QEvent::MouseMove, pos, buttons);
  }
  void Press(QPoint pos, Qt::KeyboardModifiers mods = {}) {
    SendMouse(&bar, QEvent::MouseButtonPress, pos, Qt::LeftButton, mods);
  }
  void Release(QPoint pos, Qt::KeyboardModifiers mods = {}) {
    SendMouse(&bar, QEvent::MouseButtonRelease, pos, Qt::NoButton, mods);
  }
  void Click(QPoint pos, Qt::KeyboardModifiers mods = {}) {
    Move(pos);
    Press(pos, mods);
    Release(pos, mods);
  }
  void DoubleClick(QPoint pos) {
    Click(pos);
    SendMouse(&bar, QEvent::MouseButtonDblClick, pos, Qt::LeftButton);
    Release(pos);
  }
  // Holds the left button on an item until the bar drags it.
  void StartDrag(TOutItem* item) {
    Move(OnImage(item));
    Press(OnImage(item));
    ASSERT_TRUE(WaitUntil([&] { return bar.DraggedItem() == item; }));
  }
  QStringList Captions(int p) {
    QStringList captions;
    for (int i = 0; i < Page(p)->GetItemCount(); ++i) captions << Item(p, i)->Caption();
    return captions;
  }
};

TEST_F(BarFixture, GeometryFollowsTheFontTheBorderAndTheImageList) {
  TOutBar fresh;
  EXPECT_EQ(fresh.Delay(), 800);
  EXPECT_EQ(fresh.width(), 150);
  EXPECT_EQ(fresh.SmoothSpeed(), 24);
  EXPECT_EQ(fresh.imgShellFile(), -1);
  EXPECT_EQ(fresh.Style(), osLargeIcon);
  EXPECT_EQ(fresh.GetActivePageIndex(), -1);

  Build({2, 20, 1});
  Item(1, 0)->SetVisible(false);
  bar.SetActivePageIndex(1);
  const int h = bar.fontMetrics().height();
  const int header = h + 6;
  EXPECT_EQ(Page(0)->ImageRect(), QRect(0, 0, 150, header));
  EXPECT_EQ(Page(1)->ImageRect(), QRect(0, header, 150, header));
  EXPECT_EQ(Page(2)->ImageRect(), QRect(0, 400 - header, 150, header));
  // The hidden first item takes no place; the next one starts 32 / 3 below the active header.
  EXPECT_TRUE(Item(1, 0)->ImageRect().isEmpty());
  EXPECT_EQ(Item(1, 1)->ImageRect(), QRect(59, 2 * header + 10, 32, 32));
  EXPECT_EQ(bar.Layout().topButton, EdgeRect(130, header + h + 8, 146, header + h + 24));
  EXPECT_TRUE(bar.Layout().bottomButton.isEmpty());
  Page(1)->SetFirstItem(2);
  EXPECT_EQ(bar.Layout().bottomButton, EdgeRect(130, 400 - header - 24, 146, 400 - header - 8));

  // A single border takes two pixels on each side; the image list sets the image size.
  bar.SetBorderStyle(bsSingle);
  bar.SetLargeImages({QSize(24, 24), {}});
  EXPECT_EQ(Page(0)->ImageRect(), QRect(2, 2, 146, header));
  EXPECT_EQ(Item(1, 2)->ImageRect(), QRect(2 + 73 - 12, 2 + 2 * header + 8, 24, 24));
  EXPECT_EQ(bar.Layout().topButton.right(), 150 - 2 - 4 - 1);
}

TEST_F(BarFixture, ClicksOnItemsFollowTheStyle) {
  Build({3, 1});
  // Large icons: the caption only selects, the image clicks.
  Click(OnCaption(Item(0, 1)));
  EXPECT_EQ(bar.GetSelectedItem(), Item(0, 1));
  EXPECT_TRUE(events.isEmpty());
  Click(OnImage(Item(0, 2)));
  EXPECT_EQ(events, QStringList({"click E0.2"}));
  // Small icons: anywhere on the item clicks.
  bar.SetStyle(osSmallIcon);
  Click(OnCaption(Item(0, 0)));
  EXPECT_EQ(events.last(), "click E0.0");
  // A disabled item neither becomes hot nor reacts.
  Item(0, 1)->SetEnabled(false);
  Move(OnImage(Item(0, 1)));
  EXPECT_EQ(bar.HotItem(), nullptr);
  Click(OnImage(Item(0, 1)));
  EXPECT_EQ(bar.GetSelectedItem(), Item(0, 0));
  EXPECT_EQ(events.size(), 2);
}

TEST_F(BarFixture, HotItemIsTheEnabledItemUnderTheMouse) {
  Build({2, 1});
  Move(OnImage(Item(0, 0)));
  EXPECT_EQ(bar.HotItem(), Item(0, 0));
  Move(OnCaption(Item(0, 1)));
  EXPECT_EQ(bar.HotItem(), Item(0, 1));
  Move(OnHeader(1));
  EXPECT_EQ(bar.HotItem(), nullptr);
  Move(OnImage(Item(0, 0)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&bar, &leave);
  EXPECT_EQ(bar.HotItem(), nullptr);
}

TEST_F(BarFixture, HeadersOpenTheirPage) {
  Build({1, 1, 1});
  Click(OnHeader(2));
  EXPECT_EQ(bar.GetActivePageIndex(), 2);
  EXPECT_TRUE(Page(2)->Selected());
  EXPECT_FALSE(Page(0)->Selected());
  Page(1)->SetEnabled(false);
  Click(OnHeader(1));
  EXPECT_EQ(bar.GetActivePageIndex(), 2);
  Click(OnHeader(2));  // already active: no second notice
  EXPECT_EQ(events, QStringList({"page 2"}));
  bar.SetActivePageIndex(7);
  EXPECT_EQ(bar.GetActivePageIndex(), 2);
}

TEST_F(BarFixture, MenuItemsPostTheirCommandAfterOnClick) {
  Build({2});
  Item(0, 1)->SetItemType(itscMenu);
  Item(0, 1)->SetTag(4711);
  SetOutBarCommandHandler(
      [this](int command) { events << QStringLiteral("command %1").arg(command); });
  Click(OnImage(Item(0, 0)));
  Click(OnImage(Item(0, 1)));
  EXPECT_EQ(events, QStringList({"click E0.0", "click E0.1"}));  // posted, not sent
  QApplication::processEvents();
  EXPECT_EQ(events, QStringList({"click E0.0", "click E0.1", "command 4711"}));
}

TEST_F(BarFixture, ScrollButtonsScrollTheActivePage) {
  for (TOutBarStyle style : {osLargeIcon, osSmallIcon}) {
    SCOPED_TRACE(style);
    bar.Pages().Clear();
    bar.SetStyle(style);
    Build({60});
    ASSERT_FALSE(bar.Layout().topButton.isEmpty());
    // In the small style captions reach the right edge: the button lies over them.
    Click(bar.Layout().topButton.center());
    Click(bar.Layout().topButton.center());
    EXPECT_EQ(Page(0)->FirstItem(), 2);
    EXPECT_TRUE(events.isEmpty());
    ASSERT_FALSE(bar.Layout().bottomButton.isEmpty());
    Click(bar.Layout().bottomButton.center());
    EXPECT_EQ(Page(0)->FirstItem(), 1);
  }
}

TEST_F(BarFixture, KeysSelectClickAndChangePages) {
  Build({3, 1, 1});
  QTest::keyClick(&bar, Qt::Key_Return);  // nothing selected
  QTest::keyClick(&bar, Qt::Key_Up);
  EXPECT_EQ(bar.GetSelectedItem(), nullptr);
  QTest::keyClick(&bar, Qt::Key_Down);
  EXPECT_EQ(bar.GetSelectedItem(), Item(0, 0));
  QTest::keyClick(&bar, Qt::Key_Down);
  QTest::keyClick(&bar, Qt::Key_Down);
  QTest::keyClick(&bar, Qt::Key_Down);
  EXPECT_EQ(bar.GetSelectedItem(), Item(0, 2));
  QTest::keyClick(&bar, Qt::Key_Up);
  QTest::keyClick(&bar, Qt::Key_Return);
  EXPECT_EQ(events, QStringList({"click E0.1"}));
  QTest::keyClick(&bar, Qt::Key_PageUp);
  EXPECT_EQ(bar.GetActivePageIndex(), 0);
  QTest::keyClick(&bar, Qt::Key_PageDown);
  QTest::keyClick(&bar, Qt::Key_PageDown);
  QTest::keyClick(&bar, Qt::Key_PageDown);
  EXPECT_EQ(bar.GetActivePageIndex(), 2);
  QTest::keyClick(&bar, Qt::Key_PageUp);
  EXPECT_EQ(bar.GetActivePageIndex(), 1);
  // Each page keeps its own selection.
  EXPECT_EQ(Page(0)->SelectedItem(), Item(0, 1));
}

TEST_F(BarFixture, MarkedItemsMoveIntoTheActivePage) {
  Build({3, 3});
  Click(OnCaption(Item(0, 2)), Qt::ControlModifier);
  Click(OnCaption(Item(0, 0)), Qt::ControlModifier);
  Click(OnImage(Item(0, 1)), Qt::ControlModifier);  // the image does not mark: it clicks
  EXPECT_EQ(events, QStringList({"click E0.1"}));
  EXPECT_TRUE(Item(0, 2)->Marked());
  EXPECT_EQ(bar.MarkedItems(), std::vector<TOutItem*>({Item(0, 2), Item(0, 0)}));
  QTest::keyClick(&bar, Qt::Key_Escape);
  EXPECT_TRUE(bar.MarkedItems().empty());
  EXPECT_FALSE(Item(0, 2)->Marked());

  // Marked in this order: E0.2 (mouse), E0.0 (Ctrl+Insert on the selected item).
  Click(OnCaption(Item(0, 2)), Qt::ControlModifier);
  Page(0)->SetSelectedItem(Item(0, 0));
  QTest::keyClick(&bar, Qt::Key_Insert, Qt::ControlModifier);
  // Into page 1 at its selected item's place, one after the other.
  bar.SetActivePageIndex(1);
  Page(1)->SetSelectedIndex(1);
  QTest::keyClick(&bar, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Captions(1), QStringList({"E1.0", "E0.2", "E0.0", "E1.1", "E1.2"}));
  EXPECT_EQ(Captions(0), QStringList({"E0.1"}));
  EXPECT_TRUE(bar.MarkedItems().empty());
  EXPECT_FALSE(Item(1, 1)->Marked());

  // Without a selected item they are appended.
  bar.SetActivePageIndex(0);
  Page(0)->SetSelectedIndex(-1);
  Click(OnCaption(Item(0, 0)), Qt::ControlModifier);
  bar.SetActivePageIndex(1);
  Page(1)->SetSelectedIndex(-1);
  QTest::keyClick(&bar, Qt::Key_Insert, Qt::ShiftModifier);
  EXPECT_EQ(Captions(1).last(), "E0.1");
  EXPECT_EQ(Page(0)->GetItemCount(), 0);
}

TEST_F(BarFixture, DoubleClickRenamesInPlaceWhenEditingIsAllowed) {
  Build({2, 1});
  DoubleClick(OnCaption(Item(0, 0)));  // CanEdit off: a double click
  EXPECT_EQ(bar.InplaceEditor(), nullptr);
  EXPECT_EQ(events.last(), "dblclick E0.0");

  bar.SetCanEdit(true);
  DoubleClick(OnCaption(Item(0, 1)));
  TInplaceEdit* editor = bar.InplaceEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->geometry().topLeft(), Item(0, 1)->TextRect().topLeft());
  EXPECT_EQ(editor->Text(), "E0.1");
  EXPECT_TRUE(editor->textCursor().hasSelection());
  // While it is open the bar ignores the mouse and its keys; a click elsewhere leaves it open.
  events.clear();
  Click(OnImage(Item(0, 0)));
  Click(OnHeader(1));
  EXPECT_TRUE(events.isEmpty());
  EXPECT_EQ(bar.InplaceEditor(), editor);
  EXPECT_EQ(editor->GetResult(), TInplaceEdit::Result::Editing);
  QTest::keyClicks(editor, QStringLiteral("Kassenbuch"));
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(bar.InplaceEditor(), nullptr);
  EXPECT_EQ(Item(0, 1)->Caption(), "Kassenbuch");
  EXPECT_TRUE(events.isEmpty());

  // Escape keeps the caption; page headers rename the same way.
  DoubleClick(OnHeader(0));
  ASSERT_NE(bar.InplaceEditor(), nullptr);
  EXPECT_EQ(bar.InplaceEditor()->geometry(), Page(0)->ImageRect());
  QTest::keyClicks(bar.InplaceEditor(), QStringLiteral("Neu"));
  QTest::keyClick(bar.InplaceEditor(), Qt::Key_Escape);
  EXPECT_EQ(Page(0)->Caption(), "Seite0");
  DoubleClick(OnHeader(0));
  QTest::keyClicks(bar.InplaceEditor(), QStringLiteral("Kasse"));
  QTest::keyClick(bar.InplaceEditor(), Qt::Key_Enter);
  EXPECT_EQ(Page(0)->Caption(), "Kasse");

  // A double click on the image, or on a read-only item, is a double click.
  events.clear();
  DoubleClick(OnImage(Item(0, 0)));
  Item(0, 1)->SetReadOnly(true);
  DoubleClick(OnCaption(Item(0, 1)));
  EXPECT_EQ(bar.InplaceEditor(), nullptr);
  EXPECT_EQ(events.filter("dblclick"), QStringList({"dblclick E0.0", "dblclick Kassenbuch"}));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(bar.findChildren<TInplaceEdit*>().size(), 0);
}

TEST_F(BarFixture, CtrlEnterRenamesOnlyWhereEditingIsAllowed) {
  struct Case {
    bool canEdit;
    bool readOnly;
    bool enabled;
    bool renames;
  };
  const Case cases[] = {{true, false, true, true},
                        {false, false, true, false},
                        {true, true, true, false},
                        {true, false, false, false}};
  Build({1});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canEdit << c.readOnly << c.enabled);
    bar.SetCanEdit(c.canEdit);
    Item(0, 0)->SetReadOnly(c.readOnly);
    Item(0, 0)->SetEnabled(c.enabled);
    Page(0)->SetSelectedItem(Item(0, 0));
    QTest::keyClick(&bar, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(bar.InplaceEditor() != nullptr, c.renames);
    if (bar.InplaceEditor()) QTest::keyClick(bar.InplaceEditor(), Qt::Key_Escape);
  }
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(BarFixture, HoldingTheButtonOnAnItemStartsADragAfterTheDelay) {
  Build({3});
  // Released earlier: an ordinary click; the delay running out later does nothing.
  Move(OnImage(Item(0, 1)));
  Press(OnImage(Item(0, 1)));
  Release(OnImage(Item(0, 1)));
  RunOutDelay();
  EXPECT_EQ(bar.DraggedItem(), nullptr);
  EXPECT_EQ(events, QStringList({"click E0.1"}));

  // Held: the item is dragged; releasing it over its own place moves nothing and clicks nothing.
  StartDrag(Item(0, 1));
  Release(OnImage(Item(0, 1)));
  EXPECT_EQ(bar.DraggedItem(), nullptr);
  EXPECT_EQ(events.size(), 1);
  EXPECT_EQ(Captions(0), QStringList({"E0.0", "E0.1", "E0.2"}));

  // Escape gives the drag up; the release that follows only ends the press.
  StartDrag(Item(0, 1));
  QTest::keyClick(&bar, Qt::Key_Escape);
  EXPECT_EQ(bar.DraggedItem(), nullptr);
  Move(OnImage(Item(0, 2)), Qt::LeftButton);
  Release(OnImage(Item(0, 2)));
  EXPECT_EQ(Captions(0), QStringList({"E0.0", "E0.1", "E0.2"}));
  EXPECT_EQ(events.size(), 1);
}

TEST_F(BarFixture, DraggedItemsMoveWithinAndBetweenPages) {
  Build({3, 3});
  // Within its page onto another item: it takes that item's place.
  StartDrag(Item(0, 0));
  Move(OnImage(Item(0, 2)), Qt::LeftButton);
  Release(OnImage(Item(0, 2)));
  EXPECT_EQ(Captions(0), QStringList({"E0.1", "E0.2", "E0.0"}));

  // Resting on another page's header opens it after the delay, then onto one of its items.
  StartDrag(Item(0, 1));
  Move(OnHeader(1), Qt::LeftButton);
  EXPECT_EQ(bar.HoverPage(), Page(1));
  ASSERT_TRUE(WaitUntil([&] { return bar.GetActivePageIndex() == 1; }));
  EXPECT_EQ(bar.HoverPage(), nullptr);
  Move(OnImage(Item(1, 1)), Qt::LeftButton);
  Release(OnImage(Item(1, 1)));
  EXPECT_EQ(Captions(1), QStringList({"E1.0", "E0.2", "E1.1", "E1.2"}));
  EXPECT_EQ(Captions(0), QStringList({"E0.1", "E0.0"}));

  // Dropped on another page's header: appended there and shown first; that page opens.
  StartDrag(Item(1, 0));
  Move(OnHeader(0), Qt::LeftButton);
  Release(OnHeader(0));
  EXPECT_EQ(bar.GetActivePageIndex(), 0);
  EXPECT_EQ(Captions(0), QStringList({"E0.1", "E0.0", "E1.0"}));
  EXPECT_EQ(Page(0)->FirstItem(), 2);
  EXPECT_EQ(events, QStringList({"page 1", "page 0"}));
}

TEST_F(BarFixture, APendingPageOpeningEndsWhenTheDragMovesBack) {
  Build({3, 3});
  StartDrag(Item(0, 0));
  Move(OnHeader(1), Qt::LeftButton);
  QTest::qWait(kDelay / 5);
  Move(OnImage(Item(0, 2)), Qt::LeftButton);
  RunOutDelay();
  EXPECT_EQ(bar.GetActivePageIndex(), 0);
  EXPECT_EQ(bar.HoverPage(), nullptr);
  Release(OnImage(Item(0, 2)));
}

TEST_F(BarFixture, ADragRestingOnAScrollButtonScrollsUntilTheEnd) {
  bar.resize(150, 200);
  Build({6});
  StartDrag(Item(0, 0));
  ASSERT_FALSE(bar.Layout().topButton.isEmpty());
  // One step per delay, the last at the last item, where the button goes away.
  QElapsedTimer resting;
  resting.start();
  Move(bar.Layout().topButton.center(), Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return Page(0)->FirstItem() == 5; }));
  EXPECT_GE(resting.elapsed(), 5 * kDelay);
  RunOutDelay();
  EXPECT_EQ(Page(0)->FirstItem(), 5);
  EXPECT_TRUE(bar.Layout().topButton.isEmpty());
  Release(QPoint(5, 5));

  // Scrolling ends with the drag.
  Page(0)->SetFirstItem(0);
  StartDrag(Item(0, 0));
  Move(bar.Layout().topButton.center(), Qt::LeftButton);
  Release(bar.Layout().topButton.center());
  RunOutDelay();
  EXPECT_EQ(Page(0)->FirstItem(), 0);
}

TEST_F(BarFixture, FilesFromOutsideBecomeItemsWhenTheBarTakesThem) {
  Build({1, 1});
  QMimeData files;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QStringList names = {dir.filePath("Angebot 4711.docx"), dir.filePath("Aufmaß.pdf")};
  files.setUrls({QUrl::fromLocalFile(names[0]), QUrl::fromLocalFile(names[1])});
  QMimeData text;
  text.setText(QStringLiteral("Position"));
  auto enter = [&](const QMimeData& data, QPoint pos) {
    QDragEnterEvent event(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &event);
    return event.isAccepted();
  };
  auto leave = [&] {
    QDragLeaveEvent event;
    QApplication::sendEvent(&bar, &event);
  };
  EXPECT_FALSE(enter(files, OnHeader(1)));  // imgShellFile -1: refused
  leave();
  bar.SetimgShellFile(3);
  EXPECT_FALSE(enter(text, OnHeader(1)));  // no files: refused
  leave();

  int changes = 0;
  bar.OnChange = [&](TCustomOutBar*) { ++changes; };
  ASSERT_TRUE(enter(files, OnHeader(1)));
  QDragMoveEvent move(OnHeader(1), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
  ASSERT_TRUE(WaitUntil([&] { return bar.GetActivePageIndex() == 1; }));
  QDropEvent drop(OnImage(Item(1, 0)), Qt::CopyAction, &files, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&bar, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(Captions(1), QStringList({"E1.0", names[0], names[1]}));
  EXPECT_EQ(Item(1, 2)->ImageIndex(), 3);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(bar.GetActivePageIndex(), 1);
}

TEST_F(BarFixture, RemovedObjectsAreForgotten) {
  Build({2, 2});
  Move(OnImage(Item(0, 0)));
  Click(OnCaption(Item(0, 1)), Qt::ControlModifier);
  ASSERT_EQ(bar.HotItem(), Item(0, 1));
  bar.Pages().DeletePage(Page(0));
  EXPECT_EQ(bar.HotItem(), nullptr);
  EXPECT_TRUE(bar.MarkedItems().empty());
  EXPECT_EQ(bar.ActivePage(), nullptr);
  // Without active page every header stacks from the top.
  EXPECT_EQ(Page(0)->ImageRect().top(), 0);

  bar.SetActivePageIndex(0);
  bool allow = false;
  bar.OnDeleteItem = [&](TCustomOutBar*, TOutItem* item, bool& canDelete) {
    events << "delete? " + item->Caption();
    EXPECT_TRUE(canDelete);
    canDelete = allow;
  };
  bar.DeleteItem(Item(0, 0));
  allow = true;
  Item(0, 1)->SetReadOnly(true);
  bar.DeleteItem(Item(0, 1));
  bar.DeleteItem(Item(0, 0));
  EXPECT_EQ(events, QStringList({"page 0", "delete? E1.0", "delete? E1.0"}));
  EXPECT_EQ(Captions(0), QStringList({"E1.1"}));
}

TEST_F(BarFixture, AnimatedPageSwitchEndsOnTheNewPage) {
  Build({4, 4, 4});
  bar.SetSmoothSpeed(24);
  Click(OnHeader(2));
  EXPECT_EQ(bar.GetActivePageIndex(), 2);
  EXPECT_EQ(Page(2)->ImageRect().top(), 2 * (bar.fontMetrics().height() + 6));
  Click(OnHeader(0));
  EXPECT_EQ(bar.GetActivePageIndex(), 0);
  EXPECT_EQ(events, QStringList({"page 2", "page 0"}));
  EXPECT_FALSE(Item(0, 0)->ImageRect().isEmpty());
}

TEST_F(BarFixture, PaintingBlendsDisabledImagesAndHighlightsMarkedCaptions) {
  QPixmap red(32, 32);
  red.fill(Qt::red);
  bar.SetLargeImages({QSize(32, 32), {red}});
  bar.SetBackGroundColor(QColor(0, 0, 200));
  Build({3});
  for (int i = 0; i < 3; ++i) Item(0, i)->SetImageIndex(0);
  Item(0, 1)->SetEnabled(false);
  Click(OnCaption(Item(0, 2)), Qt::ControlModifier);
  Move(OnImage(Item(0, 0)));
  const QImage image = bar.grab().toImage();
  auto at = [&](QPoint p) { return image.pixelColor(p); };
  EXPECT_EQ(at(OnImage(Item(0, 0))), QColor(Qt::red));
  const QColor blended = at(OnImage(Item(0, 1)));
  EXPECT_NEAR(blended.red(), 128, 2);
  EXPECT_NEAR(blended.blue(), 100, 2);
  EXPECT_EQ(at(Item(0, 2)->TextRect().topLeft()),
            QApplication::palette().color(QPalette::Highlight));
  EXPECT_EQ(at(Item(0, 1)->TextRect().topLeft()), QColor(0, 0, 200));
  // The hot item's raised frame lies one pixel outside its image.
  const QRect frame = Item(0, 0)->ImageRect().adjusted(-1, -1, 0, 0);
  EXPECT_EQ(at(frame.topLeft()), QApplication::palette().color(QPalette::Light));
  EXPECT_EQ(at(Item(0, 1)->ImageRect().adjusted(-1, -1, 0, 0).topLeft()), QColor(0, 0, 200));
}

}  // namespace
