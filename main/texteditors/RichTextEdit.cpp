/*
 * Enforces the length limit on both ways in for the user's text, typed keys and pasted or dropped
 * data, which are measured against Room before the base class handles them.
 */
#include "RichTextEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

RichTextEdit::RichTextEdit(QWidget* parent) : QTextEdit(parent) {}

int RichTextEdit::Length() const {
  return document()->characterCount() - 1;
}

int RichTextEdit::Room() const {
  // The selection counts as free because the input replaces it: limit 10, 10 characters, 3 of them
  // selected gives 10 - (10 - 3) = 3.
  const QTextCursor cursor = textCursor();
  return maxLength_ - (Length() - (cursor.selectionEnd() - cursor.selectionStart()));
}

void RichTextEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  // Return, Enter and Tab give no printable text, so they are named here; Backspace is left out
  // and keeps working at the limit.
  const bool adds =
      !text.isEmpty() && (text.at(0).isPrint() || event->key() == Qt::Key_Return ||
                          event->key() == Qt::Key_Enter || event->key() == Qt::Key_Tab);
  if (maxLength_ > 0 && adds && !isReadOnly() && Room() < text.size()) {
    QApplication::beep();
    event->accept();
    return;
  }
  QTextEdit::keyPressEvent(event);
}

bool RichTextEdit::canInsertFromMimeData(const QMimeData* source) const {
  if (fileDrops_ && source->hasUrls()) return true;
  return QTextEdit::canInsertFromMimeData(source);
}

void RichTextEdit::insertFromMimeData(const QMimeData* source) {
  if (fileDrops_ && source->hasUrls()) {
    for (const QUrl& url : source->urls()) {
      if (!url.isLocalFile()) continue;
      emit FileDropped(url.toLocalFile());
      return;
    }
    // URLs with no local file among them insert nothing either.
    return;
  }
  if (maxLength_ > 0 && !isReadOnly()) {
    const int room = Room();
    if (room <= 0) return QApplication::beep();
    const QString text = source->text();
    // More than fits: the part that fits, as plain text.
    if (text.size() > room) {
      textCursor().insertText(text.left(room));
      return;
    }
  }
  QTextEdit::insertFromMimeData(source);
}
