/*
 * Thin helpers between the windows and Qt or the current message service, with no state of their
 * own. Questions and messages go through CurrentMessageService, looked up anew at each call.
 */
#include "masterdata/forms/CatalogueParts.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QStatusTipEvent>
#include <QToolBar>

#include "MessageService.h"

namespace masterdata {

bool AskWarning(const QString& caption, const QString& text) {
  // Yes is also passed as the last argument; whatever other answer comes back counts as a refusal.
  return CurrentMessageService().Ask(MessageKind::Warning, caption, text, MessageButtons::YesNo,
                                     MessageAnswer::Yes) == MessageAnswer::Yes;
}

void Warn(const QString& caption, const QString& text) {
  CurrentMessageService().Show(MessageKind::Warning, caption, text);
}

void Error(const QString& caption, const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, caption, text);
}

void Inform(const QString& caption, const QString& text) {
  CurrentMessageService().Show(MessageKind::Information, caption, text);
}

void SendHint(QWidget* widget, const QString& text) {
  // sendEvent delivers before it returns, so the event can live on the stack.
  QStatusTipEvent tip(text);
  QCoreApplication::sendEvent(widget->window(), &tip);
}

void BringWindowToFront(QMainWindow* window) {
  QWidget* parent = window->parentWidget();
  // The cast gives null for a missing or different parent, and then the window itself is restored
  // and raised.
  QWidget* frame = qobject_cast<QMdiSubWindow*>(parent) ? parent : window;
  if (frame->isMinimized()) frame->showNormal();
  frame->raise();
}

int PagingMove(int key, const PagingMoves& moves) {
  switch (key) {
    case Qt::Key_PageUp:
      return moves.previous;
    case Qt::Key_PageDown:
      return moves.next;
    case Qt::Key_Home:
      return moves.first;
    case Qt::Key_End:
      return moves.last;
    default:
      return 0;
  }
}

}  // namespace masterdata
