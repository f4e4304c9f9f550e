// A test's data directory made as the fixtures make it: the dictionary template that the build
// writes once (bin/testdata/dictionary) copied into a fresh folder, against the same dictionary
// written there through the dictionary writer from the schemas, as the fixtures wrote it for every
// test before; both with the engine as the tests run it (no syncs to disk), and the writer once
// more with the engine syncing every commit, for scale. The three take turns in each run.
//
// Timed: WriteTestDictionary on a fresh folder (the copy), TestSchemas and WriteDictionary on a
// fresh folder (the writer). The counter "ratio" is copy / writer over the best run of each side,
// "durable_ratio" copy / syncing writer. Target: ratio <= 0.1.
//
// WK_BENCH_REPS sets the runs (default 3).
#include <benchmark/benchmark.h>

#include <QString>
#include <cstdio>
#include <filesystem>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVDatabase.h"
#include "DataDirFixture.h"
#include "DictionaryWriter.h"
#include "TestSchemas.h"
#include "bench_common.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

int g_reps = 3;

// Fatal unless dir holds the whole dictionary.
void CheckDictionary(const fs::path& dir) {
  for (const char* name : controll_test::kDictionaryFiles)
    if (!fs::is_regular_file(dir / name)) Fail("no " + std::string(name) + " in " + dir.string());
}

double Copy() {
  const bench::TempDir dir("werkora_datadir_bench");
  const fs::path data = dir.path() / "DATA" / "BASE";
  const auto t0 = Clock::now();
  controll_test::WriteTestDictionary(QString::fromStdString(data.string()));
  const double seconds = Since(t0);
  CheckDictionary(data);
  return seconds;
}

double Write(bool durable) {
  const bench::TempDir dir("werkora_datadir_bench");
  const fs::path data = dir.path() / "DATA" / "BASE";
  fs::create_directories(data);
  SetEngineDurableForTesting(durable);
  const auto t0 = Clock::now();
  WriteDictionary(controll_test::TestSchemas(), data.string(), TBTRVDatabase::DefaultDDFOwner());
  const double seconds = Since(t0);
  SetEngineDurableForTesting(false);
  CheckDictionary(data);
  return seconds;
}

void BM_CopyVsWrite(benchmark::State& state) {
  double bestCopy = 0, bestWrite = 0, bestDurable = 0;
  for (auto _ : state) {
    const double copy = Copy();
    const double write = Write(false);
    const double durable = Write(true);
    state.SetIterationTime(copy);
    bench::KeepShortest(bestCopy, copy);
    bench::KeepShortest(bestWrite, write);
    bench::KeepShortest(bestDurable, durable);
  }
  state.counters["copy_ms"] = bestCopy * 1e3;
  state.counters["write_ms"] = bestWrite * 1e3;
  state.counters["durable_write_ms"] = bestDurable * 1e3;
  state.counters["ratio"] = bestCopy / bestWrite;
  state.counters["durable_ratio"] = bestCopy / bestDurable;
  std::printf(
      "\na test's dictionary, best of %d runs: template copy %.2f ms, writer %.1f ms, writer "
      "syncing %.1f ms (ratio %.3f, target <= 0.1; against the syncing writer %.4f)\n",
      g_reps, bestCopy * 1e3, bestWrite * 1e3, bestDurable * 1e3, bestCopy / bestWrite,
      bestCopy / bestDurable);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(3);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CheckDictionary(controll_test::DictionaryTemplateFolder());
  SetEngineDurableForTesting(false);
  bench::RegisterTimed("datadir/copy_vs_write", BM_CopyVsWrite, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
