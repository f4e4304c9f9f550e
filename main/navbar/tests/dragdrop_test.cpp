// Drag sources and drop targets: the one format a text source offers, the registration rules of
// a drop target, which drags a window's handlers take or refuse (synthetic drag events, as the
// offscreen platform runs no drag loop), and the file names of a file drop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include "WKDropSource.h"
#include "oledrop.h"

namespace {

const QString kPositionText = QStringLiteral("WR 1\t2 St\tKabel NYM-J 3x1,5\r\nLängs verlegt\r\n");

std::unique_ptr<TDropTextSource> TextSource(const QString& text) {
  auto source = std::make_unique<TDropTextSource>();
  source->SetText(text);
  return source;
}

TEST(TDropTextSource, OffersExactlyOneTextFormat) {
  const auto source = TextSource(kPositionText);
  EXPECT_EQ(source->formats(), QStringList({"text/plain"}));
  EXPECT_TRUE(source->hasText());
  EXPECT_EQ(source->text(), kPositionText);
  EXPECT_EQ(source->data("text/plain"), kPositionText.toUtf8());
  // Other formats (rich text, streams, files) get no data.
  for (const char* other :
       {"text/html", "text/plain;charset=utf-16", "application/octet-stream", "text/uri-list"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(source->hasFormat(other));
    EXPECT_TRUE(source->data(other).isEmpty());
  }
  EXPECT_FALSE(source->hasUrls());
  EXPECT_FALSE(source->hasHtml());

  const auto empty = TextSource(QString());
  EXPECT_TRUE(empty->hasFormat("text/plain"));
  EXPECT_TRUE(empty->data("text/plain").isEmpty());
}

// A window with a drop target and handlers that record what they see.
struct TargetWindow {
  QWidget window;
  IWCDropTarget* target = IWCDropTarget::Create(&window);
  QStringList calls;
  QString dropped;

  TargetWindow() { window.resize(200, 100); }
  // Takes text drags from anywhere.
  void TakeText() {
    target->OnDragOver = [this](ToleDragObject& drag, const QPoint& pos, TDragState state) {
      calls << QStringLiteral("over %1 %2,%3").arg(int(state)).arg(pos.x()).arg(pos.y());
      return drag.Data() && drag.Data()->hasText();
    };
    target->OnDragDrop = [this](ToleDragObject& drag, const QPoint& pos) {
      calls << QStringLiteral("drop %1,%2").arg(pos.x()).arg(pos.y());
      dropped = drag.Data()->text();
    };
  }
  // Takes only drags that it started itself.
  void TakeOwnOnly() {
    target->OnDragOver = [this](ToleDragObject& drag, const QPoint&, TDragState) {
      return drag.Source() == &window;
    };
    target->OnDragDrop = [this](ToleDragObject& drag, const QPoint&) { calls << "drop"; };
  }
};

// Sends enter, move and drop as a drag loop would, and gives back whether each was taken.
struct DragResult {
  bool enter = false;
  bool move = false;
  bool drop = false;
  Qt::DropAction action = Qt::IgnoreAction;
};
DragResult DragOnto(QWidget& window, const QMimeData& data, QPoint pos) {
  DragResult result;
  const Qt::DropActions actions = Qt::MoveAction | Qt::CopyAction;
  QDragEnterEvent enter(pos, actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  result.enter = enter.isAccepted();
  QDragMoveEvent move(pos + QPoint(5, 5), actions, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &move);
  result.move = move.isAccepted();
  QDropEvent drop(pos + QPoint(5, 5), actions, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  result.drop = drop.isAccepted();
  result.action = drop.dropAction();
  return result;
}

TEST(IWCDropTarget, RegistersOncePerWindowAndLivesWithIt) {
  try {
    IWCDropTarget::Create(nullptr);
    FAIL() << "no window accepted";
  } catch (const EOleDropError& e) {
    EXPECT_STREQ(e.what(), "RegisterDragDrop failed, invalide hwnd ");
  }
  auto* window = new QWidget;
  QPointer<IWCDropTarget> target = IWCDropTarget::Create(window);
  EXPECT_TRUE(window->acceptDrops());
  EXPECT_EQ(target->Window(), window);
  try {
    IWCDropTarget::Create(window);
    FAIL() << "second registration accepted";
  } catch (const EOleDropError& e) {
    EXPECT_STREQ(e.what(), "RegisterDragDrop failed, already registered");
  }
  target->Revoke();
  EXPECT_FALSE(window->acceptDrops());
  EXPECT_EQ(target->Window(), nullptr);
  QPointer<IWCDropTarget> again = IWCDropTarget::Create(window);
  delete window;
  EXPECT_TRUE(again.isNull());
  EXPECT_TRUE(target.isNull());
}

TEST(IWCDropTarget, HandsTextDragsToAWindowThatTakesText) {
  TargetWindow w;
  w.TakeText();
  const auto source = TextSource(kPositionText);
  const DragResult result = DragOnto(w.window, *source, QPoint(10, 20));
  EXPECT_TRUE(result.enter);
  EXPECT_TRUE(result.move);
  EXPECT_TRUE(result.drop);
  EXPECT_EQ(result.action, Qt::CopyAction);
  EXPECT_EQ(w.calls, QStringList({"over 0 10,20", "over 2 15,25", "drop 15,25"}));
  EXPECT_EQ(w.dropped, kPositionText);
  EXPECT_EQ(w.target->DragObject(), nullptr);
}

TEST(IWCDropTarget, RefusedDragsDeliverNothing) {
  const auto text = TextSource(kPositionText);
  QMimeData html;
  html.setHtml(QStringLiteral("<b>fett</b>"));
  struct Case {
    const char* name;
    std::function<void(TargetWindow&)> handlers;
    const QMimeData* data;
  };
  const Case cases[] = {
      {"window that takes only its own drags, foreign text", &TargetWindow::TakeOwnOnly,
       text.get()},
      {"window that takes text, no text offered", &TargetWindow::TakeText, &html},
      {"window without handlers", [](TargetWindow&) {}, text.get()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetWindow w;
    c.handlers(w);
    const DragResult result = DragOnto(w.window, *c.data, QPoint(10, 20));
    EXPECT_FALSE(result.enter);
    EXPECT_FALSE(result.move);
    EXPECT_FALSE(result.drop);
    EXPECT_FALSE(w.calls.filter("drop").size());
    EXPECT_TRUE(w.dropped.isEmpty());
  }
}

TEST(IWCDropTarget, LeavingEndsTheDragObject) {
  TargetWindow w;
  w.TakeText();
  const auto source = TextSource(QStringLiteral("x"));
  QDragEnterEvent enter(QPoint(3, 4), Qt::CopyAction, source.get(), Qt::LeftButton,
                        Qt::ControlModifier);
  QApplication::sendEvent(&w.window, &enter);
  ASSERT_NE(w.target->DragObject(), nullptr);
  EXPECT_EQ(w.target->DragObject()->Keys(), Qt::ControlModifier);
  QDragLeaveEvent leave;
  QApplication::sendEvent(&w.window, &leave);
  EXPECT_EQ(w.target->DragObject(), nullptr);
  EXPECT_EQ(w.calls, QStringList({"over 0 3,4", "over 1 3,4"}));
}

TEST(ToleDragObject, FileNamesAreTheDroppedLocalFilesReadOnce) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString first = dir.filePath(QStringLiteral("Angebot 4711.docx"));
  const QString second = dir.filePath(QStringLiteral("Aufmaß.pdf"));
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(first), QUrl(QStringLiteral("https://example.org/x.pdf")),
                 QUrl::fromLocalFile(second)});
  ToleDragObject drag(&files, nullptr, Qt::NoModifier, Qt::LeftButton);
  EXPECT_TRUE(drag.HasFiles());
  EXPECT_EQ(drag.FileNames(), QStringList({first, second}));
  files.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("später.txt")))});
  EXPECT_EQ(drag.FileNames(), QStringList({first, second}));

  const auto text = TextSource(QStringLiteral("kein Dateiname"));
  ToleDragObject textDrag(text.get(), nullptr, Qt::NoModifier, Qt::LeftButton);
  EXPECT_FALSE(textDrag.HasFiles());
  try {
    textDrag.FileNames();
    FAIL() << "a text drag gave file names";
  } catch (const EOleDropError& e) {
    EXPECT_STREQ(e.what(), "IDataObject.GetData failed");
  }
}

}  // namespace
