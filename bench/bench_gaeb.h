// What the GAEB benches share: a data directory made from the schemas below a temporary folder
// with the exchange window's tables open, the peer's SQLite database beside it, the state and
// project buffer of a new import, a surface that stops the run at any warning or error, and the
// result line of a side against its peer in positions per second.
#pragma once

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSettings>
#include <QString>
#include <cstdio>
#include <string>

#include "Controll.h"
#include "CurrentMessages.h"
#include "ShotRoot.h"
#include "bench_common.h"
#include "bench_sqlite.h"
#include "gaeb/core/GaebState.h"
#include "gaeb/core/GaebTables.h"
#include "gaeb/tests/core/QuietSurface.h"

namespace bench {

// A surface that shows nothing and fails the bench at a warning or an error.
class BenchSurface : public gaeb_test::QuietSurface {
 public:
  BenchSurface() {
    onProblem = [](const QString& text) { Fail("message: " + text.toStdString()); };
  }
};

class GaebBenchData {
 public:
  GaebBenchData(const std::string& prefix, const char* peerSchema) : dir_(prefix) {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root_ + QStringLiteral("registry"));
    SetUpDataRoot(controll_, root_);
    if (!tables_.Open(controll_)) Fail("cannot open the exchange window's tables");
    if (sqlite3_open(dir_.File("peer.db").c_str(), &db_) != SQLITE_OK) Fail("cannot open SQLite");
    Exec(db_, peerSchema);
  }
  ~GaebBenchData() { sqlite3_close(db_); }
  GaebBenchData(const GaebBenchData&) = delete;
  GaebBenchData& operator=(const GaebBenchData&) = delete;

 protected:
  // The state of an import 81/83 into the new project no, its head in the project buffer.
  gaeb::TGaebState NewProject(const QString& no) {
    tables_.fkt.Clear();
    tables_.fkt.SetFieldValue("KEY", no.toStdString());
    tables_.fkt.SetFieldValue("BEZEICHN", std::string("Benchmark"));
    gaeb::TGaebState state;
    state.ProjectNo = no;
    state.DataKind = gaeb::kImport8183;
    return state;
  }

  TempDir dir_;
  QString root_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  gaeb::TGaebTables tables_;
  sqlite3* db_ = nullptr;
};

// The counters "<side>_positions_per_s" and "sqlite_positions_per_s" of the best runs, and the
// line "<what> of n positions, best of reps runs: ..." with the ratio.
inline void ReportPositions(benchmark::State& state, const std::string& what,
                            const std::string& side, const std::string& peerName, double n,
                            int reps, const Sides& best) {
  state.counters[side + "_positions_per_s"] = n / best.ours;
  state.counters["sqlite_positions_per_s"] = n / best.peer;
  std::printf(
      "\n%s of %.0f positions, best of %d runs: %s %.0f positions/s, %s %.0f positions/s "
      "(ratio %.2f, target <= 3)\n",
      what.c_str(), n, reps, side.c_str(), n / best.ours, peerName.c_str(), n / best.peer,
      best.ours / best.peer);
}

}  // namespace bench
