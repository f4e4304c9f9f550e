// The year change of the turnover figures: RunYearChange over the materials and the customers
// against SQLite doing the same updates in the same run.
//
// 100,000 materials (schema MAT_Table) and 20,000 customers (DEB_Table), each with turnover in
// every month, written through the record-access kit. The year change walks each file on key 0
// and updates every record (materials: 12 months moved; customers: 12 months and the year total),
// in engine transactions of kYearChangeBatch records. The peer holds the same records in tables
// keyed like key 0 and, walking the same order, runs one UPDATE per record moving the same
// fields, committed in batches of the same size. Each run moves the figures again (the previous
// year's then hold 0 from the second run on, on both sides; checked untimed). The counter "ratio"
// is year change time / SQLite time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales both counts (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "maintenance/core/YearChange.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;
using maintenance::YearPage;

size_t g_materials = 100000;
size_t g_customers = 20000;
int g_reps = 3;
fs::path g_dir;

fs::path MaterialFile() {
  return g_dir / "WR_MAT_1.DAT";
}
fs::path AddressFile() {
  return g_dir / "WR_ADR_1.DAT";
}

std::string Number(size_t n) {
  return std::to_string(1000000 + n);
}
double Month(size_t n, int m) {
  return double((n * 13 + size_t(m) * 7) % 900) / 4 + 1;
}

std::string Columns(const char* current, const char* previous) {
  std::string s;
  for (int m = 1; m <= 12; ++m)
    s += std::string(", ") + current + std::to_string(m) + " REAL, " + previous +
         std::to_string(m) + " REAL";
  return s;
}
std::string Moves(const char* current, const char* previous) {
  std::string s;
  for (int m = 1; m <= 12; ++m) {
    const std::string c = current + std::to_string(m), p = previous + std::to_string(m);
    s += (m == 1 ? "" : ", ") + p + " = " + c + ", " + c + " = 0";
  }
  return s;
}

void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"MAT_Table", MaterialFile()}, {"DEB_Table", AddressFile()}});
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  const std::string schema =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
      "CREATE TABLE mat(konto TEXT PRIMARY KEY" +
      Columns("j", "vj") +
      ") WITHOUT ROWID;"
      "CREATE TABLE adr(kz TEXT, konto TEXT, umsatz REAL, umsatzvj REAL" +
      Columns("mo", "vjmo") + ", PRIMARY KEY(kz, konto)) WITHOUT ROWID; BEGIN;";
  if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail(sqlite3_errmsg(db));
  std::string matInsert = "INSERT INTO mat(konto";
  std::string adrInsert = "INSERT INTO adr(kz, konto, umsatz";
  std::string values;
  for (int m = 1; m <= 12; ++m) {
    matInsert += ", j" + std::to_string(m);
    adrInsert += ", mo" + std::to_string(m);
    values += ", ?";
  }
  matInsert += ") VALUES(?" + values + ")";
  adrInsert += ") VALUES('D', ?, ?" + values + ")";
  sqlite3_stmt *mi = nullptr, *ai = nullptr;
  sqlite3_prepare_v2(db, matInsert.c_str(), -1, &mi, nullptr);
  sqlite3_prepare_v2(db, adrInsert.c_str(), -1, &ai, nullptr);

  auto mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, MaterialFile());
  auto adr = bench::OpenSchemaView("DEB", "DEB_Table", g_dir, AddressFile());
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_materials; ++n) {
    const std::string number = Number(n);
    mat->Clear();
    mat->SetFieldValue("M_Konto", number);
    sqlite3_bind_text(mi, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    for (int m = 1; m <= 12; ++m) {
      mat->SetFieldValue("UmsatzJ" + std::to_string(m), Month(n, m));
      sqlite3_bind_double(mi, 1 + m, Month(n, m));
    }
    if (mat->Insert() != 0) Fail("insert into the material file failed");
    if (sqlite3_step(mi) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(mi);
  }
  for (size_t n = 0; n < g_customers; ++n) {
    const std::string number = Number(n);
    adr->Clear();
    adr->SetFieldValue("KZ", std::string("D"));
    adr->SetFieldValue("Konto", number);
    adr->SetFieldValue("Extension", int64_t(0));
    double total = 0;
    sqlite3_bind_text(ai, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    for (int m = 1; m <= 12; ++m) {
      adr->SetFieldValue("Umsatzmo" + std::to_string(m), Month(n, m));
      sqlite3_bind_double(ai, 2 + m, Month(n, m));
      total += Month(n, m);
    }
    adr->SetFieldValue("Umsatz", total);
    sqlite3_bind_double(ai, 2, total);
    if (adr->Insert() != 0) Fail("insert into the address file failed");
    if (sqlite3_step(ai) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(ai);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  sqlite3_finalize(mi);
  sqlite3_finalize(ai);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The same updates on SQLite: the keys in key order, one UPDATE per record, batches of the
// engine side's size.
struct Peer {
  Peer() {
    if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    sqlite3_prepare_v2(db, "SELECT konto FROM mat ORDER BY konto", -1, &matKeys, nullptr);
    sqlite3_prepare_v2(db, "SELECT konto FROM adr WHERE kz = 'D' ORDER BY konto", -1, &adrKeys,
                       nullptr);
    sqlite3_prepare_v2(db, ("UPDATE mat SET " + Moves("j", "vj") + " WHERE konto = ?").c_str(), -1,
                       &matMove, nullptr);
    sqlite3_prepare_v2(db,
                       ("UPDATE adr SET " + Moves("mo", "vjmo") +
                        ", umsatzvj = umsatz, umsatz = 0 WHERE kz = 'D' AND konto = ?")
                           .c_str(),
                       -1, &adrMove, nullptr);
  }
  ~Peer() {
    for (sqlite3_stmt* s : {matKeys, adrKeys, matMove, adrMove}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  size_t Walk(sqlite3_stmt* keys, sqlite3_stmt* move) {
    std::vector<std::string> numbers;
    while (sqlite3_step(keys) == SQLITE_ROW)
      numbers.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(keys, 0)));
    sqlite3_reset(keys);
    size_t inBatch = 0;
    for (const std::string& number : numbers) {
      if (inBatch == 0) sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_bind_text(move, 1, number.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(move) != SQLITE_DONE) Fail("SQLite update failed");
      sqlite3_reset(move);
      if (++inBatch >= size_t(maintenance::kYearChangeBatch)) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        inBatch = 0;
      }
    }
    if (inBatch) sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return numbers.size();
  }
  sqlite3* db = nullptr;
  sqlite3_stmt *matKeys = nullptr, *adrKeys = nullptr, *matMove = nullptr, *adrMove = nullptr;
};

double PreviousMonth3(TVAccess& view, const char* field) {
  view.Clear();
  view.SetIndexNumber(0);
  if (view.GetFirst() != 0) Fail("empty file");
  return std::get<double>(view.FieldValue(field));
}

void BM_YearChange(benchmark::State& state) {
  auto mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, MaterialFile());
  auto adr = bench::OpenSchemaView("DEB", "DEB_Table", g_dir, AddressFile());
  Peer peer;
  double bestOurs = 0, bestPeer = 0;
  int run = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const auto materials = maintenance::RunYearChange(*mat, YearPage::Material);
    const auto customers = maintenance::RunYearChange(*adr, YearPage::Customers);
    const double ours = Since(t0);
    if (materials.moved != int(g_materials) || customers.moved != int(g_customers) ||
        !materials.refused.isEmpty() || !customers.refused.isEmpty())
      Fail("the year change did not move every record");

    t0 = Clock::now();
    const size_t peerCount =
        peer.Walk(peer.matKeys, peer.matMove) + peer.Walk(peer.adrKeys, peer.adrMove);
    const double theirs = Since(t0);
    if (peerCount != g_materials + g_customers) Fail("SQLite walked another count");
    // The first run moves month 3 of the first material; later runs move the zeros.
    const double expected = run++ == 0 ? Month(0, 3) : 0;
    if (std::fabs(PreviousMonth3(*mat, "UmsatzVJ3") - expected) > 1e-9)
      Fail("the first material's month 3 was not moved");

    state.SetIterationTime(ours);
    if (bestOurs == 0 || ours < bestOurs) bestOurs = ours;
    if (bestPeer == 0 || theirs < bestPeer) bestPeer = theirs;
  }
  state.counters["yearchange_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nyear change of %zu materials and %zu customers, best of %d runs: %.1f ms, SQLite %.1f ms "
      "(ratio %.2f, target <= 3)\n",
      g_materials, g_customers, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 3)));
  g_materials = std::max<size_t>(1, size_t(std::llround(double(g_materials) * scale)));
  g_customers = std::max<size_t>(1, size_t(std::llround(double(g_customers) * scale)));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_yearchange_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("yearchange/engine_vs_sqlite", BM_YearChange, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
