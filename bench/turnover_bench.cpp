// The reconciliation of the customers' turnover with the invoice journal: ReconcileTurnover over
// the address file and the journal against SQLite building the same month sums in the same run.
//
// 5,000 customers (schema DEB_Table) and 100,000 journal entries (JOU_TableNeu), 20 per customer,
// dated over this year, the previous one and the one before; both written through the
// record-access kit. The reconciliation reads each customer's entries on the journal's key 0
// (account, date) with an exact filter on the account, marks every entry booked and updates the
// customer, all of one customer in one engine transaction; the table layer ends each of those
// walks just past the account's entries. The files are not reset between runs: from the second
// run on every entry is booked already, and each post is still a full engine update (checked
// untimed after every run: all entries booked). The peer
// holds the same entries in a table indexed on the account and, per customer, sums this and the
// previous year's entries per month in one query, marks the account's entries in one update and
// writes the customer's 26 sums in another, each statement on its own, as every engine write is.
// The counter "ratio" is reconciliation time / SQLite time over the best run of each side. Target:
// ratio <= 5.
//
// WK_BENCH_SCALE scales both counts (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "masterdata/core/CustomerTurnover.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;

constexpr int kEntriesPerCustomer = 20;
constexpr int kYear = 2026;
const QDate kToday(kYear, 6, 15);
size_t g_customers = 5000;
int g_reps = 3;
fs::path g_dir;

std::string Account(size_t n) {
  return std::to_string(10000 + n);
}

// Entry e of a customer: its date number and goods value.
int32_t EntryDate(size_t e) {
  const int year = kYear - int(e % 3);
  const int month = 1 + int(e * 7 % 12);
  return year * 65536 + month * 256 + 1 + int(e % 28);
}
double EntryValue(size_t n, size_t e) {
  return double((n * 31 + e * 17) % 5000) / 4 + 10;
}

fs::path JournalFile() {
  return g_dir / "WR_JOU_1.DAT";
}
fs::path AddressFile() {
  return g_dir / "WR_ADR_1.DAT";
}

// Both sides' files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"DEB_Table", AddressFile()}, {"JOU_TableNeu", JournalFile()}});
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  std::string sums;
  for (int m = 1; m <= 12; ++m)
    sums += ", mo" + std::to_string(m) + " REAL, vj" + std::to_string(m) + " REAL";
  const std::string schema =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
      "CREATE TABLE adr(kz TEXT, konto TEXT, umsatz REAL, umsatzvj REAL" +
      sums +
      ", PRIMARY KEY(kz, konto)) WITHOUT ROWID;"
      "CREATE TABLE jou(id INTEGER PRIMARY KEY, konto TEXT, datum INTEGER, warenwert REAL,"
      " dmerk INTEGER);"
      "CREATE INDEX jou_konto ON jou(konto, datum); BEGIN;";
  sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt* customer = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO adr(kz, konto) VALUES('D', ?)", -1, &customer, nullptr);
  sqlite3_stmt* entry = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO jou(konto, datum, warenwert, dmerk) VALUES(?, ?, ?, 0)", -1,
                     &entry, nullptr);

  auto addresses = bench::OpenSchemaView("DEB", "DEB_Table", g_dir, AddressFile());
  auto journal = bench::OpenSchemaView("JOU", "JOU_TableNeu", g_dir, JournalFile());
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_customers; ++n) {
    const std::string account = Account(n);
    addresses->Clear();
    addresses->SetFieldValue("KZ", std::string("D"));
    addresses->SetFieldValue("Konto", account);
    addresses->SetFieldValue("Extension", int64_t(0));
    addresses->SetFieldValue("Bezeichn", "Kunde " + account);
    if (addresses->Insert() != 0) Fail("insert into the address file failed");
    sqlite3_bind_text(customer, 1, account.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(customer) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(customer);
    for (size_t e = 0; e < kEntriesPerCustomer; ++e) {
      journal->Clear();
      journal->SetFieldValue("DebKonto", account);
      journal->SetFieldValue("DruckDatum", int64_t(EntryDate(e)));
      journal->SetFieldValue("DatumKey", int64_t(EntryDate(e)));
      journal->SetFieldValue("NrKey", std::to_string(n * kEntriesPerCustomer + e));
      journal->SetFieldValue("Warenwert", EntryValue(n, e));
      if (journal->Insert() != 0) Fail("insert into the journal failed");
      sqlite3_bind_text(entry, 1, account.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(entry, 2, EntryDate(e));
      sqlite3_bind_double(entry, 3, EntryValue(n, e));
      if (sqlite3_step(entry) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(entry);
    }
  }
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  sqlite3_finalize(customer);
  sqlite3_finalize(entry);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Answers every question Yes and keeps the closing text.
class YesService : public MessageService {
 public:
  void Show(MessageKind, const QString&, const QString& text) override { shown = text; }
  MessageAnswer Ask(MessageKind, const QString&, const QString&, MessageButtons,
                    MessageAnswer) override {
    return MessageAnswer::Yes;
  }
  QString shown;
};

// The reconciliation's work on SQLite; answers the sum of this year's turnover of all customers.
struct Peer {
  Peer() {
    if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
    sqlite3_prepare_v2(db, "SELECT konto FROM adr WHERE kz = 'D' ORDER BY konto", -1, &customers,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "SELECT datum >> 16, (datum >> 8) & 255, SUM(warenwert) FROM jou"
                       " WHERE konto = ? AND warenwert IS NOT NULL GROUP BY 1, 2",
                       -1, &sums, nullptr);
    sqlite3_prepare_v2(db, "UPDATE jou SET dmerk = 255 WHERE konto = ?", -1, &mark, nullptr);
    std::string set = "UPDATE adr SET umsatz = ?1, umsatzvj = ?2";
    for (int m = 1; m <= 12; ++m)
      set += ", mo" + std::to_string(m) + " = ?" + std::to_string(2 + m) + ", vj" +
             std::to_string(m) + " = ?" + std::to_string(14 + m);
    set += " WHERE kz = 'D' AND konto = ?27";
    sqlite3_prepare_v2(db, set.c_str(), -1, &store, nullptr);
  }
  ~Peer() {
    for (sqlite3_stmt* s : {customers, sums, mark, store}) sqlite3_finalize(s);
    sqlite3_close(db);
  }

  double Run() {
    // The accounts first: the customer updates below must not run under the open read.
    std::vector<std::string> accounts;
    while (sqlite3_step(customers) == SQLITE_ROW)
      accounts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(customers, 0)));
    sqlite3_reset(customers);
    double total = 0;
    for (const std::string& account : accounts) {
      std::array<double, 26> values{};  // this year, previous year, then their months
      sqlite3_bind_text(sums, 1, account.c_str(), -1, SQLITE_TRANSIENT);
      while (sqlite3_step(sums) == SQLITE_ROW) {
        const int year = sqlite3_column_int(sums, 0);
        const int month = sqlite3_column_int(sums, 1);
        if ((year != kYear && year != kYear - 1) || month < 1 || month > 12) continue;
        const size_t previous = year == kYear ? 0 : 1;
        const double value = sqlite3_column_double(sums, 2);
        values[previous] += value;
        values[2 + 12 * previous + size_t(month - 1)] += value;
      }
      sqlite3_reset(sums);
      total += values[0];
      sqlite3_bind_text(mark, 1, account.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(mark) != SQLITE_DONE) Fail("SQLite mark failed");
      sqlite3_reset(mark);
      for (int i = 0; i < 26; ++i) sqlite3_bind_double(store, i + 1, values[size_t(i)]);
      sqlite3_bind_text(store, 27, account.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(store) != SQLITE_DONE) Fail("SQLite store failed");
      sqlite3_reset(store);
    }
    return total;
  }

  sqlite3* db = nullptr;
  sqlite3_stmt *customers = nullptr, *sums = nullptr, *mark = nullptr, *store = nullptr;
};

// The journal entries not marked booked.
size_t Unbooked(TBTRVTable& journal) {
  size_t unbooked = 0;
  for (journal.First(); !journal.Eof(); journal.Next())
    if (journal.FieldByName("DMerk")->AsInteger() != 255) ++unbooked;
  return unbooked;
}

// This year's turnover of all customers as the address file holds it.
double StoredTotal(TVAccess& addresses) {
  double total = 0;
  addresses.SetIndexNumber(0);
  for (int16_t s = addresses.GetFirst(); s == 0; s = addresses.GetNext())
    total += std::get<double>(addresses.FieldValue("Umsatz"));
  return total;
}

void BM_Reconciliation(benchmark::State& state) {
  auto addresses = bench::OpenSchemaView("DEB", "DEB_Table", g_dir, AddressFile());
  const std::vector<TableSchema> schemas =
      LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
  TBTRVTable journal;
  DefineTable(*FindTableSchema(schemas, "JOU_TableNeu"), journal);
  journal.SetTableName(JournalFile().string());
  journal.Open();
  Peer peer;
  YesService messages;

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const masterdata::TurnoverResult result =
        masterdata::ReconcileTurnover(*addresses, journal, messages, {}, kToday);
    const double ours = Since(t0);
    if (result.customers != int(g_customers) || !result.failures.empty())
      Fail("the reconciliation ended with: " + messages.shown.toStdString());

    t0 = Clock::now();
    const double expected = peer.Run();
    const double theirs = Since(t0);
    if (const size_t unbooked = Unbooked(journal); unbooked != 0)
      Fail(std::to_string(unbooked) + " entries were not marked booked");
    const double stored = StoredTotal(*addresses);
    if (std::fabs(stored - expected) > 1e-6 * std::max(1.0, expected))
      Fail("the turnover differs: " + std::to_string(stored) + " against " +
           std::to_string(expected));

    state.SetIterationTime(ours);
    if (bestOurs == 0 || ours < bestOurs) bestOurs = ours;
    if (bestPeer == 0 || theirs < bestPeer) bestPeer = theirs;
  }
  state.counters["reconciliation_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nreconciliation of %zu customers and %zu entries, best of %d runs: %.1f ms, SQLite "
      "%.1f ms (ratio %.2f, target <= 5)\n",
      g_customers, g_customers * kEntriesPerCustomer, g_reps, bestOurs * 1e3, bestPeer * 1e3,
      bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 3)));
  g_customers = std::max<size_t>(1, size_t(std::llround(double(g_customers) * scale)));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_turnover_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("turnover/engine_vs_sqlite", BM_Reconciliation, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
