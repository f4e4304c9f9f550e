// The SQLite store: one database per data file.
//
// Schema: meta (one row: create buffer, owner), counters (one row: next position, record count),
// rec(pos, data) and per key number N a table k<N>(k, pos) ordered by (k, pos). The file carries
// our application id and format version in its header so that foreign files are refused.
//
// Reads outside a write transaction keep their read snapshot open between calls for as long as no
// connection has committed since (WalWatch). Opening a snapshot costs two lock system calls, which
// would dominate a run of Get Next calls.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>

#include "btrieve_api.h"
#include "record_store.h"

namespace btrieve {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kApplicationId = 0x574B5241;
constexpr int kFormatVersion = 1;
constexpr int kMaxKeyNumber = 255;
constexpr int kBusyTimeoutMs = 10000;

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
    }
    return *this;
  }
  Run& Int(int index, int64_t value) {
    if (bindRc_ == SQLITE_OK) bindRc_ = sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  int Step() { return bindRc_ != SQLITE_OK ? bindRc_ : sqlite3_step(stmt_); }

  bool IsNull(int col) const { return sqlite3_column_type(stmt_, col) == SQLITE_NULL; }
  int Type(int col) const { return sqlite3_column_type(stmt_, col); }
  int64_t Int64(int col) const { return sqlite3_column_int64(stmt_, col); }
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

 private:
  sqlite3_stmt* stmt_;
  int bindRc_ = SQLITE_OK;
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
  kKeySeekFirst = 0,  // 12 seek statements: mode * 2 + (with data)
  kKeyAdd = 12,
  kKeyRemove,
  kKeyHas,
  kKeyRank,
  kKeyCount,
  kKeyAt,
  kKeyStmtCount
};

enum GeneralStmt {
  kPhysSeekFirst = 0,  // 12 seek statements: mode * 2 + (with data)
  kBeginRead = 12,
  kBeginWrite,
  kCommit,
  kRollback,
  kReadCounters,
  kWriteCounters,
  kWriteMeta,
  kReadRecord,
  kInsertRecord,
  kUpdateRecord,
  kDeleteRecord,
  kPhysRank,
  kPhysAt,
  kGeneralStmtCount
};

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
// along through the rowid in the same statement.
std::string IndexSeekSql(const std::string& table, SeekMode mode, bool data) {
  std::string sql = "SELECT i.k, i.pos";
  if (data) sql += ", r.data";
  sql += " FROM " + table + " AS i";
  if (data) sql += " LEFT JOIN rec AS r ON r.pos = i.pos";
  if (Relative(mode)) sql += std::string(" WHERE (i.k, i.pos) ") + Comparison(mode) + " (?1, ?2)";
  sql += Ascending(mode) ? " ORDER BY i.k, i.pos" : " ORDER BY i.k DESC, i.pos DESC";
  return sql + " LIMIT 1";
}

std::string PhysicalSeekSql(SeekMode mode, bool data) {
  std::string sql = data ? "SELECT pos, data FROM rec" : "SELECT pos FROM rec";
  if (Relative(mode)) sql += std::string(" WHERE pos ") + Comparison(mode) + " ?1";
  sql += Ascending(mode) ? " ORDER BY pos" : " ORDER BY pos DESC";
  return sql + " LIMIT 1";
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

class SqliteStore final : public RecordStore {
 public:
  explicit SqliteStore(bool readOnly) : readOnly_(readOnly) {}
  ~SqliteStore() override {
    if (db() == nullptr) return;
    EndRead();
    if (txn_.active && !sqlite3_get_autocommit(db())) Exec(db(), "ROLLBACK");
  }

  int16_t Open(const std::string& path);

  const StoreMeta& Meta() const override { return meta_; }
  int16_t WriteMeta(const StoreMeta& meta) override;
  int16_t Begin() override;
  int16_t Commit() override;
  void Rollback() override;

  int16_t ReadRecord(uint32_t position, std::string* data) override;
  int16_t InsertRecord(std::string_view data, uint32_t* position) override;
  int16_t UpdateRecord(uint32_t position, std::string_view data) override;
  int16_t DeleteRecord(uint32_t position) override;
  uint32_t RecordCount() override;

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
  };

  // The write transaction. Position counter and record count are kept here while it runs (the
  // write lock keeps them ours) and written back once at Commit.
  struct Txn {
    bool active = false;
    bool countersLoaded = false;
    bool countersDirty = false;
    int64_t nextPosition = 0;
    int64_t recordCount = 0;
    std::optional<StoreMeta> metaBefore;
  };

  sqlite3* db() const { return conn_.get(); }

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

  int16_t ReadMetaRows();
  int16_t RunSimple(GeneralStmt which, const char* sql);
  int16_t BeginReading();
  void EndRead();
  int16_t ReadFailed(int rc);
  int16_t RequireWrite();
  int16_t LoadCounters();
  void DropTxn();
  int16_t IndexLookup(int key, SeekMode mode, std::string_view encoded, uint32_t position,
                      IndexEntry* entry, std::string* data);
  int64_t CountQuery(sqlite3_stmt* stmt, std::string_view encoded, bool bindKey, int64_t value);

  Connection conn_;  // declared first: closes after the statements below are finalized
  bool readOnly_;
  StoreMeta meta_;
  std::array<Statement, kGeneralStmtCount> general_;
  std::vector<std::unique_ptr<KeyIndex>> keys_;
  WalWatch wal_;
  bool walUsable_ = false;
  bool holdingRead_ = false;
  WalHeader heldHeader_;
  Txn txn_;
};

int16_t SqliteStore::Open(const std::string& path) {
  int rc = conn_.Open(path, SQLITE_OPEN_READWRITE);
  if (rc != SQLITE_OK) return MapError(rc);
  sqlite3_busy_timeout(db(), kBusyTimeoutMs);
  readOnly_ = readOnly_ || sqlite3_db_readonly(db(), "main") == 1;

  int64_t appId = 0, version = 0;
  rc = QueryOne(db(), "PRAGMA application_id",
                [&](sqlite3_stmt* s) { appId = sqlite3_column_int64(s, 0); });
  if (rc != SQLITE_OK) return MapOpenError(rc);
  if (appId != kApplicationId) return status::kNotABtrieveFile;
  rc = QueryOne(db(), "PRAGMA user_version",
                [&](sqlite3_stmt* s) { version = sqlite3_column_int64(s, 0); });
  if (rc != SQLITE_OK) return MapOpenError(rc);
  if (version != kFormatVersion) return status::kNotABtrieveFile;

  std::string journal;
  rc = QueryOne(db(), readOnly_ ? "PRAGMA journal_mode" : "PRAGMA journal_mode=WAL",
                [&](sqlite3_stmt* s) {
                  auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                  journal = text ? text : "";
                });
  if (rc != SQLITE_OK) return MapError(rc);
  rc = Exec(db(), "PRAGMA synchronous=NORMAL");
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
        if (which < kKeyAdd) {
          return IndexSeekSql(t, static_cast<SeekMode>(which / 2), which % 2 == 1);
        }
        switch (which) {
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

// Makes the following reads see the last committed state. Inside a write transaction that is the
// transaction's own state. Otherwise a read snapshot is kept open while the wal-index header shows
// no commit since it was taken; the header is read before and after opening the snapshot, and
// only when both agree is it known which state the snapshot holds.
int16_t SqliteStore::BeginReading() {
  if (txn_.active) return status::kSuccess;
  if (holdingRead_) {
    WalHeader now;
    if (wal_.Read(&now) && now == heldHeader_) return status::kSuccess;
    EndRead();
  }
  if (!walUsable_) return status::kSuccess;  // every statement reads the latest state itself
  for (int attempt = 0; attempt < 3; ++attempt) {
    WalHeader before, after;
    if (!wal_.Read(&before)) continue;
    int16_t s = RunSimple(kBeginRead, "BEGIN");
    if (s != 0) return s;
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = General(kReadCounters, "SELECT next_pos, rec_count FROM counters", &rc);
    if (stmt != nullptr) {
      Run run(stmt);
      rc = run.Step();
    }
    if (rc != SQLITE_ROW) {
      RunSimple(kCommit, "COMMIT");
      return MapError(rc);
    }
    if (wal_.Read(&after) && before == after) {
      heldHeader_ = before;
      holdingRead_ = true;
      return status::kSuccess;
    }
    RunSimple(kCommit, "COMMIT");
  }
  return status::kSuccess;
}

void SqliteStore::EndRead() {
  if (!holdingRead_) return;
  holdingRead_ = false;
  if (!sqlite3_get_autocommit(db())) RunSimple(kCommit, "COMMIT");
}

// A failed read may have ended the snapshot; start afresh next time.
int16_t SqliteStore::ReadFailed(int rc) {
  EndRead();
  return MapError(rc);
}

int16_t SqliteStore::RequireWrite() {
  if (readOnly_) return status::kAccessDenied;
  if (!txn_.active) return status::kNoTransaction;
  if (sqlite3_get_autocommit(db())) {
    DropTxn();  // SQLite rolled back after an earlier error
    return status::kIoError;
  }
  return status::kSuccess;
}

int16_t SqliteStore::LoadCounters() {
  if (txn_.countersLoaded) return status::kSuccess;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kReadCounters, "SELECT next_pos, rec_count FROM counters", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Step();
  if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? status::kIoError : MapError(rc);
  txn_.nextPosition = run.Int64(0);
  txn_.recordCount = run.Int64(1);
  txn_.countersLoaded = true;
  return status::kSuccess;
}

void SqliteStore::DropTxn() {
  if (txn_.metaBefore) meta_ = std::move(*txn_.metaBefore);
  txn_ = Txn{};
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
  if (!txn_.metaBefore) txn_.metaBefore = meta_;
  meta_ = meta;
  return status::kSuccess;
}

int16_t SqliteStore::Begin() {
  if (readOnly_) return status::kAccessDenied;
  if (txn_.active) return status::kInvalidOperation;
  EndRead();
  if (int16_t s = RunSimple(kBeginWrite, "BEGIN IMMEDIATE")) return s;
  txn_ = Txn{};
  txn_.active = true;
  return status::kSuccess;
}

// On failure the transaction is rolled back: the store is never left inside a broken one.
int16_t SqliteStore::Commit() {
  if (!txn_.active) return status::kNoTransaction;
  if (sqlite3_get_autocommit(db())) {
    DropTxn();
    return status::kIoError;
  }
  int16_t s = status::kSuccess;
  if (txn_.countersDirty) {
    int rc = SQLITE_OK;
    sqlite3_stmt* stmt = General(
        kWriteCounters, "UPDATE counters SET next_pos = ?1, rec_count = ?2 WHERE id = 1", &rc);
    if (stmt == nullptr) {
      s = MapError(rc);
    } else {
      Run run(stmt);
      rc = run.Int(1, txn_.nextPosition).Int(2, txn_.recordCount).Step();
      if (rc != SQLITE_DONE) {
        s = MapError(rc);
      } else if (sqlite3_changes(db()) != 1) {
        s = status::kIoError;
      }
    }
  }
  if (s == 0) s = RunSimple(kCommit, "COMMIT");
  if (s != 0) {
    if (!sqlite3_get_autocommit(db())) RunSimple(kRollback, "ROLLBACK");
    DropTxn();
    return s;
  }
  txn_ = Txn{};
  return status::kSuccess;
}

void SqliteStore::Rollback() {
  if (!txn_.active) return;
  if (!sqlite3_get_autocommit(db())) RunSimple(kRollback, "ROLLBACK");
  DropTxn();
}

int16_t SqliteStore::ReadRecord(uint32_t position, std::string* data) {
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  if (int16_t s = BeginReading()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kReadRecord, "SELECT data FROM rec WHERE pos = ?1", &rc);
  if (stmt == nullptr) return ReadFailed(rc);
  Run run(stmt);
  rc = run.Int(1, position).Step();
  if (rc == SQLITE_DONE) return status::kInvalidRecordAddress;
  if (rc != SQLITE_ROW) return ReadFailed(rc);
  run.Bytes(0, data);
  return status::kSuccess;
}

int16_t SqliteStore::InsertRecord(std::string_view data, uint32_t* position) {
  if (int16_t s = RequireWrite()) return s;
  if (int16_t s = LoadCounters()) return s;
  if (txn_.nextPosition > kMaxPosition) return status::kDiskFull;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kInsertRecord, "INSERT INTO rec(pos, data) VALUES (?1, ?2)", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, txn_.nextPosition).Blob(2, data).Step();
  if (rc != SQLITE_DONE) return (rc & 0xff) == SQLITE_CONSTRAINT ? status::kIoError : MapError(rc);
  *position = static_cast<uint32_t>(txn_.nextPosition);
  ++txn_.nextPosition;
  ++txn_.recordCount;
  txn_.countersDirty = true;
  return status::kSuccess;
}

int16_t SqliteStore::UpdateRecord(uint32_t position, std::string_view data) {
  if (int16_t s = RequireWrite()) return s;
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kUpdateRecord, "UPDATE rec SET data = ?2 WHERE pos = ?1", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Blob(2, data).Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  return sqlite3_changes(db()) == 1 ? status::kSuccess : status::kInvalidRecordAddress;
}

int16_t SqliteStore::DeleteRecord(uint32_t position) {
  if (int16_t s = RequireWrite()) return s;
  if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
  if (int16_t s = LoadCounters()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kDeleteRecord, "DELETE FROM rec WHERE pos = ?1", &rc);
  if (stmt == nullptr) return MapError(rc);
  Run run(stmt);
  rc = run.Int(1, position).Step();
  if (rc != SQLITE_DONE) return MapError(rc);
  if (sqlite3_changes(db()) != 1) return status::kInvalidRecordAddress;
  --txn_.recordCount;
  txn_.countersDirty = true;
  return status::kSuccess;
}

// 0 when the count cannot be read; the next operation reports the failure.
uint32_t SqliteStore::RecordCount() {
  if (txn_.countersLoaded) return static_cast<uint32_t>(std::max<int64_t>(txn_.recordCount, 0));
  if (BeginReading() != 0) return 0;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kReadCounters, "SELECT next_pos, rec_count FROM counters", &rc);
  if (stmt == nullptr) {
    ReadFailed(rc);
    return 0;
  }
  Run run(stmt);
  rc = run.Step();
  if (rc != SQLITE_ROW) {
    ReadFailed(rc);
    return 0;
  }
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
  KeyIndex* index = Key(key);
  if (index == nullptr || BeginReading() != 0) return false;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyHas, &rc);
  if (stmt == nullptr) {
    ReadFailed(rc);
    return false;
  }
  Run run(stmt);
  rc = run.Blob(1, encoded).Int(2, except).Step();
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) ReadFailed(rc);
  return false;
}

int16_t SqliteStore::IndexSeek(int key, SeekMode mode, std::string_view encoded, uint32_t position,
                               IndexEntry* entry, std::string* data) {
  KeyIndex* index = Key(key);
  if (index == nullptr) return status::kInvalidKeyNumber;
  int which = SeekSlot(mode, data != nullptr);
  if (which < 0) return status::kInvalidOperation;
  if (int16_t s = BeginReading()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, static_cast<KeyStmt>(which), &rc);
  if (stmt == nullptr) return ReadFailed(rc);
  Run run(stmt);
  if (Relative(mode)) run.Blob(1, encoded).Int(2, position);
  rc = run.Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return ReadFailed(rc);
  if (!run.Position(1, &entry->position)) return status::kIoError;
  run.Bytes(0, &entry->key);
  if (data != nullptr) {
    if (run.IsNull(2)) return status::kIoError;  // an index entry without its record
    run.Bytes(2, data);
  }
  return status::kSuccess;
}

int64_t SqliteStore::CountQuery(sqlite3_stmt* stmt, std::string_view encoded, bool bindKey,
                                int64_t value) {
  Run run(stmt);
  if (bindKey) {
    run.Blob(1, encoded).Int(2, value);
  } else if (value >= 0) {
    run.Int(1, value);
  }
  int rc = run.Step();
  if (rc != SQLITE_ROW) {
    ReadFailed(rc);
    return 0;
  }
  return std::clamp<int64_t>(run.Int64(0), 0, kMaxPosition);
}

uint32_t SqliteStore::IndexRank(int key, std::string_view encoded, uint32_t position) {
  KeyIndex* index = Key(key);
  if (index == nullptr || BeginReading() != 0) return 0;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyRank, &rc);
  if (stmt == nullptr) {
    ReadFailed(rc);
    return 0;
  }
  return static_cast<uint32_t>(CountQuery(stmt, encoded, true, position));
}

uint32_t SqliteStore::IndexCount(int key) {
  KeyIndex* index = Key(key);
  if (index == nullptr || BeginReading() != 0) return 0;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyCount, &rc);
  if (stmt == nullptr) {
    ReadFailed(rc);
    return 0;
  }
  return static_cast<uint32_t>(CountQuery(stmt, {}, false, -1));
}

int16_t SqliteStore::IndexAt(int key, uint32_t rank, IndexEntry* entry) {
  KeyIndex* index = Key(key);
  if (index == nullptr) return status::kInvalidKeyNumber;
  if (int16_t s = BeginReading()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = KeyStatement(index, kKeyAt, &rc);
  if (stmt == nullptr) return ReadFailed(rc);
  Run run(stmt);
  rc = run.Int(1, rank).Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return ReadFailed(rc);
  if (!run.Position(1, &entry->position)) return status::kIoError;
  run.Bytes(0, &entry->key);
  return status::kSuccess;
}

int16_t SqliteStore::PhysicalSeek(SeekMode mode, uint32_t position, uint32_t* found,
                                  std::string* data) {
  int which = SeekSlot(mode, data != nullptr);
  if (which < 0) return status::kInvalidOperation;
  if (int16_t s = BeginReading()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(
      static_cast<GeneralStmt>(kPhysSeekFirst + which),
      [&] { return PhysicalSeekSql(mode, data != nullptr); }, &rc);
  if (stmt == nullptr) return ReadFailed(rc);
  Run run(stmt);
  if (Relative(mode)) run.Int(1, position);
  rc = run.Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return ReadFailed(rc);
  if (!run.Position(0, found)) return status::kIoError;
  if (data != nullptr) run.Bytes(1, data);
  return status::kSuccess;
}

uint32_t SqliteStore::PhysicalRank(uint32_t position) {
  if (BeginReading() != 0) return 0;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kPhysRank, "SELECT count(*) FROM rec WHERE pos < ?1", &rc);
  if (stmt == nullptr) {
    ReadFailed(rc);
    return 0;
  }
  return static_cast<uint32_t>(CountQuery(stmt, {}, false, position));
}

int16_t SqliteStore::PhysicalAt(uint32_t rank, uint32_t* found) {
  if (int16_t s = BeginReading()) return s;
  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = General(kPhysAt, "SELECT pos FROM rec ORDER BY pos LIMIT 1 OFFSET ?1", &rc);
  if (stmt == nullptr) return ReadFailed(rc);
  Run run(stmt);
  rc = run.Int(1, rank).Step();
  if (rc == SQLITE_DONE) return status::kEndOfFile;
  if (rc != SQLITE_ROW) return ReadFailed(rc);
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
      "CREATE TABLE rec(pos INTEGER PRIMARY KEY, data BLOB NOT NULL);"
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
  int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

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

}  // namespace btrieve
