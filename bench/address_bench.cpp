// Page Down through the customers of the address window: AddressWindowController::MoveRecord(6)
// on the search-term key, with the lock after every move, against SQLite stepping the same key
// with the same lookups in the same run.
//
// 50,000 customers (schema DEB_Table) with search terms in another order than their accounts, a
// few suppliers after them in the key, and the extended-address file (ADR_Table) with the e-mail
// record ("e") of every customer (the window makes one for an address it shows without one, so
// after the first walk every customer has one anyway) and an extended address ("A") for every
// third; all written through the record-access kit. The window's walk starts at the first customer
// (move 9) and moves on 49,999 times; each move reads the next record, locks it by re-reading it,
// and looks up the account's "A" and "e" records. The peer holds the same records (key columns and
// the record's bytes) in a table indexed on (kz, key) and an extended-address table keyed like
// ADR's key 0; per step it reads the next row on the key, re-reads it by rowid (the lock read)
// and makes the two lookups, each query a statement of its own, as every engine call sees what
// others committed. The counter "ratio" is walk time / SQLite time over the best run of each
// side. Target: ratio <= 4.
//
// WK_BENCH_SCALE scales the customer count (default 1, at most 60,000 accounts fit the range),
// WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "DataDirFiles.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "masterdata/core/AddressWindowController.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;
using masterdata::AddressKind;

constexpr size_t kSuppliers = 10;
size_t g_customers = 50000;
int g_reps = 3;
fs::path g_dir;

std::string Account(size_t n) {
  return std::to_string(10000 + n);
}
// The search term of customer n: key 1 orders the customers otherwise than their accounts.
std::string SearchTerm(size_t n) {
  std::string rank = std::to_string(n * 7919 % g_customers);
  return "KUNDE " + std::string(6 - std::min<size_t>(6, rank.size()), '0') + rank + " " +
         std::to_string(n);
}
bool HasExtendedAddress(size_t n) {
  return n % 3 == 0;
}

fs::path AddressFile() {
  return g_dir / "WR_ADR_1.DAT";
}
fs::path ExtendedFile() {
  return g_dir / "WR_ADL_1.DAT";
}

// Both sides' files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"DEB_Table", AddressFile()}, {"ADR_Table", ExtendedFile()}});
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE adr(id INTEGER PRIMARY KEY, kz TEXT, konto TEXT, key TEXT,"
               " data BLOB NOT NULL);"
               "CREATE INDEX adr_key ON adr(kz, key);"
               "CREATE TABLE adl(konto TEXT, kz TEXT, idx INTEGER, data BLOB NOT NULL,"
               " PRIMARY KEY(konto, kz, idx)) WITHOUT ROWID; BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* address = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adr(kz, konto, key, data) VALUES(?, ?, ?, ?)", -1, &address,
                     nullptr);
  sqlite3_stmt* extended = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adl VALUES(?, ?, 0, ?)", -1, &extended, nullptr);

  auto addresses = bench::OpenSchemaView("DEB", "DEB_Table", g_dir, AddressFile());
  auto adr = bench::OpenSchemaView("ADR", "ADR_Table", g_dir, ExtendedFile());
  const auto addAddress = [&](const char* kz, const std::string& account, const std::string& term) {
    addresses->Clear();
    addresses->SetFieldValue("KZ", std::string(kz));
    addresses->SetFieldValue("Konto", account);
    addresses->SetFieldValue("Extension", int64_t(0));
    addresses->SetFieldValue("Key", term);
    addresses->SetFieldValue("Bezeichn", "Firma " + term);
    addresses->SetFieldValue("Strasse", std::string("Hauptstraße 1"));
    addresses->SetFieldValue("Ort", std::string("70173 Stuttgart"));
    addresses->SetFieldValue("Telefon", std::string("0711 123456"));
    if (addresses->Insert() != 0) Fail("insert into the address file failed");
    sqlite3_bind_text(address, 1, kz, -1, SQLITE_STATIC);
    sqlite3_bind_text(address, 2, account.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(address, 3, term.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(address, 4, addresses->RecordBuffer(), int(addresses->RecordLength()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(address) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(address);
  };
  const auto addExtended = [&](const std::string& account, const char* kz) {
    adr->Clear();
    adr->SetFieldValue("Konto", account);
    adr->SetFieldValue("KZ", std::string(kz));
    adr->SetFieldValue("Index", int64_t(0));
    adr->SetFieldValue("Email", "info@" + account + ".example");
    adr->SetFieldValue("Homepage", "www." + account + ".example");
    if (adr->Insert() != 0) Fail("insert into the extended-address file failed");
    sqlite3_bind_text(extended, 1, account.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(extended, 2, kz, -1, SQLITE_STATIC);
    sqlite3_bind_blob(extended, 3, adr->RecordBuffer(), int(adr->RecordLength()), SQLITE_TRANSIENT);
    if (sqlite3_step(extended) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(extended);
  };

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_customers; ++n) {
    addAddress("D", Account(n), SearchTerm(n));
    addExtended(Account(n), "e");
    if (HasExtendedAddress(n)) addExtended(Account(n), "A");
  }
  for (size_t n = 0; n < kSuppliers; ++n)
    addAddress("K", std::to_string(70000 + n), "LIEFERANT " + std::to_string(n));
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  sqlite3_finalize(address);
  sqlite3_finalize(extended);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Shows nothing; counts what would have been shown, none of which a walk may cause.
class QuietSurface : public masterdata::AddressSurface {
 public:
  bool AskWarning(const QString&) override {
    ++shown;
    return false;
  }
  void Warn(const QString&) override { ++shown; }
  void Error(const QString&) override { ++shown; }
  void Inform(const QString&) override { ++shown; }
  void SetHint(const QString&) override {}
  void BringToFront() override {}
  void Beep() override { ++beeps; }
  void ShowCaptionSuffix(const QString&) override {}
  int shown = 0;
  int beeps = 0;
};

class QuietMessages : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString& text) override {
    Fail("message during the walk: " + text.toStdString());
  }
  MessageAnswer Ask(MessageKind, const QString&, const QString& text, MessageButtons,
                    MessageAnswer preset) override {
    Fail("question during the walk: " + text.toStdString());
  }
};

// What a walk saw: the steps, the account it ended on, the mail and extended records found.
struct Walk {
  size_t steps = 0;
  std::string last;
  size_t mails = 0;
  size_t extended = 0;
};

// The walk's work on SQLite.
struct Peer {
  Peer() {
    if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    Prepare("SELECT id, konto, key, data FROM adr WHERE kz = 'D' ORDER BY key LIMIT 1", first);
    Prepare("SELECT id, konto, key, data FROM adr WHERE kz = 'D' AND key > ? ORDER BY key LIMIT 1",
            next);
    Prepare("SELECT kz, konto, data FROM adr WHERE id = ?", reread);
    Prepare("SELECT data FROM adl WHERE konto = ? AND kz = 'A' AND idx = 0", extended);
    Prepare("SELECT data FROM adl WHERE konto = ? AND kz = 'e' AND idx = 0", mail);
  }
  ~Peer() {
    for (sqlite3_stmt* s : {first, next, reread, extended, mail}) sqlite3_finalize(s);
    sqlite3_close(db);
  }
  void Prepare(const char* sql, sqlite3_stmt*& statement) {
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
      Fail(std::string("SQLite: ") + sqlite3_errmsg(db));
  }
  void CopyOut(sqlite3_stmt* statement, int column, std::vector<uint8_t>& into) {
    const size_t size = size_t(sqlite3_column_bytes(statement, column));
    into.resize(size);
    std::memcpy(into.data(), sqlite3_column_blob(statement, column), size);
    benchmark::DoNotOptimize(into.data());
  }

  // One move's reads after the row was found: the lock read and the two lookups.
  void AfterMove(sqlite3_stmt* found, Walk& walk) {
    const sqlite3_int64 id = sqlite3_column_int64(found, 0);
    key.assign(reinterpret_cast<const char*>(sqlite3_column_text(found, 2)));
    CopyOut(found, 3, record);
    sqlite3_reset(found);
    sqlite3_bind_int64(reread, 1, id);
    if (sqlite3_step(reread) != SQLITE_ROW) Fail("SQLite lost a row");
    account.assign(reinterpret_cast<const char*>(sqlite3_column_text(reread, 1)));
    CopyOut(reread, 2, record);
    sqlite3_reset(reread);
    for (sqlite3_stmt* lookup : {extended, mail}) {
      sqlite3_bind_text(lookup, 1, account.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(lookup) == SQLITE_ROW) {
        CopyOut(lookup, 0, other);
        ++(lookup == mail ? walk.mails : walk.extended);
      }
      sqlite3_reset(lookup);
    }
  }

  Walk Run(size_t moves) {
    Walk walk;
    if (sqlite3_step(first) != SQLITE_ROW) Fail("SQLite found no customer");
    AfterMove(first, walk);
    for (; walk.steps < moves; ++walk.steps) {
      sqlite3_bind_text(next, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(next) != SQLITE_ROW) Fail("SQLite ran out of customers");
      AfterMove(next, walk);
    }
    walk.last = account;
    return walk;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt *first = nullptr, *next = nullptr, *reread = nullptr, *extended = nullptr,
               *mail = nullptr;
  std::string key, account;
  std::vector<uint8_t> record, other;
};

std::string Text(const TVAccess& view, const char* field) {
  return std::get<std::string>(view.FieldValue(field));
}

// The same walk through the window's controller.
Walk RunWindow(masterdata::AddressWindowController& window, size_t moves) {
  using namespace masterdata::address_move;
  Walk walk;
  TVAccess& record = window.Record(AddressKind::Customer);
  const auto count = [&] {
    walk.mails += Text(window.Mail(), "Email").empty() ? 0 : 1;
    walk.extended += window.ExtendedAddressExists() ? 1 : 0;
  };
  record.SetIndexNumber(1);
  if (window.MoveRecord(kFirstOfKind) != 0) Fail("the window found no customer");
  count();
  for (; walk.steps < moves; ++walk.steps) {
    if (const int16_t status = window.MoveRecord(kNext); status != 0)
      Fail("Page Down answered status " + std::to_string(status));
    if (!window.LockHeld()) Fail("the shown customer is not locked");
    count();
  }
  walk.last = Text(record, "Konto");
  while (!walk.last.empty() && walk.last.back() == ' ') walk.last.pop_back();
  return walk;
}

void BM_PageDown(benchmark::State& state) {
  QuietSurface surface;
  TForm_Controll controll{CurrentMessageService()};
  TControllEnvironment environment;
  environment.RootDir = QString::fromStdString(g_dir.string() + "/");
  controll.SetEnvironment(environment);
  // The window opens its files through the table catalogue, which looks in the data directory.
  controll.Firm().DDF.DataPath = QString::fromStdString(g_dir.string() + "/");
  controll.Firm().DDF.NewDataFormat = true;
  masterdata::AddressWindowController window(controll, surface);
  if (!window.Open()) Fail("the address window's views do not open");
  Peer peer;
  const size_t moves = g_customers - 1;

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const Walk ours = RunWindow(window, moves);
    const double oursSeconds = Since(t0);
    window.UnlockShownRecord();

    t0 = Clock::now();
    const Walk theirs = peer.Run(moves);
    const double theirSeconds = Since(t0);

    if (ours.last != theirs.last || ours.mails != theirs.mails || ours.extended != theirs.extended)
      Fail("the walks differ: window ended on " + ours.last + " (" + std::to_string(ours.mails) +
           " mails, " + std::to_string(ours.extended) + " extended), SQLite on " + theirs.last +
           " (" + std::to_string(theirs.mails) + ", " + std::to_string(theirs.extended) + ")");
    if (surface.shown != 0 || surface.beeps != 0) Fail("the walk showed a message or beeped");

    state.SetIterationTime(oursSeconds);
    bench::KeepShortest(bestOurs, oursSeconds);
    bench::KeepShortest(bestPeer, theirSeconds);
  }
  state.counters["window_us_per_move"] = bestOurs * 1e6 / double(moves);
  state.counters["sqlite_us_per_move"] = bestPeer * 1e6 / double(moves);
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nPage Down through %zu customers on the search-term key, best of %d runs: %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 4)\n",
      g_customers, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(3);
  g_customers = bench::ScaledCount(g_customers, 2, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_address_bench");
  g_dir = dir.path();
  SetMessageService(std::make_unique<QuietMessages>());
  WriteFiles();
  bench::RegisterTimed("address_page_down/engine_vs_sqlite", BM_PageDown, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
