// The sales statistics of one month: the statistics walk over a catalogue file of 1,000,000 STA
// records spread over two years (key 1, seeking to the month's first day and stopping past its
// last, every field of each record read and tested) against SQLite answering the same WHERE over
// an index in the same order into the same fields. Both must give the same articles in the same
// order. The counter "ratio" is our time / peer time over the best run of each side.
// Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the records (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QSettings>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "CurrentMessages.h"
#include "ShotRoot.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "cash/core/SalesStatistics.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Writes the same generated records into an STA table and into SQLite, then times how long each
// side takes to read one month back. The Fixture constructor sets up a temporary data root, opens
// the table through controll_ and fills both copies; Ours and Peer just read, so they can be
// repeated over unchanged data. BM_Month runs them one after the other and stops on any
// difference. The record count must be final before the Fixture is built, and the Fixture must
// outlive the benchmark run, since BM_Month reaches it through g_fixture.
size_t g_records = 1000000;
int g_reps = 3;

constexpr double kFirstDay = 46023;  // 01.01.2026
constexpr int kDays = 730;
constexpr double kMonthFrom = kFirstDay + 365 + 31;  // 01.02.2027
// Both bounds are inclusive day numbers. The month starts at 46023 + 365 + 31 = 46419 and ends at
// 46446.99999, which takes in day 46446, the 28th, at any time of day and stops short of 46447,
// the first of March.
constexpr double kMonthTo = kMonthFrom + 27.99999;

class Fixture {
 public:
  Fixture() : dir_("werkora_statistics_bench") {
    const QString root = QString::fromStdString(dir_.path().string()) + u'/';
    // Has to precede SetUpDataRoot: setPath has no effect on QSettings objects that already exist,
    // and later ones should land in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root);
    sta_ = std::make_unique<TVAccess>("STA_Table");
    sta_->SetTableName("STA_Table");
    if (!controll_.OpenTable(kTableSalesStatistics, *sta_)) Fail("cannot open the statistics");
    Write();
  }
  ~Fixture() {
    // The statement goes first, because sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(read_);
    sqlite3_close(db_);
  }

  // The time covers building the walk, reading the records and growing the vector, as it does in
  // Peer. Copying the article numbers for the comparison comes after the clock has stopped. The
  // loop ends in the same way at the end of the month and on an error, so Status has to be checked
  // before the rows count as complete.
  double Ours(std::vector<QString>& articles) {
    const auto t0 = Clock::now();
    cash::StatSelection selection;
    selection.from = kMonthFrom;
    selection.to = kMonthTo;
    std::vector<cash::StatRecord> rows;
    cash::StatWalk walk(*sta_, selection);
    for (bool found = walk.First(); found; found = walk.Next()) rows.push_back(walk.Record());
    const double seconds = Since(t0);
    if (walk.Status() != 0) Fail("the walk failed");
    articles.clear();
    for (const cash::StatRecord& r : rows) articles.push_back(r.Konto);
    return seconds;
  }

  double Peer(std::vector<QString>& articles) {
    const auto t0 = Clock::now();
    std::vector<cash::StatRecord> rows;
    // The statement is prepared once in Write and reused by each run. SQLite rejects new bindings
    // on a statement that has been stepped and not reset; on the first run the reset does nothing.
    sqlite3_reset(read_);
    sqlite3_bind_double(read_, 1, kMonthFrom);
    sqlite3_bind_double(read_, 2, kMonthTo);
    const auto text = [this](int i) {
      return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(read_, i)));
    };
    while (sqlite3_step(read_) == SQLITE_ROW) {
      cash::StatRecord r;
      r.Konto = text(0);
      r.DebKonto = text(1);
      r.Datum = sqlite3_column_double(read_, 2);
      r.KommNr = text(3);
      r.TRNummer = sqlite3_column_int(read_, 4);
      r.Art = text(5);
      r.Bez1 = text(6);
      r.Bez2 = text(7);
      r.Menge = sqlite3_column_double(read_, 8);
      r.EP = sqlite3_column_double(read_, 9);
      rows.push_back(std::move(r));
    }
    const double seconds = Since(t0);
    articles.clear();
    for (const cash::StatRecord& r : rows) articles.push_back(r.Konto);
    return seconds;
  }

 private:
  void Write() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db_,
                "CREATE TABLE sta(konto TEXT, debkonto TEXT, datum REAL, kommnr TEXT, trnummer "
                "INTEGER, art TEXT, bez1 TEXT, bez2 TEXT, menge REAL, ep REAL)");
    // The date leads the index, so the month is one contiguous range, and the remaining columns
    // follow the ORDER BY of the query, which spares SQLite a sort.
    bench::Exec(db_, "CREATE INDEX sta_datum ON sta(datum, debkonto, kommnr, konto)");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* add = bench::Prepare(db_, "INSERT INTO sta VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const char* const kinds[] = {"M", "S", "L", "F", "G", "X"};
    for (size_t i = 0; i < g_records; ++i) {
      cash::StatRecord r;
      r.Konto = QString::number(100000 + (i * 7919) % 50000);
      r.DebKonto = QString::number(10000 + i % 3000);
      // Scatters the days so that records are not inserted in date order: i = 1 gives 104729 % 730
      // = day 339, i = 2 gives day 678. The factor shares no divisor with 730, so any 730
      // consecutive records hit each day once, and the 28 days of the month get about 38,356 of
      // 1,000,000 records.
      r.Datum = kFirstDay + double((i * 104729) % kDays);
      r.KommNr = QString::number(2100000 + i % 5000);
      r.TRNummer = int(i % 3);
      r.Art = QString::fromLatin1(kinds[i % 6]);
      r.Bez1 = QStringLiteral("Artikel %1").arg(i % 50000);
      r.Bez2 = i % 2 ? QStringLiteral("zweite Zeile") : QString();
      r.Menge = double(1 + i % 20);
      r.EP = double(i % 1000) / 10;
      sta_->Clear();
      cash::StatRecordToBuffer(r, *sta_);
      if (sta_->Insert() != 0) Fail("cannot insert a statistics record");
      int c = 0;
      std::vector<QByteArray> keep;
      const auto bindText = [&](const QString& value) {
        keep.push_back(value.toUtf8());
        sqlite3_bind_text(add, ++c, keep.back().constData(), int(keep.back().size()),
                          SQLITE_TRANSIENT);
      };
      bindText(r.Konto);
      bindText(r.DebKonto);
      sqlite3_bind_double(add, ++c, r.Datum);
      bindText(r.KommNr);
      sqlite3_bind_int(add, ++c, r.TRNummer);
      bindText(r.Art);
      bindText(r.Bez1);
      bindText(r.Bez2);
      sqlite3_bind_double(add, ++c, r.Menge);
      sqlite3_bind_double(add, ++c, r.EP);
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    bench::Exec(db_, "COMMIT");
    // Peer reads the columns by position, so the order in CREATE TABLE must match its indexes.
    read_ = bench::Prepare(db_,
                           "SELECT * FROM sta WHERE trim(art) <> '' AND datum >= ?1 AND datum <= "
                           "?2 ORDER BY datum, debkonto, kommnr, konto");
  }

  // Members are destroyed in reverse order: the table goes before controll_, controll_ before the
  // messages it refers to, and the folder last.
  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<TVAccess> sta_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
};

Fixture* g_fixture = nullptr;

void BM_Month(benchmark::State& state) {
  Fixture& f = *g_fixture;
  size_t found = 0;
  const auto [bestOurs, bestPeer] = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    std::vector<QString> ours, peer;
    const double o = f.Ours(ours);
    const double p = f.Peer(peer);
    // An empty month would compare equal on both sides while measuring nothing, so it counts as a
    // failure too.
    if (ours.empty() || ours != peer) Fail("the two sides disagree");
    found = ours.size();
    return bench::Sides{o, p};
  });
  std::printf(
      "\n%zu statistics records, %zu in the month, best of %d runs: walked %.1f ms, SQLite %.1f "
      "ms (ratio %.2f, target <= 2)\n",
      g_records, found, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_records = bench::ScaledCount(g_records, 100, 5000000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("statistics/month_vs_sqlite", BM_Month, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
