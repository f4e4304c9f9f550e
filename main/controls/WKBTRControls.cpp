/*
 * Ties a picture field, an editable combo box and a date picker to record fields through a load
 * and a store callback handed to binding_. Loading reads the field as text and converts it for
 * display; storing turns the shown value back into text. With no access control set both do
 * nothing, and storing still answers true. Keys that move the focus go through SendNextControl,
 * and the date pickers then hand their base class a Return in place of the key.
 */
#include "WKBTRControls.h"

#include <QKeyEvent>
#include <cmath>

#include "ConvertError.h"
#include "DateText.h"
#include "FocusMoves.h"
#include "VAccessText.h"

namespace {

// The earliest date of a picker stands for no date and shows blank.
const QDate kNoDate(1752, 9, 14);

std::string FieldText(TVAccess* access, const QString& field) {
  return access->FieldText(field.toStdString());
}

void WriteField(TVAccess* access, const QString& field, const QString& text) {
  access->SetFieldValue(field.toStdString(), TFieldValue(text.toStdString()));
}

// The template "  .  .    " trims to ".  .", so an unfilled date mask counts as no date just like
// "0" and blanks.
bool IsNoDate(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() || trimmed == QLatin1String("0") || trimmed == QLatin1String(".  .");
}

QKeyEvent AsKey(const QKeyEvent* event, Qt::Key key) {
  return QKeyEvent(QEvent::KeyPress, key, event->modifiers());
}

}  // namespace

// ---------------------------------------------------------------- TWKBTRField

TWKBTRField::TWKBTRField(QWidget* parent)
    : TOvcPictureField(parent),
      binding_([this] { LoadFromRecord(); }, [this] { return StoreToRecord(); }) {}

void TWKBTRField::LoadFromRecord() {
  TVAccess* access = binding_.VAccessName();
  if (!access) return;
  const QString text = QString::fromStdString(FieldText(access, VAFieldName()));
  double number = 0;
  switch (DataType()) {
    case pftString:
      if (!Mask().IsTemplate()) SetHeldLength(access->FieldTextLength(VAFieldName().toStdString()));
      SetAsString(text.left(255));
      break;
    case pftChar:
      SetAsString(text.left(1));
      break;
    case pftBoolean:
    case pftYesNo:
      // Words are tried first, in any case, then whole numbers: "TRUE" and "2" give true, "0"
      // gives false, and a number with a fraction or any other text empties the field.
      if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        SetAsBoolean(true);
      else if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        SetAsBoolean(false);
      else if (ParseGermanNumber(text, &number) && number == std::trunc(number))
        SetAsBoolean(number != 0);
      else
        clear();
      break;
    case pftLongInt:
    case pftWord:
    case pftInteger:
      // A number with a fraction is refused rather than rounded, so the field is emptied instead
      // of showing a value the record does not hold.
      if (ParseGermanNumber(text, &number) && number == std::trunc(number))
        SetAsInteger(qint64(number));
      else
        clear();
      break;
    case pftReal:
    case pftDouble:
      if (ParseGermanNumber(text, &number))
        SetAsFloat(number);
      else
        clear();
      break;
    default:
      break;
  }
}

bool TWKBTRField::StoreToRecord() {
  TVAccess* access = binding_.VAccessName();
  if (!access) return true;
  switch (DataType()) {
    case pftString:
      WriteField(access, VAFieldName(), AsString());
      break;
    case pftChar:
      WriteField(access, VAFieldName(), AsString().left(1));
      break;
    case pftBoolean:
    case pftYesNo:
      WriteField(access, VAFieldName(),
                 AsBoolean() ? QStringLiteral("True") : QStringLiteral("False"));
      break;
    case pftLongInt:
    case pftWord:
    case pftInteger:
      WriteField(access, VAFieldName(), QString::number(AsInteger()));
      break;
    case pftReal:
    case pftDouble:
      WriteField(access, VAFieldName(),
                 QString::fromStdString(vaccess_text::FormatValue(AsFloat(), TFieldType::ftFloat)));
      break;
    default:
      break;
  }
  return true;
}

// ---------------------------------------------------------------- TWKBTRComboBox

TWKBTRComboBox::TWKBTRComboBox(QWidget* parent)
    : QComboBox(parent),
      binding_([this] { LoadFromRecord(); }, [this] { return StoreToRecord(); }) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
}

void TWKBTRComboBox::LoadFromRecord() {
  if (TVAccess* access = binding_.VAccessName())
    setEditText(QString::fromStdString(FieldText(access, VAFieldName())));
}

bool TWKBTRComboBox::StoreToRecord() {
  if (TVAccess* access = binding_.VAccessName()) WriteField(access, VAFieldName(), currentText());
  return true;
}

void TWKBTRComboBox::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) &&
      !(event->modifiers() & Qt::ShiftModifier)) {
    SendNextControl(this, event->key() == Qt::Key_Up);
    return;
  }
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    QKeyEvent plain(QEvent::KeyPress, event->key(), Qt::NoModifier);
    QComboBox::keyPressEvent(&plain);
    return;
  }
  QComboBox::keyPressEvent(event);
}

// ---------------------------------------------------------------- TWKDateTimePicker

TWKDateTimePicker::TWKDateTimePicker(QWidget* parent) : QDateEdit(parent) {
  setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
  setCalendarPopup(true);
  // HasDate and ClearDate work with the minimum date, so setting another minimum also changes what
  // counts as no date.
  setMinimumDate(kNoDate);
  setMaximumDate(QDate(2299, 12, 31));
  // Shown in place of the minimum date. It has to be a blank, not an empty text, because Qt takes
  // an empty special value text as none and would then show the date itself.
  setSpecialValueText(QStringLiteral(" "));
  setDate(QDate::currentDate());
}

QString TWKDateTimePicker::DateString() const {
  return HasDate() ? DateText(date()) : QString();
}

void TWKDateTimePicker::SetDateString(const QString& text) {
  // Empty text keeps the current date here; the bound picker overrides this and clears the date
  // instead.
  if (text.isEmpty()) return;
  QDate value;
  if (!ParseDateText(text, &value))
    throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(text).toStdString());
  setDate(value);
}

bool TWKDateTimePicker::MoveKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Up) {
    SendNextControl(this, true);
    return true;
  }
  if (event->key() == Qt::Key_Down) {
    SendNextControl(this);
    return true;
  }
  return false;
}

// MoveKey is virtual, so the bound picker's wider set of keys is handled here as well. Once it
// answers true the key itself does not reach the base class: Backspace deletes nothing and Up and
// Down change no date part, while the Return sent instead makes QDateEdit interpret what was
// typed.
void TWKDateTimePicker::keyPressEvent(QKeyEvent* event) {
  if (MoveKey(event)) {
    QKeyEvent enter = AsKey(event, Qt::Key_Return);
    QDateEdit::keyPressEvent(&enter);
    return;
  }
  QDateEdit::keyPressEvent(event);
}

// ---------------------------------------------------------------- TWKBTRDateTimePicker

TWKBTRDateTimePicker::TWKBTRDateTimePicker(QWidget* parent)
    : TWKDateTimePicker(parent),
      binding_([this] { LoadFromRecord(); }, [this] { return StoreToRecord(); }) {}

void TWKBTRDateTimePicker::SetDateString(const QString& text) {
  if (IsNoDate(text)) {
    ClearDate();
    return;
  }
  TWKDateTimePicker::SetDateString(text);
}

void TWKBTRDateTimePicker::LoadFromRecord() {
  TVAccess* access = binding_.VAccessName();
  if (!access) return;
  // SetDateString is the override above, so blank texts are cleared without an exception. A text
  // that is no date clears the picker too, or it would go on showing the date of the record loaded
  // before.
  try {
    SetDateString(QString::fromStdString(FieldText(access, VAFieldName())));
  } catch (const EConvertError&) {
    ClearDate();
  }
}

bool TWKBTRDateTimePicker::StoreToRecord() {
  if (TVAccess* access = binding_.VAccessName()) WriteField(access, VAFieldName(), DateString());
  return true;
}

int TWKBTRDateTimePicker::DaysUntil(const QDate& until) const {
  if (!HasDate() || !until.isValid()) return 0;
  // From 1 January 1900 to 1 January 2000 are 36524 days, which the cap turns into 30001; the same
  // day or an earlier one gives 0. The cap is applied in 64 bits, before the narrowing to int.
  const qint64 days = date().daysTo(until);
  return days <= 0 ? 0 : int(std::min<qint64>(days, 30001));
}

bool TWKBTRDateTimePicker::MoveKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Up) {
    SendNextControl(this, true);
    return true;
  }
  // Unlike in the unbound picker, Enter moves on too.
  if (event->key() == Qt::Key_Down || IsEnterKey(event)) {
    SendNextControl(this);
    return true;
  }
  return false;
}
