// The automatic numbering of the phone-directory take-over: 1,000 new customers numbered from
// 10000 in steps of 1 against an address file of 50,000 customers (10000 to 59999, all taken),
// so that the first entry passes over every taken number and the others follow it. Ours runs
// AutoAssign of the take-over rules on the table layer (the kind's numbers read once, each new
// address written); the peer makes the same tests with one SQLite point query per number and
// inserts the same records, each statement on its own (WAL, synchronous NORMAL). Every run starts
// from fresh copies of both files (untimed). The counter "ratio" is ours / SQLite over the best run
// of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the customer count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MessageService.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "phoneplugin/core/Uebernahme.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kLowest = 10000;
constexpr int kEntries = 1000;
size_t g_customers = 50000;
int g_reps = 5;
fs::path g_dir;
std::vector<TableSchema> g_schemas;

// Messages counted, not shown: the run tells of every number it passes over.
class CountingMessages : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString&) override { ++shown; }
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer preset) override {
    return preset;
  }
  size_t shown = 0;
};

void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"DEB_Table", g_dir / "WR_ADR_1.DAT"}});
  g_schemas =
      LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=DELETE; CREATE TABLE adr(kz TEXT, konto TEXT, extension "
               "INTEGER, data BLOB NOT NULL, PRIMARY KEY(kz, konto, extension)) WITHOUT ROWID; "
               "BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adr VALUES('D', ?, 0, ?)", -1, &insert, nullptr);
  auto access = bench::OpenSchemaView("DEB", "DEB_Table", g_dir, g_dir / "WR_ADR_1.DAT");
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_customers; ++n) {
    const std::string account = std::to_string(kLowest + n);
    access->Clear();
    access->SetFieldValue("KZ", std::string("D"));
    access->SetFieldValue("Konto", account);
    access->SetFieldValue("Extension", int64_t(0));
    access->SetFieldValue("Bezeichn", "Kunde " + account);
    if (access->Insert() != 0) Fail("insert into the address file failed");
    sqlite3_bind_text(insert, 1, account.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, access->RecordBuffer(), int(access->RecordLength()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the address file");
  access.reset();
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

std::vector<phoneplugin::TDaten> Entries() {
  std::vector<phoneplugin::TDaten> list(kEntries);
  for (int i = 0; i < kEntries; ++i) {
    list[size_t(i)].Name = QStringLiteral("Neukunde %1").arg(i);
    list[size_t(i)].Suchbegriff = list[size_t(i)].Name;
  }
  return list;
}

void FreshCopies() {
  fs::copy_file(g_dir / "WR_ADR_1.DAT", g_dir / "run.DAT", fs::copy_options::overwrite_existing);
  fs::copy_file(g_dir / "peer.db", g_dir / "run.db", fs::copy_options::overwrite_existing);
  fs::remove(g_dir / "run.db-wal");
  fs::remove(g_dir / "run.db-shm");
}

// Ours: the last number given.
qint64 RunOurs() {
  auto table = bench::OpenSchemaTable(g_schemas, "DEB_Table", (g_dir / "run.DAT").string());
  table->SetConvertStrings(TConvertStrings::csConvertOEM);
  table->SetFilter("KZ = 'D'");
  table->SetFiltered(true);
  std::vector<phoneplugin::TDaten> list = Entries();
  CountingMessages messages;
  phoneplugin::TUebernahmeRegeln rules(list, messages, [&](int) { return table.get(); });
  rules.Automatik = true;
  rules.Startwert = kLowest;
  rules.Schrittweite = 1;
  for (int i = 0; i < kEntries; ++i) {
    if (!rules.AutoAssign(i)) Fail("entry " + std::to_string(i) + " got no number");
  }
  return list.back().ID.toLongLong();
}

// The peer: one point query per number tested, one insert per new customer.
qint64 RunPeer(const std::vector<uint8_t>& record) {
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "run.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
               nullptr);
  sqlite3_stmt* taken = nullptr;
  sqlite3_prepare_v2(db, "SELECT 1 FROM adr WHERE kz = 'D' AND konto = ? AND extension = 0", -1,
                     &taken, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adr VALUES('D', ?, 0, ?)", -1, &insert, nullptr);
  qint64 skip = 0;
  qint64 last = 0;
  for (int i = 0; i < kEntries; ++i) {
    for (;;) {
      const std::string n = std::to_string(kLowest + i + skip);
      sqlite3_bind_text(taken, 1, n.c_str(), -1, SQLITE_TRANSIENT);
      const bool isTaken = sqlite3_step(taken) == SQLITE_ROW;
      sqlite3_reset(taken);
      if (!isTaken) {
        sqlite3_bind_text(insert, 1, n.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_blob(insert, 2, record.data(), int(record.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
        sqlite3_reset(insert);
        last = std::stoll(n);
        break;
      }
      ++skip;
    }
  }
  sqlite3_finalize(taken);
  sqlite3_finalize(insert);
  sqlite3_close(db);
  return last;
}

void BM_AutoNumber(benchmark::State& state) {
  const std::vector<uint8_t> record(1500, 0x20);
  const qint64 expected = kLowest + qint64(g_customers) + kEntries - 1;
  bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [&] {
    FreshCopies();
    auto t0 = Clock::now();
    if (RunOurs() != expected) Fail("the numbering did not end at " + std::to_string(expected));
    const double ours = Since(t0);
    t0 = Clock::now();
    if (RunPeer(record) != expected) Fail("SQLite did not end at " + std::to_string(expected));
    return bench::Sides{ours, Since(t0)};
  });
  std::printf("\nautomatic numbering of %d entries over %zu customers (ratio target <= 2)\n",
              kEntries, g_customers);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  g_customers = bench::ScaledCount(g_customers, 2, 59000 - kEntries);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_phone_autonumber_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("phone_autonumber/engine_vs_sqlite", BM_AutoNumber, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
