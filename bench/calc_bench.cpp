// A percentage position priced by the position engine over a project chain of 10,000 positions,
// against the bare walk of the same chain on the engine's own cursor.
//
// The chain file (made from the POS_Table schema) holds 10,000 calculated positions (wage by time
// and rate, material, outside service, device and other costs with their factors) linked in a
// shuffled order, so that each step lands elsewhere in the file, and at its end a percentage
// position whose range runs over all of them. CalcPercentPosition opens its second view of the
// chain file, walks the chain from the project's ERSTEPOS along NAECHST with one read-direct per
// record, prices every position afresh on level 1 (CalcPosTotal in the view's buffer) and sums
// the totals. The peer reads the same records with Get Direct on its own position block, takes
// NAECHST and the stored GESAMT from the record bytes and sums them: no fields, no pricing. The
// stored totals are the engine's own, so both sums must agree. The counter "ratio" is engine time
// / bare walk time over the best run of each side. Target: <= 3.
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
#include "BTRVFieldData.h"
#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_project.h"
#include "bench_schema.h"
#include "btrieve_api.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"

namespace {

namespace fs = std::filesystem;
namespace op = btrieve::op;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;
using btrv_bytes::LoadLE32;
using btrv_bytes::StoreLE32;

// Offsets in the chain record (POS_Table).
constexpr size_t kNaechst = 9;
constexpr size_t kGesamt = 455;

size_t g_records = 10000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_first = 0;
uint32_t g_percent = 0;  // the percentage position

fs::path ChainFile() {
  return g_dir / "WR_LTP_1.DAT";
}

std::unique_ptr<TVAccess> OpenPositions() {
  return bench::OpenSchemaView("POS", "POS_Table", g_dir, ChainFile());
}

std::unique_ptr<TVAccess> OpenProject() {
  auto fkt = bench::OpenSchemaView("FKT", "FKT_Table", g_dir, g_dir / "WR_FKT_1.DAT");
  fkt->Clear();
  fkt->SetFieldValue("KEY", std::string("4711"));
  fkt->SetFieldValue("GEMKOSTEN", 12.5);
  fkt->SetFieldValue("GEMKOSTENDM", 1.75);
  fkt->SetFieldValue("MULTIPL21", 1.05);
  fkt->SetFieldValue("MULTIPL31", 1.1);
  return fkt;
}

// The chain, written once (untimed): the positions priced by the engine and inserted, the
// percentage position over the first to the last of them in a shuffled order, then the links in
// that order ending in the percentage position.
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir,
                          {{"POS_Table", ChainFile()}, {"FKT_Table", g_dir / "WR_FKT_1.DAT"}});
  auto access = OpenPositions();
  auto fkt = OpenProject();
  TPos_Kalk kalk{calc::KalkSettings{}};
  std::vector<uint32_t> positions;
  {
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (size_t n = 1; n <= g_records; ++n) {
      bench::PutCalculatedPosition(*access, n);
      kalk.CalcPosTotal(*fkt, *access, 1);
      if (access->Insert() != 0) Fail("insert into the chain file failed");
      positions.push_back(access->Position());
    }
    if (transaction.Commit() != 0) Fail("cannot commit the positions");
  }
  std::vector<size_t> numbers(g_records);
  std::iota(numbers.begin(), numbers.end(), size_t{1});
  std::shuffle(numbers.begin(), numbers.end(), std::mt19937(4711));
  std::vector<uint32_t> order;
  for (size_t n : numbers) order.push_back(positions[n - 1]);

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  // The percentage position over the whole chain, at its end.
  access->Clear();
  access->SetFieldValue("KZ", std::string("P"));
  access->SetFieldValue("KOMMNR", std::string("4711      "));
  access->SetFieldValue("LOSNR", std::string("01"));
  access->SetFieldValue("TITELNR", std::string("1"));
  access->SetFieldValue("POSNR", std::to_string(g_records + 1));
  access->SetFieldValue("EM", std::string("%"));
  access->SetFieldValue("MENGE01", 5.0);
  for (const char* end : {"VP", "BP"}) {
    access->SetFieldValue(std::string(end) + "_LOSNR", std::string("01"));
    access->SetFieldValue(std::string(end) + "_TITELNR", std::string("1"));
  }
  access->SetFieldValue("VP_POSNR", std::to_string(numbers.front()));
  access->SetFieldValue("BP_POSNR", std::to_string(numbers.back()));
  if (access->Insert() != 0) Fail("insert of the percentage position failed");
  g_percent = access->Position();
  order.push_back(g_percent);
  g_first = order.front();
  for (size_t i = 0; i < order.size(); ++i) {
    access->SetPosition(order[i]);
    if (access->GetDirect() != 0) Fail("cannot read a position back");
    uint8_t* record = access->RecordBuffer();
    StoreLE32(record + 1, i == 0 ? 0 : order[i - 1]);
    StoreLE32(record + 5, order[i]);
    StoreLE32(record + kNaechst, i + 1 == order.size() ? 0 : order[i + 1]);
    if (access->Update() != 0) Fail("cannot link a position");
  }
  if (transaction.Commit() != 0) Fail("cannot commit the links");
}

void BM_PercentPosition(benchmark::State& state) {
  auto pos = OpenPositions();
  auto fkt = OpenProject();
  fkt->SetFieldValue("ERSTEPOS", int64_t(g_first));
  TPos_Kalk kalk{calc::KalkSettings{}};
  bench::EngineFile file(ChainFile().string());
  std::vector<uint8_t> record(pos->RecordLength());

  double bestEngine = 0, bestBare = 0;
  for (auto _ : state) {
    pos->SetPosition(g_percent);
    if (pos->GetDirect() != 0) Fail("cannot read the percentage position");
    auto t0 = Clock::now();
    kalk.CalcPercentPosition(*fkt, *pos, 1, false);
    const double engine = Since(t0);
    const double base = std::get<double>(pos->FieldValue("PREIS1"));

    t0 = Clock::now();
    size_t m = 0;
    double sum = 0;
    for (uint32_t at = g_first; at != 0; ++m) {
      StoreLE32(record.data(), at);
      uint16_t length = uint16_t(record.size());
      if (file.Call(op::kGetDirect, record.data(), length, -1) != 0)
        Fail("the engine lost the chain");
      sum += Real48ToDouble(record.data() + kGesamt);
      at = LoadLE32(record.data() + kNaechst);
    }
    const double bare = Since(t0);
    if (m != g_records + 1) Fail("the bare walk read " + std::to_string(m) + " records");
    if (std::abs(TControllKeys::Round2(sum) - base) > 0.005)
      Fail("the base " + std::to_string(base) + " is not the sum " + std::to_string(sum));

    state.SetIterationTime(engine);
    bench::KeepShortest(bestEngine, engine);
    bench::KeepShortest(bestBare, bare);
  }
  const double records = double(g_records);
  state.counters["engine_ns_per_record"] = bestEngine * 1e9 / records;
  state.counters["bare_ns_per_record"] = bestBare * 1e9 / records;
  state.counters["ratio"] = bestEngine / bestBare;
  std::printf(
      "\npercentage position over %zu positions, best of %d runs, ns per record: engine %.0f, "
      "bare walk %.0f (ratio %.2f, target <= 3)\n",
      g_records, g_reps, bestEngine * 1e9 / records, bestBare * 1e9 / records,
      bestEngine / bestBare);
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
  const bench::TempDir dir("werkora_calc_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("calc/percent_position_vs_bare_walk", BM_PercentPosition, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
