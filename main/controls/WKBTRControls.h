// The event-bound controls (event style, FieldBinding.h): a picture field, a combo box and a date
// picker, and the same date picker without a binding.
//
// Assigning VAccessName makes the control the access control's OnReposition (load) and OnValidate
// (store) handler, replacing the ones set before: only the control assigned last is driven by the
// events. A form that binds several controls to one access control calls LoadFromRecord after
// positioning and StoreToRecord before storing for the others. Destroying a control removes its
// handlers (only while they are still its own). LoadFromRecord raises EVAccessError for a field
// the table does not have; a field text the control cannot show empties the control.
// StoreToRecord always answers true, so that the store proceeds.
//
// TWKBTRField by DataType: pftString (at most 255 characters), pftChar (the first character),
// pftBoolean and pftYesNo (read "True", "False" or a number, written "True" or "False"),
// pftLongInt, pftWord, pftInteger (decimal texts), pftReal and pftDouble (the kit's number form);
// other types are neither read nor written.
//
// TWKBTRComboBox shows and writes its text as it is; Up and Down move to the previous and next
// control (with Shift they step through the items).
//
// TWKDateTimePicker is a date picker that may also hold no date; DateString is its date as
// "dd.mm.yyyy" ("" for no date); assigning a non-empty text that is no date raises EConvertError.
// Backspace, Up and Down move to the previous and next control. TWKBTRDateTimePicker binds it:
// loading "", "0" or a blank date template shows no date, and no date is written as "".
#pragma once

#include <QComboBox>
#include <QDateEdit>

#include "FieldBinding.h"
#include "OvcFields.h"

class TWKBTRField : public TOvcPictureField {
  Q_OBJECT

 public:
  explicit TWKBTRField(QWidget* parent = nullptr);

  TVAccess* VAccessName() const { return binding_.VAccessName(); }
  void SetVAccessName(TVAccess* access) { binding_.SetVAccessName(access); }
  const QString& VAFieldName() const { return binding_.FieldName(); }
  void SetVAFieldName(const QString& name) { binding_.SetFieldName(name); }

  void LoadFromRecord();
  bool StoreToRecord();

 private:
  TWKEventBinding binding_;
};

class TWKBTRComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit TWKBTRComboBox(QWidget* parent = nullptr);

  TVAccess* VAccessName() const { return binding_.VAccessName(); }
  void SetVAccessName(TVAccess* access) { binding_.SetVAccessName(access); }
  const QString& VAFieldName() const { return binding_.FieldName(); }
  void SetVAFieldName(const QString& name) { binding_.SetFieldName(name.left(255)); }

  void LoadFromRecord();
  bool StoreToRecord();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TWKEventBinding binding_;
};

class TWKDateTimePicker : public QDateEdit {
  Q_OBJECT

 public:
  explicit TWKDateTimePicker(QWidget* parent = nullptr);

  bool HasDate() const { return date() != minimumDate(); }
  void ClearDate() { setDate(minimumDate()); }
  QString DateString() const;
  virtual void SetDateString(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // Moves the focus as the key asks; true when the key then counts as Enter.
  virtual bool MoveKey(QKeyEvent* event);
};

class TWKBTRDateTimePicker : public TWKDateTimePicker {
  Q_OBJECT

 public:
  explicit TWKBTRDateTimePicker(QWidget* parent = nullptr);

  TVAccess* VAccessName() const { return binding_.VAccessName(); }
  void SetVAccessName(TVAccess* access) { binding_.SetVAccessName(access); }
  const QString& VAFieldName() const { return binding_.FieldName(); }
  void SetVAFieldName(const QString& name) { binding_.SetFieldName(name.left(255)); }

  void SetDateString(const QString& text) override;
  void LoadFromRecord();
  bool StoreToRecord();
  // Whole days from the picker's date to date when that is later, at most 30001; else 0.
  int DaysUntil(const QDate& date) const;

 protected:
  bool MoveKey(QKeyEvent* event) override;

 private:
  TWKEventBinding binding_;
};
