// The table layer against plain SQLite doing the same work in the same run.
//
// 1. A scan of 200k records of 300 bytes in key order: TBTRVTable First/Next (every record through
//    the engine, the dataset's buffers and its bookmark) against stepping a SQLite statement over
//    the same records by primary key, copying each record out. Target: ratio <= 4.
// 2. 100k field reads by name on the current record (FieldByName + AsString / AsInteger / AsFloat
//    in turn over five fields, code-page conversion of the texts included) against reading the
//    same five columns of a stepped SQLite row. The figure is the cost per field read.
//
// WK_BENCH_SCALE scales the record and read counts (default 1), WK_BENCH_REPS the runs per case
// (default 3); the table after the runs compares the best run of each side.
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
#include <string>
#include <vector>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "bench_common.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
using bench::Best;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::g_best;
using bench::Since;
using T = TBTRVDataType;

// The three counts are defaults that main rescales before WriteFiles runs. They must stay fixed
// after that, because both scans compare the number of records they saw with g_records and fail on
// a difference.
size_t g_records = 200000;
size_t g_reads = 100000;
int g_reps = 3;
fs::path g_dir;

// Record layout, 300 bytes: Nr at 0 (the key), Name 40 at 4, City 30 at 44, Price double at 74,
// Qty integer at 82, Note 214 at 86.
constexpr uint16_t kRecordLength = 300;
// The order is a contract: i % 5 picks the name here and the accessor in the switch of
// BM_FieldsLayer, and the SELECT in BM_FieldsSqlite lists its columns in the same order. Note is
// left out of the reads.
const char* const kFieldNames[] = {"Nr", "Name", "City", "Price", "Qty"};

// Fills all 300 bytes with blanks first, so short texts are blank-padded and Note is entirely
// blank; r must have room for the full record. For nr 1000 the city is "Stadt 3" (1000 % 997), the
// price 1250.0 and the quantity 0.
void MakeRecord(uint32_t nr, uint8_t* r) {
  std::memset(r, ' ', kRecordLength);
  std::memcpy(r, &nr, 4);
  // The hex escape ends at the l, which is not a hex digit, so the umlaut stays a single byte.
  const std::string name = "Kunde M\x81ller " + std::to_string(nr);  // 850: u-umlaut
  const std::string city = "Stadt " + std::to_string(nr % 997);
  // The length is capped at the field width so that a text could never run into the next field.
  std::memcpy(r + 4, name.data(), std::min<size_t>(name.size(), 40));
  std::memcpy(r + 44, city.data(), std::min<size_t>(city.size(), 30));
  const double price = nr * 1.25;
  std::memcpy(r + 74, &price, 8);
  const int32_t qty = static_cast<int32_t>(nr % 100);
  std::memcpy(r + 82, &qty, 4);
}

// Used both to create the file and to open it again, so the two descriptions cannot drift apart.
// No offsets are given: the order and sizes of the fields must add up to the layout MakeRecord
// writes by hand, 4 + 40 + 30 + 8 + 4 + 214 = 300.
void Define(TBTRVTable& table) {
  table.SetName("Kunden");
  table.SetTableName((g_dir / "KUNDEN.DAT").string());
  table.SetConvertStrings(TConvertStrings::csConvertOEM);
  TBTRVFields& f = table.BTRVFields();
  f.Add("Nr", T::btInteger);
  f.Add("Name", T::btString, 40);
  f.Add("City", T::btString, 30);
  f.Add("Price", T::btDouble);
  f.Add("Qty", T::btInteger);
  f.Add("Note", T::btString, 214);
  table.IndexDefs().Add("ByNr", 0, {TBTIIndexFlag::BExtended}, "Nr", 0, 0);
  table.SetIndexName("ByNr");
}

// Both files, written once (untimed): the layer's file created by the layer and filled through
// the engine directly, the peer's in one transaction.
void WriteFiles() {
  {
    // The inner scope ends the table object before the engine opens the same file for filling.
    TBTRVTable table;
    Define(table);
    table.CreateTable();
  }
  std::array<uint8_t, kRecordLength> record{};
  {
    bench::EngineFile file((g_dir / "KUNDEN.DAT").string());
    for (uint32_t nr = 1; nr <= g_records; ++nr) {
      MakeRecord(nr, record.data());
      file.Insert(record.data(), kRecordLength);
    }
  }

  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  // The journal mode is set ahead of BEGIN because SQLite cannot switch to WAL inside a
  // transaction. The transaction stays open across the insert loop until the COMMIT below, which
  // spares a commit per record.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE rec(nr INTEGER PRIMARY KEY, data BLOB NOT NULL);"
               "CREATE TABLE row(nr INTEGER PRIMARY KEY, name TEXT, city TEXT, price REAL,"
               " qty INTEGER);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO rec VALUES(?, ?)", -1, &insert, nullptr);
  for (uint32_t nr = 1; nr <= g_records; ++nr) {
    MakeRecord(nr, record.data());
    sqlite3_bind_int64(insert, 1, nr);
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the buffer must not
    // change until the step is done; MakeRecord overwrites it only in the next round.
    sqlite3_bind_blob(insert, 2, record.data(), kRecordLength, SQLITE_STATIC);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  // The single row carries the values of record 1, the one BM_FieldsLayer stands on, so both sides
  // read equal numbers and the same texts, here in UTF-8 instead of code page 850.
  sqlite3_exec(db, "INSERT INTO row VALUES(1, 'Kunde Müller 1', 'Stadt 1', 1.25, 1); COMMIT;",
               nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The counter shows the best run kept so far under this name, not necessarily the run just timed.
// The names passed in must match the keys PrintRatios builds, such as "scan" + "/layer".
void Report(benchmark::State& state, const std::string& name, double seconds, size_t ops) {
  const Best& b = bench::KeepBest(state, name, seconds, ops);
  state.counters["ns_per_op"] = b.seconds * 1e9 / static_cast<double>(ops);
}

// Needs the file from WriteFiles. The key check matters because a scan on another order would not
// be comparable with the peer's ORDER BY nr.
void OpenTable(TBTRVTable& table) {
  Define(table);
  table.Open();
  if (table.KeyNumber() != 0) Fail("the table did not select its key");
}

void BM_ScanLayer(benchmark::State& state) {
  TBTRVTable table;
  OpenTable(table);
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t n = 0;
    // First rewinds the table in each run, since the run before left it at the end; opening the
    // table stays outside the timing.
    for (table.First(); !table.Eof(); table.Next()) ++n;
    const double s = Since(t0);
    if (n != g_records) Fail("the layer scan saw " + std::to_string(n) + " records");
    Report(state, "scan/layer", s, n);
  }
}

void BM_ScanSqlite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* scan = nullptr;
  // nr is the INTEGER PRIMARY KEY and therefore the rowid, so SQLite walks the table in this order
  // without a sort.
  sqlite3_prepare_v2(db, "SELECT data FROM rec ORDER BY nr", -1, &scan, nullptr);
  std::array<uint8_t, kRecordLength> record{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t n = 0;
    while (sqlite3_step(scan) == SQLITE_ROW) {
      const int size = std::min<int>(sqlite3_column_bytes(scan, 0), kRecordLength);
      // The blob pointer is valid only until the next step, so the copy has to happen here; the
      // size is capped to the buffer.
      std::memcpy(record.data(), sqlite3_column_blob(scan, 0), size);
      // Nothing reads the copy, so without this the compiler could drop it from the timed loop.
      benchmark::DoNotOptimize(record);
      ++n;
    }
    const double s = Since(t0);
    // Rewinds the statement for the next run, after the clock has been read.
    sqlite3_reset(scan);
    if (n != g_records) Fail("the SQLite scan saw " + std::to_string(n) + " records");
    Report(state, "scan/sqlite", s, n);
  }
  sqlite3_finalize(scan);
  sqlite3_close(db);
}

void BM_FieldsLayer(benchmark::State& state) {
  TBTRVTable table;
  OpenTable(table);
  table.First();
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t checksum = 0;
    for (size_t i = 0; i < g_reads; ++i) {
      // The lookup by name is repeated for each read because it is part of the measured cost. For
      // i = 7 the index is 2, so City is read as a string.
      TField* field = table.FieldByName(kFieldNames[i % 5]);
      switch (i % 5) {
        case 0:
        case 4:
          checksum += field->AsInteger();
          break;
        case 3:
          checksum += static_cast<size_t>(field->AsFloat());
          break;
        default:
          checksum += field->AsString().size();
      }
    }
    const double s = Since(t0);
    benchmark::DoNotOptimize(checksum);
    Report(state, "fields/layer", s, g_reads);
  }
}

void BM_FieldsSqlite(benchmark::State& state) {
  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* row = nullptr;
  sqlite3_prepare_v2(db, "SELECT nr, name, city, price, qty FROM row", -1, &row, nullptr);
  // One step is enough: the row stays current until the statement is reset or finalized, so the
  // loop can read its columns again and again.
  if (sqlite3_step(row) != SQLITE_ROW) Fail("no SQLite row");
  for (auto _ : state) {
    const auto t0 = Clock::now();
    size_t checksum = 0;
    for (size_t i = 0; i < g_reads; ++i) {
      const int column = static_cast<int>(i % 5);
      switch (column) {
        case 0:
        case 4:
          checksum += sqlite3_column_int(row, column);
          break;
        case 3:
          checksum += static_cast<size_t>(sqlite3_column_double(row, column));
          break;
        default: {
          const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
          // The text was fetched in the statement before, so the byte count belongs to that UTF-8
          // form. Building a string makes the peer copy the characters too.
          checksum += std::string(text, sqlite3_column_bytes(row, column)).size();
        }
      }
    }
    const double s = Since(t0);
    benchmark::DoNotOptimize(checksum);
    Report(state, "fields/sqlite", s, g_reads);
  }
  sqlite3_finalize(row);
  sqlite3_close(db);
}

void PrintRatios() {
  auto ns = [](const Best& b) { return b.seconds * 1e9 / static_cast<double>(b.ops); };
  std::printf("\n%zu records of %u bytes, %zu field reads, best of %d runs\n", g_records,
              kRecordLength, g_reads, g_reps);
  std::printf("%-36s %12s %12s %8s\n", "case", "layer ns/op", "sqlite ns/op", "ratio");
  const std::pair<const char*, const char*> rows[] = {{"scan in key order (target <= 4)", "scan"},
                                                      {"field read by name", "fields"}};
  for (const auto& [label, name] : rows) {
    const Best& layer = g_best[std::string(name) + "/layer"];
    const Best& peer = g_best[std::string(name) + "/sqlite"];
    // A case that did not run, for example because of a benchmark filter, has no operations; its
    // row is skipped, which also avoids dividing by zero.
    if (layer.ops == 0 || peer.ops == 0) continue;
    // The ratio is the quotient of the two costs per operation: 0.4 s against 0.1 s over 200000
    // records each is 2000 ns against 500 ns, printed as 4.00.
    std::printf("%-36s %12.1f %12.1f %8.2f\n", label, ns(layer), ns(peer),
                layer.seconds / peer.seconds * static_cast<double>(peer.ops) /
                    static_cast<double>(layer.ops));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 3)));
  // A very small scale could round to zero, so at least one record and one read remain and the
  // divisions by the counts stay defined.
  g_records = std::max<size_t>(1, std::llround(g_records * scale));
  g_reads = std::max<size_t>(1, std::llround(g_reads * scale));
  benchmark::Initialize(&argc, argv);
  // Initialize has taken out the flags it knows; anything left over ends the program before the
  // files are written.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_table_bench");
  g_dir = dir.path();
  // Must follow the scaling and the setting of g_dir, as it uses both, and precede the cases,
  // which open these files.
  WriteFiles();
  using Case = std::pair<const char*, void (*)(benchmark::State&)>;
  for (const Case& c :
       {Case{"scan/layer", BM_ScanLayer}, Case{"scan/sqlite", BM_ScanSqlite},
        Case{"fields/layer", BM_FieldsLayer}, Case{"fields/sqlite", BM_FieldsSqlite}})
    bench::RegisterTimed(c.first, c.second, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
