// The disposition list of a project of 3,000 positions (1,000 of them services with ten parts
// each) over a cost journal of 200,000 bookings, half of them of another project, against SQLite
// holding the same positions, parts and bookings and computing the same rows and booked sums in
// the same run.
//
// Ours: TDispositionList::Build on the catalogue's files (the chain walked from ERSTEPOS, each
// position's parts as one key range, the project's bookings as one key range of the journal). The
// peer: the positions in chain order, the parts of a service by an index, and one indexed sum per
// new account. Both sides' row count and booked total are compared. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the journal (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QHash>
#include <cstdio>
#include <memory>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_datadir.h"
#include "bench_project.h"
#include "bench_sqlite.h"
#include "jobcost/core/Disposition.h"
#include "masterdata/core/CostRecord.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Files.Write puts the same project, parts and bookings into our tables and into SQLite, drawing
// the accounts from the small functions below so that both sides match. BM_Disposition then times
// Files.Build against PeerBuild on this unchanged data and compares rows and booked totals. With
// the default journal the peer finds 5,000 rows (1,000 A accounts and 4,000 T accounts) and 83,333
// booked.
constexpr size_t kPositions = 3000;
constexpr int kParts = 10;
size_t g_bookings = 200000;
int g_reps = 3;

// Every third position is a service; the others are material with an account of their own.
bool IsService(size_t i) {
  return i % 3 == 0;
}
// Positions 1500 apart share an account: 1 and 1501 both give A1. The 2,000 material positions
// therefore make 1,000 rows, which exercises the merging of repeated accounts.
std::string PositionAccount(size_t i) {
  return "A" + std::to_string(i % 1500);
}
// Services 1200 apart share their accounts: service 3 with part 1 gives T31, and so does service
// 1203, as 12031 % 4000 = 31. The 10,000 parts cover all 4,000 T accounts.
std::string PartAccount(size_t i, int k) {
  return "T" + std::to_string((i * kParts + k) % 4000);
}
// Odd bookings go to A accounts and even ones to T accounts, so n = 1 gives A1 and n = 2 gives T2.
// Listed accounts such as A2 or T31 get no booking and must come out as 0.
std::string BookedAccount(size_t n) {
  return n % 2 ? "A" + std::to_string(n % 1500) : "T" + std::to_string(n % 4000);
}

struct Result {
  size_t rows = 0;
  double booked = 0;
};

class Files {
 public:
  Files() : dir_("werkora_disposition_bench") {
    bench::UseDataDir(controll_, QString::fromStdString(dir_.path().string()) + u'/');
    fkt_ = bench::OpenedView(controll_, kTableProject, "FKT_Table");
    pos_ = bench::OpenedView(controll_, kTablePosition, "POS_Table");
    pma_ = bench::OpenedView(controll_, kTablePositionParts, "PMA_Table");
    lma_ = bench::OpenedView(controll_, kTableServiceParts, "LMA_Table");
    bel_ = bench::OpenedView(controll_, kTableCostBooking, "BEL_Table");
    Write();
  }

  Result Build() {
    // The project record is read again by its stored position before each list, so a run does not
    // depend on where the last one left the view.
    fkt_->SetPosition(project_);
    if (fkt_->GetDirect() != 0) Fail("cannot read the project");
    jobcost::TDispositionList list;
    list.Build({*fkt_, *pos_, *pma_, *lma_, *bel_}, {});
    Result r;
    r.rows = list.Rows().size();
    // Adding up the booked amounts is part of our timed work, as it is in PeerBuild.
    for (const jobcost::TDispoRow& row : list.Rows()) r.booked += row.booked;
    return r;
  }

  // Public because PeerBuild, which stands outside the class, runs its queries on it.
  sqlite3* db = nullptr;

 private:
  void Write() {
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db,
                "CREATE TABLE pos(seq INTEGER PRIMARY KEY, kennung TEXT, konto TEXT, "
                "menge01 REAL, menge02 REAL);"
                "CREATE TABLE parts(pos INTEGER, naechst INTEGER, art TEXT, konto TEXT, "
                "menge1 REAL, PRIMARY KEY(pos, naechst));"
                "CREATE TABLE bel(kennung TEXT, konto TEXT, projekt TEXT, menge REAL);"
                "CREATE INDEX bel_key ON bel(kennung, konto);");
    // This SQLite transaction stays open over the positions, parts and bookings until the COMMIT
    // near the end.
    bench::Exec(db, "BEGIN");
    sqlite3_stmt* insPos = bench::Prepare(db, "INSERT INTO pos VALUES(?,?,?,?,?)");
    sqlite3_stmt* insPart = bench::Prepare(db, "INSERT INTO parts VALUES(?,?,?,?,?)");
    sqlite3_stmt* insBel = bench::Prepare(db, "INSERT INTO bel VALUES(?,?,?,?)");

    // The project number is padded to ten characters. The parts are written and the project is
    // looked up with this same text, so the padding must stay the same in both places.
    const std::string key = TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString();
    bench::WriteProject(
        controll_, QStringLiteral("4711"), kPositions, [&](TVAccess& pos, size_t i) {
          const bool service = IsService(i);
          const std::string konto = service ? "L" + std::to_string(i) : PositionAccount(i);
          pos.SetFieldValue("KENNUNG", std::string(service ? "S" : "M"));
          pos.SetFieldValue("POS_KONTO", konto);
          pos.SetFieldValue("MENGE01", double(i % 5 + 1));
          pos.SetFieldValue("MENGE02", 1.0);
          pos.SetFieldValue("NETTO21", 1.5);
          // The number i links the two SQLite tables: PeerBuild looks up a service's parts by it,
          // so it must match the i used in the parts loop below.
          sqlite3_bind_int64(insPos, 1, int64_t(i));
          sqlite3_bind_text(insPos, 2, service ? "S" : "M", -1, SQLITE_STATIC);
          sqlite3_bind_text(insPos, 3, konto.c_str(), -1, SQLITE_TRANSIENT);
          sqlite3_bind_double(insPos, 4, double(i % 5 + 1));
          sqlite3_bind_double(insPos, 5, 1.0);
          if (sqlite3_step(insPos) != SQLITE_DONE) Fail("SQLite insert");
          sqlite3_reset(insPos);
        });
    // This transaction covers the parts and the bookings; it begins once WriteProject has
    // returned.
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t i = 1; i <= kPositions; ++i) {
      if (!IsService(i)) continue;
      for (int k = 1; k <= kParts; ++k) {
        pma_->Clear();
        pma_->SetFieldValue("KommNr", key);
        pma_->SetFieldValue("Losnr", std::string("01"));
        pma_->SetFieldValue("PosNR",
                            TControllKeys::JustifyKey(QString::number(i), 10).toStdString());
        pma_->SetFieldValue("Naechst", int64_t(k));
        pma_->SetFieldValue("Art1", std::string("M"));
        pma_->SetFieldValue("Konto", PartAccount(i, k));
        pma_->SetFieldValue("Menge1", 2.0);
        if (pma_->Insert() != 0) Fail("insert of a part failed");
        sqlite3_bind_int64(insPart, 1, int64_t(i));
        sqlite3_bind_int(insPart, 2, k);
        sqlite3_bind_text(insPart, 3, "M", -1, SQLITE_STATIC);
        // PartAccount returns a temporary string that is gone after this statement, so SQLite has
        // to copy it.
        sqlite3_bind_text(insPart, 4, PartAccount(i, k).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insPart, 5, 2.0);
        if (sqlite3_step(insPart) != SQLITE_DONE) Fail("SQLite insert");
        sqlite3_reset(insPart);
      }
    }
    for (size_t n = 0; n < g_bookings; ++n) {
      masterdata::TCostRecord r;
      // 2026 has 365 days, so the dates stay within that year: n = 364 is 31 December and n = 365
      // is 1 January again.
      r.Datum = QDate(2026, 1, 1).addDays(int(n % 365));
      r.Monat = masterdata::MonthText(r.Datum);
      r.Kennung = QStringLiteral("M");
      r.KontoNr = QString::fromStdString(BookedAccount(n));
      // Halving n first gives each project both kinds of account: bookings 0 and 1 go to 4712, 2
      // and 3 to 4711. As 1500 and 4000 divide by 4, one account's bookings all fall to one
      // project: A7 to 4711, A1 to 4712. A side that ignored the project would get a different
      // total.
      r.ProjektNr = (n / 2) % 2 ? QStringLiteral("4711") : QStringLiteral("4712");
      r.Menge = 1;
      if (masterdata::WriteCostRecord(*bel_, r) != 0) Fail("insert of a booking failed");
      sqlite3_bind_text(insBel, 1, "M", -1, SQLITE_STATIC);
      sqlite3_bind_text(insBel, 2, BookedAccount(n).c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insBel, 3, (n / 2) % 2 ? "4711" : "4712", -1, SQLITE_STATIC);
      sqlite3_bind_double(insBel, 4, 1);
      if (sqlite3_step(insBel) != SQLITE_DONE) Fail("SQLite insert");
      sqlite3_reset(insBel);
    }
    if (transaction.Commit() != 0) Fail("cannot commit");
    sqlite3_finalize(insPos);
    sqlite3_finalize(insPart);
    sqlite3_finalize(insBel);
    bench::Exec(db, "COMMIT");
    fkt_->Clear();
    fkt_->SetIndexNumber(6);
    fkt_->SetFieldValue("KEY", key);
    if (fkt_->GetEqual() != 0) Fail("cannot find the project");
    // Build returns to the project through this position, so the key search is done once and not
    // in the timed part.
    project_ = fkt_->Position();
  }

  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<TVAccess> fkt_, pos_, pma_, lma_, bel_;
  uint32_t project_ = 0;
};

// The same rows from SQLite: positions in chain order, parts of services, one sum per new key.
Result PeerBuild(sqlite3* db) {
  sqlite3_stmt* positions = bench::Prepare(db, "SELECT seq, kennung, konto FROM pos ORDER BY seq");
  sqlite3_stmt* parts =
      bench::Prepare(db, "SELECT art, konto FROM parts WHERE pos = ? ORDER BY naechst");
  // A SUM without GROUP BY returns one row even if nothing matches. The sum is then NULL, which
  // sqlite3_column_double reads as 0, so a step without a row means an error.
  sqlite3_stmt* booked = bench::Prepare(
      db, "SELECT SUM(menge) FROM bel WHERE kennung = ? AND konto = ? AND projekt = '4711'");
  QHash<QString, size_t> index;
  std::vector<double> sums;
  const auto add = [&](const char* kind, const char* konto) {
    // The key joins kind and account, for example MA1, so the same account under another kind
    // would be a row of its own.
    const QString key = QString::fromLatin1(kind) + QString::fromLatin1(konto);
    // A known account returns before the query, so its bookings are summed once however many
    // positions or parts use it.
    if (index.contains(key)) return;
    sqlite3_bind_text(booked, 1, kind, -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(booked, 2, konto, -1, SQLITE_TRANSIENT);
    if (sqlite3_step(booked) != SQLITE_ROW) Fail("SQLite sum");
    sums.push_back(sqlite3_column_double(booked, 0));
    sqlite3_reset(booked);
    index.insert(key, sums.size() - 1);
  };
  while (sqlite3_step(positions) == SQLITE_ROW) {
    const char* kind = reinterpret_cast<const char*>(sqlite3_column_text(positions, 1));
    const char* konto = reinterpret_cast<const char*>(sqlite3_column_text(positions, 2));
    // Material positions become rows themselves. For any other kind the position's own account, L3
    // for service 3, is left out and its parts are added instead.
    if (kind[0] == 'M' || kind[0] == 'F') {
      add(kind, konto);
      continue;
    }
    sqlite3_bind_int64(parts, 1, sqlite3_column_int64(positions, 0));
    while (sqlite3_step(parts) == SQLITE_ROW)
      add(reinterpret_cast<const char*>(sqlite3_column_text(parts, 0)),
          reinterpret_cast<const char*>(sqlite3_column_text(parts, 1)));
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so this must
    // come before the next service.
    sqlite3_reset(parts);
  }
  sqlite3_finalize(positions);
  sqlite3_finalize(parts);
  sqlite3_finalize(booked);
  Result r;
  r.rows = sums.size();
  for (double s : sums) r.booked += s;
  return r;
}

std::unique_ptr<Files> g_files;

void BM_Disposition(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [] {
    auto t0 = Clock::now();
    const Result ours = g_files->Build();
    const double oursSeconds = Since(t0);
    t0 = Clock::now();
    const Result peer = PeerBuild(g_files->db);
    const double peerSeconds = Since(t0);
    // The totals are compared exactly. That works because each booking has the quantity 1: the
    // sums are whole numbers, which a double holds without rounding, whatever the order of adding.
    if (ours.rows != peer.rows || ours.booked != peer.booked)
      Fail("the two sides differ: " + std::to_string(ours.rows) + " rows, " +
           std::to_string(ours.booked) + " booked against " + std::to_string(peer.rows) +
           " rows, " + std::to_string(peer.booked));
    return bench::Sides{oursSeconds, peerSeconds};
  });
  std::printf(
      "\ndisposition list of %zu positions over %zu bookings, best of %d runs: ours %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      kPositions, g_bookings, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  // The journal size must be set before Files is built, because its constructor writes the
  // bookings. The position count is not scaled, in keeping with the fixed benchmark name below.
  g_bookings = bench::ScaledCount(g_bookings, 1000, 2000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  g_files = std::make_unique<Files>();
  bench::RegisterTimed("disposition/3000_positions", BM_Disposition, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The views and tables are closed before the message service is taken away and while app still
  // exists.
  g_files.reset();
  SetMessageService(nullptr);
  return 0;
}
