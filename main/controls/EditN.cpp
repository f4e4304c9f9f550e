/*
 * Implements an edit whose text and typed values follow each other, and a variant bound to a
 * record field. A typed character passes MoveKey and RefusedChar before it is inserted;
 * ContentChanged then reads numbers and strings into the values and calls ValueChanged, where the
 * bound edit writes its field. Dates and times get their value in Leave, which completes and
 * formats the text and stores the value into a link. Two flags tell ContentChanged where a setText
 * comes from: cleaning_ suppresses the handling, leaving_ makes the change count as the user's.
 */
#include "EditN.h"

#include <QKeyEvent>
#include <QTimer>
#include <cmath>

#include "ConvertError.h"
#include "DateText.h"
#include "EntryCompletion.h"
#include "FieldMessages.h"
#include "FocusMoves.h"
#include "HintController.h"
#include "MessageService.h"
#include "VAccessText.h"

namespace {

const QString kIntegerRange = QStringLiteral("Range Max. : -2147483647 <-> 2147483647");
const QString kNumberRange = QStringLiteral(
    "Range Max. :\n - Integer : -2147483647 <-> 2147483647\n - Float   : 5.0e-324 <-> 1.7e+308");
const QColor kSilver(0xc0, 0xc0, 0xc0);
// The limit is symmetric, so -2147483648 counts as out of range although an int could hold it.
// Doubles are compared with it before they are converted to int.
constexpr double kIntegerLimit = 2147483647.0;

void ShowError(const QString& text) {
  CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"), text);
}

QString TimeFormat(bool seconds) {
  return seconds ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm");
}

bool IsEntryCommand(QChar c) {
  return c == u'#' || c == u'$' || c == u'%' || c == u'\'';
}

// Zeros in front of the digits (behind a minus sign) up to length.
QString ZeroPadded(const QString& text, int length) {
  // The sign stays in front: "-12" padded to 5 becomes "-0012". A text already long enough is
  // returned as it is, never cut.
  if (length <= text.size()) return text;
  const int at = text.startsWith(u'-') ? 1 : 0;
  QString padded = text;
  padded.insert(at, QString(length - text.size(), u'0'));
  return padded;
}

}  // namespace

// ---------------------------------------------------------------- TEditN

TEditN::TEditN(QWidget* parent) : TWKLineEdit(parent) {
  ColorOnFocus = Qt::white;
  ColorOnNotFocus = Qt::white;
  ColorOnEnabled = kSilver;
  FontColorOnFocus = Qt::black;
  FontColorOnNotFocus = Qt::black;
  FontColorOnOverWrite = Qt::blue;
  asDate_ = QDate::currentDate();
  asTime_ = QTime::currentTime();
  SetColors(isEnabled() ? QColor(Qt::white) : kSilver, Qt::black);
  // Without tracking, Qt sends move events only while a button is down, and mouseMoveEvent starts
  // the hint only when none is.
  setMouseTracking(true);
  THintController::Instance().Register(this);
}

TEditN::~TEditN() {
  THintController::Instance().Unregister(this);
}

// A change of type resets length limit and alignment, and for etFloat the precision to 2, so call
// SetEditPrecision, SetEditAlign and setMaxLength afterwards. Setting the same type again changes
// nothing. The text is not converted.
void TEditN::SetEditType(TEditTypes type) {
  if (type == editType_) return;
  editType_ = type;
  switch (type) {
    case etString:
      setMaxLength(15);
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case etInteger:
      setMaxLength(5);
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      break;
    case etFloat:
      setMaxLength(12);
      setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      editPrecision_ = 2;
      break;
    case etDate:
      setMaxLength(10);
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
    case etTime:
      setMaxLength(timeSeconds_ ? 8 : 5);
      setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      break;
  }
}

// Sets how the text is drawn; the padding with blanks or zeros happens on leaving. etAlignNone and
// etAlignValue both draw to the left.
void TEditN::SetEditAlign(TEditAlign align) {
  editAlign_ = align;
  if (align == etAlignRight)
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  else if (align == etAlignCenter)
    setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  else
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TEditN::SetTimeSeconds(bool value) {
  timeSeconds_ = value;
  if (editType_ == etTime) setMaxLength(value ? 8 : 5);
}

// Shows the text whatever the edit type is, while the other setters refresh the display only when
// their type is the one being edited.
void TEditN::SetAsString(const QString& value) {
  asString_ = value;
  setText(value);
}

void TEditN::SetAsInteger(int value) {
  asInteger_ = value;
  asFloat_ = value;
  if (editType_ == etInteger) ShowValue();
}

void TEditN::SetAsFloat(double value) {
  asFloat_ = value;
  // Beyond the integer range AsInteger keeps its former value, since converting such a double to
  // int is undefined.
  if (std::fabs(value) <= kIntegerLimit) asInteger_ = int(std::trunc(value));
  if (editType_ == etFloat) ShowValue();
}

void TEditN::SetAsDate(const QDate& value) {
  asDate_ = value;
  // The date is also held as days since 30.12.1899, so 01.01.1900 gives 2.
  asFloat_ = double(kDateValueEpoch.daysTo(value));
  asInteger_ = int(asFloat_);
  if (editType_ == etDate) ShowValue();
}

void TEditN::SetAsTime(const QTime& value) {
  asTime_ = value;
  // The time becomes a fraction of the day's 86400000 milliseconds: 06:00 gives 0.25. AsInteger is
  // left alone.
  asFloat_ = value.msecsSinceStartOfDay() / 86400000.0;
  if (editType_ == etTime) ShowValue();
}

void TEditN::ShowValue() {
  switch (editType_) {
    case etString:
      setText(asString_);
      break;
    case etInteger:
      setText(QString::number(asInteger_));
      break;
    case etFloat:
      // A precision of 0 is shown with two decimals here, whereas Leave then skips its rounding
      // altogether.
      setText(FormatGermanNumber(asFloat_, editPrecision_ > 0 ? editPrecision_ : 2, false));
      break;
    case etDate:
      setText(asDate_.isValid() ? DateText(asDate_) : QString());
      break;
    case etTime:
      setText(asTime_.isValid() ? asTime_.toString(TimeFormat(timeSeconds_)) : QString());
      break;
  }
}

// The link holds a bare pointer that is read now and on every focus entry and written on leaving.
// It must therefore be non-null and outlive its use here; linking std::monostate ends that and
// leaves the display as it is. What is shown depends on EditType, not on the type of the pointer,
// which is why an int or double fills both number values.
void TEditN::SetLink(const TEditNLink& link) {
  link_ = link;
  if (auto* s = std::get_if<QString*>(&link_)) {
    asString_ = **s;
  } else if (auto* i = std::get_if<int*>(&link_)) {
    asInteger_ = **i;
    asFloat_ = **i;
  } else if (auto* d = std::get_if<double*>(&link_)) {
    asFloat_ = **d;
    if (std::fabs(asFloat_) <= kIntegerLimit) asInteger_ = int(std::trunc(asFloat_));
  } else if (auto* date = std::get_if<QDate*>(&link_)) {
    asDate_ = **date;
  } else if (auto* time = std::get_if<QTime*>(&link_)) {
    asTime_ = **time;
  } else {
    return;
  }
  ShowValue();
}

bool TEditN::TextOverflows() const {
  return fontMetrics().horizontalAdvance(text()) > width() - (hasFrame() ? 6 : 0);
}

void TEditN::SetColors(const QColor& back, const QColor& text) {
  QPalette p = palette();
  p.setColor(QPalette::Base, back);
  p.setColor(QPalette::Text, text);
  setPalette(p);
}

// setText would bring ContentChanged back into ReadNumber, so cleaning_ blocks it for the
// duration. The caret is limited to the new length because cleaning can shorten the text.
void TEditN::SetTextKeepingCaret(const QString& text) {
  const int pos = cursorPosition();
  cleaning_ = true;
  setText(text);
  cleaning_ = false;
  setCursorPosition(std::min(pos, int(text.size())));
}

// With AutoUpDown on, an OnReturn handler replaces the move to the next control, so the handler
// has to move the focus itself if that is wanted.
bool TEditN::MoveKey(QKeyEvent* event) {
  if (!autoUpDown_) return false;
  if (IsEnterKey(event)) {
    if (OnReturn)
      OnReturn();
    else
      PostNextControl(this);
    return true;
  }
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    PostNextControl(this, event->key() == Qt::Key_Up);
    return true;
  }
  return false;
}

bool TEditN::RefusedChar(QChar c) const {
  const QString t = text();
  switch (editType_) {
    case etString:
      return false;
    case etInteger:
    case etFloat: {
      // A selection starting at the front is about to be replaced, so a sign or comma inside it
      // must not block the new character. Characters that do not belong in a number are taken out
      // later by ReadNumber.
      if (hasSelectedText() && selectionStart() == 0) return false;
      if (c == u' ') return true;
      if (c == u'-') return t.contains(u'-');
      if (IsEntryCommand(c)) return false;
      if (editType_ == etInteger) return !c.isDigit();
      if (c == u',' || c == u'.') return t.contains(u',') || t.contains(u'.');
      if (!c.isDigit()) return true;
      if (editPrecision_ > 0) {
        qsizetype separator = t.indexOf(u',');
        if (separator < 0) separator = t.indexOf(u'.');
        // With precision 2, "12,34" has its decimals full: a digit is refused behind the comma but
        // accepted before it, where it extends the integer part. In overwrite mode a digit
        // replaces another one, so it is refused only at the end of the text.
        if (separator >= 0 && t.size() - separator - 1 >= editPrecision_) {
          const int caret = cursorPosition();
          if (overwrite_ ? caret == t.size() : caret > separator) return true;
        }
      }
      return false;
    }
    case etDate:
    case etTime:
      return !c.isDigit() && !IsEntryCommand(c);
  }
  return false;
}

void TEditN::keyPressEvent(QKeyEvent* event) {
  THintController::Instance().Cancel(this);
  if (MoveKey(event)) return;
  // An Enter that MoveKey left unused ends here and does not reach the base class.
  if (IsEnterKey(event)) return;
  if (event->key() == Qt::Key_Escape) {
    setText(textOnEnter_);
    return;
  }
  if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
    overwrite_ = !overwrite_;
    SetColors(palette().color(QPalette::Base),
              overwrite_ ? FontColorOnOverWrite : FontColorOnFocus);
    return;
  }
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].isPrint() &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    QChar c = typed[0];
    if (RefusedChar(c)) return;
    // 32767 is the default limit of QLineEdit, so a limit set on purpose is kept. Eleven
    // characters hold the longest signed value, "-2147483647".
    if (editType_ == etInteger && (c == u'-' || text().contains(u'-')) && maxLength() >= 32767)
      setMaxLength(11);
    // Either separator is entered as a comma, the form in which numbers are shown.
    if (editType_ == etFloat && (c == u',' || c == u'.')) c = u',';
    // The empty test has to come first because back() needs a character. With the default list, a
    // letter typed after a blank or an opening bracket is raised too.
    if (editType_ == etString && firstCharUpper_ &&
        (text().isEmpty() || selectedText() == text() || firstCharUpList_.contains(text().back())))
      c = c.toUpper();
    // Selecting the character behind the caret makes insert replace it. At the end of the text
    // nothing is selected and the character is appended.
    if (overwrite_ && !hasSelectedText() && cursorPosition() < text().size())
      setSelection(cursorPosition(), 1);
    insert(QString(c));
    return;
  }
  TWKLineEdit::keyPressEvent(event);
}

// Strips foreign characters, for instance from pasted text, before reading the number. If nothing
// remains, the values keep their last state, which is why callers test for an empty text
// themselves.
void TEditN::ReadNumber() {
  const bool integer = editType_ == etInteger;
  QString cleaned;
  for (QChar c : text())
    if (c.isDigit() || c == u'-' || (!integer && (c == u',' || c == u'.'))) cleaned += c;
  if (cleaned != text()) SetTextKeepingCaret(cleaned);
  if (cleaned.isEmpty()) return;
  // Cleared before the checks, so that a lone minus, an unreadable text or an integer out of range
  // leaves 0 rather than the previous number.
  asInteger_ = 0;
  asFloat_ = 0;
  if (cleaned == u'-') return;
  double value = 0;
  if (!ReadEntryNumber(cleaned, &value)) {
    ShowError(kNumberRange);
    return;
  }
  if (integer) {
    if (std::fabs(value) > kIntegerLimit) {
      ShowError(kIntegerRange);
      return;
    }
    asInteger_ = int(value);
    asFloat_ = value;
  } else {
    asFloat_ = value;
    if (std::fabs(value) <= kIntegerLimit) asInteger_ = int(std::trunc(value));
  }
}

void TEditN::ContentChanged(bool byUser) {
  if (cleaning_) return;
  // The red mark goes when the user edits or a completion on leaving sets the text. A text set by
  // the program at other times leaves it standing.
  if (invalid_ && (byUser || leaving_)) {
    invalid_ = false;
    SetColors(palette().color(QPalette::Base), hasFocus() ? FontColorOnFocus : FontColorOnNotFocus);
  }
  if (editType_ == etInteger || editType_ == etFloat) {
    if (!text().isEmpty()) {
      ReadNumber();
      // A lone minus is the start of a number, so neither OnChange nor ValueChanged sees it and a
      // bound field is not written yet.
      if (text() == u'-') return;
    }
  } else if (editType_ == etString) {
    asString_ = text();
  }
  if (OnChange) OnChange();
  // Completions made by Leave count as the user's, otherwise a bound edit would never write a date
  // that was typed in short form.
  ValueChanged(byUser || leaving_);
}

void TEditN::focusInEvent(QFocusEvent* event) {
  setReadOnly(false);
  TWKLineEdit::focusInEvent(event);
  if (editType_ == etFloat && maxLength() >= 32767) setMaxLength(12);
  if (!invalid_)
    SetColors(isEnabled() ? ColorOnFocus : ColorOnEnabled,
              overwrite_ ? FontColorOnOverWrite : FontColorOnFocus);
  if (widthOnFocus_ > 0) {
    widthBeforeFocus_ = width();
    resize(widthOnFocus_, height());
  }
  // The linked value is fetched before textOnEnter_ is taken, so Escape returns to the current
  // outside value and not to an older text.
  if (!std::holds_alternative<std::monostate>(link_)) SetLink(link_);
  textOnEnter_ = text();
  selectAll();
  if (editType_ == etDate) setMaxLength(10);
  if (editType_ == etTime) setMaxLength(timeSeconds_ ? 8 : 5);
  if (OnEnter) OnEnter();
}

void TEditN::focusOutEvent(QFocusEvent* event) {
  TWKLineEdit::focusOutEvent(event);
  // The flag must span the whole of Leave, because each setText in it reaches ContentChanged as a
  // change by the program.
  leaving_ = true;
  Leave();
  leaving_ = false;
}

// Puts leading zeros before a number when the alignment is etAlignValue: "7" with length 4 becomes
// "0007".
void TEditN::Pad() {
  if (editAlign_ != etAlignValue || editLengthAlign_ <= text().size()) return;
  // The padded text may be longer than what can be typed.
  if (maxLength() < editLengthAlign_) setMaxLength(editLengthAlign_);
  setText(ZeroPadded(text(), editLengthAlign_));
}

// Restores colours and width, finishes the text by type and stores the linked value. An empty
// string is neither padded nor raised, but it is still stored in the link.
void TEditN::Leave() {
  SetColors(ColorOnNotFocus, FontColorOnNotFocus);
  // -1 means that no width was saved on entering; resetting it keeps a later leave from applying
  // an old width.
  if (widthBeforeFocus_ >= 0) {
    resize(widthBeforeFocus_, height());
    widthBeforeFocus_ = -1;
  }
  bool valid = true;
  switch (editType_) {
    case etString: {
      QString t = text();
      if (t.isEmpty()) break;
      if (firstCharUpper_) t[0] = t[0].toUpper();
      const int length = editLengthAlign_;
      if (editAlign_ != etAlignNone && length > t.size()) {
        if (maxLength() < length) setMaxLength(length);
        if (editAlign_ == etAlignRight) {
          t = t.rightJustified(length, u' ');
        } else if (editAlign_ == etAlignLeft) {
          while (t.startsWith(u' ')) t.remove(0, 1);
          t = t.leftJustified(length, u' ');
        } else if (editAlign_ == etAlignCenter) {
          // An odd remainder is split by rounding to the even half: 5 missing blanks give 2 in
          // front and 3 behind, 3 missing give 2 in front and 1 behind.
          const int missing = length - int(t.size());
          const int front = int(std::nearbyint(missing / 2.0));  // half to even
          t = QString(front, u' ') + t;
          t = t.leftJustified(length, u' ');
        }
      }
      setText(t);
      break;
    }
    case etInteger:
    case etFloat: {
      Pad();
      setText(MinusToFront(text()));
      if (editType_ == etFloat && editPrecision_ > 0) {
        // An empty amount counts as 0 here and is formatted like any other number.
        const QString t = text().isEmpty() ? QStringLiteral("0") : text();
        double value = 0;
        // Shown rounded commercially, as every amount of the system.
        setText(ReadEntryNumber(t, &value) ? FormatGermanNumber(value, editPrecision_, false) : t);
        // Formatting drops the zeros added above, so they are added again: with length 8 and
        // precision 2, "7" becomes "00000007", then "7,00", then "00007,00".
        Pad();
      }
      break;
    }
    case etDate: {
      QString completed;
      QDate date;
      valid = CompleteDate(text(), QDate::currentDate(), &completed, &date);
      if (valid) {
        setText(completed);
        // Comes after setText because it sets AsDate, which the link receives below, and shows the
        // date once more in its full form.
        SetAsDate(date);
      } else {
        ShowError(QStringLiteral("Datum falsch!"));
      }
      break;
    }
    case etTime: {
      QString completed;
      QTime time;
      valid = CompleteTime(text(), QTime::currentTime(), timeSeconds_, &completed, &time);
      if (valid) {
        setText(completed);
        SetAsTime(time);
      } else {
        ShowError(QStringLiteral("Zeit falsch!"));
      }
      break;
    }
  }
  // A failed completion skips the whole chain, so the linked value keeps its last good state.
  if (!valid) {
    // The text stays as typed and the edit keeps the focus.
    invalid_ = true;
    SetColors(ColorOnNotFocus, Qt::red);
    // The focus is taken back from the event loop, once the focus change now in progress is
    // finished. Passing this as context drops the call if the edit is destroyed before then.
    QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  } else if (auto* s = std::get_if<QString*>(&link_)) {
    **s = text();
  } else if (auto* i = std::get_if<int*>(&link_)) {
    **i = asInteger_;
  } else if (auto* d = std::get_if<double*>(&link_)) {
    **d = asFloat_;
  } else if (auto* date = std::get_if<QDate*>(&link_)) {
    **date = asDate_;
  } else if (auto* time = std::get_if<QTime*>(&link_)) {
    **time = asTime_;
  }
  THintController::Instance().Cancel(this);
  // Raised after a failed completion as well; a handler that needs a finished value can ask
  // Invalid().
  if (OnExit) OnExit();
}

void TEditN::mouseMoveEvent(QMouseEvent* event) {
  if (!hasFocus() && textHint_ && event->buttons() == Qt::NoButton)
    THintController::Instance().Track(this);
  TWKLineEdit::mouseMoveEvent(event);
}

void TEditN::mousePressEvent(QMouseEvent* event) {
  THintController::Instance().Cancel(this);
  TWKLineEdit::mousePressEvent(event);
}

void TEditN::leaveEvent(QEvent* event) {
  THintController::Instance().Cancel(this);
  TWKLineEdit::leaveEvent(event);
}

// ---------------------------------------------------------------- TBtrEdit

TBtrEdit::TBtrEdit(QWidget* parent) : TEditN(parent) {}

bool TBtrEdit::event(QEvent* event) {
  // The event goes on to the base class after the field has been read.
  if (event->type() == WM_READFIELDS) ReadField();
  return TEditN::event(event);
}

// Fills the edit from its field by EditType. The setText calls arrive in ValueChanged as changes
// by the program, which keeps the value from being written straight back. Text that does not
// convert is thrown as EConvertError out of the lambda, to be dealt with around it by
// GuardFieldAccess.
void TBtrEdit::ReadField() {
  if (!VAccess()) return;
  GuardFieldAccess(VAccessField(), [this] {
    const QString text = binding_.Read();
    const bool empty = text.trimmed().isEmpty();
    double number = 0;
    switch (EditType()) {
      case etString:
        SetHeldLength(binding_.TextLength());
        setText(text);
        return;
      case etInteger:
      case etFloat:
        // A blank field skips the conversion and leaves number at 0, so it is shown as zero and
        // not reported.
        if (!empty && !ReadEntryNumber(text, &number))
          throw EConvertError(
              QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text).toStdString());
        // An integer edit on a field with decimals rounds, halves away from zero: 2.5 is shown as
        // 3.
        if (EditType() == etInteger)
          SetAsInteger(int(std::llround(number)));
        else
          SetAsFloat(number);
        return;
      case etDate: {
        QDate date;
        if (empty) {
          // Only the text is cleared; AsDate keeps its previous date.
          setText(QString());
        } else if (ParseDateText(text, &date)) {
          SetAsDate(date);
        } else {
          throw EConvertError(
              QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(text).toStdString());
        }
        return;
      }
      case etTime: {
        // The longer form is tried first, then the one without seconds. How the time is shown
        // depends on TimeSeconds, not on the form stored in the field.
        QTime time = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm:ss"));
        if (!time.isValid()) time = QTime::fromString(text.trimmed(), QStringLiteral("hh:mm"));
        if (empty)
          setText(QString());
        else if (time.isValid())
          SetAsTime(time);
        else
          throw EConvertError(
              QStringLiteral("\"%1\" ist keine gültige Zeit.").arg(text).toStdString());
        return;
      }
    }
  });
}

void TBtrEdit::ValueChanged(bool byUser) {
  if (!byUser || !VAccess()) return;
  GuardFieldAccess(VAccessField(), [this] {
    switch (EditType()) {
      case etString:
        binding_.Write(text());
        break;
      case etInteger:
        // The empty text is tested here because ReadNumber does not run for it and AsInteger still
        // holds the last number.
        binding_.Write(QString::number(text().trimmed().isEmpty() ? 0 : AsInteger()));
        break;
      case etFloat:
        binding_.Write(QString::fromStdString(vaccess_text::FormatValue(
            text().trimmed().isEmpty() ? 0.0 : AsFloat(), TFieldType::ftFloat)));
        break;
      case etDate: {
        // Only a complete date is written; what is still being typed is not.
        QDate date;
        // On the way to "14.12.2026" the text "14.12.20" already parses as a day in 2020;
        // requiring ten characters keeps that from being written. A short entry is written once
        // Leave has completed it.
        if (!ParseDateText(text(), &date) || text().trimmed().size() != 10) return;
        // A text field short of a four-digit year takes the two-digit one, not a cut year.
        const bool textField =
            VAccess()->FieldType(VAccessField().toStdString()) == TFieldType::ftString;
        // A text field of 8 bytes gets "14.12.26", one of 10 bytes "14.12.2026". Other field types
        // pass 0 and so get four digits.
        binding_.Write(FitDateToField(DateText(date), textField ? binding_.FieldSize() : 0));
        break;
      }
      case etTime: {
        const QTime time = QTime::fromString(text(), TimeFormat(TimeSeconds()));
        if (time.isValid()) binding_.Write(time.toString(TimeFormat(TimeSeconds())));
        break;
      }
    }
  });
}

bool TBtrEdit::MoveKey(QKeyEvent* event) {
  // The base class goes first, so with AutoUpDown on Enter raises OnReturn when it is set. With
  // AutoUpDown off, Enter moves on without asking OnReturn.
  if (TEditN::MoveKey(event)) return true;
  if (autoAdvanceReturn_ && IsEnterKey(event)) {
    PostNextControl(this);
    return true;
  }
  return false;
}
