// The messages through which a form tells its bound controls that its record changed
// (WM_READFIELDS) or that amounts are to be shown in another currency (WM_CURRENCYCHANGE), and the
// move to the next or previous control (WM_NEXTDLGCTL). They are custom event types sent with
// QCoreApplication::sendEvent, their numbers in EventTypes.h.
//
// A form sends them to its direct child widgets with SendToChildControls; containers that pass them
// on (notify panel, splitter, page control) call SendToChildControls for their own children when
// they receive one. Nothing here is used from a worker thread.
#pragma once

#include <QEvent>

#include "EventTypes.h"

class QWidget;

enum TCurrency : unsigned char { curNone = 0, curEuro = 1, curDollar = 2, curPount = 3, curDM = 4 };

// The payload of WM_CURRENCYCHANGE: Factor is the number of base-currency units per
// display-currency unit.
struct TCurrencyChange {
  double Factor = 1.0;
  TCurrency BaseCurrency = curEuro;
  TCurrency DisplayCurrency = curEuro;
};

class TCurrencyChangeEvent : public QEvent {
 public:
  explicit TCurrencyChangeEvent(const TCurrencyChange& change)
      : QEvent(WM_CURRENCYCHANGE), change_(change) {}
  const TCurrencyChange& Change() const { return change_; }

 private:
  TCurrencyChange change_;
};

// WM_NEXTDLGCTL sent to the containing form: the focus moves to the next (or previous) control.
class TNextControlEvent : public QEvent {
 public:
  explicit TNextControlEvent(bool previous) : QEvent(WM_NEXTDLGCTL), previous_(previous) {}
  bool Previous() const { return previous_; }

 private:
  bool previous_;
};

// Sends WM_READFIELDS to every direct child widget of container, in child order.
void SendReadFields(QWidget* container);
// Sends WM_CURRENCYCHANGE with change to every direct child widget of container.
void SendCurrencyChange(QWidget* container, const TCurrencyChange& change);
// Passes a received WM_READFIELDS or WM_CURRENCYCHANGE on to container's direct children (a copy
// of the event each); other events are ignored.
void SendToChildControls(QWidget* container, const QEvent* received);
// Moves the focus from `from` to the next or previous control of its window, as Enter, Up and Down
// do on the bound controls: sends WM_NEXTDLGCTL to from's window; when the window does not accept
// it, the focus goes to the next control in the tab order that is not part of `from`.
void MoveToNextControl(QWidget* from, bool previous = false);
