// The cost page's "Lohn" analysis: the journal's wage bookings of projects 100 to 200 read through
// the whole-value filter of the table layer, their totals, the account and wage-kind pick lists
// and the compression by wage kind, over a journal of 500,000 bookings, against SQLite selecting
// the same rows from a table of the same bookings in a database file beside the journal, summing
// them and grouping them by wage kind, in the same run. Both must reach the same rows, groups and
// sum. The counter "ratio" is our time / peer time over the best run of each side. Target: ratio
// <= 3.
//
// WK_BENCH_SCALE scales the journal (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <cmath>
#include <cstdio>
#include <memory>

#include "BTRVTables.h"
#include "DM_Btrieve.h"
#include "SchemaTables.h"
#include "TestSchemas.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "jobcost/core/CostFilters.h"
#include "jobcost/core/CostTable.h"
#include "masterdata/core/CostRecord.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_records = 500000;
int g_reps = 3;

const char* const kKinds = "LMFGS";

struct Outcome {
  size_t rows = 0, groups = 0;
  double sum = 0;
};

class Fixture {
 public:
  Fixture() : files_("werkora_jobcost_analysis_bench") {
    auto bel = files_.Opened(kTableCostBooking);
    // The peer's database beside the data directory, on the same storage as the journal.
    const std::string peer = (files_.Path() / "peer.sqlite").string();
    if (sqlite3_open(peer.c_str(), &db_) != SQLITE_OK) Fail("sqlite");
    Exec(
        "CREATE TABLE bel(ProjektNr TEXT, Kennung TEXT, KontoNr TEXT, UKontoNr TEXT,"
        " Datum TEXT, Menge REAL, EinzelPreis REAL, GesamtPreis REAL, Zeit REAL)");
    Exec("BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db_, "INSERT INTO bel VALUES(?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr);
    const QDate first(2024, 1, 1);
    for (size_t i = 0; i < g_records; ++i) {
      masterdata::TCostRecord r;
      r.ProjektNr = QString::number(10 + i % 400);
      r.Kennung = QString(QChar(kKinds[i % 5]));
      r.KontoNr = QString::number(1 + (i / 5) % 40);
      r.UKontoNr = QString::number(1 + i % 7);
      r.Datum = first.addDays(int(i % 360));
      r.Monat = masterdata::MonthText(r.Datum);
      r.Menge = double(1 + i % 8);
      r.EinzelPreis = 20 + double(i % 10);
      r.GesamtPreis = r.Menge * r.EinzelPreis;
      r.Zeit = r.Menge;
      if (masterdata::WriteCostRecord(*bel, r) != 0) Fail("insert");
      const std::string texts[] = {r.ProjektNr.toStdString(), r.Kennung.toStdString(),
                                   r.KontoNr.toStdString(), r.UKontoNr.toStdString(),
                                   r.Datum.toString(Qt::ISODate).toStdString()};
      for (int c = 0; c < 5; ++c)
        sqlite3_bind_text(insert, c + 1, texts[c].c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insert, 6, r.Menge);
      sqlite3_bind_double(insert, 7, r.EinzelPreis);
      sqlite3_bind_double(insert, 8, r.GesamtPreis);
      sqlite3_bind_double(insert, 9, r.Zeit);
      if (sqlite3_step(insert) != SQLITE_DONE) Fail("sqlite insert");
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec("COMMIT");
    Exec("CREATE INDEX bel_kind ON bel(Kennung, KontoNr, Datum)");
    bel.reset();
    table_ = std::make_unique<TBTRVTable>();
    const std::vector<TableSchema> schemas = controll_test::TestSchemas();
    DefineTable(*FindTableSchema(schemas, "BEL_Table"), *table_);
    table_->SetTableName("WR_BEL_1.DAT");
    if (!dm_.OpenTable(kTableCostBooking, *table_)) Fail("the journal does not open");
  }
  ~Fixture() {
    table_.reset();
    sqlite3_close(db_);
  }

  double Ours(Outcome& out) {
    const auto t0 = Clock::now();
    jobcost::TCostFilterState state;
    state.projectDown = true;
    state.project = {QStringLiteral("100"), QStringLiteral("200")};
    table_->SetIndexName("4");
    const std::vector<jobcost::TCostRow> rows =
        jobcost::ReadCostRows(*table_, jobcost::KindBaseFilter(state, u'L').filter);
    const jobcost::TBookedValues totals = jobcost::KindTotals(rows);
    const QStringList accounts = jobcost::DistinctValues(rows, &jobcost::TCostRow::KontoNr);
    const QStringList wageKinds = jobcost::DistinctValues(rows, &jobcost::TCostRow::UKontoNr);
    const std::vector<jobcost::TCostRow> groups =
        jobcost::Compress(rows, jobcost::TCompression::kWageKind);
    const double seconds = Since(t0);
    if (accounts.isEmpty() || wageKinds.isEmpty()) Fail("no pick lists");
    out = {rows.size(), groups.size(), totals.amount[0]};
    return seconds;
  }

  double Peer(Outcome& out) {
    const auto t0 = Clock::now();
    sqlite3_stmt* s = nullptr;
    // Text comparison of the project numbers, as the journal's filter compares them.
    sqlite3_prepare_v2(db_,
                       "SELECT UKontoNr, COUNT(*), SUM(Menge), SUM(GesamtPreis), SUM(Zeit)"
                       " FROM bel WHERE Kennung='L' AND ProjektNr>='100' AND ProjektNr<='200'"
                       " AND KontoNr<>'' GROUP BY lower(UKontoNr)",
                       -1, &s, nullptr);
    out = {};
    while (sqlite3_step(s) == SQLITE_ROW) {
      out.rows += size_t(sqlite3_column_int64(s, 1));
      out.sum += sqlite3_column_double(s, 3);
      ++out.groups;
    }
    sqlite3_finalize(s);
    return Since(t0);
  }

 private:
  void Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK)
      Fail(std::string("sqlite: ") + (error ? error : ""));
  }

  bench::CatalogueFiles files_;
  TDM_Btrieve dm_{files_.Controll()};
  std::unique_ptr<TBTRVTable> table_;
  sqlite3* db_ = nullptr;
};

Fixture* g_fixture = nullptr;

void BM_Analysis(benchmark::State& state) {
  Fixture& f = *g_fixture;
  double bestOurs = 0, bestPeer = 0;
  Outcome ours, peer;
  for (auto _ : state) {
    const double o = f.Ours(ours);
    const double p = f.Peer(peer);
    if (ours.rows == 0 || ours.rows != peer.rows || ours.groups != peer.groups ||
        std::fabs(ours.sum - peer.sum) > 0.005)
      Fail("the two sides disagree: " + std::to_string(ours.rows) + "/" +
           std::to_string(ours.groups) + " against " + std::to_string(peer.rows) + "/" +
           std::to_string(peer.groups));
    state.SetIterationTime(o);
    bench::KeepShortest(bestOurs, o);
    bench::KeepShortest(bestPeer, p);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu wage bookings in %zu groups of %zu bookings, best of %d runs: analysis %.1f ms, "
      "SQLite select/sum/group %.1f ms (ratio %.2f, target <= 3)\n",
      ours.rows, ours.groups, g_records, g_reps, bestOurs * 1e3, bestPeer * 1e3,
      bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_records = bench::ScaledCount(g_records, 1000, 5000000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("jobcost/lohn_analysis_vs_sqlite", BM_Analysis, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
