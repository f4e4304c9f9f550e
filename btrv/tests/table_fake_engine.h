// A recording stand-in for the record engine, for the table tests: it keeps one file's records in
// memory (key order = physical order), answers the operations a table issues, and records every
// call (operation with its bias, key number, data lengths in and out, the data sent, the key
// buffer's text and bytes, the client identifier). A status scripted for an operation is answered
// instead of the operation, once; `failAt` fails one later call of an operation (its n-th from
// now). Key seeks (5, 8 to 11) land where `seek` says, or find nothing; transactions (19 to 21)
// succeed and change nothing. A fake for more operations derives from it and answers them in its
// own Run, passing the rest on.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVMessages.h"
#include "BTRVTables.h"
#include "btrieve_api.h"

namespace table_test {

namespace op = btrieve::op;
namespace st = btrieve::status;

struct EngineCall {
  uint16_t op = 0;
  int8_t key = 0;
  uint32_t lengthIn = 0;
  uint32_t lengthOut = 0;
  std::string dataIn;
  std::string keyText;
  std::string keyIn;  // the whole key buffer as sent
  std::array<uint8_t, 16> client{};
  int16_t status = 0;
};

struct KeySegment {
  uint16_t position;  // 1-based
  uint16_t length;
  uint8_t type;
  uint16_t flags = 0;  // besides extended type and segmented
};

inline void PutLE16(std::string& s, size_t at, uint16_t v) {
  s[at] = char(v & 0xFF);
  s[at + 1] = char(v >> 8);
}

inline void PutLE32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = char(v >> (8 * i));
}

inline uint32_t LE32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(s.at(at + i));
  return v;
}

// A Stat answer: the file specification and one segment specification per key segment (all but
// the last of a key flagged segmented), then `tail` (collating sequences).
inline std::string StatAnswer(uint16_t recordLength, uint16_t fileFlags,
                              const std::vector<std::vector<KeySegment>>& keys,
                              const std::string& tail = {}) {
  std::string s(16, '\0');
  PutLE16(s, 0, recordLength);
  PutLE16(s, 2, 1024);
  s[4] = char(keys.size());
  PutLE16(s, 10, fileFlags);
  for (size_t k = 0; k < keys.size(); ++k) {
    for (size_t i = 0; i < keys[k].size(); ++i) {
      std::string seg(16, '\0');
      PutLE16(seg, 0, keys[k][i].position);
      PutLE16(seg, 2, keys[k][i].length);
      uint16_t flags = btrieve::keyflag::kExtendedType | keys[k][i].flags;
      if (i + 1 < keys[k].size()) flags |= btrieve::keyflag::kSegmented;
      PutLE16(seg, 4, flags);
      seg[10] = char(keys[k][i].type);
      seg[14] = char(k);
      s += seg;
    }
  }
  return s + tail;
}

class FakeEngine {
 public:
  virtual ~FakeEngine() = default;

  std::vector<EngineCall> calls;
  std::map<uint16_t, std::deque<int16_t>> script;
  std::string stat;
  std::vector<std::pair<uint32_t, std::string>> records;  // physical order
  uint32_t nextPosition = 16;
  int cursor = -1;  // index of the record the cursor is on
  int gap = -1;     // after a delete: index of the record that followed it
  uint16_t percentage = 0;
  // The record index a key seek lands on (-1: none), given the plain operation and the key.
  std::function<int(uint16_t op, const std::string& key)> seek;
  // Operation -> (calls of it still to pass, status of the one after).
  std::map<uint16_t, std::pair<int, int16_t>> failAt;

  static FakeEngine*& Current() {
    static FakeEngine* current = nullptr;
    return current;
  }

  void Install() {
    Current() = this;
    SetEngineForTesting(&CallNoId, &CallId);
  }
  static void Uninstall() {
    SetEngineForTesting(nullptr, nullptr);
    Current() = nullptr;
  }

  void AddRecord(const std::string& data) { records.emplace_back(nextPosition++, data); }
  void Answer(uint16_t operation, int16_t status) { script[operation].push_back(status); }

  // The operations recorded since `from`, in order.
  std::vector<uint16_t> Ops(size_t from = 0) const {
    std::vector<uint16_t> ops;
    for (size_t i = from; i < calls.size(); ++i) ops.push_back(calls[i].op);
    return ops;
  }
  const EngineCall* Last(uint16_t operation) const {
    for (size_t i = calls.size(); i-- > 0;)
      if (calls[i].op == operation) return &calls[i];
    return nullptr;
  }

 protected:
  std::string pendingKey_;  // the key buffer of the call being run

 private:
  static int16_t CallNoId(uint16_t op, void* pos, void* data, uint32_t* len, void* key,
                          uint8_t keyLen, int8_t keyNumber) {
    return CallId(op, pos, data, len, key, keyLen, keyNumber, nullptr);
  }

  static int16_t CallId(uint16_t operation, void*, void* data, uint32_t* len, void* key,
                        uint8_t keyLen, int8_t keyNumber, void* clientId) {
    FakeEngine& e = *Current();
    EngineCall c;
    c.op = operation;
    c.key = keyNumber;
    c.lengthIn = *len;
    c.dataIn.assign(static_cast<const char*>(data), *len);
    const char* k = static_cast<const char*>(key);
    c.keyText.assign(k, strnlen(k, keyLen));
    c.keyIn.assign(k, keyLen);
    if (clientId) std::memcpy(c.client.data(), clientId, 16);
    auto scripted = e.script.find(operation);
    auto failing = e.failAt.find(operation);
    if (scripted != e.script.end() && !scripted->second.empty()) {
      c.status = scripted->second.front();
      scripted->second.pop_front();
    } else if (failing != e.failAt.end() && failing->second.first-- == 0) {
      c.status = failing->second.second;
      e.failAt.erase(failing);
    } else {
      e.pendingKey_ = c.keyIn;
      c.status =
          e.Run(operation >= 100 ? operation % 100 : operation, static_cast<uint8_t*>(data), len);
    }
    c.lengthOut = *len;
    e.calls.push_back(c);
    return c.status;
  }

 protected:
  int16_t CopyOut(int index, uint8_t* data, uint32_t* len) {
    const std::string& r = records[size_t(index)].second;
    const uint32_t n = std::min<uint32_t>(*len, uint32_t(r.size()));
    std::memcpy(data, r.data(), n);
    *len = n;
    return n < r.size() ? st::kDataBufferLength : st::kSuccess;
  }

  int16_t Land(int index, uint8_t* data, uint32_t* len) {
    if (index < 0 || index >= int(records.size())) return st::kEndOfFile;
    cursor = index;
    gap = -1;
    return CopyOut(index, data, len);
  }

  // Answers an operation neither scripted nor failed; `operation` comes without its bias.
  virtual int16_t Run(uint16_t operation, uint8_t* data, uint32_t* len) {
    const int n = int(records.size());
    switch (operation) {
      case op::kStat: {
        std::string answer = stat;
        if (answer.size() >= 10) PutLE32(answer, 6, uint32_t(records.size()));
        const uint32_t copied = std::min<uint32_t>(*len, uint32_t(answer.size()));
        std::memcpy(data, answer.data(), copied);
        *len = copied;
        return copied < answer.size() ? st::kDataBufferLength : st::kSuccess;
      }
      case op::kGetFirst:
      case op::kStepFirst:
        return Land(0, data, len);
      case op::kGetLast:
      case op::kStepLast:
        return Land(n - 1, data, len);
      case op::kGetNext:
      case op::kStepNext:
        if (gap < 0 && cursor < 0) return st::kInvalidPositioning;
        return Land(gap >= 0 ? gap : cursor + 1, data, len);
      case op::kGetPrevious:
      case op::kStepPrevious:
        if (gap < 0 && cursor < 0) return st::kInvalidPositioning;
        return Land(gap >= 0 ? gap - 1 : cursor - 1, data, len);
      case op::kGetPosition:
        if (cursor < 0) return st::kInvalidPositioning;
        if (*len < 4) return st::kDataBufferLength;
        for (int i = 0; i < 4; ++i) data[i] = uint8_t(records[size_t(cursor)].first >> (8 * i));
        *len = 4;
        return st::kSuccess;
      case op::kGetDirect: {
        const uint32_t position = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
        for (int i = 0; i < n; ++i)
          if (records[size_t(i)].first == position) return Land(i, data, len);
        return st::kInvalidRecordAddress;
      }
      case op::kInsert:
        AddRecord(std::string(reinterpret_cast<char*>(data), *len));
        cursor = int(records.size()) - 1;
        gap = -1;
        return st::kSuccess;
      case op::kUpdate:
        if (cursor < 0) return st::kInvalidPositioning;
        records[size_t(cursor)].second.assign(reinterpret_cast<char*>(data), *len);
        return st::kSuccess;
      case op::kDelete:
        if (cursor < 0) return st::kInvalidPositioning;
        records.erase(records.begin() + cursor);
        gap = cursor;
        cursor = -1;
        return st::kSuccess;
      case op::kUpdateChunk: {
        if (cursor < 0) return st::kInvalidPositioning;
        const std::string request(reinterpret_cast<char*>(data), *len);
        if (request.size() < 8 || LE32(request, 0) != 0x80000000u) return st::kInvalidDescriptor;
        const uint32_t count = LE32(request, 4);
        size_t bytes = 8 + 12 * size_t(count);
        std::string& record = records[size_t(cursor)].second;
        for (uint32_t i = 0; i < count; ++i) {
          const uint32_t offset = LE32(request, 8 + 12 * i), length = LE32(request, 12 + 12 * i);
          if (record.size() < offset + length) record.resize(offset + length);
          record.replace(offset, length, request.substr(bytes, length));
          bytes += length;
        }
        return st::kSuccess;
      }
      case op::kGetEqual:
      case op::kGetGreater:
      case op::kGetGreaterOrEqual:
      case op::kGetLess:
      case op::kGetLessOrEqual: {
        const int index = seek ? seek(operation, pendingKey_) : -1;
        if (index < 0) return operation == op::kGetEqual ? st::kKeyNotFound : st::kEndOfFile;
        return Land(index, data, len);
      }
      case op::kGetPercentage:
        if (*len < 4) return st::kDataBufferLength;
        std::memset(data, 0, 4);
        data[0] = uint8_t(percentage);
        data[1] = uint8_t(percentage >> 8);
        *len = 4;
        return st::kSuccess;
      case op::kFindPercentage: {
        if (n == 0) return st::kEndOfFile;
        const uint32_t percent = data[0] | data[1] << 8;
        return Land(int((uint64_t(n - 1) * percent + 5000) / 10000), data, len);
      }
      default:  // open, close, create
        return st::kSuccess;
    }
  }
};

// The text of what the action raises.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// The table most tests use: Nr (btInteger, the one key), Name (btString, 10), Amount (btReal48):
// 20 bytes.
inline void AddStandardFields(TBTRVTable& table) {
  table.BTRVFields().Add("Nr", TBTRVDataType::btInteger);
  table.BTRVFields().Add("Name", TBTRVDataType::btString, 10);
  table.BTRVFields().Add("Amount", TBTRVDataType::btReal48);
}

inline std::string StandardStat(uint16_t fileFlags = 0) {
  return StatAnswer(20, fileFlags, {{{1, 4, btrieve::keytype::kInteger}}});
}

// A record of the standard table: Nr, then Name blank-padded, Amount 0.
inline std::string StandardRecord(int32_t nr, const std::string& name = "") {
  std::string r(20, '\0');
  PutLE32(r, 0, uint32_t(nr));
  r.replace(4, 10, (name + std::string(10, ' ')).substr(0, 10));
  return r;
}

// The table with its protected operations in reach.
class ProbeTable : public TBTRVTable {
 public:
  using TBTRVTable::ActiveBuffer;
  using TBTRVTable::GetRecord;
  using TBTRVTable::InternalFirst;
  using TBTRVTable::InternalLast;
  std::vector<uint8_t> NewBuffer() const {
    return std::vector<uint8_t>(size_t(GetRecordSize() + 5 + CalcFieldsSize()), 0);
  }
};

// A fresh folder with an (empty) data file, the fake engine (`Engine`, a FakeEngine) installed and
// the message hook recording.
template <class Engine>
class BasicFakeEngineTest : public ::testing::Test {
 protected:
  struct Shown {
    TBTRVMessageKind kind;
    std::string caption, text;
  };

  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("btrv_table_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / "DATA.BTR").string();
    std::ofstream(path_) << "";
    engine_.Install();
    BTRVMessageHook = [this](TBTRVMessageKind kind, const std::string& caption,
                             const std::string& text) {
      shown_.push_back({kind, caption, text});
    };
  }
  void TearDown() override {
    BTRVMessageHook = nullptr;
    Engine::Uninstall();
    std::filesystem::remove_all(dir_);
  }

  // The standard table named T1 on the data file, the engine holding `records` records numbered
  // from 1.
  std::unique_ptr<ProbeTable> StandardTable(int records = 0) {
    engine_.stat = StandardStat();
    for (int i = 1; i <= records; ++i)
      engine_.AddRecord(StandardRecord(i, "R" + std::to_string(i)));
    auto table = std::make_unique<ProbeTable>();
    table->SetName("T1");
    table->SetTableName(path_);
    AddStandardFields(*table);
    return table;
  }
  // "T1: text(path)."
  std::string Message(const std::string& text) const { return "T1: " + text + "(" + path_ + ")."; }
  std::string StatusMessage(int status) const {
    return Message("T1 (Status: " + std::to_string(status) + " on " + path_ + ")");
  }

  std::filesystem::path dir_;
  std::string path_;
  Engine engine_;
  std::vector<Shown> shown_;
};

using FakeEngineTest = BasicFakeEngineTest<FakeEngine>;

// A fresh folder for data files on the real record engine (libWBTRV32.so next to the test binary),
// the message hook recording.
class RealEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEngineForTesting(nullptr, nullptr);
    dir_ = std::filesystem::temp_directory_path() /
           ("btrv_real_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    BTRVMessageHook = [this](TBTRVMessageKind, const std::string&, const std::string& text) {
      shown_.push_back(text);
    };
  }
  void TearDown() override {
    BTRVMessageHook = nullptr;
    std::filesystem::remove_all(dir_);
  }
  std::string PathOf(const std::string& file) const { return (dir_ / file).string(); }

  std::filesystem::path dir_;
  std::vector<std::string> shown_;
};

}  // namespace table_test
