#include "KeyboardEdits.h"

#include <QKeyEvent>
#include <QTextBlock>

#include "FocusMoves.h"

// ---------------------------------------------------------------- TWKMemo

TWKMemo::TWKMemo(QWidget* parent) : QPlainTextEdit(parent) {}

int TWKMemo::ItemIndex() const {
  return textCursor().blockNumber();
}

void TWKMemo::SetItemIndex(int line) {
  QTextCursor cursor = textCursor();
  if (line <= 0) {
    cursor.movePosition(QTextCursor::Start);
  } else if (const QTextBlock block = document()->findBlockByNumber(line); block.isValid()) {
    cursor.setPosition(block.position());
  } else {
    cursor.movePosition(QTextCursor::End);
  }
  setTextCursor(cursor);
}

// ---------------------------------------------------------------- TEnterEdit

TEnterEdit::TEnterEdit(QWidget* parent) : QLineEdit(parent) {}

void TEnterEdit::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event)) {
    PostNextControl(this);
    return;
  }
  if (event->key() == Qt::Key_Down) PostNextControl(this);
  if (event->key() == Qt::Key_Up) PostNextControl(this, true);
  QLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- TWKEdit97

TWKEdit97::TWKEdit97(QWidget* parent) : QLineEdit(parent) {}

void TWKEdit97::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event)) {
    if (OnReturn) OnReturn();
    event->accept();
    return;
  }
  if (event->key() == Qt::Key_Up) SendNextControl(this, true);
  if (event->key() == Qt::Key_Down) SendNextControl(this);
  QLineEdit::keyPressEvent(event);
}
