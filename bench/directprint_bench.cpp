// The direct print of a document to PDF against Qt's own text document printing the same rows,
// in one run.
//
// The document: the invoice of 2,000 positions of the document print's benchmark (written untimed
// on files from the schemas). Ours: the direct print as the project tree starts it, in mode "K"
// (short texts) at the project's level with the default layout "Rechnung.FDC"; timed
// are the layout loaded and prepared, the chain fed band by band through the report engine and
// the pages written as a PDF. The peer builds the same rows (position number, quantity, unit,
// short text, unit price and total) as an HTML table in a QTextDocument and prints it with
// QTextDocument::print to a QPdfWriter.
//
// The counter "ratio" is ours / peer over the best run of each side. Target: ratio <= 2.
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>

#include "ControllTables.h"
#include "DocPrintFixture.h"
#include "bench_common.h"
#include "bench_textdoc.h"
#include "documents/core/DocViewDirect.h"
#include "report/core/ReportPainter.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using print_test::DocPrintProject;
using print_test::DocProjectShape;

size_t g_positions = 2000;
int g_reps = 3;
std::unique_ptr<DocPrintProject> g_project;

double RunOurs(const QString& pdf, size_t& pages) {
  const DocPrintProject::Scope scope(*g_project);
  print_test::DirectViews views(*g_project);
  const print::TDirectViews direct = views.Direct();
  print::TDirectOptions options;
  options.documentName = QStringLiteral("Rechnung");
  options.level = DocPrintProject::kLevel;
  print::TDocViewDirect::ApplyTextMode(options, u'K');
  const auto t0 = Clock::now();
  print::TDocViewDirect view(g_project->Controll(), g_project->ProjectPosition(), direct, options,
                             CurrentMessageService());
  const print::TReportPages result = view.RunToPages();
  QString error;
  if (result.pages.empty() || !print::WriteReportPdf(result, pdf, &error))
    Fail("the invoice did not print: " + g_project->AllMessages().toStdString() + " " +
         error.toStdString());
  const double seconds = Since(t0);
  pages = result.pages.size();
  return seconds;
}

// The peer: the rows as an HTML table printed to a PDF writer.
double RunPeer(const QString& pdf, size_t& pages) {
  return bench::PrintRowsAsTextDocument(g_project->Rows(), DocPrintProject::kLevel, false, pdf,
                                        pages);
}

void BM_DirectToPdf(benchmark::State& state) {
  bench::CompareWithTextDocument(state, g_project->Folder(), g_project->Rows().size(), g_reps,
                                 "direct print", RunOurs, RunPeer);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  try {
    g_project = std::make_unique<DocPrintProject>(DocProjectShape::Invoice(g_positions));
  } catch (const std::exception& e) {
    Fail(std::string("cannot build the invoice: ") + e.what());
  }
  bench::RegisterTimed("directprint/invoice_vs_textdocument", BM_DirectToPdf, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_project.reset();
  return 0;
}
