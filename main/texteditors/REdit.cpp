#include "REdit.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "MixedText.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "TextCodePages.h"

int TREdit::VirtualKey(const QKeyEvent& event) {
  struct Entry {
    int qt;
    int code;
  };
  static constexpr Entry kTable[] = {
      {Qt::Key_Backspace, kBack},  {Qt::Key_Tab, kTab},       {Qt::Key_Backtab, kTab},
      {Qt::Key_Return, kReturn},   {Qt::Key_Enter, kReturn},  {Qt::Key_Shift, kShift},
      {Qt::Key_Control, kControl}, {Qt::Key_Alt, kMenu},      {Qt::Key_Pause, 19},
      {Qt::Key_CapsLock, 20},      {Qt::Key_Escape, kEscape}, {Qt::Key_Space, kSpace},
      {Qt::Key_PageUp, kPrior},    {Qt::Key_PageDown, kNext}, {Qt::Key_End, kEnd},
      {Qt::Key_Home, kHome},       {Qt::Key_Left, kLeft},     {Qt::Key_Up, kUp},
      {Qt::Key_Right, kRight},     {Qt::Key_Down, kDown},     {Qt::Key_Print, 44},
      {Qt::Key_Insert, kInsert},   {Qt::Key_Delete, kDelete},
  };
  const int key = event.key();
  for (const Entry& entry : kTable)
    if (entry.qt == key) return entry.code;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return kF1 + (key - Qt::Key_F1);
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  if (!event.text().isEmpty() && event.text().at(0).isPrint()) return kOem;
  return 0;
}

TREdit::TREdit(QWidget* parent) : RichTextEdit(parent) {
  connect(this, &QTextEdit::cursorPositionChanged, this, &TREdit::SelectionMoved);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
    if (auto handler = OnScrollV) handler(*this);
  });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
    if (auto handler = OnScrollH) handler(*this);
  });
}

TREdit::~TREdit() = default;

QString TREdit::RTFText() const {
  if (PlainText) return Text();
  return QString::fromLatin1(rtf::WriteRtf(*document()));
}

void TREdit::SetRTFText(const QString& text) {
  if (PlainText) {
    QString plain = text;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    plain.replace(u'\r', u'\n');
    setPlainText(plain);
    return;
  }
  rtf::ReadRtf(*document(), text.toLatin1());
}

void TREdit::SetIndentSpace(int value) {
  if (value >= 0) indentSpace_ = value;
}

int TREdit::LineCount() const {
  return document()->isEmpty() ? 0 : document()->blockCount();
}

QString TREdit::Line(int line) const {
  return document()->findBlockByNumber(line).text();
}

void TREdit::SetLine(int line, const QString& text) {
  if (line < 0 || line >= document()->blockCount()) return;
  DocumentLines(*document()).SetLine(line, text);
}

void TREdit::DeleteLine(int line) {
  if (line < 0 || line >= document()->blockCount()) return;
  DocumentLines(*document()).Remove(line);
}

QString TREdit::Text() const {
  QString text = document()->toPlainText();
  text.replace(u'\n', QLatin1String("\r\n"));
  return text;
}

int TREdit::CaretLine() const {
  return textCursor().blockNumber();
}

void TREdit::SetCaretLine(int line) {
  line = std::clamp(line, 0, std::max(0, document()->blockCount() - 1));
  QTextCursor cursor(document()->findBlockByNumber(line));
  setTextCursor(cursor);
}

int TREdit::CaretColumn() const {
  return textCursor().positionInBlock();
}

void TREdit::SetCaretColumn(int column) {
  QTextCursor cursor = textCursor();
  const QTextBlock block = cursor.block();
  column = std::clamp(column, 0, block.length() - 1);
  cursor.setPosition(block.position() + column);
  setTextCursor(cursor);
}

void TREdit::SetCaret(int line, int column) {
  if (line < 0 || line >= document()->blockCount()) return;
  SetCaretLine(line);
  SetCaretColumn(column);
}

int TREdit::FirstVisibleLine() const {
  const int top = verticalScrollBar()->value();
  const QAbstractTextDocumentLayout* layout = document()->documentLayout();
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
    if (layout->blockBoundingRect(block).bottom() > top) return block.blockNumber();
  return std::max(0, document()->blockCount() - 1);
}

void TREdit::ScrollToLine(int line) {
  line = std::clamp(line, 0, std::max(0, document()->blockCount() - 1));
  const QTextBlock block = document()->findBlockByNumber(line);
  const QRectF rect = document()->documentLayout()->blockBoundingRect(block);
  verticalScrollBar()->setValue(int(std::ceil(rect.top())));
  if (auto handler = OnScrollV) handler(*this);
}

int TREdit::VisibleLines() const {
  if (!isVisible()) return -1;
  return viewport()->height() / std::max(1, fontMetrics().lineSpacing());
}

void TREdit::ScrollCaret() {
  ensureCursorVisible();
}

int TREdit::IndentRemainder() const {
  return indentSpace_ > 0 ? CaretColumn() % indentSpace_ : 0;
}

int TREdit::BlanksToNextTab() const {
  if (indentSpace_ <= 0) return 0;
  const int column = CaretColumn();
  return indentSpace_ * (column / indentSpace_ + 1) - column;
}

void TREdit::InsertTabBlanks() {
  const int blanks = BlanksToNextTab();
  // Characters only, as typed ones take them: no key-down stage.
  charactersOnly_ = true;
  for (int i = 0; i < blanks; ++i) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(this, &press);
  }
  charactersOnly_ = false;
}

bool TREdit::LoadFromFileAdjusted(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray data = file.readAll();
  if (!PlainText && rtf::LooksLikeRtf(data)) {
    rtf::ReadRtf(*document(), data);
    return true;
  }
  QString text = textpages::DecodeAnsi(data);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(u'\r', u'\n');
  setPlainText(text);
  return true;
}

bool TREdit::TypesCharacter(const QKeyEvent& event) {
  if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  const QString text = event.text();
  if (text.isEmpty()) return false;
  const int key = event.key();
  return text.at(0).isPrint() || key == Qt::Key_Return || key == Qt::Key_Enter ||
         key == Qt::Key_Tab;
}

void TREdit::Beep() {
  QApplication::beep();
}

bool TREdit::KeyDown(QKeyEvent& event) {
  const Qt::KeyboardModifiers shift = event.modifiers();
  rememberedLine_ = CaretLine();
  rememberedColumn_ = CaretColumn();
  const bool ctrl = shift & Qt::ControlModifier;
  switch (VirtualKey(event)) {
    case kBack: {
      const QTextCursor cursor = textCursor();
      const int position = cursor.position();
      unindentPending_ = (rememberedLine_ > 1 || rememberedColumn_ > 1) && BackSpaceUnIndent &&
                         indentSpace_ > 0 && !cursor.hasSelection() && position > 0 &&
                         document()->characterAt(position - 1) == u' ';
      break;
    }
    case kInsert:
      if (!(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))) {
        setOverwriteMode(!overwriteMode());
        if (auto handler = OnModeChange) handler(overwriteMode());
      }
      break;
    case kUp:
    case kDown:
      if (!ctrl) break;
      ScrollToLine(FirstVisibleLine() + (VirtualKey(event) == kUp ? -1 : 1));
      return false;
    case kPrior:
    case kNext:
      if (!ctrl) break;
      ScrollToLine(FirstVisibleLine() + (VirtualKey(event) == kPrior ? -1 : 1) * VisibleLines());
      return false;
    default:
      break;
  }
  return Raise(OnKeyDown, event);
}

bool TREdit::KeyPress(QKeyEvent& event) {
  if (event.key() == Qt::Key_Tab && indentSpace_ != 0) {
    InsertTabBlanks();
    return false;
  }
  if (auto handler = OnKeyPress) {
    QChar key = event.text().at(0);
    handler(*this, key);
    return !key.isNull();
  }
  return true;
}

bool TREdit::KeyUp(QKeyEvent& event) {
  rememberedLine_ = CaretLine();
  rememberedColumn_ = CaretColumn();
  const int key = VirtualKey(event);
  if (key == kReturn && !(event.modifiers() & Qt::AltModifier)) {
    if (AutoIndent && rememberedLine_ > 0) {
      for (int line = rememberedLine_ - 1; line >= 0; --line) {
        const QString text = Line(line);
        if (text.trimmed().isEmpty()) continue;
        const qsizetype blanks =
            std::find_if(text.begin(), text.end(), [](QChar c) { return c != u' '; }) -
            text.begin();
        if (blanks > 0) {
          QTextCursor cursor = textCursor();
          cursor.setPosition(cursor.selectionStart());
          cursor.insertText(QString(blanks, u' '));
        }
        break;
      }
    }
    return false;
  }
  if (key == kBack && unindentPending_) {
    unindentPending_ = false;
    const int count = IndentRemainder();
    const QString before = Line(rememberedLine_).left(rememberedColumn_).right(count);
    if (before.size() == count && before.count(u' ') == count) {
      QTextCursor cursor = textCursor();
      cursor.beginEditBlock();
      for (int i = 0; i < count; ++i) cursor.deletePreviousChar();
      cursor.endEditBlock();
      setTextCursor(cursor);
    }
    return false;
  }
  return Raise(OnKeyUp, event);
}

bool TREdit::Raise(const KeyHandler& handler, const QKeyEvent& event) {
  if (!handler) return true;
  int key = VirtualKey(event);
  handler(*this, key, event.modifiers());
  return key != 0;
}

void TREdit::keyPressEvent(QKeyEvent* event) {
  if ((!charactersOnly_ && !KeyDown(*event)) || (TypesCharacter(*event) && !KeyPress(*event))) {
    event->accept();
    return;
  }
  RichTextEdit::keyPressEvent(event);
}

void TREdit::keyReleaseEvent(QKeyEvent* event) {
  if (!KeyUp(*event)) {
    event->accept();
    return;
  }
  RichTextEdit::keyReleaseEvent(event);
}

void TREdit::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta != 0) {
    const bool forward = delta > 0;
    if (event->modifiers() & Qt::ShiftModifier) {
      SetCaret(CaretLine() + (forward ? -1 : 1), CaretColumn());
      event->accept();
      return;
    }
    if (auto handler = OnWheelScroll) {
      handler(*this, forward ? kUp : kDown, event->modifiers());
      event->accept();
      return;
    }
  }
  RichTextEdit::wheelEvent(event);
}

void TREdit::SelectionMoved() {
  rememberedLine_ = CaretLine();
  rememberedColumn_ = CaretColumn();
  if (auto handler = OnPosChange) handler(rememberedLine_, rememberedColumn_);
}
