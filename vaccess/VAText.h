// TVAText: the record-access kit's text control, a line edit bound to one field of a TVAccess
// (VAccessName) by the field's name (VAFieldName). Whenever the access control positions a record
// or clears its buffer, the control shows the field in the kit's text form; what the user types is
// written back into the record buffer at once, never to the file (storing is the form's step).
// Text set in code (setText) is only shown. The access control may go first: the binding ends
// with it.
//
// Field values cross to Qt code as QVariant: dates as QDate, times as QTime, date-times as
// QDateTime, numbers, flags and texts as their Qt kinds, null as an invalid QVariant.
#pragma once

#include <QLineEdit>
#include <QString>
#include <QVariant>

#include "FieldValue.h"
#include "VAccess.h"

// A field value as QVariant, by the field's type (day numbers of date fields become dates...).
QVariant VAValueToVariant(const TFieldValue& value, TFieldType type);
// And back; a kind without a field form of its own goes as its text.
TFieldValue VAVariantToValue(const QVariant& value);

class TVAText : public QLineEdit, private TVAccessLink {
  Q_OBJECT

 public:
  explicit TVAText(QWidget* parent = nullptr);
  ~TVAText() override;

  // The access control the field belongs to; nullptr ends the binding.
  TVAccess* VAccessName() const { return access_; }
  void SetVAccessName(TVAccess* access);
  const QString& VAFieldName() const { return fieldName_; }
  void SetVAFieldName(const QString& name) { fieldName_ = name; }
  // The display format ("Fixed" for amounts), kept for the forms that format the control's text
  // themselves; the control shows the field's text form whatever it says.
  const QString& VAFormat() const { return format_; }
  void SetVAFormat(const QString& format) { format_ = format; }

  bool Bound() const { return access_ && !fieldName_.isEmpty(); }
  // Shows the field now; nothing without a binding. An unknown field name raises EVAccessError.
  void LoadFromRecord();
  // Writes the shown text into the field now.
  void StoreToRecord();
  // The field's value (invalid without a binding), and a new value for it, shown at once.
  QVariant Value() const;
  void SetValue(const QVariant& value);

 private:
  void RecordChanged(TVAccess& access) override;
  void AccessDestroyed(TVAccess& access) override;
  void TextEdited();

  TVAccess* access_ = nullptr;
  QString fieldName_;
  QString format_;
};
