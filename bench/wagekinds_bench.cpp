// The wage-kind window's reading and writing: TWageKindTable reading 3,000 wage kinds into the
// grid's buffer in number order and writing one changed row (delete and insert in one
// transaction), against SQLite reading the same 3,000 rows in number order into the same buffer
// and replacing one row in a transaction, in the same run.
//
// Every run starts on a fresh folder (written untimed): the dictionary from the schemas, the LHA
// file with 3,000 records through the record-access kit, and one SQLite database holding the same
// wage kinds (a column per field, the number unique without regard to case). Timed on both sides:
// reading every record into a buffer of 3,000 rows (the description joined, the search key filled
// in from the description where it is empty) and writing row 1,500 with a changed wage value and
// its total. The counter "ratio" is our time / SQLite time over the best run of each side.
// Target: ratio <= 3.
//
// WK_BENCH_REPS sets the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "bench_sqlite.h"
#include "masterdata/core/WageKindRows.h"
#include "masterdata/forms/LHA_Notebook.h"

namespace {

using bench::Clock;
using bench::Exec;
using bench::Fail;
using bench::Prepare;
using bench::Since;
using masterdata::TWageKindTable;
namespace wagekinds = masterdata::wagekinds;

constexpr int kRecords = TWageKindTable::kRows;
constexpr int kChangedRow = 1500;
int g_reps = 5;

std::string Number(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", n);
  return text;
}

wagekinds::TWageKindRecord Sample(int n) {
  wagekinds::TWageKindRecord r;
  r.firma = 1;
  r.konto = QString::fromStdString(Number(n));
  r.key = n % 7 == 0 ? QString() : QStringLiteral("LOHNART %1").arg(n);
  r.bezeichn = QStringLiteral("Lohnart Nummer %1 für Montagearbeiten").arg(n);
  r.bez2 = n % 3 == 0 ? QStringLiteral("mit Erschwerniszulage") : QString();
  r.gruppe = QStringLiteral("G%1").arg(n % 10);
  r.lohn = 40 + n % 20;
  r.zulProz = n % 4 == 0 ? 10 : 0;
  r.zul1 = 1.5;
  r.gesamt = wagekinds::Total(r.lohn, r.zulProz, r.zul1, 0, 0);
  r.kLa = n % 2 == 0;
  return r;
}

void BindText(sqlite3_stmt* s, int column, const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  sqlite3_bind_text(s, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

QString ColumnText(sqlite3_stmt* s, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
}

constexpr const char* kInsertSql =
    "INSERT INTO lha(firma, konto, key, bezeichn, gruppe, bez2, lohn, zul1, zul2, zul3, zulproz,"
    " faktor, proz_merk, gesamt, k_l_a, mwst, k_z_k) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

void BindRecord(sqlite3_stmt* s, const wagekinds::TWageKindRecord& r) {
  sqlite3_bind_int(s, 1, r.firma);
  BindText(s, 2, r.konto);
  BindText(s, 3, r.key);
  BindText(s, 4, r.bezeichn);
  BindText(s, 5, r.gruppe);
  BindText(s, 6, r.bez2);
  const double numbers[] = {r.lohn, r.zul1, r.zul2, r.zul3, r.zulProz, r.faktor};
  for (int i = 0; i < 6; ++i) sqlite3_bind_double(s, 7 + i, numbers[i]);
  sqlite3_bind_int(s, 13, r.prozMerk);
  sqlite3_bind_double(s, 14, r.gesamt);
  sqlite3_bind_int(s, 15, r.kLa);
  sqlite3_bind_int(s, 16, r.mwst);
  sqlite3_bind_int(s, 17, r.kZk);
}

struct RunFiles {
  std::unique_ptr<TVAccess> lha;
  sqlite3* db = nullptr;
  ~RunFiles() {
    if (db) sqlite3_close(db);
  }
};

void WriteFiles(const bench::TempDir& dir, RunFiles& f) {
  const std::filesystem::path file = dir.path() / "WR_LHA_1.DAT";
  bench::WriteSchemaFiles(dir.path(), {{"LHA_Table", file}});
  f.lha = bench::OpenSchemaView("LHA", "LHA_Table", dir.path(), file);
  if (sqlite3_open(dir.File("peer.db").c_str(), &f.db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(f.db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE lha(firma INTEGER, konto TEXT COLLATE NOCASE UNIQUE, key TEXT COLLATE NOCASE,"
       " bezeichn TEXT, gruppe TEXT, bez2 TEXT, lohn REAL, zul1 REAL, zul2 REAL, zul3 REAL,"
       " zulproz REAL, faktor REAL, proz_merk INTEGER, gesamt REAL, k_l_a INTEGER, mwst INTEGER,"
       " k_z_k INTEGER);"
       "CREATE INDEX lha_key ON lha(key);");
  Exec(f.db, "BEGIN;");
  sqlite3_stmt* insert = Prepare(f.db, kInsertSql);
  TVAccess& lha = *f.lha;
  for (int n = 1; n <= kRecords; ++n) {
    const wagekinds::TWageKindRecord r = Sample(n);
    TWageKindTable::PutRecord(lha, r);
    if (lha.Insert() != 0) Fail("cannot write wage kind " + Number(n));
    BindRecord(insert, r);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite write failed");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(f.db, "COMMIT;");
}

// The peer: every row in number order into the same buffer, then the changed row replaced.
int RunPeer(sqlite3* db, std::vector<wagekinds::TWageKindRow>& rows) {
  rows.assign(kRecords, wagekinds::TWageKindRow{});
  sqlite3_stmt* read = Prepare(db,
                               "SELECT firma, konto, key, bezeichn, gruppe, bez2, lohn, zul1, "
                               "zul2, zul3, zulproz, faktor, proz_merk, gesamt, k_l_a, mwst, k_z_k "
                               "FROM lha ORDER BY konto");
  int n = 0;
  while (n < kRecords && sqlite3_step(read) == SQLITE_ROW) {
    wagekinds::TWageKindRecord r;
    r.firma = sqlite3_column_int(read, 0);
    r.konto = ColumnText(read, 1);
    r.key = ColumnText(read, 2);
    r.bezeichn = ColumnText(read, 3);
    r.gruppe = ColumnText(read, 4);
    r.bez2 = ColumnText(read, 5);
    r.lohn = sqlite3_column_double(read, 6);
    r.zul1 = sqlite3_column_double(read, 7);
    r.zul2 = sqlite3_column_double(read, 8);
    r.zul3 = sqlite3_column_double(read, 9);
    r.zulProz = sqlite3_column_double(read, 10);
    r.faktor = sqlite3_column_double(read, 11);
    r.prozMerk = sqlite3_column_int(read, 12) != 0;
    r.gesamt = sqlite3_column_double(read, 13);
    r.kLa = sqlite3_column_int(read, 14) != 0;
    r.mwst = sqlite3_column_int(read, 15);
    r.kZk = sqlite3_column_int(read, 16) != 0;
    rows[size_t(n++)] = wagekinds::RowOfRecord(r);
  }
  sqlite3_finalize(read);

  wagekinds::TWageKindRow& row = rows[kChangedRow];
  row.wage += 1;
  row.changed = true;
  const auto record = wagekinds::RecordOfRow(row);
  if (!record) Fail("the peer's row does not fit");
  Exec(db, "BEGIN;");
  sqlite3_stmt* remove = Prepare(db, "DELETE FROM lha WHERE konto = ?");
  BindText(remove, 1, row.number);
  if (sqlite3_step(remove) != SQLITE_DONE || sqlite3_changes(db) != 1) Fail("SQLite delete");
  sqlite3_finalize(remove);
  sqlite3_stmt* insert = Prepare(db, kInsertSql);
  BindRecord(insert, *record);
  if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert");
  sqlite3_finalize(insert);
  Exec(db, "COMMIT;");
  row.changed = false;
  return n;
}

void BM_WageKinds(benchmark::State& state) {
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    const bench::TempDir dir("werkora_wagekinds_bench");
    RunFiles files;
    WriteFiles(dir, files);
    TWageKindTable table(*files.lha);

    auto t0 = Clock::now();
    if (table.Read(TWageKindTable::Order::Number) != 0) Fail("reading failed");
    table.Row(kChangedRow).wage += 1;
    table.Row(kChangedRow).changed = true;
    const TWageKindTable::TWrite written = table.Write(kChangedRow);
    const double oursSeconds = Since(t0);
    if (written.outcome != TWageKindTable::Outcome::Written || table.RowsRead() != kRecords)
      Fail("our side failed: status " + std::to_string(written.status));

    std::vector<wagekinds::TWageKindRow> rows;
    t0 = Clock::now();
    const int theirs = RunPeer(files.db, rows);
    const double theirSeconds = Since(t0);
    if (theirs != kRecords || rows[kChangedRow].number != table.Row(kChangedRow).number ||
        rows[kChangedRow].description != table.Row(kChangedRow).description)
      Fail("the two sides read different rows");

    state.SetIterationTime(oursSeconds);
    bench::KeepShortest(bestOurs, oursSeconds);
    bench::KeepShortest(bestPeer, theirSeconds);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nReading %d wage kinds into the grid's buffer and writing one, best of %d runs: %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      kRecords, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::RegisterTimed("wagekinds/engine_vs_sqlite", BM_WageKinds, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
