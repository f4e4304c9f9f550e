// The account proposal for a new customer when the highest number is taken, so that the gap
// search runs: ProposeAccountNumber through the engine lookup against plain SQLite making the same
// lookups in the same run.
//
// An address file of 50,000 customers (schema DEB_Table, written through the record-access kit):
// accounts 10000 to 59998 and 69999, so the proposal is 59999 after one get-less-or-equal and
// 50,000 get-equal reads on key 0. The peer holds the same records (key columns and the record's
// bytes) in a table keyed like key 0 and makes the same reads: the greatest row at or below
// ("D", "69999", 0), then one point query per number that copies the record out. Each SQLite
// query runs as its own statement, as every engine call sees what others committed. The counter
// "ratio" is proposal time / SQLite time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the customer count (default 1, at most 59,999 numbers fit the range),
// WK_BENCH_REPS the runs (default 5).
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

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "masterdata/core/AccountNumbers.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr int kLowest = 10000;
constexpr int kHighest = 69999;
size_t g_customers = 50000;
int g_reps = 5;
fs::path g_dir;

std::unique_ptr<TVAccess> OpenAddresses() {
  return bench::OpenSchemaView("DEB", "DEB_Table", g_dir, g_dir / "WR_ADR_1.DAT");
}

// The accounts on file: from the lowest up, one short of the count, and the highest.
std::vector<std::string> Accounts() {
  std::vector<std::string> accounts;
  for (size_t n = 0; n + 1 < g_customers; ++n) accounts.push_back(std::to_string(kLowest + n));
  accounts.push_back(std::to_string(kHighest));
  return accounts;
}

// Both files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"DEB_Table", g_dir / "WR_ADR_1.DAT"}});

  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
               "CREATE TABLE adr(kz TEXT, konto TEXT, extension INTEGER, data BLOB NOT NULL,"
               " PRIMARY KEY(kz, konto, extension)) WITHOUT ROWID; BEGIN;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adr VALUES('D', ?, 0, ?)", -1, &insert, nullptr);

  auto access = OpenAddresses();
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (const std::string& account : Accounts()) {
    access->Clear();
    access->SetFieldValue("KZ", std::string("D"));
    access->SetFieldValue("Konto", account);
    access->SetFieldValue("Extension", int64_t(0));
    access->SetFieldValue("Bezeichn", "Kunde " + account);
    access->SetFieldValue("Ort", std::string("70173 Stuttgart"));
    if (access->Insert() != 0) Fail("insert into the address file failed");
    sqlite3_bind_text(insert, 1, account.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_blob(insert, 2, access->RecordBuffer(), int(access->RecordLength()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the address file");
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The proposal's reads made on SQLite; answers the number it finds, 0 for none.
struct Peer {
  Peer() {
    if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    sqlite3_prepare_v2(db,
                       "SELECT kz, konto, data FROM adr WHERE (kz, konto, extension) <= (?, ?, 0)"
                       " ORDER BY kz DESC, konto DESC, extension DESC LIMIT 1",
                       -1, &atOrBelow, nullptr);
    sqlite3_prepare_v2(db, "SELECT data FROM adr WHERE kz = ? AND konto = ? AND extension = 0", -1,
                       &equal, nullptr);
  }
  ~Peer() {
    sqlite3_finalize(atOrBelow);
    sqlite3_finalize(equal);
    sqlite3_close(db);
  }

  void CopyOut(sqlite3_stmt* statement, int column) {
    const size_t size = std::min(record.size(), size_t(sqlite3_column_bytes(statement, column)));
    std::memcpy(record.data(), sqlite3_column_blob(statement, column), size);
    benchmark::DoNotOptimize(record);
  }

  int Propose() {
    const std::string upper = std::to_string(kHighest);
    sqlite3_bind_text(atOrBelow, 1, "D", 1, SQLITE_STATIC);
    sqlite3_bind_text(atOrBelow, 2, upper.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(atOrBelow) != SQLITE_ROW) Fail("SQLite found no customer");
    CopyOut(atOrBelow, 2);
    const int highest = std::atoi(reinterpret_cast<const char*>(sqlite3_column_text(atOrBelow, 1)));
    sqlite3_reset(atOrBelow);
    if (highest < kHighest) return highest + 1;
    for (int n = kLowest; n <= kHighest; ++n) {
      const std::string account = std::to_string(n);
      sqlite3_bind_text(equal, 1, "D", 1, SQLITE_STATIC);
      sqlite3_bind_text(equal, 2, account.c_str(), -1, SQLITE_TRANSIENT);
      const int step = sqlite3_step(equal);
      if (step == SQLITE_ROW) CopyOut(equal, 0);
      sqlite3_reset(equal);
      if (step == SQLITE_DONE) return n;
      if (step != SQLITE_ROW) Fail("SQLite lookup failed");
    }
    return 0;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt* atOrBelow = nullptr;
  sqlite3_stmt* equal = nullptr;
  std::array<uint8_t, 1442> record{};
};

void BM_Proposal(benchmark::State& state) {
  auto access = OpenAddresses();
  masterdata::TAddressAccountLookup lookup(*access);
  Peer peer;
  const std::string expected = std::to_string(kLowest + g_customers - 1);

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const masterdata::AccountProposal proposal =
        masterdata::ProposeAccountNumber(masterdata::AddressKind::Customer, lookup);
    const double ours = Since(t0);
    if (proposal.account.toStdString() != expected)
      Fail("the proposal is '" + proposal.account.toStdString() + "', not " + expected);

    t0 = Clock::now();
    const int found = peer.Propose();
    const double theirs = Since(t0);
    if (std::to_string(found) != expected) Fail("SQLite proposed " + std::to_string(found));

    state.SetIterationTime(ours);
    bench::KeepShortest(bestOurs, ours);
    bench::KeepShortest(bestPeer, theirs);
  }
  const double reads = double(g_customers);
  state.counters["proposal_ns_per_read"] = bestOurs * 1e9 / reads;
  state.counters["sqlite_ns_per_read"] = bestPeer * 1e9 / reads;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nproposal over %zu customers with %d taken, best of %d runs: %.1f ms, SQLite %.1f ms "
      "(ratio %.2f, target <= 3)\n",
      g_customers, kHighest, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  g_customers = bench::ScaledCount(g_customers, 2, size_t(kHighest - kLowest));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_account_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("account_proposal/engine_vs_sqlite", BM_Proposal, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
