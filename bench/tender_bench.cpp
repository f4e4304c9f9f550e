// Taking project positions into a tender, as the tender window does when the user drops a whole
// project on its grid, against plain SQLite doing the same work.
//
// A project of 2,000 positions in 10 titles of one lot (2,011 chain records made from the schemas
// of the chain file's views, linked in chain order). Ours: TakeOver of every record into an empty
// tender through the table layer's chain mode: per record the project record read on its key,
// the duplicate lookup, the insertion point (the predecessor's tender row), the insert linked
// behind the last row in its own engine transaction, the chain end written into the head and the
// project record marked. The peer: one SQLite transaction doing per record the same reads and
// writes on tables of the same records (the project chain keyed by position, the tender rows
// with an index on their numbers and one on their project entry, the record image behind the
// columns): read the project record, look for the duplicate and the predecessor's row, insert
// the row linked to the one before it, update that one's next link and the head's last position,
// mark the project record. The counter "ratio" is ours / SQLite over the best run of each side.
// Target: <= 3.
//
// Before each run (untimed) the tender files are made empty again and the marks cleared. Beside
// it, to show where the time goes: the table layer's chain insert alone (the same number of
// records appended through InsertKettung in one transaction, no lookups, no marks).
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVBytes.h"
#include "BTRVTables.h"
#include "VAccess.h"
#include "awards/core/AwardTables.h"
#include "awards/core/TenderChain.h"
#include "bench_common.h"
#include "bench_schema.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;
using btrv_bytes::StoreLE32;

constexpr size_t kTitles = 10;
const char kProject[] = "4711      ";
const QString kTender = QStringLiteral("A-4711");

size_t g_positions = 2000;
int g_reps = 5;
fs::path g_dir;
std::vector<uint32_t> g_entries;
std::vector<TableSchema> g_schemas;

std::string ChainFile() {
  return (g_dir / "WR_LTP_1.DAT").string();
}
std::string File(const char* name) {
  return (g_dir / name).string();
}

std::unique_ptr<TVAccess> OpenView(const char* name, const char* table) {
  return bench::OpenSchemaView(name, table, g_dir, ChainFile());
}

struct Record {
  char kz;
  std::string lot, title, nr, name;
};

std::vector<Record> Project() {
  std::vector<Record> records;
  records.push_back({'L', " 1", "", "", "Rohbau"});
  size_t position = 0;
  for (size_t t = 1; t <= kTitles; ++t) {
    const std::string title = "         " + std::to_string(t);
    records.push_back(
        {'T', " 1", title.substr(title.size() - 10), "", "Gewerk " + std::to_string(t)});
    for (const size_t end = g_positions * t / kTitles; position < end; ++position) {
      const std::string nr = "          " + std::to_string(position + 1);
      records.push_back({'P', " 1", records.back().title, nr.substr(nr.size() - 10),
                         "Mauerwerk Nr. " + std::to_string(position + 1)});
    }
  }
  return records;
}

// The project chain, written once (untimed), and the peer's copy of it.
void WriteProject(sqlite3* db) {
  bench::WriteSchemaFiles(g_dir, {{"POS_Table", ChainFile()}});
  g_schemas =
      LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
  auto positions = OpenView("POS", "POS_Table");
  const std::vector<Record> records = Project();
  std::vector<uint32_t> at;
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    positions->Clear();
    positions->SetFieldValue("KZ", std::string(1, r.kz));
    positions->SetFieldValue("KOMMNR", std::string(kProject));
    positions->SetFieldValue("LOSNR", r.lot);
    positions->SetFieldValue("TITELNR", r.title);
    positions->SetFieldValue("POSNR", r.nr);
    positions->SetFieldValue("POSBEZ1", r.name);
    positions->SetFieldValue("MENGE01", double(i));
    positions->SetFieldValue("PREIS1", 12.5);
    if (positions->Insert() != 0) Fail("insert into the chain file failed");
    at.push_back(positions->Position());
  }
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE chain(pos INTEGER PRIMARY KEY, kz TEXT, vor INTEGER, lot TEXT,"
               " title TEXT, nr TEXT, mark INTEGER, data BLOB);"
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO chain VALUES(?, ?, ?, ?, ?, ?, 0, ?)", -1, &insert, nullptr);
  for (size_t i = 0; i < records.size(); ++i) {
    positions->SetPosition(at[i]);
    if (positions->GetDirect() != 0) Fail("cannot read a record back");
    uint8_t* record = positions->RecordBuffer();
    StoreLE32(record + 1, i == 0 ? 0 : at[i - 1]);
    StoreLE32(record + 5, at[i]);
    StoreLE32(record + 9, i + 1 == records.size() ? 0 : at[i + 1]);
    if (positions->Update() != 0) Fail("cannot link a record");
    const Record& r = records[i];
    sqlite3_bind_int64(insert, 1, at[i]);
    sqlite3_bind_text(insert, 2, &r.kz, 1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 3, i == 0 ? 0 : at[i - 1]);
    sqlite3_bind_text(insert, 4, r.lot.data(), int(r.lot.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, r.title.data(), int(r.title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, r.nr.data(), int(r.nr.size()), SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 7, record, int(positions->RecordLength()), SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the links");
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  g_entries = at;
}

std::unique_ptr<TBTRVTable> OpenTable(const char* schema, const std::string& path) {
  return bench::OpenSchemaTable(g_schemas, schema, path);
}

// Ours, once: empty tender files and marks (untimed), then the take-over (timed).
double Ours() {
  CreateDataFile(*FindTableSchema(g_schemas, "FVK_Table"), File("WR_FVK_1.DAT"), true);
  CreateDataFile(*FindTableSchema(g_schemas, "FVP_Table"), File("WR_FVP_1.DAT"), true);
  auto chain = OpenView("POS", "POS_Table");
  {
    TVAccessTransaction transaction;
    transaction.Begin();
    for (const uint32_t at : g_entries) {
      chain->SetPosition(at);
      chain->GetDirect();
      chain->SetFieldValue("Ausgeschrieben", int64_t(0));
      chain->Update();
    }
    transaction.Commit();
  }
  auto chainLookup = OpenView("POS2", "POS_Table");
  auto lots = OpenView("LOS", "LOS_Table");
  auto titles = OpenView("TIT", "Titel_Table");
  auto heads = OpenTable("FVK_Table", File("WR_FVK_1.DAT"));
  auto positions = OpenTable("FVP_Table", File("WR_FVP_1.DAT"));
  auto lookup = OpenTable("FVP_Table", File("WR_FVP_1.DAT"));
  heads->Append();
  awards::SetText(*heads, "AusNr", kTender);
  awards::SetText(*heads, "KommNr", QString::fromLatin1(kProject));
  heads->Post();
  awards::TenderViews views;
  views.heads = heads.get();
  views.positions = positions.get();
  views.lookup = lookup.get();
  views.chain = chain.get();
  views.chainLookup = chainLookup.get();
  views.lots = lots.get();
  views.titles = titles.get();
  awards::TenderChain tender(views, kTender, QString::fromLatin1(kProject));
  struct Silent : awards::TakeOverQuestions {
    void Inform(const QString&) override { Fail("an entry was refused"); }
    bool Duplicate(const QString&) override { return true; }
    Answer Supplement(const QString&) override { return Answer::Yes; }
    void Error(const QString& text) override { Fail(text.toStdString()); }
  } questions;
  const auto t0 = Clock::now();
  if (!tender.TakeOver(g_entries, questions)) Fail("nothing was taken over");
  const double took = Since(t0);
  const awards::ChainCheck check = tender.Check();
  if (!check.ok || check.positions.size() != g_entries.size())
    Fail("the tender chain is wrong: " + check.fault.toStdString());
  return took;
}

// The chain insert alone: as many records appended in chain mode in one transaction.
double ChainInsertAlone() {
  CreateDataFile(*FindTableSchema(g_schemas, "FVP_Table"), File("WR_FVP_1.DAT"), true);
  auto positions = OpenTable("FVP_Table", File("WR_FVP_1.DAT"));
  positions->SetKettung(true);
  positions->OnRecordOK = [](bool& ok, TDataSet*) { ok = true; };
  positions->SetInsertKettungArt(TBTRVInsertTyp::iNext);
  TVAccessTransaction transaction;
  const auto t0 = Clock::now();
  transaction.Begin();
  for (size_t i = 0; i < g_entries.size(); ++i) {
    positions->Insert();
    awards::SetText(*positions, "KZ", QStringLiteral("P"));
    awards::SetText(*positions, "AusNr", kTender);
    awards::SetText(*positions, "PosNr", QString::number(i + 1));
    if (positions->InsertKettung() != 0) Fail("the chain insert failed");
  }
  transaction.Commit();
  return Since(t0);
}

// The peer, once: the same reads and writes in one SQLite transaction.
double Peer(sqlite3* db) {
  sqlite3_exec(db,
               "DROP TABLE IF EXISTS rows; DROP TABLE IF EXISTS head;"
               "CREATE TABLE rows(selbst INTEGER PRIMARY KEY, vor INTEGER, naechst INTEGER,"
               " ausnr TEXT, kz TEXT, lot TEXT, title TEXT, nr TEXT, kommnr TEXT,"
               " possselbst INTEGER, data BLOB);"
               "CREATE INDEX rows_nr ON rows(ausnr, kz, lot, title, nr);"
               "CREATE INDEX rows_entry ON rows(kommnr, possselbst, ausnr);"
               "CREATE TABLE head(ausnr TEXT PRIMARY KEY, erste INTEGER, letzte INTEGER);"
               "UPDATE chain SET mark = 0;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt *read, *dup, *pred, *ins, *link, *end, *mark;
  sqlite3_prepare_v2(db, "SELECT kz, vor, lot, title, nr, data FROM chain WHERE pos = ?", -1, &read,
                     nullptr);
  sqlite3_prepare_v2(
      db, "SELECT selbst FROM rows WHERE ausnr = ? AND kz = ? AND lot = ? AND title = ? AND nr = ?",
      -1, &dup, nullptr);
  sqlite3_prepare_v2(db,
                     "SELECT naechst FROM rows WHERE kommnr = ? AND possselbst = ? AND ausnr = ?",
                     -1, &pred, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO rows VALUES(NULL, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &ins,
                     nullptr);
  sqlite3_prepare_v2(db, "UPDATE rows SET naechst = ? WHERE selbst = ?", -1, &link, nullptr);
  sqlite3_prepare_v2(db, "UPDATE head SET letzte = ? WHERE ausnr = ?", -1, &end, nullptr);
  sqlite3_prepare_v2(db, "UPDATE chain SET mark = 1 WHERE pos = ?", -1, &mark, nullptr);
  const std::string tender = kTender.toStdString();
  sqlite3_exec(db, "INSERT INTO head VALUES('A-4711', 0, 0)", nullptr, nullptr, nullptr);
  std::vector<uint8_t> row(375, ' ');
  const auto t0 = Clock::now();
  sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
  int64_t last = 0;
  for (const uint32_t at : g_entries) {
    sqlite3_bind_int64(read, 1, at);
    if (sqlite3_step(read) != SQLITE_ROW) Fail("SQLite lost a record");
    const auto text = [&](int c) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, c)),
                         size_t(sqlite3_column_bytes(read, c)));
    };
    const std::string kz = text(0), lot = text(2), title = text(3), nr = text(4);
    const int64_t vor = sqlite3_column_int64(read, 1);
    std::memcpy(row.data() + 89, sqlite3_column_blob(read, 5), 50);
    sqlite3_reset(read);
    for (const auto& [i, v] : std::vector<std::pair<int, const std::string*>>{
             {1, &tender}, {2, &kz}, {3, &lot}, {4, &title}, {5, &nr}})
      sqlite3_bind_text(dup, i, v->data(), int(v->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(dup) == SQLITE_ROW) Fail("a duplicate");
    sqlite3_reset(dup);
    sqlite3_bind_text(pred, 1, kProject, 10, SQLITE_STATIC);
    sqlite3_bind_int64(pred, 2, vor);
    sqlite3_bind_text(pred, 3, tender.data(), int(tender.size()), SQLITE_STATIC);
    sqlite3_step(pred);
    sqlite3_reset(pred);
    sqlite3_bind_int64(ins, 1, last);
    sqlite3_bind_text(ins, 2, tender.data(), int(tender.size()), SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, kz.data(), int(kz.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 4, lot.data(), int(lot.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 5, title.data(), int(title.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 6, nr.data(), int(nr.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(ins, 7, kProject, 10, SQLITE_STATIC);
    sqlite3_bind_int64(ins, 8, at);
    sqlite3_bind_blob(ins, 9, row.data(), int(row.size()), SQLITE_STATIC);
    if (sqlite3_step(ins) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(ins);
    const int64_t self = sqlite3_last_insert_rowid(db);
    if (last != 0) {
      sqlite3_bind_int64(link, 1, self);
      sqlite3_bind_int64(link, 2, last);
      sqlite3_step(link);
      sqlite3_reset(link);
    }
    sqlite3_bind_int64(end, 1, self);
    sqlite3_bind_text(end, 2, tender.data(), int(tender.size()), SQLITE_STATIC);
    sqlite3_step(end);
    sqlite3_reset(end);
    sqlite3_bind_int64(mark, 1, at);
    sqlite3_step(mark);
    sqlite3_reset(mark);
    last = self;
  }
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  const double took = Since(t0);
  for (sqlite3_stmt* s : {read, dup, pred, ins, link, end, mark}) sqlite3_finalize(s);
  return took;
}

sqlite3* g_db = nullptr;

void BM_TakeOver(benchmark::State& state) {
  double alone = 0;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [&] {
    bench::KeepShortest(alone, ChainInsertAlone());
    return bench::Sides{Ours(), Peer(g_db)};
  });
  const double records = double(g_entries.size());
  state.counters["chain_insert_us_per_record"] = alone * 1e6 / records;
  std::printf(
      "\ntake-over of %zu records into an empty tender, best of %d runs, us per record: ours "
      "%.1f, SQLite %.1f (ratio %.2f, target <= 3); the chain insert alone %.1f\n",
      g_entries.size(), g_reps, best.ours * 1e6 / records, best.peer * 1e6 / records,
      best.ours / best.peer, alone * 1e6 / records);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  g_positions = bench::ScaledCount(g_positions, kTitles, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_tender_bench");
  g_dir = dir.path();
  if (sqlite3_open((g_dir / "peer.db").c_str(), &g_db) != SQLITE_OK) Fail("cannot open SQLite");
  WriteProject(g_db);
  bench::RegisterTimed("tender/take_over_vs_sqlite", BM_TakeOver, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  sqlite3_close(g_db);
  return 0;
}
