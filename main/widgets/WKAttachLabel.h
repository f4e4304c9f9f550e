// TWKAttachLabel: the label beside an amount field. It follows its control like every attached
// label (TAttachedLabel) and shows Text, a blank and the suffix of its currency ("EUR", "$", "£",
// "DM"; none for curNone). A WM_CURRENCYCHANGE sent to it switches it to the display currency,
// so the form's currency switch reaches it with the bound controls.
#pragma once

#include "AttachedLabel.h"
#include "FieldMessages.h"

class TWKAttachLabel : public TAttachedLabel {
  Q_OBJECT

 public:
  explicit TWKAttachLabel(QWidget* parent = nullptr);

  QString Text() const { return text_; }
  void SetText(const QString& text);
  TCurrency Currency() const { return currency_; }
  void SetCurrency(TCurrency currency);

  static QString CurrencySuffix(TCurrency currency);

 protected:
  bool event(QEvent* event) override;

 private:
  void UpdateCaption();

  QString text_;
  TCurrency currency_ = curNone;
};
