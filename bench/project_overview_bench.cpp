// The project overview's customer list against a bare read of the project file by its customer
// key, in the same run.
//
// A project file of 20,000 projects (made from the schema of the project file) of 4,000
// customers: each customer has five projects, its search keys spread over the alphabet, every
// fifth customer's projects under two accounts, inserted in a shuffled order. Ours: the
// customer list (TCustomerListModel) read to its end without a search text, slice by slice on
// the event loop, as the overview reads it. The peer: a record view reading key 5 from its first
// record to the end of the file, nothing else. The counter "ratio" is ours / peer over the best
// run of each side. Target: <= 1.5.
//
// WK_BENCH_SCALE scales the project count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "projects/core/OverviewLists.h"
#include "projects/core/ProjectRecords.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::KeepShortest;
using bench::Since;

constexpr size_t kProjectsPerCustomer = 5;

size_t g_projects = 20000;
int g_reps = 5;
fs::path g_dir;
size_t g_lines = 0;

std::string ProjectFile() {
  return (g_dir / "WR_FKT_1.DAT").string();
}

std::unique_ptr<TVAccess> OpenProjects() {
  return bench::OpenSchemaView("FKT", "FKT_Table", g_dir, ProjectFile());
}

std::string Digits(size_t n, int width) {
  std::string text = std::to_string(n);
  return std::string(size_t(std::max(0, width - int(text.size()))), '0') + text;
}

// The project file, written once (untimed).
void WriteFile() {
  bench::WriteSchemaFiles(g_dir, {{"FKT_Table", ProjectFile()}});
  auto projects = OpenProjects();
  std::vector<size_t> order(g_projects);
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937(4711));
  std::set<std::string> lines;
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (const size_t i : order) {
    const size_t customer = i / kProjectsPerCustomer;
    // Search keys spread over the alphabet, so that key order is not insertion order.
    const std::string key =
        std::string(1, char('A' + customer % 26)) + "KUNDE" + Digits(customer, 5);
    const bool twoAccounts = customer % 5 == 0 && i % 2 == 1;
    const std::string konto = std::to_string(10000 + customer) + (twoAccounts ? "9" : "");
    lines.insert(konto + key);
    projects->Clear();
    projects->SetFieldValue(
        "KEY", projects::ProjectKey(QString::fromStdString("P" + Digits(i, 6))).toStdString());
    projects->SetFieldValue("KONTO", konto);
    projects->SetFieldValue("KUNDENKEY", key);
    // Every project has a state letter; a blank one leaves the record out of key 5.
    projects->SetFieldValue("KENNZ", std::string(1, "KAR"[i % 3]));
    projects->SetFieldValue("ANREDE", std::string("Firma"));
    projects->SetFieldValue("BEZEICHN", "Bau und Handwerk " + Digits(customer, 5));
    projects->SetFieldValue("BRANCHE", std::string("Sanitär"));
    projects->SetFieldValue("BETR1", "Neubau Wohnhaus " + std::to_string(i));
    if (projects->Insert() != 0) Fail("insert into the project file failed");
  }
  if (transaction.Commit() != 0) Fail("cannot commit the projects");
  g_lines = lines.size();
}

void BM_CustomerList(benchmark::State& state) {
  auto listView = OpenProjects();
  auto bareView = OpenProjects();
  projects::TCustomerListModel model;
  model.SetView(listView.get());
  QEventLoop loop;
  QObject::connect(&model, &projects::TCustomerListModel::Finished, &loop, &QEventLoop::quit);

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    model.Start(QString());
    if (model.Reading()) loop.exec();
    const double ours = Since(t0);
    if (size_t(model.RecordsRead()) != g_projects || size_t(model.rowCount()) != g_lines)
      Fail("the list read " + std::to_string(model.RecordsRead()) + " records into " +
           std::to_string(model.rowCount()) + " lines");

    t0 = Clock::now();
    bareView->SetIndexNumber(5);
    bareView->Clear();
    size_t read = 0;
    for (int16_t status = bareView->GetFirst(); status == 0; status = bareView->GetNext()) ++read;
    const double peer = Since(t0);
    if (read != g_projects) Fail("the bare read lost records");

    state.SetIterationTime(ours);
    KeepShortest(bestOurs, ours);
    KeepShortest(bestPeer, peer);
  }
  const double records = double(g_projects);
  state.counters["list_ns_per_record"] = bestOurs * 1e9 / records;
  state.counters["read_ns_per_record"] = bestPeer * 1e9 / records;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\ncustomer list over %zu projects (%zu lines), best of %d runs, ns per record: list %.0f, "
      "bare key-5 read %.0f (ratio %.2f, target <= 1.5)\n",
      g_projects, g_lines, g_reps, bestOurs * 1e9 / records, bestPeer * 1e9 / records,
      bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_projects = bench::ScaledCount(g_projects, 100, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_project_overview_bench");
  g_dir = dir.path();
  WriteFile();
  bench::RegisterTimed("project_overview/customer_list_vs_read", BM_CustomerList, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
