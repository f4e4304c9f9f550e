// The stock list of 50,000 stock records (10,000 materials with five stores each) in the order
// "Materialsuchbegr.": every record read through the stock list's reader, materials by search key
// and each material's stores by store number, with the fields the built-in layout prints; against
// SQLite reading the same rows joined and ordered by its indexes, from an on-disk database. Both
// sides must read the same rows in the same order. The counter "ratio" is our time / peer time
// over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the records (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>

#include "TableIds.h"
#include "VAccess.h"
#include "bench_catalogue.h"
#include "bench_common.h"
#include "bench_main.h"
#include "bench_sqlite.h"
#include "purchase/core/StockList.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Builds a catalogue of materials and their stock records twice, once through the record-access
// tables and once in SQLite, and times a full ordered read of each. Fixture fills both in its
// constructor, and Ours and Peer then feed every row into a SHA-1 digest, field by field in the
// same sequence. Equal digests therefore show equal content and equal order without keeping the
// rows. BM_StockListBySearchKey compares row counts and digests in each run before the times are
// used.
size_t g_records = 50000;
int g_reps = 3;
constexpr size_t kStores = 5;

// What both sides read, in their order: a digest of every row's printed fields.
struct Read {
  // Ours and Peer count up from the value found here, so each run needs a fresh Read.
  size_t rows = 0;
  QByteArray digest;
};

class Fixture {
 public:
  Fixture() : files_("werkora_stocklist_bench") {
    mat_ = files_.Opened(kTableMaterial);
    lag_ = files_.Opened(kTableStock);
    const std::string db = files_.Path().string() + "/peer.db";
    if (sqlite3_open(db.c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    for (const char* sql :
         {"CREATE TABLE mat(m_konto TEXT PRIMARY KEY COLLATE NOCASE, key TEXT, bezeichn TEXT, "
          "gruppe TEXT)",
          "CREATE INDEX mat_key1 ON mat(key COLLATE NOCASE)",
          "CREATE TABLE lag(lagernr TEXT, l_konto TEXT, lagerort TEXT, lagermenge REAL)",
          "CREATE INDEX lag_key3 ON lag(l_konto, lagernr)"})
      bench::Exec(db_, sql);
    Fill();
  }
  // Closing is enough here, because Fill and Peer finalize the statements they prepare.
  ~Fixture() { sqlite3_close(db_); }

  // The reader moves mat_ and lag_ to the current pair of records, and the loop takes the fields
  // straight from those two tables, so they have to be hashed before Next moves on. Hashing is
  // inside the measured time on both sides; just the final result() is left out.
  double Ours(Read& read) {
    purchase::StockSelection selection;
    selection.order = purchase::StockOrder::SearchKey;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto t0 = Clock::now();
    purchase::StockReader reader(*mat_, *lag_, selection);
    for (bool more = reader.First(); more; more = reader.Next()) {
      for (const char* field : {"M_Konto", "Key", "Bezeichn"})
        hash.addData(QByteArrayView(mat_->FieldText(field)));
      for (const char* field : {"LAGERNR", "LAGERORT"})
        hash.addData(QByteArrayView(lag_->FieldText(field)));
      // The raw bytes of the double are hashed, so both sides must return bit-identical
      // quantities. std::get throws if the field does not hold a double.
      const double quantity = std::get<double>(lag_->FieldValue("LAGERMENGE"));
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(&quantity), sizeof quantity));
      ++read.rows;
    }
    const double seconds = Since(t0);
    read.digest = hash.result();
    return seconds;
  }

  // Preparing the statement is part of the measured time, as building the reader is in Ours. The
  // first five columns are text and the sixth is the quantity, in the sequence in which Ours
  // hashes its fields; changing one side alone makes the digests differ.
  double Peer(Read& read) {
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto t0 = Clock::now();
    sqlite3_stmt* rows = bench::Prepare(
        db_,
        "SELECT mat.m_konto, mat.key, mat.bezeichn, lag.lagernr, lag.lagerort, lag.lagermenge "
        "FROM mat JOIN lag ON lag.l_konto = mat.m_konto "
        "ORDER BY mat.key COLLATE NOCASE, lag.l_konto, lag.lagernr");
    while (sqlite3_step(rows) == SQLITE_ROW) {
      for (int c = 0; c < 5; ++c)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)),
                                    sqlite3_column_bytes(rows, c)));
      const double quantity = sqlite3_column_double(rows, 5);
      hash.addData(QByteArrayView(reinterpret_cast<const char*>(&quantity), sizeof quantity));
      ++read.rows;
    }
    sqlite3_finalize(rows);
    const double seconds = Since(t0);
    read.digest = hash.result();
    return seconds;
  }

 private:
  void Fill() {
    // At least one material, because the count is also the divisor for the search keys below.
    const size_t materials = std::max<size_t>(1, g_records / kStores);
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("no transaction");
    bench::Exec(db_, "BEGIN");
    sqlite3_stmt* addMat = bench::Prepare(db_, "INSERT INTO mat VALUES(?, ?, ?, 'G1')");
    sqlite3_stmt* addLag = bench::Prepare(db_, "INSERT INTO lag VALUES(?, ?, ?, ?)");
    for (size_t m = 0; m < materials; ++m) {
      // Search keys in another order than the numbers, so that the reading jumps about.
      const std::string number = "ART-" + std::to_string(100000 + m);
      // With 10,000 materials, material 1 gets SUCH107919 and material 2 gets SUCH105838. The
      // factor 7919 is prime, so the keys stay unique unless the number of materials is a multiple
      // of it. All numbers have six digits, which makes text order equal numeric order.
      const std::string key = "SUCH" + std::to_string(100000 + (m * 7919) % materials);
      const std::string name = "Installationsmaterial " + std::to_string(m);
      mat_->Clear();
      mat_->SetFieldValue("M_Konto", number);
      mat_->SetFieldValue("Key", key);
      mat_->SetFieldValue("Bezeichn", name);
      mat_->SetFieldValue("Gruppe", std::string("G1"));
      if (mat_->Insert() != 0) Fail("cannot insert a material");
      bench::BindText(addMat, 1, number);
      bench::BindText(addMat, 2, key);
      bench::BindText(addMat, 3, name);
      bench::StepDone(addMat);
      for (size_t s = 0; s < kStores; ++s) {
        // The five stores are inserted as 100, 103, 101, 104, 102, so reading them by store number
        // differs from reading them in the order of insertion. They are distinct because 3 and
        // kStores have no common divisor.
        const std::string store = std::to_string(100 + (s * 3) % kStores);
        const std::string location = "Regal " + std::to_string(s + 1);
        const double quantity = double((m + s) % 40);
        lag_->Clear();
        lag_->SetFieldValue("LAGERNR", store);
        lag_->SetFieldValue("L_KONTO", number);
        // A negative width pads on the right: the store fills 10 characters and the material
        // number 15, so store 100 and ART-100000 give a key of 25 characters with the number
        // starting at the eleventh.
        lag_->SetFieldValue("LAGERKEY", QStringLiteral("%1%2")
                                            .arg(QString::fromStdString(store), -10)
                                            .arg(QString::fromStdString(number), -15)
                                            .toStdString());
        lag_->SetFieldValue("LAGERORT", location);
        lag_->SetFieldValue("LAGERMENGE", quantity);
        if (lag_->Insert() != 0) Fail("cannot insert a stock record");
        bench::BindText(addLag, 1, store);
        bench::BindText(addLag, 2, number);
        bench::BindText(addLag, 3, location);
        sqlite3_bind_double(addLag, 4, quantity);
        bench::StepDone(addLag);
      }
    }
    sqlite3_finalize(addMat);
    sqlite3_finalize(addLag);
    bench::Exec(db_, "COMMIT");
    if (transaction.Commit() != 0) Fail("cannot commit the catalogue");
  }

  // Declared first and so destroyed last, after the tables that were opened through it.
  bench::CatalogueFiles files_;
  std::unique_ptr<TVAccess> mat_, lag_;
  sqlite3* db_ = nullptr;
};

std::unique_ptr<Fixture> g_fixture;

void BM_StockListBySearchKey(benchmark::State& state) {
  Fixture& f = *g_fixture;
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "peer_ms", [&] {
    Read ours, peer;
    bench::Sides sides;
    sides.ours = f.Ours(ours);
    sides.peer = f.Peer(peer);
    // Fill writes whole materials, so the expected count is rounded down to a multiple of kStores:
    // 50,003 records would give 50,000 rows.
    if (ours.rows != g_records / kStores * kStores || ours.rows != peer.rows ||
        ours.digest != peer.digest)
      Fail("the two sides disagree");
    return sides;
  });
  bench::PrintMsRatio(std::to_string(g_records) + " stock records in the order of search keys",
                      g_reps, best);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Both settings must be final before RunWithFixture, since Fill sizes the data by g_records and
  // the registration passes on g_reps.
  g_records = bench::ScaledCount(g_records, 10, 1000000);
  g_reps = bench::EnvReps(g_reps);
  return bench::RunWithFixture(argc, argv, g_fixture, [] {
    bench::RegisterTimed("stocklist/search_key_order_vs_sqlite", BM_StockListBySearchKey, g_reps);
  });
}
