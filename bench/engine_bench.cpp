// The record engine against plain SQLite doing the same work in the same run. Every case runs once
// through BTRCALL and once on a SQLite table set up like the engine's store (WAL, synchronous
// NORMAL, one connection, statements prepared once); the figure that counts is the ratio engine
// time / SQLite time, printed as a table after the runs. Targets are shown, never enforced.
//
// WK_BENCH_SCALE scales every record count (default 1; 0.1 for a quick run), WK_BENCH_REPS sets
// the runs per case (default 3); the table compares the best run of each side. Files live in a
// fresh temporary directory that is removed at the end.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench_common.h"
#include "bench_records.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
using bench::Best;
using bench::Clock;
using bench::g_best;
using bench::Since;

// --- configuration -------------------------------------------------------------------------

struct Config {
  double scale = 1.0;
  int reps = 3;
  size_t inserts = 100000;  // case 1
  size_t records = 200000;  // the file that cases 2 to 6 read
  size_t lookups = 100000;  // case 3
};

// Environment values replace the defaults first, then the scale is applied to the three counts:
// 100000 inserts at scale 0.1 become 10000. No result is smaller than 1, which matters because
// GetReadFiles takes a remainder by `records` and Report divides by the operation count. A
// fractional repetition count is truncated, so 2.9 gives 2 runs.
Config ReadConfig() {
  Config c;
  c.scale = bench::EnvNumber("WK_BENCH_SCALE", c.scale);
  c.reps = std::max(1, static_cast<int>(bench::EnvNumber("WK_BENCH_REPS", c.reps)));
  auto scaled = [&](size_t n) { return std::max<size_t>(1, std::llround(n * c.scale)); };
  c.inserts = scaled(c.inserts);
  c.records = scaled(c.records);
  c.lookups = scaled(c.lookups);
  return c;
}

// Filled at the start of main. The data sets are built from these counts on first use and then
// kept, so a change after that point would not reach them.
Config g_config;

// --- data ----------------------------------------------------------------------------------

using namespace bench::records;

// --- temporary files -----------------------------------------------------------------------

bench::TempDir* g_tmp = nullptr;

// Deletes a database file together with the side files SQLite may leave next to it. The error code
// overload keeps a file that does not exist, the usual case for some of these names, from
// throwing; other failures to delete are ignored as well.
void RemoveDatabase(const std::string& path) {
  std::error_code ec;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
}

// --- the engine side -------------------------------------------------------------------------

// --- the SQLite side -------------------------------------------------------------------------

using Stmt = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

// One connection set up like the engine's store, with the table that mirrors the engine's file.
class Peer {
 public:
  // SQLite refuses to close a connection that still has unfinalized statements. Callers therefore
  // declare each Stmt after its Peer, so that reverse destruction order finalizes the statement
  // first.
  ~Peer() { sqlite3_close(db_); }

  bool Open(const std::string& path) {
    // The store's settings: no connection mutex, WAL, synchronous NORMAL, default page cache.
    constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    // After a failed open SQLite normally still hands back a handle, which carries the error text
    // that Fail reads and which the destructor closes. When it could not allocate one, `db_` is
    // null and Fail uses its fixed text instead.
    if (sqlite3_open_v2(path.c_str(), &db_, kFlags, nullptr) != SQLITE_OK) return Fail("open");
    return Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
  }

  // Three indexes mirror the engine file's three keys, so one insert maintains the same number of
  // orderings on both sides. There is no IF NOT EXISTS, so this fails on a file that already holds
  // the table.
  bool CreateTable() {
    return Exec(
        "CREATE TABLE t(id INTEGER PRIMARY KEY, data BLOB NOT NULL, k0 INTEGER NOT NULL, "
        "k1 BLOB NOT NULL, k2a BLOB NOT NULL, k2b INTEGER NOT NULL);"
        "CREATE UNIQUE INDEX t_k0 ON t(k0);"
        "CREATE INDEX t_k1 ON t(k1);"
        "CREATE INDEX t_k2 ON t(k2a, k2b);");
  }

  // Accepts several statements separated by semicolons and stops at the first that fails. The
  // error text then starts with the whole SQL string, not just the failing statement.
  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK || Fail(sql);
  }

  // Returns an empty Stmt on failure, with the reason in error(), so callers can test the result
  // directly. The persistent flag tells SQLite that the statement will be kept and reused many
  // times.
  Stmt Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
      Fail(sql);
    return Stmt(s, sqlite3_finalize);
  }

  // True when the query's plan reads through `index` and sorts nothing itself, so that the
  // comparison is between two index walks.
  bool PlanUses(const char* query, const char* index) {
    const std::string sql = std::string("EXPLAIN QUERY PLAN ") + query;
    Stmt s = Prepare(sql.c_str());
    if (!s) return false;
    // Column 3 of EXPLAIN QUERY PLAN is the readable detail of a plan step. The steps are joined
    // into one string and kept in `plan_`, so that a caller can print the plan SQLite chose when
    // it is not the expected one.
    std::string plan;
    while (sqlite3_step(s.get()) == SQLITE_ROW)
      plan += reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 3)) + std::string("; ");
    plan_ = plan;
    // SQLite reports a sort of its own as a step using a TEMP B-TREE. Finding the index name alone
    // would not be enough, since a plan can read through an index and still sort.
    return plan.find(index) != std::string::npos && plan.find("TEMP B-TREE") == std::string::npos;
  }

  // Binds a record and its key columns to the insert statement.
  static void BindRecord(sqlite3_stmt* s, const uint8_t* r) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes, so the record must
    // stay in place and unchanged until the statement has been stepped. The callers pass records
    // of a DataSet that outlives the statement. The `id` column is not bound; SQLite assigns it as
    // the rowid.
    sqlite3_bind_blob(s, 1, r, kRecordLength, SQLITE_STATIC);
    sqlite3_bind_int(s, 2, GetLE32(r));
    sqlite3_bind_blob(s, 3, r + kK1At, kK1Len, SQLITE_STATIC);
    sqlite3_bind_blob(s, 4, r + kK2aAt, kK2aLen, SQLITE_STATIC);
    sqlite3_bind_int(s, 5, GetLE32(r + kK2bAt));
  }
  static constexpr const char* kInsertSql =
      "INSERT INTO t(data, k0, k1, k2a, k2b) VALUES(?, ?, ?, ?, ?)";

  const std::string& error() const { return error_; }
  const std::string& plan() const { return plan_; }

 private:
  bool Fail(const char* what) {
    error_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no connection");
    return false;
  }

  sqlite3* db_ = nullptr;
  std::string error_, plan_;
};

// Copies a result row's record out as the engine copies it into the caller's buffer.
bool CopyData(sqlite3_stmt* s, uint8_t* out) {
  // The blob pointer belongs to SQLite and is valid only until the statement is stepped, reset or
  // finalized, hence the copy. The exact length check comes before it because `out` has room for
  // just kRecordLength bytes.
  const void* blob = sqlite3_column_blob(s, 0);
  const int n = sqlite3_column_bytes(s, 0);
  if (n != kRecordLength || !blob) return false;
  std::memcpy(out, blob, n);
  return true;
}

// --- results ---------------------------------------------------------------------------------

void Report(benchmark::State& state, const std::string& name, double seconds, size_t ops) {
  // KeepBest is handed this run's time and returns the entry kept under `name`, so the counter
  // shows the best time and not necessarily this run's. With a best of 0.5 s over 100000
  // operations it reads 5 us. The names are the keys PrintRatios looks up later, so the two must
  // match exactly.
  const Best& b = bench::KeepBest(state, name, seconds, ops);
  state.counters["us_per_op"] = b.seconds * 1e6 / static_cast<double>(ops);
}

std::string StatusText(const char* what, int16_t st, size_t at) {
  return std::string(what) + " answered status " + std::to_string(st) + " at record " +
         std::to_string(at);
}

// --- shared read data ------------------------------------------------------------------------

// The file that cases 2 to 6 read, written once on each side (untimed): the engine's through
// single inserts, the peer's in one transaction; both closed afterwards so that the readers open
// checkpointed files.
struct ReadFiles {
  std::string enginePath, peerPath;
  std::string engineError, peerError;  // empty when that side's file is ready
  std::unique_ptr<DataSet> data;
  std::vector<uint32_t> lookups;  // record indices for case 3
};

std::string WriteEngineFile(const std::string& path, const DataSet& data) {
  EngineFile e;
  int16_t st = e.Create(path);
  if (st == 0) st = e.Open(path);
  if (st != 0) return StatusText("engine create/open", st, 0);
  uint8_t rec[kRecordLength];
  for (size_t i = 0; i < data.size(); ++i) {
    // The engine call takes a writable buffer while the data set is const and is later used as the
    // reference, so each record goes through a local copy. The length is also passed by pointer
    // and is set anew for each call.
    std::memcpy(rec, data.Record(i), kRecordLength);
    uint32_t len = kRecordLength;
    if ((st = e.Call(btrieve::op::kInsert, rec, &len, 0)) != 0) {
      e.Close();
      return StatusText("engine insert", st, i);
    }
  }
  st = e.Close();
  return st == 0 ? std::string() : StatusText("engine close", st, data.size());
}

std::string WritePeerFile(const std::string& path, const DataSet& data) {
  Peer p;
  // Wrapping all inserts in one transaction avoids a commit per record, which is acceptable here
  // because this write is not timed. If a later step returns early, the statement is finalized and
  // closing the connection rolls the open transaction back.
  if (!p.Open(path) || !p.CreateTable() || !p.Exec("BEGIN")) return p.error();
  Stmt ins = p.Prepare(Peer::kInsertSql);
  if (!ins) return p.error();
  for (size_t i = 0; i < data.size(); ++i) {
    // A statement that has been stepped must be reset before new values can be bound. On the first
    // pass the reset does nothing.
    sqlite3_reset(ins.get());
    Peer::BindRecord(ins.get(), data.Record(i));
    if (sqlite3_step(ins.get()) != SQLITE_DONE) return "sqlite insert failed";
  }
  ins.reset();
  return p.Exec("COMMIT") ? std::string() : p.error();
}

// The first reader to call this builds both files, and later calls return the same object. The
// readers call it before their timed loop, so the writing is not measured. A failure on one side
// is kept as text in the object, so the cases of the other side can still run.
const ReadFiles& GetReadFiles() {
  static ReadFiles* files = [] {
    auto* f = new ReadFiles;
    f->data = std::make_unique<DataSet>(g_config.records, 2);
    // Fixed seeds give the same records and the same lookup order in each run of the program, and
    // both sides share the one list. Indices are drawn independently, so a record may be looked up
    // more than once.
    std::mt19937 rng(3);
    f->lookups.resize(g_config.lookups);
    for (auto& i : f->lookups) i = static_cast<uint32_t>(rng() % g_config.records);
    f->enginePath = g_tmp->File("read_engine.dat");
    f->peerPath = g_tmp->File("read_sqlite.db");
    std::fprintf(stderr, "writing the %zu-record read files...\n", g_config.records);

    f->engineError = WriteEngineFile(f->enginePath, *f->data);
    f->peerError = WritePeerFile(f->peerPath, *f->data);
    return f;
  }();
  return *files;
}

// --- case 1: inserts -------------------------------------------------------------------------

const DataSet& InsertData() {
  static const DataSet* data = new DataSet(g_config.inserts, 1);
  return *data;
}

void BM_InsertEngine(benchmark::State& state) {
  const DataSet& data = InsertData();
  int run = 0;
  for (auto _ : state) {
    // The counter gives each iteration a new file, insert_engine0.dat, then insert_engine1.dat. It
    // starts again at 0 when the function is called again, so the file has to be removed before
    // that or the name would already be taken.
    const std::string path = g_tmp->File("insert_engine" + std::to_string(run++) + ".dat");
    EngineFile e;
    int16_t st = e.Create(path);
    if (st == 0) st = e.Open(path);
    if (st != 0) {
      state.SkipWithError(StatusText("create/open", st, 0).c_str());
      break;
    }
    size_t at = 0;
    // The clock covers the inserts alone: creating, opening, closing and deleting the file all lie
    // outside it. The SQLite case draws the same line.
    const auto t0 = Clock::now();
    st = e.InsertAll(data, &at);
    const double seconds = Since(t0);
    e.Close();
    RemoveDatabase(path);
    if (st != 0) {
      state.SkipWithError(StatusText("insert", st, at).c_str());
      // Google Benchmark expects the loop to be left after SkipWithError. Leaving here also skips
      // Report, so a failed run does not enter the ratio table.
      break;
    }
    Report(state, "insert/engine", seconds, data.size());
  }
}

void BM_InsertSqlite(benchmark::State& state) {
  const DataSet& data = InsertData();
  int run = 0;
  for (auto _ : state) {
    const std::string path = g_tmp->File("insert_sqlite" + std::to_string(run++) + ".db");
    bool ok = true;
    double seconds = 0;
    {
      Peer p;
      // Declared after the connection so that it is finalized before the connection closes. This
      // inner scope ends both before RemoveDatabase deletes the files.
      Stmt ins(nullptr, sqlite3_finalize);
      if (!p.Open(path) || !p.CreateTable() || !(ins = p.Prepare(Peer::kInsertSql))) {
        state.SkipWithError(p.error().c_str());
        break;
      }
      const auto t0 = Clock::now();
      // There is no BEGIN, so each step commits its own transaction. That is the autocommit case
      // named in the table, unlike the bulk load in WritePeerFile.
      for (size_t i = 0; i < data.size() && ok; ++i) {
        sqlite3_reset(ins.get());
        Peer::BindRecord(ins.get(), data.Record(i));
        ok = sqlite3_step(ins.get()) == SQLITE_DONE;
      }
      seconds = Since(t0);
    }
    RemoveDatabase(path);
    if (!ok) {
      state.SkipWithError("sqlite insert failed");
      break;
    }
    Report(state, "insert/sqlite", seconds, data.size());
  }
}

// --- cases 2, 4 and 6: the walk on key 1 -----------------------------------------------------

// The engine's walk; `withPosition` adds a Get Position after each read, `bias` locks each record
// it reaches (the next read's single lock replaces the last one).
void EngineWalk(benchmark::State& state, bool withPosition, uint16_t bias, const char* name) {
  const ReadFiles& files = GetReadFiles();
  if (!files.engineError.empty()) {
    state.SkipWithError(files.engineError.c_str());
    return;
  }
  EngineFile e;
  if (int16_t st = e.Open(files.enginePath); st != 0) {
    state.SkipWithError(StatusText("open", st, 0).c_str());
    return;
  }
  uint8_t rec[kRecordLength];
  uint8_t posBuf[4];
  for (auto _ : state) {
    size_t count = 0;
    uint32_t positionSum = 0;  // keeps the position reads from being dropped
    int16_t st = 0, posSt = 0;
    const auto t0 = Clock::now();
    // The lock bias is simply added to the operation code, and a bias of 0 leaves the plain read.
    // The same bias goes on Get First and Get Next, so the first record is treated like the rest.
    uint16_t op = btrieve::op::kGetFirst + bias;
    for (;;) {
      uint32_t len = kRecordLength;
      st = e.Call(op, rec, &len, 1);
      if (st != 0) break;
      ++count;
      op = btrieve::op::kGetNext + bias;
      if (withPosition) {
        uint32_t plen = sizeof posBuf;
        // A failure here leaves `st` at 0 and sets `posSt`, so the check after the loop tests
        // `posSt` first to name the call that failed.
        if ((posSt = e.Call(btrieve::op::kGetPosition, posBuf, &plen, 1)) != 0) break;
        positionSum += static_cast<uint32_t>(GetLE32(posBuf));
      }
    }
    const double seconds = Since(t0);
    benchmark::DoNotOptimize(positionSum);
    if (posSt != 0 || st != btrieve::status::kEndOfFile || count != files.data->size()) {
      state.SkipWithError(
          (posSt ? StatusText("get position", posSt, count) : StatusText("get next", st, count))
              .c_str());
      break;
    }
    Report(state, name, seconds, count);
  }
  e.Close();
}

void BM_WalkEngine(benchmark::State& state) {
  EngineWalk(state, false, 0, "walk/engine");
}
void BM_WalkWithPositionEngine(benchmark::State& state) {
  EngineWalk(state, true, 0, "walk+position/engine");
}
void BM_WalkLockingEngine(benchmark::State& state) {
  EngineWalk(state, false, btrieve::op::kBiasSingleNoWait, "walk+lock/engine");
}

void BM_WalkSqlite(benchmark::State& state) {
  const ReadFiles& files = GetReadFiles();
  if (!files.peerError.empty()) {
    state.SkipWithError(files.peerError.c_str());
    return;
  }
  constexpr const char* kQuery = "SELECT data FROM t ORDER BY k1";
  Peer p;
  if (!p.Open(files.peerPath) || !p.PlanUses(kQuery, "t_k1")) {
    // One of the two strings explains the failure: error() when a call failed, plan() when the
    // query would run without the index walk.
    state.SkipWithError(("no index walk: " + p.error() + p.plan()).c_str());
    return;
  }
  Stmt walk = p.Prepare(kQuery);
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    size_t count = 0;
    bool ok = true;
    const auto t0 = Clock::now();
    // Rewinds the prepared query so that each iteration walks from the first row. It sits inside
    // the timed part, while preparing the statement does not.
    sqlite3_reset(walk.get());
    int rc;
    while (ok && (rc = sqlite3_step(walk.get())) == SQLITE_ROW) {
      ok = CopyData(walk.get(), rec);
      ++count;
    }
    const double seconds = Since(t0);
    // When CopyData refuses a row, the loop stops with `rc` still at SQLITE_ROW. Testing `ok`,
    // `rc` and the count together keeps a partial walk from being reported as a fast one.
    if (!ok || rc != SQLITE_DONE || count != files.data->size()) {
      state.SkipWithError("sqlite walk failed");
      break;
    }
    Report(state, "walk/sqlite", seconds, count);
  }
}

// --- case 3: Get Equal on key 2 --------------------------------------------------------------

void BM_GetEqualEngine(benchmark::State& state) {
  const ReadFiles& files = GetReadFiles();
  if (!files.engineError.empty()) {
    state.SkipWithError(files.engineError.c_str());
    return;
  }
  EngineFile e;
  if (int16_t st = e.Open(files.enginePath); st != 0) {
    state.SkipWithError(StatusText("open", st, 0).c_str());
    return;
  }
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    int16_t st = 0;
    // Declared outside the inner loop so that a failure can report which lookup it stopped at.
    size_t i = 0;
    const auto t0 = Clock::now();
    for (; i < files.lookups.size(); ++i) {
      // The key buffer is filled before each call, as it is both the input of the search and
      // shared by the calls on this file. The keys are taken from stored records, so any status
      // other than 0 is a failure, including a plain not found.
      std::memcpy(e.key(), files.data->Key2(files.lookups[i]), kK2Len);
      uint32_t len = kRecordLength;
      if ((st = e.Call(btrieve::op::kGetEqual, rec, &len, 2)) != 0) break;
    }
    const double seconds = Since(t0);
    if (st != 0) {
      state.SkipWithError(StatusText("get equal", st, i).c_str());
      break;
    }
    Report(state, "get-equal/engine", seconds, files.lookups.size());
  }
  e.Close();
}

void BM_GetEqualSqlite(benchmark::State& state) {
  const ReadFiles& files = GetReadFiles();
  if (!files.peerError.empty()) {
    state.SkipWithError(files.peerError.c_str());
    return;
  }
  // The index on k2a and k2b is not unique. LIMIT 1 ends the search at the first match, like Get
  // Equal, which returns a single record.
  constexpr const char* kQuery = "SELECT data FROM t WHERE k2a = ? AND k2b = ? LIMIT 1";
  Peer p;
  if (!p.Open(files.peerPath) || !p.PlanUses(kQuery, "t_k2")) {
    state.SkipWithError(("no index lookup: " + p.error() + p.plan()).c_str());
    return;
  }
  Stmt get = p.Prepare(kQuery);
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    bool ok = true;
    const auto t0 = Clock::now();
    for (size_t i = 0; ok && i < files.lookups.size(); ++i) {
      const uint8_t* key = files.data->Key2(files.lookups[i]);
      sqlite3_reset(get.get());
      sqlite3_bind_blob(get.get(), 1, key, kK2aLen, SQLITE_STATIC);
      // Key2 holds the two parts back to back: the bytes of k2a, then k2b as a little-endian
      // integer right after them.
      sqlite3_bind_int(get.get(), 2, GetLE32(key + kK2aLen));
      ok = sqlite3_step(get.get()) == SQLITE_ROW && CopyData(get.get(), rec);
    }
    const double seconds = Since(t0);
    if (!ok) {
      state.SkipWithError("sqlite lookup found no record");
      break;
    }
    Report(state, "get-equal/sqlite", seconds, files.lookups.size());
  }
}

// --- case 5: block reads through Get Next Extended on key 0 ----------------------------------

// The filter of case 5: the integer at offset 34 above -1, true for about half the records.
constexpr int kFilterAt = kK2bAt;
constexpr int32_t kFilterAbove = -1;
constexpr uint16_t kRecordsPerCall = 50;

// The same test that ExtendedRequest encodes for the engine; both must change together, or the
// match counts stop agreeing. It is strict: a value of 0 passes and -1 does not.
bool PassesFilter(const uint8_t* record) {
  return GetLE32(record + kFilterAt) > kFilterAbove;
}

size_t ExpectedMatches(const DataSet& data) {
  size_t n = 0;
  for (size_t i = 0; i < data.size(); ++i) n += PassesFilter(data.Record(i));
  return n;
}

// The request: header, one term (integer > value), an extractor of the whole record.
std::vector<uint8_t> ExtendedRequest(bool startWithCurrent) {
  // The parts take 8, 11 and 8 bytes, 27 in all, and the total goes into the first two bytes. The
  // term therefore starts at offset 8 and the extractor at 8 + 11 = 19. Another term would move
  // the extractor and change the total.
  std::vector<uint8_t> r(8 + 11 + 8, 0);
  PutLE16(&r[0], static_cast<uint16_t>(r.size()));
  // "UC" makes the engine examine the current record first, "EG" makes it start with the one after
  // it.
  r[2] = startWithCurrent ? 'U' : 'E';
  r[3] = startWithCurrent ? 'C' : 'G';
  PutLE16(&r[4], 0);  // no reject limit
  PutLE16(&r[6], 1);  // one term
  uint8_t* term = &r[8];
  term[0] = btrieve::keytype::kInteger;
  PutLE16(term + 1, 4);
  PutLE16(term + 3, kFilterAt);
  term[5] = 2;  // greater than
  term[6] = 0;  // the last term
  PutLE32(term + 7, static_cast<uint32_t>(kFilterAbove));
  uint8_t* extractor = &r[19];
  PutLE16(extractor, kRecordsPerCall);
  PutLE16(extractor + 2, 1);
  PutLE16(extractor + 4, kRecordLength);
  PutLE16(extractor + 6, 0);
  return r;
}

void BM_ExtendedEngine(benchmark::State& state) {
  const ReadFiles& files = GetReadFiles();
  if (!files.engineError.empty()) {
    state.SkipWithError(files.engineError.c_str());
    return;
  }
  EngineFile e;
  if (int16_t st = e.Open(files.enginePath); st != 0) {
    state.SkipWithError(StatusText("open", st, 0).c_str());
    return;
  }
  // Counted once before the loop, outside the clock, and compared with what each run finds.
  const size_t expected = ExpectedMatches(*files.data);
  const std::vector<uint8_t> first = ExtendedRequest(true), next = ExtendedRequest(false);
  // Room for a full answer: the count, then per record its length, position and bytes.
  std::vector<uint8_t> buffer(2 + kRecordsPerCall * (6 + kRecordLength));
  for (auto _ : state) {
    size_t found = 0;
    uint32_t checksum = 0;  // keeps the answers from being dropped
    int16_t st = 0;
    const auto t0 = Clock::now();
    uint32_t len = kRecordLength;
    // Get First only sets the current record; its data is overwritten by the request below. The
    // first request then includes that record, or it would be missed, and the later ones exclude
    // the current record, or it would be examined twice.
    st = e.Call(btrieve::op::kGetFirst, buffer.data(), &len, 0);
    for (bool start = true; st == 0; start = false) {
      const std::vector<uint8_t>& request = start ? first : next;
      // The request and the answer share one buffer, so the previous answer has destroyed the
      // request and it must be copied in again. The length is reset to the full buffer for the
      // same reason: the call changes it.
      std::memcpy(buffer.data(), request.data(), request.size());
      len = static_cast<uint32_t>(buffer.size());
      st = e.Call(btrieve::op::kGetNextExtended, buffer.data(), &len, 0);
      // End of file is let through because the last call can return records together with that
      // status. They are added to `found` before the loop condition ends the loop. A length below
      // 2 means there is not even a count to read.
      if ((st != 0 && st != btrieve::status::kEndOfFile) || len < 2) break;
      const uint16_t count = static_cast<uint16_t>(buffer[0] | buffer[1] << 8);
      found += count;
      if (count > 0) checksum += buffer[2 + 6];  // the first record's first byte
    }
    const double seconds = Since(t0);
    benchmark::DoNotOptimize(checksum);
    if (st != btrieve::status::kEndOfFile || found != expected) {
      state.SkipWithError(StatusText("get next extended", st, found).c_str());
      break;
    }
    // The operations are the records examined, not the matches returned. The SQLite case divides
    // by the same number, so the per-operation times compare.
    Report(state, "extended/engine", seconds, files.data->size());
  }
  e.Close();
}

void BM_ExtendedSqlite(benchmark::State& state) {
  const ReadFiles& files = GetReadFiles();
  if (!files.peerError.empty()) {
    state.SkipWithError(files.peerError.c_str());
    return;
  }
  constexpr const char* kQuery = "SELECT data FROM t ORDER BY k0";
  Peer p;
  if (!p.Open(files.peerPath) || !p.PlanUses(kQuery, "t_k0")) {
    state.SkipWithError(("no index walk: " + p.error() + p.plan()).c_str());
    return;
  }
  Stmt scan = p.Prepare(kQuery);
  const size_t expected = ExpectedMatches(*files.data);
  std::vector<uint8_t> answer(kRecordsPerCall * kRecordLength);
  for (auto _ : state) {
    size_t found = 0, examined = 0;
    bool ok = true;
    const auto t0 = Clock::now();
    sqlite3_reset(scan.get());
    int rc;
    while (ok && (rc = sqlite3_step(scan.get())) == SQLITE_ROW) {
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(scan.get(), 0));
      ok = blob && sqlite3_column_bytes(scan.get(), 0) == kRecordLength;
      ++examined;
      if (ok && PassesFilter(blob)) {
        // The filter runs in this loop instead of a WHERE clause, and matches go into a block of
        // 50 slots that is reused: match 0 goes to slot 0, match 73 to slot 23. Memory stays
        // bounded, as it does for the engine's 50 records per call.
        std::memcpy(&answer[(found % kRecordsPerCall) * kRecordLength], blob, kRecordLength);
        ++found;
      }
    }
    const double seconds = Since(t0);
    benchmark::DoNotOptimize(answer.data());
    if (!ok || rc != SQLITE_DONE || found != expected || examined != files.data->size()) {
      state.SkipWithError("sqlite scan failed");
      break;
    }
    Report(state, "extended/sqlite", seconds, examined);
  }
}

// --- the table -------------------------------------------------------------------------------

void PrintRatios() {
  std::printf(
      "\nEngine / SQLite, best of %d run(s), scale %g: %zu inserts, %zu-record file, %zu "
      "lookups\n",
      g_config.reps, g_config.scale, g_config.inserts, g_config.records, g_config.lookups);
  std::printf("%-34s %12s %12s %8s %10s\n", "case", "engine us/op", "sqlite us/op", "ratio",
              "target");
  bench::PrintRatioRows({
      {"1 insert, 3 keys, autocommit", "insert/engine", "insert/sqlite", 1.5},
      {"2 get next on key 1", "walk/engine", "walk/sqlite", 3.0},
      {"3 get equal on key 2", "get-equal/engine", "get-equal/sqlite", 1.5},
      {"5 get next extended, 50 per call", "extended/engine", "extended/sqlite", 2.0},
  });
  // Cases measured against the plain walk: what the addition costs.
  struct Overhead {
    const char* label;
    const char* engine;
    double targetPercent;
  };
  const Overhead overheads[] = {
      {"4 get position after each get next", "walk+position/engine", 10.0},
      {"6 get next with bias 200 (lock)", "walk+lock/engine", 30.0},
  };
  auto plain = g_best.find("walk/engine");
  for (const Overhead& row : overheads) {
    auto with = g_best.find(row.engine);
    // An entry is missing when its case was filtered out on the command line or failed in each of
    // its runs. Both entries are needed, since the row is a comparison with the plain walk.
    if (plain == g_best.end() || with == g_best.end()) {
      std::printf("%-34s %12s\n", row.label, "not run");
      continue;
    }
    // Whole run times can be divided directly because both walks read the same number of records.
    // For example, 1.2 s against 1.0 s gives +20.0 %. Noise can make the figure negative, which
    // counts as meeting the target.
    const double added = (with->second.seconds / plain->second.seconds - 1.0) * 100.0;
    std::printf("%s: %.2f us/op with, %.2f without: %+.1f %% (target <= %.0f %%)%s\n", row.label,
                bench::PerOp(with->second), bench::PerOp(plain->second), added, row.targetPercent,
                added <= row.targetPercent ? "" : "  missed");
  }
}

// Needs g_config to be filled already, as the repetition count is passed on here.
void RegisterAll() {
  auto add = [](const char* name, void (*fn)(benchmark::State&)) {
    bench::RegisterTimed(name, fn, g_config.reps);
  };
  add("insert/engine", BM_InsertEngine);
  add("insert/sqlite", BM_InsertSqlite);
  add("walk/engine", BM_WalkEngine);
  add("walk+position/engine", BM_WalkWithPositionEngine);
  add("walk+lock/engine", BM_WalkLockingEngine);
  add("walk/sqlite", BM_WalkSqlite);
  add("get-equal/engine", BM_GetEqualEngine);
  add("get-equal/sqlite", BM_GetEqualSqlite);
  add("extended/engine", BM_ExtendedEngine);
  add("extended/sqlite", BM_ExtendedSqlite);
}

}  // namespace

int main(int argc, char** argv) {
  // Comes first because registration and the data sets depend on it.
  g_config = ReadConfig();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Created after the argument check, so a mistyped option ends the program without leaving a
  // directory behind. The object lives on main's stack and g_tmp only borrows it, so it must
  // outlast the benchmark runs.
  bench::TempDir tmp("wk_engine_bench");
  g_tmp = &tmp;
  RegisterAll();
  benchmark::RunSpecifiedBenchmarks();
  // Has to follow the runs, since it prints the best times they collected.
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
