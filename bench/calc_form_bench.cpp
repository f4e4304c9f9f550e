// Leaving the position calculation form after the project's multipliers changed: every position
// of a 10,000-position project is recalculated on the changed level and written back, as
// "Be&enden" does (RepricePositions over the form's engine, project view and position view),
// against the same walk updating the same records unchanged.
//
// The chain file (made from the POS_Table schema) holds 10,000 calculated positions linked in a
// shuffled order, so that each step lands elsewhere in the file. Ours walks the chain from the
// first position with the chain walker, checks each record's project and kind, prices it on
// level 1 with a new wage and material multiplier (CalcPosTotal in the view's buffer, through
// the walk's field access) and updates it. The project's values stand in a project view's
// buffer only; each run takes a new wage multiplier, so that every record really changes. The
// peer walks the same chain through a view of its own and updates every record as it was read.
// Each side writes every record once inside one transaction of its own (RepricePositions begins
// one; the peer does likewise), so that neither pays for a commit per record. The counter
// "ratio" is ours / peer over the best run of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "BTRVBytes.h"
#include "RegionalGuard.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_project.h"
#include "bench_schema.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "calc/forms/KalkulationReprice.h"
#include "projectdata/core/ChainWalker.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;
using btrv_bytes::StoreLE32;

size_t g_records = 10000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_first = 0;

fs::path ChainFile() {
  return g_dir / "WR_LTP_1.DAT";
}

std::unique_ptr<TVAccess> OpenPositions() {
  return bench::OpenSchemaView("POS", "POS_Table", g_dir, ChainFile());
}

std::unique_ptr<TVAccess> OpenProject(double wageMultiplier) {
  auto fkt = bench::OpenSchemaView("FKT", "FKT_Table", g_dir, g_dir / "WR_FKT_1.DAT");
  fkt->Clear();
  fkt->SetFieldValue("KEY", std::string("4711"));
  fkt->SetFieldValue("GEMKOSTEN", 12.5);
  fkt->SetFieldValue("GEMKOSTENDM", 1.75);
  fkt->SetFieldValue("MULTIPL11", wageMultiplier);
  fkt->SetFieldValue("MULTIPL21", 1.05);
  return fkt;
}

// The chain, written once (untimed): the positions priced and inserted, then linked in a
// shuffled order.
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir,
                          {{"POS_Table", ChainFile()}, {"FKT_Table", g_dir / "WR_FKT_1.DAT"}});
  auto access = OpenPositions();
  auto fkt = OpenProject(1.0);
  TPos_Kalk kalk{calc::KalkSettings{}};
  std::vector<uint32_t> positions;
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 1; n <= g_records; ++n) {
    bench::PutCalculatedPosition(*access, n);
    kalk.CalcPosTotal(*fkt, *access, 1);
    if (access->Insert() != 0) Fail("insert into the chain file failed");
    positions.push_back(access->Position());
  }
  std::shuffle(positions.begin(), positions.end(), std::mt19937(4711));
  g_first = positions.front();
  for (size_t i = 0; i < positions.size(); ++i) {
    access->SetPosition(positions[i]);
    if (access->GetDirect() != 0) Fail("cannot read a position back");
    uint8_t* record = access->RecordBuffer();
    StoreLE32(record + 1, i == 0 ? 0 : positions[i - 1]);
    StoreLE32(record + 5, positions[i]);
    StoreLE32(record + 9, i + 1 == positions.size() ? 0 : positions[i + 1]);
    if (access->Update() != 0) Fail("cannot link a position");
  }
  if (transaction.Commit() != 0) Fail("cannot commit the chain");
}

// The peer: the same walk, every record updated as it was read.
size_t UpdateUnchanged(TVAccess& pos) {
  projects::VAccessChainSource source(pos);
  projects::ChainWalker walker(source, g_first);
  size_t n = 0;
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  while (walker.Next()) {
    if (pos.Update() != 0) Fail("the unchanged update failed");
    ++n;
  }
  if (transaction.Commit() != 0) Fail("cannot commit the unchanged updates");
  return n;
}

void BM_LeaveWithMultipliers(benchmark::State& state) {
  auto pos = OpenPositions();
  auto peerPos = OpenPositions();
  TPos_Kalk kalk{calc::KalkSettings{}};
  double best = 0, bestPeer = 0;
  int run = 0;
  for (auto _ : state) {
    // Each run changes the wage multiplier, so that every record is really written anew.
    auto fkt = OpenProject(1.1 + 0.01 * ++run);
    auto t0 = Clock::now();
    const calc::RepriceResult result = calc::RepricePositions(
        kalk, *fkt, *pos, g_first, QStringLiteral("4711"), std::vector<int>{1});
    const double ours = Since(t0);
    if (result.status != 0 || result.updated != g_records)
      Fail("repriced " + std::to_string(result.updated) + " positions, status " +
           std::to_string(result.status));

    t0 = Clock::now();
    const size_t peerCount = UpdateUnchanged(*peerPos);
    const double peer = Since(t0);
    if (peerCount != g_records) Fail("the peer updated " + std::to_string(peerCount));

    state.SetIterationTime(ours);
    bench::KeepShortest(best, ours);
    bench::KeepShortest(bestPeer, peer);
  }
  state.counters["ours_ms"] = best * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = best / bestPeer;
  std::printf(
      "\n%zu positions, best of %d runs: reprice and update %.1f ms, unchanged update %.1f ms "
      "(ratio %.2f, target <= 2)\n",
      g_records, g_reps, best * 1e3, bestPeer * 1e3, best / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 5)));
  g_records = std::max<size_t>(2, std::llround(double(g_records) * scale));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_calc_form_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("calc/leave_with_multipliers_vs_unchanged_update", BM_LeaveWithMultipliers,
                       g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
