// The document register's tree load (LoadTree of the view "Kategorie" through the table layer:
// every record read, its texts taken, its group found and its node made) against the engine's
// plain Step Next over the same file copying each record into a vector, in the same run.
//
// 100,000 DOC records (739 bytes, made from the DOC_Table schema) of 300 categories, 2,000
// accounts and 500 projects. The counter "ratio" is LoadTree time / step-next time over the best
// run of each side. Target: <= 4.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "archive/core/DocumentRegister.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "btrieve_api.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr uint16_t kRecordLength = 739;
size_t g_records = 100000;
int g_reps = 5;

class Fixture {
 public:
  Fixture() : dir_("doc_loadtree") {
    path_ = (dir_.path() / "WR_DOC_1.DAT").string();
    const std::string schemas =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schema").string();
    schemas_ = LoadSchemaDirectory(schemas);
    const TableSchema* schema = FindTableSchema(schemas_, "DOC_Table");
    if (!schema) Fail("no schema DOC_Table in " + schemas);
    CreateDataFile(*schema, path_);
    auto table = bench::OpenSchemaTable(schemas_, "DOC_Table", path_);
    const char* kinds[] = {"D", "K", "P"};
    for (size_t i = 0; i < g_records; ++i) {
      table->Append();
      const auto set = [&](const char* field, const std::string& value) {
        table->FieldByName(field)->SetAsString(value);
      };
      set("KZ", kinds[i % 3]);
      set("konto", std::to_string(10000 + i % 2000));
      set("key", "KUNDE" + std::to_string(i % 2000));
      set("Kommnr", "P" + std::to_string(i % 500));
      set("Kategorie", "Kategorie " + std::to_string(i % 300));
      set("datum", std::to_string(45000 + i % 900));
      set("Textname", "brief_" + std::to_string(i) + ".odt");
      set("Name2", "Firma " + std::to_string(i % 2000));
      set("anrede", i % 2 ? "Herr" : "Frau");
      table->Post();
    }
    table->Close();
  }

  double Load() {
    auto table = bench::OpenSchemaTable(schemas_, "DOC_Table", path_);
    const Clock::time_point t0 = Clock::now();
    const bool found = archive::SetSortOrder(*table, archive::TDocView::Kategorie);
    const archive::TDocTree tree =
        archive::LoadTree(*table, archive::TDocView::Kategorie, found, {});
    const double seconds = Since(t0);
    size_t nodes = 0;
    for (const auto& g : tree.groups) nodes += g.documents.size();
    if (nodes != g_records) Fail("the tree holds " + std::to_string(nodes) + " documents");
    return seconds;
  }

  double StepNext() {
    bench::EngineFile file(path_);
    const Clock::time_point t0 = Clock::now();
    std::vector<std::array<uint8_t, kRecordLength>> records;
    std::array<uint8_t, kRecordLength> record{};
    uint16_t length = kRecordLength;
    for (int16_t status = file.Call(btrieve::op::kStepFirst, record.data(), length); status == 0;
         status = file.Call(btrieve::op::kStepNext, record.data(), length = kRecordLength))
      records.push_back(record);
    const double seconds = Since(t0);
    if (records.size() != g_records) Fail("step next read " + std::to_string(records.size()));
    return seconds;
  }

 private:
  bench::TempDir dir_;
  std::string path_;
  std::vector<TableSchema> schemas_;
};

std::unique_ptr<Fixture> g_fixture;

void BM_LoadTree(benchmark::State& state) {
  double ours = 0, peer = 0;
  for (auto _ : state) {
    const double p = g_fixture->StepNext();
    const double o = g_fixture->Load();
    state.SetIterationTime(o);
    bench::KeepShortest(ours, o);
    bench::KeepShortest(peer, p);
  }
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["peer_ms"] = peer * 1e3;
  state.counters["ratio"] = ours / peer;
  std::printf(
      "\ntree of %zu documents, best of %d runs: LoadTree %.1f ms, step next %.1f ms "
      "(ratio %.2f, target <= 4)\n",
      g_records, g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_records = bench::ScaledCount(g_records, 100, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  g_fixture = std::make_unique<Fixture>();
  benchmark::RegisterBenchmark("doc/loadtree_vs_stepnext", BM_LoadTree)
      ->UseManualTime()
      ->Iterations(g_reps)
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_fixture.reset();
  return 0;
}
