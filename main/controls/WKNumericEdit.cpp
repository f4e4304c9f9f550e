/*
 * Moves a number between a record field and a picture field, showing it in another currency if
 * asked. While currency switching applies, baseAmount_ holds the amount in the base currency: Load
 * fills it, SwitchCurrency shows it anew, FieldChanged updates it from edits and WriteField stores
 * it. The flag showing_ marks amounts set by code, so that FieldChanged does not work baseAmount_
 * out again from what is displayed.
 */
#include "WKNumericEdit.h"

#include <QKeyEvent>
#include <cmath>

#include "CommercialRound.h"
#include "ConvertError.h"
#include "FocusMoves.h"
#include "VAccessText.h"

namespace {

double NumberOf(const QString& text) {
  double value = 0;
  if (!ParseGermanNumber(text, &value))
    throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text).toStdString());
  return value;
}

}  // namespace

TWKNumericEdit::TWKNumericEdit(QWidget* parent) : TOvcPictureField(parent) {
  SetDataType(pftDouble);
  SetPictureMask(QStringLiteral("#,###,###.##"));
  SetRightJustify(true);
  SetAutoAdvanceUpDown(true);
}

bool TWKNumericEdit::InCurrencySwitch() const {
  return IsRealPicture(DataType()) && currencyBase_ != curNone;
}

bool TWKNumericEdit::event(QEvent* event) {
  if (event->type() == WM_READFIELDS) {
    Load();
  } else if (event->type() == WM_CURRENCYCHANGE) {
    // The cast relies on each WM_CURRENCYCHANGE being sent as a TCurrencyChangeEvent.
    SwitchCurrency(static_cast<TCurrencyChangeEvent*>(event)->Change());
    return true;
  }
  return TOvcPictureField::event(event);
}

void TWKNumericEdit::Load() {
  if (!VAccess() || VAccessField().isEmpty()) return;
  GuardFieldAccess(VAccessField(), [this] {
    const TPictureFieldType type = DataType();
    double value = 0;
    if (IsIntegerPicture(type)) {
      const QString text = binding_.Read();
      // A blank field text leaves the shown number as it was; it is not read as 0.
      if (text.trimmed().isEmpty()) return;
      value = std::round(NumberOf(text));
    } else if (type == pftReal &&
               VAccessField().compare(QLatin1String("Werks_Gewicht1"), Qt::CaseInsensitive) != 0 &&
               PictureMask().endsWith(QLatin1String(".###"))) {
      // The value passes through a text with three decimals, so 1.2346 arrives as 1.235.
      // Werks_Gewicht1 is kept out of this and read unformatted below.
      value = NumberOf(QString::fromStdString(
          VAccess()->FormatFieldValue(VAccessField().toStdString(), "#,###0.000")));
    } else if (IsRealPicture(type)) {
      const QString text = binding_.Read();
      if (text.trimmed().isEmpty()) return;
      value = NumberOf(text);
    } else {
      return;
    }
    showing_ = true;
    if (InCurrencySwitch()) {
      baseAmount_ = value;
      SetAsFloat(Shown(value));
    } else {
      SetAsFloat(value);
    }
    showing_ = false;
  });
}

double TWKNumericEdit::Shown(double base) const {
  if (currency_ == currencyBase_) return base;
  // FieldChanged does the reverse: with a factor of 2, a base amount of 50 shows as 25, and 30
  // typed over it makes the base amount 60.
  return base / EffectiveFactor();
}

void TWKNumericEdit::SwitchCurrency(const TCurrencyChange& change) {
  if (currencyBase_ == curNone) return;
  currency_ = change.DisplayCurrency;
  currencyBase_ = change.BaseCurrency;
  currencyFact_ = float(change.Factor);
  if (!IsRealPicture(DataType())) return;
  showing_ = true;
  // Starts from baseAmount_, not from the displayed text, so rounding does not build up: with a
  // factor of 3, 100.00 shows as 33.33 and returns as 100.00, not 99.99.
  SetAsFloat(Shown(baseAmount_));
  showing_ = false;
}

void TWKNumericEdit::FieldChanged(bool byUser) {
  if (InCurrencySwitch() && !showing_) {
    if (currency_ == currencyBase_)
      baseAmount_ = AsFloat();
    else if (byUser)
      baseAmount_ = AsFloat() * EffectiveFactor();
  }
  if (byUser && VAccess() && !VAccessField().isEmpty())
    GuardFieldAccess(VAccessField(), [this] { WriteField(); });
  if (OnChange) OnChange();
}

void TWKNumericEdit::WriteField() {
  QString text;
  if (IsIntegerPicture(DataType())) {
    text = QString::number(AsInteger());
  } else {
    // The record receives the base currency whatever is on display. Conversion can leave more
    // decimals than the mask has: 10.01 at a factor of 1.95583 is 19.5778583 and is stored as
    // 19.58.
    double amount = InCurrencySwitch() ? baseAmount_ : AsFloat();
    if (Mask().Decimals() > 0 || PictureMask().contains(u'#'))
      amount = RoundCommercial(amount, Mask().Decimals());
    text = QString::fromStdString(vaccess_text::FormatValue(amount, TFieldType::ftFloat));
  }
  binding_.Write(text);
}

void TWKNumericEdit::keyPressEvent(QKeyEvent* event) {
  if (autoAdvanceReturn_ && IsEnterKey(event)) {
    PostNextControl(this);
    return;
  }
  TOvcPictureField::keyPressEvent(event);
}
