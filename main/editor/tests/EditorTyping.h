// Typing into the document editor as a user does, for the tests that write whole documents: the
// focus moves only in the active window, characters beyond ASCII arrive as the text of a key
// event (Qt Test has key codes for ASCII only), and a new position is inserted with F12 once its
// button is enabled again.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include "WKCtrls.h"
#include "WKRichEdit.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"

namespace editor_test {

// A position as typed: its text, quantity and unit price; the total the band shows for it.
struct TypedPosition {
  QString text;
  QString quantity;
  QString price;
  QString total;
};

inline void Focus(QWidget* widget) {
  if (!widget->window()->isActiveWindow()) {
    widget->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(widget->window()));
  }
  widget->setFocus();
  QApplication::processEvents();
}

inline void Type(QWidget* field, const QString& text) {
  Focus(field);
  if (auto* line = qobject_cast<QLineEdit*>(field)) line->selectAll();
  for (const QChar c : text) {
    if (c.unicode() < 128) {
      QTest::keyClick(field, c.toLatin1());
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(field, &press);
    }
  }
}

// A key pressed where the focus is, as the user presses it.
inline void Press(editor::TPageEditor& editor, Qt::Key key,
                  Qt::KeyboardModifiers shift = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target ? target : &editor, key, shift);
  QApplication::processEvents();
}

// A new position behind the active band, typed in; messages tells what went wrong.
inline void TypePosition(editor::TPageEditor& editor, const TypedPosition& p,
                         const QString& messages = {}) {
  // A key held down inserts once: the position key waits for its button after every insert.
  QToolButton* button = editor.Button(QStringLiteral("TButtonPosition"));
  ASSERT_TRUE(QTest::qWaitFor([button] { return button->isEnabled(); }, 2000));
  Press(editor, Qt::Key_F12);
  auto* band = dynamic_cast<editor::TWKPosBand*>(editor.GetActiveBand(false));
  ASSERT_NE(band, nullptr) << messages.toStdString();
  Type(band->TextField(), p.text);
  Type(band->QuantityField(), p.quantity);
  Type(band->UnitPriceField(), p.price);
  Focus(band->NumberField());
  EXPECT_EQ(band->TotalField()->text(), p.total);
}

// The text of a PDF as pdftotext lays it out; empty when it cannot be read.
inline QString PdfText(const QString& path) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!process.waitForFinished(20000)) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace editor_test
