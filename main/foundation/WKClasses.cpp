#include "WKClasses.h"

#include <utility>

namespace {

constexpr const char* kOutOfRange = "Bereichsüberschreitung";
constexpr const char* kDuplicate = "Eintrag schon vorhanden";

}  // namespace

TSortList::TSortList() {
  collator_.setCaseSensitivity(Qt::CaseInsensitive);
}

TSortList::~TSortList() {
  // Nobody hears of the items going away.
  OnChange = nullptr;
  OnChanging = nullptr;
}

int TSortList::Compare(const QString& a, const QString& b) const {
  return collator_.compare(a, b);
}

void TSortList::CheckIndex(int index) const {
  if (index < 0 || index >= Count()) throw EStringListError(kOutOfRange);
}

void TSortList::Changing() {
  if (OnChanging) OnChanging(this);
}

void TSortList::Changed() {
  if (OnChange) OnChange(this);
}

void TSortList::Grow() {
  const int delta = capacity_ > 64 ? capacity_ / 4 : (capacity_ > 8 ? 16 : 4);
  SetCapacity(capacity_ + delta);
}

void TSortList::SetCapacity(int capacity) {
  if (capacity < Count()) throw EStringListError(kOutOfRange);
  if (capacity > capacity_) items_.reserve(static_cast<size_t>(capacity));
  capacity_ = capacity;
}

void TSortList::SetSorted(bool sorted) {
  if (sorted == sorted_) return;
  if (sorted) Sort();
  sorted_ = sorted;
}

void TSortList::InsertItem(int index, const QString& text) {
  Changing();
  if (Count() == capacity_) Grow();
  items_.insert(items_.begin() + index, Item{text, nullptr});
  Changed();
}

int TSortList::Add(const QString& text) {
  int index = Count();
  if (sorted_) {
    if (Find(text, index)) {
      if (duplicates_ == TDuplicates::dupIgnore) return index;
      if (duplicates_ == TDuplicates::dupError) throw EStringListError(kDuplicate);
    }
  }
  InsertItem(index, text);
  return index;
}

int TSortList::AddObject(const QString& text, void* object) {
  const int index = Add(text);
  PutObject(index, object);
  return index;
}

void TSortList::Insert(int index, const QString& text) {
  if (sorted_ || index < 0 || index > Count()) throw EStringListError(kOutOfRange);
  InsertItem(index, text);
}

QString TSortList::Get(int index) const {
  CheckIndex(index);
  return items_[index].text;
}

void TSortList::Put(int index, const QString& text) {
  if (sorted_) throw EStringListError(kOutOfRange);
  CheckIndex(index);
  Changing();
  items_[index].text = text;
  Changed();
}

void* TSortList::GetObject(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].object;
}

void TSortList::PutObject(int index, void* object) {
  CheckIndex(index);
  Changing();
  items_[index].object = object;
  Changed();
}

void TSortList::Delete(int index) {
  CheckIndex(index);
  Changing();
  items_.erase(items_.begin() + index);
  Changed();
}

void TSortList::Exchange(int index1, int index2) {
  CheckIndex(index1);
  CheckIndex(index2);
  Changing();
  std::swap(items_[index1], items_[index2]);
  Changed();
}

int TSortList::IndexOf(const QString& text) const {
  if (sorted_) {
    int index;
    return Find(text, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (Compare(items_[i].text, text) == 0) return i;
  return -1;
}

bool TSortList::Find(const QString& text, int& index, TFindMode mode) const {
  bool found = false;
  int low = 0, high = Count() - 1;
  while (low <= high) {
    const int i = static_cast<int>((static_cast<unsigned>(low) + static_cast<unsigned>(high)) >> 1);
    const int c = Compare(items_[i].text, text);
    if (c < 0) {
      low = i + 1;
    } else {
      high = i - 1;
      if (mode == TFindMode::LowerBound) found = true;
      if (c == 0) {
        found = true;
        if (duplicates_ != TDuplicates::dupAccept) low = i;
      }
    }
  }
  index = low;
  return found;
}

void TSortList::Clear() {
  if (items_.empty()) return;
  Changing();
  items_.clear();
  items_.shrink_to_fit();
  capacity_ = 0;
  Changed();
}

void TSortList::Sort() {
  if (sorted_ || Count() <= 1) return;
  Changing();
  QuickSort(0, Count() - 1);
  Changed();
}

// Partitions around the middle item's text; recurses into the smaller part and loops over the
// larger one, so that the depth stays logarithmic whatever the order of the texts.
void TSortList::QuickSort(int left, int right) {
  while (left < right) {
    int i = left, j = right;
    const QString pivot =
        items_[(static_cast<unsigned>(left) + static_cast<unsigned>(right)) >> 1].text;
    do {
      while (Compare(items_[i].text, pivot) < 0) ++i;
      while (Compare(items_[j].text, pivot) > 0) --j;
      if (i <= j) {
        std::swap(items_[i], items_[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - left < right - i) {
      if (left < j) QuickSort(left, j);
      left = i;
    } else {
      if (i < right) QuickSort(i, right);
      right = j;
    }
  }
}

void TSortList::BeginUpdate() {
  if (updateCount_++ == 0) SetUpdateState(true);
}

void TSortList::EndUpdate() {
  if (updateCount_ > 0 && --updateCount_ == 0) SetUpdateState(false);
}

void TSortList::SetUpdateState(bool updating) {
  if (updating)
    Changing();
  else
    Changed();
}
