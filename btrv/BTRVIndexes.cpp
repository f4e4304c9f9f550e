#include "BTRVIndexes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "BTRVFields.h"
#include "btrieve_api.h"

namespace {

namespace kf = btrieve::keyflag;

constexpr uint16_t Bit(TBTIIndexFlag f) {
  return TBTIIndexFlags{f}.Bits();
}

// The set's members are the engine's key flag bits, passed through unchanged.
static_assert(Bit(TBTIIndexFlag::Duplicates) == kf::kDuplicates);
static_assert(Bit(TBTIIndexFlag::Modifiable) == kf::kModifiable);
static_assert(Bit(TBTIIndexFlag::BBinary) == kf::kBinary);
static_assert(Bit(TBTIIndexFlag::BNull) == kf::kNullAll);
static_assert(Bit(TBTIIndexFlag::Segmented) == kf::kSegmented);
static_assert(Bit(TBTIIndexFlag::BAlternate) == kf::kAcs);
static_assert(Bit(TBTIIndexFlag::Descending) == kf::kDescending);
static_assert(Bit(TBTIIndexFlag::RepeatDuplicates) == kf::kRepeatingDuplicates);
static_assert(Bit(TBTIIndexFlag::BExtended) == kf::kExtendedType);
static_assert(Bit(TBTIIndexFlag::BNullAnySegment) == kf::kNullAny);
static_assert(Bit(TBTIIndexFlag::CaseInsensitive) == kf::kCaseInsensitive);
static_assert(Bit(TBTIIndexFlag::ForNamedACS) == kf::kNamedAcs);
static_assert(Bit(TBTIIndexFlag::PendingKey) == 0x8000);
static_assert(kIndexWideFlags.Bits() == kf::kKeyWideMask);

template <typename T>
T* ItemAt(std::vector<std::unique_ptr<T>>& items, int index) {
  return index >= 0 && index < int(items.size()) ? items[size_t(index)].get() : nullptr;
}

template <typename T>
const T* ItemAt(const std::vector<std::unique_ptr<T>>& items, int index) {
  return index >= 0 && index < int(items.size()) ? items[size_t(index)].get() : nullptr;
}

}  // namespace

// ---- TBTRVSegment

void TBTRVSegment::SetFlags(TBTIIndexFlags flags) {
  const TBTRVIndex* index = Index();
  flags_ = index ? flags | index->IndexFlags() : flags;
}

void TBTRVSegment::Assign(const TBTRVSegment& source) {
  if (&source == this) return;
  field_ = source.field_;
  SetFlags(source.flags_);
  nullValue_ = source.nullValue_;
}

TBTRVIndex* TBTRVSegment::Index() const {
  return collection_ ? collection_->Owner() : nullptr;
}

// ---- TBTRVSegments

TBTRVSegment* TBTRVSegments::Items(int index) {
  return ItemAt(items_, index);
}
const TBTRVSegment* TBTRVSegments::Items(int index) const {
  return ItemAt(items_, index);
}

TBTRVSegment* TBTRVSegments::Add() {
  auto segment = std::make_unique<TBTRVSegment>();
  segment->collection_ = this;
  items_.push_back(std::move(segment));
  return items_.back().get();
}

TBTRVSegment* TBTRVSegments::Add(const std::string& fieldName, TBTIIndexFlags segFlags,
                                 uint8_t nullValue) {
  TBTRVSegment* segment = Add();
  segment->SetField(fieldName);
  segment->SetFlags(segFlags);
  segment->SetNullValue(nullValue);
  if (owner_) owner_->RebuildFields();
  return segment;
}

void TBTRVSegments::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TBTRVSegments::Assign(const TBTRVSegments& source) {
  if (&source == this) return;
  items_.clear();
  for (const auto& s : source.items_) Add()->Assign(*s);
}

// ---- TBTRVIndex

void TBTRVIndex::RebuildFields() {
  fields_.clear();
  for (int i = 0; i < segments_.Count(); ++i) {
    if (i > 0) fields_ += ';';
    fields_ += segments_[i].Field();
  }
}

void TBTRVIndex::SetName(const std::string& name) {
  if (name == name_) return;
  if (collection_) {
    for (const auto& other : collection_->items_) {
      if (other.get() != this && other->name_ == name) {
        throw std::runtime_error("Index with name " + name + " already exists.");
      }
    }
  }
  name_ = name;
}

void TBTRVIndex::Assign(const TBTRVIndex& source) {
  if (&source == this) return;
  fields_ = source.fields_;
  SetIndexFlags(source.indexFlags_);
  SetName(source.name_);
  acs_ = source.acs_;
  number_ = source.number_;
  segments_.Assign(source.segments_);
}

// ---- TBTRVIndexes

TBTRVIndex* TBTRVIndexes::Items(int index) {
  return ItemAt(items_, index);
}
const TBTRVIndex* TBTRVIndexes::Items(int index) const {
  return ItemAt(items_, index);
}

TBTRVIndex* TBTRVIndexes::Add() {
  auto index = std::make_unique<TBTRVIndex>();
  index->collection_ = this;
  items_.push_back(std::move(index));
  return items_.back().get();
}

TBTRVIndex* TBTRVIndexes::Add(const std::string& indexName, int number, TBTIIndexFlags indexFlags,
                              const std::string& field, uint8_t nullValue, uint8_t acsNumber) {
  if (field.empty()) throw std::runtime_error("AField is empty string");
  TBTRVIndex* index = nullptr;
  for (auto& i : items_) {
    if (i->name_ == indexName) {
      index = i.get();
      break;
    }
  }
  if (!index) index = Add();
  index->SetName(indexName);
  index->SetNumber(number);
  index->SetIndexFlags(indexFlags);
  index->SetACS(acsNumber);
  index->Segments().Add(field, indexFlags, nullValue);
  return index;
}

TBTRVIndex* TBTRVIndexes::FindIndex(std::string_view indexName) {
  for (auto& i : items_) {
    if (BTRVSameText(i->name_, indexName)) return i.get();
  }
  return nullptr;
}

const TBTRVIndex* TBTRVIndexes::FindIndex(std::string_view indexName) const {
  return const_cast<TBTRVIndexes*>(this)->FindIndex(indexName);
}

TBTRVIndex& TBTRVIndexes::IndexByName(std::string_view indexName) {
  if (TBTRVIndex* index = FindIndex(indexName)) return *index;
  const std::string table = OwnerTableName ? OwnerTableName() : std::string();
  throw std::runtime_error("Can't find index with name " + std::string(indexName) + " on table " +
                           table);
}

TBTRVIndex* TBTRVIndexes::FindNumber(int number) {
  for (auto& i : items_) {
    if (i->number_ == number) return i.get();
  }
  return nullptr;
}

int TBTRVIndexes::NumberOfSegments() const {
  int n = 0;
  for (const auto& i : items_) n += i->Segments().Count();
  return n;
}

std::string TBTRVIndexes::IndexNames(int number) const {
  for (const auto& i : items_) {
    if (i->number_ == number) return i->name_;
  }
  auto it = idxNames_.find(number);
  if (it != idxNames_.end() && !it->second.empty()) return it->second;
  return std::to_string(number);
}

void TBTRVIndexes::SetIndexNames(int number, const std::string& name) {
  if (TBTRVIndex* index = FindNumber(number)) index->SetName(name);
  if (name.empty()) {
    idxNames_.erase(number);
  } else {
    idxNames_[number] = name;
  }
}

void TBTRVIndexes::RememberNames() {
  for (const auto& i : items_) {
    if (i->name_.empty()) continue;
    auto it = idxNames_.find(i->number_);
    if (it != idxNames_.end() && i->name_ == std::to_string(i->number_)) continue;
    idxNames_[i->number_] = i->name_;
  }
}

void TBTRVIndexes::RenameField(std::string_view oldName, const std::string& newName) {
  for (auto& i : items_) {
    bool changed = false;
    for (int s = 0; s < i->Segments().Count(); ++s) {
      TBTRVSegment& segment = i->Segments()[s];
      if (BTRVSameText(segment.Field(), oldName)) {
        segment.SetField(newName);
        changed = true;
      }
    }
    if (changed) i->RebuildFields();
  }
}

void TBTRVIndexes::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TBTRVIndexes::Assign(const TBTRVIndexes& source) {
  if (&source == this) return;
  items_.clear();
  for (const auto& i : source.items_) Add()->Assign(*i);
  idxNames_ = source.idxNames_;
}

// ---- TACSItem, TACS

std::string TACSItem::LoadDefinition() const {
  std::error_code ec;
  std::ifstream in;
  if (!std::filesystem::is_directory(fileName_, ec)) in.open(fileName_, std::ios::binary);
  if (!in.is_open()) throw std::runtime_error("Cannot open file \"" + fileName_ + "\"");
  std::string bytes(size_t(btrieve::kAcsSize), '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  const size_t got = size_t(in.gcount());
  constexpr size_t kTableStart = 9;
  for (size_t i = std::max(got, kTableStart); i < bytes.size(); ++i) {
    bytes[i] = char(i - kTableStart);
  }
  return bytes;
}

TACSItem* TACS::Items(int index) {
  return ItemAt(items_, index);
}
const TACSItem* TACS::Items(int index) const {
  return ItemAt(items_, index);
}

TACSItem* TACS::Add() {
  items_.push_back(std::make_unique<TACSItem>());
  return items_.back().get();
}

TACSItem* TACS::Add(const std::string& fileName) {
  TACSItem* item = Add();
  item->SetFileName(fileName);
  return item;
}

void TACS::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TACS::Assign(const TACS& source) {
  if (&source == this) return;
  items_.clear();
  for (const auto& a : source.items_) Add()->Assign(*a);
}
