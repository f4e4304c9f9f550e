// The service object's currency display: amounts of a record shown in and taken back from the
// window's currency controls. These members touch widgets and are defined in controll_forms (a
// caller of them links it); the core only declares them, so that windows call them on the service
// object.
#pragma once

#include <QList>
#include <QString>

#include "ControllSettings.h"

class QWidget;

// What the currency operations use of a record-access control: its name and its fields as texts
// in the program's number format (German: decimal comma).
class TCurrencyRecord {
 public:
  virtual ~TCurrencyRecord() = default;
  virtual QString VAccessName() const = 0;
  virtual QString FieldValue(const QString& field) const = 0;
  virtual void SetFieldValue(const QString& field, const QString& value) = 0;
};

class TControllCurrency : public virtual TControllSettings {
 public:
  // ---- Currency display (forms/ControllCurrency.cpp) ----
  // A currency control is a kit text control: a QLineEdit carrying the Qt properties "VAFormat"
  // (its format, "Fixed" for amounts), "VAccessName" (its record-access control), "VAFieldName"
  // (its field) and "MaxLength" (the number of significant digits; without it the edit's
  // maxLength, which also cuts every text set). The first letter of its object name selects the
  // kind: "P" a plain amount, "W" an amount the record holds in the old currency and the control
  // shows in euro, "Z" an amount with thousands separators. Amounts show two decimals in the
  // program's number format; more integer digits than MaxLength are all shown (never an exponent
  // form), and a MaxLength outside 1..15 counts as 15. A field or typed text that is no number
  // (two decimal separators) raises EConvertError; the record is then unchanged.

  // Shows the control's field as its kind wants it; "W" divides by EuroKurs when convert is set
  // and EuroKurs is not 0. Other controls and kinds: nothing, or the field's text as it is.
  void FormatCurrencyText(const TCurrencyRecord& data, bool convert, QWidget* control) const;
  // FormatCurrencyText for each currency control of data in controls (converting also when the
  // firm's Euro is on); labels whose name begins with "W" get the caption "EUR".
  void FormatCurrencyControls(const TCurrencyRecord& data, bool convert,
                              const QList<QWidget*>& controls) const;
  // Takes a typed amount back: the control shows it with two decimals, and the field gets it
  // (for "W" multiplied by EuroKurs when convert is set and EuroKurs is not 0). The record is not
  // written; the form posts it.
  void StoreCurrencyText(TCurrencyRecord& data, bool convert, QWidget* control) const;

 protected:
  TControllCurrency() = default;
  ~TControllCurrency() = default;
};
