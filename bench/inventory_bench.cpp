// The inventory over 50,000 stock records (10,000 materials with five stores each): its creation
// (every record's quantity taken as its inventory quantity, after the check that none is left)
// and the booking of the counted quantities with each material's new total, through the stock
// booking core record by record under the lock; against SQLite doing the same in one transaction
// each (an UPDATE, and the totals by a GROUP BY), on an on-disk database. Both sides must end with
// the same quantities. The counts are typed in between, untimed. The counter "ratio" is our time /
// peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the records (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "MessageService.h"
#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "purchase/core/OrderTables.h"
#include "purchase/core/StockBooking.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_records = 50000;
int g_reps = 3;
constexpr size_t kStores = 5;

class Fixture {
 public:
  Fixture() : files_("werkora_inventory_bench") {
    mat_ = files_.Opened(kTableMaterial);
    lag_ = files_.Opened(kTableStock);
    lip_ = files_.Opened(kTableSupplierPrice);
    booking_.emplace(purchase::TStockViews{*mat_, *lag_, *lip_}, messages_, true);
    const std::string db = files_.Path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    for (const char* sql :
         {"CREATE TABLE mat(m_konto TEXT PRIMARY KEY COLLATE NOCASE, lagermenge REAL)",
          "CREATE TABLE lag(lagernr TEXT, l_konto TEXT COLLATE NOCASE, lagermenge REAL, "
          "verbestand REAL, altbestand REAL, neubestand REAL)",
          "CREATE INDEX lag_key3 ON lag(l_konto, lagernr)"})
      bench::Exec(db_, sql);
    Fill();
  }
  ~Fixture() { sqlite3_close(db_); }

  double OursCreate() {
    const auto t0 = Clock::now();
    const purchase::TInventoryRun run = booking_->CreateInventory();
    const double seconds = Since(t0);
    if (!run.refused.isEmpty() || run.fault.Failed()) Fail("the inventory was not created");
    return seconds;
  }
  double OursBook() {
    const auto t0 = Clock::now();
    const purchase::TInventoryRun run = booking_->BookCounts();
    const double seconds = Since(t0);
    if (size_t(run.processed) != records_ || run.fault.Failed()) Fail("the counts were not booked");
    return seconds;
  }
  double PeerCreate() {
    const auto t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* left = bench::Prepare(db_, "SELECT count(*) FROM lag WHERE altbestand <> 0");
    if (sqlite3_step(left) != SQLITE_ROW || sqlite3_column_int(left, 0) != 0)
      Fail("SQLite: an inventory is left");
    sqlite3_finalize(left);
    bench::Exec(db_, "UPDATE lag SET altbestand = lagermenge");
    bench::Exec(db_, "COMMIT");
    return Since(t0);
  }
  double PeerBook() {
    const auto t0 = Clock::now();
    bench::Exec(db_, "BEGIN");
    bench::Exec(db_,
                "UPDATE lag SET lagermenge = neubestand - (altbestand - lagermenge), "
                "verbestand = neubestand - (altbestand - lagermenge), altbestand = 0, "
                "neubestand = 0");
    bench::Exec(db_,
                "UPDATE mat SET lagermenge = t.total FROM (SELECT l_konto, sum(lagermenge) AS "
                "total FROM lag GROUP BY l_konto) AS t WHERE t.l_konto = mat.m_konto");
    bench::Exec(db_, "COMMIT");
    return Since(t0);
  }

  // The counts typed in, untimed: each record counted one more than it holds, on both sides.
  void Count() {
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    lag_->SetIndexNumber(0);
    for (int16_t s = lag_->GetFirst(); s == 0; s = lag_->GetNext()) {
      lag_->SetFieldValue("NEUBESTAND", purchase::FieldNumber(*lag_, "LAGERMENGE") + 1);
      if (lag_->Update() != 0) Fail("cannot enter a count");
    }
    if (transaction.Commit() != 0) Fail("cannot commit the counts");
    bench::Exec(db_, "UPDATE lag SET neubestand = lagermenge + 1");
  }

  // Both sides' total of all materials.
  void Compare() {
    double ours = 0;
    mat_->SetIndexNumber(0);
    for (int16_t s = mat_->GetFirst(); s == 0; s = mat_->GetNext())
      ours += purchase::FieldNumber(*mat_, "Lagermenge");
    sqlite3_stmt* sum = bench::Prepare(db_, "SELECT sum(lagermenge) FROM mat");
    if (sqlite3_step(sum) != SQLITE_ROW) Fail("SQLite: no sum");
    const double peer = sqlite3_column_double(sum, 0);
    sqlite3_finalize(sum);
    if (std::abs(ours - peer) > 1e-6) Fail("the two sides disagree");
  }

 private:
  void Fill() {
    const size_t materials = std::max<size_t>(1, g_records / kStores);
    records_ = materials * kStores;
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* addMat = bench::Prepare(db_, "INSERT INTO mat VALUES(?, 0)");
    sqlite3_stmt* addLag = bench::Prepare(db_, "INSERT INTO lag VALUES(?, ?, ?, ?, 0, 0)");
    for (size_t m = 0; m < materials; ++m) {
      const std::string number = "ART-" + std::to_string(100000 + m);
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", number);
      if (mat_->Insert() != 0) Fail("cannot insert a material");
      bench::BindText(addMat, 1, number);
      bench::StepDone(addMat);
      for (size_t s = 0; s < kStores; ++s) {
        const std::string store = std::to_string(100 + s);
        const double quantity = double((m + s) % 40);
        lag_->Clear();
        lag_->SetFieldValue("LAGERNR", store);
        lag_->SetFieldValue("L_KONTO", number);
        lag_->SetFieldValue("LAGERKEY", store + number);
        lag_->SetFieldValue("LAGERMENGE", quantity);
        lag_->SetFieldValue("VERBESTAND", quantity);
        if (lag_->Insert() != 0) Fail("cannot insert a stock record");
        bench::BindText(addLag, 1, store);
        bench::BindText(addLag, 2, number);
        sqlite3_bind_double(addLag, 3, quantity);
        sqlite3_bind_double(addLag, 4, quantity);
        bench::StepDone(addLag);
      }
    }
    sqlite3_finalize(addMat);
    sqlite3_finalize(addLag);
    bench::Exec(db_, "COMMIT");
    if (transaction.Commit() != 0) Fail("cannot commit the catalogue");
  }

  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> mat_, lag_, lip_;
  ErrorStreamMessageService messages_;
  std::optional<purchase::TStockBooking> booking_;
  sqlite3* db_ = nullptr;
  size_t records_ = 0;
};

std::unique_ptr<Fixture> g_fixture;

void BM_Inventory(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    bench::Sides sides;
    sides.ours = f.OursCreate();
    sides.peer = f.PeerCreate();
    f.Count();
    sides.ours += f.OursBook();
    sides.peer += f.PeerBook();
    f.Compare();
    return sides;
  });
  bench::PrintMsRatio(
      std::to_string(g_records) + " stock records, inventory created and counts booked", g_reps,
      best);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_records = bench::ScaledCount(g_records, 10, 1000000);
  g_reps = bench::EnvReps(g_reps);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("inventory/create_and_book_vs_sqlite", BM_Inventory, g_reps);
  });
}
