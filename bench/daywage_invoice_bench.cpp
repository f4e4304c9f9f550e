// Confirming a day-wage invoice that moves 5,000 rows of a customer's open order under the new
// head (each row's copy inserted and the original deleted, with the head, in one transaction),
// against SQLite inserting and deleting the same rows in one transaction in the same run.
//
// Each run starts from the same open order: the rows are written anew before it, untimed. Both
// sides' moved rows are counted. Target: ratio <= 3.
//
// WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "Controll.h"
#include "CurrentMessages.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_datadir.h"
#include "bench_sqlite.h"
#include "jobcost/core/DayWageInvoicing.h"
#include "jobcost/core/DayWageRecords.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Files keeps one customer's open order in our tables and in an in-memory SQLite database. For
// each run BM_ConfirmInvoice calls Fill, then Ours, then Peer, and times the last two. Fill relies
// on the run before having moved all rows away, since it numbers them from 1 again. Ours raises
// invoice_ and Peer reuses the number, so Peer has to follow Ours. Both must report kRows moved
// rows, or the run stops.
constexpr int kRows = 5000;
int g_reps = 3;

// The day of row i: 25 days of March, a date row ahead of each day's 199 positions.
QString DayOf(int i) {
  // Row 0 gives 01.03.2021 and row 4999 gives 25.03.2021. March has room for 6,200 rows; row 6200
  // would ask for day 32.
  return QStringLiteral("%1.03.2021").arg(i / 200 + 1, 2, 10, QLatin1Char('0'));
}

class Files {
 public:
  Files() : dir_("werkora_daywage_invoice_bench") {
    bench::UseDataDir(controll_, QString::fromStdString(dir_.path().string()) + u'/');
    tgh_ = bench::OpenedView(controll_, kTableTglh, "TGLH_Table");
    tgp_ = bench::OpenedView(controll_, kTableTglp, "TGLP_Table");
    fir_ = bench::OpenedView(controll_, kTableFirm, "FIR_Table");
    fir_->Clear();
    fir_->SetIndexNumber(0);
    fir_->SetFieldValue("FirNr", std::string("1"));
    // An existing firm record is updated and a missing one inserted, so the contract number is set
    // either way without a second record for firm 1.
    const bool there = fir_->GetEqual() == 0;
    fir_->SetFieldValue("W_VertragNr", std::string("99/0000"));
    if ((there ? fir_->Update() : fir_->Insert()) != 0) Fail("cannot write the firm record");
    tgh_->Clear();
    tgh_->SetFieldValue("KundenKonto", std::string("K1"));
    tgh_->SetFieldValue("Status", std::string("ER"));
    tgh_->SetFieldValue("BelegNr", std::string());
    if (tgh_->Insert() != 0) Fail("cannot write the open order");
    // The position is taken once, right after the insert, and serves each later run, so all
    // invoices are drawn from this same open order.
    head_ = tgh_->Position();
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) Fail("cannot open SQLite");
    // The key is not a single integer column, so SQLite keeps a separate rowid, which Peer uses
    // for its deletes. The index tgp_datum matches the filter and the sort order of Peer's query.
    bench::Exec(db,
                "CREATE TABLE tgp(kunde TEXT, beleg TEXT, lfdnr INTEGER, datum REAL, typ TEXT, "
                "konto TEXT, text TEXT, menge REAL, preis REAL, PRIMARY KEY(kunde, beleg, lfdnr));"
                "CREATE INDEX tgp_datum ON tgp(kunde, beleg, datum, typ);");
  }

  // The open order's rows, in both stores.
  void Fill() {
    // Both stores are filled inside one transaction each, so the rows are not committed one by
    // one.
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin");
    bench::Exec(db, "BEGIN");
    sqlite3_stmt* ins = bench::Prepare(db, "INSERT INTO tgp VALUES('K1','',?,?,?,?,?,?,?)");
    for (int i = 0; i < kRows; ++i) {
      const bool day = i % 200 == 0;
      const double datum = jobcost::daywage::DateNumber(DayOf(i));
      // The day test comes first: row 600 divides by 200 and by 3 and becomes "D", row 3 becomes
      // "P" and row 1 "M". That makes 25 date rows and 4,975 positions.
      const std::string kind = day ? "D" : i % 3 == 0 ? "P" : "M";
      const std::string account = day ? "" : "A" + std::to_string(i % 97);
      tgp_->Clear();
      tgp_->SetFieldValue("KundenNr", std::string("K1"));
      tgp_->SetFieldValue("BelegNr", std::string());
      tgp_->SetFieldValue("LfdNr", int64_t(i + 1));
      tgp_->SetFieldValue("Datum", datum);
      tgp_->SetFieldValue("PosTyp", kind);
      tgp_->SetFieldValue("KZ", kind);
      tgp_->SetFieldValue("Konto", account);
      tgp_->SetFieldValue("Bezeichnung1", std::string("Position"));
      tgp_->SetFieldValue("Menge", 1.5);
      tgp_->SetFieldValue("Einzelpreis", 10.33);
      if (tgp_->Insert() != 0) Fail("insert of a row failed");
      // LfdNr starts at 1 in each Fill. A row left in the open order by the previous run would
      // clash with the primary key (K1, empty number, 1) and stop the benchmark here.
      sqlite3_bind_int64(ins, 1, i + 1);
      sqlite3_bind_double(ins, 2, datum);
      // The strings end with this pass of the loop, so SQLite is told to copy them; the literal
      // "Position" below needs no copy.
      sqlite3_bind_text(ins, 3, kind.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 4, account.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(ins, 5, "Position", -1, SQLITE_STATIC);
      sqlite3_bind_double(ins, 6, 1.5);
      sqlite3_bind_double(ins, 7, 10.33);
      if (sqlite3_step(ins) != SQLITE_DONE) Fail("SQLite insert");
      sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    bench::Exec(db, "COMMIT");
    if (transaction.Commit() != 0) Fail("cannot commit");
  }

  int Ours() {
    jobcost::daywage::TConfirmRequest request;
    request.invoice = true;
    // The range covers the whole month, and with it the 25 days that DayOf hands out.
    request.from = QDate(2021, 3, 1);
    request.to = QDate(2021, 3, 31);
    // The counter is raised before use, giving RE-1, RE-2 and so on, so no two runs ask for the
    // same document number.
    request.docNr = QStringLiteral("RE-%1").arg(++invoice_);
    request.today = QDate(2021, 4, 1);
    request.headPosition = head_;
    const jobcost::daywage::TConfirmResult r =
        jobcost::daywage::ConfirmDocument({tgh_.get(), tgp_.get(), fir_.get()}, request, messages_);
    if (!r.made) Fail("the invoice was not made");
    return r.rows;
  }

  // The same move in SQLite: the open order's rows of the range in key order, each copied under
  // the new number and deleted, in one transaction.
  int Peer() {
    // This reads the number Ours has just raised: after RE-1 the peer writes B1. A second call
    // without Ours in between would write the keys of B1 again and fail.
    const std::string beleg = "B" + std::to_string(invoice_);
    bench::Exec(db, "BEGIN");
    sqlite3_stmt* sel = bench::Prepare(
        db,
        "SELECT rowid, lfdnr, datum, typ, konto, text, menge, preis FROM tgp WHERE kunde='K1' "
        "AND beleg='' AND datum >= 1012000 ORDER BY datum, typ");
    sqlite3_stmt* ins = bench::Prepare(db, "INSERT INTO tgp VALUES('K1',?,?,?,?,?,?,?,?)");
    sqlite3_stmt* del = bench::Prepare(db, "DELETE FROM tgp WHERE rowid=?");
    std::vector<int64_t> rowids;
    int n = 0;
    // The loop inserts into the table it is reading. The new rows carry a document number, so they
    // do not match the empty one in the query and are not read again.
    while (sqlite3_step(sel) == SQLITE_ROW) {
      // The originals are only noted here and deleted after the scan, so the rows under the open
      // query stay in place.
      rowids.push_back(sqlite3_column_int64(sel, 0));
      sqlite3_bind_text(ins, 1, beleg.c_str(), -1, SQLITE_TRANSIENT);
      // The copies are numbered anew from 1 in reading order. Within a day "D" sorts before "M"
      // and "P", so the date row comes first.
      sqlite3_bind_int64(ins, 2, ++n);
      sqlite3_bind_double(ins, 3, sqlite3_column_double(sel, 2));
      // Columns 3 to 5 of the query (typ, konto, text) go to parameters 4 to 6, because the insert
      // has beleg and the new number ahead of datum.
      for (int c = 3; c <= 5; ++c)
        sqlite3_bind_text(ins, c + 1, reinterpret_cast<const char*>(sqlite3_column_text(sel, c)),
                          -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(ins, 7, sqlite3_column_double(sel, 6));
      sqlite3_bind_double(ins, 8, sqlite3_column_double(sel, 7));
      if (sqlite3_step(ins) != SQLITE_DONE) Fail("SQLite insert");
      sqlite3_reset(ins);
    }
    for (int64_t rowid : rowids) {
      sqlite3_bind_int64(del, 1, rowid);
      if (sqlite3_step(del) != SQLITE_DONE) Fail("SQLite delete");
      sqlite3_reset(del);
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(ins);
    sqlite3_finalize(del);
    bench::Exec(db, "COMMIT");
    return n;
  }

  sqlite3* db = nullptr;

 private:
  // The order of these members counts: controll_ is built from currentMessages_, and the views
  // opened on controll_ are destroyed before it, with the folder last.
  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  RecordingMessageService messages_;
  std::unique_ptr<TVAccess> tgh_, tgp_, fir_;
  uint32_t head_ = 0;
  int invoice_ = 0;
};

std::unique_ptr<Files> g_files;

void BM_ConfirmInvoice(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [] {
    g_files->Fill();
    auto t0 = Clock::now();
    const int ours = g_files->Ours();
    const double oursSeconds = Since(t0);
    t0 = Clock::now();
    const int peer = g_files->Peer();
    const double peerSeconds = Since(t0);
    // A side that skipped rows would look faster, so a wrong count ends the run instead of giving
    // a ratio.
    if (ours != kRows || peer != kRows)
      Fail("rows moved: ours " + std::to_string(ours) + ", SQLite " + std::to_string(peer));
    return bench::Sides{oursSeconds, peerSeconds};
  });
  std::printf(
      "\nconfirming a day-wage invoice of %d rows, best of %d runs: ours %.1f ms, SQLite %.1f ms "
      "(ratio %.2f, target <= 3)\n",
      kRows, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  benchmark::Initialize(&argc, argv);
  // A mistyped option ends the program here, before any files are built.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  g_files = std::make_unique<Files>();
  bench::RegisterTimed("daywage/confirm_5000_rows", BM_ConfirmInvoice, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The files are released while app and the message service still exist; left to the global's
  // destructor, this would happen after main.
  g_files.reset();
  SetMessageService(nullptr);
  return 0;
}
