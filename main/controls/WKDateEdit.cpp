/*
 * Shows a record's date in a picture field and writes the user's edits back. Show is the way in:
 * it turns a stored value into the field's text. Changes of the inner field come back through
 * TWKDateField to Changed, the way out, which decides from the text and from who made the change
 * whether to write. The flag picking_ links the two: while it is set, a date that Show puts in
 * counts as the user's. Texts that cannot be converted raise EConvertError, in Show as well as in
 * GetDate and GetBtrvDate.
 */
#include "WKDateEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <cmath>

#include "ConvertError.h"
#include "DateText.h"
#include "FieldMessages.h"
#include "FocusMoves.h"
#include "MessageService.h"
#include "OvcFields.h"
#include "WKCalendarControl.h"

// The picture field of the date edit: its changes, keys and leaving go to the date edit.
class TWKDateField : public TOvcPictureField {
 public:
  TWKDateField(TWKDateEdit* owner) : TOvcPictureField(owner), owner_(owner) {}

 protected:
  void FieldChanged(bool byUser) override { owner_->Changed(byUser); }
  void keyPressEvent(QKeyEvent* event) override {
    if (!owner_->FieldKey(event)) TOvcPictureField::keyPressEvent(event);
  }
  void Exited() override {
    // The date is checked before the base class does its leaving steps, so "Datum falsch!" comes
    // first.
    owner_->Left();
    TOvcPictureField::Exited();
  }

 private:
  TWKDateEdit* owner_;
};

namespace {

// "LDBN_CAL": a small calendar sheet.
QPixmap CalendarGlyph() {
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(64, 64, 64));
  painter.setBrush(Qt::white);
  painter.drawRect(0, 1, 13, 12);
  painter.fillRect(1, 2, 12, 3, QColor(0, 0, 128));
  painter.setPen(QColor(128, 128, 128));
  for (int y = 7; y <= 11; y += 2)
    for (int x = 2; x <= 11; x += 3) painter.drawPoint(x, y);
  painter.setPen(Qt::red);
  painter.drawPoint(8, 9);
  return pixmap;
}

// Callers test NoDateText first, so an empty field gives "no date" and does not get as far as this
// exception.
QDate DateOf(const QString& text) {
  QDate date;
  if (!ParseDateText(text, &date))
    throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum.").arg(text).toStdString());
  return date;
}

// The empty template is two blanks, a dot, two blanks, a dot and four blanks. Trimming takes the
// outer blanks and leaves ".  .", which counts as no date just as an empty text does.
bool NoDateText(const QString& text) {
  const QString trimmed = text.trimmed();
  return trimmed.isEmpty() || trimmed == QLatin1String(".  .");
}

}  // namespace

TWKDateEdit::TWKDateEdit(QWidget* parent) : QWidget(parent) {
  resize(92, 19);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  button_ = new QToolButton(this);
  button_->setToolTip(QStringLiteral("Kalender öffnen"));
  button_->setAutoRaise(true);
  button_->setFocusPolicy(Qt::NoFocus);
  button_->setFixedWidth(18);
  field_ = new TWKDateField(this);
  field_->SetDataType(pftDate);
  field_->SetPictureMask(QStringLiteral("dd/mm/yyyy"));
  field_->SetAutoAdvanceUpDown(true);
  layout->addWidget(button_);
  layout->addWidget(field_, 1);
  setFocusProxy(field_);
  // SetGlyph puts the icon on button_, so the button has to exist by now.
  SetGlyph(CalendarGlyph());
  connect(button_, &QToolButton::clicked, this, &TWKDateEdit::DropDown);
}

TWKDateEdit::~TWKDateEdit() = default;

TOvcPictureField* TWKDateEdit::Field() const {
  return field_;
}

void TWKDateEdit::SetGlyph(const QPixmap& glyph) {
  glyph_ = glyph;
  button_->setIcon(QIcon(glyph));
}

void TWKDateEdit::SetButtonLeftRight(TButtonSide side) {
  buttonSide_ = side;
  auto* layout = static_cast<QHBoxLayout*>(this->layout());
  // With the button taken out, the field is alone at index 0, so inserting at 0 puts the button
  // left of it and at 1 right of it.
  layout->removeWidget(button_);
  layout->insertWidget(side == alLeft ? 0 : 1, button_);
}

QColor TWKDateEdit::Color() const {
  return field_->palette().color(QPalette::Base);
}

void TWKDateEdit::SetColor(const QColor& color) {
  QPalette palette = field_->palette();
  palette.setColor(QPalette::Base, color);
  palette.setColor(QPalette::Disabled, QPalette::Base, color);
  field_->setPalette(palette);
}

void TWKDateEdit::SetText(const QString& text) {
  if (!text.isEmpty()) Show(text, dateType_);
}

void TWKDateEdit::SetToDay(bool value) {
  toDay_ = value;
  if (value) SetDate(double(kDateValueEpoch.daysTo(QDate::currentDate())));
}

void TWKDateEdit::SetOnBtrvChanged(bool value) {
  onBtrvChanged_ = value;
  ReadField();
}

void TWKDateEdit::SetDroppedDown(bool value) {
  droppedDown_ = value;
  if (value) DropDown();
}

bool TWKDateEdit::event(QEvent* event) {
  if (event->type() == WM_READFIELDS) ReadField();
  return QWidget::event(event);
}

void TWKDateEdit::ReadField() {
  if (!VAccess() || VAccessField().trimmed().isEmpty()) return;
  GuardFieldAccess(VAccessField(), [this] { Show(binding_.Read(), dateType_); });
}

void TWKDateEdit::Show(const QString& text, TDateEncode type) {
  switch (type) {
    case teString: {
      const QString s = WithCentury(text);
      // The text is compared in the form the mask would give it, so reading an unchanged date
      // again leaves the field alone.
      if (field_->Mask().Conform(s) != field_->text()) field_->SetAsString(s);
      break;
    }
    case teLongInt: {
      if (text.trimmed().isEmpty()) {
        // An empty text clears the field, but "0" does not: it is a real day number here and shows
        // the epoch day itself. In teDate 0 means no date.
        SetDate(0);
        break;
      }
      bool ok = false;
      const qint64 days = text.trimmed().toLongLong(&ok);
      if (!ok)
        throw EConvertError(
            QStringLiteral("\"%1\" ist kein gültiger Integerwert.").arg(text).toStdString());
      field_->SetAsString(DateText(kStDateEpoch.addDays(days)));
      break;
    }
    case teLongInt4:
      break;
    case teDateTime:
      field_->SetAsString(NoDateText(text) ? QString() : DateText(DateOf(text)));
      break;
    case teDate: {
      double value = 0;
      if (!text.trimmed().isEmpty() && !ParseGermanNumber(text, &value))
        throw EConvertError(
            QStringLiteral("\"%1\" ist kein gültiger Gleitkommawert.").arg(text).toStdString());
      // The time of day is cut off before SetDate tests for 0: 36526.75 becomes 36526 and shows
      // 01.01.2000, while 0.75 becomes 0 and shows no date.
      SetDate(std::floor(value));
      break;
    }
  }
}

bool TWKDateEdit::Writes() const {
  return dateType_ == teString || dateType_ == teDate;
}

void TWKDateEdit::Changed(bool byUser) {
  // A calendar date is put in by code, so byUser alone would not mark it as the user's edit.
  const bool user = byUser || picking_;
  const bool bound = VAccess() && !VAccessField().isEmpty();
  const QString trimmed = field_->text().trimmed();
  // Only 8 characters (dd.mm.yy) or 10 (dd.mm.yyyy) count as complete. Typing 14.12.2026 therefore
  // passes "14.12.20", taken as a date with a two-digit year, then nine characters, which empty
  // the record field, and then the full date, which is written.
  if (trimmed == QLatin1String(".  .") || (trimmed.size() != 8 && trimmed.size() != 10)) {
    if (user && bound && Writes())
      GuardFieldAccess(VAccessField(), [this] { binding_.Write(QStringLiteral("  .  .  ")); });
    return;
  }
  QDate date;
  if (!ParseDateText(trimmed, &date)) return;  // reported when the edit is left
  if (user && bound) {
    GuardFieldAccess(VAccessField(), [&] {
      if (dateType_ == teString) {
        // A date field of the engine takes four digits; a text field as many as it has room for.
        const bool text =
            VAccess()->FieldType(VAccessField().toStdString()) == TFieldType::ftString;
        binding_.Write(FitDateToField(trimmed, text ? binding_.FieldSize() : 0));
      } else if (dateType_ == teDate) {
        // Counted from the same epoch that SetDate adds to, so the number reads back as the same
        // day: 01.01.2000 is written as 36526.
        binding_.Write(QString::number(kDateValueEpoch.daysTo(date)));
      }
    });
  }
  // Reached for dates shown by code too, and for the types that never write; only the writing
  // above depends on the user.
  if (OnChange) OnChange();
}

void TWKDateEdit::Left() {
  QDate date;
  if (!NoDateText(field_->text()) && !ParseDateText(field_->text(), &date))
    CurrentMessageService().Show(MessageKind::Error, QStringLiteral("Werkora"),
                                 QStringLiteral("Datum falsch!"));
}

bool TWKDateEdit::FieldKey(QKeyEvent* event) {
  // The caret chooses which part of the date a step changes. It is put back at the end, so
  // pressing keypad plus again steps the same part.
  const int p = field_->cursorPosition();
  bool handled = false;
  const bool keypad = event->modifiers() & Qt::KeypadModifier;
  if (keypad && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Minus)) {
    TDateStep step;
    if (!field_->isReadOnly() && StepForCaret(p, event->key() == Qt::Key_Plus, &step)) {
      const QString next = StepDateText(field_->text(), step);
      if (next != field_->text()) field_->SetAsString(next);
    }
    // The key is used up even when nothing was stepped, as in a read-only field or with the caret
    // outside the three parts; otherwise the sign would go on to the picture field.
    handled = true;
  } else if (event->key() == Qt::Key_F4) {
    DropDown();
    handled = true;
  }
  // Runs after a date step or a closed calendar, so the handler already sees the new text. It is
  // also called for keys that are used up.
  if (OnKeyDown) OnKeyDown(event);
  if (!handled && autoAdvanceReturn_ && IsEnterKey(event)) {
    SendNextControl(field_);
    handled = true;
  }
  // The caret stays where it was (also over a selection that the key is still to act on).
  if (handled && field_->cursorPosition() != p) field_->setCursorPosition(p);
  return handled;
}

void TWKDateEdit::keyPressEvent(QKeyEvent* event) {
  if (IsEnterKey(event)) {
    PostNextControl(this);
    return;
  }
  QWidget::keyPressEvent(event);
}

void TWKDateEdit::DropDown() {
  TWKCalendarControl calendar(parentWidget() ? parentWidget() : this);
  const QRect onScreen(mapToGlobal(QPoint(0, 0)), size());
  const QSize screenSize = screen() ? screen()->geometry().size() : QSize(1280, 1024);
  calendar.move(CalendarPosition(onScreen, screenSize));
  calendar.SetDateAsString(field_->text());
  calendar.exec();
  if (!calendar.Stop()) {
    const QString before = field_->text();
    // Must be set before Show, because the change it causes is judged in Changed.
    picking_ = true;
    GuardFieldAccess(VAccessField(), [&] {
      // Show gets the date in the form the record would hold, so picking and reading share one
      // conversion.
      switch (dateType_) {
        case teString:
          Show(calendar.DateAsString(), teString);
          break;
        case teLongInt:
          Show(QString::number(calendar.DateAsStDate()), teLongInt);
          break;
        case teDateTime:
          Show(DateText(calendar.Date()), teDateTime);
          break;
        case teDate:
          Show(QString::number(calendar.DateAsDateTime()), teDate);
          break;
        case teLongInt4:
          break;
      }
      // The same date again still counts as the user's choice.
      if (field_->text() == before) Changed(true);
    });
    // Left set, it would make later reads of the record count as user edits and write them back.
    picking_ = false;
  }
  field_->setFocus();
}

double TWKDateEdit::GetDate() const {
  if (NoDateText(field_->text())) return 0;
  return double(kDateValueEpoch.daysTo(DateOf(field_->text())));
}

void TWKDateEdit::SetDate(double value) {
  if (value == 0) {
    field_->SetAsString(QString());
    return;
  }
  field_->SetAsString(DateText(kDateValueEpoch.addDays(qint64(std::floor(value)))));
}

// The parts are packed into one number that sorts by date: 14.12.2026 gives 2026 * 65536 + 12 *
// 256 + 14 = 132779022.
int TWKDateEdit::GetBtrvDate() const {
  if (NoDateText(field_->text())) return 0;
  return BtrvDate(DateOf(field_->text()));
}

QString TWKDateEdit::GetShortDateText() const {
  QString text = field_->text();
  // Takes out positions 6 and 7, the century: "14.12.2026" becomes "14.12.26". The ten-character
  // empty template shrinks to eight characters the same way.
  if (text.size() > 8) text.remove(6, 2);
  return text;
}

QString TWKDateEdit::GetDateText() const {
  return field_->text();
}

void TWKDateEdit::SetDateText(const QString& text) {
  Show(text, teString);
}

bool TWKDateEdit::HasDate() const {
  if (field_->text().trimmed() == QLatin1String(".  .")) return false;
  try {
    // A half-typed date makes GetDate throw, which means "no date" here and not an error. The
    // epoch day 30.12.1899 has the value 0 and so counts as no date as well.
    return GetDate() != 0;
  } catch (const EConvertError&) {
    return false;
  }
}
