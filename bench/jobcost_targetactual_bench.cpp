// Target and actual of a project of 5,000 calculated positions with 20,000 bookings in a cost
// journal of 500,000, against SQLite holding the same positions and bookings and computing the
// same sums per cost kind in the same run.
//
// Ours: the project's bookings on key 2 of the journal into the booking index and the booked
// values, then the run over the chain with the position engine (offered and invoiced sales and
// cost per kind, hours). The peer: one aggregate over the positions (the same rounding per
// product) and one grouped sum over the project's bookings by an index. Both sides' sums are
// compared to the cent. Target: ratio <= 4.
//
// WK_BENCH_SCALE scales the journal (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <array>
#include <cmath>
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
#include "calc/core/PosKalk.h"
#include "jobcost/core/TargetActual.h"
#include "masterdata/core/CostRecord.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

// Also the modulus for the position numbers given to bookings, so a booking refers to a number
// from 1 to 5000.
constexpr size_t kPositions = 5000;
constexpr size_t kEvery = 25;  // one booking in 25 is the project's
size_t g_bookings = 500000;
int g_reps = 3;

// offered sales, invoiced sales, offered cost per kind; booked per kind; hours.
struct Sums {
  // Slot k holds cost kind k + 1, while Netto, kFaktor and the NETTO/FAKTOR fields count from 1.
  // The zero start matters for booked: the peer's grouped query returns no row for a kind without
  // bookings, and its slot then has to read 0.
  std::array<double, 5> offered{}, invoiced{}, cost{}, booked{};
  double hours = 0, bookedHours = 0;
};

const char kKinds[] = "LMFGS";

// Unit cost of kind k (1 to 5) at position i, a pure function of both, so the journal and SQLite
// get equal values without a shared table. Position 7 has 10, 2.75, 7, 4.5 and 0.35.
double Netto(size_t i, int k) {
  switch (k) {
    case 1:
      return 10;
    case 2:
      return double(i % 250) / 4 + 1;
    case 3:
      return double(i % 13);
    case 4:
      return double(i % 5) * 2.25;
    default:
      return 0.35;
  }
}
// No product falls on half a cent: the engine rounds the stored six-byte reals, SQLite doubles.
constexpr double kFaktor[] = {0, 1.5, 1.25, 1.15, 1.2, 1.2};

// Holds both copies of the data, which Write fills once in the constructor; the timed runs
// afterwards only read them. The peer's side is reached through db, the other through Run.
class Files {
 public:
  Files() : dir_("werkora_targetactual_bench") {
    bench::UseDataDir(controll_, QString::fromStdString(dir_.path().string()) + u'/');
    fkt_ = bench::OpenedView(controll_, kTableProject, "FKT_Table");
    pos_ = bench::OpenedView(controll_, kTablePosition, "POS_Table");
    mat_ = bench::OpenedView(controll_, kTableMaterial, "MAT_Table");
    pma_ = bench::OpenedView(controll_, kTablePositionParts, "PMA_Table");
    bel_ = bench::OpenedView(controll_, kTableCostBooking, "BEL_Table");
    Write();
  }

  // One complete pass of our side, with nothing kept from the pass before: the project record is
  // read again, the bookings are loaded again and a new engine is built. Every repetition
  // therefore does the same work.
  Sums Run() {
    // Goes straight to the record whose position Write remembered, so no key search is part of the
    // measured time.
    fkt_->SetPosition(project_);
    if (fkt_->GetDirect() != 0) Fail("cannot read the project");
    const jobcost::TBookingLoad load = jobcost::LoadProjectBookings(*bel_, QStringLiteral("4711"));
    if (!load.error.isEmpty()) Fail(load.error.toStdString());
    // Guards against a fast but incomplete load: with 500,000 bookings the index must hold 500,000
    // / 25 = 20,000 entries.
    if (load.index.Entries().size() != g_bookings / kEvery) Fail("bookings missing in the index");
    TPos_Kalk engine{calc::KalkSettings{}};
    const jobcost::TRunResult run =
        jobcost::RunTargetActual({*fkt_, *pos_, *mat_, *pma_}, engine, controll_.FirmSettings(),
                                 jobcost::RunProjectOf(*fkt_, false, false, false, false));
    if (!run.error.isEmpty()) Fail(run.error.toStdString());
    Sums s;
    // Offered and invoiced sales and the cost come from the run over the positions, the booked
    // amounts from the load before it.
    for (size_t k = 0; k < 5; ++k) {
      s.offered[k] = run.offered.sales[k];
      s.invoiced[k] = run.invoiced.sales[k];
      s.cost[k] = run.offered.cost[k];
      s.booked[k] = load.booked.amount[k];
    }
    s.hours = run.offered.hours;
    s.bookedHours = load.booked.hours;
    return s;
  }

  sqlite3* db = nullptr;

 private:
  void Write() {
    // The peer's tables live in memory, while the journal's tables are files in the temporary
    // directory.
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) Fail("cannot open SQLite");
    bench::Exec(db,
                "CREATE TABLE pos(seq INTEGER PRIMARY KEY, statdr INTEGER, menge01 REAL, "
                "menge02 REAL, zeit REAL, n1 REAL, n2 REAL, n3 REAL, n4 REAL, n5 REAL);"
                "CREATE TABLE bel(kennung TEXT, projekt TEXT, gesamt REAL, zeit REAL);"
                "CREATE INDEX bel_projekt ON bel(projekt);");
    // One transaction spans the inserts into both tables and ends at the bottom of Write, after
    // both statements are finalized; without it SQLite would commit each row separately.
    bench::Exec(db, "BEGIN");
    sqlite3_stmt* insPos = bench::Prepare(db, "INSERT INTO pos VALUES(?,?,?,?,?,?,?,?,?,?)");
    sqlite3_stmt* insBel = bench::Prepare(db, "INSERT INTO bel VALUES(?,?,?,?)");
    // The callback fills the fields of position i and inserts the peer's row in the same call, so
    // the two sides cannot drift apart.
    bench::WriteProject(controll_, QStringLiteral("4711"), kPositions,
                        [&](TVAccess& pos, size_t i) {
                          // Every eleventh position gets status 3, which the peer's WHERE list
                          // leaves out. This makes the comparison also prove that both sides skip
                          // the same positions.
                          const int64_t statDr = i % 11 == 0 ? 3 : 0;
                          // Quantities run from 1 to 5 and times from 5 to 49 minutes; the peer
                          // divides by 60 to get hours.
                          const double menge = double(i % 5 + 1), zeit = double(i % 45 + 5);
                          pos.SetFieldValue("KENNUNG", std::string("M"));
                          pos.SetFieldValue("EM", std::string("Stk"));
                          pos.SetFieldValue("STATDR", statDr);
                          pos.SetFieldValue("MENGE01", menge);
                          pos.SetFieldValue("MENGE02", 1.0);
                          pos.SetFieldValue("ZEIT11", zeit);
                          pos.SetFieldValue("FESTON1", std::string("False"));
                          sqlite3_bind_int64(insPos, 1, int64_t(i));
                          sqlite3_bind_int64(insPos, 2, statDr);
                          sqlite3_bind_double(insPos, 3, menge);
                          sqlite3_bind_double(insPos, 4, 1.0);
                          sqlite3_bind_double(insPos, 5, zeit);
                          for (int k = 1; k <= 5; ++k) {
                            pos.SetFieldValue("NETTO" + std::to_string(k) + "1", Netto(i, k));
                            pos.SetFieldValue("FAKTOR" + std::to_string(k) + "1", kFaktor[k]);
                            // Columns 6 to 10 take n1 to n5, hence 5 + k with k starting at 1.
                            sqlite3_bind_double(insPos, 5 + k, Netto(i, k));
                          }
                          if (sqlite3_step(insPos) != SQLITE_DONE) Fail("SQLite insert");
                          sqlite3_reset(insPos);
                        });
    fkt_->Clear();
    fkt_->SetIndexNumber(6);
    fkt_->SetFieldValue("KEY",
                        TControllKeys::LeftJustify(QStringLiteral("4711"), 10).toStdString());
    if (fkt_->GetEqual() != 0) Fail("cannot find the project");
    fkt_->SetFieldValue("TRECHNR", int64_t(2));
    if (fkt_->Update() != 0) Fail("cannot write TRECHNR");
    // Taken after the update, for Run to return to this record directly.
    project_ = fkt_->Position();

    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t n = 0; n < g_bookings; ++n) {
      const bool ours = n % kEvery == 0;
      // The letter P keeps the other projects apart from 4711 whatever the remainder is.
      const std::string project = ours ? "4711" : "P" + std::to_string(n % 997);
      // The kind changes with every block of 25 bookings, not with n itself: the project's
      // bookings have n divisible by 25, so n % 5 would give each of them 'L'. This way n = 0, 25,
      // 50 give L, M, F, and n = 125 gives L again.
      const char kind[2] = {kKinds[(n / kEvery) % 5], 0};
      // Halves are exact in binary, so these sums carry no rounding noise. The project's amounts
      // cycle through 0.5, 25.5, 50.5 and 75.5; at 500,000 bookings each kind gets 4,000 of them,
      // 152,000 in total, and 'L' gets 6,000 hours.
      const double amount = double(n % 100) + 0.5, hours = kind[0] == 'L' ? 1.5 : 0;
      masterdata::TCostRecord r;
      r.Datum = QDate(2026, 1, 1).addDays(int(n % 365));
      r.Monat = masterdata::MonthText(r.Datum);
      r.Kennung = QString::fromLatin1(kind);
      r.ProjektNr = QString::fromStdString(project);
      // The project's own bookings land on positions 1, 26, 51 up to 4976, so they pile up on 200
      // positions instead of spreading over all 5,000.
      r.PositionsNr = QString::number(n % kPositions + 1);
      r.GesamtPreis = amount;
      r.Zeit = hours;
      if (masterdata::WriteCostRecord(*bel_, r) != 0) Fail("insert of a booking failed");
      // SQLITE_TRANSIENT makes SQLite copy the text, since kind and project end with this pass of
      // the loop.
      sqlite3_bind_text(insBel, 1, kind, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insBel, 2, project.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(insBel, 3, amount);
      sqlite3_bind_double(insBel, 4, hours);
      if (sqlite3_step(insBel) != SQLITE_DONE) Fail("SQLite insert");
      sqlite3_reset(insBel);
    }
    if (transaction.Commit() != 0) Fail("cannot commit");
    sqlite3_finalize(insPos);
    sqlite3_finalize(insBel);
    bench::Exec(db, "COMMIT");
  }

  // The order of these members matters, as they are destroyed in reverse: the views go first, then
  // controll_, then the messages it was constructed with, and the directory with the data files
  // last.
  bench::TempDir dir_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<TVAccess> fkt_, pos_, mat_, pma_, bel_;
  uint32_t project_ = 0;
};

// The same sums from SQLite: each product rounded to cents before it is added, as ours does.
Sums PeerRun(sqlite3* db) {
  std::string select = "SELECT ";
  for (int k = 1; k <= 5; ++k) {
    const std::string n = "n" + std::to_string(k), f = std::to_string(kFaktor[k]);
    // Three columns per kind: offered, invoiced, cost. The price is rounded once before the
    // quantity is applied and once after. Kind 2 of position 7 has 2.75 * 1.25 = 3.4375, rounded
    // 3.44; times 3 it adds 10.32 to offered, times 1 it adds 3.44 to invoiced, and 2.75 * 3 =
    // 8.25 goes to cost without the factor.
    select += "SUM(ROUND(ROUND(" + n + "*" + f + ",2)*menge01,2)), SUM(ROUND(ROUND(" + n + "*" + f +
              ",2)*menge02,2)), SUM(ROUND(" + n + "*menge01,2)), ";
  }
  // Column 15, after the five groups of three. Position 7 adds 12 * 3 / 60 = 0.6 hours.
  select += "SUM(ROUND(zeit*menge01/60.0,2)) FROM pos WHERE statdr IN (0,2,4,5,6)";
  sqlite3_stmt* positions = bench::Prepare(db, select.c_str());
  sqlite3_stmt* booked = bench::Prepare(
      db,
      "SELECT kennung, SUM(gesamt), SUM(zeit) FROM bel WHERE projekt = '4711' GROUP BY kennung");
  Sums s;
  // An aggregate without GROUP BY yields one row even over an empty table, so anything else here
  // is an error.
  if (sqlite3_step(positions) != SQLITE_ROW) Fail("SQLite sums");
  for (int k = 0; k < 5; ++k) {
    s.offered[size_t(k)] = sqlite3_column_double(positions, 3 * k);
    s.invoiced[size_t(k)] = sqlite3_column_double(positions, 3 * k + 1);
    s.cost[size_t(k)] = sqlite3_column_double(positions, 3 * k + 2);
  }
  s.hours = sqlite3_column_double(positions, 15);
  while (sqlite3_step(booked) == SQLITE_ROW) {
    const char kind = reinterpret_cast<const char*>(sqlite3_column_text(booked, 0))[0];
    const int k = jobcost::CostKindOf(QChar::fromLatin1(kind));
    // Kinds outside the five slots are passed over, which also keeps the index below valid.
    if (k < 0) continue;
    s.booked[size_t(k)] = sqlite3_column_double(booked, 1);
    // Hours are compared for slot 0 alone; Write gives the other kinds none.
    if (k == 0) s.bookedHours = sqlite3_column_double(booked, 2);
  }
  sqlite3_finalize(positions);
  sqlite3_finalize(booked);
  return s;
}

// The first sum that differs by a cent or more, "" when none does.
std::string Difference(const Sums& a, const Sums& b) {
  // Half a cent of tolerance absorbs the noise of adding thousands of doubles, yet a single sum
  // off by one cent is still caught.
  const auto differs = [](double x, double y) { return std::abs(x - y) >= 0.005; };
  const auto text = [](const char* what, size_t k, double x, double y) {
    return std::string(what) + " of kind " + std::to_string(k + 1) + ": " + std::to_string(x) +
           " against " + std::to_string(y);
  };
  // Stops at the first mismatch and names the kind counted from 1, as in the field names.
  for (size_t k = 0; k < 5; ++k) {
    if (differs(a.offered[k], b.offered[k])) return text("offered", k, a.offered[k], b.offered[k]);
    if (differs(a.invoiced[k], b.invoiced[k]))
      return text("invoiced", k, a.invoiced[k], b.invoiced[k]);
    if (differs(a.cost[k], b.cost[k])) return text("cost", k, a.cost[k], b.cost[k]);
    if (differs(a.booked[k], b.booked[k])) return text("booked", k, a.booked[k], b.booked[k]);
  }
  if (differs(a.hours, b.hours)) return text("hours", 0, a.hours, b.hours);
  if (differs(a.bookedHours, b.bookedHours))
    return text("booked hours", 0, a.bookedHours, b.bookedHours);
  return {};
}

std::unique_ptr<Files> g_files;

// The comparison comes after both times are taken, so it costs neither side anything, and a wrong
// result ends the benchmark instead of being reported as a ratio. The peer's time includes
// building and preparing its SQL.
void BM_TargetActual(benchmark::State& state) {
  const bench::Sides best = bench::TimeAgainstPeer(state, "ours_ms", "sqlite_ms", [] {
    auto t0 = Clock::now();
    const Sums ours = g_files->Run();
    const double oursSeconds = Since(t0);
    t0 = Clock::now();
    const Sums peer = PeerRun(g_files->db);
    const double peerSeconds = Since(t0);
    if (const std::string d = Difference(ours, peer); !d.empty())
      Fail("the two sides differ: " + d);
    return bench::Sides{oursSeconds, peerSeconds};
  });
  std::printf(
      "\ntarget/actual of %zu positions and %zu bookings in a journal of %zu, best of %d runs: "
      "ours %.1f ms, SQLite %.1f ms (ratio %.2f, target <= 4)\n",
      kPositions, g_bookings / kEvery, g_bookings, g_reps, best.ours * 1e3, best.peer * 1e3,
      best.ours / best.peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  // Must precede the construction of Files, which writes g_bookings records and later checks the
  // load against the same number.
  g_bookings = bench::ScaledCount(g_bookings, 1000, 5000000);
  benchmark::Initialize(&argc, argv);
  // Leaves on a mistyped option before the costly filling of the journal.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Installed before Files is built and removed only after it is gone, so the service is there for
  // the whole life of the views.
  SetMessageService(std::make_unique<RecordingMessageService>());
  g_files = std::make_unique<Files>();
  bench::RegisterTimed("targetactual/5000_positions", BM_TargetActual, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Released here and not left to the global's own destructor, which would run after main has
  // already destroyed the QCoreApplication.
  g_files.reset();
  SetMessageService(nullptr);
  return 0;
}
