#include "FocusMoves.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include "FieldMessages.h"

namespace {

// A control made of several widgets (an editable combo box and its line edit) is left as a whole:
// forward from its last part in the focus chain, so that the move does not land on its own part.
QWidget* MoveStart(QWidget* from, bool previous) {
  if (previous) return from;
  QWidget* last = from;
  for (QWidget* w = from->nextInFocusChain(); w && w != from && from->isAncestorOf(w);
       w = w->nextInFocusChain())
    last = w;
  return last;
}

}  // namespace

void SendNextControl(QWidget* from, bool previous) {
  if (from) MoveToNextControl(MoveStart(from, previous), previous);
}

void PostNextControl(QWidget* from, bool previous) {
  if (!from) return;
  QMetaObject::invokeMethod(
      from, [from, previous] { SendNextControl(from, previous); }, Qt::QueuedConnection);
}

bool IsEnterKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
