// Key definitions of a Btrieve file as the table layer keeps them: key flags (TBTIIndexFlags),
// segments over record fields (TBTRVSegment), indexes made of segments (TBTRVIndex), the index list
// of a table with its remembered names by key number (TBTRVIndexes), and the list of alternate
// collating sequence files copied into a new file (TACS).
//
// Each collection owns its items; an item's pointer stays valid until it is deleted or its
// collection is cleared or assigned. The key flags word travels to and from the engine unchanged.
// Duplicate or unknown index names and an empty field name raise std::runtime_error with the
// layer's English texts (plain exceptions, not EBTRVException).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Member i stands for bit i of the engine's key flags word (btrieve_api.h keyflag).
enum class TBTIIndexFlag : uint8_t {
  Duplicates,
  Modifiable,
  BBinary,
  BNull,
  Segmented,
  BAlternate,
  Descending,
  RepeatDuplicates,
  BExtended,
  BNullAnySegment,
  CaseInsensitive,
  ForNamedACS,
  AutoIncrement,
  None2,
  KeyOnly,
  PendingKey,
};

// A set of TBTIIndexFlag, kept as the engine's 16-bit key flags word.
class TBTIIndexFlags {
 public:
  constexpr TBTIIndexFlags() = default;
  constexpr TBTIIndexFlags(std::initializer_list<TBTIIndexFlag> flags) {
    for (TBTIIndexFlag f : flags) bits_ |= Bit(f);
  }
  static constexpr TBTIIndexFlags FromBits(uint16_t bits) {
    TBTIIndexFlags s;
    s.bits_ = bits;
    return s;
  }
  constexpr uint16_t Bits() const { return bits_; }
  constexpr bool Contains(TBTIIndexFlag f) const { return (bits_ & Bit(f)) != 0; }
  constexpr TBTIIndexFlags With(TBTIIndexFlag f) const { return FromBits(bits_ | Bit(f)); }
  constexpr TBTIIndexFlags Without(TBTIIndexFlag f) const { return FromBits(bits_ & ~Bit(f)); }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TBTIIndexFlags operator|(TBTIIndexFlags o) const { return FromBits(bits_ | o.bits_); }
  constexpr TBTIIndexFlags operator&(TBTIIndexFlags o) const { return FromBits(bits_ & o.bits_); }
  friend constexpr bool operator==(TBTIIndexFlags a, TBTIIndexFlags b) = default;

 private:
  static constexpr uint16_t Bit(TBTIIndexFlag f) { return uint16_t(1u << uint8_t(f)); }
  uint16_t bits_ = 0;
};

// The flags that belong to the whole key: Duplicates, Modifiable, BNull, RepeatDuplicates and
// BNullAnySegment (0x028B). Every other member is a segment flag.
constexpr TBTIIndexFlags kIndexWideFlags = TBTIIndexFlags::FromBits(0x028B);

class TBTRVIndex;
class TBTRVIndexes;
class TBTRVSegments;

// One segment of a key: the record field it covers, its key flags and its null byte value.
class TBTRVSegment {
 public:
  TBTRVSegment() = default;
  TBTRVSegment(const TBTRVSegment&) = delete;
  TBTRVSegment& operator=(const TBTRVSegment&) = delete;

  const std::string& Field() const { return field_; }
  void SetField(const std::string& fieldName) { field_ = fieldName; }

  TBTIIndexFlags Flags() const { return flags_; }
  // Stores flags joined with the owning index's current IndexFlags.
  void SetFlags(TBTIIndexFlags flags);

  uint8_t NullValue() const { return nullValue_; }
  void SetNullValue(uint8_t value) { nullValue_ = value; }

  void Assign(const TBTRVSegment& source);

  // The index the segment belongs to, or nullptr for a free-standing segment.
  TBTRVIndex* Index() const;

 private:
  friend class TBTRVSegments;
  TBTRVSegments* collection_ = nullptr;
  std::string field_;
  TBTIIndexFlags flags_;
  uint8_t nullValue_ = 0;
};

// The segments of one index, in segment order.
class TBTRVSegments {
 public:
  explicit TBTRVSegments(TBTRVIndex* owner) : owner_(owner) {}
  TBTRVSegments(const TBTRVSegments&) = delete;
  TBTRVSegments& operator=(const TBTRVSegments&) = delete;

  int Count() const { return int(items_.size()); }
  // nullptr for an index out of range.
  TBTRVSegment* Items(int index);
  const TBTRVSegment* Items(int index) const;
  TBTRVSegment& operator[](int index) { return *items_.at(size_t(index)); }
  const TBTRVSegment& operator[](int index) const { return *items_.at(size_t(index)); }

  // Appends an empty segment.
  TBTRVSegment* Add();
  // Appends a segment with field, flags (the index flags joined in) and null value, then rebuilds
  // the owning index's Fields.
  TBTRVSegment* Add(const std::string& fieldName, TBTIIndexFlags segFlags, uint8_t nullValue);

  void Delete(int index);
  void Clear() { items_.clear(); }
  void Assign(const TBTRVSegments& source);

  TBTRVIndex* Owner() const { return owner_; }

 private:
  TBTRVIndex* owner_;
  std::vector<std::unique_ptr<TBTRVSegment>> items_;
};

// One key: its name (unique within the table), engine key number, key-wide flags, collating
// sequence number and segments.
class TBTRVIndex {
 public:
  TBTRVIndex() = default;
  TBTRVIndex(const TBTRVIndex&) = delete;
  TBTRVIndex& operator=(const TBTRVIndex&) = delete;

  // The segments' field names joined by ";", as the last Segments().Add(name, ...) or
  // RebuildFields left them.
  const std::string& Fields() const { return fields_; }
  void RebuildFields();

  TBTIIndexFlags IndexFlags() const { return indexFlags_; }
  // Keeps only the key-wide members (kIndexWideFlags).
  void SetIndexFlags(TBTIIndexFlags flags) { indexFlags_ = flags & kIndexWideFlags; }

  const std::string& Name() const { return name_; }
  // Raises "Index with name <name> already exists." when another index of the same collection
  // has exactly this name (case-sensitive); the old name stays.
  void SetName(const std::string& name);

  TBTRVSegments& Segments() { return segments_; }
  const TBTRVSegments& Segments() const { return segments_; }

  uint8_t ACS() const { return acs_; }
  void SetACS(uint8_t number) { acs_ = number; }

  int Number() const { return number_; }
  void SetNumber(int number) { number_ = number; }

  // Copies Fields, IndexFlags, Name, ACS, Number, then the segments.
  void Assign(const TBTRVIndex& source);

  TBTRVIndexes* Collection() const { return collection_; }

 private:
  friend class TBTRVIndexes;
  TBTRVIndexes* collection_ = nullptr;
  std::string fields_;
  TBTIIndexFlags indexFlags_;
  std::string name_;
  TBTRVSegments segments_{this};
  uint8_t acs_ = 0;
  int number_ = 0;
};

// The index list of a table, plus the names remembered by key number (IdxNames) for keys that
// have no index object yet: the dictionary reader stores names there, and rebuilding the list from
// the file's key specifications takes them back.
class TBTRVIndexes {
 public:
  TBTRVIndexes() = default;
  TBTRVIndexes(const TBTRVIndexes&) = delete;
  TBTRVIndexes& operator=(const TBTRVIndexes&) = delete;

  int Count() const { return int(items_.size()); }
  // nullptr for an index out of range.
  TBTRVIndex* Items(int index);
  const TBTRVIndex* Items(int index) const;
  TBTRVIndex& operator[](int index) { return *items_.at(size_t(index)); }
  const TBTRVIndex& operator[](int index) const { return *items_.at(size_t(index)); }

  // Appends an empty index.
  TBTRVIndex* Add();
  // Builds a key one segment per call: takes the index of exactly this name (case-sensitive) or
  // appends one, sets its name, number, index flags (masked) and ACS, and appends a segment over
  // field with indexFlags (unmasked) as its flags. Raises "AField is empty string" for an empty
  // field.
  TBTRVIndex* Add(const std::string& indexName, int number, TBTIIndexFlags indexFlags,
                  const std::string& field, uint8_t nullValue, uint8_t acsNumber);

  // The first index of that name, case-insensitively; nullptr when none.
  TBTRVIndex* FindIndex(std::string_view indexName);
  const TBTRVIndex* FindIndex(std::string_view indexName) const;
  // FindIndex; raises "Can't find index with name <name> on table <TableName>" when none.
  TBTRVIndex& IndexByName(std::string_view indexName);

  // The index with this key number, or nullptr.
  TBTRVIndex* FindNumber(int number);

  // All segments of all indexes.
  int NumberOfSegments() const;

  // The name of a key number: the Name of the index with that Number, else the remembered name,
  // else the number in decimal.
  std::string IndexNames(int number) const;
  // Renames the index with that Number (when there is one) and remembers number=name; an empty
  // name forgets the number.
  void SetIndexNames(int number, const std::string& name);
  // The remembered number=name pairs.
  const std::map<int, std::string>& IdxNames() const { return idxNames_; }

  // Remembers number=name of every named index, so that the names outlive Clear; a name that is
  // just the index's number in decimal does not replace a name remembered before.
  void RememberNames();

  // Renames the Field of every segment that names oldName (case-insensitively) and rebuilds the
  // affected Fields (a field renamed while the table is designed).
  void RenameField(std::string_view oldName, const std::string& newName);

  void Delete(int index);
  // Removes the indexes; the remembered names stay.
  void Clear() { items_.clear(); }
  // Clears and appends copies of the source's indexes; takes over its remembered names.
  void Assign(const TBTRVIndexes& source);

  // Answers the owning table's TableName for the IndexByName message.
  std::function<std::string()> OwnerTableName;

 private:
  friend class TBTRVIndex;
  std::vector<std::unique_ptr<TBTRVIndex>> items_;
  std::map<int, std::string> idxNames_;
};

// One alternate collating sequence: the file that holds its definition in the engine's format
// (265 bytes: signature byte, 8-byte name, 256-byte table).
class TACSItem {
 public:
  TACSItem() = default;
  TACSItem(const TACSItem&) = delete;
  TACSItem& operator=(const TACSItem&) = delete;

  const std::string& FileName() const { return fileName_; }
  void SetFileName(const std::string& fileName) { fileName_ = fileName; }

  // The first 265 bytes of the file. A shorter file is completed as a neutral sequence: missing
  // signature and name bytes are 0, missing table entries map a byte to itself. Raises
  // "Cannot open file "<name>"" when the file cannot be read.
  std::string LoadDefinition() const;

  void Assign(const TACSItem& source) { fileName_ = source.fileName_; }

 private:
  std::string fileName_;
};

// The collating sequences of a table; an item's position is its number 0, 1, ...
class TACS {
 public:
  TACS() = default;
  TACS(const TACS&) = delete;
  TACS& operator=(const TACS&) = delete;

  int Count() const { return int(items_.size()); }
  TACSItem* Items(int index);
  const TACSItem* Items(int index) const;
  TACSItem& operator[](int index) { return *items_.at(size_t(index)); }
  const TACSItem& operator[](int index) const { return *items_.at(size_t(index)); }

  TACSItem* Add();
  TACSItem* Add(const std::string& fileName);
  void Delete(int index);
  void Clear() { items_.clear(); }
  void Assign(const TACS& source);

 private:
  std::vector<std::unique_ptr<TACSItem>> items_;
};
