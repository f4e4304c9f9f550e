// Typing into a widget as the keyboard does: a press and a release for each character.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace texteditors_test {

inline void TypeInto(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    const int key = c.isLetterOrNumber() ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}

// Shows the window and makes it the active one, so that focus changes reach its widgets.
inline bool ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  for (int i = 0; i < 20 && QApplication::activeWindow() != &window; ++i)
    QApplication::processEvents();
  return QApplication::activeWindow() == &window;
}

}  // namespace texteditors_test
