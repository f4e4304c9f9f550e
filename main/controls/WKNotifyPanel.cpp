/*
 * Hands the two record messages to the child controls and ends them there, so QFrame::event sees
 * only other events.
 */
#include "WKNotifyPanel.h"

#include "FieldMessages.h"

TWKNotifyPanel::TWKNotifyPanel(QWidget* parent) : QFrame(parent) {}

bool TWKNotifyPanel::event(QEvent* event) {
  if (event->type() == WM_READFIELDS || event->type() == WM_CURRENCYCHANGE) {
    SendToChildControls(this, event);
    return true;
  }
  return QFrame::event(event);
}
