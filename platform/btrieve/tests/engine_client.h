// A small client of the engine for the engine's behaviour tests: a fresh directory per test,
// Create buffers built field by field, and one position block with the wrapped calls. Every call
// goes through BTRCALL or BTRCALLID, the way the table layer calls the engine.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "btrieve_api.h"
#include "byte_order.h"
#include "pg_cluster.h"

namespace btrieve::testing {

// Reads with a wait bias wait this long for another's lock in these tests instead of the engine's
// 10 s. The engine reads the variable once per process at its first call, so it is set before
// main; a value set from outside wins.
inline const bool kShortLockWaitSet = setenv("WERKORA_LOCK_WAIT_MS", "1000", 0) == 0;

// The wait bound in effect, in milliseconds.
inline int LockWaitMs() {
  const char* v = getenv("WERKORA_LOCK_WAIT_MS");
  return v ? atoi(v) : 10000;
}

// A client identifier: 12 zero bytes, two application characters, the client number.
inline std::array<uint8_t, kClientIdSize> ClientId(char a, char b, uint16_t number) {
  std::array<uint8_t, kClientIdSize> id{};
  id[12] = static_cast<uint8_t>(a);
  id[13] = static_cast<uint8_t>(b);
  StoreLE16(id.data() + 14, number);
  return id;
}

// The store the engine's behaviour tests run on: the data directories a test makes are local
// SQLite directories or, with an engine.ini, server directories on the test cluster.
enum class Store { kSqlite, kServer };
inline Store& CurrentStore() {
  static Store store = Store::kSqlite;
  return store;
}

// Lets another process's commit reach this one. On the server the commit comes as a notice that
// travels on its own, beside the other process's answer: a cursor reading ahead learns of it when
// it has arrived (at once on a local store).
inline void LetCommitArrive() {
  if (CurrentStore() == Store::kServer) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A fixture whose tests run once on each store. The store is chosen at construction, so that
// directories made by the fixture's members already go to it.
class EngineStoreTest : public ::testing::TestWithParam<Store> {
 protected:
  EngineStoreTest() {
    CurrentStore() = GetParam() == Store::kServer && PgCluster::Shared() != nullptr
                         ? Store::kServer
                         : Store::kSqlite;
  }
  ~EngineStoreTest() override { CurrentStore() = Store::kSqlite; }
  void SetUp() override {
    if (GetParam() == Store::kServer) {
      PG_CLUSTER_OR_SKIP(cluster);
    }
  }
};

inline std::string StoreName(const ::testing::TestParamInfo<Store>& info) {
  return info.param == Store::kServer ? "Server" : "Sqlite";
}

// Declares a suite of tests that run on both stores.
#define ENGINE_ON_BOTH_STORES(Suite)                                                             \
  class Suite : public ::btrieve::testing::EngineStoreTest {};                                   \
  INSTANTIATE_TEST_SUITE_P(                                                                      \
      Stores, Suite,                                                                             \
      ::testing::Values(::btrieve::testing::Store::kSqlite, ::btrieve::testing::Store::kServer), \
      ::btrieve::testing::StoreName)
#define ENGINE_INSTANTIATE_ON_BOTH_STORES(Suite)                                                 \
  INSTANTIATE_TEST_SUITE_P(                                                                      \
      Stores, Suite,                                                                             \
      ::testing::Values(::btrieve::testing::Store::kSqlite, ::btrieve::testing::Store::kServer), \
      ::btrieve::testing::StoreName)

// A directory of its own for one test, removed with everything in it afterwards; on the server
// store it carries an engine.ini sending its files to a database of their own.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "wk_engine_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    if (CurrentStore() == Store::kServer) PgCluster::Shared()->WriteEngineIni(path_.string());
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
  int16_t DeleteFile(const std::string& path) {
    std::string data, key = path;
    return Call(op::kDeleteFile, &data, &key, 0);
  }
  int16_t RenameFile(const std::string& path, const std::string& to) {
    std::string data = to, key = path;
    return Call(op::kRenameFile, &data, &key, 0);
  }
  // Replace Files (92): the pairs (copy, data file) as its data buffer carries them.
  static std::string ReplaceBuffer(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string data;
    for (const auto& [copy, target] : pairs) data += copy + '\0' + target + '\0';
    return data;
  }
  int16_t ReplaceFiles(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::string data = ReplaceBuffer(pairs), key;
    return Call(op::kReplaceFiles, &data, &key, 0);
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
  // Unlock (27): key number >= 0 the single lock, -1 the multiple lock of `position`, -2 all.
  int16_t Unlock(int8_t keyNumber, uint32_t position = 0) {
    std::string d = keyNumber == -1 ? LE32(position) : std::string(), k;
    return Call(op::kUnlock, &d, &k, keyNumber);
  }
  // Stop (25) of this client: with an identifier that client's session, else the process's.
  int16_t Stop() {
    std::string d, k;
    return Call(op::kStop, &d, &k, 0);
  }
  // Begin (19 or 1019), End (20) and Abort (21) of this client's transaction.
  int16_t Transaction(uint16_t op) {
    std::string d, k;
    return Call(op, &d, &k, 0);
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

// Engine calls in a process of their own, for what only a second process shows: locks and open
// modes across processes, and what one process sees of another's changes. The child is forked on
// construction and shares no open engine file with the parent as long as the parent opens nothing
// before; it then only runs the calls the parent sends it, one at a time, on position blocks of
// its own (default client), and answers status, buffers and the time the call took. Send and
// Receive apart let the parent act while a call of the child waits.
class ChildProcess {
 public:
  static constexpr int kBlocks = 4;
  struct Reply {
    int16_t status = -1;  // -1: no answer (the child is gone or did not answer in time)
    std::string data;
    std::string key;
    int64_t elapsedMs = 0;
  };

  ChildProcess() {
    int request[2], reply[2];
    if (pipe(request) != 0 || pipe(reply) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      close(request[1]);
      close(reply[0]);
      Serve(request[0], reply[1]);
    }
    close(request[0]);
    close(reply[1]);
    out_ = request[1];
    in_ = reply[0];
  }
  // The child leaves when its request pipe closes; one that does not is killed.
  ~ChildProcess() {
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      for (int i = 0; i < 500 && waitpid(pid_, nullptr, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      Kill();
    }
    if (in_ >= 0) close(in_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // A call on the child's position block `block`: `data` as the data buffer (its size the data
  // length) and a 255-byte key buffer that starts with `key`.
  void Send(int block, uint16_t op, const std::string& data, const std::string& key,
            int8_t keyNumber) {
    Header h{static_cast<uint8_t>(block), keyNumber, op, static_cast<uint32_t>(data.size()),
             static_cast<uint32_t>(key.size())};
    std::string message(reinterpret_cast<const char*>(&h), sizeof h);
    message += data;
    message += key;
    WriteAll(out_, message.data(), message.size());
  }
  // True when the answer to the call sent last is there within `ms`.
  bool Answered(int ms) {
    pollfd p{in_, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
  }
  Reply Receive(int timeoutMs = 30000) {
    Reply r;
    if (!Answered(timeoutMs)) return r;
    ReplyHeader h{};
    if (!ReadAll(in_, &h, sizeof h)) return r;
    r.data.resize(h.dataSize);
    r.key.resize(h.keySize);
    if (!ReadAll(in_, r.data.data(), r.data.size()) || !ReadAll(in_, r.key.data(), r.key.size()))
      return r;
    r.status = h.status;
    r.elapsedMs = h.elapsedMs;
    return r;
  }
  Reply Call(int block, uint16_t op, const std::string& data, const std::string& key,
             int8_t keyNumber) {
    Send(block, op, data, key, keyNumber);
    return Receive();
  }

  int16_t Open(int block, const std::string& path, int8_t mode = 0) {
    return Call(block, op::kOpen, std::string(1, '\0'), path + '\0', mode).status;
  }
  int16_t Close(int block) { return Call(block, op::kClose, "", "", 0).status; }
  // A read with `keyValue` in the key buffer and `room` bytes of data buffer.
  Reply Get(int block, uint16_t op, int8_t keyNumber, const std::string& keyValue = "",
            uint32_t room = 4096) {
    return Call(block, op, std::string(room, '\0'), keyValue, keyNumber);
  }
  int16_t Write(int block, uint16_t op, const std::string& record, int8_t keyNumber = 0) {
    return Call(block, op, record, "", keyNumber).status;
  }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  pid_t pid() const { return pid_; }

 private:
  struct Header {
    uint8_t block;
    int8_t keyNumber;
    uint16_t op;
    uint32_t dataSize;
    uint32_t keySize;
  };
  struct ReplyHeader {
    int16_t status;
    int64_t elapsedMs;
    uint32_t dataSize;
    uint32_t keySize;
  };

  static bool ReadAll(int fd, void* p, size_t n) {
    auto* b = static_cast<char*>(p);
    while (n > 0) {
      const ssize_t got = read(fd, b, n);
      if (got <= 0) return false;
      b += got;
      n -= static_cast<size_t>(got);
    }
    return true;
  }
  static bool WriteAll(int fd, const void* p, size_t n) {
    auto* b = static_cast<const char*>(p);
    while (n > 0) {
      const ssize_t put = write(fd, b, n);
      if (put <= 0) return false;
      b += put;
      n -= static_cast<size_t>(put);
    }
    return true;
  }

  // The child's loop. It leaves with _exit, so nothing of the parent's test runs in it.
  [[noreturn]] static void Serve(int in, int out) {
    static uint8_t blocks[kBlocks][kPositionBlockSize] = {};
    for (;;) {
      Header h{};
      if (!ReadAll(in, &h, sizeof h)) _exit(0);
      std::string data(h.dataSize, '\0'), key(h.keySize, '\0');
      if (!ReadAll(in, data.data(), data.size()) || !ReadAll(in, key.data(), key.size())) _exit(0);
      if (h.block >= kBlocks) _exit(3);
      if (key.size() < kMaxKeyLength) key.resize(kMaxKeyLength, '\0');
      uint32_t len = h.dataSize;
      const auto start = std::chrono::steady_clock::now();
      const int16_t st =
          BTRCALL(h.op, blocks[h.block], data.data(), &len, key.data(), kMaxKeyLength, h.keyNumber);
      const auto took = std::chrono::steady_clock::now() - start;
      data.resize(len);
      ReplyHeader r{st, std::chrono::duration_cast<std::chrono::milliseconds>(took).count(), len,
                    static_cast<uint32_t>(key.size())};
      std::string message(reinterpret_cast<const char*>(&r), sizeof r);
      message += data;
      message += key;
      if (!WriteAll(out, message.data(), message.size())) _exit(4);
    }
  }

  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
};

// Runs `body` in a forked process and gives what it returns, or nothing when it did not finish
// within `timeoutMs` (the process is then killed). For a case that may hang in the engine: the
// test ends in time whatever the engine does. The body may use threads; as with ChildProcess,
// call this before the test opens anything.
inline std::optional<std::string> RunInChild(const std::function<std::string()>& body,
                                             int timeoutMs) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) {
    close(fds[0]);
    const std::string result = body();
    size_t done = 0;
    while (done < result.size()) {
      const ssize_t n = write(fds[1], result.data() + done, result.size() - done);
      if (n <= 0) _exit(1);
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string result;
  bool finished = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    pollfd p{fds[0], POLLIN, 0};
    if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      finished = n == 0;
      break;
    }
    result.append(buffer, static_cast<size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  if (!finished) kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return result;
}

// The fixture most engine tests share: 20-byte records, key 0 the id (a unique integer that may
// not change), key 1 a name of 8 bytes (duplicates, modifiable).
constexpr uint16_t kIdNameLength = 20;

inline std::string IdNameSpec() {
  return CreateBuffer(kIdNameLength, 2,
                      {{1, 4, keyflag::kExtendedType, keytype::kInteger},
                       {5, 8, keyflag::kExtendedType | keyflag::kDuplicates | keyflag::kModifiable,
                        keytype::kString}});
}

inline std::string IdNameRecord(int id, const std::string& name = "NAME") {
  std::string r(4, '\0');
  StoreLE32(r.data(), static_cast<uint32_t>(id));
  r += name;
  r.resize(kIdNameLength, '.');
  return r;
}

inline int IdOf(const std::string& data) {
  return data.size() >= 4 ? static_cast<int>(LoadLE32(data.data())) : -1;
}

// A file of that fixture with the given ids, created and filled through a client that is closed
// again. Fails the calling test when the engine refuses.
inline void MakeIdNameFile(const std::string& path, const std::vector<int>& ids) {
  Client c;
  ASSERT_EQ(c.Create(path, IdNameSpec()), 0);
  ASSERT_EQ(c.Open(path), 0);
  for (int id : ids) ASSERT_EQ(c.Insert(IdNameRecord(id)), 0) << id;
}

}  // namespace btrieve::testing
