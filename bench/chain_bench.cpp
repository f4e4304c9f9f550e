// A record chain walked by position: the table layer against plain SQLite doing the same walk.
//
// 5,000 records of 128 bytes linked in a shuffled order (each record's chain head names its
// predecessor and successor by position). The layer walks the chain with Kettung set (First, then
// Next until the end, reading the Selbst field of each record: one Get Direct per record through
// the engine, the dataset's buffer and its bookmark); the peer walks the same links in a SQLite
// table keyed by position, one rowid lookup per record that reads the next position and copies
// the record out. The counter "ratio" is layer time / SQLite time over the best run of each side.
// Target: ratio <= 3.
//
// Each SQLite lookup runs as its own statement, so that it sees what others committed, as every
// engine call does. Two figures beside it show where the time goes: the same SQLite walk inside
// one read transaction (a snapshot no engine call may keep), and the engine's Get Direct walk
// without the layer.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "bench_common.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
namespace op = btrieve::op;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;
using T = TBTRVDataType;

size_t g_records = 5000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_first = 0;

// KZ at 0, Vor at 1, Selbst at 5, Naechst at 9, Nr at 13, Text (111 bytes) at 17.
constexpr uint16_t kRecordLength = 128;

void StoreLE32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

uint32_t LoadLE32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Define(TBTRVTable& table) {
  table.SetName("Positions");
  table.SetTableName((g_dir / "CHAIN.DAT").string());
  TBTRVFields& f = table.BTRVFields();
  f.Add("KZ", T::btString, 1);
  f.Add("Vor", T::btInteger);
  f.Add("Selbst", T::btInteger);
  f.Add("Naechst", T::btInteger);
  f.Add("Nr", T::btInteger);
  f.Add("Text", T::btString, kRecordLength - 17);
  table.IndexDefs().Add("ByNr", 0, {TBTIIndexFlag::BExtended}, "Nr", 0, 0);
}

void MakeRecord(uint32_t nr, uint8_t* r) {
  std::memset(r, ' ', kRecordLength);
  r[0] = 'P';
  std::memset(r + 1, 0, 12);
  StoreLE32(r + 13, nr);
  const std::string text = "Position " + std::to_string(nr);
  std::memcpy(r + 17, text.data(), text.size());
}

// Both files, written once (untimed). The layer's file is filled through the engine directly:
// the records first, then their links in a shuffled order; the peer gets the same positions and
// links.
void WriteFiles() {
  {
    TBTRVTable table;
    Define(table);
    if (!table.CreateTable()) Fail("cannot create the table's file");
  }
  bench::EngineFile file((g_dir / "CHAIN.DAT").string());
  uint8_t none = 0;
  uint16_t length = 0;
  file.Call(op::kBeginTransaction, &none, length);
  std::vector<uint32_t> positions;
  std::array<uint8_t, kRecordLength> record{};
  for (uint32_t nr = 1; nr <= g_records; ++nr) {
    MakeRecord(nr, record.data());
    file.Insert(record.data(), kRecordLength);
    uint8_t where[4];
    length = 4;
    file.Call(op::kGetPosition, where, length);
    positions.push_back(LoadLE32(where));
  }
  std::vector<size_t> order(g_records);
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937(4711));
  auto link = [&](size_t i, uint32_t* vor, uint32_t* naechst) {
    *vor = i == 0 ? 0 : positions[order[i - 1]];
    *naechst = i + 1 == order.size() ? 0 : positions[order[i + 1]];
  };
  for (size_t i = 0; i < order.size(); ++i) {
    const uint32_t self = positions[order[i]];
    StoreLE32(record.data(), self);
    length = kRecordLength;
    if (file.Call(op::kGetDirect, record.data(), length) != 0) Fail("cannot read a record back");
    uint32_t vor, naechst;
    link(i, &vor, &naechst);
    StoreLE32(record.data() + 1, vor);
    StoreLE32(record.data() + 5, self);
    StoreLE32(record.data() + 9, naechst);
    length = kRecordLength;
    if (file.Call(op::kUpdate, record.data(), length) != 0) Fail("cannot link a record");
  }
  length = 0;
  if (file.Call(op::kEndTransaction, &none, length) != 0) Fail("cannot commit the links");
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
  for (size_t i = 0; i < order.size(); ++i) {
    const uint32_t self = positions[order[i]];
    uint32_t vor, naechst;
    link(i, &vor, &naechst);
    MakeRecord(uint32_t(order[i] + 1), record.data());
    StoreLE32(record.data() + 1, vor);
    StoreLE32(record.data() + 5, self);
    StoreLE32(record.data() + 9, naechst);
    sqlite3_bind_int64(insert, 1, self);
    sqlite3_bind_int64(insert, 2, vor);
    sqlite3_bind_int64(insert, 3, naechst);
    sqlite3_bind_blob(insert, 4, record.data(), kRecordLength, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void BM_ChainWalk(benchmark::State& state) {
  TBTRVTable table;
  Define(table);
  table.SetKettung(true);
  table.Open();
  TField* selbst = table.FieldByName("Selbst");

  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* step = nullptr;
  sqlite3_prepare_v2(db, "SELECT naechst, data FROM chain WHERE pos = ?", -1, &step, nullptr);
  std::array<uint8_t, kRecordLength> record{};

  // The engine's own cursor on the file, for the walk without the layer.
  bench::EngineFile file((g_dir / "CHAIN.DAT").string());

  double bestLayer = 0, bestPeer = 0, bestSnapshot = 0, bestEngine = 0;
  for (auto _ : state) {
    // The owner hands the chain's first position to the table, as from its ErstePos.
    table.SetFirstOFS(int(g_first));
    auto t0 = Clock::now();
    size_t n = 0;
    int64_t checksum = 0;
    for (table.First(); !table.Eof(); table.Next()) {
      checksum += selbst->AsInteger();
      ++n;
    }
    const double layer = Since(t0);
    if (n != g_records) Fail("the layer walked " + std::to_string(n) + " records");

    t0 = Clock::now();
    size_t m = 0;
    int64_t peerSum = 0;
    for (int64_t pos = g_first; pos != 0;) {
      sqlite3_bind_int64(step, 1, pos);
      if (sqlite3_step(step) != SQLITE_ROW) Fail("SQLite lost the chain");
      const int size = std::min<int>(sqlite3_column_bytes(step, 1), kRecordLength);
      std::memcpy(record.data(), sqlite3_column_blob(step, 1), size_t(size));
      peerSum += int64_t(LoadLE32(record.data() + 5));
      pos = sqlite3_column_int64(step, 0);
      sqlite3_reset(step);
      ++m;
    }
    const double peer = Since(t0);
    if (m != g_records || peerSum != checksum) Fail("the walks disagree");

    // The same walk inside one read transaction: no look at other writers between the steps.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    t0 = Clock::now();
    for (int64_t pos = g_first; pos != 0;) {
      sqlite3_bind_int64(step, 1, pos);
      if (sqlite3_step(step) != SQLITE_ROW) Fail("SQLite lost the chain");
      const int size = std::min<int>(sqlite3_column_bytes(step, 1), kRecordLength);
      std::memcpy(record.data(), sqlite3_column_blob(step, 1), size_t(size));
      benchmark::DoNotOptimize(record);
      pos = sqlite3_column_int64(step, 0);
      sqlite3_reset(step);
    }
    const double snapshot = Since(t0);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (bestSnapshot == 0 || snapshot < bestSnapshot) bestSnapshot = snapshot;

    // The engine alone: Get Direct by position, the next position taken from the record.
    t0 = Clock::now();
    for (uint32_t pos = g_first; pos != 0;) {
      StoreLE32(record.data(), pos);
      uint16_t length = kRecordLength;
      if (file.Call(op::kGetDirect, record.data(), length, -1) != 0)
        Fail("the engine lost the chain");
      pos = LoadLE32(record.data() + 9);
    }
    const double engine = Since(t0);
    if (bestEngine == 0 || engine < bestEngine) bestEngine = engine;

    state.SetIterationTime(layer);
    if (bestLayer == 0 || layer < bestLayer) bestLayer = layer;
    if (bestPeer == 0 || peer < bestPeer) bestPeer = peer;
  }
  const double records = double(g_records);
  state.counters["layer_ns_per_record"] = bestLayer * 1e9 / records;
  state.counters["sqlite_ns_per_record"] = bestPeer * 1e9 / records;
  state.counters["ratio"] = bestLayer / bestPeer;
  state.counters["sqlite_snapshot_ns_per_record"] = bestSnapshot * 1e9 / records;
  state.counters["engine_ns_per_record"] = bestEngine * 1e9 / records;
  std::printf(
      "\nchain of %zu records, best of %d runs, ns per record: layer %.0f, SQLite %.0f (ratio "
      "%.2f, target <= 3); SQLite in one read transaction %.0f (ratio %.2f); the engine's Get "
      "Direct alone %.0f\n",
      g_records, g_reps, bestLayer * 1e9 / records, bestPeer * 1e9 / records, bestLayer / bestPeer,
      bestSnapshot * 1e9 / records, bestLayer / bestSnapshot, bestEngine * 1e9 / records);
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
  const bench::TempDir dir("werkora_chain_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("chain_walk/layer_vs_sqlite", BM_ChainWalk, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
