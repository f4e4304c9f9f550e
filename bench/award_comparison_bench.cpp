// Rebuilding a tender's comparison, as the tender window does before it shows the price grid,
// against plain SQLite doing the same work.
//
// A tender of 3,000 positions (FVP, one chain from the head's ErstePos) and 20 bidders (FVA).
// Ours: RebuildComparison on an empty price-line file: the chain walked once; per bidder and
// position the line looked up on key 1 and appended with the position's values, the bidder's
// sums added; each bidder's sums and rank written, all in one engine transaction. The peer: one
// SQLite transaction upserting the same 60,000 lines (looked up on the same key, inserted with
// the record image behind the columns, indexed as the three keys of the price-line file) and
// writing each bidder's sums and rank. The counter "ratio" is ours / SQLite over the
// best run of each side. Target: <= 3.
//
// Before each run (untimed) the price-line file, and the peer's table, are made empty again. A
// second case times the rebuild over the lines a first one wrote (each line found and written
// again), on both sides.
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "awards/core/AwardTables.h"
#include "awards/core/Comparison.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "bench_sqlite.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kBidders = 20;
const QString kTender = QStringLiteral("A-4711");

size_t g_positions = 3000;
int g_reps = 3;
fs::path g_dir;
std::vector<TableSchema> g_schemas;

std::string File(const char* name) {
  return (g_dir / name).string();
}

std::unique_ptr<TBTRVTable> OpenTable(const char* schema, const std::string& path) {
  return bench::OpenSchemaTable(g_schemas, schema, path);
}

std::string PosNr(size_t i) {
  const std::string nr = "          " + std::to_string(i + 1);
  return nr.substr(nr.size() - 10);
}

// The head, its positions linked in chain order and the bidders, written once (untimed).
void WriteTender() {
  bench::WriteSchemaFiles(g_dir, {});
  g_schemas =
      LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
  for (const char* t : {"FVK_Table", "FVP_Table", "FVA_Table"}) {
    const TableSchema* schema = FindTableSchema(g_schemas, t);
    CreateDataFile(*schema, File(schema->location.c_str()), true);
  }
  auto positions = OpenTable("FVP_Table", File("WR_FVP_1.DAT"));
  std::vector<uint32_t> at;
  for (size_t i = 0; i < g_positions; ++i) {
    positions->Append();
    awards::SetText(*positions, "KZ", QStringLiteral("P"));
    awards::SetText(*positions, "AusNr", kTender);
    awards::SetText(*positions, "KommNr", QStringLiteral("4711"));
    awards::SetText(*positions, "LosNr", QStringLiteral(" 1"));
    awards::SetText(*positions, "Titelnr", QStringLiteral("         1"));
    awards::SetText(*positions, "PosNr", QString::fromStdString(PosNr(i)));
    awards::SetText(*positions, "Bez1", QStringLiteral("Mauerwerk Nr. %1").arg(i + 1));
    awards::SetText(*positions, "Einheit", QStringLiteral("m²"));
    awards::SetReal(*positions, "Menge", double(i % 50 + 1));
    awards::SetReal(*positions, "Gesamt", 100.0 + double(i));
    positions->Post();
    at.push_back(awards::CurrentRecordPosition(*positions));
  }
  for (size_t i = 0; i < at.size(); ++i) {
    if (!positions->GetDirect(at[i])) Fail("cannot read a position back");
    positions->Edit();
    awards::SetInteger(*positions, "VOR", i == 0 ? 0 : int32_t(at[i - 1]));
    awards::SetInteger(*positions, "SELBST", int32_t(at[i]));
    awards::SetInteger(*positions, "NAECHST", i + 1 == at.size() ? 0 : int32_t(at[i + 1]));
    positions->Post();
  }
  auto heads = OpenTable("FVK_Table", File("WR_FVK_1.DAT"));
  heads->Append();
  awards::SetText(*heads, "AusNr", kTender);
  awards::SetText(*heads, "KommNr", QStringLiteral("4711"));
  awards::SetInteger(*heads, "ErstePos", int32_t(at.front()));
  awards::SetInteger(*heads, "LetztePos", int32_t(at.back()));
  awards::SetReal(*heads, "MwstProz", 19);
  heads->Post();
  auto bidders = OpenTable("FVA_Table", File("WR_FVA_1.DAT"));
  for (int b = 0; b < kBidders; ++b) {
    bidders->Append();
    awards::SetText(*bidders, "AusNr", kTender);
    awards::SetText(*bidders, "LKonto", QStringLiteral("7%1").arg(b, 4, 10, QLatin1Char('0')));
    bidders->Post();
  }
}

// Ours, once: an empty price-line file (untimed), then the rebuild (timed); again: a first
// rebuild untimed and the second, over the lines it wrote, timed.
double Ours(bool again) {
  const TableSchema* schema = FindTableSchema(g_schemas, "FVL_Table");
  CreateDataFile(*schema, File("WR_FVL_1.DAT"), true);
  auto heads = OpenTable("FVK_Table", File("WR_FVK_1.DAT"));
  auto positions = OpenTable("FVP_Table", File("WR_FVP_1.DAT"));
  auto bidders = OpenTable("FVA_Table", File("WR_FVA_1.DAT"));
  auto lines = OpenTable("FVL_Table", File("WR_FVL_1.DAT"));
  heads->SetIndexName(awards::kHeadByNumber);
  if (!heads->FindKey({kTender.toStdString()})) Fail("no tender head");
  awards::Comparison comparison(
      {heads.get(), positions.get(), bidders.get(), lines.get()},
      {[](const QString& text) { Fail(text.toStdString()); }, {}, {}, {}});
  comparison.SetTender(kTender);
  comparison.UpdateOwnTotals();
  if (again) {
    comparison.RebuildComparison();
    comparison.MarkStale();
  }
  const auto t0 = Clock::now();
  comparison.RebuildComparison();
  const double took = Since(t0);
  if (comparison.ComparisonStale()) Fail("the rebuild did not run");
  int n = 0;
  lines->SetFiltered(false);
  for (lines->First(); !lines->Eof(); lines->Next()) ++n;
  if (n != int(g_positions) * kBidders) Fail("wrong number of price lines");
  return took;
}

// The peer, once: the same lines upserted and the bidders written in one SQLite transaction;
// again: a first run untimed and the second timed.
double Peer(sqlite3* db, bool again) {
  bench::Exec(db,
              "DROP TABLE IF EXISTS lines;"
              "CREATE TABLE lines(liefnr TEXT, ausnr TEXT, kz TEXT, lot TEXT, title TEXT,"
              " posnr TEXT, idx INTEGER, menge REAL, gesamt REAL, posgpreis REAL, posproz REAL,"
              " data BLOB, PRIMARY KEY(liefnr, ausnr, kz, lot, title, posnr));"
              "CREATE INDEX lines_tender ON lines(ausnr, liefnr);"
              "CREATE INDEX lines_idx ON lines(liefnr, ausnr, idx);");
  sqlite3_stmt* find = bench::Prepare(
      db,
      "SELECT gesamt FROM lines WHERE liefnr = ? AND ausnr = ? AND kz = 'P' AND lot = ' 1'"
      " AND title = '         1' AND posnr = ?");
  sqlite3_stmt* upsert = bench::Prepare(
      db,
      "INSERT INTO lines VALUES(?, ?, 'P', ' 1', '         1', ?, ?, ?, 0, ?, 0, ?)"
      " ON CONFLICT DO UPDATE SET idx = excluded.idx, menge = excluded.menge,"
      " posgpreis = excluded.posgpreis, posproz = excluded.posproz, data = excluded.data");
  sqlite3_stmt* bidder = bench::Prepare(
      db, "UPDATE bidders SET netto = ?, prozanteil = ?, rang = ? WHERE ausnr = ? AND lkonto = ?");
  const std::string tender = kTender.toStdString();
  std::vector<uint8_t> record(386, ' ');
  const auto run = [&] {
    bench::Exec(db, "BEGIN;");
    for (int b = 0; b < kBidders; ++b) {
      const std::string account =
          QStringLiteral("7%1").arg(b, 4, 10, QLatin1Char('0')).toStdString();
      double netto = 0;
      for (size_t i = 0; i < g_positions; ++i) {
        const std::string nr = PosNr(i);
        bench::BindText(find, 1, account);
        bench::BindText(find, 2, tender);
        bench::BindText(find, 3, nr);
        if (sqlite3_step(find) == SQLITE_ROW) netto += sqlite3_column_double(find, 0);
        sqlite3_reset(find);
        bench::BindText(upsert, 1, account);
        bench::BindText(upsert, 2, tender);
        bench::BindText(upsert, 3, nr);
        sqlite3_bind_int64(upsert, 4, int64_t(i + 1));
        sqlite3_bind_double(upsert, 5, double(i % 50 + 1));
        sqlite3_bind_double(upsert, 6, 100.0 + double(i));
        sqlite3_bind_blob(upsert, 7, record.data(), int(record.size()), SQLITE_STATIC);
        bench::StepDone(upsert);
      }
      sqlite3_bind_double(bidder, 1, netto);
      sqlite3_bind_double(bidder, 2, 0);
      sqlite3_bind_int(bidder, 3, awards::kNoRank);
      bench::BindText(bidder, 4, tender);
      bench::BindText(bidder, 5, account);
      bench::StepDone(bidder, "SQLite update failed");
    }
    bench::Exec(db, "COMMIT;");
  };
  if (again) run();
  const auto t0 = Clock::now();
  run();
  const double took = Since(t0);
  for (sqlite3_stmt* s : {find, upsert, bidder}) sqlite3_finalize(s);
  return took;
}

sqlite3* g_db = nullptr;

void Rebuild(benchmark::State& state, bool again) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [&] {
    return bench::Sides{Ours(again), Peer(g_db, again)};
  });
  bench::PrintMsRatio(std::string(again ? "second rebuild" : "rebuild") + " of " +
                          std::to_string(kBidders) + " bidders x " + std::to_string(g_positions) +
                          " positions",
                      g_reps, best);
}

void BM_Rebuild(benchmark::State& state) {
  Rebuild(state, false);
}
// The rebuild the window runs after every change: the lines are there and are written again.
void BM_RebuildAgain(benchmark::State& state) {
  Rebuild(state, true);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 10, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_award_comparison_bench");
  g_dir = dir.path();
  if (sqlite3_open((g_dir / "peer.db").c_str(), &g_db) != SQLITE_OK) Fail("cannot open SQLite");
  bench::Exec(g_db,
              "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
              "CREATE TABLE bidders(ausnr TEXT, lkonto TEXT, netto REAL, prozanteil REAL,"
              " rang INTEGER, PRIMARY KEY(ausnr, lkonto));");
  for (int b = 0; b < kBidders; ++b)
    bench::Exec(g_db, ("INSERT INTO bidders VALUES('A-4711', '7" +
                       QStringLiteral("%1").arg(b, 4, 10, QLatin1Char('0')).toStdString() +
                       "', 0, 0, 32000);")
                          .c_str());
  WriteTender();
  bench::RegisterTimed("awards/comparison_rebuild_vs_sqlite", BM_Rebuild, g_reps);
  bench::RegisterTimed("awards/comparison_rebuild_again_vs_sqlite", BM_RebuildAgain, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqlite3_close(g_db);
  return 0;
}
