// The data maintenance of materials: RunMaterials over 100,000 materials with rule V and the
// supplier-price step, against SQLite doing the same updates in the same run.
//
// 100,000 materials (schema MAT_Table) of supplier 70001 with a purchase price and two discounts,
// and for each one supplier price of that supplier (LIP_Table), written through the record-access
// kit. The run ("Verkauf neu berechnen", supplier 70001) walks the materials on key 0, checks the
// supplier, recalculates the sale price (rule V) and the calculated purchase price with the
// overhead, stamps Neudatum and updates the material; then it reads the supplier price equal on
// key 1 and updates its EK, VK and Rab1 from the material, in engine transactions of
// kDataServiceBatch records. The peer holds the same records in tables keyed like key 0 of MAT and
// key 1 of LIP and, walking the materials of the supplier in key order, computes the same prices,
// runs one UPDATE of the material and one point SELECT and UPDATE of the supplier price per
// material, committed in batches of the same size. The peer's rows carry the rest of each record
// as a blob of the record's length, so that both sides keep and rewrite the same bytes (a material
// record is about 1.5 KB, a supplier price about 0.5 KB). The results are compared untimed on the
// last material. The counter "ratio" is our time / SQLite time over the best run of each side;
// "ratio_slim" is the same against a peer whose rows hold its columns only (no rest of the record).
// Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "ControllKeys.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "maintenance/core/DataService.h"
#include "masterdata/core/MaterialPrices.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;

size_t g_materials = 100000;
int g_reps = 3;
fs::path g_dir;
const char* const kSupplier = "70001";

std::string Number(size_t n) {
  return std::to_string(1000000 + n);
}
double Purchase(size_t n) {
  return double(n % 5000) / 4 + 1;
}
double Discount1(size_t n) {
  return double(n % 40);
}
double Discount2(size_t n) {
  return double(n % 3) * 2;
}
double Overhead(size_t n) {
  return double(n % 7) * 2.5;
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db));
}

// The peer's tables with the same rows; each row carries `matRest` / `lipRest` bytes of the rest of
// the record.
void WritePeer(const fs::path& path, int matRest, int lipRest) {
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE mat(konto TEXT PRIMARY KEY, liefnr TEXT, einkauf REAL, verkauf REAL,"
       " rabatt1 REAL, rabatt2 REAL, gemkosten REAL, kalkek REAL, neudatum TEXT, rest BLOB)"
       " WITHOUT ROWID;"
       "CREATE TABLE lip(lifnr TEXT, p_konto TEXT, ek REAL, vk REAL, rab1 REAL, rest BLOB,"
       " PRIMARY KEY(lifnr, p_konto)) WITHOUT ROWID; BEGIN;");
  sqlite3_stmt *mi = nullptr, *li = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO mat(konto, liefnr, einkauf, verkauf, rabatt1, rabatt2, "
                     "gemkosten, rest) VALUES(?, ?, ?, 0, ?, ?, ?, zeroblob(?))",
                     -1, &mi, nullptr);
  sqlite3_prepare_v2(db,
                     "INSERT INTO lip(lifnr, p_konto, ek, vk, rab1, rest) "
                     "VALUES(?, ?, 0, 0, 0, zeroblob(?))",
                     -1, &li, nullptr);
  for (size_t n = 0; n < g_materials; ++n) {
    const std::string number = Number(n);
    sqlite3_bind_text(mi, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(mi, 2, kSupplier, -1, SQLITE_STATIC);
    sqlite3_bind_double(mi, 3, Purchase(n));
    sqlite3_bind_double(mi, 4, Discount1(n));
    sqlite3_bind_double(mi, 5, Discount2(n));
    sqlite3_bind_double(mi, 6, Overhead(n));
    sqlite3_bind_int(mi, 7, matRest);
    if (sqlite3_step(mi) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(mi);
    sqlite3_bind_text(li, 1, kSupplier, -1, SQLITE_STATIC);
    sqlite3_bind_text(li, 2, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(li, 3, lipRest);
    if (sqlite3_step(li) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(li);
  }
  sqlite3_finalize(mi);
  sqlite3_finalize(li);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
}

void WriteFiles() {
  bench::WriteSchemaFiles(
      g_dir, {{"MAT_Table", g_dir / "WR_MAT_1.DAT"}, {"LIP_Table", g_dir / "WR_LIP_1.DAT"}});
  auto mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, g_dir / "WR_MAT_1.DAT");
  auto lip = bench::OpenSchemaView("LIP", "LIP_Table", g_dir, g_dir / "WR_LIP_1.DAT");
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_materials; ++n) {
    const std::string number = Number(n);
    mat->Clear();
    mat->SetFieldValue("M_Konto", number);
    mat->SetFieldValue("Key", "ARTIKEL " + number);
    mat->SetFieldValue("Bezeichn", "Material " + number);
    mat->SetFieldValue("LiefNr", std::string(kSupplier));
    mat->SetFieldValue("Einkauf", Purchase(n));
    mat->SetFieldValue("Rabatt1", Discount1(n));
    mat->SetFieldValue("Rabatt2", Discount2(n));
    mat->SetFieldValue("M_Gemkosten", Overhead(n));
    if (mat->Insert() != 0) Fail("insert into the material file failed");
    lip->Clear();
    lip->SetFieldValue("P_Konto", number);
    lip->SetFieldValue("LifNr", std::string(kSupplier));
    if (lip->Insert() != 0) Fail("insert into the supplier-price file failed");
  }
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  // The bytes of a record beyond the columns the peer keeps.
  WritePeer(g_dir / "peer.db", int(mat->RecordLength()) - 64, int(lip->RecordLength()) - 48);
  WritePeer(g_dir / "slim.db", 0, 0);
}

// The same updates on SQLite.
struct Peer {
  explicit Peer(const fs::path& path) {
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    sqlite3_prepare_v2(db,
                       "SELECT konto, einkauf, rabatt1, rabatt2, gemkosten FROM mat "
                       "WHERE liefnr = ? ORDER BY konto",
                       -1, &walk, nullptr);
    sqlite3_prepare_v2(db, "UPDATE mat SET verkauf = ?, kalkek = ?, neudatum = ? WHERE konto = ?",
                       -1, &matUpdate, nullptr);
    sqlite3_prepare_v2(db, "SELECT lifnr FROM lip WHERE lifnr = ? AND p_konto = ?", -1, &lipRead,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "UPDATE lip SET ek = ?, vk = ?, rab1 = ? WHERE lifnr = ? AND p_konto = ?",
                       -1, &lipUpdate, nullptr);
  }
  ~Peer() {
    for (sqlite3_stmt* s : {walk, matUpdate, lipRead, lipUpdate}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  size_t Run(const std::string& date) {
    struct Row {
      std::string konto;
      double ek, rab1, rab2, overhead;
    };
    // The walk reads ahead of the updates, as a cursor over the rows it changes must.
    std::vector<Row> rows;
    sqlite3_bind_text(walk, 1, kSupplier, -1, SQLITE_STATIC);
    while (sqlite3_step(walk) == SQLITE_ROW)
      rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(walk, 0)),
                      sqlite3_column_double(walk, 1), sqlite3_column_double(walk, 2),
                      sqlite3_column_double(walk, 3), sqlite3_column_double(walk, 4)});
    sqlite3_reset(walk);
    size_t inBatch = 0;
    for (const Row& r : rows) {
      if (inBatch == 0) Exec(db, "BEGIN");
      const double vk =
          TControllKeys::Round2(masterdata::prices::ListFromPurchase(r.ek, r.rab1, r.rab2));
      const double kalkEk = TControllKeys::Round2(r.ek + r.ek * 0.01 * r.overhead);
      sqlite3_bind_double(matUpdate, 1, vk);
      sqlite3_bind_double(matUpdate, 2, kalkEk);
      sqlite3_bind_text(matUpdate, 3, date.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_text(matUpdate, 4, r.konto.c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(matUpdate) != SQLITE_DONE) Fail("SQLite update failed");
      sqlite3_reset(matUpdate);
      sqlite3_bind_text(lipRead, 1, kSupplier, -1, SQLITE_STATIC);
      sqlite3_bind_text(lipRead, 2, r.konto.c_str(), -1, SQLITE_STATIC);
      const bool found = sqlite3_step(lipRead) == SQLITE_ROW;
      sqlite3_reset(lipRead);
      if (found) {
        sqlite3_bind_double(lipUpdate, 1, r.ek);
        sqlite3_bind_double(lipUpdate, 2, vk);
        sqlite3_bind_double(lipUpdate, 3, r.rab1);
        sqlite3_bind_text(lipUpdate, 4, kSupplier, -1, SQLITE_STATIC);
        sqlite3_bind_text(lipUpdate, 5, r.konto.c_str(), -1, SQLITE_STATIC);
        if (sqlite3_step(lipUpdate) != SQLITE_DONE) Fail("SQLite update failed");
        sqlite3_reset(lipUpdate);
      }
      if (++inBatch >= size_t(maintenance::kDataServiceBatch)) {
        Exec(db, "COMMIT");
        inBatch = 0;
      }
    }
    if (inBatch) Exec(db, "COMMIT");
    return rows.size();
  }
  double LastSale() {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT vk FROM lip ORDER BY p_konto DESC LIMIT 1", -1, &s, nullptr);
    const double vk = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_double(s, 0) : -1;
    sqlite3_finalize(s);
    return vk;
  }
  sqlite3* db = nullptr;
  sqlite3_stmt *walk = nullptr, *matUpdate = nullptr, *lipRead = nullptr, *lipUpdate = nullptr;
};

double LastSupplierSale(TVAccess& lip) {
  lip.Clear();
  lip.SetIndexNumber(0);
  if (lip.GetLast() != 0) Fail("empty supplier-price file");
  return std::get<double>(lip.FieldValue("VK"));
}

void BM_MaterialRun(benchmark::State& state) {
  auto mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, g_dir / "WR_MAT_1.DAT");
  auto lip = bench::OpenSchemaView("LIP", "LIP_Table", g_dir, g_dir / "WR_LIP_1.DAT");
  maintenance::TDataServiceViews views;
  views.mat = mat.get();
  views.lip = lip.get();
  maintenance::TDataServiceFirm firm;
  firm.supplierPrices = true;
  maintenance::TMaterialOptions options;
  options.supplier = QString::fromLatin1(kSupplier);
  options.recalcSale = true;
  maintenance::TDataServiceHooks hooks;
  const QDate today(2026, 12, 29);
  hooks.Today = [today] { return today; };
  Peer peer(g_dir / "peer.db"), slim(g_dir / "slim.db");
  double bestOurs = 0, bestPeer = 0, bestSlim = 0;
  const std::string date = today.toString(QStringLiteral("dd.MM.yy")).toStdString();
  for (auto _ : state) {
    auto t0 = Clock::now();
    const auto result = maintenance::RunMaterials(views, options, firm, hooks);
    const double ours = Since(t0);
    if (result.selected != int(g_materials) || !result.refused.isEmpty())
      Fail("the material run did not update every material");

    t0 = Clock::now();
    const size_t peerCount = peer.Run(date);
    const double theirs = Since(t0);
    t0 = Clock::now();
    const size_t slimCount = slim.Run(date);
    const double slimTime = Since(t0);
    if (peerCount != g_materials || slimCount != g_materials) Fail("SQLite walked another count");
    if (std::fabs(LastSupplierSale(*lip) - peer.LastSale()) > 1e-6)
      Fail("the last supplier price differs from the peer's");

    state.SetIterationTime(ours);
    if (bestOurs == 0 || ours < bestOurs) bestOurs = ours;
    if (bestPeer == 0 || theirs < bestPeer) bestPeer = theirs;
    if (bestSlim == 0 || slimTime < bestSlim) bestSlim = slimTime;
  }
  state.counters["dataservice_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  state.counters["sqlite_slim_ms"] = bestSlim * 1e3;
  state.counters["ratio_slim"] = bestOurs / bestSlim;
  std::printf(
      "\nmaterial run (rule V, supplier prices) over %zu materials, best of %d runs: %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3); against rows of the peer's columns only %.1f ms "
      "(ratio %.2f)\n",
      g_materials, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer, bestSlim * 1e3,
      bestOurs / bestSlim);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 3)));
  g_materials = std::max<size_t>(1, size_t(std::llround(double(g_materials) * scale)));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_dataservice_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("dataservice/engine_vs_sqlite", BM_MaterialRun, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
