/*
 * Creates the field object for each field type and moves blob content through the dataset's
 * streams. Reading and writing both ask the dataset for a new stream, which lives only as long as
 * the one transfer.
 */
#include "FieldKinds.h"

#include "DataSet.h"

TFieldValue TBlobField::Value() const {
  // A pending value takes precedence over the stored content, so no stream is opened for it.
  if (const TFieldValue* pending = PendingValue()) return *pending;
  if (IsNull()) return {};
  // CreateBlobStream takes a non-const field, hence the cast in this const method.
  std::unique_ptr<TMemoryStream> stream =
      DataSet()->CreateBlobStream(const_cast<TBlobField*>(this), TBlobStreamMode::bmRead);
  if (!stream) AccessError("Blob");
  return stream->ToString();
}

void TBlobField::WriteValue(const TFieldValue& value) {
  // This comes first, so that a refused value never opens a write stream.
  CheckWritable(value);
  {
    std::unique_ptr<TMemoryStream> stream =
        DataSet()->CreateBlobStream(this, TBlobStreamMode::bmWrite);
    if (!stream) AccessError("Blob");
    // A null value holds no string, so nothing is written and the stream is released empty.
    if (const auto* bytes = std::get_if<std::string>(&value)) stream->Write(*bytes);
  }  // the released write stream has handed its content to the record
  NotifyChanged();
}

// The size reaches only the string, BCD, blob and memo classes and is dropped for the others. A
// type without a case, like ftUnknown, gives null, which TFieldDef::CreateField turns into an
// error.
std::unique_ptr<TField> CreateFieldOfType(TFieldType type, std::string name, int size) {
  switch (type) {
    case TFieldType::ftString:
      return std::make_unique<TStringField>(std::move(name), size);
    case TFieldType::ftSmallint:
      return std::make_unique<TSmallintField>(std::move(name));
    case TFieldType::ftInteger:
      return std::make_unique<TIntegerField>(std::move(name));
    case TFieldType::ftWord:
      return std::make_unique<TWordField>(std::move(name));
    case TFieldType::ftBoolean:
      return std::make_unique<TBooleanField>(std::move(name));
    case TFieldType::ftFloat:
      return std::make_unique<TFloatField>(std::move(name));
    case TFieldType::ftCurrency:
      return std::make_unique<TCurrencyField>(std::move(name));
    case TFieldType::ftBCD:
      return std::make_unique<TBCDField>(std::move(name), size);
    case TFieldType::ftDate:
      return std::make_unique<TDateField>(std::move(name));
    case TFieldType::ftTime:
      return std::make_unique<TTimeField>(std::move(name));
    case TFieldType::ftDateTime:
      return std::make_unique<TDateTimeField>(std::move(name));
    case TFieldType::ftAutoInc:
      return std::make_unique<TAutoIncField>(std::move(name));
    case TFieldType::ftBlob:
      return std::make_unique<TBlobField>(std::move(name), size);
    case TFieldType::ftMemo:
      return std::make_unique<TMemoField>(std::move(name), size);
    case TFieldType::ftLargeint:
      return std::make_unique<TLargeintField>(std::move(name));
    case TFieldType::ftUnknown:
      break;
  }
  return nullptr;
}
