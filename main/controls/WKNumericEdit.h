// TWKNumericEdit: the bound edit for amounts, quantities and counts (message style,
// FieldBinding.h), a picture field of type pftDouble with the mask "#,###,###.##" unless the form
// sets others, right-justified.
//
// The field always holds the amount in the edit's base currency (CurrencyBase). For the real types
// (pftReal, pftExtended, pftDouble) with a base currency the edit keeps that amount and shows it in
// the currency of the last WM_CURRENCYCHANGE: the base amount itself when the display currency is
// the base currency, else the base amount divided by the factor (base units per shown unit; a
// factor 0 counts as 1), negative amounts as well. What the user types in another currency is
// multiplied back by the factor. CurrencyBase curNone keeps the edit out of every switch.
//
// WM_READFIELDS loads the field by DataType (nothing without a field name; an empty text leaves a
// real edit as it was; a 6-byte real shown with three decimals is read at three decimals, except
// "Werks_Gewicht1"). Each edit of the user writes the field: integers as decimal text, reals as
// the base amount rounded commercially to the mask's decimals, in the kit's plain number form
// ("19,56"). Loading and switching write nothing. OnChange follows every change of the text; Enter
// moves to the next control, Up and Down to the previous and next.
#pragma once

#include <functional>

#include "FieldBinding.h"
#include "FieldMessages.h"
#include "OvcFields.h"

class TWKNumericEdit : public TOvcPictureField, public TWKFieldBoundControl {
  Q_OBJECT

 public:
  explicit TWKNumericEdit(QWidget* parent = nullptr);

  bool AutoAdvanceReturn() const { return autoAdvanceReturn_; }
  void SetAutoAdvanceReturn(bool value) { autoAdvanceReturn_ = value; }

  TCurrency Currency() const { return currency_; }
  void SetCurrency(TCurrency value) { currency_ = value; }
  TCurrency CurrencyBase() const { return currencyBase_; }
  void SetCurrencyBase(TCurrency value) { currencyBase_ = value; }
  float CurrencyFact() const { return currencyFact_; }
  void SetCurrencyFact(float value) { currencyFact_ = value; }

  std::function<void()> OnChange;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void FieldChanged(bool byUser) override;

 private:
  bool InCurrencySwitch() const;
  void Load();
  void SwitchCurrency(const TCurrencyChange& change);
  // The base amount in the currency shown now.
  double Shown(double base) const;
  // The factor of the switch; a factor 0 counts as 1 both ways.
  double EffectiveFactor() const { return currencyFact_ == 0 ? 1.0 : double(currencyFact_); }
  void WriteField();

  bool autoAdvanceReturn_ = true;
  TCurrency currency_ = curNone;
  TCurrency currencyBase_ = curDM;
  float currencyFact_ = 1.0f;
  double baseAmount_ = 0;
  // Set while the edit shows a value it computed itself (load, switch): the base amount stays.
  bool showing_ = false;
};
