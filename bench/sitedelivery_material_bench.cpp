// The material choice of a site delivery note: the booked quantities of a project's 500 articles
// over a job-costing journal of 200,000 records (40,000 of them the project's, 80 per article,
// the rest other projects'), read once by the project's key and summed per article, and the
// contained quantities of its 500 articles put against them; against SQLite doing the same from
// an on-disk database in one statement with a GROUP BY over an index on the project. Both sides
// must give the same sums. The counter "ratio" is our time / peer time over the best run of each
// side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the records (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "purchase/core/SiteDelivery.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_records = 200000;
int g_reps = 3;
constexpr size_t kArticles = 500;
const QString kProject = QStringLiteral("2026/014");

class Fixture {
 public:
  Fixture() : files_("werkora_sitedelivery_material_bench") {
    bel_ = files_.Opened(kTableCostBooking);
    const std::string db = files_.Path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    for (const char* sql :
         {"CREATE TABLE bel(projektnr TEXT, datum INTEGER, kennung TEXT, kontonr TEXT, "
          "menge REAL)",
          "CREATE INDEX bel_key2 ON bel(projektnr, datum)"})
      bench::Exec(db_, sql);
    for (size_t a = 0; a < kArticles; ++a)
      contained_.push_back(
          {QStringLiteral("ART-%1").arg(10000 + a), {}, {}, {}, double(a % 50), 1.0, false});
    Fill();
  }
  ~Fixture() { sqlite3_close(db_); }

  double Ours(QHash<QString, double>& open) {
    const auto t0 = Clock::now();
    const auto rows = purchase::MaterialRows(contained_, purchase::BookedMaterial(*bel_, kProject));
    for (const purchase::TMaterialRow& row : rows) open.insert(row.ArtikelNr.toLower(), row.Open());
    return Since(t0);
  }

  double Peer(QHash<QString, double>& open) {
    const auto t0 = Clock::now();
    QHash<QString, double> booked;
    sqlite3_stmt* sums = bench::Prepare(
        db_,
        "SELECT lower(kontonr), SUM(menge) FROM bel WHERE projektnr = ?1 AND kennung = 'M' "
        "GROUP BY lower(kontonr)");
    const std::string project = kProject.toStdString();
    sqlite3_bind_text(sums, 1, project.c_str(), int(project.size()), SQLITE_STATIC);
    while (sqlite3_step(sums) == SQLITE_ROW)
      booked.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(sums, 0))),
                    sqlite3_column_double(sums, 1));
    sqlite3_finalize(sums);
    for (const purchase::TMaterialContribution& c : contained_) {
      const QString key = c.article.toLower();
      open.insert(key, c.quantity - booked.value(key));
    }
    return Since(t0);
  }

 private:
  void Fill() {
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* add = bench::Prepare(db_, "INSERT INTO bel VALUES(?, ?, ?, ?, ?)");
    for (size_t i = 0; i < g_records; ++i) {
      const bool mine = i % 5 == 0;
      const std::string project =
          mine ? kProject.toStdString() : "2025/" + std::to_string(100 + i % 300);
      const std::string article = "ART-" + std::to_string(10000 + (i / 5) % kArticles);
      const std::string kind = i % 7 == 0 ? "L" : "M";
      const double quantity = double(i % 9) + 0.5;
      bel_->Clear();
      bel_->SetFieldValue("ProjektNr", project);
      bel_->SetFieldValue("Kennung", kind);
      bel_->SetFieldValue("KontoNr", article);
      bel_->SetFieldValue("Menge", quantity);
      if (bel_->Insert() != 0) Fail("cannot insert a booking");
      sqlite3_bind_text(add, 1, project.c_str(), int(project.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int(add, 2, int(i % 365));
      sqlite3_bind_text(add, 3, kind.c_str(), int(kind.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(add, 4, article.c_str(), int(article.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(add, 5, quantity);
      if (sqlite3_step(add) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    bench::Exec(db_, "COMMIT");
    if (transaction.Commit() != 0) Fail("cannot commit the journal");
  }

  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> bel_;
  sqlite3* db_ = nullptr;
  std::vector<purchase::TMaterialContribution> contained_;
};

Fixture* g_fixture = nullptr;

void BM_MaterialChoice(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    QHash<QString, double> ours, peer;
    bench::Sides sides;
    sides.ours = f.Ours(ours);
    sides.peer = f.Peer(peer);
    if (ours.size() != int(kArticles) || ours.size() != peer.size()) Fail("the sides disagree");
    for (auto it = ours.cbegin(); it != ours.cend(); ++it)
      if (std::abs(it.value() - peer.value(it.key(), 1e300)) > 1e-6) Fail("the sums disagree");
    return sides;
  });
  std::printf(
      "\nmaterial choice of %zu articles over %zu bookings, best of %d runs: ours %.1f ms, SQLite "
      "%.1f ms (ratio %.2f, target <= 3)\n",
      kArticles, g_records, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_records = bench::ScaledCount(g_records, 10, 2000000);
  g_reps = bench::EnvReps(g_reps);
  Fixture fixture;
  g_fixture = &fixture;
  benchmark::Initialize(&argc, argv);
  bench::RegisterTimed("sitedelivery/material_choice_vs_sqlite", BM_MaterialChoice, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
