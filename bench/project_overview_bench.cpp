// The project overview's two long readings, each against a bare read of the same records, in the
// same run.
//
// The customer list: a project file of 20,000 projects (made from the schema of the project file)
// of 4,000 customers: each customer has five projects, its search keys spread over the alphabet,
// every fifth customer's projects under two accounts, inserted in a shuffled order. Ours: the
// customer list (TCustomerListModel) read to its end without a search text, slice by slice on the
// event loop, as the overview reads it. The peer: a record view reading key 5 from its first
// record to the end of the file, nothing else. Target: ratio <= 1.5.
//
// The evaluation: a project file of 2,000 projects and a chain file of 50 positions each (made
// from the schemas of the project file and the chain file's views), every project begun in 2025
// with an offer and its second partial invoice, each position with wage, material, outside
// service, device and other costs and a billed quantity; the positions of all projects inserted in
// a shuffled order, so that a chain's steps land all over the file. Ours: ComputeEvaluation into
// the result table, every position priced by the position engine. The peer: the project view read
// from its first record to the end on the same key, each project's chain walked with the chain
// walker through the positions view, nothing priced. Target: ratio <= 3.
//
// Each counter "ratio" is ours / peer over the best run of each side. WK_BENCH_SCALE scales the
// project counts (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <algorithm>
#include <cmath>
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
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "projectdata/core/ChainWalker.h"
#include "projectdata/core/ProjectRecords.h"
#include "projects/core/OverviewEvaluation.h"
#include "projects/core/OverviewLists.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::KeepShortest;
using bench::Since;

// ---- The customer list

namespace customers {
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

}  // namespace customers

// ---- The evaluation

namespace evaluation {
constexpr size_t kPositionsPerProject = 50;

size_t g_projects = 2000;
int g_reps = 5;
fs::path g_dir;

std::string ProjectFile() {
  return (g_dir / "WR_FKT_1.DAT").string();
}
std::string ChainFile() {
  return (g_dir / "WR_LTP_1.DAT").string();
}

std::unique_ptr<TVAccess> OpenView(const char* name, const char* table, const std::string& file) {
  return bench::OpenSchemaView(name, table, g_dir, file);
}

std::string Number(size_t project) {
  return "2025-" + std::to_string(10000 + project);
}

// Position i of a project: one hour at 52 an hour, material 18,50 at 1,25, outside service 4,
// device 2,50, other 1,20; i + 1 of them offered, half of it billed by partial invoice 2.
void FillPosition(TVAccess& pos, size_t i) {
  const double offered = double(i % 17 + 1);
  const std::pair<const char*, TFieldValue> fields[] = {{"EM", std::string("Std")},
                                                        {"MENGE01", offered},
                                                        {"MENGE02", offered / 2},
                                                        {"STATDR", int64_t(0)},
                                                        {"STDLOHN1", 52.0},
                                                        {"ZEIT11", 60.0},
                                                        {"KALKON1", std::string("True")},
                                                        {"NETTO21", 18.5},
                                                        {"NETTO31", 4.0},
                                                        {"NETTO41", 2.5},
                                                        {"NETTO51", 1.2},
                                                        {"FAKTOR11", 1.0},
                                                        {"FAKTOR21", 1.25},
                                                        {"FAKTOR31", 1.0},
                                                        {"FAKTOR41", 1.0},
                                                        {"FAKTOR51", 1.0}};
  for (const auto& [field, value] : fields) pos.SetFieldValue(field, value);
}

// Both files, written once (untimed): the positions in a shuffled order, then each chain linked
// in its own order, then the projects.
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"FKT_Table", ProjectFile()}, {"POS_Table", ChainFile()}});
  auto projects = OpenView("FKT", "FKT_Table", ProjectFile());
  auto positions = OpenView("POS", "POS_Table", ChainFile());

  const size_t total = g_projects * kPositionsPerProject;
  std::vector<size_t> order(total);
  std::iota(order.begin(), order.end(), size_t{0});
  std::shuffle(order.begin(), order.end(), std::mt19937(4711));
  std::vector<uint32_t> at(total);
  {
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    for (const size_t r : order) {
      const size_t project = r / kPositionsPerProject;
      const size_t i = r % kPositionsPerProject;
      positions->Clear();
      positions->SetFieldValue("KZ", std::string("P"));
      positions->SetFieldValue(
          "KOMMNR", projects::ProjectKey(QString::fromStdString(Number(project))).toStdString());
      positions->SetFieldValue("POSNR", std::to_string(i + 1));
      FillPosition(*positions, i);
      if (positions->Insert() != 0) Fail("insert of a position failed");
      at[r] = positions->Position();
    }
    if (transaction.Commit() != 0) Fail("cannot commit the positions");
  }
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t r = 0; r < total; ++r) {
    const size_t i = r % kPositionsPerProject;
    positions->SetPosition(at[r]);
    if (positions->GetDirect() != 0) Fail("cannot read a position back");
    positions->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[r - 1]));
    positions->SetFieldValue("SELBST", int64_t(at[r]));
    positions->SetFieldValue("NAECHST", int64_t(i + 1 == kPositionsPerProject ? 0 : at[r + 1]));
    if (positions->Update() != 0) Fail("cannot link a position");
  }
  for (size_t p = 0; p < g_projects; ++p) {
    projects->Clear();
    const std::pair<const char*, TFieldValue> fields[] = {
        {"KEY", projects::ProjectKey(QString::fromStdString(Number(p))).toStdString()},
        {"ANGEBOTSNR", "A" + std::to_string(10000 + p)},
        {"BEZEICHN", std::string("Kunde ") + std::to_string(p)},
        {"BAUBEGIN", std::string("01.03.25")},
        {"DATUM", std::string("14.01.2025")},
        {"AUFEBENE", int64_t(1)},
        {"TRECHNR", int64_t(2)},
        {"ERSTEPOS", int64_t(at[p * kPositionsPerProject])}};
    for (const auto& [field, value] : fields) projects->SetFieldValue(field, value);
    for (int k = 1; k <= 5; ++k) projects->SetFieldValue("MULTIPL" + std::to_string(k) + "1", 0.0);
    if (projects->Insert() != 0) Fail("insert of a project failed");
  }
  if (transaction.Commit() != 0) Fail("cannot commit the projects");
}

// What the evaluation must find: each position's value at its price of 52 + 23,13 (18,50 x 1,25
// rounded) + 4 + 2,50 + 1,20 = 82,83.
double ExpectedValue() {
  double value = 0;
  for (size_t i = 0; i < kPositionsPerProject; ++i)
    value += std::round(82.83 * double(i % 17 + 1) * 100) / 100;
  return value;
}

void BM_Evaluation(benchmark::State& state) {
  auto projects = OpenView("FKTP", "FKT_Table", ProjectFile());
  auto positions = OpenView("POSP", "POS_Table", ChainFile());
  auto lines = OpenView("ZAHLP", "ZAHL_Table", ChainFile());
  projects->SetIndexNumber(6);
  const calc::KalkSettings settings;
  TPos_Kalk engine(settings);
  projects::OverviewEvaluation evaluation({projects.get(), positions.get(), lines.get()}, engine);
  projects::OverviewResults results;
  const double expected = ExpectedValue();

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const projects::OverviewOutcome outcome = evaluation.ComputeEvaluation(2025, results);
    const double ours = Since(t0);
    if (!outcome.error.isEmpty()) Fail("the evaluation failed: " + outcome.error.toStdString());
    if (size_t(results.Count()) != g_projects)
      Fail("the evaluation listed " + std::to_string(results.Count()) + " projects");
    for (const projects::OverviewRow& row : results.Rows())
      if (std::fabs(row.Wert - expected) > 0.05)
        Fail("project " + row.ProjektNr.toStdString() + " is worth " + std::to_string(row.Wert));

    t0 = Clock::now();
    size_t walked = 0;
    for (int16_t status = projects->GetFirst(); status == 0; status = projects->GetNext()) {
      const TFieldValue first = projects->FieldValue("ERSTEPOS");
      projects::VAccessChainSource source(*positions);
      projects::ChainWalker walk(source, uint32_t(std::get<int64_t>(first)));
      while (walk.Next()) ++walked;
    }
    const double peer = Since(t0);
    if (walked != g_projects * kPositionsPerProject) Fail("the walk lost positions");

    state.SetIterationTime(ours);
    KeepShortest(bestOurs, ours);
    KeepShortest(bestPeer, peer);
  }
  const double records = double(g_projects * kPositionsPerProject);
  state.counters["evaluation_ns_per_position"] = bestOurs * 1e9 / records;
  state.counters["walk_ns_per_position"] = bestPeer * 1e9 / records;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nevaluation of %zu projects x %zu positions, best of %d runs, ns per position: "
      "evaluation %.0f, bare walk %.0f (ratio %.2f, target <= 3)\n",
      g_projects, kPositionsPerProject, g_reps, bestOurs * 1e9 / records, bestPeer * 1e9 / records,
      bestOurs / bestPeer);
}

}  // namespace evaluation

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int reps = bench::EnvReps(5);
  customers::g_reps = reps;
  evaluation::g_reps = reps;
  customers::g_projects = bench::ScaledCount(customers::g_projects, 100, 1000000);
  evaluation::g_projects = bench::ScaledCount(evaluation::g_projects, 10, 100000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_project_overview_bench");
  customers::g_dir = dir.path() / "customers";
  evaluation::g_dir = dir.path() / "evaluation";
  fs::create_directories(customers::g_dir);
  fs::create_directories(evaluation::g_dir);
  customers::WriteFile();
  evaluation::WriteFiles();
  bench::RegisterTimed("project_overview/customer_list_vs_read", customers::BM_CustomerList, reps);
  bench::RegisterTimed("project_overview/evaluation_vs_walk", evaluation::BM_Evaluation, reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
