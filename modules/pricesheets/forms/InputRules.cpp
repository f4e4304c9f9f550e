/*
 * Judges each key press before the edit sees it and either lets it through, swallows it with a
 * beep or, in a memo, carries out the edit itself. Apply hangs a filter on the edit; eventFilter
 * then picks LineKey or MemoKey by the widget's class. Both work out the text as it would be after
 * the key and measure that, so a refused key never changes the edit.
 */
#include "pricesheets/forms/InputRules.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace pricesheets {

namespace {

bool Reject() {
  QApplication::beep();
  // True tells Qt the event is consumed, so the key never reaches the edit.
  return true;
}

// A key that types a character (not a move, a shortcut or Enter).
bool TypesCharacter(const QKeyEvent* key) {
  const QString t = key->text();
  return !t.isEmpty() && t.front().isPrint() &&
         !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

}  // namespace

QFont SheetFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  return font;
}

TInputRule::TInputRule(QObject* edit, Kind kind, int maxWidth, int maxLines)
    : QObject(edit), kind_(kind), maxWidth_(maxWidth), maxLines_(maxLines) {
  edit->installEventFilter(this);
}

void TInputRule::Apply(QLineEdit* edit, Kind kind, int maxWidth) {
  // The edit is the filter's QObject parent and deletes it, so no pointer is kept.
  new TInputRule(edit, kind, maxWidth);
}

void TInputRule::Apply(QPlainTextEdit* memo, int maxWidth, int maxLines) {
  new TInputRule(memo, Memo, maxWidth, maxLines);
}

bool TInputRule::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (auto* memo = qobject_cast<QPlainTextEdit*>(watched)) return MemoKey(memo, key);
  if (auto* edit = qobject_cast<QLineEdit*>(watched)) return LineKey(edit, key);
  return false;
}

bool TInputRule::LineKey(QLineEdit* edit, QKeyEvent* key) {
  if (key->key() == Qt::Key_Backspace || !TypesCharacter(key)) return false;
  const QChar c = key->text().front();
  switch (kind_) {
    // Selected characters don't count because typing replaces them: 7 characters with 2 selected
    // count as 5, so the key goes on to the digit and comma check.
    case Percent:
      // Seven characters at most; backspace stays possible so a full field can be corrected.
      if (edit->text().size() - edit->selectedText().size() > 6) return Reject();
      [[fallthrough]];
    case Amount:
      return c.isDigit() || c == u',' ? false : Reject();
    case Width: {
      QString text = edit->text();
      text.insert(edit->cursorPosition(), key->text());
      return QFontMetrics(SheetFont()).horizontalAdvance(text) > maxWidth_ ? Reject() : false;
    }
    case Memo:
      break;
  }
  return false;
}

bool TInputRule::MemoKey(QPlainTextEdit* memo, QKeyEvent* key) {
  if (key->key() == Qt::Key_Backspace) return false;
  QTextCursor cursor = memo->textCursor();
  const int lines = memo->document()->blockCount();
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
    return lines >= maxLines_ || cursor.blockNumber() >= maxLines_ - 1 ? Reject() : false;
  if (!TypesCharacter(key)) return false;
  QString line = cursor.block().text();
  line.insert(cursor.positionInBlock(), key->text());
  if (QFontMetrics(SheetFont()).horizontalAdvance(line) <= maxWidth_) return false;
  const int blank = line.lastIndexOf(u' ');
  // A blank in the first half, or none (-1), refuses the key: in 20 characters, a blank at 12
  // wraps but one at 10 does not.
  if (lines >= maxLines_ || blank <= line.size() / 2) return Reject();
  // The last word (with the typed character) moves to a new line below.
  cursor.beginEditBlock();
  cursor.movePosition(QTextCursor::StartOfBlock);
  cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
  // Replaces the selected line and drops the blank at the break; the cursor ends after the moved
  // word.
  cursor.insertText(line.left(blank) + u'\n' + line.mid(blank + 1));
  cursor.endEditBlock();
  memo->setTextCursor(cursor);
  // The typed character is already in the text, so passing the key on would enter it twice.
  return true;
}

}  // namespace pricesheets
