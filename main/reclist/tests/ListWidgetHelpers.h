// Driving the list as a user does: keys, clicks and the wheel sent to the inner list, a page height
// in rows, and waiting for the search reader while the main thread serves its hand-offs.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <functional>

#include "BTR_ListBox.h"
#include "EventWait.h"
#include "TabStopDelegate.h"

namespace reclist_test {

inline void Key(TBTR_ListBox& list, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QApplication::sendEvent(list.ListBox(), &press);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QApplication::sendEvent(list.ListBox(), &release);
}

inline QPoint LinePoint(TBTR_ListBox& list, int line) {
  list.ListBox()->doItemsLayout();
  return list.ListBox()->visualRect(list.ListBox()->model()->index(line, 0)).center();
}

inline void Mouse(TBTR_ListBox& list, QEvent::Type type, const QPoint& at,
                  Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButtons buttons = Qt::LeftButton) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QWidget* viewport = list.ListBox()->viewport();
  QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), button,
                    type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons, mods);
  QApplication::sendEvent(viewport, &event);
}

inline void Click(TBTR_ListBox& list, int line, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const QPoint at = LinePoint(list, line);
  Mouse(list, QEvent::MouseButtonPress, at, mods);
  Mouse(list, QEvent::MouseButtonRelease, at, mods);
}

// A turn of the wheel over the widget (the list's viewport or its scroll bar): 120 a notch,
// positive away from the user.
inline void Wheel(QWidget* widget, int delta) {
  const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

// Sizes the list so that `rows` rows fit and shows it.
inline void ShowWithRows(TBTR_ListBox& list, int rows) {
  const int rowHeight = TTabStopDelegate::RowHeight(list.ListBox()->font());
  const int frames = 2 * list.ListBox()->frameWidth() + 2 * list.frameWidth();
  list.resize(420, rows * rowHeight + frames + rowHeight / 2);
  list.show();
  QApplication::processEvents();
}

// Serves the main thread's events until done() holds or the time is up; true when it held.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
  if (!ServeEventsUntil(done, ms, 5)) return false;
  QApplication::processEvents();
  return true;
}

}  // namespace reclist_test
