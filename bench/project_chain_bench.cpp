// A project chain walked by the projects' chain walker through a TVAccess view of the chain file,
// against plain SQLite doing the same walk.
//
// 10,000 position records of the chain file (1498 bytes, made from the POS_Table schema) linked in
// a shuffled order, so that each step lands elsewhere in the file. The walker goes from the first
// position along NAECHST to the end: one read-direct per record through the view (SetPosition and
// GetDirect into its record buffer), the head taken from the buffer, the position entered in the
// walk's set of passed positions. The peer walks the same links in a SQLite table keyed by
// position: one rowid lookup per record that reads the next position and copies the record out.
// The counter "ratio" is walker time / SQLite time over the best run of each side. Target: <= 3.
//
// Each SQLite lookup runs as its own statement, so that it sees what others committed, as every
// engine call does. Beside it, to show where the time goes: the engine's Get Direct walk on its
// own position block without the view and the walker.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BTRVBytes.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "btrieve_api.h"
#include "projectdata/core/ChainWalker.h"

namespace {

namespace fs = std::filesystem;
namespace op = btrieve::op;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;
using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE32;

size_t g_records = 10000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_first = 0;

std::string ChainFile() {
  return (g_dir / "WR_LTP_1.DAT").string();
}

std::unique_ptr<TVAccess> OpenPositions() {
  return bench::OpenSchemaView("POS", "POS_Table", g_dir, ChainFile());
}

// Both files, written once (untimed): the positions through the view, then their links in a
// shuffled order; the peer gets the same records, positions and links.
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"POS_Table", ChainFile()}});

  auto access = OpenPositions();
  std::vector<uint32_t> positions;
  {
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t n = 1; n <= g_records; ++n) {
      access->Clear();
      access->SetFieldValue("KZ", std::string("P"));
      access->SetFieldValue("KOMMNR", std::string("4711      "));
      access->SetFieldValue("POSNR", std::to_string(n));
      access->SetFieldValue("POSBEZ1", "Position " + std::to_string(n));
      access->SetFieldValue("MENGE01", double(n) / 4);
      if (access->Insert() != 0) Fail("insert into the chain file failed");
      positions.push_back(access->Position());
    }
    if (transaction.Commit() != 0) Fail("cannot commit the positions");
  }
  std::vector<size_t> order(g_records);
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937(4711));
  g_first = positions[order.front()];

  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE chain(pos INTEGER PRIMARY KEY, vor INTEGER, naechst INTEGER,"
               " data BLOB NOT NULL);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO chain VALUES(?, ?, ?, ?)", -1, &insert, nullptr);

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t i = 0; i < order.size(); ++i) {
    const uint32_t self = positions[order[i]];
    const uint32_t vor = i == 0 ? 0 : positions[order[i - 1]];
    const uint32_t naechst = i + 1 == order.size() ? 0 : positions[order[i + 1]];
    access->SetPosition(self);
    if (access->GetDirect() != 0) Fail("cannot read a position back");
    uint8_t* record = access->RecordBuffer();
    StoreLE32(record + 1, vor);
    StoreLE32(record + 5, self);
    StoreLE32(record + 9, naechst);
    if (access->Update() != 0) Fail("cannot link a position");
    sqlite3_bind_int64(insert, 1, self);
    sqlite3_bind_int64(insert, 2, vor);
    sqlite3_bind_int64(insert, 3, naechst);
    sqlite3_bind_blob(insert, 4, record, int(access->RecordLength()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the links");
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_ProjectChain(benchmark::State& state) {
  auto access = OpenPositions();
  projects::VAccessChainSource source(*access);
  const size_t recordLength = access->RecordLength();

  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* step = nullptr;
  sqlite3_prepare_v2(db, "SELECT naechst, data FROM chain WHERE pos = ?", -1, &step, nullptr);
  std::vector<uint8_t> record(recordLength);

  // The engine's own cursor on the file, for the walk without the view and the walker.
  bench::EngineFile file(ChainFile());

  double bestWalker = 0, bestPeer = 0, bestEngine = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    projects::ChainWalker walker(source, g_first);
    int64_t checksum = 0;
    while (walker.Next()) checksum += walker.Current().head.selbst;
    const double walked = Since(t0);
    if (walker.Count() != g_records || walker.Outcome() != projects::ChainOutcome::kEnd)
      Fail("the walker walked " + std::to_string(walker.Count()) + " records");

    t0 = Clock::now();
    size_t m = 0;
    int64_t peerSum = 0;
    for (int64_t pos = g_first; pos != 0;) {
      sqlite3_bind_int64(step, 1, pos);
      if (sqlite3_step(step) != SQLITE_ROW) Fail("SQLite lost the chain");
      const size_t size = std::min(size_t(sqlite3_column_bytes(step, 1)), recordLength);
      std::memcpy(record.data(), sqlite3_column_blob(step, 1), size);
      peerSum += int64_t(LoadLE32(record.data() + 5));
      pos = sqlite3_column_int64(step, 0);
      sqlite3_reset(step);
      ++m;
    }
    const double peer = Since(t0);
    if (m != g_records || peerSum != checksum) Fail("the walks disagree");

    t0 = Clock::now();
    for (uint32_t pos = g_first; pos != 0;) {
      StoreLE32(record.data(), pos);
      uint16_t length = uint16_t(recordLength);
      if (file.Call(op::kGetDirect, record.data(), length, -1) != 0)
        Fail("the engine lost the chain");
      pos = LoadLE32(record.data() + 9);
    }
    const double engine = Since(t0);

    state.SetIterationTime(walked);
    if (bestWalker == 0 || walked < bestWalker) bestWalker = walked;
    if (bestPeer == 0 || peer < bestPeer) bestPeer = peer;
    if (bestEngine == 0 || engine < bestEngine) bestEngine = engine;
  }
  const double records = double(g_records);
  state.counters["walker_ns_per_record"] = bestWalker * 1e9 / records;
  state.counters["sqlite_ns_per_record"] = bestPeer * 1e9 / records;
  state.counters["ratio"] = bestWalker / bestPeer;
  state.counters["engine_ns_per_record"] = bestEngine * 1e9 / records;
  std::printf(
      "\nproject chain of %zu positions, best of %d runs, ns per record: walker %.0f, SQLite %.0f "
      "(ratio %.2f, target <= 3); the engine's Get Direct alone %.0f\n",
      g_records, g_reps, bestWalker * 1e9 / records, bestPeer * 1e9 / records,
      bestWalker / bestPeer, bestEngine * 1e9 / records);
  sqlite3_finalize(step);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 5)));
  g_records = std::max<size_t>(2, std::llround(double(g_records) * scale));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_project_chain_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("project_chain/walker_vs_sqlite", BM_ProjectChain, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
