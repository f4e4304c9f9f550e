// The position band in the page editor, in one run:
// (a) a page flip on a laid-out document: building page n from the stream with its position bands
//     and the first paint of the sheet into an image, against painting that page once more; for
//     documents of 500 and 5,000 positions. Target: a flip under 100 ms, and the two documents'
//     ratios (flip / paint) within 20 % of each other, since a page is built from the stream's
//     page index and not by walking the document.
// (b) saving an edited band on the last page (its save with the record update, the stream's
//     record rewritten and the grand total refreshed from the stream, and the duplicate check of
//     its number) in a document of 5,000 positions against one of 50. Target: ratio <= 1.5.
//
// Each document lives in a data directory of its own (dictionary from the schemas, the default
// layouts in the form folder): one project whose chain holds its positions, linked in order. The
// editor opens it and the layout runs to its end untimed. WK_BENCH_SCALE scales the 5,000
// (default 1), WK_BENCH_REPS the runs (default 5); the best run of each side counts.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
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
#include "WKCtrls.h"
#include "bench_common.h"
#include "bench_project.h"
#include "editor/forms/EditorPage.h"
#include "editor/forms/GrandTotalBand.h"
#include "editor/forms/PageEditor.h"
#include "editor/forms/PosBand.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

const QString kProject = QStringLiteral("4711");
size_t g_large = 5000;
constexpr size_t kMiddle = 500;
constexpr size_t kSmall = 50;
int g_reps = 5;

// A data directory with one project of n positions, open in an editor window laid out to its end.
class Document {
 public:
  explicit Document(size_t n) : n_(n), dir_("werkora_editor_posband_bench") {
    root_ = QString::fromStdString(dir_.path().string()) + u'/';
    dataPath_ = root_ + QStringLiteral("DATA/BASE/");
    Use();
    controll_test::WriteTestDictionary(dataPath_);
    if (!print::WriteDefaultLayouts(root_ + QStringLiteral("SYSTEM/FORM")).Ok())
      Fail("cannot write the default layouts");
    Write(n);
    editor::TPageEditorServices services;
    services.Controll = &controll_;
    services.DataPath = dataPath_;
    services.ChooseDocument = [](editor::TPageEditor&) {
      return editor::TDocChoice{editor::dtAngebot, 0, false};
    };
    window_ = std::make_unique<editor::TPageEditor>(services);
    window_->resize(900, 1000);
    window_->ProjectKey = kProject;
    window_->OpenProject();
    if (!window_->HasDocument()) Fail("the document did not open");
    window_->PageOKTerminate();
    window_->PageSizeController()->AutoNumber = false;
  }

  ~Document() {
    Use();
    window_->SaveProject(false);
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

  int Pages() const { return window_->LastPage(); }

  // Page n built and painted once into an image, in seconds.
  double Flip(int page) {
    const auto t0 = Clock::now();
    window_->ShowPage(page);
    Paint();
    const double seconds = Since(t0);
    if (window_->PageToShow != page || Positions().empty()) Fail("the page was not built");
    return seconds;
  }

  // The shown page painted once more, in seconds.
  double PaintAgain() {
    const auto t0 = Clock::now();
    Paint();
    return Since(t0);
  }

  // The last position band of the last page edited and saved, in seconds (the edit untimed).
  double SaveEdited() {
    if (window_->PageToShow != Pages()) window_->ShowPage(Pages());
    const std::vector<editor::TWKPosBand*> bands = Positions();
    if (bands.empty()) Fail("the last page shows no position");
    editor::TWKPosBand* band = bands.back();
    band->QuantityField()->SetAsFloat(band->QuantityField()->AsFloat() == 3 ? 4 : 3);
    band->RecalcTotal();
    const auto t0 = Clock::now();
    band->SaveBand();
    band->CheckDuplicateNumber(false);
    const double seconds = Since(t0);
    if (band->Status != 0) Fail("the band was not stored");
    return seconds;
  }

  // The grand-total band of the last page refreshed from the stream alone, in seconds: the share
  // of a save that reads the sums of the whole document.
  double RefreshGrandTotal() {
    if (window_->PageToShow != Pages()) window_->ShowPage(Pages());
    for (editor::TWKCustomBand* band : window_->ActivePage()->Bands)
      if (auto* sum = dynamic_cast<editor::TWKGSumBand*>(band)) {
        const auto t0 = Clock::now();
        sum->Refresh();
        return Since(t0);
      }
    Fail("the last page shows no grand total");
    return 0;
  }

 private:
  void Paint() {
    QWidget* sheet = window_->WorkPage();
    if (image_.size() != sheet->size()) image_ = QImage(sheet->size(), QImage::Format_RGB32);
    sheet->render(&image_);
  }

  std::vector<editor::TWKPosBand*> Positions() const {
    std::vector<editor::TWKPosBand*> bands;
    for (editor::TWKCustomBand* band : window_->ActivePage()->Bands)
      if (auto* position = dynamic_cast<editor::TWKPosBand*>(band)) bands.push_back(position);
    return bands;
  }

  void Write(size_t n) {
    bench::WriteProject(controll_, kProject, n, [](TVAccess& pos, size_t i) {
      pos.SetFieldValue("KENNUNG", std::string("X"));
      pos.SetFieldValue("POSBEZ1", std::string("Kabel NYM-J 3x1,5 liefern und verlegen"));
      pos.SetFieldValue("EM", std::string("m"));
      pos.SetFieldValue("MENGE01", double(i % 17 + 1));
      pos.SetFieldValue("NETTO21", 3.40);
      pos.SetFieldValue("FAKTOR21", 1.25);
      pos.SetFieldValue("PREIS1", 4.25);
    });
  }

  size_t n_;
  bench::TempDir dir_;
  QString root_, dataPath_;
  CurrentMessages currentMessages_;
  TForm_Controll controll_{currentMessages_};
  std::unique_ptr<editor::TPageEditor> window_;
  QImage image_;
};

std::unique_ptr<Document> g_smallDoc, g_middleDoc, g_largeDoc;

// Flips between the middle page and the one after it; the best flip and the best repaint.
struct FlipTimes {
  double flip = 0, paint = 0;
};
FlipTimes TimeFlips(Document& doc, int reps) {
  doc.Use();
  FlipTimes best;
  const int page = std::max(1, doc.Pages() / 2);
  for (int i = 0; i < reps; ++i) {
    bench::KeepShortest(best.flip, doc.Flip(page + (i % 2)));
    bench::KeepShortest(best.paint, doc.PaintAgain());
  }
  return best;
}

void BM_PageFlip(benchmark::State& state) {
  FlipTimes middle, large;
  for (auto _ : state) {
    middle = TimeFlips(*g_middleDoc, 3);
    large = TimeFlips(*g_largeDoc, 3);
    state.SetIterationTime(large.flip);
  }
  const double middleRatio = middle.flip / middle.paint;
  const double largeRatio = large.flip / large.paint;
  state.counters["flip_ms"] = large.flip * 1e3;
  state.counters["ratio_500"] = middleRatio;
  state.counters["ratio_5000"] = largeRatio;
  std::printf(
      "\npage flip (build page n, first paint) against a repaint:\n"
      "  %zu positions: flip %.1f ms, paint %.1f ms, ratio %.2f\n"
      "  %zu positions: flip %.1f ms, paint %.1f ms, ratio %.2f\n"
      "  ratios differ by %.0f %% (target: flip under 100 ms, ratios within 20 %%)\n",
      kMiddle, middle.flip * 1e3, middle.paint * 1e3, middleRatio, g_large, large.flip * 1e3,
      large.paint * 1e3, largeRatio, std::abs(largeRatio / middleRatio - 1) * 100);
}

void BM_SaveLargeVsSmall(benchmark::State& state) {
  double bestLarge = 0, bestSmall = 0, totalLarge = 0, totalSmall = 0;
  for (auto _ : state) {
    g_smallDoc->Use();
    const double small = g_smallDoc->SaveEdited();
    bench::KeepShortest(totalSmall, g_smallDoc->RefreshGrandTotal());
    g_largeDoc->Use();
    const double large = g_largeDoc->SaveEdited();
    bench::KeepShortest(totalLarge, g_largeDoc->RefreshGrandTotal());
    state.SetIterationTime(large);
    bench::KeepShortest(bestLarge, large);
    bench::KeepShortest(bestSmall, small);
  }
  state.counters["large_ms"] = bestLarge * 1e3;
  state.counters["small_ms"] = bestSmall * 1e3;
  state.counters["ratio"] = bestLarge / bestSmall;
  std::printf(
      "\nsaving an edited band, best of %d runs: %zu positions %.2f ms, %zu positions %.2f ms "
      "(ratio %.2f, target <= 1.5)\n",
      g_reps, g_large, bestLarge * 1e3, kSmall, bestSmall * 1e3, bestLarge / bestSmall);
  std::printf("  of which the grand total's refresh from the stream: %.2f ms and %.2f ms\n",
              totalLarge * 1e3, totalSmall * 1e3);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_large = bench::ScaledCount(g_large, 600, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  editor::RegisterPosBand();
  g_smallDoc = std::make_unique<Document>(kSmall);
  g_middleDoc = std::make_unique<Document>(kMiddle);
  g_largeDoc = std::make_unique<Document>(g_large);
  bench::RegisterTimed("editor_posband/page_flip", BM_PageFlip, g_reps);
  bench::RegisterTimed("editor_posband/save_large_vs_small", BM_SaveLargeVsSmall, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_largeDoc.reset();
  g_middleDoc.reset();
  g_smallDoc.reset();
  SetMessageService(nullptr);
  return 0;
}
