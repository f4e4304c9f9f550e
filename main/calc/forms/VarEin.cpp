/*
 * Lets the user overwrite a selected part of a text and reports what was typed there. A one-line
 * field and a multi-line field share the same area and the same text, and the mode decides which
 * one is visible and read. Mode, text and selection have to be set before showing, since showEvent
 * turns them into a caret and selection and resets the previous result. Enter goes through
 * Confirm, which cuts out the typed value, while Escape sets the cancelled flag and rejects.
 */
#include "calc/forms/VarEin.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

// The part before the bar becomes the tooltip, the part after it the status text.
const char kHint[] = "Variable ersetzen!|Variable durch Wert ersetzen und mit RETURN bestätigen! ";

}  // namespace

TFormelEin::TFormelEin(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormelEin"));
  setWindowTitle(QStringLiteral("FormelEin"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(true);

  const QString hint = QString::fromUtf8(kHint);
  const QString style = QStringLiteral("background-color: rgb(255, 255, 223);");
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("Edit1"));
  // The limit holds for the one-line field only: a longer text is cut there, while the multi-line
  // field keeps it whole.
  edit_->setMaxLength(60);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  for (QWidget* w : {static_cast<QWidget*>(edit_), static_cast<QWidget*>(memo_)}) {
    w->setStyleSheet(style);
    w->setToolTip(hint.section(u'|', 0, 0));
    w->setStatusTip(hint.section(u'|', 1));
    w->installEventFilter(this);
  }
  resize(370, 24);
}

void TFormelEin::SetText(const QString& text) {
  // Both fields get the text, so SetText and SetMode may be called in either order.
  edit_->setText(text);
  memo_->setPlainText(text);
}

void TFormelEin::SetSelection(int start, int length) {
  selStart_ = start;
  selLength_ = length;
}

QString TFormelEin::Text() const {
  return mode_ == 'M' ? memo_->toPlainText() : edit_->text();
}

void TFormelEin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Reset at each showing, so that a reused window does not report the result of the time before.
  cancelled_ = false;
  value_.clear();
  // With no selection (-1) the value is counted from the start of the text.
  startPosition_ = std::max(selStart_, 0);
  edit_->setVisible(mode_ == 'E');
  memo_->setVisible(mode_ == 'M');
  if (mode_ == 'E') {
    if (selStart_ >= 0)
      edit_->setSelection(selStart_, selLength_);
    else
      edit_->setCursorPosition(0);
    edit_->setFocus();
  } else {
    QTextCursor cursor = memo_->textCursor();
    // Positions are limited to the text length, because a cursor does not accept a position beyond
    // the end of the document.
    cursor.setPosition(std::min(startPosition_, int(memo_->toPlainText().size())));
    if (selStart_ >= 0)
      cursor.setPosition(std::min(selStart_ + selLength_, int(memo_->toPlainText().size())),
                         QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
    memo_->setFocus();
  }
}

void TFormelEin::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  edit_->setGeometry(rect());
  memo_->setGeometry(rect());
}

// Takes the stretch between the old selection start and the caret as the value. With "A*BREITE+2",
// start 2 and length 6, typing 3,5 gives "A*3,5+2" with the caret at 5, so Value is "3,5". If the
// caret is at or before the start, Value is empty although the window is still accepted.
void TFormelEin::Confirm() {
  const QString text = Text();
  // An emptied text cannot be confirmed; the window stays open.
  if (text.isEmpty()) return;
  const int caret = mode_ == 'M' ? memo_->textCursor().position() : edit_->cursorPosition();
  value_ = caret > startPosition_ ? text.mid(startPosition_, caret - startPosition_) : QString();
  accept();
}

bool TFormelEin::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == edit_ || watched == memo_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Caught before the field sees it, as the multi-line field would otherwise insert a line
    // break.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Confirm();
      return true;
    }
    if (key == Qt::Key_Escape) {
      cancelled_ = true;
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFormelEin::keyPressEvent(QKeyEvent* event) {
  // Escape outside the fields gives up too; Enter does nothing of the dialog's own.
  if (event->key() == Qt::Key_Escape) {
    cancelled_ = true;
    reject();
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}
