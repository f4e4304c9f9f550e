/*
 * Keeps the text and the currency apart and builds the caption from both. Either setter, and the
 * currency event by way of its setter, ends in the same rebuild.
 */
#include "WKAttachLabel.h"

TWKAttachLabel::TWKAttachLabel(QWidget* parent)
    : TAttachedLabel(TAttachedLabelKind::AttachLabel, parent) {
  UpdateCaption();
}

QString TWKAttachLabel::CurrencySuffix(TCurrency currency) {
  switch (currency) {
    case curEuro:
      return QStringLiteral("EUR");
    case curDollar:
      return QStringLiteral("$");
    case curPount:
      return QStringLiteral("£");
    case curDM:
      return QStringLiteral("DM");
    case curNone:
      break;
  }
  return {};
}

void TWKAttachLabel::SetText(const QString& text) {
  text_ = text;
  UpdateCaption();
}

void TWKAttachLabel::SetCurrency(TCurrency currency) {
  currency_ = currency;
  UpdateCaption();
}

void TWKAttachLabel::UpdateCaption() {
  // "Netto" with curEuro becomes "Netto EUR"; with curNone the suffix is empty and the blank
  // stays.
  setText(text_ + u' ' + CurrencySuffix(currency_));
}

bool TWKAttachLabel::event(QEvent* event) {
  // The type check makes the cast valid; true ends the handling here, without the base class.
  if (event->type() == WM_CURRENCYCHANGE) {
    SetCurrency(static_cast<TCurrencyChangeEvent*>(event)->Change().DisplayCurrency);
    return true;
  }
  return TAttachedLabel::event(event);
}
