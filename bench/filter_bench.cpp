// A filtered walk of the table layer, with the filter's terms sent to the engine as an extended
// get and the records read in blocks, against the same walk with the client filter alone (every
// record read through the engine and tested in the layer).
//
// 200k records of 146 bytes in key order; the filter "Grp = 7 AND Price > 500" has two terms and
// passes about 1 % of them. The figure that counts is the ratio client-filter time / extended
// time, reported as the counter "ratio" of the extended case and printed after the runs.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs per case (default 3);
// the ratio compares the best run of each side. The file lives in a fresh temporary directory
// that is removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "BTRVAPI32.h"
#include "BTRVTables.h"
#include "bench_common.h"
#include "btrieve_api.h"

namespace {

namespace fs = std::filesystem;
using bench::Best;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::g_best;
using bench::Since;
using T = TBTRVDataType;

size_t g_records = 200000;
int g_reps = 3;
fs::path g_dir;

// Record layout, 146 bytes: Nr at 0 (the key), Name 30 at 4, Grp integer at 34, Price double at
// 38, Note 100 at 46.
constexpr uint16_t kRecordLength = 146;
constexpr const char* kFilter = "Grp = 7 AND Price > 500";
constexpr int kBlockReadSize = 100;

void MakeRecord(uint32_t nr, uint8_t* r) {
  std::memset(r, ' ', kRecordLength);
  std::memcpy(r, &nr, 4);
  const std::string name = "Artikel " + std::to_string(nr);
  std::memcpy(r + 4, name.data(), std::min<size_t>(name.size(), 30));
  const int32_t grp = static_cast<int32_t>((nr * 7919u) % 50);
  std::memcpy(r + 34, &grp, 4);
  const double price = static_cast<double>((nr * 104729u) % 1000);
  std::memcpy(r + 38, &price, 8);
}

void Define(TBTRVTable& table) {
  table.SetName("Artikel");
  table.SetTableName((g_dir / "ARTIKEL.DAT").string());
  TBTRVFields& f = table.BTRVFields();
  f.Add("Nr", T::btInteger);
  f.Add("Name", T::btString, 30);
  f.Add("Grp", T::btInteger);
  f.Add("Price", T::btDouble);
  f.Add("Note", T::btString, 100);
  table.IndexDefs().Add("ByNr", 0, {TBTIIndexFlag::BExtended}, "Nr", 0, 0);
  table.SetIndexName("ByNr");
}

// The file, created by the layer and filled through the engine directly (untimed).
void WriteFile() {
  {
    TBTRVTable table;
    Define(table);
    if (!table.CreateTable()) Fail("cannot create the file");
  }
  bench::EngineFile file((g_dir / "ARTIKEL.DAT").string());
  std::array<uint8_t, kRecordLength> record{};
  for (uint32_t nr = 1; nr <= g_records; ++nr) {
    MakeRecord(nr, record.data());
    file.Insert(record.data(), kRecordLength);
  }
}

// One filtered walk from the first to the last record; answers the records that passed.
size_t Walk(TBTRVTable& table) {
  size_t n = 0;
  int64_t checksum = 0;
  for (table.First(); !table.Eof(); table.Next()) {
    checksum += table.FieldByName("Nr")->AsInteger();
    ++n;
  }
  benchmark::DoNotOptimize(checksum);
  return n;
}

void Run(benchmark::State& state, const std::string& name, bool extended) {
  TBTRVTable table;
  Define(table);
  table.Open();
  table.SetFilter(kFilter);
  if (!extended) table.SetExtendedFilter("");
  table.SetFiltered(true);
  if (extended) {
    if (table.ExtendedFilter().empty()) Fail("no extended filter was derived");
    table.SetBlockReadSize(kBlockReadSize);
  }
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const size_t n = Walk(table);
    bench::KeepBest(state, name, Since(t0), n);
    state.counters["records_passed"] = static_cast<double>(n);
  }
  const Best& client = g_best["client"];
  const Best& ext = g_best["extended"];
  if (extended && client.ops > 0 && ext.seconds > 0) {
    if (client.ops != ext.ops) Fail("the two walks saw different records");
    state.counters["ratio"] = client.seconds / ext.seconds;
  }
}

void BM_ClientFilter(benchmark::State& state) {
  Run(state, "client", false);
}

void BM_ExtendedBlockRead(benchmark::State& state) {
  Run(state, "extended", true);
}

void PrintRatio() {
  const Best& client = g_best["client"];
  const Best& ext = g_best["extended"];
  if (client.ops == 0 || ext.ops == 0) return;
  std::printf("\n%zu records, filter \"%s\" passing %zu, block read %d, best of %d runs\n",
              g_records, kFilter, ext.ops, kBlockReadSize, g_reps);
  std::printf("%-28s %12s\n", "case", "ms");
  std::printf("%-28s %12.1f\n", "client filter alone", client.seconds * 1e3);
  std::printf("%-28s %12.1f\n", "extended + block read", ext.seconds * 1e3);
  std::printf("%-28s %12.2f\n", "ratio client / extended", client.seconds / ext.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 3)));
  g_records = std::max<size_t>(1, std::llround(g_records * scale));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_filter_bench");
  g_dir = dir.path();
  WriteFile();
  using Case = std::pair<const char*, void (*)(benchmark::State&)>;
  for (const Case& c : {Case{"filter/client", BM_ClientFilter},
                        Case{"filter/extended_block_read", BM_ExtendedBlockRead}})
    bench::RegisterTimed(c.first, c.second, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio();
  benchmark::Shutdown();
  return 0;
}
