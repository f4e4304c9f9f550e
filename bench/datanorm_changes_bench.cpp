// Datanorm price changes and group price maintenance on a catalogue of 100,000 materials of one
// supplier, each with its price row, against SQLite doing the same updates in the same run.
//
// P records: a file of 100,000 P records (one article each: a list price and a discount in
// hundredths of a percent) taken over by the Datanorm take-over run (dnorm::TDatanormRun) as the
// window starts it, with the material handler the program uses: every article found by its
// supplier's price row, the row and the material updated. The peer splits the same bytes at ";",
// finds the price row by supplier and order number and the material by number, computes the same
// prices and updates both rows, 1,000 articles to a transaction.
// Group prices: the group price maintenance (dnorm::TGroupPrices) over the 100,000 price rows
// with seven percent groups held in memory on both sides; the peer selects the supplier's rows
// in article order, computes purchase price and discount and updates each row, 1,000 to a
// transaction.
// Each run starts on freshly written files (untimed). Counters: rows per second of each side,
// "ratio" = our time / SQLite time over the best run of each. Target: ratio <= 3 for both.
//
// WK_BENCH_SCALE scales the articles (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QMap>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "ControllTables.h"
#include "FieldNumbers.h"
#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_datanorm.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "import/core/datanorm/DatanormArticleHandler.h"
#include "import/core/datanorm/DatanormGroupPrices.h"
#include "import/core/datanorm/DatanormGroups.h"
#include "import/core/datanorm/DatanormRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kGroups = 7;
size_t g_articles = 100000;
int g_reps = 3;
const QString kSupplier = QStringLiteral("70001");
const std::string kToday = "28.12.2026";

std::string Article(size_t a) {
  return std::to_string(1000000 + a);
}
std::string Group(size_t a) {
  return "RG" + std::to_string(a % kGroups);
}
double Percent(int group) {
  return 30 + group;
}
// The price of article a in the file, in hundredths.
long FilePrice(size_t a) {
  return long(2000 + a % 50000);
}

QByteArray MakeFile() {
  QByteArray file = bench::DatanormHeader();
  for (size_t a = 0; a < g_articles; ++a)
    file += "P;A;" + QByteArray::fromStdString(Article(a)) + ";1;" +
            QByteArray::number(qlonglong(FilePrice(a))) + ";1;2500;;;;;;;;;;;;;;;;;;;;;\r\n";
  return file;
}

class GroupHost : public dnorm::TGroupPriceHost {
 public:
  GroupHost() {
    for (int g = 0; g < kGroups; ++g)
      groups.insert(QString::fromStdString("RG" + std::to_string(g)),
                    dnorm::TDiscountGroupFound{true, false, QStringLiteral("1"), Percent(g)});
  }
  dnorm::TDiscountGroupFound FindDiscountGroup(const QString& code) override {
    return groups.value(code);
  }
  bool Ask(const QString&) override { return false; }
  void Progress(int) override {}
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  bool Abbruch() const override { return false; }
  QMap<QString, dnorm::TDiscountGroupFound> groups;
};

const char kPeerSchema[] =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
    "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, liefnr TEXT, rabattgr TEXT, einkauf REAL,"
    " verkauf REAL, rabatt1 REAL, kalkek REAL, neudatum TEXT, preiseinheit REAL);"
    "CREATE TABLE lip(p_konto TEXT, lifnr TEXT, bestell TEXT, vk REAL, ek REAL, rab1 REAL,"
    " rabgrp TEXT, aenderung TEXT);"
    "CREATE INDEX lip_k0 ON lip(p_konto, lifnr);"
    "CREATE INDEX lip_k1 ON lip(lifnr, p_konto);"
    "CREATE INDEX lip_k2 ON lip(lifnr, bestell, p_konto);";

class Fixture : public bench::DatanormFixture {
 public:
  Fixture()
      : DatanormFixture("werkora_datanorm_changes_bench", QStringLiteral("preise.001"), MakeFile(),
                        kPeerSchema) {}

  // Both sides' catalogues written anew (untimed).
  void Fill() {
    RemoveFiles({kTableMaterial, kTableSupplierPrice});
    OpenRunViews();
    TVAccess& mat = *views_[0];
    TVAccess& lip = *views_[1];
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    for (size_t a = 0; a < g_articles; ++a) {
      const std::string nr = Article(a);
      mat.Clear();
      mat.SetFieldValue("M_Konto", nr);
      mat.SetFieldValue("LiefNr", kSupplier.toStdString());
      mat.SetFieldValue("Rabattgr", Group(a));
      mat.SetFieldValue("Einkauf", 80.0);
      mat.SetFieldValue("Verkauf", 100.0);
      if (mat.Insert() != 0) Fail("MAT insert");
      lip.Clear();
      lip.SetFieldValue("P_Konto", nr);
      lip.SetFieldValue("LifNr", kSupplier.toStdString());
      lip.SetFieldValue("Bestell", nr);
      lip.SetFieldValue("VK", 100.0);
      lip.SetFieldValue("EK", 80.0);
      lip.SetFieldValue("Rab1", 20.0);
      lip.SetFieldValue("RabGrp", Group(a));
      if (lip.Insert() != 0) Fail("LIP insert");
    }
    if (transaction.Commit() != 0) Fail("commit");
    bench::Exec(db_, "DELETE FROM mat; DELETE FROM lip; BEGIN");
    sqlite3_stmt* m =
        bench::Prepare(db_, "INSERT INTO mat VALUES(?1, ?2, ?3, 80, 100, 0, 80, '', 1)");
    sqlite3_stmt* l =
        bench::Prepare(db_, "INSERT INTO lip VALUES(?1, ?2, ?1, 100, 80, 20, ?3, '')");
    const std::string supplier = kSupplier.toStdString();
    for (size_t a = 0; a < g_articles; ++a) {
      const std::string nr = Article(a), group = Group(a);
      for (sqlite3_stmt* s : {m, l}) {
        sqlite3_bind_text(s, 1, nr.c_str(), int(nr.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, supplier.c_str(), int(supplier.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, group.c_str(), int(group.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite fill");
        sqlite3_reset(s);
      }
    }
    sqlite3_finalize(m);
    sqlite3_finalize(l);
    bench::Exec(db_, "COMMIT");
  }

  // The take-over run over the P records, in seconds.
  double RunPRecords() {
    const double seconds = TimeMaterialRun(kSupplier);
    CheckRow(g_articles - 1, double(FilePrice(g_articles - 1)) * 0.0075);
    return seconds;
  }

  // The same on SQLite, in seconds.
  double PeerPRecords() {
    sqlite3_stmt* findRow = bench::Prepare(
        db_,
        "SELECT rowid, p_konto FROM lip WHERE lifnr = ?1 AND bestell >= ?2 ORDER BY lifnr,"
        " bestell, p_konto LIMIT 1");
    sqlite3_stmt* findMat =
        bench::Prepare(db_, "SELECT rowid, liefnr, preiseinheit FROM mat WHERE m_konto = ?1");
    sqlite3_stmt* row = bench::Prepare(
        db_, "UPDATE lip SET ek = ?1, vk = ?2, rab1 = ?3, aenderung = ?4 WHERE rowid = ?5");
    sqlite3_stmt* mat =
        bench::Prepare(db_,
                       "UPDATE mat SET einkauf = ?1, verkauf = ?2, rabatt1 = ?3, kalkek = ?1,"
                       " neudatum = ?4 WHERE rowid = ?5");
    const std::string supplier = kSupplier.toStdString();
    const auto t0 = Clock::now();
    int pending = 0;
    bench::Exec(db_, "BEGIN");
    qsizetype pos = 0;
    while (pos < bytes_.size()) {
      qsizetype end = bytes_.indexOf('\n', pos);
      if (end < 0) end = bytes_.size();
      const QList<QByteArray> f = bytes_.mid(pos, end - pos).trimmed().split(';');
      pos = end + 1;
      if (f.size() < 7 || f[0] != "P") continue;
      const std::string nr = f[2].toStdString();
      sqlite3_bind_text(findRow, 1, supplier.c_str(), int(supplier.size()), SQLITE_STATIC);
      sqlite3_bind_text(findRow, 2, nr.c_str(), int(nr.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(findRow) != SQLITE_ROW) Fail("no price row");
      const sqlite3_int64 rowId = sqlite3_column_int64(findRow, 0);
      const std::string konto = reinterpret_cast<const char*>(sqlite3_column_text(findRow, 1));
      sqlite3_reset(findRow);
      sqlite3_bind_text(findMat, 1, konto.c_str(), int(konto.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(findMat) != SQLITE_ROW) Fail("no material");
      const sqlite3_int64 matId = sqlite3_column_int64(findMat, 0);
      const bool own = supplier == reinterpret_cast<const char*>(sqlite3_column_text(findMat, 1));
      sqlite3_reset(findMat);
      const double vk = f[4].toDouble() * 0.01;
      const double rabatt = f[6].toDouble() * 0.01;
      const double ek = TControllKeys::Round2(vk - rabatt * vk * 0.01);
      for (sqlite3_stmt* s : {row, mat}) {
        if (s == mat && !own) continue;
        sqlite3_bind_double(s, 1, ek);
        sqlite3_bind_double(s, 2, TControllKeys::Round2(vk));
        sqlite3_bind_double(s, 3, rabatt);
        sqlite3_bind_text(s, 4, kToday.c_str(), int(kToday.size()), SQLITE_STATIC);
        sqlite3_bind_int64(s, 5, s == row ? rowId : matId);
        if (sqlite3_step(s) != SQLITE_DONE) Fail("SQLite update");
        sqlite3_reset(s);
      }
      if (++pending >= 1000) {
        bench::Exec(db_, "COMMIT; BEGIN");
        pending = 0;
      }
    }
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    for (sqlite3_stmt* s : {findRow, findMat, row, mat}) sqlite3_finalize(s);
    return seconds;
  }

  // The group price maintenance over the supplier's rows, in seconds.
  double RunGroupPrices() {
    GroupHost host;
    dnorm::TGroupPrices prices({views_[1].get(), views_[0].get()}, host, kSupplier,
                               QString::fromStdString(kToday), QStringLiteral("28.12.26"));
    const auto t0 = Clock::now();
    const dnorm::TGroupPriceResult r = prices.Run({}, {});
    const double seconds = Since(t0);
    if (r.rows != int(g_articles) || !r.notices.isEmpty())
      Fail("group prices wrote " + std::to_string(r.rows));
    // The P records' list price less the group's percent.
    const size_t last = g_articles - 1;
    const double vk = double(FilePrice(last)) * 0.01;
    CheckRow(last, TControllKeys::Round2(vk - vk * Percent(int(last % kGroups)) / 100));
    return seconds;
  }

  double PeerGroupPrices() {
    sqlite3_stmt* rows = bench::Prepare(
        db_, "SELECT rowid, vk, ek, rab1, rabgrp FROM lip WHERE lifnr = ?1 ORDER BY p_konto");
    sqlite3_stmt* update =
        bench::Prepare(db_, "UPDATE lip SET ek = ?1, rab1 = ?2, aenderung = ?3 WHERE rowid = ?4");
    const std::string supplier = kSupplier.toStdString();
    const QMap<QString, dnorm::TDiscountGroupFound> groups = GroupHost().groups;
    const auto t0 = Clock::now();
    struct Row {
      sqlite3_int64 id;
      double ek, rab1;
      bool changed;
    };
    std::vector<Row> changes;
    sqlite3_bind_text(rows, 1, supplier.c_str(), int(supplier.size()), SQLITE_STATIC);
    while (sqlite3_step(rows) == SQLITE_ROW) {
      const double vk = sqlite3_column_double(rows, 1);
      double ek = sqlite3_column_double(rows, 2);
      double rab1 = sqlite3_column_double(rows, 3);
      const auto g = groups.find(
          QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, 4))));
      const double oldEk = ek, oldRab1 = rab1;
      if (g != groups.end()) {
        ek = TControllKeys::Round2(vk - vk * g->multi / 100);
        rab1 = g->multi;
      }
      changes.push_back(
          {sqlite3_column_int64(rows, 0), ek, rab1,
           TControllKeys::Round2(ek) != TControllKeys::Round2(oldEk) || rab1 != oldRab1});
    }
    bench::Exec(db_, "BEGIN");
    int pending = 0;
    for (const Row& r : changes) {
      sqlite3_bind_double(update, 1, r.ek);
      sqlite3_bind_double(update, 2, r.rab1);
      sqlite3_bind_text(update, 3, kToday.c_str(), int(kToday.size()), SQLITE_STATIC);
      sqlite3_bind_int64(update, 4, r.id);
      if (sqlite3_step(update) != SQLITE_DONE) Fail("SQLite update");
      sqlite3_reset(update);
      if (++pending >= 1000) {
        bench::Exec(db_, "COMMIT; BEGIN");
        pending = 0;
      }
    }
    bench::Exec(db_, "COMMIT");
    const double seconds = Since(t0);
    sqlite3_finalize(rows);
    sqlite3_finalize(update);
    return seconds;
  }

 private:
  // The price row of article a holds that purchase price.
  void CheckRow(size_t a, double ek) {
    TVAccess& lip = *views_[1];
    lip.SetIndexNumber(0);
    lip.Clear();
    lip.SetFieldValue("P_Konto", Article(a));
    lip.SetFieldValue("LifNr", kSupplier.toStdString());
    if (lip.GetEqual() != 0) Fail("no row " + Article(a));
    if (std::abs(controll::NumberOf(lip, "EK") - ek) > 0.005)
      Fail("row " + Article(a) + " EK " + lip.FieldText("EK") + ", expected " + std::to_string(ek));
  }
};

std::unique_ptr<Fixture> g_fixture;

void Report(benchmark::State& state, const char* what, double ours, double peer) {
  const double rows = double(g_articles);
  state.counters["ours_rows_per_s"] = rows / ours;
  state.counters["sqlite_rows_per_s"] = rows / peer;
  state.counters["ratio"] = ours / peer;
  std::printf(
      "\n%s over %.0f rows, best of %d runs: ours %.0f rows/s, SQLite %.0f rows/s "
      "(ratio %.2f, target <= 3)\n",
      what, rows, g_reps, rows / ours, rows / peer, ours / peer);
}

double g_groupOurs = 0, g_groupPeer = 0;

// Each run fills both sides, takes the P records over, then maintains the group prices.
void BM_PRecords(benchmark::State& state) {
  double ours = 0, peer = 0;
  for (auto _ : state) {
    g_fixture->Fill();
    const double p = g_fixture->PeerPRecords();
    const double o = g_fixture->RunPRecords();
    state.SetIterationTime(o);
    bench::KeepShortest(ours, o);
    bench::KeepShortest(peer, p);
    bench::KeepShortest(g_groupPeer, g_fixture->PeerGroupPrices());
    bench::KeepShortest(g_groupOurs, g_fixture->RunGroupPrices());
  }
  Report(state, "P records", ours, peer);
}

void BM_GroupPrices(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(g_groupOurs);
  Report(state, "Group prices", g_groupOurs, g_groupPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_articles = bench::ScaledCount(g_articles, 1000, 1000000);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("datanorm_changes/precords_vs_sqlite", BM_PRecords, g_reps);
    bench::RegisterMeasured("datanorm_changes/groupprices_vs_sqlite", BM_GroupPrices);
  });
}
