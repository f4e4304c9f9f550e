// The totals pass of the background calculation over a project of 10,000 positions on its worker,
// against the same recomputation done serially on the calling thread, in the same run.
//
// The chain file (made from the schemas) holds one lot, ten titles of 1,000 calculated positions
// each (wage by time and rate, material, outside service, device and other costs with their
// factors) and after each title a fixed-price percentage position over that title's positions.
// The module loads the chain once (untimed). Each run then starts the totals pass with every row
// priced again (RecalcRows, no write back) and serves the main thread's events until TotalsDone,
// while a 10 ms timer ticks on the main thread; the peer copies the module's rows and runs the same
// rules over them on the calling thread (DMKalkRules.h: pricing with the percentage bases, the
// lot and title sums, the totals), without worker, lock or events. Both totals must agree.
// Counters: "ratio" = worker time / serial time over the best run of each side (target <= 1.3);
// "longest_gap_ms" = the longest time between two ticks of the timer while the pass ran, over all
// runs (must stay <= 50).
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 10: the
// machine's other work moves single runs of either side by a fifth and more).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BTRVBytes.h"
#include "GetFir_Para.h"
#include "MessageService.h"
#include "RegionalGuard.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_project.h"
#include "bench_schema.h"
#include "calc/core/DMKalk.h"
#include "calc/core/DMKalkRules.h"
#include "calc/core/PercentBase.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;
using btrv_bytes::StoreLE32;

constexpr int kTitles = 10;

size_t g_positions = 10000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_first = 0;
uint32_t g_project = 0;

fs::path ChainFile() {
  return g_dir / "WR_LTP_1.DAT";
}

std::unique_ptr<TVAccess> OpenView(const char* name, const char* table) {
  return bench::OpenSchemaView(name, table, g_dir, ChainFile());
}

std::unique_ptr<TVAccess> OpenProject() {
  return bench::OpenSchemaView("FKT", "FKT_Table", g_dir, g_dir / "WR_FKT_1.DAT");
}

void SetHead(TVAccess& view, const char* kz, const std::string& titelNr, const std::string& posNr,
             int art) {
  view.SetFieldValue("KZ", std::string(kz));
  view.SetFieldValue("KOMMNR", std::string("4711      "));
  view.SetFieldValue("LOSNR", std::string("01"));
  view.SetFieldValue("TITELNR", titelNr);
  view.SetFieldValue("POSNR", posNr);
  view.SetFieldValue("ART", int64_t(art % 256));
}

// The chain, written once (untimed): the lot, each title with its positions and its percentage
// position, linked in that order; the project record with the chain's first record.
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir,
                          {{"POS_Table", ChainFile()}, {"FKT_Table", g_dir / "WR_FKT_1.DAT"}});
  auto pos = OpenView("POS", "POS_Table");
  auto lots = OpenView("LOS", "LOS_Table");
  auto titles = OpenView("TITEL", "Titel_Table");
  std::vector<uint32_t> order;
  int art = 0;
  {
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    lots->Clear();
    SetHead(*lots, "L", "", "", art++);
    lots->SetFieldValue("L_BEZ1", std::string("Los"));
    if (lots->Insert() != 0) Fail("insert of the lot failed");
    order.push_back(lots->Position());
    const size_t perTitle = std::max<size_t>(1, g_positions / kTitles);
    size_t n = 1;
    for (int t = 1; t <= kTitles; ++t) {
      const std::string titelNr = std::to_string(t);
      titles->Clear();
      SetHead(*titles, "T", titelNr, "", art++);
      titles->SetFieldValue("T_BEZ1", "Titel " + titelNr);
      if (titles->Insert() != 0) Fail("insert of a title failed");
      order.push_back(titles->Position());
      const size_t firstOfTitle = n;
      for (size_t i = 0; i < perTitle; ++i, ++n) {
        bench::PutCalculatedPosition(*pos, n);
        pos->SetFieldValue("TITELNR", titelNr);
        if (pos->Insert() != 0) Fail("insert of a position failed");
        order.push_back(pos->Position());
      }
      pos->Clear();
      SetHead(*pos, "P", titelNr, std::to_string(n++), art++);
      pos->SetFieldValue("EM", std::string("%"));
      pos->SetFieldValue("MENGE01", 3.0);
      pos->SetFieldValue("FESTON1", std::string("True"));
      for (const char* end : {"VP", "BP"}) {
        pos->SetFieldValue(std::string(end) + "_LOSNR", std::string("01"));
        pos->SetFieldValue(std::string(end) + "_TITELNR", titelNr);
      }
      pos->SetFieldValue("VP_POSNR", std::to_string(firstOfTitle));
      pos->SetFieldValue("BP_POSNR", std::to_string(n - 2));
      if (pos->Insert() != 0) Fail("insert of a percentage position failed");
      order.push_back(pos->Position());
    }
    if (transaction.Commit() != 0) Fail("cannot commit the chain");
  }
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t i = 0; i < order.size(); ++i) {
    pos->SetPosition(order[i]);
    if (pos->GetDirect() != 0) Fail("cannot read a record back");
    uint8_t* record = pos->RecordBuffer();
    StoreLE32(record + 1, i == 0 ? 0 : order[i - 1]);
    StoreLE32(record + 5, order[i]);
    StoreLE32(record + 9, i + 1 == order.size() ? 0 : order[i + 1]);
    if (pos->Update() != 0) Fail("cannot link a record");
  }
  if (transaction.Commit() != 0) Fail("cannot commit the links");
  g_first = order.front();

  auto fkt = OpenProject();
  fkt->Clear();
  fkt->SetFieldValue("KEY", std::string("4711      "));
  fkt->SetFieldValue("AUFEBENE", int64_t(1));
  fkt->SetFieldValue("ERSTEPOS", int64_t(g_first));
  fkt->SetFieldValue("GEMKOSTEN", 12.5);
  fkt->SetFieldValue("GEMKOSTENDM", 1.75);
  fkt->SetFieldValue("MULTIPL21", 1.05);
  fkt->SetFieldValue("MULTIPL31", 1.1);
  if (fkt->Insert() != 0) Fail("insert of the project failed");
  g_project = fkt->Position();
}

class VectorRows : public calc::KalkRowSource {
 public:
  explicit VectorRows(const std::vector<calc::TKalkZeile>& rows) : rows_(rows) {}
  const calc::TKalkZeile* Row(int index) const override {
    return index >= 0 && size_t(index) < rows_.size() ? &rows_[size_t(index)] : nullptr;
  }

 private:
  const std::vector<calc::TKalkZeile>& rows_;
};

// The totals pass's work, serially over rows in memory.
calc::TKalkTotals Serial(std::vector<calc::TKalkZeile>& rows,
                         const std::unordered_map<int32_t, calc::PercentRange>& ranges,
                         const calc::KalkPricing& pricing, const calc::KalkVatRates& vat) {
  const VectorRows source(rows);
  calc::KalkParents parents(1);
  calc::TKalkTotals totals = {};
  for (size_t i = 0; i < rows.size(); ++i) {
    calc::TKalkZeile row = rows[i];
    if (row.Art == 'L' || row.Art == 'T') {
      parents.Enter(int(i), row);
      calc::ClearSums(rows[i]);
      continue;
    }
    if (!calc::CountsInTotals(row)) continue;
    const auto range = ranges.find(row.Satz);
    calc::PriceRow(row, pricing, range == ranges.end() ? nullptr : &range->second, source);
    rows[i] = row;
    calc::AddToTotals(totals, row, pricing, vat);
    for (const int parent : parents.Targets())
      if (parent >= 0) calc::AddToParent(rows[size_t(parent)], row);
  }
  return totals;
}

double Selling(const calc::TKalkTotals& t) {
  double sum = 0;
  for (int k = 1; k <= 7; ++k) sum += t.Verkauf[k][1];
  return sum;
}

void BM_BackgroundTotals(benchmark::State& state) {
  TFirmSettings firm;
  firm.MwStS = {19, 7, 16, 5, 10};
  auto fkt = OpenProject();
  fkt->SetPosition(g_project);
  if (fkt->GetDirect() != 0) Fail("cannot read the project");
  auto lots = OpenView("LOSKLK", "LOS_Table");
  auto titles = OpenView("TITELKLK", "Titel_Table");
  auto chain = OpenView("POSKLK_TTH", "POS_Table");
  chain->SetPosition(g_first);

  calc::TDMKalk kalk(firm, CurrentMessageService());
  bool done = false;
  QObject::connect(&kalk, &calc::TDMKalk::TotalsDone, &kalk, [&] { done = true; });
  kalk.Init(1, *fkt, *lots, *titles, *chain, QStringLiteral("4711"), g_first);
  kalk.StartLoad();
  QEventLoop loop;
  QObject::connect(&kalk, &calc::TDMKalk::TotalsDone, &loop, &QEventLoop::quit);
  loop.exec();
  if (!done || kalk.RowCount() < int(g_positions)) Fail("the module loaded too few rows");

  // The peer's input: the rows, the ranges of the percentage rows, the module's pricing.
  std::unordered_map<int32_t, calc::PercentRange> ranges;
  std::vector<calc::TKalkZeile> loaded(size_t(kalk.RowCount()));
  for (int i = 0; i < kalk.RowCount(); ++i) {
    kalk.GetRow(i, loaded[size_t(i)]);
    if (!loaded[size_t(i)].IsPercent()) continue;
    chain->SetPosition(uint32_t(loaded[size_t(i)].Satz));
    if (chain->GetDirect() != 0) Fail("cannot read a percentage position");
    ranges[loaded[size_t(i)].Satz] = calc::PercentRange::Read(*chain);
  }
  calc::KalkPricing pricing;
  pricing.level = 1;
  pricing.gemKosten = kalk.GemKosten();
  pricing.gemKostenDM = kalk.GemKostenDM();
  for (int k = 1; k <= 7; ++k)
    for (int l = 1; l <= 3; ++l) pricing.multipl[k][l] = kalk.Multipl(k, l);
  calc::KalkVatRates vat = {};
  for (int key = 1; key <= 5; ++key) vat[size_t(key)] = firm.MwStS[size_t(key - 1)];

  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(10);
  Clock::time_point lastTick;
  double longestGap = 0;
  bool measuring = false;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const Clock::time_point now = Clock::now();
    if (measuring) longestGap = std::max(longestGap, Since(lastTick) * 1000);
    lastTick = now;
  });

  double bestWorker = 0, bestSerial = 0;
  for (auto _ : state) {
    std::vector<calc::TKalkZeile> rows = loaded;
    Clock::time_point t0 = Clock::now();
    const calc::TKalkTotals serial = Serial(rows, ranges, pricing, vat);
    const double serialTime = Since(t0);

    timer.start();
    lastTick = Clock::now();
    measuring = true;
    t0 = Clock::now();
    kalk.StartTotals(true, false);
    loop.exec();
    const double workerTime = Since(t0);
    measuring = false;
    timer.stop();

    const double a = Selling(kalk.Totals()), b = Selling(serial);
    if (std::abs(a - b) > 0.005 || b == 0)
      Fail("the worker's selling total " + std::to_string(a) + " is not the serial one " +
           std::to_string(b));

    state.SetIterationTime(workerTime);
    bench::KeepShortest(bestWorker, workerTime);
    bench::KeepShortest(bestSerial, serialTime);
  }
  state.counters["worker_ms"] = bestWorker * 1000;
  state.counters["serial_ms"] = bestSerial * 1000;
  state.counters["ratio"] = bestWorker / bestSerial;
  state.counters["longest_gap_ms"] = longestGap;
  std::printf(
      "\ntotals pass over %zu positions, best of %d runs: worker %.1f ms, serial %.1f ms (ratio "
      "%.2f, target <= 1.3); longest gap of the 10 ms timer %.1f ms (must stay <= 50)\n",
      g_positions, g_reps, bestWorker * 1000, bestSerial * 1000, bestWorker / bestSerial,
      longestGap);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QLocale::setDefault(GermanLocale());
  g_reps = bench::EnvReps(10);
  g_positions = bench::ScaledCount(g_positions, kTitles, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_calc_background_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("calc/background_totals_vs_serial", BM_BackgroundTotals, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
