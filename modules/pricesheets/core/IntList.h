// `TIntList`: the selection of the position picker. A 64-bit interface over 32-bit entries: a
// value is kept as its low 32 bits and read back unsigned, so a negative value is never found
// again. Duplicates are allowed; IndexOf finds the first.
#pragma once

#include <cstdint>
#include <vector>

namespace pricesheets {

class TIntList {
 public:
  int Count() const { return int(items_.size()); }
  void Add(int64_t value) { items_.push_back(uint32_t(value)); }
  void Insert(int index, int64_t value) { items_.insert(items_.begin() + index, uint32_t(value)); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Clear() { items_.clear(); }
  int IndexOf(int64_t value) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (int64_t(items_[i]) == value) return int(i);
    return -1;
  }
  int64_t GetInteger(int index) const { return items_[size_t(index)]; }
  void SetInteger(int index, int64_t value) { items_[size_t(index)] = uint32_t(value); }

 private:
  std::vector<uint32_t> items_;
};

}  // namespace pricesheets
