// TField: one column of a dataset's current record, read and written by name through its dataset.
//
// A field keeps no value of its own: every read asks the dataset (TDataSet::GetFieldData), every
// write goes to it (TDataSet::SetFieldData), so what a field answers depends on the dataset's state
// and current record (see TDataSet). The value travels in the field kind's form of FieldValue.h;
// the As... accessors convert:
// - AsString: text as it is; integers in decimal; floats with "." and up to 15 significant digits
//   (C locale: German display is the program's business); Booleans "True" / "False"; dates, times
//   and date-times as FieldConvert.h formats them. A null field gives "".
// - Setting AsString parses the same forms ("" clears a numeric, Boolean or date field); a
//   Boolean takes any prefix of "true" / "false" (any case) or "1" / "0". A text that does not
//   parse raises "'<text>' is not a valid integer value for field '<name>'" (or floating point,
//   boolean, date and time value).
// - AsInteger (32 bits), AsLargeInt, AsFloat, AsCurrency (rounded to 4 decimals), AsBoolean and
//   AsDateTime convert between numbers, Booleans (1 / 0) and date-times (days as a double); floats
//   round to integers halves to even. Reading null gives 0 / false. A conversion without sense
//   (a date as a Boolean, say) raises "Cannot access field '<name>' as type <type>", a value beyond
//   the field's range "<v> is not a valid value for field '<name>'. The allowed range is <lo> to
//   <hi>".
//
// Writing checks, in this order: the field belongs to a dataset ("Field '<name>' has no dataset");
// the dataset is in a writable state (TDataSet::CheckWriteState: "Dataset not in edit mode."); a
// read-only field is written only in the set-key, calculation and filter states ("Field '<name>'
// cannot be modified"); in the edit and insert states OnValidate sees the new value (Value() and
// the As... getters answer it during the call; raising refuses the write). OnChange follows once
// the dataset reports the change (deFieldChange), not in the set-key state.
//
// Fields are owned by their dataset's TFields; the kinds are in FieldKinds.h. Properties that shape
// the record (name, kind, size) change only while the dataset is inactive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DBTypes.h"
#include "FieldValue.h"

class TDataSet;
class TField;

using TFieldNotifyEvent = std::function<void(TField*)>;

class TField {
 public:
  virtual ~TField() = default;
  TField(const TField&) = delete;
  TField& operator=(const TField&) = delete;

  const std::string& FieldName() const { return fieldName_; }
  void SetFieldName(std::string name);
  // 1-based position of the field's definition in the dataset's FieldDefs (set when the dataset
  // binds its fields); -1 for calculated and lookup fields, 0 while unbound.
  int FieldNo() const { return fieldNo_; }
  TFieldType DataType() const { return dataType_; }
  // Characters of a string field, decimals of a BCD field, 0 for most other kinds.
  int Size() const { return size_; }
  void SetSize(int size);
  bool Required() const { return required_; }
  void SetRequired(bool value) { required_ = value; }
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool value) { readOnly_ = value; }
  TFieldKind FieldKind() const { return fieldKind_; }
  void SetFieldKind(TFieldKind kind);
  bool Calculated() const { return fieldKind_ == TFieldKind::fkCalculated; }
  bool Lookup() const { return fieldKind_ == TFieldKind::fkLookup; }
  virtual bool IsBlob() const { return false; }
  TDataSet* DataSet() const { return dataSet_; }
  // Not read-only, a data field, and the dataset can modify.
  bool CanModify() const;

  // A lookup field's value is LookupResultField of the record of LookupDataSet whose
  // LookupKeyFields equal this dataset's KeyFields (names separated by ";"); it is computed with
  // the calculated fields.
  TDataSet* LookupDataSet() const { return lookupDataSet_; }
  void SetLookupDataSet(TDataSet* dataSet) { lookupDataSet_ = dataSet; }
  const std::string& KeyFields() const { return keyFields_; }
  void SetKeyFields(std::string names) { keyFields_ = std::move(names); }
  const std::string& LookupKeyFields() const { return lookupKeyFields_; }
  void SetLookupKeyFields(std::string names) { lookupKeyFields_ = std::move(names); }
  const std::string& LookupResultField() const { return lookupResultField_; }
  void SetLookupResultField(std::string name) { lookupResultField_ = std::move(name); }

  // Calculated-field area: this field's slot is one flag byte (0 null, 1 a value) followed by
  // DataSize() bytes, at Offset() from the start of the area (set when the dataset binds).
  int DataSize() const;
  int Offset() const { return offset_; }

  // The value in the kind's form; std::monostate when null.
  virtual TFieldValue Value() const;
  // Converts the value to the kind's form (as the As... setters do) and writes it.
  virtual void SetValue(const TFieldValue& value);
  virtual bool IsNull() const;
  virtual void Clear();

  std::string AsString() const;
  void SetAsString(const std::string& value);
  int32_t AsInteger() const;
  void SetAsInteger(int32_t value);
  int64_t AsLargeInt() const;
  void SetAsLargeInt(int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  double AsCurrency() const;
  void SetAsCurrency(double value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  double AsDateTime() const;
  void SetAsDateTime(double value);
  // The text a control shows; for now the same as AsString.
  std::string DisplayText() const { return AsString(); }

  // Asks the controls showing the field to take the focus (deFocusControl).
  void FocusControl();

  TFieldNotifyEvent OnChange;
  TFieldNotifyEvent OnValidate;

 protected:
  TField(TFieldType dataType, std::string fieldName, int size);

  // What a value converts from: the alternative it holds, or a date-time given as a double.
  enum class Source : uint8_t { Null, Text, Integer, Float, Boolean, DateTime };
  // The kind's form of the value; raises the conversion and range errors described above.
  virtual TFieldValue Convert(const TFieldValue& value, Source source) const;
  // Writes a value already in the kind's form, after the checks described above.
  virtual void WriteValue(const TFieldValue& value);
  // The write checks without the write (blob fields write through a stream).
  void CheckWritable(const TFieldValue& value);
  // The value OnValidate is looking at, or null outside validation.
  const TFieldValue* PendingValue() const { return validating_; }
  // Reports the field's change to its dataset (deFieldChange), for writes that bypass SetFieldData.
  void NotifyChanged();

  [[noreturn]] void AccessError(const char* typeName) const;
  [[noreturn]] void InvalidValue(const std::string& text, const char* what) const;
  [[noreturn]] void RangeError(double value, double lo, double hi) const;

 private:
  friend class TDataSet;
  friend class TFields;

  void Assign(const TFieldValue& value, Source source);
  void Change();

  std::string fieldName_;
  TFieldType dataType_;
  int size_ = 0;
  int fieldNo_ = 0;
  int offset_ = 0;
  bool required_ = false;
  bool readOnly_ = false;
  TFieldKind fieldKind_ = TFieldKind::fkData;
  TDataSet* dataSet_ = nullptr;
  TDataSet* lookupDataSet_ = nullptr;
  std::string keyFields_, lookupKeyFields_, lookupResultField_;
  // The value under validation, answered by the getters while OnValidate runs.
  const TFieldValue* validating_ = nullptr;
};
