// Drop targets: how a window takes drags from other applications (files, text) and from other
// widgets of the program through its ordinary drag-over and drop handlers.
//
// IWCDropTarget::Create registers a target for a window; the target is a child of the window and
// lives as long as it, or until Revoke. For every drag over the window it keeps a ToleDragObject
// from the drag's entry to its drop or departure and hands it to the window's handlers:
// OnDragOver decides at entry and at every move whether a drop would be taken (the drag then
// shows the copy effect, otherwise no drop), and hears the departure; OnDragDrop takes the drop.
// A window without an OnDragOver handler takes nothing. Positions are in the window's
// coordinates. A drop that the last drag-over refused reaches no handler. Handlers catch their
// own errors. Everything runs on the main thread.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

class QMimeData;

// A target that cannot be registered, or data that lacks what is asked of it.
class EOleDropError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// A drag in progress as the window's handlers see it.
class ToleDragObject {
 public:
  ToleDragObject(const QMimeData* data, QObject* source, Qt::KeyboardModifiers keys,
                 Qt::MouseButtons buttons);

  // The data offered; valid while the drag lasts.
  const QMimeData* Data() const { return data_; }
  // The object that started the drag when it is one of this program's, else none.
  QObject* Source() const { return source_; }
  Qt::KeyboardModifiers Keys() const { return keys_; }
  Qt::MouseButtons Buttons() const { return buttons_; }
  void SetKeyState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons);
  void SetData(const QMimeData* data) { data_ = data; }

  // Whether the drag offers a list of files ("text/uri-list").
  bool HasFiles() const;
  // The full names of the dropped local files, read on the first call; later calls return the
  // same list. Throws EOleDropError "IDataObject.GetData failed" when the drag offers no list.
  const QStringList& FileNames();

 private:
  const QMimeData* data_;
  QObject* source_;
  Qt::KeyboardModifiers keys_;
  Qt::MouseButtons buttons_;
  QStringList fileNames_;
  bool fileNamesRead_ = false;
};

class IWCDropTarget : public QObject {
  Q_OBJECT

 public:
  // Registers a target for window and returns it (owned by the window). Throws EOleDropError:
  // "RegisterDragDrop failed, invalide hwnd " without a window, "RegisterDragDrop failed, already
  // registered" when the window has a target already.
  static IWCDropTarget* Create(QWidget* window);

  // Ends the registration: the window takes no more drops; it may register again. A target
  // that goes with its window needs none; one deleted before its window must be revoked first.
  void Revoke();

  QWidget* Window() const { return window_; }
  // The drag over the window, none between drags.
  ToleDragObject* DragObject() const { return drag_.get(); }

  std::function<bool(ToleDragObject& drag, const QPoint& pos, TDragState state)> OnDragOver;
  std::function<void(ToleDragObject& drag, const QPoint& pos)> OnDragDrop;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit IWCDropTarget(QWidget* window);
  bool Ask(const QPoint& pos, TDragState state);

  QPointer<QWidget> window_;
  std::unique_ptr<ToleDragObject> drag_;
  QPoint lastPos_;
  bool accepted_ = false;  // the last drag-over's answer
};
