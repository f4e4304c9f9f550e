// The record engine on a PostgreSQL server against raw libpq doing the same work in the same run,
// on a private cluster of the benchmark's own (a Unix socket in a temporary folder). The engine
// is reached through BTRCALL on a data directory whose engine.ini names the server; the peer is
// one connection with statements prepared once, on tables laid out like the engine's (a record
// table, one entry table per key with a btree on key and position), one round trip per call:
//   1 10,000 inserts with three keys, each committed on its own
//   2 random Get Equal on key 2
//   3 a key-order scan on key 1 (the engine's Get Next reads ahead; the peer runs one query)
// The figure that counts is the ratio engine time / peer time. Then ten workstations (processes,
// each its own connection) insert and increment one shared counter under a waiting record lock
// at once: throughput, and the counter shows that no update was lost. Targets are shown, never
// enforced.
//
// WK_BENCH_SCALE scales the record counts (default 1), WK_BENCH_REPS the runs per case (default
// 3), the engine's and the peer's in turns; the table compares the best runs.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench_common.h"
#include "bench_records.h"
#include "btrieve_api.h"
#include "pg_cluster.h"

namespace {

namespace fs = std::filesystem;
using bench::Best;
using bench::Clock;
using bench::g_best;
using bench::Since;
using btrieve::testing::PgCluster;

struct Config {
  int reps = 3;
  size_t inserts = 10000;
  size_t lookups = 10000;
  int workstations = 10;
  size_t perWorkstation = 500;  // inserts, and as many locked increments
};

Config g_config;

// --- data ----------------------------------------------------------------------------------

using namespace bench::records;

// The peer's sortable form of a signed little-endian integer: big-endian, sign bit flipped.
void SortableInt(const uint8_t* le, uint8_t* out) {
  const uint32_t v = static_cast<uint32_t>(GetLE32(le)) ^ 0x80000000u;
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

std::string StatusText(const char* what, int16_t st, size_t at) {
  return std::string(what) + " answered status " + std::to_string(st) + " at record " +
         std::to_string(at);
}

// --- the engine side -----------------------------------------------------------------------

// --- the peer ------------------------------------------------------------------------------

class Peer {
 public:
  explicit Peer(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
    if (PQstatus(conn_) != CONNECTION_OK) bench::Fail(PQerrorMessage(conn_));
    Exec("SET client_min_messages = warning");
  }
  ~Peer() { PQfinish(conn_); }

  void Exec(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) bench::Fail(sql + ": " + error);
  }
  void Prepare(const char* name, const std::string& sql, int params) {
    PGresult* r = PQprepare(conn_, name, sql.c_str(), params, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string error = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) bench::Fail(sql + ": " + error);
  }

  // Tables `prefix`_r (records) and _k0.._k2 (entries), like the engine's.
  void CreateTables(const std::string& p) {
    Exec("DROP TABLE IF EXISTS " + p + "_r, " + p + "_k0, " + p + "_k1, " + p + "_k2");
    Exec("CREATE TABLE " + p +
         "_r (pos integer GENERATED ALWAYS AS IDENTITY PRIMARY KEY, data bytea NOT NULL)");
    for (int k = 0; k < 3; ++k) {
      const std::string t = p + "_k" + std::to_string(k);
      Exec("CREATE TABLE " + t + " (key bytea NOT NULL, pos integer NOT NULL)");
      Exec("CREATE " + std::string(k == 0 ? "UNIQUE " : "") + "INDEX ON " + t +
           (k == 0 ? " (key)" : " (key, pos)"));
    }
  }
  void PrepareInsert(const std::string& p, const char* name) {
    Prepare(name,
            "WITH r AS (INSERT INTO " + p +
                "_r (data) VALUES ($1) RETURNING pos), a AS (INSERT INTO " + p +
                "_k0 SELECT $2, pos FROM r), b AS (INSERT INTO " + p +
                "_k1 SELECT $3, pos FROM r), c AS (INSERT INTO " + p +
                "_k2 SELECT $4, pos FROM r) SELECT pos FROM r",
            4);
  }
  // Inserts one record with its three keys; false when the server refuses.
  bool Insert(const char* statement, const uint8_t* rec) {
    uint8_t k0[4], k2[kK2Len];
    SortableInt(rec, k0);
    std::memcpy(k2, rec + kK2aAt, kK2aLen);
    SortableInt(rec + kK2bAt, k2 + kK2aLen);
    const char* values[] = {reinterpret_cast<const char*>(rec), reinterpret_cast<const char*>(k0),
                            reinterpret_cast<const char*>(rec + kK1At),
                            reinterpret_cast<const char*>(k2)};
    const int lengths[] = {kRecordLength, 4, kK1Len, kK2Len};
    const int formats[] = {1, 1, 1, 1};
    PGresult* r = PQexecPrepared(conn_, statement, 4, values, lengths, formats, 1);
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1;
    PQclear(r);
    return ok;
  }
  // Runs a prepared query with binary parameters; the rows' first columns, in binary.
  PGresult* Query(const char* statement, const std::vector<std::string>& params) {
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    for (const auto& p : params) {
      values.push_back(p.data());
      lengths.push_back(static_cast<int>(p.size()));
      formats.push_back(1);
    }
    return PQexecPrepared(conn_, statement, static_cast<int>(params.size()), values.data(),
                          lengths.data(), formats.data(), 1);
  }

 private:
  PGconn* conn_;
};

// --- shared state --------------------------------------------------------------------------

PgCluster* g_cluster = nullptr;
bench::TempDir* g_data = nullptr;  // the engine's data directory, with its engine.ini
std::string g_peerDb;              // the peer's database

// The engine keeps a file of a server directory on the server: none may appear on disk.
std::string CheckOnServer(const std::string& path) {
  if (!fs::exists(path)) return {};
  return "the engine wrote " + path +
         " as a local file although engine.ini names the server: no server store in this build";
}

btrieve::testing::PgSettings PeerSettings() {
  auto s = g_cluster->Settings();
  s.dbname = g_peerDb;
  return s;
}

void Report(benchmark::State& state, const std::string& name, double seconds, size_t ops) {
  const Best& b = bench::KeepBest(state, name, seconds, ops);
  state.counters["us_per_op"] = b.seconds * 1e6 / static_cast<double>(ops);
}

const DataSet& Data() {
  static const DataSet* data = new DataSet(g_config.inserts, 1);
  return *data;
}

// The record indices of the lookups, the same on both sides.
const std::vector<uint32_t>& Lookups() {
  static const std::vector<uint32_t>* lookups = [] {
    auto* v = new std::vector<uint32_t>(g_config.lookups);
    std::mt19937 rng(3);
    for (auto& i : *v) i = static_cast<uint32_t>(rng() % g_config.inserts);
    return v;
  }();
  return *lookups;
}

// --- case 1: inserts -----------------------------------------------------------------------

// The file the insert runs leave behind is the one the read cases read.
std::string g_readFile, g_readError = "no insert run finished";
std::string g_peerRead, g_peerReadError = "no insert run finished";

void BM_InsertEngine(benchmark::State& state) {
  const DataSet& data = Data();
  static int run = 0;
  for (auto _ : state) {
    const std::string path = g_data->File("INSERT" + std::to_string(run++) + ".DAT");
    EngineFile e;
    int16_t st = e.Create(path);
    if (st == 0) st = e.Open(path);
    if (st != 0) {
      state.SkipWithError(StatusText("create/open", st, 0).c_str());
      break;
    }
    if (const std::string local = CheckOnServer(path); !local.empty()) {
      state.SkipWithError(local.c_str());
      break;
    }
    size_t at = 0;
    const auto t0 = Clock::now();
    st = e.InsertAll(data, &at);
    const double seconds = Since(t0);
    e.Close();
    if (st != 0) {
      state.SkipWithError(StatusText("insert", st, at).c_str());
      break;
    }
    g_readFile = path;
    g_readError.clear();
    Report(state, "insert/engine", seconds, data.size());
  }
}

void BM_InsertPeer(benchmark::State& state) {
  const DataSet& data = Data();
  Peer peer(PeerSettings().Conninfo());
  static int run = 0;
  for (auto _ : state) {
    const std::string prefix = "ins" + std::to_string(run);
    const std::string statement = "insert" + std::to_string(run++);
    peer.CreateTables(prefix);
    peer.PrepareInsert(prefix, statement.c_str());
    bool ok = true;
    const auto t0 = Clock::now();
    for (size_t i = 0; ok && i < data.size(); ++i)
      ok = peer.Insert(statement.c_str(), data.Record(i));
    const double seconds = Since(t0);
    if (!ok) {
      state.SkipWithError("peer insert failed");
      break;
    }
    g_peerRead = prefix;
    g_peerReadError.clear();
    Report(state, "insert/peer", seconds, data.size());
  }
}

// The read cases run on tables as a running server keeps them: vacuumed and analysed, which its
// autovacuum does within a minute of a bulk load. Right after 10,000 single inserts every entry
// read by an index costs a visit to the table as well, on both sides alike.
void SettleTables() {
  for (const auto& settings : {g_cluster->Settings(), PeerSettings()}) {
    PGconn* conn = PQconnectdb(settings.Conninfo().c_str());
    // The catalogues of the whole cluster are not ours to vacuum: no warning for each of them.
    PQclear(PQexec(conn, "SET client_min_messages = error"));
    PGresult* r = PQexec(conn, "VACUUM ANALYZE");
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const std::string error = PQerrorMessage(conn);
    PQclear(r);
    PQfinish(conn);
    if (!ok) bench::Fail("VACUUM ANALYZE: " + error);
  }
}

// False, with the case skipped, when no insert run left a file to read; otherwise the tables are
// settled once for all read cases.
bool ReadyToRead(benchmark::State& state, const std::string& error) {
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return false;
  }
  static const bool settled = (SettleTables(), true);
  return settled;
}

// --- case 2: Get Equal on key 2 ------------------------------------------------------------

void BM_GetEqualEngine(benchmark::State& state) {
  if (!ReadyToRead(state, g_readError)) return;
  EngineFile e;
  if (int16_t st = e.Open(g_readFile); st != 0)
    return state.SkipWithError(StatusText("open", st, 0).c_str());
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    int16_t st = 0;
    size_t i = 0;
    const auto t0 = Clock::now();
    for (; st == 0 && i < Lookups().size(); ++i) {
      std::memcpy(e.key(), Data().Record(Lookups()[i]) + kK2aAt, kK2Len);
      uint32_t len = kRecordLength;
      st = e.Call(btrieve::op::kGetEqual, rec, &len, 2);
    }
    const double seconds = Since(t0);
    if (st != 0) {
      state.SkipWithError(StatusText("get equal", st, i - 1).c_str());
      break;
    }
    Report(state, "get-equal/engine", seconds, Lookups().size());
  }
}

void BM_GetEqualPeer(benchmark::State& state) {
  if (!ReadyToRead(state, g_peerReadError)) return;
  Peer peer(PeerSettings().Conninfo());
  const std::string& p = g_peerRead;
  peer.Prepare("get",
               "SELECT data FROM " + p + "_r WHERE pos = (SELECT pos FROM " + p +
                   "_k2 WHERE key = $1 ORDER BY key, pos LIMIT 1)",
               1);
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    bool ok = true;
    const auto t0 = Clock::now();
    for (size_t i = 0; ok && i < Lookups().size(); ++i) {
      const uint8_t* r = Data().Record(Lookups()[i]);
      std::string key(reinterpret_cast<const char*>(r + kK2aAt), kK2aLen);
      key.resize(kK2Len);
      SortableInt(r + kK2bAt, reinterpret_cast<uint8_t*>(key.data()) + kK2aLen);
      PGresult* res = peer.Query("get", {key});
      ok = PQresultStatus(res) == PGRES_TUPLES_OK && PQntuples(res) == 1 &&
           PQgetlength(res, 0, 0) == kRecordLength;
      if (ok) std::memcpy(rec, PQgetvalue(res, 0, 0), kRecordLength);
      PQclear(res);
    }
    const double seconds = Since(t0);
    if (!ok) {
      state.SkipWithError("peer lookup found no record");
      break;
    }
    Report(state, "get-equal/peer", seconds, Lookups().size());
  }
}

// --- case 3: the scan on key 1 -------------------------------------------------------------

void BM_ScanEngine(benchmark::State& state) {
  if (!ReadyToRead(state, g_readError)) return;
  EngineFile e;
  if (int16_t st = e.Open(g_readFile); st != 0)
    return state.SkipWithError(StatusText("open", st, 0).c_str());
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    size_t count = 0;
    int16_t st = 0;
    uint16_t op = btrieve::op::kGetFirst;
    const auto t0 = Clock::now();
    for (;; op = btrieve::op::kGetNext) {
      uint32_t len = kRecordLength;
      if ((st = e.Call(op, rec, &len, 1)) != 0) break;
      ++count;
    }
    const double seconds = Since(t0);
    if (st != btrieve::status::kEndOfFile || count != Data().size()) {
      state.SkipWithError(StatusText("get next", st, count).c_str());
      break;
    }
    Report(state, "scan/engine", seconds, count);
  }
}

void BM_ScanPeer(benchmark::State& state) {
  if (!ReadyToRead(state, g_peerReadError)) return;
  Peer peer(PeerSettings().Conninfo());
  const std::string& p = g_peerRead;
  peer.Prepare("scan",
               "SELECT r.data FROM " + p + "_k1 k JOIN " + p +
                   "_r r ON r.pos = k.pos ORDER BY "
                   "k.key, k.pos",
               0);
  uint8_t rec[kRecordLength];
  for (auto _ : state) {
    const auto t0 = Clock::now();
    PGresult* res = peer.Query("scan", {});
    bool ok = PQresultStatus(res) == PGRES_TUPLES_OK &&
              static_cast<size_t>(PQntuples(res)) == Data().size();
    for (int i = 0; ok && i < PQntuples(res); ++i) {
      ok = PQgetlength(res, i, 0) == kRecordLength;
      if (ok) std::memcpy(rec, PQgetvalue(res, i, 0), kRecordLength);
    }
    PQclear(res);
    const double seconds = Since(t0);
    benchmark::DoNotOptimize(rec);
    if (!ok) {
      state.SkipWithError("peer scan failed");
      break;
    }
    Report(state, "scan/peer", seconds, Data().size());
  }
}

// --- ten workstations ----------------------------------------------------------------------

// One workstation (a process of its own): `count` inserts of its own records and as many
// increments of the counter (record 0) read under a waiting single lock. Answers the exit code.
int Workstation(const std::string& path, int index, size_t count) {
  EngineFile e;
  if (e.Open(path) != 0) return 2;
  uint8_t rec[kRecordLength] = {};
  for (size_t i = 0; i < count; ++i) {
    PutLE32(rec, static_cast<uint32_t>(1000000 * (index + 1) + i));
    uint32_t len = kRecordLength;
    if (e.Call(btrieve::op::kInsert, rec, &len, 0) != 0) return 3;
    for (;;) {
      PutLE32(e.key(), 0);
      len = kRecordLength;
      const int16_t st =
          e.Call(btrieve::op::kGetEqual + btrieve::op::kBiasSingleWait, rec, &len, 0);
      if (st == btrieve::status::kRecordLocked) continue;  // the wait's bound ran out: again
      if (st != 0) return 4;
      PutLE32(rec + 4, GetLE32(rec + 4) + 1);
      if (e.Call(btrieve::op::kUpdate, rec, &len, 0) != 0) return 5;
      break;
    }
  }
  return e.Close() == 0 ? 0 : 6;
}

void BM_Workstations(benchmark::State& state) {
  int run = 0;
  for (auto _ : state) {
    const std::string path = g_data->File("COUNTER" + std::to_string(run++) + ".DAT");
    {
      EngineFile e;
      int16_t st = e.Create(path, true);
      if (st == 0) st = e.Open(path);
      uint8_t rec[kRecordLength] = {};
      uint32_t len = kRecordLength;
      if (st == 0) st = e.Call(btrieve::op::kInsert, rec, &len, 0);
      if (st != 0) return state.SkipWithError(StatusText("counter file", st, 0).c_str());
      if (const std::string local = CheckOnServer(path); !local.empty())
        return state.SkipWithError(local.c_str());
    }
    // Fresh processes, so that none shares this one's connections.
    const auto t0 = Clock::now();
    std::vector<pid_t> children;
    for (int i = 0; i < g_config.workstations; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        const std::string index = std::to_string(i),
                          count = std::to_string(g_config.perWorkstation);
        execl("/proc/self/exe", "pg_engine_bench", "--workstation", path.c_str(), index.c_str(),
              count.c_str(), static_cast<char*>(nullptr));
        _exit(127);
      }
      children.push_back(pid);
    }
    int failed = 0;
    for (pid_t pid : children) {
      int status = 0;
      waitpid(pid, &status, 0);
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    const double seconds = Since(t0);
    if (failed)
      return state.SkipWithError((std::to_string(failed) + " workstation(s) failed").c_str());

    EngineFile e;
    uint8_t rec[kRecordLength];
    uint32_t len = kRecordLength;
    if (e.Open(path) != 0) return state.SkipWithError("cannot open the counter file");
    PutLE32(e.key(), 0);
    if (e.Call(btrieve::op::kGetEqual, rec, &len, 0) != 0)
      return state.SkipWithError("cannot read the counter");
    const size_t expected = g_config.perWorkstation * g_config.workstations;
    const size_t counted = GetLE32(rec + 4);
    const int64_t records = e.Records();
    state.counters["lost_updates"] = static_cast<double>(expected) - static_cast<double>(counted);
    if (counted != expected || records != static_cast<int64_t>(expected + 1)) {
      state.SkipWithError(("lost work: counter " + std::to_string(counted) + ", records " +
                           std::to_string(records) + ", expected " + std::to_string(expected))
                              .c_str());
      break;
    }
    Report(state, "workstations", seconds, 2 * expected);
  }
}

// --- the table -----------------------------------------------------------------------------

void PrintRatios() {
  std::printf("\nEngine on the server / raw libpq, best of %d run(s): %zu inserts, %zu lookups\n",
              g_config.reps, g_config.inserts, g_config.lookups);
  std::printf("%-34s %12s %12s %8s %10s\n", "case", "engine us/op", "libpq us/op", "ratio",
              "target");
  bench::PrintRatioRows({
      {"1 insert, 3 keys, autocommit", "insert/engine", "insert/peer", 1.5},
      {"2 random get equal on key 2", "get-equal/engine", "get-equal/peer", 1.5},
      {"3 key-order scan, read-ahead", "scan/engine", "scan/peer", 2.0},
  });
  if (auto w = g_best.find("workstations"); w != g_best.end())
    std::printf(
        "%d workstations, %zu inserts and %zu locked increments each: %.0f calls/s, no "
        "update lost\n",
        g_config.workstations, g_config.perWorkstation, g_config.perWorkstation,
        static_cast<double>(w->second.ops) / w->second.seconds);
  else
    std::printf("%d workstations: not run\n", g_config.workstations);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "--workstation") == 0)
    return Workstation(argv[2], std::atoi(argv[3]), std::strtoul(argv[4], nullptr, 10));

  g_config.reps = bench::EnvReps(g_config.reps);
  g_config.inserts = bench::ScaledCount(g_config.inserts, 10, 1000000);
  g_config.lookups = bench::ScaledCount(g_config.lookups, 10, 1000000);
  g_config.perWorkstation = bench::ScaledCount(g_config.perWorkstation, 5, 100000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::unique_ptr<PgCluster> cluster;
  try {
    cluster = PgCluster::Create();
  } catch (const std::exception& e) {
    bench::Fail(e.what());
  }
  g_cluster = cluster.get();
  bench::TempDir data("wk_pg_engine_bench");
  g_data = &data;
  cluster->WriteEngineIni(data.path().string());
  g_peerDb = cluster->CreateDatabase();
  // A file open for the whole run keeps the engine's connections, as a running program's open
  // files do; without it each run of a case would connect and prepare its statements anew.
  EngineFile keeper;
  const std::string kept = data.File("KEEP.DAT");
  if (int16_t st = keeper.Create(kept, true); st != 0 || (st = keeper.Open(kept)) != 0)
    bench::Fail(StatusText("create/open", st, 0));

  // Each case's runs alternate between the engine and its peer, one run at a time, so that a
  // machine whose speed drifts during the case weighs on both sides alike.
  auto pair = [](const char* engine, void (*runEngine)(benchmark::State&), const char* peer,
                 void (*runPeer)(benchmark::State&)) {
    for (int i = 0; i < g_config.reps; ++i) {
      bench::RegisterTimed(engine, runEngine, 1);
      bench::RegisterTimed(peer, runPeer, 1);
    }
  };
  pair("insert/engine", BM_InsertEngine, "insert/peer", BM_InsertPeer);
  pair("get-equal/engine", BM_GetEqualEngine, "get-equal/peer", BM_GetEqualPeer);
  pair("scan/engine", BM_ScanEngine, "scan/peer", BM_ScanPeer);
  bench::RegisterTimed("workstations", BM_Workstations, g_config.reps);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  // The engine's connections end before the cluster goes.
  uint8_t block[btrieve::kPositionBlockSize] = {};
  uint32_t len = 0;
  BTRCALL(btrieve::op::kStop, block, nullptr, &len, nullptr, 0, 0);
  return 0;
}
