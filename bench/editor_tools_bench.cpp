// The position search's fragment walk over a large document.
//
// The document: one project (FKT_Table) with 5,000 positions in lot 01, every tenth of them a
// "Kabel NYM-J 3x1,5" and the others "Leerrohr M20 verlegen", linked in order from the project's
// ERSTEPOS. Ours: the fragment search for "kabel 3x1,5" (case ignored) in slices of 200 records
// through the ChainWalker, to its end. The peer reads the same chain once in the same run: Get
// Direct along NAECHST on a record view, nothing else.
//
// The counter "ratio" is ours / peer over the best run of each side. Target: ratio <= 1.5.
// WK_BENCH_SCALE scales the 5,000 (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "editor/core/PosFragmentSearch.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_positions = 5000;
int g_reps = 3;
fs::path g_dir;
uint32_t g_first = 0;

// Pairs each schema table with its file. WriteFiles creates the files from this list and Open
// looks them up in it, so a table added here is known to both.
const std::vector<std::pair<std::string, std::string>> kFiles = {{"FKT_Table", "WR_FKT_1.DAT"},
                                                                 {"POS_Table", "WR_LTP_1.DAT"}};

// One source for the project key: the positions' KOMMNR, the project's KEY and the search all use
// this text, so they match character for character.
QString Key() {
  return TControllKeys::LeftJustify(QStringLiteral("4711"), 10);
}

std::unique_ptr<TVAccess> Open(const char* name, const std::string& table) {
  for (const auto& [t, file] : kFiles)
    if (t == table) return bench::OpenSchemaView(name, table, g_dir, g_dir / file);
  // No return follows, so this relies on Fail not coming back.
  Fail("no file for " + table);
}

void WriteFiles() {
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& [table, file] : kFiles) files.emplace_back(table, g_dir / file);
  bench::WriteSchemaFiles(g_dir, files);
  auto project = Open("FKT", "FKT_Table");
  auto pos = Open("POS", "POS_Table");
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  std::vector<uint32_t> chain;
  for (size_t n = 1; n <= g_positions; ++n) {
    pos->Clear();
    pos->SetFieldValue("KZ", std::string("P"));
    pos->SetFieldValue("KOMMNR", Key().toStdString());
    pos->SetFieldValue("LOSNR", std::string("01"));
    pos->SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(n), 10).toStdString());
    // Positions 10, 20, 30 and so on carry the cable text, which makes g_positions / 10 hits: 500
    // of 5,000. BM_FragmentVsRead checks that number, so the two must change together.
    pos->SetFieldValue("POSBEZ1", std::string(n % 10 == 0 ? "Kabel NYM-J 3x1,5" : "Leerrohr M20"));
    pos->SetFieldValue("POSBEZ2", std::string("verlegen, Position ") + std::to_string(n));
    pos->SetFieldValue("EPREIS", 4.2);
    if (pos->Insert() != 0) Fail("insert of a position failed");
    chain.push_back(pos->Position());
  }
  // The links are set in a second pass, since a record's successor has no position until it is
  // inserted. The chain follows the order of insertion, with 0 before the first record and after
  // the last.
  for (size_t i = 0; i < chain.size(); ++i) {
    pos->SetPosition(chain[i]);
    if (pos->GetDirect() != 0) Fail("cannot read a position back");
    pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
    pos->SetFieldValue("SELBST", int64_t(chain[i]));
    pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    if (pos->Update() != 0) Fail("cannot link a position");
  }
  // Written after the chain, because ERSTEPOS needs the position of its first record.
  project->Clear();
  project->SetFieldValue("KEY", Key().toStdString());
  project->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  if (project->Insert() != 0) Fail("insert of the project failed");
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  g_first = chain.front();
}

// The clock covers building the search as well as all its steps. The view is opened by the caller
// and stays out of the time.
double RunOurs(TVAccess& view, size_t& hits) {
  const auto t0 = Clock::now();
  // In "Kabel NYM-J 3x1,5" the two words of the search text stand apart, so a plain substring
  // match would find nothing. The hit count checked by the caller therefore also proves that the
  // words are matched separately.
  editor::TPosFragmentSearch search(view, Key(), g_first, QStringLiteral("kabel 3x1,5"), true);
  // The body is empty because the search itself keeps the hits and the count of visited records.
  // Each call goes on where the last one stopped, until Step answers false.
  while (search.Step(200)) {
  }
  const double seconds = Since(t0);
  // A search that ended early would give a short time, so the count is checked before the time is
  // used.
  if (search.Visited() != g_positions) Fail("the walk did not visit every position");
  hits = search.Hits().size();
  return seconds;
}

double RunPeer(TVAccess& view, size_t& read) {
  read = 0;
  const auto t0 = Clock::now();
  // read goes up after each body, so it counts the records read, including the last one, whose
  // NAECHST is 0.
  for (uint32_t at = g_first; at != 0; ++read) {
    view.SetPosition(at);
    if (view.GetDirect() != 0) Fail("the sequential read lost the chain");
    // std::get throws if the field holds another type, so a link of the wrong type cannot pass for
    // the end of the chain.
    at = uint32_t(std::get<int64_t>(view.FieldValue("NAECHST")));
  }
  return Since(t0);
}

void BM_FragmentVsRead(benchmark::State& state) {
  // Each side has its own view, so neither moves the other's current record. Both are opened once,
  // outside the timed spans.
  auto view = Open("SEARCH", "POS_Table");
  auto peerView = Open("READ", "POS_Table");
  double bestOurs = 0, bestPeer = 0;
  size_t hits = 0, read = 0;
  for (auto _ : state) {
    const double ours = RunOurs(*view, hits);
    // Checked after every run, so a wrong result stops the benchmark before its time enters the
    // best values.
    if (hits != g_positions / 10) Fail("the search found " + std::to_string(hits) + " hits");
    const double peer = RunPeer(*peerView, read);
    if (read != g_positions) Fail("the sequential read read " + std::to_string(read));
    state.SetIterationTime(ours);
    bench::KeepShortest(bestOurs, ours);
    bench::KeepShortest(bestPeer, peer);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["read_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions, %zu hits, best of %d runs: fragment search %.2f ms, sequential read "
      "%.2f ms (ratio %.2f, target <= 1.5)\n",
      g_positions, hits, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QGuiApplication, which chooses its platform plugin when it is
  // constructed. A value already set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 400, 9000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Installed before the first view is opened and taken away again at the end, while the
  // application object still exists.
  SetMessageService(std::make_unique<RecordingMessageService>());
  const bench::TempDir dir("werkora_editor_tools_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("editor_tools/fragment_vs_read", BM_FragmentVsRead, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetMessageService(nullptr);
  return 0;
}
