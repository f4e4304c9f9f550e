// The server store: PgStore over libpq, its sessions, catalogue and advisory locks (pg_store.h).
//
// Statements are prepared once per connection and run with binary parameters and results. Reads
// outside a write are single statements in autocommit: none keeps a snapshot beyond its call, so
// each call sees what any workstation has committed.
#include "pg_store.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "btrieve_api.h"
#include "crash_point.h"

namespace btrieve {
namespace {

// The process id, asked of the system once per process: a walk served from memory checks its
// session's owner at every call.
std::atomic<int> g_processId{0};

void ForgetProcessId() {
  g_processId.store(0, std::memory_order_relaxed);
}

std::string HostName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "?";
  return name;
}

int ProcessId() {
  int pid = g_processId.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const bool registered = pthread_atfork(nullptr, nullptr, ForgetProcessId) == 0;
    (void)registered;
    pid = ::getpid();
    g_processId.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// Serialises creation of catalogue entries and of the catalogue itself across workstations.
constexpr int32_t kCatalogueLock = 0x57455243;
// The second half of a file's write lock; positions are never negative.
constexpr int32_t kWriteLockKey = -1;

std::atomic<uint64_t> g_roundTrips{0};
std::atomic<uint64_t> g_secondBatches{0};

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Binary parameters of one statement.
class Params {
 public:
  Params& Int(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    char b[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
    values_.emplace_back(b, 4);
    return *this;
  }
  Params& Int8(int64_t v) {
    const uint64_t u = static_cast<uint64_t>(v);
    char b[8];
    for (int i = 0; i < 8; ++i) b[i] = char(u >> (56 - 8 * i));
    values_.emplace_back(b, 8);
    return *this;
  }
  Params& Bytes(std::string_view v) {
    values_.emplace_back(v);
    return *this;
  }
  int Count() const { return static_cast<int>(values_.size()); }
  const std::string& Value(size_t i) const { return values_[i]; }
  void Fill(std::vector<const char*>* v, std::vector<int>* len, std::vector<int>* fmt) const {
    for (const std::string& s : values_) {
      v->push_back(s.data());
      len->push_back(static_cast<int>(s.size()));
      fmt->push_back(1);
    }
  }

 private:
  std::vector<std::string> values_;
};

int32_t GetInt(const PGresult* r, int row, int col) {
  const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col));
  return static_cast<int32_t>(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 |
                              uint32_t(p[3]));
}

// The first parameter of a statement, an int4 position.
uint32_t FirstInt(const Params& p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p.Value(0).data());
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

int64_t GetInt8(const PGresult* r, int row, int col) {
  const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(r, row, col));
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return static_cast<int64_t>(v);
}

bool GetBool(const PGresult* r, int row, int col) {
  return PQgetlength(r, row, col) == 1 && PQgetvalue(r, row, col)[0] != 0;
}

std::string_view ViewBytes(const PGresult* r, int row, int col) {
  return std::string_view(PQgetvalue(r, row, col), PQgetlength(r, row, col));
}

std::string GetBytes(const PGresult* r, int row, int col) {
  return std::string(ViewBytes(r, row, col));
}

// The status of a failed statement: 20 when the connection is gone, 85 for a lock wait that ran
// out, 2 otherwise.
int16_t FailureOf(PGconn* conn, const PGresult* r) {
  if (conn == nullptr || PQstatus(conn) != CONNECTION_OK) return status::kRecordManagerInactive;
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  // Every error of the server carries its state; one without came from libpq: the connection.
  if (state == nullptr) return status::kRecordManagerInactive;
  if (state && (std::strcmp(state, "55P03") == 0 || std::strcmp(state, "40P01") == 0))
    return status::kFileLocked;
  if (state && std::strcmp(state, "42P01") == 0) return status::kFileNotFound;
  // The server ends the session (shutdown, restart, a terminated backend) or cannot take it.
  if (state && (std::strncmp(state, "57P", 3) == 0 || std::strncmp(state, "08", 2) == 0))
    return status::kRecordManagerInactive;
  return status::kIoError;
}

// Runs a prepared statement; nullptr with *status on failure.
Result Run(PgSession& s, const std::string& sql, const Params& params, int16_t* status) {
  if (int16_t st = s.Ensure(); st != 0) {
    *status = st;
    return nullptr;
  }
  const std::string name = s.Prepared(sql, params.Count(), status);
  if (name.empty()) return nullptr;
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  params.Fill(&values, &lengths, &formats);
  g_roundTrips.fetch_add(1, std::memory_order_relaxed);
  Result r(PQexecPrepared(s.Conn(), name.c_str(), params.Count(), values.data(), lengths.data(),
                          formats.data(), 1));
  const ExecStatusType t = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (t != PGRES_TUPLES_OK && t != PGRES_COMMAND_OK) {
    *status = FailureOf(s.Conn(), r.get());
    if (*status == status::kRecordManagerInactive) s.MarkBroken();
    return nullptr;
  }
  *status = 0;
  return r;
}

// A statement without parameters or rows (transaction control, DDL built from ids only).
int16_t Simple(PgSession& s, const std::string& sql) {
  if (int16_t st = s.Ensure(); st != 0) return st;
  g_roundTrips.fetch_add(1, std::memory_order_relaxed);
  Result r(PQexec(s.Conn(), sql.c_str()));
  const ExecStatusType t = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (t != PGRES_TUPLES_OK && t != PGRES_COMMAND_OK) {
    const int16_t st = FailureOf(s.Conn(), r.get());
    if (st == status::kRecordManagerInactive) s.MarkBroken();
    return st;
  }
  return 0;
}

bool IsLocalHost(const std::string& host) {
  return host.empty() || host[0] == '/' || host[0] == '@' || host == "localhost" ||
         host == "127.0.0.1" || host == "::1";
}

int LockWaitMs() {
  if (const char* v = std::getenv("WERKORA_LOCK_WAIT_MS")) {
    char* end = nullptr;
    const long ms = std::strtol(v, &end, 10);
    if (end != v && *end == '\0' && ms >= 0 && ms <= 600000) return static_cast<int>(ms);
  }
  return 10000;
}

std::string Trim(std::string s) {
  const char* ws = " \t\r\n";
  s.erase(0, s.find_first_not_of(ws));
  s.erase(s.find_last_not_of(ws) + 1);
  return s;
}

std::string Lower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// Commits of this process per file id: a notice from the server may come after the process's
// next call, which must see the commit already. Ids of different servers may share a count.
std::mutex g_localMu;
std::unordered_map<int32_t, uint64_t>& LocalCommitCounts() {
  static auto* counts = new std::unordered_map<int32_t, uint64_t>();
  return *counts;
}
uint64_t LocalCommits(int32_t id) {
  std::lock_guard<std::mutex> lock(g_localMu);
  return LocalCommitCounts()[id];
}
void NoteLocalCommit(int32_t id) {
  std::lock_guard<std::mutex> lock(g_localMu);
  ++LocalCommitCounts()[id];
}

std::atomic<uint64_t> g_generation{0};
uint64_t NextGeneration() {
  return g_generation.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::string RecordTable(int32_t id) {
  return "werkora_r" + std::to_string(id);
}
std::string EntryTable(int32_t id, int key) {
  return "werkora_k" + std::to_string(id) + "_" + std::to_string(key);
}
// The channel a file's changes are announced on.
constexpr char kChannelPrefix[] = "werkora_c";
std::string Channel(int32_t id) {
  return kChannelPrefix + std::to_string(id);
}

std::string KeysText(const std::vector<int>& keys) {
  std::string out;
  for (int k : keys) out.push_back(static_cast<char>(k));
  return out;
}
std::vector<int> KeysOf(std::string_view bytes) {
  std::vector<int> keys;
  for (char ch : bytes) keys.push_back(static_cast<unsigned char>(ch));
  return keys;
}

// What a seek compares its reference with, and which way it looks; no comparison for the first
// and the last entry.
struct SeekShape {
  const char* comparison;
  bool ascending;
};

SeekShape ShapeOf(SeekMode mode) {
  switch (mode) {
    case SeekMode::kFirst:
      return {nullptr, true};
    case SeekMode::kLast:
      return {nullptr, false};
    case SeekMode::kGreaterOrEqual:
      return {">=", true};
    case SeekMode::kGreater:
      return {">", true};
    case SeekMode::kLessOrEqual:
      return {"<=", false};
    case SeekMode::kLess:
      return {"<", false};
  }
  return {nullptr, true};
}

class PgStore final : public RecordStore {
 public:
  PgStore(std::shared_ptr<PgSession> session, int32_t id, std::vector<int> keys, StoreMeta meta,
          bool readOnly)
      : session_(std::move(session)),
        id_(id),
        keys_(std::move(keys)),
        meta_(std::move(meta)),
        readOnly_(readOnly),
        rec_(RecordTable(id)) {
    generation_ = NextGeneration();
  }
  ~PgStore() override {
    if (op_.owns_lock()) Rollback();
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    for (auto& [key, a] : ahead_) DropFlights(a);
  }

  int32_t Id() const { return id_; }
  const std::vector<int>& Keys() const { return keys_; }
  bool ReadOnly() const { return readOnly_; }

  const StoreMeta& Meta() const override { return meta_; }
  int16_t WriteMeta(const StoreMeta& meta) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    int16_t st = 0;
    Run(*session_,
        "UPDATE werkora_files SET create_buffer = $2::bytea, owner_salt = $3::bytea, "
        "owner_hash = $4::bytea, owner_mode = $5::int4 WHERE id = $1::int4",
        Params()
            .Int(id_)
            .Bytes(meta.createBuffer)
            .Bytes(meta.ownerSalt)
            .Bytes(meta.ownerHash)
            .Int(meta.ownerMode),
        &st);
    if (st != 0) return st;
    if (!metaBefore_) metaBefore_ = std::make_unique<StoreMeta>(meta_);
    meta_ = meta;
    return 0;
  }

  int16_t Begin() override {
    generation_ = NextGeneration();
    if (readOnly_) return status::kAccessDenied;
    if (op_.owns_lock()) return status::kInvalidOperation;
    std::unique_lock<std::recursive_mutex> lock(session_->Mutex());
    if (int16_t st = session_->Ensure(); st != 0) return st;
    if (client_) {
      if (session_->Epoch() != clientEpoch_) return status::kRecordManagerInactive;
      // The notice goes with the operation: a rolled-back savepoint takes it back.
      if (int16_t st = Simple(*session_, "SAVEPOINT op; NOTIFY " + Channel(id_)); st != 0)
        return st;
    } else {
      // A writer of the file waits a moment for another (as the local store's busy timeout
      // does), then answers 85 and the engine waits further with the file free meanwhile. One
      // exchange: the transaction, the write lock and the notice of the change, sent at commit.
      const int16_t st = Simple(*session_,
                                "BEGIN; SET LOCAL lock_timeout = 200; "
                                "SELECT pg_advisory_xact_lock(" +
                                    std::to_string(id_) + ", " + std::to_string(kWriteLockKey) +
                                    "); NOTIFY " + Channel(id_));
      if (st != 0) {
        if (session_->Conn() && PQstatus(session_->Conn()) == CONNECTION_OK)
          Simple(*session_, "ROLLBACK");
        return st;
      }
    }
    opEpoch_ = session_->Epoch();
    session_->writing++;
    op_ = std::move(lock);
    metaBefore_.reset();
    return 0;
  }

  int16_t Commit() override {
    generation_ = NextGeneration();
    if (!op_.owns_lock()) return status::kNoTransaction;
    int16_t st = session_->Epoch() == opEpoch_ ? 0 : status::kRecordManagerInactive;
    if (st == 0) st = Simple(*session_, client_ ? "RELEASE SAVEPOINT op" : "COMMIT");
    if (st != 0) {
      Rollback();
      return st;
    }
    if (!client_) NoteLocalCommit(id_);
    metaBefore_.reset();
    session_->writing--;
    op_.unlock();
    op_ = {};
    return 0;
  }

  void Rollback() override {
    generation_ = NextGeneration();
    if (!op_.owns_lock()) return;
    if (session_->Epoch() == opEpoch_ && session_->Conn() &&
        PQstatus(session_->Conn()) == CONNECTION_OK) {
      if (!client_) {
        Simple(*session_, "ROLLBACK");
      } else if (Simple(*session_, "ROLLBACK TO SAVEPOINT op") != 0 ||
                 Simple(*session_, "RELEASE SAVEPOINT op") != 0) {
        // The operation could not be taken out alone: the whole transaction goes, and its end
        // reports the loss.
        Simple(*session_, "ROLLBACK");
        session_->clientActive = false;
        session_->clientResult = status::kIoError;
      }
    }
    if (metaBefore_) meta_ = std::move(*metaBefore_);
    metaBefore_.reset();
    session_->writing--;
    op_.unlock();
    op_ = {};
  }

  int16_t BeginTransaction() override {
    generation_ = NextGeneration();
    if (client_) return status::kTransactionActive;
    if (readOnly_) return status::kAccessDenied;
    if (op_.owns_lock()) return status::kInvalidOperation;
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    if (int16_t st = session_->Ensure(); st != 0) return st;
    if (!session_->clientActive) {
      if (int16_t st = Simple(*session_, "BEGIN"); st != 0) return st;
      session_->clientActive = true;
      session_->clientSerial++;
      session_->clientResult = 0;
    }
    int16_t st = 0;
    Result r = Run(*session_, "SELECT pg_try_advisory_xact_lock($1::int4, $2::int4)",
                   Params().Int(id_).Int(kWriteLockKey), &st);
    if (!r) return st;
    if (!GetBool(r.get(), 0, 0)) return status::kFileLocked;
    client_ = true;
    clientSerial_ = session_->clientSerial;
    clientEpoch_ = session_->Epoch();
    clientMetaBefore_ = meta_;
    return 0;
  }

  int16_t EndTransaction() override { return EndClient(true); }
  int16_t AbortTransaction() override { return EndClient(false); }
  bool InTransaction() const override { return client_; }

  int16_t ReadRecord(uint32_t position, std::string* data) override {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    NoteRead();
    if (position == 0 || position > kMaxPosition) return status::kInvalidRecordAddress;
    int16_t st = 0;
    Result r = Run(*session_, "SELECT data FROM " + rec_ + " WHERE pos = $1::int4",
                   Params().Int(static_cast<int32_t>(position)), &st);
    if (!r) return st;
    if (PQntuples(r.get()) == 0) return status::kInvalidRecordAddress;
    *data = GetBytes(r.get(), 0, 0);
    return 0;
  }

  int16_t InsertRecord(std::string_view data, uint32_t* position) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    // The counter follows the transaction: positions of one that is rolled back are given out
    // again, committed ones never.
    generation_ = NextGeneration();
    int16_t st = 0;
    Result r = Run(*session_,
                   "WITH n AS (UPDATE werkora_files SET next_pos = next_pos + 1 "
                   "WHERE id = $1::int4 AND next_pos <= 2147483647 RETURNING next_pos - 1 AS p) "
                   "INSERT INTO " +
                       rec_ + " (pos, data) SELECT p::int4, $2::bytea FROM n RETURNING pos",
                   Params().Int(id_).Bytes(data), &st);
    if (!r) return st;
    if (PQntuples(r.get()) != 1) return status::kDiskFull;
    *position = static_cast<uint32_t>(GetInt(r.get(), 0, 0));
    return 0;
  }

  int16_t UpdateRecord(uint32_t position, std::string_view data) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    return Change("UPDATE " + rec_ + " SET data = $2::bytea WHERE pos = $1::int4",
                  Params().Int(static_cast<int32_t>(position)).Bytes(data));
  }

  int16_t RewriteRecord(uint32_t position, std::string_view data, uint64_t) override {
    if (int16_t st = Begin(); st != 0) return st;
    int16_t st = UpdateRecord(position, data);
    if (st == 0) return Commit();
    Rollback();
    return st;
  }

  int16_t DeleteRecord(uint32_t position) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    return Change("DELETE FROM " + rec_ + " WHERE pos = $1::int4",
                  Params().Int(static_cast<int32_t>(position)));
  }

  uint32_t RecordCount() override {
    return static_cast<uint32_t>(Count("SELECT count(*) FROM " + rec_, Params()));
  }

  int16_t ReadRecordPart(uint32_t position, uint64_t offset, uint32_t length, std::string* data,
                         uint64_t* size) override {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    NoteRead();
    if (offset >= INT32_MAX) offset = INT32_MAX - 1;
    if (length > INT32_MAX) length = INT32_MAX;
    int16_t st = 0;
    Result r = Run(*session_,
                   "SELECT substring(data from $2::int4 for $3::int4), length(data)::int8 FROM " +
                       rec_ + " WHERE pos = $1::int4",
                   Params()
                       .Int(static_cast<int32_t>(position))
                       .Int(static_cast<int32_t>(offset + 1))
                       .Int(static_cast<int32_t>(length)),
                   &st);
    if (!r) return st;
    if (PQntuples(r.get()) == 0) return status::kInvalidRecordAddress;
    *data = GetBytes(r.get(), 0, 0);
    *size = static_cast<uint64_t>(GetInt8(r.get(), 0, 1));
    return 0;
  }

  int16_t WriteRecordPart(uint32_t position, uint64_t offset, std::string_view bytes) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    if (offset > INT32_MAX) return status::kChunkOffsetTooBig;
    int16_t st = 0;
    Result r = Run(
        *session_,
        "UPDATE " + rec_ +
            " SET data = overlay(data placing $3::bytea from $2::int4 + 1) "
            "WHERE pos = $1::int4 AND length(data) >= $2::int4",
        Params().Int(static_cast<int32_t>(position)).Int(static_cast<int32_t>(offset)).Bytes(bytes),
        &st);
    if (!r) return st;
    return std::strcmp(PQcmdTuples(r.get()), "1") == 0 ? 0 : BeyondOrMissing(position);
  }

  int16_t TruncateRecord(uint32_t position, uint64_t size) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    if (size > INT32_MAX) return status::kChunkOffsetTooBig;
    return Change("UPDATE " + rec_ + " SET data = substring(data from 1 for $2::int4) " +
                      "WHERE pos = $1::int4 AND length(data) >= $2::int4",
                  Params().Int(static_cast<int32_t>(position)).Int(static_cast<int32_t>(size)),
                  kBeyondOrMissing);
  }

  // Asks nothing of the server: the notices that arrived are drained and counted.
  bool UnchangedSinceRead() override {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    return Current(lastRead_);
  }
  uint64_t LastReadSerial() const override { return readSerial_; }
  bool UnchangedSinceRead(uint64_t serial) override {
    return serial != 0 && serial == readSerial_ && UnchangedSinceRead();
  }
  // Another workstation's commit is known by its notice, which travels on its own.
  bool SeesOtherCommitsAtOnce() const override { return false; }
  uint64_t Generation() const override { return generation_; }

  // The record, its position from the counter and its entries in one statement; a unique entry
  // whose key bytes are taken is left out and answers 5.
  int16_t InsertWithEntries(std::string_view data, const std::vector<NewEntry>& entries,
                            uint32_t* position) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    for (const NewEntry& e : entries)
      if (!HasKey(e.key)) return status::kInvalidKeyNumber;
    generation_ = NextGeneration();
    std::string sql =
        "WITH n AS (UPDATE werkora_files SET next_pos = next_pos + 1 "
        "WHERE id = $1::int4 AND next_pos <= 2147483647 RETURNING next_pos - 1 AS p), "
        "r AS (INSERT INTO " +
        rec_ + " (pos, data) SELECT p::int4, $2::bytea FROM n RETURNING pos)";
    std::string select = " SELECT (SELECT pos FROM r)";
    Params params;
    params.Int(id_).Bytes(data);
    for (size_t i = 0; i < entries.size(); ++i) {
      const NewEntry& e = entries[i];
      const std::string table = EntryTable(id_, e.key);
      const std::string p = "$" + std::to_string(i + 3) + "::bytea";
      const std::string cte = "e" + std::to_string(i);
      sql += ", " + cte + " AS (INSERT INTO " + table + " (k, pos) SELECT " + p + ", pos FROM r" +
             (e.unique ? " WHERE NOT EXISTS (SELECT 1 FROM " + table + " WHERE k = " + p + ")"
                       : std::string()) +
             " ON CONFLICT DO NOTHING RETURNING 1)";
      select += ", (SELECT count(*) FROM " + cte + ")::int4";
      params.Bytes(e.encoded);
    }
    int16_t st = 0;
    Result r = Run(*session_, sql + select, params, &st);
    if (!r) return st;
    if (PQntuples(r.get()) != 1 || PQgetisnull(r.get(), 0, 0)) return status::kDiskFull;
    for (size_t i = 0; i < entries.size(); ++i)
      if (GetInt(r.get(), 0, static_cast<int>(i) + 1) != 1) return status::kDuplicateKey;
    *position = static_cast<uint32_t>(GetInt(r.get(), 0, 0));
    return 0;
  }

  // Outside a client transaction the write lock, the notice and the insert go in one pipeline,
  // one implicit transaction that commits at its sync: one exchange. A taken unique key stores
  // nothing and answers 5.
  int16_t InsertAlone(std::string_view data, const std::vector<NewEntry>& entries,
                      uint32_t* position) override {
    if (client_ || readOnly_ || op_.owns_lock()) {
      return RecordStore::InsertAlone(data, entries, position);
    }
    for (const NewEntry& e : entries)
      if (!HasKey(e.key)) return status::kInvalidKeyNumber;
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    if (session_->clientActive || session_->writing > 0)
      return RecordStore::InsertAlone(data, entries, position);
    generation_ = NextGeneration();
    if (int16_t st = session_->Ensure(); st != 0) return st;
    int16_t st = 0;
    // A writer of the file waits a moment for another, as Begin does.
    const std::string lockName = session_->Prepared(
        "SELECT set_config('lock_timeout', '200', true), pg_advisory_xact_lock($1::int4, "
        "$2::int4), pg_notify('" +
            Channel(id_) + "', '')",
        2, &st);
    if (lockName.empty()) return st;
    Params lockParams;
    lockParams.Int(id_).Int(kWriteLockKey);

    std::string taken, unique, added;
    Params params;
    params.Int(id_).Bytes(data);
    for (size_t i = 0; i < entries.size(); ++i) {
      const NewEntry& e = entries[i];
      const std::string table = EntryTable(id_, e.key);
      const std::string p = "$" + std::to_string(i + 3) + "::bytea";
      added += ", e" + std::to_string(i) + " AS (INSERT INTO " + table + " (k, pos) SELECT " + p +
               ", pos FROM r)";
      if (e.unique) {
        const std::string exists = "EXISTS (SELECT 1 FROM " + table + " WHERE k = " + p + ")";
        taken += " AND NOT " + exists;
        unique += ", " + exists;
      }
      params.Bytes(e.encoded);
    }
    const std::string sql =
        "WITH n AS (UPDATE werkora_files SET next_pos = next_pos + 1 "
        "WHERE id = $1::int4 AND next_pos <= 2147483647" +
        taken + " RETURNING next_pos - 1 AS p), r AS (INSERT INTO " + rec_ +
        " (pos, data) SELECT p::int4, $2::bytea FROM n RETURNING pos)" + added +
        " SELECT (SELECT pos FROM r)" + unique;
    const std::string insertName = session_->Prepared(sql, params.Count(), &st);
    if (insertName.empty()) return st;

    PGconn* conn = session_->Conn();
    if (PQenterPipelineMode(conn) != 1) return RecordStore::InsertAlone(data, entries, position);
    auto send = [&](const std::string& name, const Params& p) {
      std::vector<const char*> values;
      std::vector<int> lengths, formats;
      p.Fill(&values, &lengths, &formats);
      return PQsendQueryPrepared(conn, name.c_str(), p.Count(), values.data(), lengths.data(),
                                 formats.data(), 1) == 1;
    };
    g_roundTrips.fetch_add(1, std::memory_order_relaxed);
    const bool sent =
        send(lockName, lockParams) && send(insertName, params) && PQpipelineSync(conn) == 1;
    std::vector<Result> got;
    bool synced = false;
    int ends = 0;  // each statement's results end with one; more in a row: nothing comes
    while (sent && PQstatus(conn) == CONNECTION_OK) {
      PGresult* r = PQgetResult(conn);
      if (r == nullptr) {
        if (++ends > 2) break;
        continue;
      }
      ends = 0;
      if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
        PQclear(r);
        synced = true;
        break;
      }
      got.emplace_back(r);
    }
    if (!synced) {
      session_->MarkBroken();
      return status::kRecordManagerInactive;
    }
    PQexitPipelineMode(conn);
    // Committed at the sync unless a statement failed; counted either way, which costs at most a
    // fresh read.
    NoteLocalCommit(id_);
    for (const Result& r : got) {
      const ExecStatusType t = PQresultStatus(r.get());
      if (t == PGRES_TUPLES_OK || t == PGRES_COMMAND_OK) continue;
      const char* state = PQresultErrorField(r.get(), PG_DIAG_SQLSTATE);
      if (state && std::strcmp(state, "23505") == 0) return status::kDuplicateKey;
      const int16_t failed = FailureOf(conn, r.get());
      if (failed == status::kRecordManagerInactive) session_->MarkBroken();
      return failed;
    }
    if (got.size() != 2 || PQntuples(got[1].get()) != 1) return status::kIoError;
    const PGresult* r = got[1].get();
    if (PQgetisnull(r, 0, 0)) {
      for (int col = 1; col < PQnfields(r); ++col)
        if (GetBool(r, 0, col)) return status::kDuplicateKey;
      return status::kDiskFull;
    }
    *position = static_cast<uint32_t>(GetInt(r, 0, 0));
    return 0;
  }

  int16_t IndexAdd(int key, std::string_view encoded, uint32_t position) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    if (!HasKey(key)) return status::kInvalidKeyNumber;
    // A failed statement would end the whole transaction: the duplicate is found without one.
    generation_ = NextGeneration();
    int16_t st = 0;
    Result r = Run(*session_,
                   "INSERT INTO " + EntryTable(id_, key) +
                       " (k, pos) VALUES ($1::bytea, $2::int4) ON CONFLICT DO NOTHING",
                   Params().Bytes(encoded).Int(static_cast<int32_t>(position)), &st);
    if (!r) return st;
    return std::strcmp(PQcmdTuples(r.get()), "1") == 0 ? 0 : status::kDuplicateKey;
  }

  int16_t IndexRemove(int key, std::string_view encoded, uint32_t position) override {
    if (int16_t st = RequireWrite(); st != 0) return st;
    if (!HasKey(key)) return status::kInvalidKeyNumber;
    return Change("DELETE FROM " + EntryTable(id_, key) + " WHERE k = $1::bytea AND pos = $2::int4",
                  Params().Bytes(encoded).Int(static_cast<int32_t>(position)),
                  status::kKeyNotFound);
  }

  bool IndexHasKey(int key, std::string_view encoded, uint32_t except) override {
    if (!HasKey(key)) return false;
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    int16_t st = 0;
    Result r = Run(*session_,
                   "SELECT 1 FROM " + EntryTable(id_, key) +
                       " WHERE k = $1::bytea AND pos <> $2::int8 LIMIT 1",
                   Params().Bytes(encoded).Int8(except), &st);
    return r && PQntuples(r.get()) > 0;
  }

  int16_t IndexSeek(int key, SeekMode mode, std::string_view encoded, uint32_t position,
                    IndexEntry* entry, std::string* data) override {
    if (!HasKey(key)) return status::kInvalidKeyNumber;
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    // No record stands above kMaxPosition: a reference there is one at kMaxPosition, with >= and
    // < turned into > and <=.
    if (position > kMaxPosition) {
      position = kMaxPosition;
      if (mode == SeekMode::kGreaterOrEqual) mode = SeekMode::kGreater;
      if (mode == SeekMode::kLess) mode = SeekMode::kLessOrEqual;
    }
    if (data && (mode == SeekMode::kGreater || mode == SeekMode::kLess))
      return SeekAhead(key, mode == SeekMode::kGreater, encoded, position, entry, data);
    NoteRead();
    const std::string table = EntryTable(id_, key);
    const SeekShape shape = ShapeOf(mode);
    const bool ascending = shape.ascending;
    const std::string where = shape.comparison ? std::string(" WHERE (k, pos) ") +
                                                     shape.comparison + " ($1::bytea, $2::int4)"
                                               : std::string();
    std::string sql =
        "SELECT e.k, e.pos" +
        std::string(data ? ", (SELECT data FROM " + rec_ + " r WHERE r.pos = e.pos)" : "") +
        " FROM (SELECT k, pos FROM " + table + where +
        (ascending ? " ORDER BY k, pos" : " ORDER BY k DESC, pos DESC") + " LIMIT 1) e";
    Params params;
    if (!where.empty()) params.Bytes(encoded).Int(static_cast<int32_t>(position));
    int16_t st = 0;
    Result r = Run(*session_, sql, params, &st);
    if (!r) return st;
    if (PQntuples(r.get()) == 0) return status::kEndOfFile;
    entry->key = GetBytes(r.get(), 0, 0);
    entry->position = static_cast<uint32_t>(GetInt(r.get(), 0, 1));
    if (data) {
      if (PQgetisnull(r.get(), 0, 2)) return status::kIoError;
      *data = GetBytes(r.get(), 0, 2);
    }
    return 0;
  }

  uint32_t IndexRank(int key, std::string_view encoded, uint32_t position) override {
    if (!HasKey(key)) return 0;
    return static_cast<uint32_t>(Count(
        "SELECT count(*) FROM " + EntryTable(id_, key) + " WHERE (k, pos) < ($1::bytea, $2::int8)",
        Params().Bytes(encoded).Int8(position)));
  }

  uint32_t IndexCount(int key) override {
    if (!HasKey(key)) return 0;
    return static_cast<uint32_t>(Count("SELECT count(*) FROM " + EntryTable(id_, key), Params()));
  }

  int16_t IndexAt(int key, uint32_t rank, IndexEntry* entry) override {
    if (!HasKey(key)) return status::kInvalidKeyNumber;
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    NoteRead();
    int16_t st = 0;
    Result r = Run(
        *session_,
        "SELECT k, pos FROM " + EntryTable(id_, key) + " ORDER BY k, pos OFFSET $1::int8 LIMIT 1",
        Params().Int8(rank), &st);
    if (!r) return st;
    if (PQntuples(r.get()) == 0) return status::kEndOfFile;
    entry->key = GetBytes(r.get(), 0, 0);
    entry->position = static_cast<uint32_t>(GetInt(r.get(), 0, 1));
    return 0;
  }

  int16_t PhysicalSeek(SeekMode mode, uint32_t position, uint32_t* found,
                       std::string* data) override {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    if (data && (mode == SeekMode::kGreater || mode == SeekMode::kLess)) {
      IndexEntry e;
      const int16_t st = SeekAhead(kPhysical, mode == SeekMode::kGreater, {}, position, &e, data);
      if (st == 0) *found = e.position;
      return st;
    }
    NoteRead();
    const SeekShape shape = ShapeOf(mode);
    const std::string where = shape.comparison
                                  ? std::string(" WHERE pos ") + shape.comparison + " $1::int8"
                                  : std::string();
    const std::string order = shape.ascending ? " ORDER BY pos" : " ORDER BY pos DESC";
    Params params;
    if (!where.empty()) params.Int8(position);
    int16_t st = 0;
    Result r = Run(*session_,
                   "SELECT pos" + std::string(data ? ", data" : "") + " FROM " + rec_ + where +
                       order + " LIMIT 1",
                   params, &st);
    if (!r) return st;
    if (PQntuples(r.get()) == 0) return status::kEndOfFile;
    *found = static_cast<uint32_t>(GetInt(r.get(), 0, 0));
    if (data) *data = GetBytes(r.get(), 0, 1);
    return 0;
  }

  uint32_t PhysicalRank(uint32_t position) override {
    return static_cast<uint32_t>(
        Count("SELECT count(*) FROM " + rec_ + " WHERE pos < $1::int8", Params().Int8(position)));
  }

  int16_t PhysicalAt(uint32_t rank, uint32_t* found) override {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    NoteRead();
    int16_t st = 0;
    Result r = Run(*session_, "SELECT pos FROM " + rec_ + " ORDER BY pos OFFSET $1::int8 LIMIT 1",
                   Params().Int8(rank), &st);
    if (!r) return st;
    if (PQntuples(r.get()) == 0) return status::kEndOfFile;
    *found = static_cast<uint32_t>(GetInt(r.get(), 0, 0));
    return 0;
  }

 private:
  // What a read saw: the file as it stood after `notices` notices of changes on connection
  // `epoch`, with nothing written through this store since `generation`.
  struct Seen {
    bool valid = false;
    uint64_t generation = 0;
    uint64_t epoch = 0;
    uint64_t notices = 0;
    uint64_t local = 0;  // LocalCommits
  };

  // Rows read ahead for a run of Get Next or Get Previous on one key (or of Step Next / Step
  // Previous), good while nothing changed since they were read. The batch grows while the run goes
  // on undisturbed.
  struct Ahead {
    struct Row {  // views into `result`
      std::string_view key;
      uint32_t position = 0;
      std::string_view data;
    };
    static constexpr size_t kFirstBatch = 8;
    static constexpr size_t kAheadFrom = 64;     // the batch from which the next is sent ahead
    static constexpr size_t kBeyondFrom = 1024;  // and from which the one after it as well
    static constexpr size_t kJoinWithin = 8;     // records per batch row up to which a join is used
    static constexpr size_t kMaxBatch = 4096;
    // Of records per batch: larger records make smaller batches.
    static constexpr size_t kMaxBytes = 1024 * 1024;

    bool following = false;  // the last seek through here ended on (fromKey, fromPosition)
    bool forward = true;
    std::string fromKey;
    uint32_t fromPosition = 0;
    Seen seen;
    // Batches asked for ahead, in order: the next one, and for a long walk the one after it on
    // the other connection, whose first row is the last of the batch before it.
    struct Flight {
      PgSession* session = nullptr;
      size_t want = 0;
      Seen seen;
      bool bounded = false;
    };
    std::vector<Flight> flights;
    // The row before a bounded batch.
    struct Bound {
      bool present = false;
      std::string key;
      uint32_t position = 0;
      bool matches(bool physical, std::string_view lastKey, uint32_t lastPosition) const {
        return present && position == lastPosition && (physical || key == lastKey);
      }
    };
    Bound bound;
    Result result;
    std::vector<Row> rows;
    size_t next = 0;
    bool atEnd = false;  // nothing follows the last row
    size_t batch = kFirstBatch;
    size_t cap = kMaxBatch;  // rows of about kMaxBytes at the records' size so far
    int64_t issued = -1;     // positions handed out in the file, as the last batch told
    size_t walked = 0;       // rows read since the walk began
  };
  static constexpr int kPhysical = -1;

  // The state a read is about to see. Inside this store's client transaction the file's write
  // lock keeps every other writer out; another transaction on the session holds back the notices,
  // so nothing is known then.
  Seen Observe() {
    Seen s;
    s.generation = generation_;
    s.local = LocalCommits(id_);
    if (client_) {
      s.epoch = clientEpoch_;
      s.valid = session_->Epoch() == clientEpoch_;
      return s;
    }
    if (session_->clientActive) return s;
    if (session_->Listen(id_) != 0) return s;
    s.epoch = session_->Epoch();
    s.valid = session_->Changes(id_, &s.notices);
    return s;
  }
  bool Current(const Seen& s) {
    if (!s.valid || s.generation != generation_ || s.epoch != session_->Epoch()) return false;
    if (LocalCommits(id_) != s.local) return false;
    if (client_) return true;
    uint64_t notices = 0;
    return session_->Changes(id_, &notices) && notices == s.notices;
  }
  // Called before a read call's statement: what it sees is at least as new as this.
  void NoteRead() {
    lastRead_ = Observe();
    ++readSerial_;
  }
  void NoteRead(const Seen& seen) {
    lastRead_ = seen;
    ++readSerial_;
  }

  // The entry after (before, when not `forward`) (encoded, position) on `key` (kPhysical: the
  // record after `position`), from the rows read ahead when they still hold.
  int16_t SeekAhead(int key, bool forward, std::string_view encoded, uint32_t position,
                    IndexEntry* entry, std::string* data) {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    Ahead& a = ahead_[key];
    const bool continues = a.following && a.forward == forward && a.fromPosition == position &&
                           (key == kPhysical || a.fromKey == encoded);
    if (continues && Current(a.seen)) {
      if (a.next == a.rows.size()) {
        if (a.atEnd) {
          NoteRead(a.seen);
          return status::kEndOfFile;
        }
        a.batch = std::min(a.batch * 2, a.cap);
        if (!TakeAhead(a, key, forward))
          if (int16_t st = Fill(a, key, forward, encoded, position); st != 0) return st;
      }
    } else {
      a.batch = std::min(Ahead::kFirstBatch, a.cap);
      if (int16_t st = Fill(a, key, forward, encoded, position); st != 0) return st;
    }
    if (a.next == a.rows.size()) {
      NoteRead(a.seen);
      return status::kEndOfFile;
    }
    const Ahead::Row& row = a.rows[a.next++];
    a.fromKey.assign(row.key);
    a.fromPosition = row.position;
    entry->key.assign(row.key);
    entry->position = row.position;
    data->assign(row.data);
    // A served batch lets go of its reply: a file's walks hold no more than the batches in hand.
    if (a.next == a.rows.size()) {
      a.rows.clear();
      a.result.reset();
      a.next = 0;
    }
    NoteRead(a.seen);
    return 0;
  }

  // The statement for up to `want` rows from (encoded, position) on, with the positions handed
  // out in the file so far (at least its records). The limit stands in the text (a few batch
  // sizes): a plan made for an unknown limit would not walk the index.
  // With `skip`, the rows start `skip` entries further on, one before the batch: that one is to
  // be the last of the batch in between.
  std::string BatchStatement(const Ahead& a, int key, bool forward, std::string_view encoded,
                             uint32_t position, size_t want, Params* params,
                             size_t skip = 0) const {
    const std::string limit = (skip > 0 ? " OFFSET " + std::to_string(skip - 1) : std::string()) +
                              " LIMIT " + std::to_string(want + (skip > 0 ? 1 : 0));
    const std::string issued =
        ", (SELECT next_pos - 1 FROM werkora_files WHERE id = " + std::to_string(id_) + ")";
    if (key == kPhysical) {
      params->Int8(position);
      return "SELECT pos, NULL::bytea, data" + issued + " FROM " + rec_ +
             (forward ? " WHERE pos > $1::int8 ORDER BY pos"
                      : " WHERE pos < $1::int8 ORDER BY pos DESC") +
             limit;
    }
    params->Bytes(encoded).Int(static_cast<int32_t>(position));
    const std::string entries =
        "(SELECT k, pos FROM " + EntryTable(id_, key) +
        (forward ? " WHERE (k, pos) > ($1::bytea, $2::int4) ORDER BY k, pos"
                 : " WHERE (k, pos) < ($1::bytea, $2::int4) ORDER BY k DESC, pos DESC") +
        limit + ") e";
    // Each entry's record by its position; for a file that is small against the batch, a join
    // instead, which lets the server read the whole record table at once where that is cheaper.
    // Offered for a large file, the planner would read all of it for every batch.
    if (a.issued >= 0 && a.issued <= static_cast<int64_t>(Ahead::kJoinWithin * want))
      return "SELECT e.pos, e.k, r.data" + issued + " FROM " + entries + " LEFT JOIN " + rec_ +
             " r ON r.pos = e.pos";
    return "SELECT e.pos, e.k, (SELECT data FROM " + rec_ + " r WHERE r.pos = e.pos)" + issued +
           " FROM " + entries;
  }

  // Reads the next batch of rows from (encoded, position) on into `a`.
  int16_t Fill(Ahead& a, int key, bool forward, std::string_view encoded, uint32_t position) {
    DropFlights(a);
    a.following = false;
    a.rows.clear();
    a.result.reset();
    a.next = 0;
    a.walked = 0;
    a.seen = Observe();
    // Unknown changes: a batch could not be trusted past this call.
    const size_t want = a.seen.valid ? a.batch : 1;
    Params params;
    const std::string sql = BatchStatement(a, key, forward, encoded, position, want, &params);
    int16_t st = 0;
    Result r = Run(*session_, sql, params, &st);
    if (!r) return st;
    if (int16_t loaded = Load(a, key, forward, std::move(r), want); loaded != 0) return loaded;
    // The rows follow this reference, not the last row an earlier walk was served: an empty batch
    // must not pass for the end of that walk.
    a.fromKey.assign(encoded);
    a.fromPosition = position;
    SendAhead(a, key, forward);
    return 0;
  }

  void DropFlights(Ahead& a) {
    for (const Ahead::Flight& f : a.flights) f.session->DropAhead(&a);
    a.flights.clear();
  }

  // The batch asked for ahead, when it came, nothing changed since it was asked for and it
  // continues the rows served.
  bool TakeAhead(Ahead& a, int key, bool forward) {
    if (a.flights.empty()) return false;
    const Ahead::Flight f = a.flights.front();
    a.flights.erase(a.flights.begin());
    Result r(f.session->TakeAhead(&a));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || !Current(f.seen)) {
      DropFlights(a);
      return false;
    }
    a.following = false;
    a.seen = f.seen;
    a.batch = f.want;
    const std::string lastKey = a.fromKey;
    const uint32_t lastPosition = a.fromPosition;
    if (Load(a, key, forward, std::move(r), f.want, f.bounded) != 0) {
      DropFlights(a);
      return false;
    }
    // Read on another connection, perhaps a moment later: it must start where the served rows
    // end, or a commit came between the two.
    if (f.bounded && !a.bound.matches(key == kPhysical, lastKey, lastPosition)) {
      DropFlights(a);
      a.rows.clear();
      a.result.reset();
      a.following = false;
      return false;
    }
    if (f.session != session_.get()) g_secondBatches.fetch_add(1, std::memory_order_relaxed);
    if (a.atEnd) DropFlights(a);
    SendAhead(a, key, forward);
    return true;
  }

  // A walk that went on through a few batches asks for the next one before it needs it, so that
  // the server reads it while the rows at hand are served; a long walk asks for the one after it
  // on a second connection as well, so that the server reads both at once. Not while a write or
  // a client transaction uses the session: those would wait for them.
  void SendAhead(Ahead& a, int key, bool forward) {
    if (a.atEnd || a.rows.empty() || !a.seen.valid || client_ || session_->clientActive ||
        session_->writing > 0)
      return;
    const Seen seen = Observe();
    if (!seen.valid) return;
    const Ahead::Row& last = a.rows.back();
    auto send = [&](PgSession* on, size_t want, size_t skip) {
      Params params;
      const std::string sql =
          BatchStatement(a, key, forward, last.key, last.position, want, &params, skip);
      int16_t st = 0;
      const std::string name = on->Prepared(sql, params.Count(), &st);
      if (name.empty()) return false;
      std::vector<const char*> values;
      std::vector<int> lengths, formats;
      params.Fill(&values, &lengths, &formats);
      if (!on->SendAhead(&a, name, params.Count(), values.data(), lengths.data(), formats.data()))
        return false;
      a.flights.push_back({on, want, seen, skip > 0});
      return true;
    };
    if (a.flights.empty()) {
      const size_t want = std::min(a.batch * 2, a.cap);
      if (want < Ahead::kAheadFrom || !send(session_.get(), want, 0)) return;
    }
    if (a.flights.size() != 1 || a.flights[0].want < Ahead::kBeyondFrom) return;
    const Ahead::Flight& next = a.flights[0];
    // Past every record of the file: nothing to read.
    if (a.issued >= 0 && a.walked + next.want >= static_cast<uint64_t>(a.issued)) return;
    PgSession* other = next.session == session_.get() ? session_->Reader() : session_.get();
    if (other != nullptr) send(other, std::min(next.want * 2, a.cap), next.want);
  }

  // Takes a batch's reply for `want` rows into `a`.
  // `bounded`: the first row stands before the batch, and is kept aside in `a.bound`.
  int16_t Load(Ahead& a, int key, bool forward, Result r, size_t want, bool bounded = false) {
    a.rows.clear();
    a.next = 0;
    const int n = PQntuples(r.get());
    size_t bytes = 0;
    a.rows.resize(n);
    for (int i = 0; i < n; ++i) {
      // An entry without its record.
      if (PQgetisnull(r.get(), i, 2)) {
        a.rows.clear();
        return status::kIoError;
      }
      Ahead::Row& row = a.rows[i];
      row.position = static_cast<uint32_t>(GetInt(r.get(), i, 0));
      if (key != kPhysical) row.key = ViewBytes(r.get(), i, 1);
      row.data = ViewBytes(r.get(), i, 2);
      bytes += row.data.size();
    }
    if (n > 0 && !PQgetisnull(r.get(), 0, 3)) a.issued = GetInt8(r.get(), 0, 3);
    if (n > 0 && bytes > 0)
      a.cap = std::clamp<size_t>(Ahead::kMaxBytes * n / bytes, 1, Ahead::kMaxBatch);
    // The rows come in the subquery's order; a sort here keeps that true whatever the plan.
    auto before = [forward](const Ahead::Row& x, const Ahead::Row& y) {
      const int c = x.key.compare(y.key);
      const bool less = c < 0 || (c == 0 && x.position < y.position);
      return forward ? less : (c > 0 || (c == 0 && x.position > y.position));
    };
    if (!std::is_sorted(a.rows.begin(), a.rows.end(), before))
      std::sort(a.rows.begin(), a.rows.end(), before);
    a.bound = Ahead::Bound();
    if (bounded) {
      if (a.rows.empty()) return status::kIoError;
      a.bound.present = true;
      a.bound.key.assign(a.rows.front().key);
      a.bound.position = a.rows.front().position;
      a.rows.erase(a.rows.begin());
    }
    a.result = std::move(r);
    a.atEnd = a.rows.size() < want;
    a.walked += a.rows.size();
    a.forward = forward;
    a.following = true;
    return 0;
  }

  bool HasKey(int key) const {
    for (int k : keys_)
      if (k == key) return true;
    return false;
  }

  int16_t RequireWrite() const {
    if (readOnly_) return status::kAccessDenied;
    if (!op_.owns_lock()) return status::kNoTransaction;
    if (session_->Epoch() != opEpoch_) return status::kRecordManagerInactive;
    return 0;
  }

  static constexpr int16_t kBeyondOrMissing = -1;

  // A change of exactly one row: `missing` when none was there (kBeyondOrMissing: a part change
  // of the record at $1).
  int16_t Change(const std::string& sql, const Params& params,
                 int16_t missing = status::kInvalidRecordAddress) {
    generation_ = NextGeneration();
    int16_t st = 0;
    Result r = Run(*session_, sql, params, &st);
    if (!r) return st;
    if (std::strcmp(PQcmdTuples(r.get()), "1") == 0) return 0;
    return missing == kBeyondOrMissing ? BeyondOrMissing(FirstInt(params)) : missing;
  }

  // Why a change of a part found no row: 103 for a record whose end lies before the part, 43
  // when there is none.
  int16_t BeyondOrMissing(uint32_t position) {
    std::string part;
    uint64_t size = 0;
    const int16_t st = ReadRecordPart(position, 0, 0, &part, &size);
    return st == 0 ? status::kChunkOffsetTooBig : st;
  }

  int64_t Count(const std::string& sql, const Params& params) {
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    NoteRead();
    int16_t st = 0;
    Result r = Run(*session_, sql, params, &st);
    return r && PQntuples(r.get()) == 1 ? GetInt8(r.get(), 0, 0) : 0;
  }

  int16_t EndClient(bool commit) {
    generation_ = NextGeneration();
    if (!client_) return status::kNoTransaction;
    if (op_.owns_lock()) return status::kInvalidOperation;
    std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
    int16_t st = 0;
    if (session_->Epoch() != clientEpoch_) {
      // The connection went, and the server dropped the transaction with it.
      st = status::kRecordManagerInactive;
    } else if (session_->clientSerial != clientSerial_) {
      st = status::kIoError;
    } else if (session_->clientActive) {
      // The first file to end the transaction ends it for all its files.
      st = Simple(*session_, commit ? "COMMIT" : "ROLLBACK");
      session_->clientActive = false;
      session_->clientResult = st;
    } else {
      st = session_->clientResult;
    }
    if (st != 0 || !commit) meta_ = std::move(clientMetaBefore_);
    if (st == 0 && commit) NoteLocalCommit(id_);
    client_ = false;
    return commit ? st : 0;
  }

  std::shared_ptr<PgSession> session_;
  int32_t id_;
  std::vector<int> keys_;
  StoreMeta meta_;
  bool readOnly_;
  std::string rec_;
  uint64_t generation_ = 0;
  uint64_t readSerial_ = 0;
  Seen lastRead_;
  std::map<int, Ahead> ahead_;  // by key number, kPhysical for physical order
  // An operation (Begin ... Commit) holds the session for its length.
  std::unique_lock<std::recursive_mutex> op_;
  uint64_t opEpoch_ = 0;
  std::unique_ptr<StoreMeta> metaBefore_;
  bool client_ = false;
  uint64_t clientSerial_ = 0;
  uint64_t clientEpoch_ = 0;
  StoreMeta clientMetaBefore_;
};

// The shared sessions live while a file of theirs is open (the files hold them).
std::mutex g_sharedMu;
std::map<std::string, std::weak_ptr<PgSession>>& SharedSessions() {
  static auto* sessions = new std::map<std::string, std::weak_ptr<PgSession>>();
  return *sessions;
}

void SilentNotices(void*, const char*) {}

}  // namespace

std::string ServerSettings::Key() const {
  return host + '\n' + port + '\n' + dbname + '\n' + user + '\n' + sslmode;
}

namespace {

// ReadServerSettings, and whether the file has a [Server] section at all.
int16_t ReadSettingsFile(const std::string& directory, ServerSettings* out, bool* found,
                         bool* section) {
  *found = false;
  *section = false;
  std::ifstream in(directory + "/engine.ini");
  if (!in) return 0;
  *found = true;
  ServerSettings s;
  bool inServer = false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    if (line.front() == '[') {
      inServer = Lower(line) == "[server]";
      *section = *section || inServer;
      continue;
    }
    const size_t eq = line.find('=');
    if (!inServer || eq == std::string::npos) continue;
    const std::string name = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    // Anything else, a password above all, is not taken from the data directory.
    if (name == "host") s.host = value;
    if (name == "port") s.port = value;
    if (name == "dbname") s.dbname = value;
    if (name == "user") s.user = value;
    if (name == "sslmode") s.sslmode = value;
  }
  if (in.bad() || s.dbname.empty()) return status::kIoError;
  if (s.sslmode.empty() && !IsLocalHost(s.host)) s.sslmode = "verify-full";
  *out = s;
  return 0;
}

}  // namespace

int16_t ReadServerSettings(const std::string& directory, ServerSettings* out, bool* found) {
  bool section = false;
  return ReadSettingsFile(directory, out, found, &section);
}

int16_t FindServerDirectory(const std::string& path, ServerSettings* out, bool* found,
                            std::string* below) {
  *found = false;
  std::error_code ec;
  std::filesystem::path file = std::filesystem::absolute(path, ec);
  if (ec) file = path;
  file = file.lexically_normal();
  std::string rest = file.filename().string();
  std::filesystem::path dir = file.parent_path();
  for (bool own = true;; own = false) {
    const std::string folder = dir.empty() ? std::string("/") : dir.string();
    bool section = false;
    const int16_t st = ReadSettingsFile(folder, out, found, &section);
    // Further up, an engine.ini without a [Server] section is some other program's.
    if (*found && !own && !section) {
      *found = false;
    } else if (st != 0 || *found) {
      *below = rest;
      return st;
    }
    if (dir.empty() || dir == dir.root_path()) return 0;
    rest = dir.filename().string() + "/" + rest;
    dir = dir.parent_path();
  }
}

std::string ServerSettingsText(const ServerSettings& s) {
  std::ostringstream out;
  out << "[Server]\n";
  if (!s.host.empty()) out << "host=" << s.host << "\n";
  if (!s.port.empty()) out << "port=" << s.port << "\n";
  out << "dbname=" << s.dbname << "\n";
  if (!s.user.empty()) out << "user=" << s.user << "\n";
  if (!s.sslmode.empty()) out << "sslmode=" << s.sslmode << "\n";
  return out.str();
}

std::string FoldName(std::string_view name) {
  std::string out(name);
  for (char& ch : out) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch == '\\') ch = '/';
  }
  return out;
}

// --- sessions ------------------------------------------------------------------------------

// A connection inherited through fork belongs to the parent: finishing it here would end the
// parent's session, so the child only forgets it.
void PgSession::Forget() {
  if (conn_ && owner_ == ProcessId()) PQfinish(conn_);
  conn_ = nullptr;
  aheadOwner_ = nullptr;
  aheadSent_ = false;
  for (auto& [owner, result] : aside_) PQclear(result);
  aside_.clear();
}

PgSession::~PgSession() {
  Forget();
}

int16_t PgSession::Connect(const ServerSettings& settings, std::shared_ptr<PgSession>* out) {
  std::shared_ptr<PgSession> s(new PgSession(settings));
  if (int16_t st = s->Open(); st != 0) return st;
  *out = std::move(s);
  return 0;
}

int16_t PgSession::Shared(const ServerSettings& settings, std::shared_ptr<PgSession>* out) {
  std::lock_guard<std::mutex> lock(g_sharedMu);
  auto& slot = SharedSessions()[settings.Key()];
  std::shared_ptr<PgSession> session = slot.lock();
  if (!session) {
    if (int16_t st = Connect(settings, &session); st != 0) {
      SharedSessions().erase(settings.Key());
      return st;
    }
    slot = session;
  }
  *out = std::move(session);
  return 0;
}

bool PgSession::InUse(const ServerSettings& settings) {
  std::lock_guard<std::mutex> lock(g_sharedMu);
  auto it = SharedSessions().find(settings.Key());
  return it != SharedSessions().end() && !it->second.expired();
}

int16_t PgSession::Open() {
  std::vector<const char*> keys, values;
  auto add = [&](const char* k, const std::string& v) {
    if (v.empty()) return;
    keys.push_back(k);
    values.push_back(v.c_str());
  };
  add("host", settings_.host);
  add("port", settings_.port);
  add("dbname", settings_.dbname);
  add("user", settings_.user);
  add("sslmode", settings_.sslmode);
  // Who holds a lock, for the administrator: the workstation's process and host.
  const std::string app = "werkora " + std::to_string(ProcessId()) + " " + HostName();
  static const std::string timeout = "10";
  add("application_name", app);
  add("connect_timeout", timeout);
  keys.push_back(nullptr);
  values.push_back(nullptr);
  Forget();
  broken_ = false;
  conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
  owner_ = ProcessId();
  ++epoch_;
  prepared_.clear();
  notices_.clear();
  clientActive = false;
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    return status::kRecordManagerInactive;
  }
  // The server's notices (a catalogue that exists already) are nothing to show or log.
  PQsetNoticeProcessor(conn_, SilentNotices, nullptr);
  // A statement that waits for a lock waits as long as a locking read does.
  const std::string set = "SET lock_timeout = " + std::to_string(LockWaitMs());
  Result r(PQexec(conn_, set.c_str()));
  if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) return status::kRecordManagerInactive;
  return 0;
}

// Inside a write or a client transaction a lost connection is not replaced: what ran on it is
// gone, and the statement that follows (a commit above all) must fail rather than run alone on a
// new connection.
int16_t PgSession::Ensure() {
  if (conn_ && owner_ != ProcessId()) {
    // A forked child starts with sessions of its own and none of the parent's locks.
    Forget();
    clientActive = false;
    writing = 0;
  }
  SettleAhead();
  if (conn_ && !broken_ && PQstatus(conn_) == CONNECTION_OK) return 0;
  if (writing > 0 || clientActive) return status::kRecordManagerInactive;
  return Open();
}

int16_t PgSession::FinishClient(bool commit) {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  if (!clientActive) return 0;
  const int16_t st = Simple(*this, commit ? "COMMIT" : "ROLLBACK");
  clientActive = false;
  clientResult = st;
  return st;
}

void PgSession::Drop() {
  std::lock_guard<std::recursive_mutex> lock(mu_);
  Forget();
}

int16_t PgSession::Listen(int32_t fileId) {
  // Listened to on this connection already: a batch on its way stays there and is not waited for.
  if (conn_ && !broken_ && owner_ == ProcessId() && notices_.count(fileId)) return 0;
  if (int16_t st = Ensure(); st != 0) return st;
  if (notices_.count(fileId)) return 0;
  // Inside a transaction a LISTEN would begin only at its commit.
  if (clientActive || writing > 0) return status::kInvalidOperation;
  if (int16_t st = Simple(*this, "LISTEN " + Channel(fileId)); st != 0) return st;
  notices_[fileId] = 0;
  return 0;
}

namespace {
// Tests hold the notices back to stand for one still on its way.
std::atomic<bool> noticesHeld{false};
}  // namespace

void PgHoldNoticesForTests(bool hold) {
  noticesHeld = hold;
}

bool PgSession::Changes(int32_t fileId, uint64_t* count) {
  if (!conn_ || broken_ || owner_ != ProcessId() || PQstatus(conn_) != CONNECTION_OK) return false;
  auto it = notices_.find(fileId);
  if (it == notices_.end()) return false;
  if (noticesHeld) {
    *count = it->second;
    return true;
  }
  // What came with a reply is in libpq's queue already. The socket is read for notices that
  // came on their own at most once per kDrainEvery: a read per Get Next served from memory cost
  // more than the rest of the call.
  const auto now = std::chrono::steady_clock::now();
  if (now - lastDrain_ >= kDrainEvery) {
    if (!PQconsumeInput(conn_)) return false;
    lastDrain_ = now;
    // libpq reads nothing past a reply that is not taken, notices neither: one sent ahead that
    // has come is put aside.
    if (aheadSent_ && !PQisBusy(conn_)) SettleAhead();
  }
  const size_t prefix = std::strlen(kChannelPrefix);
  while (PGnotify* n = PQnotifies(conn_)) {
    if (std::strncmp(n->relname, kChannelPrefix, prefix) == 0) {
      auto f = notices_.find(static_cast<int32_t>(std::atol(n->relname + prefix)));
      if (f != notices_.end()) ++f->second;
    }
    PQfreemem(n);
  }
  *count = it->second;
  return true;
}

bool PgSession::SendAhead(const void* owner, const std::string& name, int count,
                          const char* const* values, const int* lengths, const int* formats) {
  // Another walk's batch on its way is kept for it; one of this owner's is stale now.
  SettleAhead();
  DropAhead(owner);
  if (!conn_ || broken_ || owner_ != ProcessId() || PQstatus(conn_) != CONNECTION_OK) return false;
  if (PQsendQueryPrepared(conn_, name.c_str(), count, values, lengths, formats, 1) != 1)
    return false;
  g_roundTrips.fetch_add(1, std::memory_order_relaxed);
  aheadOwner_ = owner;
  aheadSent_ = true;
  return true;
}

void PgSession::SettleAhead() {
  if (!aheadSent_) return;
  aheadSent_ = false;
  // One statement: its result, then none. A lost connection gives its error result.
  PGresult* kept = nullptr;
  while (PGresult* r = PQgetResult(conn_)) {
    PQclear(kept);
    kept = r;
  }
  PGresult*& slot = aside_[aheadOwner_];
  PQclear(slot);
  slot = kept;
  aheadOwner_ = nullptr;
}

pg_result* PgSession::TakeAhead(const void* owner) {
  if (aheadSent_ && aheadOwner_ == owner) SettleAhead();
  auto it = aside_.find(owner);
  if (it == aside_.end()) return nullptr;
  PGresult* r = it->second;
  aside_.erase(it);
  return r;
}

void PgSession::DropAhead(const void* owner) {
  PQclear(TakeAhead(owner));
}

PgSession* PgSession::Reader() {
  if (readerRefused_ == epoch_ + 1) return nullptr;
  if (!reader_) {
    std::shared_ptr<PgSession> reader;
    if (Connect(settings_, &reader) != 0) {
      readerRefused_ = epoch_ + 1;
      return nullptr;
    }
    reader_ = std::move(reader);
  }
  if (reader_->Ensure() != 0) return nullptr;
  return reader_.get();
}

uint64_t PgSecondConnectionBatches() {
  return g_secondBatches.load(std::memory_order_relaxed);
}

uint64_t PgRoundTrips() {
  return g_roundTrips.load(std::memory_order_relaxed);
}

int PgSession::BackendPid() const {
  return conn_ ? PQbackendPID(conn_) : 0;
}

std::string PgSession::Prepared(const std::string& sql, int params, int16_t* status) {
  if (auto it = prepared_.find(sql); it != prepared_.end()) return it->second;
  SettleAhead();
  const std::string name = "s" + std::to_string(prepared_.size());
  g_roundTrips.fetch_add(1, std::memory_order_relaxed);
  Result r(PQprepare(conn_, name.c_str(), sql.c_str(), params, nullptr));
  if (!r || PQresultStatus(r.get()) != PGRES_COMMAND_OK) {
    *status = FailureOf(conn_, r.get());
    if (*status == status::kRecordManagerInactive) MarkBroken();
    return std::string();
  }
  prepared_.emplace(sql, name);
  return name;
}

// --- locks ---------------------------------------------------------------------------------

PgLocks::~PgLocks() {
  ReleaseOpen();
}

bool PgLocks::Ask(const char* sql, int32_t second, int16_t* status) {
  std::lock_guard<std::recursive_mutex> lock(session_->Mutex());
  Result r = Run(*session_, sql, Params().Int(fileId_).Int(second), status);
  return r && PQntuples(r.get()) == 1 && GetBool(r.get(), 0, 0);
}

bool PgLocks::Lost() const {
  return epoch_ != 0 && session_->Epoch() != epoch_;
}

int16_t PgLocks::HoldOpen(bool exclusive) {
  if (openHeld_ && openExclusive_ == exclusive && !Lost()) return 0;
  int16_t st = 0;
  const bool taken = Ask(exclusive ? "SELECT pg_try_advisory_lock($1::int4, $2::int4)"
                                   : "SELECT pg_try_advisory_lock_shared($1::int4, $2::int4)",
                         0, &st);
  if (st != 0) return st;
  if (!taken) return status::kIncompatibleMode;
  if (openHeld_ && !Lost()) {
    Ask(openExclusive_ ? "SELECT pg_advisory_unlock($1::int4, $2::int4)"
                       : "SELECT pg_advisory_unlock_shared($1::int4, $2::int4)",
        0, &st);
  }
  openHeld_ = true;
  openExclusive_ = exclusive;
  epoch_ = session_->Epoch();
  return 0;
}

int16_t PgLocks::Renew() {
  const bool exclusive = openExclusive_;
  openHeld_ = false;
  ForgetAll();
  epoch_ = 0;
  return HoldOpen(exclusive);
}

void PgLocks::ReleaseOpen() {
  if (!openHeld_) return;
  if (!Lost()) {
    int16_t st = 0;
    Ask(openExclusive_ ? "SELECT pg_advisory_unlock($1::int4, $2::int4)"
                       : "SELECT pg_advisory_unlock_shared($1::int4, $2::int4)",
        0, &st);
  }
  openHeld_ = false;
}

bool PgLocks::OpenElsewhere() {
  int16_t st = 0;
  const bool free =
      Ask("SELECT CASE WHEN pg_try_advisory_lock($1::int4, $2::int4) "
          "THEN pg_advisory_unlock($1::int4, $2::int4) ELSE false END",
          0, &st);
  return !free;
}

int16_t PgLocks::TakeRecord(uint32_t position) {
  if (Lost()) return status::kRecordManagerInactive;
  int16_t st = 0;
  const bool taken =
      Ask("SELECT pg_try_advisory_lock($1::int4, $2::int4)", static_cast<int32_t>(position), &st);
  if (st != 0) return st;
  return taken ? 0 : status::kRecordLocked;
}

void PgLocks::DropRecord(uint32_t position) {
  if (Lost()) return;
  int16_t st = 0;
  Ask("SELECT pg_advisory_unlock($1::int4, $2::int4)", static_cast<int32_t>(position), &st);
}

bool PgLocks::RecordHeldElsewhere(uint32_t position) {
  int16_t st = 0;
  const bool free =
      Ask("SELECT CASE WHEN pg_try_advisory_lock($1::int4, $2::int4) "
          "THEN pg_advisory_unlock($1::int4, $2::int4) ELSE false END",
          static_cast<int32_t>(position), &st);
  return !free;
}

// --- the factory ---------------------------------------------------------------------------

int16_t PgStoreFactory::Open(std::shared_ptr<PgSession> session, const std::string& name,
                             bool readOnly, std::unique_ptr<RecordStore>* out, int32_t* fileId) {
  std::lock_guard<std::recursive_mutex> lock(session->Mutex());
  int16_t st = 0;
  Result r = Run(*session,
                 "SELECT id, keys, create_buffer, owner_salt, owner_hash, owner_mode "
                 "FROM werkora_files WHERE path = $1::text",
                 Params().Bytes(name), &st);
  if (!r) return st;
  if (PQntuples(r.get()) == 0) return status::kFileNotFound;
  StoreMeta meta;
  meta.createBuffer = GetBytes(r.get(), 0, 2);
  meta.ownerSalt = GetBytes(r.get(), 0, 3);
  meta.ownerHash = GetBytes(r.get(), 0, 4);
  meta.ownerMode = static_cast<uint8_t>(GetInt(r.get(), 0, 5));
  *fileId = GetInt(r.get(), 0, 0);
  *out = std::make_unique<PgStore>(std::move(session), *fileId, KeysOf(GetBytes(r.get(), 0, 1)),
                                   std::move(meta), readOnly);
  return 0;
}

std::unique_ptr<RecordStore> PgStoreFactory::Attach(const RecordStore& store,
                                                    std::shared_ptr<PgSession> session) {
  const auto* pg = dynamic_cast<const PgStore*>(&store);
  if (!pg) return nullptr;
  return std::make_unique<PgStore>(std::move(session), pg->Id(), pg->Keys(), pg->Meta(),
                                   pg->ReadOnly());
}

std::vector<int> PgStoreFactory::KeyNumbers(const RecordStore& store) {
  const auto* pg = dynamic_cast<const PgStore*>(&store);
  return pg ? pg->Keys() : std::vector<int>();
}

namespace {

// Inside a transaction: 0 when no workstation has the file open (its open hold is then kept off
// to the transaction's end), else 85. A file open anywhere is not taken away from its users.
int16_t OpenNowhere(PgSession& session, int32_t id) {
  int16_t st = 0;
  Result free =
      Run(session, "SELECT pg_try_advisory_xact_lock($1::int4, 0)", Params().Int(id), &st);
  if (!free) return st;
  return GetBool(free.get(), 0, 0) ? status::kSuccess : status::kFileLocked;
}

// Inside a transaction under the catalogue lock: the file of the catalogue row (id, keys) goes
// with its tables, unless any workstation has it open (85).
int16_t DropFile(PgSession& session, const pg_result* row) {
  const int32_t id = GetInt(row, 0, 0);
  int16_t st = OpenNowhere(session, id);
  if (st != 0) return st;
  std::string drop = "DROP TABLE IF EXISTS " + RecordTable(id);
  for (int key : KeysOf(GetBytes(row, 0, 1))) drop += ", " + EntryTable(id, key);
  if ((st = Simple(session, drop)) != 0) return st;
  Run(session, "DELETE FROM werkora_files WHERE id = $1::int4", Params().Int(id), &st);
  return st;
}

// A change of the catalogue as one server transaction under its lock: `change` answers 0 to
// commit, or the status to answer after the rollback.
template <typename Change>
int16_t ChangeCatalogue(PgSession& session, Change change) {
  std::lock_guard<std::recursive_mutex> lock(session.Mutex());
  if (int16_t st = Simple(session, "BEGIN"); st != 0) return st;
  int16_t st = 0;
  Run(session, "SELECT pg_advisory_xact_lock($1::int4, 0)", Params().Int(kCatalogueLock), &st);
  if (st == 0) st = change();
  if (st == 0) st = Simple(session, "COMMIT");
  if (st != 0) Simple(session, "ROLLBACK");
  return st;
}

}  // namespace

int16_t PgStoreFactory::Remove(std::shared_ptr<PgSession> session, const std::string& name) {
  return ChangeCatalogue(*session, [&]() -> int16_t {
    int16_t st = 0;
    Result row = Run(*session, "SELECT id, keys FROM werkora_files WHERE path = $1::text",
                     Params().Bytes(name), &st);
    if (!row) return st;
    if (PQntuples(row.get()) != 1) return status::kFileNotFound;
    return DropFile(*session, row.get());
  });
}

int16_t PgStoreFactory::Rename(std::shared_ptr<PgSession> session, const std::string& name,
                               const std::string& to) {
  return ChangeCatalogue(*session, [&]() -> int16_t {
    int16_t st = 0;
    Result row = Run(*session, "SELECT id FROM werkora_files WHERE path = $1::text",
                     Params().Bytes(name), &st);
    if (!row) return st;
    if (PQntuples(row.get()) != 1) return status::kFileNotFound;
    if (to == name) return status::kSuccess;
    const int32_t id = GetInt(row.get(), 0, 0);
    Result taken =
        Run(*session, "SELECT 1 FROM werkora_files WHERE path = $1::text", Params().Bytes(to), &st);
    if (!taken) return st;
    if (PQntuples(taken.get()) != 0) return status::kFileAlreadyExists;
    if ((st = OpenNowhere(*session, id)) != 0) return st;
    Run(*session, "UPDATE werkora_files SET path = $2::text WHERE id = $1::int4",
        Params().Int(id).Bytes(to), &st);
    return st;
  });
}

int16_t PgStoreFactory::Replace(std::shared_ptr<PgSession> session,
                                const std::vector<std::pair<std::string, std::string>>& pairs) {
  const int16_t result = ChangeCatalogue(*session, [&]() -> int16_t {
    CrashPoint("replace-intent-written");
    for (size_t i = 0; i < pairs.size(); ++i) {
      const auto& [copy, target] = pairs[i];
      int16_t st = 0;
      Result row = Run(*session, "SELECT id FROM werkora_files WHERE path = $1::text",
                       Params().Bytes(copy), &st);
      if (!row) return st;
      if (PQntuples(row.get()) != 1) return status::kFileNotFound;
      const int32_t id = GetInt(row.get(), 0, 0);
      if ((st = OpenNowhere(*session, id)) != 0) return st;
      Result old = Run(*session, "SELECT id, keys FROM werkora_files WHERE path = $1::text",
                       Params().Bytes(target), &st);
      if (!old) return st;
      if (PQntuples(old.get()) == 1)
        if ((st = DropFile(*session, old.get())) != 0) return st;
      Run(*session, "UPDATE werkora_files SET path = $2::text WHERE id = $1::int4",
          Params().Int(id).Bytes(target), &st);
      if (st != 0) return st;
      if (i == 0) CrashPoint("replace-first-rename");
    }
    return status::kSuccess;
  });
  if (result == status::kSuccess) CrashPoint("replace-before-intent-removed");
  return result;
}

int16_t PgStoreFactory::Create(std::shared_ptr<PgSession> session, const std::string& name,
                               const StoreMeta& meta, const std::vector<int>& keyNumbers) {
  for (size_t i = 0; i < keyNumbers.size(); ++i) {
    if (keyNumbers[i] < 0 || keyNumbers[i] > 255) return status::kInvalidKeyNumber;
    for (size_t j = 0; j < i; ++j)
      if (keyNumbers[j] == keyNumbers[i]) return status::kInvalidKeyNumber;
  }
  const int16_t st = ChangeCatalogue(*session, [&]() -> int16_t {
    int16_t st = Simple(*session,
                        "CREATE TABLE IF NOT EXISTS werkora_files (id serial PRIMARY KEY, "
                        "path text NOT NULL UNIQUE, keys bytea NOT NULL, create_buffer bytea NOT "
                        "NULL, owner_salt bytea NOT NULL, owner_hash bytea NOT NULL, owner_mode "
                        "int4 NOT NULL, next_pos int8 NOT NULL DEFAULT 1)");
    if (st != 0) return st;
    Result old = Run(*session, "SELECT id, keys FROM werkora_files WHERE path = $1::text",
                     Params().Bytes(name), &st);
    if (!old) return st;
    if (PQntuples(old.get()) == 1)
      if ((st = DropFile(*session, old.get())) != 0) return st;
    Result added = Run(*session,
                       "INSERT INTO werkora_files (path, keys, create_buffer, owner_salt, "
                       "owner_hash, owner_mode) VALUES ($1::text, $2::bytea, $3::bytea, "
                       "$4::bytea, $5::bytea, $6::int4) RETURNING id",
                       Params()
                           .Bytes(name)
                           .Bytes(KeysText(keyNumbers))
                           .Bytes(meta.createBuffer)
                           .Bytes(meta.ownerSalt)
                           .Bytes(meta.ownerHash)
                           .Int(meta.ownerMode),
                       &st);
    if (!added) return st;
    const int32_t id = GetInt(added.get(), 0, 0);
    std::string ddl =
        "CREATE TABLE " + RecordTable(id) + " (pos integer PRIMARY KEY, data bytea NOT NULL)";
    for (int key : keyNumbers)
      ddl += "; CREATE TABLE " + EntryTable(id, key) +
             " (k bytea NOT NULL, pos integer NOT NULL, PRIMARY KEY (k, pos))";
    return Simple(*session, ddl);
  });
  return st == status::kSuccess || st == status::kRecordManagerInactive || st == status::kFileLocked
             ? st
             : status::kCreateIoError;
}

int16_t PgStoreFactory::Holders(std::shared_ptr<PgSession> session, const std::string& name,
                                std::vector<PgHolder>* holders) {
  std::lock_guard<std::recursive_mutex> lock(session->Mutex());
  holders->clear();
  int16_t st = 0;
  Result file = Run(*session, "SELECT id FROM werkora_files WHERE path = $1::text",
                    Params().Bytes(name), &st);
  if (!file) return st;
  if (PQntuples(file.get()) != 1) return status::kFileNotFound;
  // Locks on (file id, n) with n >= 0: the open hold on 0, records on their positions. The file's
  // write lock lives only as long as a write.
  Result r = Run(*session,
                 "SELECT coalesce(a.application_name, ''), l.pid, l.objid::int8, "
                 "l.mode = 'ExclusiveLock' FROM pg_locks l LEFT JOIN pg_stat_activity a ON "
                 "a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 2 "
                 "AND l.database = (SELECT oid FROM pg_database WHERE datname = "
                 "current_database()) AND l.classid = $1::int8::oid AND l.objid::int8 <= "
                 "2147483647 ORDER BY l.objid::int8, l.pid",
                 Params().Int8(GetInt(file.get(), 0, 0)), &st);
  if (!r) return st;
  for (int i = 0; i < PQntuples(r.get()); ++i) {
    PgHolder h;
    // "werkora PID HOST", as the engine names its connections.
    std::istringstream app(GetBytes(r.get(), i, 0));
    std::string word;
    if (app >> word && word == "werkora" && app >> h.pid) app >> h.host;
    if (h.host.empty()) h.pid = 0;
    h.backend = GetInt(r.get(), i, 1);
    const int64_t second = GetInt8(r.get(), i, 2);
    h.open = second == 0;
    h.exclusive = GetBool(r.get(), i, 3);
    h.position = h.open ? 0 : static_cast<uint32_t>(second);
    holders->push_back(h);
  }
  return 0;
}

int16_t PgStoreFactory::List(std::shared_ptr<PgSession> session,
                             std::vector<std::pair<std::string, std::vector<int>>>* files) {
  std::lock_guard<std::recursive_mutex> lock(session->Mutex());
  files->clear();
  int16_t st = 0;
  Result r = Run(*session, "SELECT path, keys FROM werkora_files ORDER BY path", Params(), &st);
  if (!r) return st == status::kFileNotFound ? 0 : st;
  for (int i = 0; i < PQntuples(r.get()); ++i)
    files->emplace_back(GetBytes(r.get(), i, 0), KeysOf(GetBytes(r.get(), i, 1)));
  return 0;
}

}  // namespace btrieve
