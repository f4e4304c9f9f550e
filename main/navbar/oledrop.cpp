#include "oledrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// The window property that marks a registered target.
constexpr char kRegisteredProperty[] = "werkoraDropTarget";

}  // namespace

// ToleDragObject

ToleDragObject::ToleDragObject(const QMimeData* data, QObject* source, Qt::KeyboardModifiers keys,
                               Qt::MouseButtons buttons)
    : data_(data), source_(source), keys_(keys), buttons_(buttons) {}

void ToleDragObject::SetKeyState(Qt::KeyboardModifiers keys, Qt::MouseButtons buttons) {
  keys_ = keys;
  buttons_ = buttons;
}

bool ToleDragObject::HasFiles() const {
  return data_ && data_->hasUrls();
}

const QStringList& ToleDragObject::FileNames() {
  if (fileNamesRead_) return fileNames_;
  fileNames_.clear();
  if (!HasFiles()) throw EOleDropError("IDataObject.GetData failed");
  for (const QUrl& url : data_->urls()) {
    if (url.isLocalFile()) fileNames_.append(url.toLocalFile());
  }
  fileNamesRead_ = true;
  return fileNames_;
}

// IWCDropTarget

IWCDropTarget::IWCDropTarget(QWidget* window) : QObject(window), window_(window) {}

IWCDropTarget* IWCDropTarget::Create(QWidget* window) {
  if (!window) throw EOleDropError("RegisterDragDrop failed, invalide hwnd ");
  if (window->property(kRegisteredProperty).toBool()) {
    throw EOleDropError("RegisterDragDrop failed, already registered");
  }
  auto* target = new IWCDropTarget(window);
  window->setProperty(kRegisteredProperty, true);
  window->setAcceptDrops(true);
  window->installEventFilter(target);
  return target;
}

void IWCDropTarget::Revoke() {
  if (!window_) return;
  window_->removeEventFilter(this);
  window_->setAcceptDrops(false);
  window_->setProperty(kRegisteredProperty, QVariant());
  window_ = nullptr;
  drag_.reset();
}

bool IWCDropTarget::Ask(const QPoint& pos, TDragState state) {
  lastPos_ = pos;
  accepted_ = OnDragOver && OnDragOver(*drag_, pos, state);
  return accepted_;
}

bool IWCDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::DragEnter: {
      auto* e = static_cast<QDragEnterEvent*>(event);
      drag_ = std::make_unique<ToleDragObject>(e->mimeData(), e->source(), e->modifiers(),
                                               e->buttons());
      if (Ask(e->position().toPoint(), TDragState::dsDragEnter)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::DragMove: {
      auto* e = static_cast<QDragMoveEvent*>(event);
      if (!drag_) {
        drag_ = std::make_unique<ToleDragObject>(e->mimeData(), e->source(), e->modifiers(),
                                                 e->buttons());
      }
      drag_->SetData(e->mimeData());
      drag_->SetKeyState(e->modifiers(), e->buttons());
      if (Ask(e->position().toPoint(), TDragState::dsDragMove)) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
      } else {
        e->ignore();
      }
      return true;
    }
    case QEvent::DragLeave:
      if (drag_) Ask(lastPos_, TDragState::dsDragLeave);
      drag_.reset();
      accepted_ = false;
      return true;
    case QEvent::Drop: {
      auto* e = static_cast<QDropEvent*>(event);
      // A drop the last drag-over refused delivers nothing.
      std::unique_ptr<ToleDragObject> drag = std::move(drag_);
      if (!drag || !accepted_) {
        e->ignore();
        return true;
      }
      drag->SetData(e->mimeData());
      drag->SetKeyState(e->modifiers(), e->buttons());
      if (OnDragDrop) OnDragDrop(*drag, e->position().toPoint());
      e->setDropAction(Qt::CopyAction);
      e->accept();
      return true;
    }
    default:
      return false;
  }
}
