#include "FocusMoves.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QWidget>

#include "FieldMessages.h"

void SendNextControl(QWidget* from, bool previous) {
  if (from) MoveToNextControl(from, previous);
}

void PostNextControl(QWidget* from, bool previous) {
  if (!from) return;
  QMetaObject::invokeMethod(
      from, [from, previous] { SendNextControl(from, previous); }, Qt::QueuedConnection);
}

bool IsEnterKey(const QKeyEvent* event) {
  return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
