#include "OvcFields.h"

#include <QKeyEvent>
#include <QPointer>
#include <algorithm>
#include <cmath>

#include "FocusMoves.h"
#include "MessageService.h"
#include "VAccessText.h"

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
      return true;
    default:
      return false;
  }
}

// A character typed as such (no Ctrl or Alt chord).
bool TypedChar(const QKeyEvent* event, QChar* c) {
  const QString s = event->text();
  if (s.size() != 1 || !s[0].isPrint()) return false;
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  *c = s[0];
  return true;
}

}  // namespace

// ---------------------------------------------------------------- TWKLineEdit

TWKLineEdit::TWKLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this] {
    // A cut input is undone when its event is over; the field never sees it.
    if (!cut_) ContentChanged(InUserInput());
  });
  connect(this, &QLineEdit::inputRejected, this, [this] { InputRejected(); });
}

void TWKLineEdit::SetHeldLength(int length) {
  heldLength_ = std::max(length, 0);
  // Setting the maximum length sets the text anew (the caret goes to its end): only on a change.
  if (heldLength_ > 0 && maxLength() > heldLength_) setMaxLength(heldLength_);
}

void TWKLineEdit::InputRejected() {
  // A validator's refusal leaves the text short of the maximum; only the length is ours.
  if (heldLength_ > 0 && InUserInput() && text().size() >= maxLength()) cut_ = true;
}

bool TWKLineEdit::event(QEvent* event) {
  if (!IsUserInput(event->type())) return QLineEdit::event(event);
  // The event may close the window and delete the edit.
  QPointer<TWKLineEdit> self(this);
  if (userInput_ == 0) {
    before_ = text();
    beforeCursor_ = cursorPosition();
  }
  ++userInput_;
  const bool result = QLineEdit::event(event);
  if (!self) return result;
  --userInput_;
  if (userInput_ == 0 && cut_) {
    if (text() != before_) {
      setText(before_);
      setCursorPosition(beforeCursor_);
    }
    cut_ = false;
    CurrentMessageService().Show(
        MessageKind::Warning, QStringLiteral("Werkora"),
        QStringLiteral("Eingabelänge überschritten - nur %1 Zeichen möglich!").arg(maxLength()));
  }
  return result;
}

// ---------------------------------------------------------------- TOvcSimpleField

TOvcSimpleField::TOvcSimpleField(QWidget* parent) : TWKLineEdit(parent) {}

void TOvcSimpleField::keyPressEvent(QKeyEvent* event) {
  if (autoAdvanceUpDown_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    SendNextControl(this, event->key() == Qt::Key_Up);
    return;
  }
  TWKLineEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- TOvcPictureField

TOvcPictureField::TOvcPictureField(QWidget* parent) : TWKLineEdit(parent) {}

void TOvcPictureField::SetDataType(TPictureFieldType type) {
  dataType_ = type;
  SetPictureMask(mask_.Mask());
}

void TOvcPictureField::SetPictureMask(const QString& mask) {
  mask_ = TPictureMask(mask);
  if (mask_.IsTemplate()) {
    setMaxLength(int(mask_.BlankText().size()));
    setAcceptDrops(false);
    if (text().isEmpty() || text().size() != mask_.BlankText().size())
      setText(mask_.Conform(text()));
  } else if ((dataType_ == pftString || dataType_ == pftChar) && !mask.isEmpty()) {
    setMaxLength(dataType_ == pftChar ? 1 : mask_.Length());
  } else {
    setMaxLength(32767);
  }
}

void TOvcPictureField::SetRightJustify(bool value) {
  setAlignment((value ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TOvcPictureField::SetAsString(const QString& value) {
  if (mask_.IsTemplate()) {
    setText(mask_.Conform(value));
    return;
  }
  if (IsNumericPicture(dataType_)) {
    double number = 0;
    if (value.trimmed().isEmpty() || !ParseGermanNumber(value, &number)) {
      setText(value);
    } else if (IsIntegerPicture(dataType_)) {
      SetAsInteger(std::llround(number));
    } else {
      SetAsFloat(number);
    }
    return;
  }
  if (dataType_ == pftBoolean || dataType_ == pftYesNo) {
    const QString v = value.trimmed();
    SetAsBoolean(v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                 v.compare(QLatin1String("Ja"), Qt::CaseInsensitive) == 0 || (v.toLongLong() != 0));
    return;
  }
  QString shown = value;
  if (dataType_ == pftChar) shown = shown.left(1);
  if (!mask_.Mask().isEmpty()) {
    shown = shown.left(mask_.Length());
    for (int i = 0; i < shown.size(); ++i)
      if (mask_.UpperAt(i)) shown[i] = shown[i].toUpper();
  }
  setText(shown);
}

double TOvcPictureField::AsFloat() const {
  double value = 0;
  return ParseGermanNumber(text(), &value) ? value : 0.0;
}

void TOvcPictureField::SetAsFloat(double value) {
  if (IsIntegerPicture(dataType_)) {
    SetAsInteger(std::llround(value));
  } else if (mask_.Mask().isEmpty()) {
    setText(QString::fromStdString(vaccess_text::FormatValue(value, TFieldType::ftFloat)));
  } else {
    setText(mask_.FormatNumber(value));
  }
}

qint64 TOvcPictureField::AsInteger() const {
  return std::llround(AsFloat());
}

void TOvcPictureField::SetAsInteger(qint64 value) {
  setText(FormatGermanNumber(double(value), 0, mask_.Grouped()));
}

bool TOvcPictureField::AsBoolean() const {
  return text() == QLatin1String("Ja");
}

void TOvcPictureField::SetAsBoolean(bool value) {
  setText(value ? QStringLiteral("Ja") : QStringLiteral("Nein"));
}

bool TOvcPictureField::HoldsNumber() const {
  double ignored = 0;
  return !IsNumericPicture(dataType_) || ParseGermanNumber(text(), &ignored);
}

void TOvcPictureField::keyPressEvent(QKeyEvent* event) {
  if (autoAdvanceUpDown_ && (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    SendNextControl(this, event->key() == Qt::Key_Up);
    return;
  }
  if (!isReadOnly()) {
    if (mask_.IsTemplate() && TemplateKey(event)) return;
    if (IsNumericPicture(dataType_) && NumberKey(event)) return;
    if ((dataType_ == pftBoolean || dataType_ == pftYesNo) && FlagKey(event)) return;
    QChar c;
    if (dataType_ == pftString && TypedChar(event, &c) && mask_.UpperAt(cursorPosition()) &&
        c != c.toUpper()) {
      insert(QString(c.toUpper()));
      return;
    }
  }
  TWKLineEdit::keyPressEvent(event);
}

bool TOvcPictureField::TemplateKey(QKeyEvent* event) {
  QString t = mask_.Conform(text());
  const int size = int(t.size());
  int pos = cursorPosition();
  auto blankSelection = [&] {
    if (!hasSelectedText()) return false;
    const int start = selectionStart();
    const int end = start + int(selectedText().size());
    for (int i = start; i < end && i < size; ++i)
      if (mask_.IsDigitPlace(i)) t[i] = u' ';
    pos = start;
    return true;
  };
  auto apply = [&] {
    setText(t);
    setCursorPosition(std::clamp(pos, 0, size));
  };
  if (event->key() == Qt::Key_Backspace) {
    if (!blankSelection()) {
      int p = pos - 1;
      while (p >= 0 && !mask_.IsDigitPlace(p)) --p;
      if (p < 0) return true;
      t[p] = u' ';
      pos = p;
    }
    apply();
    return true;
  }
  if (event->key() == Qt::Key_Delete) {
    if (!blankSelection()) {
      int p = pos;
      while (p < size && !mask_.IsDigitPlace(p)) ++p;
      if (p < size) t[p] = u' ';
    }
    apply();
    return true;
  }
  QChar c;
  if (!TypedChar(event, &c)) return false;
  if (c.isDigit()) {
    blankSelection();
    int p = pos;
    while (p < size && !mask_.IsDigitPlace(p)) ++p;
    if (p >= size) return true;
    t[p] = c;
    pos = p + 1;
    while (pos < size && !mask_.IsDigitPlace(pos)) ++pos;
    apply();
  } else if (c == u'.' || c == u',' || c == u':' || c == u'/') {
    // A separator typed jumps to the next part.
    int p = pos;
    while (p < size && mask_.IsDigitPlace(p)) ++p;
    if (p < size) setCursorPosition(p + 1);
  }
  return true;
}

bool TOvcPictureField::NumberKey(QKeyEvent* event) {
  QChar c;
  if (!TypedChar(event, &c)) return false;
  const bool real = !IsIntegerPicture(dataType_);
  QString rest = text();
  if (hasSelectedText()) rest.remove(selectionStart(), selectedText().size());
  if (c.isDigit()) {
    const qsizetype comma = text().indexOf(u',');
    if (real && mask_.Decimals() > 0 && comma >= 0 && !hasSelectedText() &&
        cursorPosition() > comma && text().size() - comma - 1 >= mask_.Decimals())
      return true;
    return false;
  }
  // The mask sets the thousands separators itself; a typed one is passed over.
  if (c == u',') {
    if (real && (mask_.Decimals() > 0 || mask_.Mask().isEmpty()) && !rest.contains(u','))
      insert(QStringLiteral(","));
    return true;
  }
  if (c == u'-') {
    if (rest.contains(u'-')) return true;
    if (hasSelectedText() || cursorPosition() == 0) return false;
    const int pos = cursorPosition();
    setText(u'-' + text());
    setCursorPosition(pos + 1);
    return true;
  }
  return true;
}

bool TOvcPictureField::FlagKey(QKeyEvent* event) {
  QChar c;
  if (!TypedChar(event, &c)) return false;
  switch (c.toLower().unicode()) {
    case 'j':
    case 'y':
    case 't':
    case '1':
      SetAsBoolean(true);
      break;
    case 'n':
    case 'f':
    case '0':
      SetAsBoolean(false);
      break;
    case ' ':
      SetAsBoolean(!AsBoolean());
      break;
    default:
      break;
  }
  return true;
}

void TOvcPictureField::Reformat() {
  if (!IsNumericPicture(dataType_) || text().trimmed().isEmpty()) return;
  double value = 0;
  if (!ParseGermanNumber(text(), &value)) return;
  if (IsIntegerPicture(dataType_))
    SetAsInteger(std::llround(value));
  else
    SetAsFloat(value);
}

void TOvcPictureField::focusOutEvent(QFocusEvent* event) {
  TWKLineEdit::focusOutEvent(event);
  Reformat();
  Exited();
}

void TOvcPictureField::Exited() {
  if (OnExit) OnExit();
  if (AfterExit) AfterExit();
}

void TOvcPictureField::ContentChanged(bool byUser) {
  if (mask_.IsTemplate() && !conforming_) {
    const QString conformed = mask_.Conform(text());
    if (conformed != text()) {
      // A paste or an undo broke the template: put it right, keeping the caret.
      conforming_ = true;
      const int pos = cursorPosition();
      setText(conformed);
      setCursorPosition(std::min(pos, int(conformed.size())));
      conforming_ = false;
    }
  }
  if (!conforming_) FieldChanged(byUser);
}
