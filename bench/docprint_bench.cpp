// A document print to PDF against Qt's own text document printing the same rows, in one run.
//
// The document: an invoice of 2,000 positions in 80 titles over 2 lots, each position with a long
// text of four lines (plain or RTF), every second one with a parts list, the last position of 50
// titles a percentage position over the positions of its title (written untimed on files from
// the schemas through the record-access kit, priced by the position calculation). Ours: the
// document print run with the default layout "Rechnung.FDC" and "Langtext" and "Stücklistenpos."
// ticked; timed is "&Drucken": the project record prepared and stored, the layout loaded and
// prepared, the chain walked band by band through the report engine and the pages written as a
// PDF. The peer builds the same rows (position number, quantity, unit, short and long text, unit
// price and total) as an HTML table in a QTextDocument and prints it with QTextDocument::print to
// a QPdfWriter.
//
// The counter "ratio" is ours / peer over the best run of each side; "pages" and "peer_pages"
// tell how much paper each side made. Target: ratio <= 2.
//
// The second benchmark prints the same invoice booked ("verbuchen" and "Material verbuchen"
// ticked, statistics on: journal entry, stock and statistics of every item, each run overwriting
// what the run before booked) against the same print without booking, in one run. Target:
// ratio <= 1.5.
//
// The third prints the invoice as a final invoice with the lot and title sums, both recaps and the
// settlement ticked, against the same peer. Target: ratio <= 2.
//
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
#include <memory>
#include <stdexcept>

#include "DocPrintFixture.h"
#include "MessageService.h"
#include "bench_common.h"
#include "bench_textdoc.h"
#include "documents/core/DocPrintRun.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using print_test::DocPrintProject;
using print_test::DocProjectShape;

size_t g_positions = 2000;
int g_reps = 3;
std::unique_ptr<DocPrintProject> g_project;

struct Sides {
  double ours = 0, peer = 0;
  size_t pages = 0, peerPages = 0;
};

// What a run prints beyond the plain invoice.
enum class Extras {
  None,
  Booked,  // booked, every question answered Yes
  Summed,  // the final invoice with lot and title sums, both recaps and the settlement
};

// Ours: "&Drucken" of a run made beforehand.
double RunOurs(const QString& pdf, size_t& pages, Extras extras = Extras::None) {
  const bool book = extras == Extras::Booked;
  const bool summed = extras == Extras::Summed;
  const QString kind = summed ? QStringLiteral("SchlussRech") : QStringLiteral("Rechnung");
  const DocPrintProject::Scope scope(*g_project);
  print::TDocFirmSettings firm;
  if (book) {
    firm.Stat_MAT = firm.Stat_LEI = firm.Stat_LOHN = true;
    if (auto* messages = dynamic_cast<RecordingMessageService*>(&CurrentMessageService()))
      for (int i = 0; i < 10; ++i) messages->QueueAnswer(MessageAnswer::Yes);
  }
  print::TDocPrintRun run(g_project->Controll(), CurrentMessageService(), firm);
  run.SetLayoutFile(g_project->LayoutFile(kind + QStringLiteral(".FDC")));
  run.SetOutputPdf(pdf);
  run.SetDocument(g_project->ProjectPosition(), kind, 0, 0);
  run.PrepareKind(kind);
  run.Options().SetChecked("LangtextBox", true);
  run.Options().SetChecked("ZuweisungBox", true);
  run.Options().SetChecked("VerbuchBox", book);
  run.Options().SetChecked("MaterialBox", book);
  for (const char* box : {"LosSummeBox", "TitelSummeBox", "LosZusBox", "TitelZusBox", "AbrechnBox"})
    run.Options().SetChecked(box, summed);
  const auto t0 = Clock::now();
  const print::TDocRunOutcome outcome = run.PrintClick();
  const double seconds = Since(t0);
  if (outcome != print::TDocRunOutcome::Done)
    Fail("the invoice did not print: " + g_project->AllMessages().toStdString());
  pages = run.LastPages().pages.size();
  if (pages < 2) Fail("the invoice printed " + std::to_string(pages) + " pages");
  if (book && !run.State().Booked)
    Fail("the invoice was not booked: " + g_project->AllMessages().toStdString());
  return seconds;
}

// The peer: the rows as an HTML table printed to a PDF writer.
double RunPeer(const QString& pdf, size_t& pages) {
  return bench::PrintRowsAsTextDocument(g_project->Rows(), DocPrintProject::kLevel, true, pdf,
                                        pages);
}

void ToPdf(benchmark::State& state, Extras extras, const char* what) {
  bench::CompareWithTextDocument(
      state, g_project->Folder(), g_project->Rows().size(), g_reps, what,
      [extras](const QString& pdf, size_t& pages) { return RunOurs(pdf, pages, extras); }, RunPeer);
}

void BM_InvoiceToPdf(benchmark::State& state) {
  ToPdf(state, Extras::None, "document print");
}

void BM_SummedToPdf(benchmark::State& state) {
  ToPdf(state, Extras::Summed, "final invoice with sums, recaps and settlement");
}

void BM_InvoiceBooked(benchmark::State& state) {
  Sides best;
  const QString pdf = g_project->Folder() + QStringLiteral("/booked.pdf");
  for (auto _ : state) {
    size_t pages = 0, plainPages = 0;
    const double booked = RunOurs(pdf, pages, Extras::Booked);
    const double plain = RunOurs(pdf, plainPages);
    state.SetIterationTime(booked);
    if (best.ours == 0 || booked < best.ours) best.ours = booked, best.pages = pages;
    if (best.peer == 0 || plain < best.peer) best.peer = plain, best.peerPages = plainPages;
  }
  state.counters["booked_ms"] = best.ours * 1e3;
  state.counters["plain_ms"] = best.peer * 1e3;
  state.counters["ratio"] = best.ours / best.peer;
  std::printf(
      "\n%zu positions, best of %d runs: printed and booked %.1f ms, printed alone %.1f ms "
      "(ratio %.2f, target <= 1.5)\n",
      g_project->Rows().size(), g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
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
  bench::RegisterTimed("docprint/invoice_vs_textdocument", BM_InvoiceToPdf, g_reps);
  bench::RegisterTimed("docprint/booked_vs_plain", BM_InvoiceBooked, g_reps);
  bench::RegisterTimed("docprint/summed_vs_textdocument", BM_SummedToPdf, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_project.reset();
  return 0;
}
