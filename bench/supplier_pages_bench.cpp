// The supplier-price dialog's pages of one supplier (mode 1): SupplierPriceList reading its first
// page, then Shift+PgDn through all of the supplier's articles and Shift+PgUp back to the first
// page, against SQLite reading the same rows by the same key in the same run.
//
// 20,000 articles of supplier 70001 (schema LIP_Table, written through the record-access kit)
// between 50 articles each of the suppliers before and after it on key 1. A page is 500 rows;
// the next page begins with the old last row and the previous one ends with the old first row, so
// a walk reads about 41 pages each way. The peer holds the same records (key columns and the
// record's bytes) in a table indexed on (lifnr, p_konto) like key 1 and reads each page as one
// query: forward from the last row's article, backward from the first row's after a look for a
// row before it, the first page again when the rows back run out. The counter "ratio" is walk
// time / SQLite time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the article count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "masterdata/core/SupplierPriceList.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kPageRows = masterdata::SupplierPriceList::kPageRows;
constexpr size_t kNeighbours = 50;
size_t g_articles = 20000;
int g_reps = 3;
fs::path g_dir;

const char kSupplier[] = "70001";

std::string Article(size_t n) {
  const std::string digits = std::to_string(n);
  return "M" + std::string(6 - std::min<size_t>(6, digits.size()), '0') + digits;
}

fs::path PriceFile() {
  return g_dir / "WR_LIP_1.DAT";
}
fs::path MaterialFile() {
  return g_dir / "WR_MAT_1.DAT";
}

// Both sides' files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"LIP_Table", PriceFile()}, {"MAT_Table", MaterialFile()}});
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE lip(id INTEGER PRIMARY KEY, lifnr TEXT, p_konto TEXT, bestell TEXT,"
               " data BLOB NOT NULL);"
               "CREATE INDEX lip_supplier ON lip(lifnr, p_konto); BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO lip(lifnr, p_konto, bestell, data) VALUES(?, ?, ?, ?)", -1,
                     &insert, nullptr);

  auto lip = bench::OpenSchemaView("LIP", "LIP_Table", g_dir, PriceFile());
  const auto add = [&](const std::string& supplier, size_t n) {
    const std::string article = Article(n);
    const std::string order = "B-" + std::to_string(900000 - n * 3);
    lip->Clear();
    lip->SetFieldValue("P_Konto", article);
    lip->SetFieldValue("LifNr", supplier);
    lip->SetFieldValue("Bestell", order);
    lip->SetFieldValue("Bez", "Kupferrohr " + std::to_string(10 + n % 40) + " mm");
    lip->SetFieldValue("Name", std::string("Sanitär-Großhandel Süd"));
    lip->SetFieldValue("VK", 4.5 + double(n % 97) * 1.25);
    lip->SetFieldValue("Rab1", 30.0 + double(n % 11));
    lip->SetFieldValue("Rab2", double(n % 3));
    lip->SetFieldValue("EK", 3.0 + double(n % 97) * 0.8);
    lip->SetFieldValue("H_WarGrp", std::string("SAN"));
    lip->SetFieldValue("RabGrp", std::string("R12"));
    lip->SetFieldValue("Aenderung", std::string("10.01.2026"));
    if (lip->Insert() != 0) Fail("insert into the supplier-price file failed");
    sqlite3_bind_text(insert, 1, supplier.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, article.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, order.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 4, lip->RecordBuffer(), int(lip->RecordLength()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  };

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < kNeighbours; ++n) add("70000", n);
  for (size_t n = 0; n < g_articles; ++n) add(kSupplier, n);
  for (size_t n = 0; n < kNeighbours; ++n) add("70002", n);
  if (transaction.Commit() != 0) Fail("cannot commit the file");
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Asks and says nothing; no walk may cause a question or a message.
class QuietQuestions : public masterdata::SupplierPriceQuestions {
 public:
  bool Ask(const QString& text) override {
    Fail("question during the walk: " + text.toStdString());
  }
  void Warn(const QString& text) override {
    Fail("message during the walk: " + text.toStdString());
  }
};

// What a walk saw: the pages read, the rows on them, the first article of the last page forward
// and of the page it ended on.
struct Walk {
  size_t pages = 0;
  size_t rows = 0;
  std::string lastForward;
  std::string end;
};

Walk RunList(masterdata::SupplierPriceList& list) {
  masterdata::TLiefPreisInit init;
  init.mode = 1;
  init.editable = true;
  init.supplierNo = QString::fromLatin1(kSupplier);
  Walk walk;
  list.Init(init);
  list.Show();
  const auto count = [&] {
    ++walk.pages;
    walk.rows += size_t(list.RowsRead());
  };
  count();
  while (list.NextPage()) count();
  walk.lastForward = list.Row(0).articleNo.toStdString();
  while (list.PreviousPage()) count();
  walk.end = list.Row(0).articleNo.toStdString();
  return walk;
}

// The walk's reads on SQLite.
struct Peer {
  Peer() {
    if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    Prepare(
        "SELECT p_konto, bestell, data FROM lip WHERE lifnr = ?1 AND p_konto >= ?2 ORDER BY "
        "p_konto LIMIT 500",
        forward);
    Prepare(
        "SELECT p_konto, bestell, data FROM lip WHERE lifnr = ?1 AND p_konto <= ?2 ORDER BY "
        "p_konto DESC LIMIT 500",
        backward);
    Prepare("SELECT 1 FROM lip WHERE lifnr = ?1 AND p_konto < ?2 ORDER BY p_konto DESC LIMIT 1",
            before);
  }
  ~Peer() {
    for (sqlite3_stmt* s : {forward, backward, before}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void Prepare(const char* sql, sqlite3_stmt*& statement) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
      Fail(std::string("SQLite: ") + sqlite3_errmsg(db));
  }

  // One page into `page` (its rows in key order); the rows read.
  size_t Read(sqlite3_stmt* statement, const std::string& from) {
    sqlite3_bind_text(statement, 1, kSupplier, -1, SQLITE_STATIC);
    sqlite3_bind_text(statement, 2, from.c_str(), -1, SQLITE_TRANSIENT);
    size_t n = 0;
    while (sqlite3_step(statement) == SQLITE_ROW && n < size_t(kPageRows)) {
      Row& row = page[n++];
      row.article.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
      row.order.assign(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
      const size_t size = size_t(sqlite3_column_bytes(statement, 2));
      row.record.resize(size);
      std::memcpy(row.record.data(), sqlite3_column_blob(statement, 2), size);
      benchmark::DoNotOptimize(row.record.data());
    }
    sqlite3_reset(statement);
    if (statement == backward) std::reverse(page.begin(), page.begin() + long(n));
    return n;
  }
  bool Before(const std::string& article) {
    sqlite3_bind_text(before, 1, kSupplier, -1, SQLITE_STATIC);
    sqlite3_bind_text(before, 2, article.c_str(), -1, SQLITE_TRANSIENT);
    const bool found = sqlite3_step(before) == SQLITE_ROW;
    sqlite3_reset(before);
    return found;
  }

  Walk Run() {
    Walk walk;
    size_t n = Read(forward, "");
    const auto count = [&] {
      ++walk.pages;
      walk.rows += n;
    };
    count();
    while (n == size_t(kPageRows)) {
      n = Read(forward, page[n - 1].article);
      count();
    }
    walk.lastForward = page[0].article;
    while (n > 0 && Before(page[0].article)) {
      n = Read(backward, page[0].article);
      if (n < size_t(kPageRows)) n = Read(forward, "");
      count();
    }
    walk.end = page[0].article;
    return walk;
  }

  struct Row {
    std::string article, order;
    std::vector<uint8_t> record;
  };
  sqlite3* db = nullptr;
  sqlite3_stmt *forward = nullptr, *backward = nullptr, *before = nullptr;
  std::vector<Row> page = std::vector<Row>(size_t(kPageRows));
};

void BM_SupplierPages(benchmark::State& state) {
  auto lip = bench::OpenSchemaView("VA_LIP", "LIP_Table", g_dir, PriceFile());
  auto mat = bench::OpenSchemaView("VA_MAT", "MAT_Table", g_dir, MaterialFile());
  QuietQuestions quiet;
  masterdata::SupplierPriceList list(*lip, *mat, masterdata::TLiefPreisFirm(), quiet);
  Peer peer;

  double bestOurs = 0, bestPeer = 0;
  size_t pages = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const Walk ours = RunList(list);
    const double oursSeconds = Since(t0);

    t0 = Clock::now();
    const Walk theirs = peer.Run();
    const double theirSeconds = Since(t0);

    if (ours.pages != theirs.pages || ours.rows != theirs.rows ||
        ours.lastForward != theirs.lastForward || ours.end != theirs.end)
      Fail("the walks differ: the list read " + std::to_string(ours.pages) + " pages, " +
           std::to_string(ours.rows) + " rows (" + ours.lastForward + ", " + ours.end +
           "), SQLite " + std::to_string(theirs.pages) + ", " + std::to_string(theirs.rows) + " (" +
           theirs.lastForward + ", " + theirs.end + ")");
    pages = ours.pages;

    state.SetIterationTime(oursSeconds);
    bench::KeepShortest(bestOurs, oursSeconds);
    bench::KeepShortest(bestPeer, theirSeconds);
  }
  state.counters["list_ms_per_page"] = bestOurs * 1e3 / double(pages);
  state.counters["sqlite_ms_per_page"] = bestPeer * 1e3 / double(pages);
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nPages of one supplier's %zu articles, forward and back (%zu pages), best of %d runs: "
      "%.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_articles, pages, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(3);
  g_articles = bench::ScaledCount(g_articles, 2, 999999);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_supplier_pages_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("supplier_pages/engine_vs_sqlite", BM_SupplierPages, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
