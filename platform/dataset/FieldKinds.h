// The kinds of dataset fields, one class per TFieldType. They differ in their value form (see
// FieldValue.h) and range; the conversions are TField's. Blob and memo fields read and write their
// content through the dataset's blob streams (TDataSet::CreateBlobStream) instead of
// GetFieldData/SetFieldData; only their null test asks GetFieldData.
//
// Ranges: TSmallintField -32768..32767, TWordField 0..65535, TIntegerField and TAutoIncField the
// 32-bit range, TLargeintField the 64-bit range. TDateField and TDateTimeField take days within the
// years 1..9999, TTimeField 0 up to one day.
#pragma once

#include <memory>
#include <string>

#include "Field.h"

class TStringField : public TField {
 public:
  explicit TStringField(std::string name = {}, int size = 20)
      : TField(TFieldType::ftString, std::move(name), size) {}
};

class TIntegerField : public TField {
 public:
  explicit TIntegerField(std::string name = {}) : TIntegerField(TFieldType::ftInteger, name) {}

 protected:
  TIntegerField(TFieldType type, std::string name) : TField(type, std::move(name), 0) {}
};

class TSmallintField : public TIntegerField {
 public:
  explicit TSmallintField(std::string name = {})
      : TIntegerField(TFieldType::ftSmallint, std::move(name)) {}
};

class TWordField : public TIntegerField {
 public:
  explicit TWordField(std::string name = {}) : TIntegerField(TFieldType::ftWord, std::move(name)) {}
};

class TAutoIncField : public TIntegerField {
 public:
  explicit TAutoIncField(std::string name = {})
      : TIntegerField(TFieldType::ftAutoInc, std::move(name)) {}
};

class TLargeintField : public TField {
 public:
  explicit TLargeintField(std::string name = {})
      : TField(TFieldType::ftLargeint, std::move(name), 0) {}
};

class TFloatField : public TField {
 public:
  explicit TFloatField(std::string name = {}) : TFloatField(TFieldType::ftFloat, name) {}

 protected:
  TFloatField(TFieldType type, std::string name) : TField(type, std::move(name), 0) {}
};

class TCurrencyField : public TFloatField {
 public:
  explicit TCurrencyField(std::string name = {})
      : TFloatField(TFieldType::ftCurrency, std::move(name)) {}
};

// Size is the number of decimals.
class TBCDField : public TField {
 public:
  explicit TBCDField(std::string name = {}, int decimals = 4)
      : TField(TFieldType::ftBCD, std::move(name), decimals) {}
};

class TBooleanField : public TField {
 public:
  explicit TBooleanField(std::string name = {})
      : TField(TFieldType::ftBoolean, std::move(name), 0) {}
};

class TDateTimeField : public TField {
 public:
  explicit TDateTimeField(std::string name = {}) : TDateTimeField(TFieldType::ftDateTime, name) {}

 protected:
  TDateTimeField(TFieldType type, std::string name) : TField(type, std::move(name), 0) {}
};

class TDateField : public TDateTimeField {
 public:
  explicit TDateField(std::string name = {})
      : TDateTimeField(TFieldType::ftDate, std::move(name)) {}
};

class TTimeField : public TDateTimeField {
 public:
  explicit TTimeField(std::string name = {})
      : TDateTimeField(TFieldType::ftTime, std::move(name)) {}
};

// Value and AsString are the whole content (bytes; UTF-8 text for memos). Reading opens a bmRead
// stream, writing a bmWrite stream that is written whole and released before the field reports
// its change (deFieldChange); Clear writes an empty content. A dataset without blob streams
// (CreateBlobStream answering null) makes both raise "Cannot access field '<name>' as type Blob".
class TBlobField : public TField {
 public:
  explicit TBlobField(std::string name = {}, int size = 0)
      : TBlobField(TFieldType::ftBlob, name, size) {}
  bool IsBlob() const override { return true; }
  TFieldValue Value() const override;

 protected:
  TBlobField(TFieldType type, std::string name, int size) : TField(type, std::move(name), size) {}
  void WriteValue(const TFieldValue& value) override;
};

class TMemoField : public TBlobField {
 public:
  explicit TMemoField(std::string name = {}, int size = 0)
      : TBlobField(TFieldType::ftMemo, std::move(name), size) {}
};

// The field class of a type: TStringField for ftString and so on; null for ftUnknown.
std::unique_ptr<TField> CreateFieldOfType(TFieldType type, std::string name, int size);
