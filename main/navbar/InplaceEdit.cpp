/*
 * Routes the keys that end a caption edit into one final result. event takes Tab and the shortcut
 * overrides before the base class sees them, keyPressEvent turns the ending keys into Accept or
 * Finish, and Finish stores the result and emits Finished once. The constructor leaves the editor
 * hidden, so ShowAndFocus must follow before anything can be typed.
 */
#include "InplaceEdit.h"

#include <QKeyEvent>
#include <QTextCursor>
#include <QTextOption>

TInplaceEdit::TInplaceEdit(QWidget* owner, const QString& text, const QRect& rect)
    : QPlainTextEdit(owner) {
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(false);
  document()->setDocumentMargin(0);
  // Wrapped and centred as the bar shows a large icon's caption.
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  QTextOption option = document()->defaultTextOption();
  option.setAlignment(Qt::AlignHCenter);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  document()->setDefaultTextOption(option);
  setViewportMargins(2, 2, 2, 0);
  setPlainText(text);
  setGeometry(rect);
  hide();
}

void TInplaceEdit::ShowAndFocus() {
  show();
  // After show, a child of a hidden owner is still not visible, and then no focus is requested.
  if (isVisible()) setFocus(Qt::OtherFocusReason);
}

bool TInplaceEdit::event(QEvent* event) {
  // Tab must reach the key handler instead of moving the focus; the window's shortcuts must not
  // take Enter, Tab or Escape from the editor.
  if (event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      event->accept();
      return true;
    }
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
      keyPressEvent(static_cast<QKeyEvent*>(event));
      return true;
    }
  }
  return QPlainTextEdit::event(event);
}

void TInplaceEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
      event->accept();
      Finish(Result::Cancelled);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      event->accept();
      Accept();
      return;
    default:
      QPlainTextEdit::keyPressEvent(event);
  }
}

void TInplaceEdit::Accept() {
  QTextCursor cursor = textCursor();
  // The count includes the final paragraph separator, so "Mail" counts 5 and length is 4. An empty
  // text gives 0 and passes as wholly selected.
  const int length = document()->characterCount() - 1;
  const bool wholeText = cursor.selectionStart() == 0 && cursor.selectionEnd() == length;
  if (wholeText) {
    cursor.movePosition(QTextCursor::End);
  } else {
    cursor.select(QTextCursor::Document);
  }
  // textCursor returned a copy, so the changed selection reaches the editor only here.
  setTextCursor(cursor);
  Finish(Result::Accepted);
}

void TInplaceEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
}

void TInplaceEdit::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  ensureCursorVisible();
}

void TInplaceEdit::Finish(Result result) {
  // The first result wins. It is stored before the signal so that a slot calling GetResult already
  // sees it.
  if (result_ != Result::Editing) return;
  result_ = result;
  emit Finished();
}
