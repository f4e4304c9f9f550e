// The document search window's work against plain SQLite doing the same in the same run.
//
// Material list: a project of 5,000 service positions, each with a parts list of two materials
// out of 500 articles held in the material catalogue, built by the material list with the lowest
// price per article on: the chain walked from the project's first position, one exact read per
// parts-list line, one read of the material and one of its supplier price per row, and the lowest
// price settled per article. The peer joins the same positions, parts lists, materials and
// supplier prices in SQLite and takes the MIN of the prices above 0 per article. The counter
// "ratio" is list time / SQLite time over the best run of each side. Target: <= 3.
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "search/core/MaterialList.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;

size_t g_positions = 5000;
constexpr int kArticles = 500;
int g_reps = 5;
fs::path g_dir;

struct Views {
  std::unique_ptr<TVAccess> fkt, pos, pma, lma, mat, lip;
};

Views Open() {
  Views v;
  v.fkt = bench::OpenSchemaView("FKT", "FKT_Table", g_dir, g_dir / "WR_FKT_1.DAT");
  v.pos = bench::OpenSchemaView("POS", "POS_Table", g_dir, g_dir / "WR_LTP_1.DAT");
  v.pma = bench::OpenSchemaView("PMA", "PMA_Table", g_dir, g_dir / "WR_PMA_1.DAT");
  v.lma = bench::OpenSchemaView("LMA", "LMA_Table", g_dir, g_dir / "WR_LMA_1.DAT");
  v.mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, g_dir / "WR_MAT_1.DAT");
  v.lip = bench::OpenSchemaView("LIP", "LIP_Table", g_dir, g_dir / "WR_LIP_1.DAT");
  return v;
}

std::string Article(int n) {
  return "A" + std::to_string(n % kArticles);
}
// Every seventh line has no price of its own: it takes its article's lowest.
double LinePrice(size_t n) {
  return n % 7 == 0 ? 0 : 1 + double(n % 97) / 10;
}

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db));
}

// Both sides' data, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"FKT_Table", g_dir / "WR_FKT_1.DAT"},
                                  {"POS_Table", g_dir / "WR_LTP_1.DAT"},
                                  {"PMA_Table", g_dir / "WR_PMA_1.DAT"},
                                  {"LMA_Table", g_dir / "WR_LMA_1.DAT"},
                                  {"MAT_Table", g_dir / "WR_MAT_1.DAT"},
                                  {"LIP_Table", g_dir / "WR_LIP_1.DAT"}});
  Views v = Open();
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE pos(seq INTEGER PRIMARY KEY, posnr TEXT, menge REAL);"
       "CREATE TABLE pma(posnr TEXT, naechst INTEGER, konto TEXT, lief TEXT, menge1 REAL,"
       " preis REAL, PRIMARY KEY(posnr, naechst));"
       "CREATE TABLE mat(konto TEXT PRIMARY KEY, einkauf REAL);"
       "CREATE TABLE lip(konto TEXT, lifnr TEXT, ek REAL, PRIMARY KEY(konto, lifnr));"
       "BEGIN;");
  sqlite3_stmt *pos = nullptr, *pma = nullptr, *mat = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO pos VALUES(?, ?, ?)", -1, &pos, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO pma VALUES(?, ?, ?, '70001', ?, ?)", -1, &pma, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO mat VALUES(?, ?)", -1, &mat, nullptr);

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  const std::string kommNr = "5000      ";
  for (int a = 0; a < kArticles; ++a) {
    v.mat->Clear();
    v.mat->SetFieldValue("M_Konto", Article(a));
    v.mat->SetFieldValue("Einkauf", 2.0);
    if (v.mat->Insert() != 0) Fail("insert into the materials failed");
    sqlite3_bind_text(mat, 1, Article(a).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(mat, 2, 2.0);
    if (sqlite3_step(mat) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(mat);
  }
  std::vector<uint32_t> chain;
  size_t line = 0;
  for (size_t n = 1; n <= g_positions; ++n) {
    const std::string posNr = TControllKeys::JustifyKey(QString::number(n), 10).toStdString();
    v.pos->Clear();
    v.pos->SetFieldValue("KZ", std::string("P"));
    v.pos->SetFieldValue("KOMMNR", kommNr);
    v.pos->SetFieldValue("LOSNR", std::string(" 1"));
    v.pos->SetFieldValue("TITELNR", std::string("         1"));
    v.pos->SetFieldValue("POSNR", posNr);
    v.pos->SetFieldValue("KENNUNG", std::string("S"));
    v.pos->SetFieldValue("MENGE01", 3.0);
    if (v.pos->Insert() != 0) Fail("insert into the chain file failed");
    chain.push_back(v.pos->Position());
    sqlite3_bind_int64(pos, 1, int64_t(n));
    sqlite3_bind_text(pos, 2, posNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(pos, 3, 3.0);
    if (sqlite3_step(pos) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(pos);
    for (int naechst = 1; naechst <= 2; ++naechst, ++line) {
      const std::string article = Article(int(n * 2 + naechst));
      v.pma->Clear();
      v.pma->SetFieldValue("KommNr", kommNr);
      v.pma->SetFieldValue("Losnr", std::string(" 1"));
      v.pma->SetFieldValue("Titel", std::string("         1"));
      v.pma->SetFieldValue("PosNR", posNr);
      v.pma->SetFieldValue("Naechst", int64_t(naechst));
      v.pma->SetFieldValue("Art1", std::string("M"));
      v.pma->SetFieldValue("Konto", article);
      v.pma->SetFieldValue("Lief1", std::string("70001"));
      v.pma->SetFieldValue("Menge1", 2.0);
      v.pma->SetFieldValue("Preis2_1", LinePrice(line));
      if (v.pma->Insert() != 0) Fail("insert into the parts lists failed");
      sqlite3_bind_text(pma, 1, posNr.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(pma, 2, naechst);
      sqlite3_bind_text(pma, 3, article.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(pma, 4, 2.0);
      sqlite3_bind_double(pma, 5, LinePrice(line));
      if (sqlite3_step(pma) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(pma);
    }
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    v.pos->SetPosition(chain[i]);
    if (v.pos->GetDirect() != 0) Fail("cannot read a position back");
    v.pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
    v.pos->SetFieldValue("SELBST", int64_t(chain[i]));
    v.pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    if (v.pos->Update() != 0) Fail("cannot link a position");
  }
  v.fkt->Clear();
  v.fkt->SetFieldValue("KEY", kommNr);
  v.fkt->SetFieldValue("KONTO", std::string("10001"));
  v.fkt->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  if (v.fkt->Insert() != 0) Fail("insert into the projects failed");
  if (transaction.Commit() != 0) Fail("cannot commit");
  sqlite3_finalize(pos), sqlite3_finalize(pma), sqlite3_finalize(mat);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
}

void BM_MaterialList(benchmark::State& state) {
  Views v = Open();
  v.fkt->SetIndexNumber(6);
  v.fkt->Clear();
  v.fkt->SetFieldValue("KEY", std::string("5000      "));
  if (v.fkt->GetEqual() != 0) Fail("no project");
  search::TMatListeOptions options;
  options.MatPreis = true;
  search::TMatListe list;

  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(
          db,
          "WITH r AS (SELECT pos.seq, pma.naechst, pma.konto, pma.menge1 * pos.menge AS amenge,"
          " pma.preis AS preis, mat.einkauf, lip.ek FROM pos JOIN pma ON pma.posnr = pos.posnr"
          " LEFT JOIN mat ON mat.konto = pma.konto"
          " LEFT JOIN lip ON lip.konto = pma.konto AND lip.lifnr = pma.lief)"
          " SELECT r.konto, r.amenge, COALESCE(m.low, 0), r.einkauf, r.ek FROM r LEFT JOIN"
          " (SELECT konto, MIN(preis) AS low FROM r WHERE preis > 0 GROUP BY konto) m"
          " ON m.konto = r.konto ORDER BY r.seq, r.naechst",
          -1, &query, nullptr) != SQLITE_OK)
    Fail(sqlite3_errmsg(db));

  double bestList = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    list.Build({v.fkt.get(), v.pos.get(), v.pma.get(), v.lma.get(), v.mat.get(), v.lip.get()},
               options);
    const double built = Since(t0);
    double sum = 0;
    for (const search::TMatListeRow& row : list.Rows()) sum += row.GPreis;
    if (list.Rows().size() != g_positions * 2) Fail("the list has the wrong number of rows");

    t0 = Clock::now();
    size_t rows = 0;
    double peerSum = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
      peerSum += sqlite3_column_double(query, 1) * sqlite3_column_double(query, 2);
      ++rows;
    }
    sqlite3_reset(query);
    const double peer = Since(t0);
    if (rows != list.Rows().size() || std::fabs(sum - peerSum) > 1e-6 * std::fabs(sum))
      Fail("the list and the peer disagree");

    state.SetIterationTime(built);
    if (bestList == 0 || built < bestList) bestList = built;
    if (bestPeer == 0 || peer < bestPeer) bestPeer = peer;
  }
  state.counters["list_ms"] = bestList * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestList / bestPeer;
  std::printf(
      "\nmaterial list of %zu positions with parts lists, lowest price on, best of %d runs: list "
      "%.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_positions, g_reps, bestList * 1e3, bestPeer * 1e3, bestList / bestPeer);
  sqlite3_finalize(query);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 5)));
  g_positions = std::max<size_t>(2, std::llround(double(g_positions) * scale));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_docsearch_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("docsearch/material_list_vs_sqlite", BM_MaterialList, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
