// The virtual record list against plain SQLite showing the same rows in the same run.
//
// An address file of 100k customers (schema DEB_Table, written through the record-access kit) and
// a SQLite table of the same columns with the same key. Cases, each timed per page of 40 rows:
// 1. first page: TBTR_ListBox::ShowList from the start of the key (positioning, 40 records read
//    and formatted into row texts, the form's control read at the first row, the lines set into
//    the list) against one keyset query of the first 40 rows formatted the same way;
// 2. paging: Page Down through the whole file (each page 39 new rows read by stepping, the
//    lines set again) against a keyset query per page from the last row shown.
// The list runs on the offscreen platform; a page is shown when the list holds its lines.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs per case (default 3);
// the table after the runs compares the best run of each side.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTR_ListBox.h"
#include "TabStopDelegate.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"

namespace {

namespace fs = std::filesystem;
using bench::Best;
using bench::Clock;
using bench::Fail;
using bench::g_best;
using bench::Since;

constexpr int kRows = 40;
size_t g_records = 100000;
int g_reps = 3;
fs::path g_dir;

std::string Account(size_t n) {
  return std::to_string(1000000 + n);
}
std::string Name(size_t n) {
  return "Kunde M\xC3\xBCller " + std::to_string(n);
}
std::string Street(size_t n) {
  return "Hauptstra\xC3\x9F"
         "e " +
         std::to_string(n % 200);
}
std::string Town(size_t n) {
  return std::to_string(70000 + n % 997) + " Stuttgart";
}

std::unique_ptr<TVAccess> OpenAddresses() {
  return bench::OpenSchemaView("DEB", "DEB_Table", g_dir, g_dir / "WR_ADR_1.DAT");
}

// Both files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"DEB_Table", g_dir / "WR_ADR_1.DAT"}});
  {
    auto access = OpenAddresses();
    for (size_t n = 1; n <= g_records; ++n) {
      access->Clear();
      access->SetFieldValue("KZ", std::string("D"));
      access->SetFieldValue("Konto", Account(n));
      access->SetFieldValue("Key", "KUNDE" + std::to_string(n));
      access->SetFieldValue("Bezeichn", Name(n));
      access->SetFieldValue("Strasse", Street(n));
      access->SetFieldValue("Ort", Town(n));
      if (access->Insert() != 0) Fail("insert into the address file failed");
    }
  }

  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE adr(kz TEXT, konto TEXT, key TEXT, bezeichn TEXT, strasse TEXT,"
               " ort TEXT, PRIMARY KEY(kz, konto)) WITHOUT ROWID; BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adr VALUES('D', ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  for (size_t n = 1; n <= g_records; ++n) {
    const std::string values[] = {Account(n), "KUNDE" + std::to_string(n), Name(n), Street(n),
                                  Town(n)};
    for (int i = 0; i < 5; ++i)
      sqlite3_bind_text(insert, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

void Report(benchmark::State& state, const std::string& name, double seconds, size_t pages) {
  const Best& b = bench::KeepBest(state, name, seconds, pages);
  state.counters["us_per_page"] = b.seconds * 1e6 / static_cast<double>(pages);
}

// The list as a form places it, 40 rows high, on the address file.
struct ListOnFile {
  std::unique_ptr<TVAccess> access = OpenAddresses();
  TBTR_ListBox list;
  ListOnFile() {
    list.SetBTR_Access(access.get());
    list.SetListKind('D');
    const int rowHeight = TTabStopDelegate::RowHeight(list.ListBox()->font());
    list.resize(500, kRows * rowHeight + 2 * list.ListBox()->frameWidth() + 2 * list.frameWidth() +
                         rowHeight / 2);
    list.show();
    QApplication::processEvents();
    if (list.RowsPerPage() != kRows) Fail("the list does not hold 40 rows");
  }
  void PageDown() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(list.ListBox(), &press);
  }
};

// The peer: the rows after a key, formatted as the list formats them.
struct PeerQuery {
  sqlite3* db = nullptr;
  sqlite3_stmt* page = nullptr;
  PeerQuery() {
    if (sqlite3_open_v2((g_dir / "peer.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
      Fail("cannot open SQLite");
    sqlite3_prepare_v2(db,
                       "SELECT konto, bezeichn, strasse, ort FROM adr WHERE kz = 'D' AND konto > ?"
                       " ORDER BY kz, konto LIMIT ?",
                       -1, &page, nullptr);
  }
  ~PeerQuery() {
    sqlite3_finalize(page);
    sqlite3_close(db);
  }
  // Fills lines with the rows after `after` (all when empty); answers how many were read.
  int Read(const std::string& after, int rows, QStringList& lines) {
    sqlite3_bind_text(page, 1, after.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(page, 2, rows);
    int n = 0;
    while (sqlite3_step(page) == SQLITE_ROW) {
      QString line;
      for (int c = 0; c < 4; ++c) {
        if (c) line += u'\t';
        line += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(page, c)),
                                  sqlite3_column_bytes(page, c));
      }
      lines << line;
      ++n;
    }
    sqlite3_reset(page);
    return n;
  }
};

void BM_FirstPageList(benchmark::State& state) {
  ListOnFile f;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    f.list.ShowList(0, {}, 0);
    const double s = Since(t0);
    if (f.list.Lines().size() != kRows) Fail("the first page is not full");
    Report(state, "first/list", s, 1);
  }
}

void BM_FirstPageSqlite(benchmark::State& state) {
  PeerQuery peer;
  for (auto _ : state) {
    QStringList lines;
    const auto t0 = Clock::now();
    peer.Read("", kRows, lines);
    const double s = Since(t0);
    if (lines.size() != kRows) Fail("the peer's first page is not full");
    Report(state, "first/sqlite", s, 1);
  }
}

void BM_PagingList(benchmark::State& state) {
  ListOnFile f;
  for (auto _ : state) {
    f.list.ShowList(0, {}, 0);
    f.PageDown();  // to the last line of the first page
    size_t pages = 0;
    const auto t0 = Clock::now();
    for (QString last;;) {
      f.PageDown();
      const QString now = f.list.Lines().back();
      if (now == last) break;
      last = now;
      ++pages;
    }
    const double s = Since(t0);
    if (f.list.Lines().back().section(u'\t', 0, 0).toStdString() != Account(g_records))
      Fail("paging did not reach the last record");
    Report(state, "paging/list", s, pages);
  }
}

void BM_PagingSqlite(benchmark::State& state) {
  PeerQuery peer;
  for (auto _ : state) {
    QStringList lines;
    peer.Read("", kRows, lines);
    size_t pages = 0;
    const auto t0 = Clock::now();
    for (;;) {
      // As the list pages: the last row stays, 39 rows follow it.
      const std::string after = lines.back().section(u'\t', 0, 0).toStdString();
      QStringList next{lines.back()};
      if (peer.Read(after, kRows - 1, next) == 0) break;
      lines = std::move(next);
      ++pages;
    }
    const double s = Since(t0);
    if (lines.back().section(u'\t', 0, 0).toStdString() != Account(g_records))
      Fail("the peer did not reach the last record");
    Report(state, "paging/sqlite", s, pages);
  }
}

void PrintRatios() {
  auto us = [](const Best& b) { return b.seconds * 1e6 / static_cast<double>(b.ops); };
  std::printf("\n%zu addresses, pages of %d rows, best of %d runs\n", g_records, kRows, g_reps);
  std::printf("%-28s %14s %14s %8s\n", "case", "list us/page", "sqlite us/page", "ratio");
  const std::pair<const char*, const char*> rows[] = {{"first page shown", "first"},
                                                      {"paging through the file", "paging"}};
  for (const auto& [label, name] : rows) {
    const Best& list = g_best[std::string(name) + "/list"];
    const Best& peer = g_best[std::string(name) + "/sqlite"];
    if (list.ops == 0 || peer.ops == 0) continue;
    std::printf("%-28s %14.1f %14.1f %8.2f\n", label, us(list), us(peer), us(list) / us(peer));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_records = bench::ScaledCount(g_records, kRows * 2, SIZE_MAX);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_reclist_bench");
  g_dir = dir.path();
  WriteFiles();
  using Case = std::pair<const char*, void (*)(benchmark::State&)>;
  for (const Case& c :
       {Case{"first/list", BM_FirstPageList}, Case{"first/sqlite", BM_FirstPageSqlite},
        Case{"paging/list", BM_PagingList}, Case{"paging/sqlite", BM_PagingSqlite}})
    bench::RegisterTimed(c.first, c.second, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  return 0;
}
