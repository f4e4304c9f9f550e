// A client transaction over two local files, committed as one (the commit log), against the same
// inserts committed file by file, in the same run: as two transactions of one file each (what a
// program got before), and as the same two-file transaction with the joint commit switched off
// (BTRSETJOINTCOMMIT 0: the files commit one after another). And a transaction of one file, which
// never takes the log, against the same with the switch off. The cases run in turns, each a
// number of transactions of 100 inserts taken in turns; the table compares the best turn of each.
//
// WK_BENCH_SCALE scales the transactions per turn (default 1: 200), WK_BENCH_REPS sets the turns
// (default 5). The files live in a fresh folder below TMPDIR, which is removed at the end; the
// files sync as the engine does by default.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>
#include <string>

#include "bench_common.h"
#include "bench_records.h"
#include "btrieve_api.h"

namespace {

using bench::Clock;
using namespace bench::records;

constexpr size_t kInserts = 100;  // per transaction, over all its files

struct Setup {
  size_t transactions = 200;
  int reps = 5;
  bench::TempDir* dir = nullptr;
  EngineFile a, b;
  DataSet data{4096, 7};
  uint32_t nextId = 1;  // key 0 of the next record, unique in both files
};

Setup* g_setup = nullptr;

void Check(int16_t status, const char* what) {
  if (status != 0) bench::Fail(std::string(what) + " answered status " + std::to_string(status));
}

void Insert(EngineFile& f) {
  uint8_t rec[kRecordLength];
  const uint32_t id = g_setup->nextId++;
  std::memcpy(rec, g_setup->data.Record(id % g_setup->data.size()), kRecordLength);
  PutLE32(rec, id);
  uint32_t len = kRecordLength;
  Check(f.Call(btrieve::op::kInsert, rec, &len, 0), "insert");
}

void Transaction(EngineFile& f, uint16_t op) {
  uint32_t len = 0;
  Check(f.Call(op, nullptr, &len, 0), op == btrieve::op::kBeginTransaction ? "begin" : "end");
}

// One transaction: `inA` inserts into file a and `inB` into file b.
void Booking(size_t inA, size_t inB) {
  Transaction(g_setup->a, btrieve::op::kBeginTransaction);
  for (size_t i = 0; i < inA; ++i) Insert(g_setup->a);
  for (size_t i = 0; i < inB; ++i) Insert(g_setup->b);
  Transaction(g_setup->a, btrieve::op::kEndTransaction);
}

struct Case {
  const char* name;
  bool joint;
  void (*run)();
};

const Case kCases[] = {
    {"two files as one", true, [] { Booking(kInserts / 2, kInserts / 2); }},
    {"two files one by one", false, [] { Booking(kInserts / 2, kInserts / 2); }},
    {"two transactions of one file", true,
     [] {
       Booking(kInserts / 2, 0);
       Booking(0, kInserts / 2);
     }},
    {"one file", true, [] { Booking(kInserts, 0); }},
    {"one file, joint commit off", false, [] { Booking(kInserts, 0); }},
};

// Every case once per transaction slot, in an order drawn anew for each slot, so that the files'
// growth and their checkpoints (which a fixed order would hand to the same case each time) meet
// all cases alike; a turn's time of a case is the sum over its slots.
void Turns(benchmark::State& state) {
  constexpr size_t kCount = std::size(kCases);
  std::mt19937 rng(11);
  size_t order[kCount];
  for (size_t k = 0; k < kCount; ++k) order[k] = k;
  for (auto _ : state) {
    double seconds[kCount] = {};
    for (size_t i = 0; i < g_setup->transactions; ++i) {
      std::shuffle(std::begin(order), std::end(order), rng);
      for (size_t k : order) {
        BTRSETJOINTCOMMIT(kCases[k].joint ? 1 : 0);
        const auto t0 = Clock::now();
        kCases[k].run();
        seconds[k] += bench::Since(t0);
      }
    }
    BTRSETJOINTCOMMIT(1);
    for (size_t k = 0; k < kCount; ++k) {
      bench::Best& best = bench::g_best[kCases[k].name];
      if (best.ops == 0 || seconds[k] < best.seconds) best = {seconds[k], g_setup->transactions};
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::TempDir dir("wk_commit_bench");
  Setup setup;
  g_setup = &setup;
  setup.dir = &dir;
  setup.transactions = bench::ScaledCount(200, 10, 100000);
  setup.reps = bench::EnvReps(5);
  const std::string a = dir.File("PROJECT.DAT"), b = dir.File("JOURNAL.DAT");
  Check(setup.a.Create(a), "create");
  Check(setup.b.Create(b), "create");
  Check(setup.a.Open(a), "open");
  Check(setup.b.Open(b), "open");
  benchmark::RegisterBenchmark("commit turns", Turns)
      ->Iterations(setup.reps)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\nper transaction of %zu inserts, best of %d turns of %zu transactions\n", kInserts,
              setup.reps, setup.transactions);
  std::printf("%-34s %12s %12s %8s %10s\n", "case", "us", "peer us", "ratio", "target");
  bench::PrintRatioRows({
      {"two files as one / two single", "two files as one", "two transactions of one file", 1.3},
      {"two files as one / one by one", "two files as one", "two files one by one", 1.3},
      {"one file / joint commit off", "one file", "one file, joint commit off", 1.05},
  });
  setup.a.Close();
  setup.b.Close();
  benchmark::Shutdown();
  return 0;
}
