// The calculation print of a large project to PDF against the report engine's plain list run over
// the same records to PDF, in one run.
//
// The project: 5,000 positions in 200 titles over 2 lots, each with a long text of four lines,
// every second one with a parts list, the last position of 50 titles a percentage position
// (written untimed on files from the schemas, priced by the position calculation; the print
// tests' project fixture), with the default layouts in the form folder. Ours: the calculation
// print window on the project, a built-in layout chosen, "&Anzeigen" timed: the layout loaded and
// prepared, the chain walked row by row with every position recalculated and its values written,
// the bands recorded by the report engine and the pages written as a PDF by the preview output.
// The layout is the general position list "Positionsliste.FR9", which prints the same rows as the
// peer (lots and titles as headers, each position as one line). The peer: a plain list layout (a
// page header, a detail band with position number, quantity, unit, short text, unit price and
// total) run by the layout chooser's own list run, which walks the same chain file on its first
// key, one row per record, written as a PDF the same way.
//
// The counter "ratio" is ours / peer over the best run of each side; "pages" and "peer_pages"
// tell how much paper each side made. Target: ratio <= 2.5.
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "DocPrintFixture.h"
#include "MessageService.h"
#include "VAccess.h"
#include "bench_common.h"
#include "calc/forms/KlkPrint.h"
#include "report/core/DefaultLayoutBuilder.h"
#include "report/core/LayoutCodec.h"
#include "report/core/ReportEngine.h"
#include "report/core/ReportOutput.h"
#include "report/core/ReportPainter.h"
#include "report/core/WKGetReport.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using print_test::DocPrintProject;
using print_test::DocProjectShape;

size_t g_positions = 5000;
int g_reps = 3;
std::unique_ptr<DocPrintProject> g_project;

const QString kPeerLayout = QStringLiteral("Liste.FR9");

// The preview of the print window: writes the pages as a PDF and keeps how many there were.
class PdfPreview : public print::TReportOutput {
 public:
  QString file;
  size_t pages = 0;
  void Preview(const print::TReportPages& report, const print::TPreviewOptions&) override {
    Write(report);
  }
  void Print(const print::TReportPages& report) override { Write(report); }

 private:
  void Write(const print::TReportPages& report) {
    QString error;
    if (!print::WriteReportPdf(report, file, &error)) Fail("no PDF: " + error.toStdString());
    pages = report.pages.size();
  }
};

QString PeerFolder() {
  return g_project->Folder() + QStringLiteral("/peer/");
}

// The peer's plain list: the columns of the position lists, one band per record.
void WritePeerLayout() {
  using namespace print::layoutkit;
  print::TWKLayoutForm form;
  TLayoutBuilder b(form);
  print::TWKQuickRep& report = b.Report(QStringLiteral("Positionen"), false);
  report.hasPageHeader = report.hasDetail = true;
  print::TQRBand& header = b.Band(print::TQRBandType::rbPageHeader, {}, 12);
  b.Label(header, QStringLiteral("Positionsliste"), 5, 1, 120, kPt14, print::fsBold);
  b.PageNumber(header, 165, 3, 30);
  print::TQRBand& detail = b.Band(print::TQRBandType::rbDetail, {}, 5);
  const QString base = QStringLiteral("Position");
  b.Field(detail, {}, base, QStringLiteral("POSNR"), 5, 0.5, 22, kPt9);
  print::TWKDBLabel& quantity = b.Field(detail, {}, base, QStringLiteral("MENGE01"), 28, 0.5, 20,
                                        kPt9, 0, print::TAlignment::taRightJustify);
  quantity.Datatype = print::TPictureDataType::pftDouble;
  quantity.Format = S(kQuantityMask);
  b.Field(detail, {}, base, QStringLiteral("EM"), 49, 0.5, 12, kPt9);
  b.Field(detail, {}, base, QStringLiteral("POSBEZ1"), 62, 0.5, 66, kPt9);
  for (auto [field, left] : {std::pair{"PREIS2", 130.0}, std::pair{"GESAMT", 156.0}}) {
    print::TWKDBLabel& amount = b.Field(detail, {}, base, S(field), left, 0.5, 25, kPt9, 0,
                                        print::TAlignment::taRightJustify);
    amount.Datatype = print::TPictureDataType::pftDouble;
    amount.Format = S(kPricedMask);
  }
  QDir().mkpath(PeerFolder());
  QString error;
  if (!print::WriteLayoutFile(PeerFolder() + kPeerLayout, form, &error))
    Fail("cannot write the peer's layout: " + error.toStdString());
}

// Ours: "&Anzeigen" of the print window on the layout, with the options set.
double RunOurs(const QString& layout, const QString& pdf, size_t& pages) {
  const DocPrintProject::Scope scope(*g_project);
  PdfPreview preview;
  preview.file = pdf;
  TKlkPrintServices services;
  services.Controll = &g_project->Controll();
  services.Output = &preview;
  TKlkPrint form(services);
  if (!form.OpenProject(g_project->ProjectPosition(), DocPrintProject::kLevel, 0))
    Fail("the project does not open");
  form.show();
  QApplication::processEvents();
  auto* files = form.findChild<QListWidget*>(QStringLiteral("FileList"));
  const QList<QListWidgetItem*> items = files->findItems(layout, Qt::MatchFixedString);
  if (items.isEmpty()) Fail("no layout " + layout.toStdString());
  emit files->itemClicked(items.front());
  const auto t0 = Clock::now();
  form.Anzeigen();
  const double seconds = Since(t0);
  pages = preview.pages;
  if (pages < 2)
    Fail("the calculation printed " + std::to_string(pages) +
         " pages: " + g_project->AllMessages().toStdString());
  return seconds;
}

// The peer: the chooser's list run over the chain file on its first key.
double RunPeer(const QString& pdf, size_t& pages) {
  const DocPrintProject::Scope scope(*g_project);
  TVAccess positions("POS_Liste");
  positions.SetTableName("POS_Table");
  if (!g_project->Controll().OpenTable(kTablePosition, positions))
    Fail("cannot open the chain file");
  const auto t0 = Clock::now();
  print::TWKGetReport chooser(CurrentMessageService());
  chooser.SetDirectory(PeerFolder());
  chooser.VAccess1 = &positions;
  chooser.IndexNumber = 0;
  if (!chooser.LoadLayoutByName(kPeerLayout) || !chooser.Report()) Fail("the peer has no report");
  print::TReportEngine engine;
  const print::TReportPages report = engine.Run(*chooser.Report());
  QString error;
  if (!print::WriteReportPdf(report, pdf, &error)) Fail("no PDF: " + error.toStdString());
  const double seconds = Since(t0);
  pages = report.pages.size();
  return seconds;
}

void Compare(benchmark::State& state, const QString& layout) {
  double bestOurs = 0, bestPeer = 0;
  size_t ourPages = 0, peerPages = 0;
  const QString ourPdf = g_project->Folder() + QStringLiteral("/ours.pdf");
  const QString peerPdf = g_project->Folder() + QStringLiteral("/peer.pdf");
  for (auto _ : state) {
    size_t pages = 0, otherPages = 0;
    const double o = RunOurs(layout, ourPdf, pages);
    const double p = RunPeer(peerPdf, otherPages);
    state.SetIterationTime(o);
    if (bestOurs == 0 || o < bestOurs) bestOurs = o, ourPages = pages;
    if (bestPeer == 0 || p < bestPeer) bestPeer = p, peerPages = otherPages;
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["pages"] = double(ourPages);
  state.counters["peer_pages"] = double(peerPages);
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions, best of %d runs: calculation print (%s) %.1f ms for %zu pages, plain list "
      "run %.1f ms for %zu pages (ratio %.2f, target <= 2.5)\n",
      g_project->Rows().size(), g_reps, qPrintable(layout), bestOurs * 1e3, ourPages,
      bestPeer * 1e3, peerPages, bestOurs / bestPeer);
}

void BM_GeneralList(benchmark::State& state) {
  Compare(state, QStringLiteral("Positionsliste.FR9"));
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    g_project = std::make_unique<DocPrintProject>(DocProjectShape::Invoice(g_positions));
  } catch (const std::exception& e) {
    Fail(std::string("cannot build the project: ") + e.what());
  }
  WritePeerLayout();
  bench::RegisterTimed("calcprint/general_list_vs_plain_list", BM_GeneralList, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_project.reset();
  return 0;
}
