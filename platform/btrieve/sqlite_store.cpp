// The SQLite store: one database per data file.
//
// Schema: meta (one row: create buffer, owner), counters (one row: next position, record count),
// rec(pos, size, data), tail(pos, seq, data) and per key number N a table k<N>(k, pos) ordered by
// (k, pos). The file carries our application id and format version in its header so that foreign
// files are refused.
//
// A record keeps its first 64 KiB (always its whole fixed part) and its full size in rec; bytes
// beyond live in tail as blocks of 64 KiB, block n holding [65536 + n * 65536, ...). Records up to
// 64 KiB, nearly all, have no tail rows and cost one row as before; a large record can be read and
// written a block at a time. What is read is checked against the size: a block missing, too long
// or too short answers 2.
// Files of format 3 keep the head packed: runs of zero bytes, which make up most of a typical fixed
// record (unused amounts, empty texts), are stored by their length (PackHead). Such a record takes
// a tenth of the pages, which is what a change of many records writes and checkpoints. Files of
// format 2 keep their heads as they are and are read and written as before.
//
// Every read outside a write transaction is one autocommit statement, reset before the call
// returns: no snapshot outlives a call, so the WAL can always be checkpointed and reset, and each
// call sees what any connection has committed. Runs of Get Next / Get Previous (and their physical
// counterparts) and runs of seeks forward (Get Equal, Get Direct) are served from a read-ahead
// batch instead, which is trusted only while no write went through this store and the wal-index
// header (WalWatch) shows no commit since it was read: a read transaction per call costs SQLite
// its file locks and checks, system calls that the batch spares.
// Inside a client transaction a record rewritten in place is the exception: the batch takes its
// new bytes and stays.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "btrieve_api.h"
#include "commit_log.h"
#include "record_store.h"

namespace btrieve {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kApplicationId = 0x574B5241;
constexpr int kFormatVersion = 3;    // what new files get: heads packed
constexpr int kRawHeadsVersion = 2;  // heads stored as they are
constexpr int kMaxKeyNumber = 255;
// A change that finds another connection writing waits this long, then answers 85. The engine
// waits further itself, with the file free for the holder meanwhile.
constexpr int kBusyTimeoutMs = 200;
// The page cache of a connection, in KiB (a negative size is SQLite's way of saying KiB).
constexpr char kCacheSizePragma[] = "PRAGMA cache_size=-16384";

// Whether local files sync their commits and the folder changes (SqliteStoreFactory::SetDurable).
std::atomic<bool> gDurable{true};

const char* SynchronousPragma() {
  return gDurable.load(std::memory_order_relaxed) ? "PRAGMA synchronous=NORMAL"
                                                  : "PRAGMA synchronous=OFF";
}

constexpr uint64_t kHeadBytes = 65536;   // of a record, kept in its rec row
constexpr uint64_t kBlockBytes = 65536;  // of each tail row
// Larger sizes are taken for damage, which keeps all size arithmetic far from overflow.
constexpr uint64_t kMaxRecordBytes = uint64_t{1} << 40;
// A size read from the file reserves memory only up to this much ahead of the bytes.
constexpr uint64_t kMaxReserve = 64 << 20;

uint64_t HeadLength(uint64_t size) {
  return std::min(size, kHeadBytes);
}
uint64_t BlockCount(uint64_t size) {
  return size <= kHeadBytes ? 0 : (size - kHeadBytes + kBlockBytes - 1) / kBlockBytes;
}
uint64_t BlockStart(uint64_t block) {
  return kHeadBytes + block * kBlockBytes;
}
// The block holding byte `offset`, which is at least kHeadBytes.
uint64_t BlockOf(uint64_t offset) {
  return (offset - kHeadBytes) / kBlockBytes;
}
// The length of `block` in a record of `size` bytes; 0 for a block past the end.
uint64_t BlockLength(uint64_t size, uint64_t block) {
  const uint64_t start = BlockStart(block);
  return size <= start ? 0 : std::min(size - start, kBlockBytes);
}

// A packed head is a sequence of runs, each a LEB128 number n * 2 + kind: kind 0 is followed by n
// bytes as they are, kind 1 stands for n zero bytes (n >= 1). Zero runs shorter than this stay in
// the literal bytes, where they cost less than a run of their own.
constexpr size_t kMinZeroRun = 4;

void PutRun(std::string* out, uint64_t length, bool zeros) {
  uint64_t v = length << 1 | (zeros ? 1 : 0);
  while (v >= 0x80) {
    out->push_back(static_cast<char>(v | 0x80));
    v >>= 7;
  }
  out->push_back(static_cast<char>(v));
}

// The end of the zero bytes from p on, eight at a time while they last.
const char* ZerosEnd(const char* p, const char* end) {
  for (uint64_t word = 0; end - p >= 8; p += 8) {
    std::memcpy(&word, p, 8);
    if (word != 0) break;
  }
  while (p < end && *p == 0) ++p;
  return p;
}

void PackHead(std::string_view head, std::string* out) {
  out->clear();
  const char* const begin = head.data();
  const char* const end = begin + head.size();
  const char* literal = begin;  // start of the bytes not yet written
  const char* p = begin;
  while (p < end) {
    p = static_cast<const char*>(std::memchr(p, 0, end - p));
    if (p == nullptr) break;
    const char* run = p;
    p = ZerosEnd(p, end);
    if (size_t(p - run) < kMinZeroRun && p < end) continue;
    if (run > literal) {
      PutRun(out, run - literal, false);
      out->append(literal, run);
    }
    PutRun(out, p - run, true);
    literal = p;
  }
  if (end > literal) {
    PutRun(out, end - literal, false);
    out->append(literal, end);
  }
}

// The head of `length` bytes that `packed` stands for; false when the runs do not make exactly
// that many bytes.
bool UnpackHead(std::string_view packed, uint64_t length, std::string* out) {
  out->clear();
  uint64_t at = 0;
  size_t i = 0;
  while (i < packed.size()) {
    uint64_t v = 0;
    for (int shift = 0;; shift += 7) {
      if (i == packed.size() || shift > 56) return false;
      const uint8_t byte = static_cast<uint8_t>(packed[i++]);
      v |= uint64_t(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) break;
    }
    const uint64_t n = v >> 1;
    if (n == 0 || n > length - at) return false;
    if ((v & 1) == 0) {
      if (n > packed.size() - i) return false;
      out->append(packed.data() + i, n);
      i += n;
    } else {
      out->append(n, '\0');
    }
    at += n;
  }
  return at == length;
}

int16_t MapError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
      return status::kSuccess;
    case SQLITE_FULL:
      return status::kDiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return status::kFileLocked;
    case SQLITE_READONLY:
      return status::kAccessDenied;
    default:
      return status::kIoError;
  }
}

// While opening, a schema that does not fit means a file that is not ours.
int16_t MapOpenError(int rc) {
  int primary = rc & 0xff;
  if (primary == SQLITE_ERROR || primary == SQLITE_NOTADB) return status::kNotABtrieveFile;
  return MapError(rc);
}

// Owns one prepared statement; prepared on first use and kept for the connection's life.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(stmt_); }

  // The statement, prepared from `sql` if not yet; nullptr with *rc set when preparing fails.
  template <typename MakeSql>
  sqlite3_stmt* Get(sqlite3* db, MakeSql makeSql, int* rc) {
    if (stmt_ == nullptr) {
      std::string sql = makeSql();
      *rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
      if (*rc != SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
      }
    }
    return stmt_;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One execution of a statement: binds, steps, and resets on scope exit so that no statement keeps
// a snapshot or a dangling binding alive past the call.
// A participant's changes in a transaction over several files, as the statements that made them
// (SqliteStore::RecordChanges): each write statement that succeeded, with its bound values and
// the number of rows it changed. Replayed in order on the file as it was before the transaction
// they make it as the transaction left it.
// Entry: u32 SQL length, SQL, u8 value count, per value u8 number, u8 kind (0 integer, 1 blob),
// then u64 (integer) or u64 length and bytes; last u64 rows changed.
std::atomic<int> gRecording{0};  // connections that record: none, and no write looks further
struct Recorders {
  std::mutex mu;
  std::unordered_map<sqlite3*, std::string*> byConnection;
};
// Made at first use: a process may call the engine before all its static objects are made.
Recorders& TheRecorders() {
  static Recorders* recorders = new Recorders();  // lives past static destructors
  return *recorders;
}

void PutU64(std::string* out, uint64_t v) {
  char bytes[8];
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(v >> (8 * i));
  out->append(bytes, sizeof bytes);
}

bool GetU64(std::string_view in, size_t* at, uint64_t* v) {
  if (in.size() - *at < 8) return false;
  *v = 0;
  for (int i = 0; i < 8; ++i) *v |= uint64_t(static_cast<uint8_t>(in[*at + i])) << (8 * i);
  *at += 8;
  return true;
}

class Run {
 public:
  explicit Run(sqlite3_stmt* stmt) : stmt_(stmt) {}
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;
  ~Run() { sqlite3_reset(stmt_); }

  // Blobs are bound without copying: the bytes outlive the step, and the reset ends their use.
  Run& Blob(int index, std::string_view bytes) {
    if (bindRc_ == SQLITE_OK) {
      bindRc_ = sqlite3_bind_blob64(stmt_, index, bytes.empty() ? "" : bytes.data(), bytes.size(),
                                    SQLITE_STATIC);
      Keep(index, true, 0, bytes);
    }
    return *this;
  }
  Run& Int(int index, int64_t value) {
    if (bindRc_ == SQLITE_OK) bindRc_ = sqlite3_bind_int64(stmt_, index, value);
    Keep(index, false, value, {});
    return *this;
  }
  int Step() {
    if (bindRc_ != SQLITE_OK) return bindRc_;
    const int rc = sqlite3_step(stmt_);
    if (gRecording.load(std::memory_order_relaxed) > 0 && rc == SQLITE_DONE &&
        !sqlite3_stmt_readonly(stmt_))
      Record();
    return rc;
  }

  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  int Type(int col) const { return sqlite3_column_type(stmt_, col); }
  int64_t Int64(int col) const { return sqlite3_column_int64(stmt_, col); }
  // The column's bytes, valid until the next step or the reset.
  std::string_view View(int col) const {
    const void* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    if (p == nullptr || n <= 0) return {};
    return {static_cast<const char*>(p), static_cast<size_t>(n)};
  }
  void Bytes(int col, std::string* out) const {
    const void* p = sqlite3_column_blob(stmt_, col);
    int n = sqlite3_column_bytes(stmt_, col);
    if (p == nullptr || n <= 0) {
      out->clear();
    } else {
      out->assign(static_cast<const char*>(p), static_cast<size_t>(n));
    }
  }
  // A position as stored; false for anything a valid file cannot hold.
  bool Position(int col, uint32_t* out) const {
    if (Type(col) != SQLITE_INTEGER) return false;
    int64_t v = Int64(col);
    if (v < 1 || v > kMaxPosition) return false;
    *out = static_cast<uint32_t>(v);
    return true;
  }
  // A record size as stored; false for anything a valid file cannot hold.
  bool Size(int col, uint64_t* out) const {
    if (Type(col) != SQLITE_INTEGER) return false;
    int64_t v = Int64(col);
    if (v < 0 || static_cast<uint64_t>(v) > kMaxRecordBytes) return false;
    *out = static_cast<uint64_t>(v);
    return true;
  }

 private:
  struct Value {
    int index = 0;
    bool blob = false;
    int64_t number = 0;
    std::string_view bytes;
  };
  // Write statements bind at most four values.
  void Keep(int index, bool blob, int64_t number, std::string_view bytes) {
    if (kept_ < values_.size()) values_[kept_++] = Value{index, blob, number, bytes};
  }
  void Record() {
    sqlite3* db = sqlite3_db_handle(stmt_);
    Recorders& recorders = TheRecorders();
    std::lock_guard<std::mutex> lock(recorders.mu);
    auto it = recorders.byConnection.find(db);
    if (it == recorders.byConnection.end()) return;
    std::string* out = it->second;
    const char* sql = sqlite3_sql(stmt_);
    const uint32_t length = static_cast<uint32_t>(std::strlen(sql));
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<char>(length >> (8 * i)));
    out->append(sql, length);
    out->push_back(static_cast<char>(kept_));
    for (size_t i = 0; i < kept_; ++i) {
      const Value& v = values_[i];
      out->push_back(static_cast<char>(v.index));
      out->push_back(v.blob ? 1 : 0);
      if (v.blob) {
        PutU64(out, v.bytes.size());
        out->append(v.bytes);
      } else {
        PutU64(out, static_cast<uint64_t>(v.number));
      }
    }
    PutU64(out, static_cast<uint64_t>(sqlite3_changes64(db)));
  }

  sqlite3_stmt* stmt_;
  int bindRc_ = SQLITE_OK;
  std::array<Value, 4> values_;
  size_t kept_ = 0;
};

// Both copies of the wal-index header, which every commit rewrites (its change counter and frame
// count move on). Equal headers mean that no commit happened in between.
struct WalHeader {
  std::array<uint32_t, 24> words{};
  bool operator==(const WalHeader&) const = default;
};

// Reads the connection's wal-index header from the shared memory that SQLite has mapped.
class WalWatch {
 public:
  static constexpr int kRegionSize = 32768;  // SQLite's wal-index region size

  void Attach(sqlite3* db) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK) return;
    if (file == nullptr || file->pMethods == nullptr || file->pMethods->iVersion < 2 ||
        file->pMethods->xShmMap == nullptr) {
      return;
    }
    file_ = file;
  }

  // False when the header is not available or is being rewritten right now.
  bool Read(WalHeader* out) {
    if (shm_ == nullptr) {
      if (file_ == nullptr) return false;
      void volatile* region = nullptr;
      if (file_->pMethods->xShmMap(file_, 0, kRegionSize, 0, &region) != SQLITE_OK ||
          region == nullptr) {
        return false;
      }
      shm_ = static_cast<volatile uint32_t*>(region);
    }
    // A writer updates the second copy first, then the first: read them in the other order.
    for (int i = 0; i < 12; ++i) out->words[i] = shm_[i];
    std::atomic_thread_fence(std::memory_order_acquire);
    for (int i = 12; i < 24; ++i) out->words[i] = shm_[i];
    return std::equal(out->words.begin(), out->words.begin() + 12, out->words.begin() + 12);
  }

 private:
  sqlite3_file* file_ = nullptr;
  volatile uint32_t* shm_ = nullptr;
};

// The statements of one key's index table.
enum KeyStmt {
  kKeySeekFirst = 0,   // 12 seek statements: mode * 2 + (with data)
  kKeyBatchNext = 12,  // read-ahead, with data, without a limit
  kKeyBatchPrevious,
  kKeyBatchFrom,  // read-ahead from an entry on, for seeks at or after a point
  kKeyAdd,
  kKeyRemove,
  kKeyHas,
  kKeyRank,
  kKeyCount,
  kKeyAt,
  kKeyStmtCount
};

enum GeneralStmt {
  kPhysSeekFirst = 0,  // 12 seek statements: mode * 2 + (with data)
  kPhysBatchNext = 12,
  kPhysBatchPrevious,
  kPhysBatchFrom,
  kBeginWrite,
  kCommit,
  kRollback,
  kSavepoint,
  kRelease,
  kRollbackTo,
  kReadCounters,
  kWriteCounters,
  kWriteMeta,
  kReadRecord,
  kInsertRecord,
  kUpdateRecord,
  kDeleteRecord,
  kReadSize,
  kUpdateSize,
  kReadTail,
  kPutBlock,
  kDeleteTail,
  kPhysRank,
  kPhysAt,
  kMarkerList,
  kMarkerDelete,
  kMarkerInsert,
  kGeneralStmtCount
};

// Shared by the calls that prepare them, whichever comes first.
constexpr char kReadRecordSql[] = "SELECT size, data FROM rec WHERE pos = ?1";
constexpr char kReadSizeSql[] = "SELECT size FROM rec WHERE pos = ?1";

bool Ascending(SeekMode mode) {
  return mode == SeekMode::kFirst || mode == SeekMode::kGreaterOrEqual ||
         mode == SeekMode::kGreater;
}

// The slot of a seek statement among the 12 per table, or -1 for a mode outside the enum.
int SeekSlot(SeekMode mode, bool data) {
  int m = static_cast<int>(mode);
  if (m < 0 || m > static_cast<int>(SeekMode::kLess)) return -1;
  return m * 2 + (data ? 1 : 0);
}

bool Relative(SeekMode mode) {
  return mode != SeekMode::kFirst && mode != SeekMode::kLast;
}

const char* Comparison(SeekMode mode) {
  switch (mode) {
    case SeekMode::kGreaterOrEqual:
      return ">=";
    case SeekMode::kGreater:
      return ">";
    case SeekMode::kLessOrEqual:
      return "<=";
    case SeekMode::kLess:
      return "<";
    default:
      return "";
  }
}

// Row-value comparisons so that SQLite seeks the (k, pos) primary key directly; the record comes
// along through the rowid in the same statement. A read-ahead statement has no limit: it is stepped
// as often as wanted, and running out of rows tells the end of the index.
std::string IndexSeekSql(const std::string& table, SeekMode mode, bool data, bool limit = true) {
  std::string sql = "SELECT i.k, i.pos";
  if (data) sql += ", r.size, r.data";
  sql += " FROM " + table + " AS i";
  if (data) sql += " LEFT JOIN rec AS r ON r.pos = i.pos";
  if (Relative(mode)) sql += std::string(" WHERE (i.k, i.pos) ") + Comparison(mode) + " (?1, ?2)";
  sql += Ascending(mode) ? " ORDER BY i.k, i.pos" : " ORDER BY i.k DESC, i.pos DESC";
  return limit ? sql + " LIMIT 1" : sql;
}

std::string PhysicalSeekSql(SeekMode mode, bool data, bool limit = true) {
  std::string sql = data ? "SELECT pos, size, data FROM rec" : "SELECT pos FROM rec";
  if (Relative(mode)) sql += std::string(" WHERE pos ") + Comparison(mode) + " ?1";
  sql += Ascending(mode) ? " ORDER BY pos" : " ORDER BY pos DESC";
  return limit ? sql + " LIMIT 1" : sql;
}

std::string KeyTable(int key) {
  return "k" + std::to_string(key);
}

// The key number of a table named k<N>, or -1.
int ParseKeyTable(std::string_view name) {
  if (name.size() < 2 || name.size() > 4 || name[0] != 'k') return -1;
  if (name.size() > 2 && name[1] == '0') return -1;
  int key = -1;
  auto [end, ec] = std::from_chars(name.data() + 1, name.data() + name.size(), key);
  if (ec != std::errc() || end != name.data() + name.size() || key > kMaxKeyNumber) return -1;
  return key;
}

// Runs statements without results (schema, pragmas that set).
int Exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a pragma or query with one result row and hands its first column to `use`.
template <typename Use>
int QueryOne(sqlite3* db, const char* sql, Use use) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      use(stmt);
      rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
      rc = SQLITE_ERROR;
    }
  }
  sqlite3_finalize(stmt);
  return rc;
}

class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() {
    if (db_ != nullptr) sqlite3_close_v2(db_);
  }
  int Open(const std::string& path, int flags) {
    return sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
  }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// Rows read ahead for a run of relative seeks (Get Next, Get Previous) on one index or in physical
// order. They answer the calls that continue exactly from the entry answered last, in the same
// direction, and only while nothing can have changed since they were read: no write or transaction
// boundary in this store (generation) and the same wal-index header (no commit by anyone). Taking
// a client transaction's write lock and rewriting a record inside it keep them (CarryReadAhead).
// The batch grows while a run goes on undisturbed and starts small again when it is broken off.
// Forward rows also answer seeks at or after a point (Get Equal, Get Greater or Equal, Get Direct)
// beyond (fromKey, fromPosition): the rows left are every entry from there up to the last row.
// Such seeks read one row at first, and more while each one lands beyond the rows of the last,
// near them in the file.
struct ReadAhead {
  struct Row {
    std::string key;
    uint32_t position = 0;
    std::string data;
  };
  // A walk after a seek often ends one or two records on (the next entry only tells that the
  // group is over), so its first batch is small; a longer walk doubles it.
  static constexpr size_t kFirstBatch = 2;
  static constexpr size_t kMaxBatch = 128;
  static constexpr size_t kMaxBytes = 256 * 1024;  // of records per batch, passed by one at most

  // The last relative seek with data went through here and ended on (fromKey, fromPosition).
  bool following = false;
  bool forward = true;
  std::string fromKey;
  uint32_t fromPosition = 0;
  size_t batch = kFirstBatch;  // rows to read next time
  size_t seekBatch = 1;        // rows a seek at or after a point reads next time
  size_t answered = 0;         // calls answered from the rows since they were read

  bool rowsValid = false;  // rows hold the state seen at `generation` under `header`
  uint64_t generation = 0;
  WalHeader header;
  std::vector<Row> rows;  // rows [0, count) are filled; the strings keep their capacity
  size_t count = 0;
  size_t next = 0;
  bool atEnd = false;  // nothing follows rows[count - 1]
};

class SqliteStore final : public RecordStore {
 public:
  explicit SqliteStore(bool readOnly) : readOnly_(readOnly) { Advance(); }
  ~SqliteStore() override {
    DropSession();
    if (db() != nullptr && HoldsWriteLock()) Exec(db(), "ROLLBACK");
  }

  int16_t Open(const std::string& path);

  const StoreMeta& Meta() const override { return meta_; }
  int16_t WriteMeta(const StoreMeta& meta) override;
  int16_t Begin() override;
  int16_t Commit() override;
  void Rollback() override;

  int16_t BeginTransaction() override;
  int16_t EndTransaction() override;
  int16_t AbortTransaction() override;
  bool InTransaction() const override { return client_.active; }
  int16_t RecordChanges() override;
  int16_t PrepareCommit(const std::string& tx, std::string* changes) override;
  int16_t CommitPrepared() override;

  int16_t ReadRecord(uint32_t position, std::string* data) override;
  int16_t InsertRecord(std::string_view data, uint32_t* position) override;
  int16_t UpdateRecord(uint32_t position, std::string_view data) override;
  int16_t RewriteRecord(uint32_t position, std::string_view data, uint64_t storedSize) override;
  int16_t DeleteRecord(uint32_t position) override;
  uint32_t RecordCount() override;

  int16_t ReadRecordPart(uint32_t position, uint64_t offset, uint32_t length, std::string* data,
                         uint64_t* size) override;
  int16_t WriteRecordPart(uint32_t position, uint64_t offset, std::string_view bytes) override;
  int16_t TruncateRecord(uint32_t position, uint64_t size) override;
  bool UnchangedSinceRead() override;
  uint64_t LastReadSerial() const override { return lastRead_.serial; }
  bool UnchangedSinceRead(uint64_t serial) override {
    return serial != 0 && serial == lastRead_.serial && UnchangedSinceRead();
  }
  uint64_t Generation() const override { return generation_; }

  int16_t IndexAdd(int key, std::string_view encoded, uint32_t position) override;
  int16_t IndexRemove(int key, std::string_view encoded, uint32_t position) override;
  bool IndexHasKey(int key, std::string_view encoded, uint32_t except) override;
  int16_t IndexSeek(int key, SeekMode mode, std::string_view encoded, uint32_t position,
                    IndexEntry* entry, std::string* data) override;
  uint32_t IndexRank(int key, std::string_view encoded, uint32_t position) override;
  uint32_t IndexCount(int key) override;
  int16_t IndexAt(int key, uint32_t rank, IndexEntry* entry) override;

  int16_t PhysicalSeek(SeekMode mode, uint32_t position, uint32_t* found,
                       std::string* data) override;
  uint32_t PhysicalRank(uint32_t position) override;
  int16_t PhysicalAt(uint32_t rank, uint32_t* found) override;

 private:
  struct KeyIndex {
    std::string table;
    std::array<Statement, kKeyStmtCount> stmts;
    ReadAhead ahead;
  };

  // Position counter and record count while the write lock is ours: read at the first change,
  // kept here, and written back once when the outermost transaction commits.
  struct Counters {
    bool loaded = false;
    bool dirty = false;
    int64_t nextPosition = 0;
    int64_t recordCount = 0;
  };

  // One operation between Begin() and Commit()/Rollback(): a transaction of its own, or a
  // savepoint inside the client's transaction. What it must restore when it is rolled back.
  struct Operation {
    bool active = false;
    Counters countersBefore;
    std::optional<StoreMeta> metaBefore;
  };

  struct ClientTransaction {
    bool active = false;
    StoreMeta metaBefore;
  };

  // What the last read call saw: the state at `generation` under `header`, when `valid`.
  struct LastRead {
    bool valid = false;
    uint64_t generation = 0;
    WalHeader header;
    uint64_t serial = 0;  // counts the store's read calls
  };

  // Notes a read call as it returns. The header is taken before the read and checked after it:
  // equal, no commit can have come between the state read and the header noted.
  class ReadMark {
   public:
    explicit ReadMark(SqliteStore& store) : store_(store) {
      watched_ = store_.walUsable_ && store_.wal_.Read(&before_);
    }
    ReadMark(const ReadMark&) = delete;
    ReadMark& operator=(const ReadMark&) = delete;
    ~ReadMark() {
      WalHeader after;
      store_.NoteRead(watched_ && store_.wal_.Read(&after) && after == before_, before_);
    }

   private:
    SqliteStore& store_;
    bool watched_ = false;
    WalHeader before_;
  };

  sqlite3* db() const { return conn_.get(); }
  void DropSession() {
    if (!recording_) return;
    Recorders& recorders = TheRecorders();
    std::lock_guard<std::mutex> lock(recorders.mu);
    recorders.byConnection.erase(db());
    gRecording.fetch_sub(1);
    recording_ = false;
  }

  // Generations are unique in the process, so that no two stores ever show the same one.
  void Advance() {
    static std::atomic<uint64_t> last{0};
    generation_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  template <typename MakeSql>
  sqlite3_stmt* General(GeneralStmt which, MakeSql makeSql, int* rc) {
    return general_[which].Get(db(), makeSql, rc);
  }
  sqlite3_stmt* General(GeneralStmt which, const char* sql, int* rc) {
    return general_[which].Get(
        db(), [sql] { return std::string(sql); }, rc);
  }
  KeyIndex* Key(int key) {
    if (key < 0 || key >= static_cast<int>(keys_.size())) return nullptr;
    return keys_[key].get();
  }
  sqlite3_stmt* KeyStatement(KeyIndex* index, KeyStmt which, int* rc);

  // A transaction of ours is open on the connection (SQLite may have ended it after an error).
  bool HoldsWriteLock() const {
    return (op_.active || client_.active) && !sqlite3_get_autocommit(db());
  }
  int16_t ReadMetaRows();
  int16_t RunSimple(GeneralStmt which, const char* sql);
  int16_t RequireWrite();
  // The counters row as the file holds it now.
  int16_t ReadStoredCounters(int64_t* nextPosition, int64_t* recordCount);
  int16_t LoadCounters();
  int16_t WriteCounters();
  void DropOperation();
  int16_t SeekAhead(ReadAhead& ahead, sqlite3_stmt* stmt, bool keyed, bool forward,
                    std::string_view key, uint32_t position, std::string* keyOut,
                    uint32_t* positionOut, std::string* data);
  bool RowsCurrent(const ReadAhead& ahead);
  // Reads up to `want` rows after (key, position) in the direction into `ahead`, which then
  // follows from there. `bound` is the position bound into the statement.
  int16_t FillAhead(ReadAhead& ahead, sqlite3_stmt* stmt, bool keyed, bool forward,
                    std::string_view key, uint32_t position, size_t want, uint32_t bound);
  // The first entry at or after (key, position), from the rows read ahead when they cover it;
  // `stmt` reads ahead from an entry on (>=).
  // `*exact`: its key (keyed) or its position (physical) is the one sought; only then is the row
  // taken out of the batch, so that a seek that misses leaves it for the next one.
  int16_t SeekAtOrAfter(ReadAhead& ahead, sqlite3_stmt* stmt, bool keyed, std::string_view key,
                        uint32_t position, std::string* keyOut, uint32_t* positionOut,
                        std::string* data, bool* exact);
  // Carries the rows read ahead at generation `before` over to the present one, each passed to
  // `update` first: for a step after which they show the file but for what `update` fixes.
  template <typename Update>
  void CarryReadAhead(uint64_t before, Update update) {
    auto carry = [&](ReadAhead& ahead) {
      if (!ahead.rowsValid || ahead.generation != before) return;
      for (size_t i = ahead.next; i < ahead.count; ++i) update(ahead.rows[i]);
      ahead.generation = generation_;
    };
    carry(physicalAhead_);
    for (const std::unique_ptr<KeyIndex>& index : keys_)
      if (index) carry(index->ahead);
  }
  int64_t CountQuery(sqlite3_stmt* stmt, std::string_view encoded, bool bindKey, int64_t value);
  void NoteRead(bool valid, const WalHeader& header) {
    lastRead_ = LastRead{valid, generation_, header, lastRead_.serial + 1};
  }

  // A record from the size and head in columns sizeCol, sizeCol + 1 of `run`, and its tail.
  int16_t LoadRecord(const Run& run, int sizeCol, uint32_t position, std::string* data);
  // Appends the bytes [from, to) of a record of `size` bytes, from/to beyond the head, to `out`.
  int16_t ReadTail(uint32_t position, uint64_t size, uint64_t from, uint64_t to, bool whole,
                   std::string* out);
  // The size of a record, and its head when `head` is given. 43 when there is none.
  int16_t ReadSize(uint32_t position, uint64_t* size, std::string* head);
  int16_t PutBlock(uint32_t position, uint64_t block, std::string_view bytes);
  int16_t DeleteTail(uint32_t position, uint64_t fromBlock);
  int16_t WriteHead(uint32_t position, uint64_t size, std::string_view head);
  // A head as read from the file into *out, for a record of `size` bytes; false when it does not
  // make the head of that size.
  bool TakeHead(std::string_view stored, uint64_t size, std::string* out);
  // A head as the file keeps it; valid until the next call.
  std::string_view StoredHead(std::string_view head);
  int16_t WriteSize(uint32_t position, uint64_t size);

  Connection conn_;  // declared first: closes after the statements below are finalized
  bool readOnly_;
  bool packed_ = false;     // heads are stored packed (format 3)
  std::string packedHead_;  // StoredHead's bytes
  std::string headPart_;    // ReadRecordPart's whole head
  StoreMeta meta_;
  std::array<Statement, kGeneralStmtCount> general_;
  std::vector<std::unique_ptr<KeyIndex>> keys_;
  WalWatch wal_;
  bool walUsable_ = false;
  uint64_t generation_ = 0;  // moves on with every change and transaction boundary (Advance)
  LastRead lastRead_;
  ReadAhead physicalAhead_;
  Counters counters_;
  Operation op_;
  ClientTransaction client_;
  std::string path_;
  bool durable_ = true;     // syncs its commits (the setting when it was opened)
  bool recording_ = false;  // a participant's changes go to redo_ (RecordChanges)
  std::string redo_;
  size_t lastRedoSize_ = 0;  // of the last transaction's changes
  static constexpr size_t kMaxRedoReserve = size_t{64} << 20;
  size_t opRedo_ = 0;         // where the operation's changes begin in redo_
  bool markerTable_ = false;  // the file is known to have its table txmark
};

int16_t SqliteStore::Open(const std::string& path) {
  int rc = conn_.Open(path, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return MapError(rc);
  sqlite3_busy_timeout(db(), kBusyTimeoutMs);
  path_ = path;
  durable_ = gDurable.load(std::memory_order_relaxed);
  readOnly_ = readOnly_ || sqlite3_db_readonly(db(), "main") == 1;

  int64_t appId = 0, version = 0;
  rc = QueryOne(db(), "PRAGMA application_id",
                [&](sqlite3_stmt* s) { appId = sqlite3_column_int64(s, 0); });
  if (rc != SQLITE_OK) return MapOpenError(rc);
  if (appId != kApplicationId) return status::kNotABtrieveFile;
  rc = QueryOne(db(), "PRAGMA user_version",
                [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); });
  if (rc != SQLITE_OK) return MapOpenError(rc);
  if (version != kFormatVersion && version != kRawHeadsVersion) return status::kNotABtrieveFile;
  packed_ = version == kFormatVersion;

  std::string journal;
  rc = QueryOne(db(), readOnly_ ? "PRAGMA journal_mode" : "PRAGMA journal_mode=WAL",
                [&](sqlite3_stmt* s) {
                  auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                  journal = text ? text : "";
                });
  if (rc != SQLITE_OK) return MapError(rc);
  rc = Exec(db(), SynchronousPragma());
  // Each operation inside a client transaction is a savepoint, which copies every page it first
  // touches to a sub-journal: in memory that copy is no write to a temporary file.
  if (rc == SQLITE_OK) rc = Exec(db(), "PRAGMA temp_store=MEMORY");
  // A walk along a key reaches records all over the file; SQLite's default of 2 MiB of pages
  // reads most of them anew from the file each time. Pages are taken only as they are read.
  if (rc == SQLITE_OK) rc = Exec(db(), kCacheSizePragma);
  // The connection stays read-write underneath: a read-only connection cannot checkpoint, so
  // closing it last would leave the -wal and -shm files behind.
  if (rc == SQLITE_OK && readOnly_) rc = Exec(db(), "PRAGMA query_only=ON");
  if (rc != SQLITE_OK) return MapError(rc);

  rc = Exec(db(), "BEGIN");
  if (rc != SQLITE_OK) return MapError(rc);
  int16_t result = ReadMetaRows();
  Exec(db(), "COMMIT");
  if (result != 0) return result;

  if (journal == "wal") {
    wal_.Attach(db());
    walUsable_ = true;
  }
  return status::kSuccess;
}

// Meta row, counters, the highest position and the key tables, in one snapshot.
int16_t SqliteStore::ReadMetaRows() {
  sqlite3_stmt* stmt = nullptr;
  auto prepare = [&](const char* sql) {
    sqlite3_finalize(stmt);
    stmt = nullptr;
    return sqlite3_prepare_v2(db(), sql, -1, &stmt, nullptr);
  };
  struct Finalizer {
    sqlite3_stmt** s;
    ~Finalizer() { sqlite3_finalize(*s); }
  } finalizer{&stmt};
  auto isBlob = [&](int col) { return sqlite3_column_type(stmt, col) == SQLITE_BLOB; };
  auto isInt = [&](int col) { return sqlite3_column_type(stmt, col) == SQLITE_INTEGER; };
  auto blob = [&](int col) {
    const void* p = sqlite3_column_blob(stmt, col);
    int n = sqlite3_column_bytes(stmt, col);
    return p && n > 0 ? std::string(static_cast<const char*>(p), n) : std::string();
  };

  int rc =
      prepare("SELECT create_buffer, owner_salt, owner_hash, owner_mode FROM meta WHERE id = 1");
  if (rc != SQLITE_OK) return MapOpenError(rc);
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return status::kNotABtrieveFile;
  if (rc != SQLITE_ROW) return MapError(rc);
  if (!isBlob(0) || !isBlob(1) || !isBlob(2) || !isInt(3)) return status::kNotABtrieveFile;
  int64_t mode = sqlite3_column_int64(stmt, 3);
  if (mode < 0 || mode > 255) return status::kNotABtrieveFile;
  meta_.createBuffer = blob(0);
  meta_.ownerSalt = blob(1);
  meta_.ownerHash = blob(2);
  meta_.ownerMode = static_cast<uint8_t>(mode);

  rc = prepare("SELECT next_pos, rec_count FROM counters WHERE id = 1");
  if (rc != SQLITE_OK) return MapOpenError(rc);
  rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return status::kNotABtrieveFile;
  if (rc != SQLITE_ROW) return MapError(rc);
  if (!isInt(0) || !isInt(1)) return status::kNotABtrieveFile;
  int64_t next = sqlite3_column_int64(stmt, 0), count = sqlite3_column_int64(stmt, 1);
  if (next < 1 || next > int64_t{kMaxPosition} + 1 || count < 0 || count > kMaxPosition) {
    return status::kNotABtrieveFile;
  }

  rc = prepare("SELECT max(pos) FROM rec");
  if (rc != SQLITE_OK) return MapOpenError(rc);
  rc = sqlite3_step(stmt);
  if (rc != SQLITE_ROW) return MapError(rc);
  if (sqlite3_column_type(stmt, 0) != SQLITE_NULL && sqlite3_column_int64(stmt, 0) >= next) {
    return status::kNotABtrieveFile;  // the counter would hand out a used position
  }

  rc = prepare("SELECT name FROM sqlite_schema WHERE type = 'table' AND name GLOB 'k[0-9]*'");
  if (rc != SQLITE_OK) return MapError(rc);
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    int key = name ? ParseKeyTable(name) : -1;
    if (key < 0) continue;
    if (key >= static_cast<int>(keys_.size())) keys_.resize(key + 1);
    keys_[key] = std::make_unique<KeyIndex>();
    keys_[key]->table = name;
  }
  return rc == SQLITE_DONE ? status::kSuccess : MapError(rc);
}

sqlite3_stmt* SqliteStore::KeyStatement(KeyIndex* index, KeyStmt which, int* rc) {
  const std::string& t = index->table;
  return index->stmts[which].Get(
      db(),
      [&]() -> std::string {
        if (which < kKeyBatchNext) {
          return IndexSeekSql(t, static_cast<SeekMode>(which / 2), which % 2 == 1);
        }
        switch (which) {
          case kKeyBatchNext:
            return IndexSeekSql(t, SeekMode::kGreater, true, false);
          case kKeyBatchPrevious:
            return IndexSeekSql(t, SeekMode::kLess, true, false);
          case kKeyBatchFrom:
            return IndexSeekSql(t, SeekMode::kGreaterOrEqual, true, false);
          case kKeyAdd:
            return "INSERT INTO " + t + "(k, pos) VALUES (?1, ?2)";
          case kKeyRemove:
            return "DELETE FROM " + t + " WHERE k = ?1 AND pos = ?2";
          case kKeyHas:
            return "SELECT 1 FROM " + t + " WHERE k = ?1 AND pos <> ?2 LIMIT 1";
          case kKeyRank:
            return "SELECT count(*) FROM " + t + " WHERE (k, pos) < (?1, ?2)";
          case kKeyCount:
            return "SELECT count(*) FROM " + t;
          default:
            return "SELECT k, pos FROM " + t + " ORDER BY k, pos LIMIT 1 OFFSET ?1";
        }
      },
      rc);
}

int16_t SqliteStore::RunSimple(GeneralStmt which, const char* sql) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(which, sql, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Step();
  return rc == SQLITE_DONE ? status::kSuccess : MapError(rc);
}

// Every change passes here first, so it also retires what was read ahead.
int16_t SqliteStore::RequireWrite() {
  Advance();
  if (readOnly_) return status::kAccessDenied;
  if (!op_.active) return status::kNoTransaction;
  if (sqlite3_get_autocommit(db())) {
    DropOperation();  // SQLite rolled back after an earlier error
    return status::kIoError;
  }
  return status::kSuccess;
}

int16_t SqliteStore::ReadStoredCounters(int64_t* nextPosition, int64_t* recordCount) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kReadCounters, "SELECT next_pos, rec_count FROM counters", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? status::kIoError : MapError(rc);
  *nextPosition = run.Int64(0);
  *recordCount = run.Int64(1);
  return status::kSuccess;
}

int16_t SqliteStore::LoadCounters() {
  if (counters_.loaded) return status::kSuccess;
  const int16_t st = ReadStoredCounters(&counters_.nextPosition, &counters_.recordCount);
  if (st != status::kSuccess) return st;
  counters_.loaded = true;
  return status::kSuccess;
}

int16_t SqliteStore::WriteCounters() {
  if (!counters_.dirty) return status::kSuccess;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(
      kWriteCounters, "UPDATE counters SET next_pos = ?1, rec_count = ?2 WHERE id = 1", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, counters_.nextPosition).Int(2, counters_.recordCount).Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  return sqlite3_changes(db()) == 1 ? status::kSuccess : status::kIoError;
}

// Forgets the operation after its changes were rolled back (or lost with the transaction).
void SqliteStore::DropOperation() {
  if (op_.metaBefore) meta_ = std::move(*op_.metaBefore);
  counters_ = client_.active ? op_.countersBefore : Counters{};
  op_ = Operation{};
}

int16_t SqliteStore::WriteMeta(const StoreMeta& meta) {
  if (int16_t s = RequireWrite()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(
      kWriteMeta,
      "UPDATE meta SET create_buffer = ?1, owner_salt = ?2, owner_hash = ?3, owner_mode = ?4 "
      "WHERE id = 1",
      &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Blob(1, meta.createBuffer)
           .Blob(2, meta.ownerSalt)
           .Blob(3, meta.ownerHash)
           .Int(4, meta.ownerMode)
           .Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  if (sqlite3_changes(db()) != 1) return status::kIoError;
  if (!op_.metaBefore) op_.metaBefore = meta_;
  meta_ = meta;
  return status::kSuccess;
}

int16_t SqliteStore::Begin() {
  Advance();
  if (readOnly_) return status::kAccessDenied;
  if (op_.active) return status::kInvalidOperation;
  if (client_.active) {
    // A savepoint outside a transaction would start a new one instead.
    if (sqlite3_get_autocommit(db())) return status::kIoError;
    if (int16_t s = RunSimple(kSavepoint, "SAVEPOINT op")) return s;
    opRedo_ = redo_.size();
    op_ = Operation{};
    op_.active = true;
    op_.countersBefore = counters_;
    return status::kSuccess;
  }
  if (int16_t s = RunSimple(kBeginWrite, "BEGIN IMMEDIATE")) return s;
  op_ = Operation{};
  op_.active = true;
  counters_ = Counters{};
  return status::kSuccess;
}

// On failure the operation is rolled back: the store is never left inside a broken one. Inside a
// client transaction the counters stay here until the transaction commits.
int16_t SqliteStore::Commit() {
  Advance();
  if (!op_.active) return status::kNoTransaction;
  if (sqlite3_get_autocommit(db())) {
    DropOperation();
    return status::kIoError;
  }
  if (client_.active) {
    if (int16_t s = RunSimple(kRelease, "RELEASE op")) {
      Rollback();
      return s;
    }
    op_ = Operation{};
    return status::kSuccess;
  }
  int16_t s = WriteCounters();
  if (s == 0) s = RunSimple(kCommit, "COMMIT");
  if (s != 0) {
    if (!sqlite3_get_autocommit(db())) RunSimple(kRollback, "ROLLBACK");
    DropOperation();
    return s;
  }
  op_ = Operation{};
  counters_ = Counters{};
  return status::kSuccess;
}

void SqliteStore::Rollback() {
  Advance();
  if (!op_.active) return;
  // The operation's statements go from what a participant records with its changes.
  if (client_.active) redo_.resize(std::min(opRedo_, redo_.size()));
  if (!sqlite3_get_autocommit(db())) {
    if (!client_.active) {
      RunSimple(kRollback, "ROLLBACK");
    } else if (RunSimple(kRollbackTo, "ROLLBACK TO op") != 0 ||
               RunSimple(kRelease, "RELEASE op") != 0) {
      // The operation's changes could not be taken out alone: the client transaction goes, and
      // its end reports the loss.
      RunSimple(kRollback, "ROLLBACK");
    }
  }
  DropOperation();
}

// At once rather than at the first change: the engine opens a store for a client transaction
// only when the client changes the file.
int16_t SqliteStore::BeginTransaction() {
  const uint64_t before = generation_;
  Advance();
  if (client_.active) return status::kTransactionActive;
  if (readOnly_) return status::kAccessDenied;
  if (op_.active) return status::kInvalidOperation;
  if (int16_t s = RunSimple(kBeginWrite, "BEGIN IMMEDIATE")) return s;
  // Taking the write lock changes nothing: what was read ahead stays good while nobody has
  // committed since (RowsCurrent compares the wal-index header).
  CarryReadAhead(before, [](ReadAhead::Row&) {});
  client_.active = true;
  client_.metaBefore = meta_;
  counters_ = Counters{};
  return status::kSuccess;
}

int16_t SqliteStore::EndTransaction() {
  Advance();
  if (!client_.active) return status::kNoTransaction;
  if (op_.active) return status::kInvalidOperation;
  // SQLite may have rolled the transaction back after an error: then nothing can be committed.
  int16_t s = sqlite3_get_autocommit(db()) ? status::kIoError : WriteCounters();
  if (s == 0) s = RunSimple(kCommit, "COMMIT");
  if (s != 0) {
    if (!sqlite3_get_autocommit(db())) RunSimple(kRollback, "ROLLBACK");
    meta_ = std::move(client_.metaBefore);
  }
  client_ = ClientTransaction{};
  counters_ = Counters{};
  DropSession();
  return s;
}

// The position counter goes back with everything else: positions handed out inside the
// transaction were never committed, so nobody else can have seen them.
int16_t SqliteStore::AbortTransaction() {
  Advance();
  if (!client_.active) return status::kNoTransaction;
  int16_t s = status::kSuccess;
  if (!sqlite3_get_autocommit(db())) s = RunSimple(kRollback, "ROLLBACK");
  meta_ = std::move(client_.metaBefore);
  client_ = ClientTransaction{};
  op_ = Operation{};
  counters_ = Counters{};
  DropSession();
  return s;
}

// --- transactions over several files -------------------------------------------------------

// Which transactions over several files a file holds: one row each, kept while the transaction's
// log may still be read (pruned by the next such transaction on the file). Made at a file's first
// such transaction; files without it hold none.
constexpr char kMarkerTableSql[] = "CREATE TABLE IF NOT EXISTS txmark(tx TEXT PRIMARY KEY)";

int MarkerHolds(sqlite3* db, const std::string& tx, bool* holds) {
  *holds = false;
  bool table = false;
  int rc = QueryOne(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'txmark'",
                    [&](sqlite3_stmt* s) { table = sqlite3_column_int64(s, 0) > 0; });
  if (rc != SQLITE_OK || !table) return rc;
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "SELECT 1 FROM txmark WHERE tx = ?1", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    Run run(stmt);
    rc = run.Blob(1, tx).Step();
    *holds = rc == SQLITE_ROW;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(stmt);
  return rc;
}

// The changes begin with the counters as they are: what the file must show again when they are
// replayed.
int16_t SqliteStore::RecordChanges() {
  if (!client_.active || recording_ || op_.active) return status::kInvalidOperation;
  int64_t nextPosition = 0;
  int64_t recordCount = 0;
  const int16_t st = ReadStoredCounters(&nextPosition, &recordCount);
  if (st != status::kSuccess) return st;
  redo_.clear();
  // A run of transactions records much the same each time: room for it at once, not by doubling.
  redo_.reserve(std::min(lastRedoSize_, kMaxRedoReserve));
  PutU64(&redo_, static_cast<uint64_t>(nextPosition));
  PutU64(&redo_, static_cast<uint64_t>(recordCount));
  Recorders& recorders = TheRecorders();
  std::lock_guard<std::mutex> lock(recorders.mu);
  recorders.byConnection[db()] = &redo_;
  gRecording.fetch_add(1);
  recording_ = true;
  return status::kSuccess;
}

int16_t SqliteStore::PrepareCommit(const std::string& tx, std::string* changes) {
  Advance();
  if (!client_.active || op_.active) return status::kInvalidOperation;
  if (sqlite3_get_autocommit(db())) return status::kIoError;
  if (int16_t s = WriteCounters()) return s;
  int rc = SQLITE_OK;
  if (!markerTable_) rc = Exec(db(), kMarkerTableSql);
  markerTable_ = rc == SQLITE_OK;
  // The rows of transactions whose log is gone are of no more use.
  const std::string folder = fs::path(path_).parent_path().string();
  std::vector<std::string> done;
  sqlite3_stmt* stmt =
      rc == SQLITE_OK ? General(kMarkerList, "SELECT tx FROM txmark", &rc) : nullptr;
  if (stmt != nullptr) {
    Run run(stmt);
    while ((rc = run.Step()) == SQLITE_ROW) {
      std::string old;
      run.Bytes(0, &old);
      std::error_code ec;
      if (!fs::exists(CommitLogPath(folder, old), ec) && !ec) done.push_back(std::move(old));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  for (const std::string& old : done) {
    if (rc != SQLITE_OK) break;
    stmt = General(kMarkerDelete, "DELETE FROM txmark WHERE tx = ?1", &rc);
    if (stmt != nullptr) {
      Run run(stmt);
      rc = run.Blob(1, old).Step();
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) {
    stmt = General(kMarkerInsert, "INSERT INTO txmark VALUES (?1)", &rc);
    if (stmt != nullptr) {
      Run run(stmt);
      rc = run.Blob(1, tx).Step();
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
  }
  if (rc != SQLITE_OK) return MapError(rc);
  changes->clear();
  if (recording_) {
    lastRedoSize_ = redo_.size();
    changes->swap(redo_);
  }
  DropSession();
  return status::kSuccess;
}

// Synced, so that on disk no participant's commit can be ahead of the coordinator's, nor the
// log's removal ahead of any commit.
int16_t SqliteStore::CommitPrepared() {
  if (durable_) Exec(db(), "PRAGMA synchronous=FULL");
  const int16_t s = EndTransaction();
  if (durable_) Exec(db(), "PRAGMA synchronous=NORMAL");
  return s;
}

int16_t SqliteStore::LoadRecord(const Run& run, int sizeCol, uint32_t position, std::string* data) {
  uint64_t size = 0;
  if (!run.Size(sizeCol, &size)) return status::kIoError;
  if (size > kHeadBytes) data->reserve(std::min(size, kMaxReserve));
  if (!TakeHead(run.View(sizeCol + 1), size, data)) return status::kIoError;
  if (size <= kHeadBytes) return status::kSuccess;
  return ReadTail(position, size, kHeadBytes, size, true, data);
}

// Called while the statement that gave the size is still active, so that the blocks come from the
// same snapshot (or the same write transaction).
int16_t SqliteStore::ReadTail(uint32_t position, uint64_t size, uint64_t from, uint64_t to,
                              bool whole, std::string* out) {
  if (from >= to) return status::kSuccess;
  const uint64_t first = BlockOf(from), last = BlockOf(to - 1);
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(
      kReadTail, "SELECT seq, data FROM tail WHERE pos = ?1 AND seq BETWEEN ?2 AND ?3 ORDER BY seq",
      &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  run.Int(1, position)
      .Int(2, static_cast<int64_t>(first))
      .Int(3, whole ? INT64_MAX : static_cast<int64_t>(last));
  for (uint64_t block = first; block <= last; ++block) {
    rc = run.Step();
    if (rc == SQLITE_DONE) return status::kIoError;  // a block missing
    if (rc != SQLITE_ROW) return MapError(rc);
    if (run.Type(0) != SQLITE_INTEGER || run.Int64(0) != static_cast<int64_t>(block)) {
      return status::kIoError;
    }
    std::string_view bytes = run.View(1);
    if (bytes.size() != BlockLength(size, block)) return status::kIoError;
    const uint64_t start = BlockStart(block);
    const uint64_t begin = std::max(from, start), end = std::min(to, start + bytes.size());
    out->append(bytes.substr(begin - start, end - begin));
  }
  if (!whole) return status::kSuccess;
  rc = run.Step();  // blocks beyond the size disagree with it
  return rc == SQLITE_DONE ? status::kSuccess
                           : (rc == SQLITE_ROW ? status::kIoError : MapError(rc));
}

// Through the physical rows read ahead, so that a walk over neighbouring positions (a chain
// written in order) costs one read transaction per batch.
int16_t SqliteStore::ReadRecord(uint32_t position, std::string* data) {
  if (position == 0 || position > kMaxPosition) {
    ReadMark mark(*this);
    return status::kInvalidRecordAddress;
  }
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(
      kPhysBatchFrom, [&] { return PhysicalSeekSql(SeekMode::kGreaterOrEqual, true, false); }, &rc);
  if (stmt == nullptr) return MapError(rc);
  uint32_t found = 0;
  bool exact = false;
  const int16_t s =
      SeekAtOrAfter(physicalAhead_, stmt, false, {}, position, nullptr, &found, data, &exact);
  if (s == status::kEndOfFile || (s == 0 && !exact)) return status::kInvalidRecordAddress;
  return s;
}

int16_t SqliteStore::ReadRecordPart(uint32_t position, uint64_t offset, uint32_t length,
                                    std::string* data, uint64_t* size) {
  ReadMark mark(*this);
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  // The head is loaded only when the part begins in it.
  const bool inHead = offset < kHeadBytes;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt =
      inHead ? General(kReadRecord, kReadRecordSql, &rc) : General(kReadSize, kReadSizeSql, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Step();
  if (rc == SQLITE_DONE) return status::kInvalidRecordAddress;
  if (rc != SQLITE_ROW) return MapError(rc);
  uint64_t total = 0;
  if (!run.Size(0, &total)) return status::kIoError;
  *size = total;
  data->clear();
  if (offset >= total || length == 0) return status::kSuccess;
  const uint64_t end = std::min(total, offset + length);
  data->reserve(std::min(end - offset, kMaxReserve));
  if (inHead) {
    if (!TakeHead(run.View(1), total, &headPart_)) return status::kIoError;
    data->append(std::string_view(headPart_).substr(offset, std::min(end, kHeadBytes) - offset));
  }
  return ReadTail(position, total, std::max(offset, kHeadBytes), end, false, data);
}

int16_t SqliteStore::ReadSize(uint32_t position, uint64_t* size, std::string* head) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = head != nullptr ? General(kReadRecord, kReadRecordSql, &rc)
                                       : General(kReadSize, kReadSizeSql, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Step();
  if (rc == SQLITE_DONE) return status::kInvalidRecordAddress;
  if (rc != SQLITE_ROW) return MapError(rc);
  if (!run.Size(0, size)) return status::kIoError;
  if (head != nullptr && !TakeHead(run.View(1), *size, head)) return status::kIoError;
  return status::kSuccess;
}

int16_t SqliteStore::PutBlock(uint32_t position, uint64_t block, std::string_view bytes) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt =
      General(kPutBlock, "INSERT OR REPLACE INTO tail(pos, seq, data) VALUES (?1, ?2, ?3)", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Int(2, static_cast<int64_t>(block)).Blob(3, bytes).Step();
  return rc == SQLITE_DONE ? status::kSuccess : MapError(rc);
}

int16_t SqliteStore::DeleteTail(uint32_t position, uint64_t fromBlock) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kDeleteTail, "DELETE FROM tail WHERE pos = ?1 AND seq >= ?2", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Int(2, static_cast<int64_t>(fromBlock)).Step();
  return rc == SQLITE_DONE ? status::kSuccess : MapError(rc);
}

// 43 when the record is not there.
int16_t SqliteStore::WriteHead(uint32_t position, uint64_t size, std::string_view head) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt =
      General(kUpdateRecord, "UPDATE rec SET size = ?2, data = ?3 WHERE pos = ?1", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Int(2, static_cast<int64_t>(size)).Blob(3, StoredHead(head)).Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  return sqlite3_changes(db()) == 1 ? status::kSuccess : status::kInvalidRecordAddress;
}

bool SqliteStore::TakeHead(std::string_view stored, uint64_t size, std::string* out) {
  if (packed_) return UnpackHead(stored, HeadLength(size), out);
  if (stored.size() != HeadLength(size)) return false;
  out->assign(stored);
  return true;
}

std::string_view SqliteStore::StoredHead(std::string_view head) {
  if (!packed_) return head;
  PackHead(head, &packedHead_);
  return packedHead_;
}

int16_t SqliteStore::WriteSize(uint32_t position, uint64_t size) {
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kUpdateSize, "UPDATE rec SET size = ?2 WHERE pos = ?1", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Int(2, static_cast<int64_t>(size)).Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  return sqlite3_changes(db()) == 1 ? status::kSuccess : status::kIoError;
}

int16_t SqliteStore::InsertRecord(std::string_view data, uint32_t* position) {
  if (int16_t s = RequireWrite()) return s;
  if (int16_t s = LoadCounters()) return s;
  if (counters_.nextPosition > kMaxPosition) return status::kDiskFull;
  if (data.size() > kMaxRecordBytes) return status::kDiskFull;
  const uint32_t pos = static_cast<uint32_t>(counters_.nextPosition);
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt =
      General(kInsertRecord, "INSERT INTO rec(pos, size, data) VALUES (?1, ?2, ?3)", &rc);
  if (stmt == nullptr) return MapError(rc);
  {
    Run run(stmt);
    rc = run.Int(1, pos)
             .Int(2, static_cast<int64_t>(data.size()))
             .Blob(3, StoredHead(data.substr(0, kHeadBytes)))
             .Step();
  }
  if (rc != SQLITE_DONE) return (rc & 0xff) == SQLITE_CONSTRAINT ? status::kIoError : MapError(rc);
  for (uint64_t block = 0, n = BlockCount(data.size()); block < n; ++block) {
    if (int16_t s = PutBlock(pos, block, data.substr(BlockStart(block), kBlockBytes))) return s;
  }
  *position = pos;
  ++counters_.nextPosition;
  ++counters_.recordCount;
  counters_.dirty = true;
  return status::kSuccess;
}

int16_t SqliteStore::UpdateRecord(uint32_t position, std::string_view data) {
  if (int16_t s = RequireWrite()) return s;
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  if (data.size() > kMaxRecordBytes) return status::kDiskFull;
  if (int16_t s = WriteHead(position, data.size(), data.substr(0, kHeadBytes))) return s;
  const uint64_t blocks = BlockCount(data.size());
  for (uint64_t block = 0; block < blocks; ++block) {
    if (int16_t s = PutBlock(position, block, data.substr(BlockStart(block), kBlockBytes))) {
      return s;
    }
  }
  return DeleteTail(position, blocks);
}

// A record without a tail before and after is one UPDATE of its row. Inside a client transaction
// that needs no savepoint: SQLite takes a failed statement back by itself, and an error that ends
// the whole transaction is reported by the next operation and the transaction's end as before.
int16_t SqliteStore::RewriteRecord(uint32_t position, std::string_view data, uint64_t storedSize) {
  if (!client_.active || op_.active || BlockCount(storedSize) != 0 ||
      BlockCount(data.size()) != 0) {
    if (int16_t s = Begin()) return s;
    int16_t s = UpdateRecord(position, data);
    if (s == 0) s = Commit();
    if (s != 0) Rollback();
    return s;
  }
  const uint64_t before = generation_;
  Advance();
  if (readOnly_) return status::kAccessDenied;
  if (sqlite3_get_autocommit(db())) return status::kIoError;  // the transaction is gone
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  if (int16_t s = WriteHead(position, data.size(), data)) return s;
  // The write lock is ours and no index entry moved: rows read ahead before this write still
  // stand for the file once the rewritten record's row holds the new bytes.
  CarryReadAhead(before, [&](ReadAhead::Row& row) {
    if (row.position == position) row.data.assign(data);
  });
  return status::kSuccess;
}

int16_t SqliteStore::DeleteRecord(uint32_t position) {
  if (int16_t s = RequireWrite()) return s;
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  if (int16_t s = LoadCounters()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kDeleteRecord, "DELETE FROM rec WHERE pos = ?1", &rc);
  if (stmt == nullptr) return MapError(rc);
  {
    Run run(stmt);
    rc = run.Int(1, position).Step();
  }
  if (rc != SQLITE_DONE) return MapError(rc);
  if (sqlite3_changes(db()) != 1) return status::kInvalidRecordAddress;
  if (int16_t s = DeleteTail(position, 0)) return s;
  --counters_.recordCount;
  counters_.dirty = true;
  return status::kSuccess;
}

// Only the blocks that the bytes touch are rewritten, and a block that they cover whole is not
// read first; the head and its size are rewritten only when they change.
int16_t SqliteStore::WriteRecordPart(uint32_t position, uint64_t offset, std::string_view bytes) {
  if (int16_t s = RequireWrite()) return s;
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  const bool inHead = offset < kHeadBytes && !bytes.empty();
  uint64_t size = 0;
  std::string head;
  if (int16_t s = ReadSize(position, &size, inHead ? &head : nullptr)) return s;
  if (offset > size) return status::kChunkOffsetTooBig;
  if (bytes.empty()) return status::kSuccess;
  const uint64_t end = offset + bytes.size();
  const uint64_t newSize = std::max(size, end);
  if (newSize > kMaxRecordBytes) return status::kDiskFull;

  if (end > kHeadBytes) {
    std::string block;
    for (uint64_t n = BlockOf(std::max(offset, kHeadBytes)), last = BlockOf(end - 1); n <= last;
         ++n) {
      const uint64_t start = BlockStart(n), length = BlockLength(newSize, n);
      block.clear();
      const bool covered = offset <= start && end >= start + length;
      if (!covered && BlockLength(size, n) > 0) {
        if (int16_t s =
                ReadTail(position, size, start, start + BlockLength(size, n), false, &block)) {
          return s;
        }
      }
      block.resize(length);
      const uint64_t from = std::max(offset, start), to = std::min(end, start + length);
      std::memcpy(block.data() + (from - start), bytes.data() + (from - offset), to - from);
      if (int16_t s = PutBlock(position, n, block)) return s;
    }
  }
  if (inHead) {
    const uint64_t to = std::min(end, kHeadBytes);
    if (head.size() < to) head.resize(to);
    std::memcpy(head.data() + offset, bytes.data(), to - offset);
    return WriteHead(position, newSize, head);
  }
  return newSize == size ? status::kSuccess : WriteSize(position, newSize);
}

int16_t SqliteStore::TruncateRecord(uint32_t position, uint64_t newSize) {
  if (int16_t s = RequireWrite()) return s;
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  const bool inHead = newSize < kHeadBytes;
  uint64_t size = 0;
  std::string head;
  if (int16_t s = ReadSize(position, &size, inHead ? &head : nullptr)) return s;
  if (newSize > size) return status::kChunkOffsetTooBig;
  if (newSize == size) return status::kSuccess;
  const uint64_t blocks = BlockCount(newSize);
  if (blocks > 0 && BlockLength(newSize, blocks - 1) < BlockLength(size, blocks - 1)) {
    const uint64_t start = BlockStart(blocks - 1);
    std::string block;
    if (int16_t s = ReadTail(position, size, start, newSize, false, &block)) return s;
    if (int16_t s = PutBlock(position, blocks - 1, block)) return s;
  }
  if (int16_t s = DeleteTail(position, blocks)) return s;
  if (inHead) {
    head.resize(newSize);
    return WriteHead(position, newSize, head);
  }
  return WriteSize(position, newSize);
}

// False also without a wal-index header to compare.
bool SqliteStore::UnchangedSinceRead() {
  if (!lastRead_.valid || lastRead_.generation != generation_) return false;
  WalHeader now;
  return wal_.Read(&now) && now == lastRead_.header;
}

// 0 when the count cannot be read; the next operation reports the failure.
uint32_t SqliteStore::RecordCount() {
  ReadMark mark(*this);
  if (counters_.loaded && HoldsWriteLock()) {
    return static_cast<uint32_t>(std::clamp<int64_t>(counters_.recordCount, 0, kMaxPosition));
  }
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kReadCounters, "SELECT next_pos, rec_count FROM counters", &rc);
  if (stmt == nullptr) return 0;
  Run run(stmt);
  if (run.Step() != SQLITE_ROW) return 0;
  int64_t count = run.Int64(1);
  return count < 0 || count > kMaxPosition ? 0 : static_cast<uint32_t>(count);
}

int16_t SqliteStore::IndexAdd(int key, std::string_view encoded, uint32_t position) {
  if (int16_t s = RequireWrite()) return s;
  KeyIndex* index = Key(key);
  if (index == nullptr) return status::kInvalidKeyNumber;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyAdd, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Blob(1, encoded).Int(2, position).Step();
  if (rc == SQLITE_DONE) return status::kSuccess;
  return (rc & 0xff) == SQLITE_CONSTRAINT ? status::kDuplicateKey : MapError(rc);
}

int16_t SqliteStore::IndexRemove(int key, std::string_view encoded, uint32_t position) {
  if (int16_t s = RequireWrite()) return s;
  KeyIndex* index = Key(key);
  if (index == nullptr) return status::kInvalidKeyNumber;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyRemove, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Blob(1, encoded).Int(2, position).Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  return sqlite3_changes(db()) == 1 ? status::kSuccess : status::kKeyNotFound;
}

// False also when the index cannot be read; the write that follows reports the failure.
bool SqliteStore::IndexHasKey(int key, std::string_view encoded, uint32_t except) {
  ReadMark mark(*this);
  KeyIndex* index = Key(key);
  if (index == nullptr) return false;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyHas, &rc);
  if (stmt == nullptr) return false;
  Run run(stmt);
  return run.Blob(1, encoded).Int(2, except).Step() == SQLITE_ROW;
}

// The rows can stand for the file only if nothing was written here and nobody committed since.
bool SqliteStore::RowsCurrent(const ReadAhead& ahead) {
  if (!ahead.rowsValid || ahead.generation != generation_) return false;
  WalHeader now;
  return wal_.Read(&now) && now == ahead.header;
}

// `stmt` is the matching read-ahead statement: it takes (?1 key, ?2 position) when `keyed`, else
// ?1 position, and yields ([key,] position, size, head). It is reset before this returns, so no
// read outlives the call. A record with a tail is read whole into the batch, whose byte limit then
// ends it.
int16_t SqliteStore::FillAhead(ReadAhead& ahead, sqlite3_stmt* stmt, bool keyed, bool forward,
                               std::string_view key, uint32_t position, size_t want,
                               uint32_t bound) {
  NoteRead(false, {});
  ahead.following = false;
  ahead.rowsValid = false;
  ahead.next = ahead.count = 0;
  ahead.answered = 0;
  ahead.atEnd = false;
  WalHeader before;
  const bool watched = walUsable_ && wal_.Read(&before);
  if (!watched) want = 1;
  int rc = SQLITE_ROW;
  {
    Run run(stmt);
    if (keyed) {
      run.Blob(1, key).Int(2, bound);
    } else {
      run.Int(1, bound);
    }
    size_t bytes = 0;
    while (ahead.count < want && bytes < ReadAhead::kMaxBytes) {
      rc = run.Step();
      if (rc != SQLITE_ROW) break;
      if (ahead.count == ahead.rows.size()) ahead.rows.emplace_back();
      ReadAhead::Row& row = ahead.rows[ahead.count];
      const int posCol = keyed ? 1 : 0;
      if (!run.Position(posCol, &row.position)) return status::kIoError;
      if (keyed) {
        if (run.IsNull(3)) return status::kIoError;  // an index entry without its record
        run.Bytes(0, &row.key);
      } else {
        row.key.clear();
      }
      if (int16_t s = LoadRecord(run, posCol + 1, row.position, &row.data)) return s;
      bytes += row.data.size();
      ++ahead.count;
    }
  }
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
    ahead.count = 0;
    return MapError(rc);
  }
  WalHeader after;
  ahead.rowsValid = watched && wal_.Read(&after) && after == before;
  NoteRead(ahead.rowsValid, before);
  ahead.generation = generation_;
  ahead.header = before;
  ahead.atEnd = rc == SQLITE_DONE;
  ahead.forward = forward;
  ahead.following = true;
  ahead.fromKey.assign(key.data(), key.size());
  ahead.fromPosition = position;
  return status::kSuccess;
}

// A relative seek with data through `ahead` (see FillAhead for `stmt`).
int16_t SqliteStore::SeekAhead(ReadAhead& ahead, sqlite3_stmt* stmt, bool keyed, bool forward,
                               std::string_view key, uint32_t position, std::string* keyOut,
                               uint32_t* positionOut, std::string* data) {
  const bool continues = ahead.following && ahead.forward == forward &&
                         ahead.fromPosition == position && ahead.fromKey == key;
  if (continues && RowsCurrent(ahead)) {
    NoteRead(true, ahead.header);
    if (ahead.next == ahead.count) {
      if (ahead.atEnd) return status::kEndOfFile;
      ahead.batch = std::min(ahead.batch * 2, ReadAhead::kMaxBatch);
    }
  } else {
    // A run that something changed under reads one row, then grows again; a jump starts anew.
    ahead.batch = continues ? 1 : ReadAhead::kFirstBatch;
    ahead.next = ahead.count = 0;
  }

  if (ahead.next == ahead.count) {
    if (int16_t s = FillAhead(ahead, stmt, keyed, forward, key, position, ahead.batch, position))
      return s;
    if (ahead.count == 0) return status::kEndOfFile;
  }

  ReadAhead::Row& row = ahead.rows[ahead.next++];
  ++ahead.answered;
  ahead.fromKey.swap(row.key);
  ahead.fromPosition = row.position;
  if (keyOut != nullptr) *keyOut = ahead.fromKey;
  *positionOut = row.position;
  data->swap(row.data);
  return status::kSuccess;
}

namespace {

// Index order: key bytes as memcmp, shorter first, then position.
int CompareEntry(std::string_view key, uint32_t position, std::string_view otherKey,
                 uint32_t otherPosition) {
  if (int c = key.compare(otherKey)) return c;
  return position < otherPosition ? -1 : position > otherPosition ? 1 : 0;
}

}  // namespace

int16_t SqliteStore::SeekAtOrAfter(ReadAhead& ahead, sqlite3_stmt* stmt, bool keyed,
                                   std::string_view key, uint32_t position, std::string* keyOut,
                                   uint32_t* positionOut, std::string* data, bool* exact) {
  // No entry has position 0, so "at or after (key, p)" is "after (key, p - 1)".
  const uint32_t after = position == 0 ? 0 : position - 1;
  enum { kMiss, kBeyond, kRow, kEnd } found = kMiss;
  size_t at = ahead.next;
  if (ahead.following && ahead.forward &&
      CompareEntry(key, position, ahead.fromKey, ahead.fromPosition) > 0 && RowsCurrent(ahead)) {
    while (at < ahead.count &&
           CompareEntry(ahead.rows[at].key, ahead.rows[at].position, key, position) < 0)
      ++at;
    found = at < ahead.count ? kRow : ahead.atEnd ? kEnd : kBeyond;
  }
  if (found == kRow || found == kEnd) {
    NoteRead(true, ahead.header);
  } else {
    // A run forward goes on beyond rows it mostly used. Rows read ahead cost little only where
    // the file keeps them together, so more are read next time only when the run goes on at
    // positions near the last rows; seeks that jump about read one row each.
    const bool run = found == kBeyond && ahead.count > 0 && ahead.answered * 2 >= ahead.count;
    const uint32_t last = run ? ahead.rows[ahead.count - 1].position : 0;
    const uint64_t span = 2 * uint64_t{ahead.count} + 2;
    // Bound at the point itself: a seek after the record before it would first read the page
    // that record is on.
    if (int16_t s = FillAhead(ahead, stmt, keyed, true, key, after, ahead.seekBatch, position))
      return s;
    const bool near = run && ahead.count > 0 && ahead.rows[0].position > last &&
                      ahead.rows[0].position - last <= span;
    ahead.seekBatch = near ? std::min(ahead.seekBatch * 2, ReadAhead::kMaxBatch) : 1;
    // A Get Next that goes on from here starts a walk of its own: two rows, not the batch an
    // earlier walk had grown to.
    ahead.batch = 1;
    at = 0;
    found = ahead.count > 0 ? kRow : kEnd;
  }
  ++ahead.answered;
  if (found == kEnd) {
    ahead.next = ahead.count;
    ahead.fromKey.assign(key.data(), key.size());
    ahead.fromPosition = after;
    return status::kEndOfFile;
  }
  ReadAhead::Row& row = ahead.rows[at];
  *exact = keyed ? row.key == key : row.position == position;
  *positionOut = row.position;
  if (*exact) {
    ahead.next = at + 1;
    ahead.fromKey.swap(row.key);
    ahead.fromPosition = row.position;
    if (keyOut != nullptr) *keyOut = ahead.fromKey;
    data->swap(row.data);
  } else {
    ahead.next = at;
    ahead.fromKey.assign(key.data(), key.size());
    ahead.fromPosition = after;
    if (keyOut != nullptr) *keyOut = row.key;
    if (keyed) *data = row.data;
  }
  return status::kSuccess;
}

int16_t SqliteStore::IndexSeek(int key, SeekMode mode, std::string_view encoded, uint32_t position,
                               IndexEntry* entry, std::string* data) {
  KeyIndex* index = Key(key);
  if (index == nullptr) return status::kInvalidKeyNumber;
  int which = SeekSlot(mode, data != nullptr);
  if (which < 0) return status::kInvalidOperation;
  int rc = SQLITE_OK;
  if (data != nullptr && (mode == SeekMode::kGreater || mode == SeekMode::kLess)) {
    const bool forward = mode == SeekMode::kGreater;
    sqlite3_stmt* stmt = KeyStatement(index, forward ? kKeyBatchNext : kKeyBatchPrevious, &rc);
    if (stmt == nullptr) return MapError(rc);
    return SeekAhead(index->ahead, stmt, true, forward, encoded, position, &entry->key,
                     &entry->position, data);
  }
  if (data != nullptr && mode == SeekMode::kGreaterOrEqual) {
    sqlite3_stmt* stmt = KeyStatement(index, kKeyBatchFrom, &rc);
    if (stmt == nullptr) return MapError(rc);
    bool exact = false;
    return SeekAtOrAfter(index->ahead, stmt, true, encoded, position, &entry->key, &entry->position,
                         data, &exact);
  }
  ReadMark mark(*this);
  sqlite3_stmt* stmt = KeyStatement(index, static_cast<KeyStmt>(which), &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  if (Relative(mode)) run.Blob(1, encoded).Int(2, position);
  rc = run.Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return MapError(rc);
  if (!run.Position(1, &entry->position)) return status::kIoError;
  run.Bytes(0, &entry->key);
  if (data == nullptr) return status::kSuccess;
  if (run.IsNull(3)) return status::kIoError;  // an index entry without its record
  return LoadRecord(run, 2, entry->position, data);
}

int64_t SqliteStore::CountQuery(sqlite3_stmt* stmt, std::string_view encoded, bool bindKey,
                                int64_t value) {
  Run run(stmt);
  if (bindKey) {
    run.Blob(1, encoded).Int(2, value);
  } else if (value >= 0) {
    run.Int(1, value);
  }
  if (run.Step() != SQLITE_ROW) return 0;
  return std::clamp<int64_t>(run.Int64(0), 0, kMaxPosition);
}

uint32_t SqliteStore::IndexRank(int key, std::string_view encoded, uint32_t position) {
  ReadMark mark(*this);
  KeyIndex* index = Key(key);
  if (index == nullptr) return 0;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyRank, &rc);
  if (stmt == nullptr) return 0;
  return static_cast<uint32_t>(CountQuery(stmt, encoded, true, position));
}

uint32_t SqliteStore::IndexCount(int key) {
  ReadMark mark(*this);
  KeyIndex* index = Key(key);
  if (index == nullptr) return 0;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyCount, &rc);
  if (stmt == nullptr) return 0;
  return static_cast<uint32_t>(CountQuery(stmt, {}, false, -1));
}

int16_t SqliteStore::IndexAt(int key, uint32_t rank, IndexEntry* entry) {
  ReadMark mark(*this);
  KeyIndex* index = Key(key);
  if (index == nullptr) return status::kInvalidKeyNumber;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyAt, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, rank).Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return MapError(rc);
  if (!run.Position(1, &entry->position)) return status::kIoError;
  run.Bytes(0, &entry->key);
  return status::kSuccess;
}

int16_t SqliteStore::PhysicalSeek(SeekMode mode, uint32_t position, uint32_t* found,
                                  std::string* data) {
  int which = SeekSlot(mode, data != nullptr);
  if (which < 0) return status::kInvalidOperation;
  int rc = SQLITE_OK;
  if (data != nullptr && (mode == SeekMode::kGreater || mode == SeekMode::kLess)) {
    const bool forward = mode == SeekMode::kGreater;
    sqlite3_stmt* stmt = General(
        forward ? kPhysBatchNext : kPhysBatchPrevious,
        [&] { return PhysicalSeekSql(mode, true, false); }, &rc);
    if (stmt == nullptr) return MapError(rc);
    return SeekAhead(physicalAhead_, stmt, false, forward, {}, position, nullptr, found, data);
  }
  ReadMark mark(*this);
  sqlite3_stmt* stmt = General(
      static_cast<GeneralStmt>(kPhysSeekFirst + which),
      [&] { return PhysicalSeekSql(mode, data != nullptr); }, &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  if (Relative(mode)) run.Int(1, position);
  rc = run.Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return MapError(rc);
  if (!run.Position(0, found)) return status::kIoError;
  return data == nullptr ? status::kSuccess : LoadRecord(run, 1, *found, data);
}

uint32_t SqliteStore::PhysicalRank(uint32_t position) {
  ReadMark mark(*this);
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kPhysRank, "SELECT count(*) FROM rec WHERE pos < ?1", &rc);
  if (stmt == nullptr) return 0;
  return static_cast<uint32_t>(CountQuery(stmt, {}, false, position));
}

int16_t SqliteStore::PhysicalAt(uint32_t rank, uint32_t* found) {
  ReadMark mark(*this);
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kPhysAt, "SELECT pos FROM rec ORDER BY pos LIMIT 1 OFFSET ?1", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, rank).Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return MapError(rc);
  return run.Position(0, found) ? status::kSuccess : status::kIoError;
}

// Removes a database file and whatever journal files SQLite may have left with it.
void RemoveWithSideFiles(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    ::unlink((path + suffix).c_str());
  }
}

int16_t BuildDatabase(const std::string& path, const StoreMeta& meta,
                      const std::vector<int>& keyNumbers) {
  Connection conn;
  int rc = conn.Open(path, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return status::kCreateIoError;
  sqlite3* db = conn.get();
  // Before the switch to WAL, which goes through a rollback journal.
  if (!gDurable.load(std::memory_order_relaxed) && Exec(db, "PRAGMA synchronous=OFF") != SQLITE_OK)
    return status::kCreateIoError;
  std::string journal;
  rc = QueryOne(db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    journal = text ? text : "";
  });
  if (rc != SQLITE_OK || journal != "wal") return status::kCreateIoError;

  std::string schema = "BEGIN IMMEDIATE;";
  schema += "PRAGMA application_id = " + std::to_string(kApplicationId) + ";";
  schema += "PRAGMA user_version = " + std::to_string(kFormatVersion) + ";";
  schema +=
      "CREATE TABLE meta(id INTEGER PRIMARY KEY CHECK (id = 1), create_buffer BLOB NOT NULL,"
      " owner_salt BLOB NOT NULL, owner_hash BLOB NOT NULL, owner_mode INTEGER NOT NULL);"
      "CREATE TABLE counters(id INTEGER PRIMARY KEY CHECK (id = 1), next_pos INTEGER NOT NULL,"
      " rec_count INTEGER NOT NULL);"
      "CREATE TABLE rec(pos INTEGER PRIMARY KEY, size INTEGER NOT NULL, data BLOB NOT NULL);"
      "CREATE TABLE tail(pos INTEGER NOT NULL, seq INTEGER NOT NULL, data BLOB NOT NULL,"
      " PRIMARY KEY (pos, seq)) WITHOUT ROWID;"
      "INSERT INTO counters VALUES (1, 1, 0);";
  for (int key : keyNumbers) {
    schema += "CREATE TABLE " + KeyTable(key) +
              "(k BLOB NOT NULL, pos INTEGER NOT NULL, PRIMARY KEY (k, pos)) WITHOUT ROWID;";
  }
  rc = Exec(db, schema.c_str());
  if (rc == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "INSERT INTO meta VALUES (1, ?1, ?2, ?3, ?4)", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
      Run run(stmt);
      rc = run.Blob(1, meta.createBuffer)
               .Blob(2, meta.ownerSalt)
               .Blob(3, meta.ownerHash)
               .Int(4, meta.ownerMode)
               .Step();
      if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  return rc == SQLITE_OK ? status::kSuccess : status::kCreateIoError;
}

bool SyncPath(const std::string& path, int flags) {
  if (!gDurable.load(std::memory_order_relaxed)) return true;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

bool SqliteStoreFactory::SetDurable(bool durable) {
  return gDurable.exchange(durable);
}

bool SqliteStoreFactory::Durable() {
  return gDurable.load();
}

namespace {
// A plain connection to a data file for finishing a transaction over several files.
int16_t OpenForFinish(const std::string& path, Connection* conn) {
  int rc = conn->Open(path, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return MapError(rc);
  sqlite3_busy_timeout(conn->get(), kBusyTimeoutMs);
  rc = Exec(conn->get(), gDurable.load() ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=OFF");
  return MapError(rc);
}

// Replays recorded changes (Run::Record): SQLITE_ABORT when the file is not as they were taken
// from, the counters or the rows a statement changes differing.
int ReplayChanges(sqlite3* db, std::string_view changes) {
  size_t at = 0;
  uint64_t next = 0, count = 0;
  if (!GetU64(changes, &at, &next) || !GetU64(changes, &at, &count)) return SQLITE_CORRUPT;
  bool same = false;
  int rc = QueryOne(db, "SELECT next_pos, rec_count FROM counters", [&](sqlite3_stmt* s) {
    same = uint64_t(sqlite3_column_int64(s, 0)) == next &&
           uint64_t(sqlite3_column_int64(s, 1)) == count;
  });
  if (rc != SQLITE_OK) return rc;
  if (!same) return SQLITE_ABORT;
  std::map<std::string, sqlite3_stmt*, std::less<>> prepared;
  while (rc == SQLITE_OK && at < changes.size()) {
    uint32_t length = 0;
    if (changes.size() - at < 5) return SQLITE_CORRUPT;
    for (int i = 0; i < 4; ++i)
      length |= uint32_t(static_cast<uint8_t>(changes[at + i])) << (8 * i);
    at += 4;
    if (changes.size() - at < length + 1) {
      rc = SQLITE_CORRUPT;
      break;
    }
    const std::string sql(changes.substr(at, length));
    at += length;
    sqlite3_stmt*& stmt = prepared[sql];
    if (stmt == nullptr) rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    const int values = static_cast<uint8_t>(changes[at++]);
    for (int i = 0; rc == SQLITE_OK && i < values; ++i) {
      uint64_t v = 0;
      if (changes.size() - at < 2) {
        rc = SQLITE_CORRUPT;
        break;
      }
      const int index = static_cast<uint8_t>(changes[at]);
      const bool blob = changes[at + 1] != 0;
      at += 2;
      if (!GetU64(changes, &at, &v) || (blob && changes.size() - at < v)) {
        rc = SQLITE_CORRUPT;
        break;
      }
      if (blob) {
        rc = sqlite3_bind_blob64(stmt, index, changes.data() + at, v, SQLITE_STATIC);
        at += v;
      } else {
        rc = sqlite3_bind_int64(stmt, index, static_cast<int64_t>(v));
      }
    }
    uint64_t rows = 0;
    if (rc == SQLITE_OK && !GetU64(changes, &at, &rows)) rc = SQLITE_CORRUPT;
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(stmt);
      rc = rc != SQLITE_DONE                         ? rc
           : uint64_t(sqlite3_changes64(db)) != rows ? SQLITE_ABORT
                                                     : SQLITE_OK;
    }
    if (stmt != nullptr) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
  for (auto& [sql, stmt] : prepared) sqlite3_finalize(stmt);
  return rc;
}
}  // namespace

int16_t SqliteStoreFactory::HoldsTransaction(const std::string& path, const std::string& tx,
                                             bool* holds) {
  Connection conn;
  if (int16_t s = OpenForFinish(path, &conn)) return s;
  return MapError(MarkerHolds(conn.get(), tx, holds));
}

int16_t SqliteStoreFactory::CompleteTransaction(const std::string& path, const std::string& tx,
                                                const std::string& changes) {
  Connection conn;
  if (int16_t s = OpenForFinish(path, &conn)) return s;
  sqlite3* db = conn.get();
  int rc = Exec(db, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return MapError(rc);
  bool holds = false;
  rc = MarkerHolds(db, tx, &holds);
  if (rc == SQLITE_OK && !holds) {
    rc = Exec(db, kMarkerTableSql);
    if (rc == SQLITE_OK) rc = ReplayChanges(db, changes);
    // The changes hold the marker: applied whole, the file holds the transaction.
    if (rc == SQLITE_OK) rc = MarkerHolds(db, tx, &holds);
    if (rc == SQLITE_OK && !holds) rc = SQLITE_CORRUPT;
  }
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
    return (rc & 0xff) == SQLITE_ABORT || (rc & 0xff) == SQLITE_CORRUPT ? status::kIoError
                                                                        : MapError(rc);
  }
  return status::kSuccess;
}

int16_t SqliteStoreFactory::Open(const std::string& path, bool readOnly,
                                 std::unique_ptr<RecordStore>* out) {
  std::error_code ec;
  // Absolute, so that SQLite never reads the name as a URI.
  fs::path absolute = fs::absolute(path, ec);
  if (ec || path.empty()) return status::kFileNotFound;
  fs::file_status st = fs::status(absolute, ec);
  if (st.type() == fs::file_type::not_found) return status::kFileNotFound;
  if (ec) return status::kIoError;
  if (st.type() != fs::file_type::regular) return status::kNotABtrieveFile;

  auto store = std::make_unique<SqliteStore>(readOnly);
  if (int16_t s = store->Open(absolute.string())) return s;
  *out = std::move(store);
  return status::kSuccess;
}

// Built at a temporary name in the same directory and renamed over the target, so that the
// target is always either the old file or the complete new one.
int16_t SqliteStoreFactory::Create(const std::string& path, const StoreMeta& meta,
                                   const std::vector<int>& keyNumbers) {
  std::set<int> seen;
  for (int key : keyNumbers) {
    if (key < 0 || key > kMaxKeyNumber || !seen.insert(key).second) {
      return status::kInvalidKeyNumber;
    }
  }
  std::error_code ec;
  fs::path target = fs::absolute(path, ec);
  if (ec || path.empty()) return status::kCreateIoError;
  fs::path dir = target.parent_path();
  if (!fs::is_directory(dir, ec)) return status::kDirectoryError;

  static std::atomic<unsigned> counter{0};
  std::string temp;
  for (int attempt = 0;; ++attempt) {
    temp = target.string() + "." + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1)) + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      break;
    }
    if (errno != EEXIST || attempt >= 100) return status::kCreateIoError;
  }

  int16_t s = BuildDatabase(temp, meta, keyNumbers);
  if (s == 0 && !SyncPath(temp, O_RDONLY)) s = status::kCreateIoError;
  if (s != 0) {
    RemoveWithSideFiles(temp);
    return s;
  }
  // Journal files of the old file would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    ::unlink((target.string() + suffix).c_str());
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    RemoveWithSideFiles(temp);
    return status::kCreateIoError;
  }
  SyncPath(dir.string(), O_RDONLY | O_DIRECTORY);
  return status::kSuccess;
}

int16_t SqliteStoreFactory::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return status::kIoError;
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((path + suffix).c_str());
  fs::path dir = fs::path(path).parent_path();
  SyncPath(dir.empty() ? std::string(".") : dir.string(), O_RDONLY | O_DIRECTORY);
  return status::kSuccess;
}

int16_t SqliteStoreFactory::Replace(const std::string& path, const std::string& to) {
  // The old file's journal would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((to + suffix).c_str());
  if (::rename(path.c_str(), to.c_str()) != 0)
    return errno == ENOENT ? status::kFileNotFound : status::kIoError;
  for (const char* suffix : {"-wal", "-journal"})
    ::rename((path + suffix).c_str(), (to + suffix).c_str());
  ::unlink((path + "-shm").c_str());
  return status::kSuccess;
}

int16_t SqliteStoreFactory::Rename(const std::string& path, const std::string& to) {
  // A journal left under the new name would be replayed into the file.
  for (const char* suffix : {"-wal", "-shm", "-journal"}) ::unlink((to + suffix).c_str());
  if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST) return status::kFileAlreadyExists;
    // File systems without the flag: a link fails as well when the name is taken.
    if (errno != EINVAL && errno != ENOSYS) return status::kIoError;
    if (::link(path.c_str(), to.c_str()) != 0)
      return errno == EEXIST ? status::kFileAlreadyExists : status::kIoError;
    ::unlink(path.c_str());
  }
  for (const char* suffix : {"-wal", "-journal"})
    ::rename((path + suffix).c_str(), (to + suffix).c_str());
  ::unlink((path + "-shm").c_str());
  for (const std::string& p : {path, to}) {
    fs::path dir = fs::path(p).parent_path();
    SyncPath(dir.empty() ? std::string(".") : dir.string(), O_RDONLY | O_DIRECTORY);
  }
  return status::kSuccess;
}

}  // namespace btrieve
