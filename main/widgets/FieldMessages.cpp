#include "FieldMessages.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

// A child may delete its siblings while it reads its field; guarded pointers skip them.
QList<QPointer<QWidget>> DirectChildren(QWidget* container) {
  QList<QPointer<QWidget>> children;
  for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    children.append(child);
  return children;
}

}  // namespace

void SendReadFields(QWidget* container) {
  if (!container) return;
  for (const QPointer<QWidget>& child : DirectChildren(container)) {
    if (!child) continue;
    QEvent event(WM_READFIELDS);
    QCoreApplication::sendEvent(child, &event);
  }
}

void SendCurrencyChange(QWidget* container, const TCurrencyChange& change) {
  if (!container) return;
  for (const QPointer<QWidget>& child : DirectChildren(container)) {
    if (!child) continue;
    TCurrencyChangeEvent event(change);
    QCoreApplication::sendEvent(child, &event);
  }
}

void SendToChildControls(QWidget* container, const QEvent* received) {
  if (!received) return;
  if (received->type() == WM_READFIELDS)
    SendReadFields(container);
  else if (received->type() == WM_CURRENCYCHANGE)
    SendCurrencyChange(container, static_cast<const TCurrencyChangeEvent*>(received)->Change());
}

void MoveToNextControl(QWidget* from, bool previous) {
  if (!from) return;
  QWidget* form = from->window();
  TNextControlEvent event(previous);
  event.setAccepted(false);
  QCoreApplication::sendEvent(form, &event);
  if (event.isAccepted()) return;
  // The form has no handler of its own: the tab order decides, as the dialog manager would. A
  // control made of several widgets (an editable combo box and its line edit) is left as a whole.
  QWidget* target = previous ? from->previousInFocusChain() : from->nextInFocusChain();
  while (target && target != from &&
         (!(target->focusPolicy() & Qt::TabFocus) || !target->isEnabled() ||
          !target->isVisibleTo(form) || target->window() != form || from->isAncestorOf(target)))
    target = previous ? target->previousInFocusChain() : target->nextInFocusChain();
  if (target && target != from)
    target->setFocus(previous ? Qt::BacktabFocusReason : Qt::TabFocusReason);
}
