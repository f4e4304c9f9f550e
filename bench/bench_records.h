// The three-key test file both record engine benchmarks write: its record layout, the records
// (the same for the engine and its peer) and one position block on such a file through BTRCALL.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "btrieve_api.h"

namespace bench::records {

// Record layout (100 bytes): key 0 unique integer at 0, key 1 string at 4 (20 bytes, duplicates),
// key 2 string at 24 (10 bytes) then integer at 34 (duplicates), filler to the end.
constexpr uint16_t kRecordLength = 100;
constexpr int kK1At = 4, kK1Len = 20, kK2aAt = 24, kK2aLen = 10, kK2bAt = 34;
constexpr int kK2Len = kK2aLen + 4;

inline void PutLE16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
inline int32_t GetLE32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

// Records that both sides write in the same order: key 0 a shuffled 1..n, key 1 drawn from n/8
// names (about 8 records a name), key 2 from 500 names and 100 numbers (negative ones too).
class DataSet {
 public:
  DataSet(size_t n, uint32_t seed) : bytes_(n * kRecordLength) {
    std::mt19937 rng(seed);
    std::vector<int32_t> k0(n);
    for (size_t i = 0; i < n; ++i) k0[i] = static_cast<int32_t>(i + 1);
    for (size_t i = n; i > 1; --i) std::swap(k0[i - 1], k0[rng() % i]);
    auto word = [&](int len) {
      std::string w(len, ' ');
      for (char& c : w) c = static_cast<char>('A' + rng() % 26);
      return w;
    };
    std::vector<std::string> names1(n / 8 + 1), names2(500);
    for (auto& w : names1) w = word(kK1Len);
    for (auto& w : names2) w = word(kK2aLen);
    for (size_t i = 0; i < n; ++i) {
      uint8_t* r = &bytes_[i * kRecordLength];
      PutLE32(r, static_cast<uint32_t>(k0[i]));
      std::memcpy(r + kK1At, names1[rng() % names1.size()].data(), kK1Len);
      std::memcpy(r + kK2aAt, names2[rng() % names2.size()].data(), kK2aLen);
      PutLE32(r + kK2bAt, static_cast<uint32_t>(static_cast<int32_t>(rng() % 100) - 50));
      for (int j = kK2bAt + 4; j < kRecordLength; ++j) r[j] = static_cast<uint8_t>(rng());
    }
  }

  size_t size() const { return bytes_.size() / kRecordLength; }
  const uint8_t* Record(size_t i) const { return &bytes_[i * kRecordLength]; }
  // Key 2 as a key buffer holds it: the string segment, then the integer.
  const uint8_t* Key2(size_t i) const { return Record(i) + kK2aAt; }

 private:
  std::vector<uint8_t> bytes_;
};

// One position block on one file, closed when this goes while open.
class EngineFile {
 public:
  EngineFile() = default;
  EngineFile(const EngineFile&) = delete;
  EngineFile& operator=(const EngineFile&) = delete;
  ~EngineFile() {
    if (open_) Close();
  }

  // The three-key file, or with `counter` key 0 alone.
  int16_t Create(const std::string& path, bool counter = false) {
    struct Seg {
      uint16_t position, length, flags;
      uint8_t type;
    };
    constexpr uint16_t kExt = btrieve::keyflag::kExtendedType;
    constexpr uint16_t kDup = btrieve::keyflag::kDuplicates;
    const Seg segs[] = {
        {1, 4, kExt, btrieve::keytype::kInteger},
        {kK1At + 1, kK1Len, kExt | kDup, btrieve::keytype::kString},
        {kK2aAt + 1, kK2aLen, kExt | kDup | btrieve::keyflag::kSegmented,
         btrieve::keytype::kString},
        {kK2bAt + 1, 4, kExt | kDup, btrieve::keytype::kInteger},
    };
    const size_t segCount = counter ? 1 : std::size(segs);
    std::vector<uint8_t> spec(16 + 16 * segCount, 0);
    PutLE16(&spec[0], kRecordLength);
    PutLE16(&spec[2], 4096);
    PutLE16(&spec[4], counter ? 1 : 3);
    for (size_t i = 0; i < segCount; ++i) {
      uint8_t* s = &spec[16 + 16 * i];
      PutLE16(s, segs[i].position);
      PutLE16(s + 2, segs[i].length);
      PutLE16(s + 4, segs[i].flags);
      s[10] = segs[i].type;
    }
    SetKey(path);
    uint32_t len = static_cast<uint32_t>(spec.size());
    return Call(btrieve::op::kCreate, spec.data(), &len, btrieve::kCreateReplace);
  }

  int16_t Open(const std::string& path) {
    SetKey(path);
    char owner[1] = {0};
    uint32_t len = 1;
    const int16_t st = Call(btrieve::op::kOpen, owner, &len, btrieve::mode::kNormal);
    open_ = st == 0;
    return st;
  }

  int16_t Close() {
    uint32_t len = 0;
    open_ = false;
    return Call(btrieve::op::kClose, nullptr, &len, 0);
  }

  int16_t Call(uint16_t op, void* data, uint32_t* len, int8_t keyNumber) {
    return BTRCALL(op, pos_, data, len, key_, sizeof key_, keyNumber);
  }

  uint8_t* key() { return key_; }

  // Inserts the records of `data` in order; 0, or the first refusal's status with its record's
  // index in *at.
  int16_t InsertAll(const DataSet& data, size_t* at) {
    uint8_t rec[kRecordLength];
    for (size_t i = 0; i < data.size(); ++i) {
      std::memcpy(rec, data.Record(i), kRecordLength);
      uint32_t len = kRecordLength;
      if (int16_t st = Call(btrieve::op::kInsert, rec, &len, 0); st != 0) {
        *at = i;
        return st;
      }
    }
    return 0;
  }

  // The record count from Stat; -1 when Stat fails.
  int64_t Records() {
    std::vector<uint8_t> stat(1024);
    uint32_t len = static_cast<uint32_t>(stat.size());
    if (Call(btrieve::op::kStat, stat.data(), &len, 0) != 0) return -1;
    return static_cast<uint32_t>(GetLE32(&stat[6]));
  }

 private:
  void SetKey(const std::string& text) {
    std::memset(key_, 0, sizeof key_);
    std::memcpy(key_, text.data(), std::min(text.size(), sizeof key_ - 1));
  }

  uint8_t pos_[btrieve::kPositionBlockSize] = {};
  uint8_t key_[btrieve::kMaxKeyLength] = {};
  bool open_ = false;
};

}  // namespace bench::records
