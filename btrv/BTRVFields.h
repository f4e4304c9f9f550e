// Field definitions of a Btrieve record: the 27 data types with their sizes, engine types and
// dataset field types, one field definition (TBTRVField) and the ordered list a table owns
// (TBTRVFields).
//
// A record is a byte buffer without self-description; this list is its description. The list owns
// its items; an item's pointer stays valid until it is deleted or the list is cleared or assigned.
// A size outside a type's range is corrected and reported through BTRVMessageHook (a warning with
// the caption "TBTRVTable"); nothing here throws except what the owner's error callback raises.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FieldValue.h"

enum class TBTRVDataType : uint8_t {
  btTinyInt,
  btSmallInt,
  btInteger,
  btWord,
  btCardinal,
  btSingle,
  btReal48,
  btDouble,
  btString,
  btLString,
  btZString,
  btDate,
  btTime,
  btTimeStamp,
  btAutoInc,
  btCurrency,
  btBit,
  btBLOB,
  btMemo,
  btByte,
  btInt64,
  btBCD,
  btAutoIncSmall,
  btLVAR,
  btNOTE,
  btSmallBool,
  btLongBool,
};

constexpr int kBTRVDataTypeCount = 27;

// The layer's own engine type code of the 6-byte real. The engine knows the 6-byte real as its
// extended key type 253; the extended filter refuses fields of this type.
constexpr uint8_t kEngineTypeReal48 = 253;

// "btBLOB" etc.; "" for a value outside the enumeration.
const char* BTRVDataTypeName(TBTRVDataType type);

// The size a field takes when its type is set; btBCD keeps its size and answers 0 here.
uint16_t DefaultSize(TBTRVDataType type);

// The range a size assignment is clamped to; false for the types whose size follows the type.
bool SizeRange(TBTRVDataType type, uint16_t* lo, uint16_t* hi);

// The engine's key and filter type code the type is declared with (btrieve_api.h keytype). Booleans
// are logical (7), btInt64 a signed integer (1), btReal48 kEngineTypeReal48.
uint8_t EngineTypeCode(TBTRVDataType type);

// The dataset field type the table exposes for the type.
TFieldType DatasetFieldType(TBTRVDataType type);

// btBLOB, btMemo, btLVAR, btNOTE: data kept outside the fixed field bytes (streams).
bool IsBlobType(TBTRVDataType type);

// Case-insensitive name comparison as field, index and filter names use it: ASCII letters and the
// Latin-1 letters of UTF-8 text (Ä/ä, Ö/ö, ...) compare equal to their other case.
bool BTRVSameText(std::string_view a, std::string_view b);

enum class TBTRVFieldFlag : uint8_t { ffReadOnly, ffRequired, ffTrueNull, ffCaseInsensitive };

// A set of TBTRVFieldFlag.
class TBTRVFieldFlags {
 public:
  constexpr TBTRVFieldFlags() = default;
  constexpr TBTRVFieldFlags(std::initializer_list<TBTRVFieldFlag> flags) {
    for (TBTRVFieldFlag f : flags) bits_ |= Bit(f);
  }
  static constexpr TBTRVFieldFlags FromBits(uint8_t bits) {
    TBTRVFieldFlags s;
    s.bits_ = bits & 0x0F;
    return s;
  }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr bool Contains(TBTRVFieldFlag f) const { return (bits_ & Bit(f)) != 0; }
  constexpr TBTRVFieldFlags With(TBTRVFieldFlag f) const { return FromBits(bits_ | Bit(f)); }
  constexpr TBTRVFieldFlags Without(TBTRVFieldFlag f) const { return FromBits(bits_ & ~Bit(f)); }
  constexpr bool Empty() const { return bits_ == 0; }
  friend constexpr bool operator==(TBTRVFieldFlags a, TBTRVFieldFlags b) = default;

 private:
  static constexpr uint8_t Bit(TBTRVFieldFlag f) { return uint8_t(1u << uint8_t(f)); }
  uint8_t bits_ = 0;
};

class TBTRVFields;

// One field of a record: name, type, size, offset (0-based), bit mask, decimals and flags. A new
// field is a btZString of size 1. The setters keep the type's rules: setting the type sets its
// size, sizes are clamped to the type's range, auto-increment and bit fields never get TrueNull.
class TBTRVField {
 public:
  TBTRVField() = default;
  TBTRVField(const TBTRVField&) = delete;
  TBTRVField& operator=(const TBTRVField&) = delete;

  const std::string& FieldName() const { return fieldName_; }
  // Tells the list's OnFieldRename first (the table renames index segments in design state).
  void SetFieldName(const std::string& name);

  TBTRVDataType DataType() const { return dataType_; }
  void SetDataType(TBTRVDataType type);

  uint16_t Size() const { return size_; }
  // Only types with a size range take the value, clamped and reported; others ignore it.
  void SetSize(int size);

  uint16_t Offset() const { return offset_; }
  void SetOffset(uint16_t offset) { offset_ = offset; }

  // btBit: the mask of the bits of the field within the byte at Offset.
  uint8_t OffsetBit() const { return offsetBit_; }
  void SetOffsetBit(uint8_t mask) { offsetBit_ = mask; }

  uint8_t Decimals() const { return decimals_; }
  void SetDecimals(uint8_t decimals) { decimals_ = decimals; }

  TBTRVFieldFlags Flags() const { return flags_; }
  void SetFlags(TBTRVFieldFlags flags);

  // The null-indicator byte in front of the field (at Offset - 1): ffTrueNull of Flags.
  bool TrueNull() const { return flags_.Contains(TBTRVFieldFlag::ffTrueNull); }
  void SetTrueNull(bool on);

  // Copies name, type, size, offset, bit mask, decimals and flags, in this order.
  void Assign(const TBTRVField& source);

  // FieldName, or "TBTRVField" while it is empty.
  std::string DisplayName() const;

  // The owning list, or nullptr for a free-standing field.
  TBTRVFields* Collection() const { return collection_; }
  // Position in the owning list, -1 for a free-standing field.
  int Index() const;

 private:
  friend class TBTRVFields;

  TBTRVFields* collection_ = nullptr;
  std::string fieldName_;
  TBTRVDataType dataType_ = TBTRVDataType::btZString;
  uint16_t size_ = 1;
  uint16_t offset_ = 0;
  uint8_t offsetBit_ = 0;
  uint8_t decimals_ = 0;
  TBTRVFieldFlags flags_;
};

// The ordered field list of a record (record order = order of adding). FieldByName reports a
// missing name through the owner's error callback (a table raises EBTRVException there); without
// an owner callback, or when it returns, FieldByName answers nullptr.
class TBTRVFields {
 public:
  using TOwnerError = std::function<void(const std::string& text)>;
  using TRenameEvent = std::function<void(TBTRVField& field, const std::string& oldName,
                                          const std::string& newName)>;

  TBTRVFields() = default;
  explicit TBTRVFields(TOwnerError ownerError) : ownerError_(std::move(ownerError)) {}
  TBTRVFields(const TBTRVFields&) = delete;
  TBTRVFields& operator=(const TBTRVFields&) = delete;

  void SetOwnerError(TOwnerError ownerError) { ownerError_ = std::move(ownerError); }

  int Count() const { return int(items_.size()); }
  // nullptr for an index out of range.
  TBTRVField* Items(int index);
  const TBTRVField* Items(int index) const;
  TBTRVField& operator[](int index) { return *items_.at(size_t(index)); }
  const TBTRVField& operator[](int index) const { return *items_.at(size_t(index)); }

  // Appends a field at the end of the previous one (offset 0 for the first).
  TBTRVField* Add();
  TBTRVField* Add(const std::string& fieldName, TBTRVDataType dataType);
  TBTRVField* Add(const std::string& fieldName, TBTRVDataType dataType, int size);

  // The first field of that name, case-insensitively; nullptr when none.
  TBTRVField* FindField(std::string_view fieldName);
  const TBTRVField* FindField(std::string_view fieldName) const;
  // FindField; a missing name goes to the owner's error callback as "Field <name> doesn't exists".
  TBTRVField* FieldByName(std::string_view fieldName);

  int IndexOf(const TBTRVField* field) const;
  // The index of the first field of that name, case-insensitively; -1 when none.
  int IndexOfName(std::string_view fieldName) const;
  void Delete(int index);
  void Clear() {
    items_.clear();
    NamesChanged();
  }
  // Clears the list and appends a copy of each field of source.
  void Assign(const TBTRVFields& source);

  // Raised by TBTRVField::SetFieldName before the new name is stored.
  TRenameEvent OnFieldRename;

 private:
  friend class TBTRVField;

  // Names are looked up for every field read and write: a hash of the folded names, built again
  // on the first lookup after the list or a name changed (lists change while a structure is
  // made, before any reading).
  struct FoldedHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  void NamesChanged() { namesDirty_.store(true, std::memory_order_release); }
  void IndexNames() const;

  std::vector<std::unique_ptr<TBTRVField>> items_;
  TOwnerError ownerError_;
  mutable std::mutex namesMutex_;
  mutable std::atomic<bool> namesDirty_{true};
  mutable std::unordered_map<std::string, int, FoldedHash, FoldedEqual> names_;
};
