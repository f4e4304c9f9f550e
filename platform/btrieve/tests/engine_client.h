// A small client of the engine for the engine's behaviour tests: a fresh directory per test,
// Create buffers built field by field, and one position block with the wrapped calls. Every call
// goes through BTRCALL or BTRCALLID, the way the table layer calls the engine.
#pragma once

#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"

namespace btrieve::testing {

// A directory of its own for one test, removed with everything in it afterwards.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wk_engine_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

struct Seg {
  uint16_t position;  // 1-based
  uint16_t length;
  uint16_t flags;
  uint8_t type = keytype::kString;
  uint8_t nullValue = 0;
  uint8_t acs = 0;
  uint8_t keyNumber = 0;
};

// A Create buffer: file spec, then the segments (segmented flags as given), then the ACS blocks.
inline std::string CreateBuffer(uint16_t recordLength, uint16_t keyCount,
                                const std::vector<Seg>& segs, uint16_t fileFlags = 0,
                                uint16_t pageSize = 1024,
                                const std::vector<std::string>& acs = {}) {
  std::string b(16 + 16 * segs.size(), '\0');
  auto* p = reinterpret_cast<uint8_t*>(b.data());
  StoreLE16(p, recordLength);
  StoreLE16(p + 2, pageSize);
  StoreLE16(p + 4, keyCount);
  StoreLE16(p + 10, fileFlags);
  for (size_t i = 0; i < segs.size(); ++i) {
    uint8_t* s = p + 16 + 16 * i;
    StoreLE16(s, segs[i].position);
    StoreLE16(s + 2, segs[i].length);
    StoreLE16(s + 4, segs[i].flags);
    s[10] = segs[i].type;
    s[11] = segs[i].nullValue;
    s[14] = segs[i].keyNumber;
    s[15] = segs[i].acs;
  }
  for (const std::string& a : acs) {
    std::string def = a;
    def.resize(kAcsSize, '\0');
    b += def;
  }
  return b;
}

// An ACS block: signature, 8-byte name, the 256-byte collating table.
inline std::string AcsBlock(const std::string& name, const std::array<uint8_t, 256>& table) {
  std::string block(kAcsSize, '\0');
  block[0] = static_cast<char>(0xAC);
  std::memcpy(block.data() + 1, name.data(), name.size() < 8 ? name.size() : 8);
  std::memcpy(block.data() + 9, table.data(), 256);
  return block;
}

inline std::string LE32(uint32_t v) {
  std::string s(4, '\0');
  StoreLE32(s.data(), v);
  return s;
}
inline std::string LE16(uint16_t v) {
  std::string s(2, '\0');
  StoreLE16(s.data(), v);
  return s;
}

// One position block and the last call's outputs. Closes its file when it goes.
class Client {
 public:
  explicit Client(const void* clientId = nullptr) {
    if (clientId) {
      std::memcpy(id_, clientId, 16);
      hasId_ = true;
    }
  }
  ~Client() { Close(); }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  // The call as the engine sees it: buffers and lengths exactly as given.
  int16_t Raw(uint16_t op, void* data, uint32_t* dataLength, void* key, uint8_t keyLength,
              int8_t keyNumber) {
    return hasId_ ? BTRCALLID(op, pos_, data, dataLength, key, keyLength, keyNumber, id_)
                  : BTRCALL(op, pos_, data, dataLength, key, keyLength, keyNumber);
  }

  // A call with a 255-byte key buffer; `data` shrinks to the length the engine answers.
  int16_t Call(uint16_t op, std::string* data, std::string* key, int8_t keyNumber) {
    uint32_t len = static_cast<uint32_t>(data->size());
    key->resize(255);
    const int16_t st = Raw(op, data->data(), &len, key->data(), 255, keyNumber);
    data->resize(len);
    return st;
  }

  int16_t Create(const std::string& path, std::string spec, int8_t mode = kCreateReplace) {
    std::string key = path;
    return Call(op::kCreate, &spec, &key, mode);
  }
  int16_t Open(const std::string& path, int8_t mode = 0, const std::string& owner = "") {
    std::string data = owner + '\0';
    std::string key = path;
    return Call(op::kOpen, &data, &key, mode);
  }
  int16_t Close() {
    std::string data, key;
    return Call(op::kClose, &data, &key, 0);
  }
  // Insert, Update: the record; returns the status, keeps the data and key buffers.
  int16_t Write(uint16_t op, std::string record, int8_t keyNumber = 0) {
    data_ = std::move(record);
    return Call(op, &data_, &key_, keyNumber);
  }
  int16_t Insert(const std::string& record, int8_t keyNumber = 0) {
    return Write(op::kInsert, record, keyNumber);
  }
  int16_t Update(const std::string& record, int8_t keyNumber = 0) {
    return Write(op::kUpdate, record, keyNumber);
  }
  int16_t Delete() {
    data_.clear();
    return Call(op::kDelete, &data_, &key_, 0);
  }
  // A read with a key buffer (seeks; zero-filled to 255 bytes) and room for `room` bytes.
  int16_t Get(uint16_t op, int8_t keyNumber, const std::string& keyValue = "",
              uint32_t room = 4096) {
    data_.assign(room, '\0');
    key_ = keyValue;
    return Call(op, &data_, &key_, keyNumber);
  }
  int16_t GetDirect(uint32_t position, int8_t keyNumber, uint32_t room = 4096) {
    data_.assign(room < 4 ? 4 : room, '\0');
    StoreLE32(data_.data(), position);
    data_.resize(room);
    return Call(op::kGetDirect, &data_, &key_, keyNumber);
  }
  // The current record's position, or 0 when Get Position fails (positions are never 0).
  uint32_t Position() {
    std::string d(4, '\0'), k;
    if (Call(op::kGetPosition, &d, &k, 0) != 0) return 0;
    return LoadLE32(d.data());
  }
  int16_t Stat(std::string* answer, uint32_t room = 1920) {
    answer->assign(room, '\0');
    std::string k;
    return Call(op::kStat, answer, &k, 0);
  }
  uint32_t Count() {
    std::string s;
    Stat(&s);
    return s.size() >= 10 ? LoadLE32(s.data() + 6) : 0;
  }

  const std::string& data() const { return data_; }
  const std::string& key() const { return key_; }
  uint8_t* positionBlock() { return pos_; }

 private:
  uint8_t pos_[kPositionBlockSize] = {};
  uint8_t id_[kClientIdSize] = {};
  bool hasId_ = false;
  std::string data_, key_;
};

}  // namespace btrieve::testing
