/*
 * Answers questions about field types from one constant table and keeps a table's field
 * definitions consistent with it. The field setters look up the type's row to choose sizes and
 * drop flags the type can't carry, so the type has to be set before size and flags. The collection
 * owns its fields in declaration order and finds them by name, ignoring case, through a hash index
 * from name to position. That index is built on demand: a lookup that finds it marked dirty
 * rebuilds it under a mutex, and every change of names or positions has to go through
 * NamesChanged.
 */
#include "BTRVFields.h"

#include <algorithm>

#include "BTRVMessages.h"
#include "SameText.h"
#include "btrieve_api.h"

namespace {

// One row per type. A row with keepSize leaves the field's current size alone when the type
// changes.
struct TypeInfo {
  const char* name;
  uint16_t defaultSize;  // 0 with keepSize
  bool keepSize;
  uint16_t lo, hi;  // lo > hi: no range, the size follows the type
  uint8_t engineType;
  TFieldType fieldType;
};

using btrieve::keytype::kAutoIncrement;
using btrieve::keytype::kBit;
using btrieve::keytype::kBlob;
using btrieve::keytype::kCurrency;
using btrieve::keytype::kDate;
using btrieve::keytype::kDecimal;
using btrieve::keytype::kFloat;
using btrieve::keytype::kInteger;
using btrieve::keytype::kLogical;
using btrieve::keytype::kLString;
using btrieve::keytype::kLVar;
using btrieve::keytype::kNote;
using btrieve::keytype::kString;
using btrieve::keytype::kTime;
using btrieve::keytype::kTimestamp;
using btrieve::keytype::kUnsignedBinary;
using btrieve::keytype::kZString;

// Low above high is what SizeRange tests for, so a row with this pair reports no range and SetSize
// leaves its size alone.
constexpr uint16_t kFixedLo = 1, kFixedHi = 0;

// Indexed by TBTRVDataType.
constexpr TypeInfo kTypes[kBTRVDataTypeCount] = {
    {"btTinyInt", 1, false, kFixedLo, kFixedHi, kInteger, TFieldType::ftSmallint},
    {"btSmallInt", 2, false, kFixedLo, kFixedHi, kInteger, TFieldType::ftSmallint},
    {"btInteger", 4, false, kFixedLo, kFixedHi, kInteger, TFieldType::ftInteger},
    {"btWord", 2, false, kFixedLo, kFixedHi, kUnsignedBinary, TFieldType::ftWord},
    {"btCardinal", 4, false, kFixedLo, kFixedHi, kUnsignedBinary, TFieldType::ftLargeint},
    {"btSingle", 4, false, kFixedLo, kFixedHi, kFloat, TFieldType::ftFloat},
    {"btReal48", 6, false, kFixedLo, kFixedHi, kEngineTypeReal48, TFieldType::ftFloat},
    {"btDouble", 8, false, kFixedLo, kFixedHi, kFloat, TFieldType::ftFloat},
    {"btString", 1, false, 1, 255, kString, TFieldType::ftString},
    {"btLString", 2, false, 2, 256, kLString, TFieldType::ftString},
    {"btZString", 1, false, 1, 255, kZString, TFieldType::ftString},
    {"btDate", 4, false, kFixedLo, kFixedHi, kDate, TFieldType::ftDate},
    {"btTime", 4, false, kFixedLo, kFixedHi, kTime, TFieldType::ftTime},
    {"btTimeStamp", 8, false, kFixedLo, kFixedHi, kTimestamp, TFieldType::ftDateTime},
    {"btAutoInc", 4, false, kFixedLo, kFixedHi, kAutoIncrement, TFieldType::ftAutoInc},
    {"btCurrency", 8, false, kFixedLo, kFixedHi, kCurrency, TFieldType::ftCurrency},
    {"btBit", 1, false, kFixedLo, kFixedHi, kBit, TFieldType::ftBoolean},
    {"btBLOB", 8, false, kFixedLo, kFixedHi, kBlob, TFieldType::ftBlob},
    {"btMemo", 8, false, kFixedLo, kFixedHi, kBlob, TFieldType::ftMemo},
    {"btByte", 1, false, kFixedLo, kFixedHi, kString, TFieldType::ftWord},
    // Signed: the same integer order in keys as in the dataset.
    {"btInt64", 8, false, kFixedLo, kFixedHi, kInteger, TFieldType::ftLargeint},
    {"btBCD", 0, true, 0, 64, kDecimal, TFieldType::ftFloat},
    {"btAutoIncSmall", 2, false, kFixedLo, kFixedHi, kAutoIncrement, TFieldType::ftAutoInc},
    {"btLVAR", 1024, false, 5, 32761, kLVar, TFieldType::ftBlob},
    {"btNOTE", 1024, false, 5, 32761, kNote, TFieldType::ftMemo},
    {"btSmallBool", 1, false, kFixedLo, kFixedHi, kLogical, TFieldType::ftBoolean},
    {"btLongBool", 2, false, kFixedLo, kFixedHi, kLogical, TFieldType::ftBoolean},
};

// Null for a value past the table. The callers then fall back to an empty name, size 0, kString or
// ftUnknown instead of indexing out of bounds.
const TypeInfo* Info(TBTRVDataType type) {
  size_t i = size_t(type);
  return i < std::size(kTypes) ? &kTypes[i] : nullptr;
}

// Asked by both SetDataType and SetFlags, so these types end up without ffTrueNull whether the
// type or the flag is set first.
bool NeverTrueNull(TBTRVDataType type) {
  return type == TBTRVDataType::btAutoInc || type == TBTRVDataType::btBit ||
         type == TBTRVDataType::btAutoIncSmall;
}

}  // namespace

const char* BTRVDataTypeName(TBTRVDataType type) {
  const TypeInfo* t = Info(type);
  return t ? t->name : "";
}

uint16_t DefaultSize(TBTRVDataType type) {
  const TypeInfo* t = Info(type);
  return t ? t->defaultSize : 0;
}

// Either pointer may be null. On false both outputs stay unwritten.
bool SizeRange(TBTRVDataType type, uint16_t* lo, uint16_t* hi) {
  const TypeInfo* t = Info(type);
  if (!t || t->lo > t->hi) return false;
  if (lo) *lo = t->lo;
  if (hi) *hi = t->hi;
  return true;
}

uint8_t EngineTypeCode(TBTRVDataType type) {
  const TypeInfo* t = Info(type);
  return t ? t->engineType : kString;
}

TFieldType DatasetFieldType(TBTRVDataType type) {
  const TypeInfo* t = Info(type);
  return t ? t->fieldType : TFieldType::ftUnknown;
}

bool IsBlobType(TBTRVDataType type) {
  return type == TBTRVDataType::btBLOB || type == TBTRVDataType::btMemo ||
         type == TBTRVDataType::btLVAR || type == TBTRVDataType::btNOTE;
}

bool BTRVSameText(std::string_view a, std::string_view b) {
  return files::SameText(a, b);
}

// ---- TBTRVField

void TBTRVField::SetFieldName(const std::string& name) {
  // Runs before the name changes: the handler gets the old and the new name while the field still
  // carries the old one. It also runs when both are equal.
  if (collection_ && collection_->OnFieldRename) {
    collection_->OnFieldRename(*this, fieldName_, name);
  }
  fieldName_ = name;
  if (collection_) collection_->NamesChanged();
}

// An unknown type changes nothing. Otherwise the size goes back to the type's default, so a size
// set earlier is lost: a btString of 30 made btInteger gets 4, while made btBCD it keeps 30.
void TBTRVField::SetDataType(TBTRVDataType type) {
  const TypeInfo* t = Info(type);
  if (!t) return;
  dataType_ = type;
  if (!t->keepSize) size_ = t->defaultSize;
  if (NeverTrueNull(type)) flags_ = flags_.Without(TBTRVFieldFlag::ffTrueNull);
}

// Takes an int so that values outside 16 bits reach the range check before narrowing. For
// btLString, 300 is stored as 256 and 1 as 2, each with a warning; for a fixed-size type the call
// is silently ignored.
void TBTRVField::SetSize(int size) {
  uint16_t lo, hi;
  if (!SizeRange(dataType_, &lo, &hi)) return;
  if (size >= lo && size <= hi) {
    size_ = uint16_t(size);
    return;
  }
  size_ = size < lo ? lo : hi;
  BTRVShowMessage(TBTRVMessageKind::mkWarning, "TBTRVTable",
                  fieldName_ + ": size not in " + std::to_string(lo) + ".." + std::to_string(hi) +
                      ", changed to " + std::to_string(size_) + ".");
}

void TBTRVField::SetFlags(TBTRVFieldFlags flags) {
  if (NeverTrueNull(dataType_)) flags = flags.Without(TBTRVFieldFlag::ffTrueNull);
  flags_ = flags;
}

void TBTRVField::SetTrueNull(bool on) {
  SetFlags(on ? flags_.With(TBTRVFieldFlag::ffTrueNull)
              : flags_.Without(TBTRVFieldFlag::ffTrueNull));
}

// The order matters: SetDataType overwrites the size and SetFlags filters by the current type, so
// both size and flags follow the type. The field stays in its own collection, whose rename handler
// is called for the new name.
void TBTRVField::Assign(const TBTRVField& source) {
  if (&source == this) return;
  SetFieldName(source.fieldName_);
  SetDataType(source.dataType_);
  SetSize(source.size_);
  offset_ = source.offset_;
  offsetBit_ = source.offsetBit_;
  decimals_ = source.decimals_;
  SetFlags(source.flags_);
}

std::string TBTRVField::DisplayName() const {
  return fieldName_.empty() ? std::string("TBTRVField") : fieldName_;
}

int TBTRVField::Index() const {
  return collection_ ? collection_->IndexOf(this) : -1;
}

// ---- TBTRVFields

TBTRVField* TBTRVFields::Items(int index) {
  return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

const TBTRVField* TBTRVFields::Items(int index) const {
  return index >= 0 && index < Count() ? items_[size_t(index)].get() : nullptr;
}

// The new field starts where the last one in the list ends: after offset 10 with size 4 it gets
// 14. Resizing a field later doesn't move those already added. The returned pointer stays valid
// while the list grows, because the list holds pointers to separately allocated fields.
TBTRVField* TBTRVFields::Add() {
  auto field = std::make_unique<TBTRVField>();
  field->collection_ = this;
  if (!items_.empty()) {
    const TBTRVField& last = *items_.back();
    field->offset_ = uint16_t(last.offset_ + last.size_);
  }
  items_.push_back(std::move(field));
  NamesChanged();
  return items_.back().get();
}

TBTRVField* TBTRVFields::Add(const std::string& fieldName, TBTRVDataType dataType) {
  TBTRVField* field = Add();
  field->SetFieldName(fieldName);
  field->SetDataType(dataType);
  return field;
}

TBTRVField* TBTRVFields::Add(const std::string& fieldName, TBTRVDataType dataType, int size) {
  TBTRVField* field = Add(fieldName, dataType);
  // Must come after the type, which would reset the size to its default.
  field->SetSize(size);
  return field;
}

// Names that FoldedEqual treats as equal must hash alike, or the index would miss them. A change
// to the folding in SameText therefore has to be repeated here.
size_t TBTRVFields::FoldedHash::operator()(std::string_view name) const {
  // FNV-1a over the name as SameText folds it: A..Z and the Latin-1 capitals of UTF-8.
  size_t hash = 14695981039346656037ull;
  unsigned char previous = 0;
  for (const char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Lower case lies 32 above upper case in both ranges: É is C3 89 and becomes C3 A9, the bytes
    // of é. C3 97 is the multiplication sign and has no lower case.
    if (byte >= 'A' && byte <= 'Z')
      byte = static_cast<unsigned char>(byte + 32);
    else if (previous == 0xC3 && byte >= 0x80 && byte <= 0x9E && byte != 0x97)
      byte = static_cast<unsigned char>(byte + 32);
    hash = (hash ^ byte) * 1099511628211ull;
    previous = static_cast<unsigned char>(c);
  }
  return hash;
}

bool TBTRVFields::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
  // Callers mostly spell a name as it was declared: that needs no folding.
  return a == b || BTRVSameText(a, b);
}

void TBTRVFields::IndexNames() const {
  const std::lock_guard<std::mutex> lock(namesMutex_);
  // Checked again under the lock, since another thread may have built the index while this one
  // waited.
  if (!namesDirty_.load(std::memory_order_acquire)) return;
  names_.clear();
  // emplace keeps the first of equal names.
  for (size_t i = 0; i < items_.size(); ++i) names_.emplace(items_[i]->fieldName_, int(i));
  // Stored last: a reader that sees false through its acquire load also sees the finished map.
  namesDirty_.store(false, std::memory_order_release);
}

// Once the index is built, lookups read it without the lock. Concurrent lookups are fine, but
// changing the collection needs exclusive access.
int TBTRVFields::IndexOfName(std::string_view fieldName) const {
  if (namesDirty_.load(std::memory_order_acquire)) IndexNames();
  const auto it = names_.find(fieldName);
  return it == names_.end() ? -1 : it->second;
}

TBTRVField* TBTRVFields::FindField(std::string_view fieldName) {
  const int index = IndexOfName(fieldName);
  return index < 0 ? nullptr : items_[size_t(index)].get();
}

const TBTRVField* TBTRVFields::FindField(std::string_view fieldName) const {
  // The cast is sound because the other overload modifies no field or list entry.
  return const_cast<TBTRVFields*>(this)->FindField(fieldName);
}

// Still returns null when no error handler is set or when the handler returns, so callers can't
// rely on a field.
TBTRVField* TBTRVFields::FieldByName(std::string_view fieldName) {
  TBTRVField* field = FindField(fieldName);
  if (!field && ownerError_) {
    ownerError_("Field " + std::string(fieldName) + " doesn't exists");
  }
  return field;
}

// Compares addresses, not names, so it tells fields with equal names apart.
int TBTRVFields::IndexOf(const TBTRVField* field) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == field) return int(i);
  }
  return -1;
}

// An index out of range removes nothing. Otherwise the field is destroyed, pointers to it dangle,
// and later fields move down one position, which makes the positions in the name index stale.
void TBTRVFields::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
  NamesChanged();
}

// Replaces the fields with deep copies in the same order; pointers to the old fields become
// invalid. The error and rename handlers of this collection stay its own.
void TBTRVFields::Assign(const TBTRVFields& source) {
  if (&source == this) return;
  items_.clear();
  for (const auto& f : source.items_) {
    auto copy = std::make_unique<TBTRVField>();
    copy->collection_ = this;
    // Added before its values are assigned, so the field already has its position in the list when
    // the rename handler is called.
    items_.push_back(std::move(copy));
    items_.back()->Assign(*f);
  }
  NamesChanged();
}
