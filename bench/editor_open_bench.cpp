// The page editor opening a document until its first page is shown: an offer of 5,000 positions
// against one of 50, in one run.
//
// Each document lives in a data directory of its own (dictionary from the schemas, the default
// layouts in the form folder): one project whose chain holds its positions, linked in order from
// ERSTEPOS. Timed: OpenProject on a fresh editor window (head record read under the lock, the
// offer layout loaded, the layout worker started, the wait for page 1 and page 1 built) until the
// page is shown; the document is closed again untimed, waiting for the worker first. Page 1 must
// not wait for the whole layout, so the large document should open about as fast as the small
// one. Target: ratio (5,000 / 50) <= 1.2.
//
// The counter "ratio" is large / small over the best run of each side. WK_BENCH_SCALE scales the
// large document's position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <vector>

#include "Controll.h"
#include "ControllKeys.h"
#include "CurrentMessages.h"
#include "DataDirFiles.h"
#include "DataDirFixture.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_project.h"
#include "editor/forms/PageEditor.h"
#include "report/core/DefaultLayouts.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

const QString kProject = QStringLiteral("4711");
size_t g_large = 5000;
constexpr size_t kSmall = 50;
int g_reps = 3;

// A data directory with one project of n positions and the settings pointing at it.
class Document {
 public:
  explicit Document(size_t n) : dir_("werkora_editor_open_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    dataPath_ = root_ + QStringLiteral("DATA/BASE/");
    Use();
    controll_test::WriteTestDictionary(dataPath_);
    if (!print::WriteDefaultLayouts(root_ + QStringLiteral("SYSTEM/FORM")).Ok())
      Fail("cannot write the default layouts");
    Write(n);
  }

  // Points the program-wide settings and the service object at this directory.
  void Use() {
    controll_.Firm().DDF.DataPath = dataPath_;
    controll_.Firm().DDF.NewDataFormat = true;
    controll_.Firm().FirmNo = QStringLiteral("1");
    TControllEnvironment environment;
    environment.RootDir = root_;
    controll_.SetEnvironment(environment);
    TControllFirmSettings firm = controll_.FirmSettings();
    firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
    controll_.SetFirmSettings(firm);
  }

  // Opening to page 1 shown, in seconds; the document is closed afterwards (untimed).
  double Open() {
    Use();
    editor::TPageEditorServices services;
    services.Controll = &controll_;
    services.DataPath = dataPath_;
    services.ChooseDocument = [](editor::TPageEditor&) {
      return editor::TDocChoice{editor::dtAngebot, 0, false};
    };
    editor::TPageEditor window(services);
    const auto t0 = Clock::now();
    window.ProjectKey = kProject;
    window.OpenProject();
    const double seconds = Since(t0);
    if (!window.HasDocument() || !window.ActivePage() || window.BandCount == 0)
      Fail("the document did not open on a page with bands");
    window.PageOKTerminate();
    window.SaveProject(false);
    return seconds;
  }

 private:
  void Write(size_t n) {
    bench::WriteProject(controll_, kProject, n, [](TVAccess& pos, size_t i) {
      pos.SetFieldValue("POSBEZ1", std::string("Kabel verlegen"));
      pos.SetFieldValue("MENGE01", double(i % 17 + 1));
      pos.SetFieldValue("PREIS1", 4.25);
    });
  }

  bench::TempDir dir_;
  QString root_, dataPath_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
};

std::unique_ptr<Document> g_largeDoc, g_smallDoc;

void BM_OpenLargeVsSmall(benchmark::State& state) {
  double bestLarge = 0, bestSmall = 0;
  for (auto _ : state) {
    const double small = g_smallDoc->Open();
    const double large = g_largeDoc->Open();
    state.SetIterationTime(large);
    bench::KeepShortest(bestLarge, large);
    bench::KeepShortest(bestSmall, small);
  }
  state.counters["large_ms"] = bestLarge * 1e3;
  state.counters["small_ms"] = bestSmall * 1e3;
  state.counters["ratio"] = bestLarge / bestSmall;
  std::printf(
      "\nopen to page 1 shown, best of %d runs: %zu positions %.1f ms, %zu positions %.1f ms "
      "(ratio %.2f, target <= 1.2)\n",
      g_reps, g_large, bestLarge * 1e3, kSmall, bestSmall * 1e3, bestLarge / bestSmall);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_large = bench::ScaledCount(g_large, 100, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  g_smallDoc = std::make_unique<Document>(kSmall);
  g_largeDoc = std::make_unique<Document>(g_large);
  bench::RegisterTimed("editor_open/large_vs_small", BM_OpenLargeVsSmall, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_largeDoc.reset();
  g_smallDoc.reset();
  SetMessageService(nullptr);
  return 0;
}
