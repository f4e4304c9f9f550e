// The partial invoice release table's full load against a plain walk over the same chain, in one
// run.
//
// The project: 5,000 positions in 200 titles of one lot (the print tests' project fixture, no
// texts, parts lists or measurements), written untimed on files from the schemas. Ours: the
// release's load of all rows (the chain walked by the projects' chain walker, each position's
// number, both designation lines and its 41 quantities read into the row store). The peer: the
// same chain followed by GetDirect at NAECHST on a view of the chain file, reading the same
// fields by index into a plain vector.
//
// The counter "ratio" is ours / peer over the best run of each side. Target: ratio <= 1.5.
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <array>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

#include "DocPrintFixture.h"
#include "bench_common.h"
#include "documents/core/PartialRelease.h"
#include "projectdata/core/DocJournal.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using print_test::DocPrintProject;
using print_test::DocProjectShape;

size_t g_positions = 5000;
int g_reps = 3;
std::unique_ptr<DocPrintProject> g_project;

double Number(const TFieldValue& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const int64_t* i = std::get_if<int64_t>(&value)) return double(*i);
  return 0;
}

struct PlainRow {
  QString posNr, posBez1, posBez2;
  uint32_t position = 0;
  std::array<double, print::kQuantityColumns> menge{};
};

double RunOurs(TVAccess& fkt, size_t& rows) {
  print::TPartialRelease release(g_project->Controll(), CurrentMessageService());
  const auto t0 = Clock::now();
  release.LoadRows(fkt, true);
  const double seconds = Since(t0);
  rows = release.Rows().size();
  return seconds;
}

double RunPeer(TVAccess& fkt, TVAccess& pos, size_t& rows) {
  const auto t0 = Clock::now();
  const int kz = pos.FieldIndex("KZ"), naechst = pos.FieldIndex("NAECHST");
  const int posNr = pos.FieldIndex("POSNR"), bez1 = pos.FieldIndex("POSBEZ1"),
            bez2 = pos.FieldIndex("POSBEZ2");
  std::array<int, print::kQuantityColumns> menge{};
  for (int n = 0; n < print::kQuantityColumns; ++n)
    menge[size_t(n)] =
        pos.FieldIndex(QStringLiteral("MENGE%1").arg(n + 1, 2, 10, QChar(u'0')).toStdString());
  std::vector<PlainRow> store;
  uint32_t at = uint32_t(Number(fkt.FieldValue("ERSTEPOS")));
  while (at != 0) {
    pos.SetPosition(at);
    if (pos.GetDirect() != 0) break;
    if (pos.FieldText(kz) == "P") {
      PlainRow row;
      row.posNr = QString::fromStdString(pos.FieldText(posNr)).trimmed();
      row.posBez1 = QString::fromStdString(pos.FieldText(bez1)).trimmed();
      row.posBez2 = QString::fromStdString(pos.FieldText(bez2)).trimmed();
      row.position = at;
      for (int n = 0; n < print::kQuantityColumns; ++n)
        row.menge[size_t(n)] = Number(pos.FieldValue(menge[size_t(n)]));
      store.push_back(std::move(row));
    }
    at = uint32_t(Number(pos.FieldValue(naechst)));
  }
  const double seconds = Since(t0);
  rows = store.size();
  return seconds;
}

void BM_FullLoad(benchmark::State& state) {
  const DocPrintProject::Scope scope(*g_project);
  TVAccess fkt("BENCHFKT"), pos("BENCHPOS");
  if (!print::OpenCatalogueView(g_project->Controll(), kTableProject, fkt) ||
      !print::OpenCatalogueView(g_project->Controll(), kTablePosition, pos))
    Fail("cannot open the project or the chain file");
  fkt.SetPosition(g_project->ProjectPosition());
  if (fkt.GetDirect() != 0) Fail("cannot read the project");
  double ours = 0, peer = 0;
  for (auto _ : state) {
    size_t rows = 0, peerRows = 0;
    const double o = RunOurs(fkt, rows);
    const double p = RunPeer(fkt, pos, peerRows);
    if (rows != g_project->Rows().size() || peerRows != rows)
      Fail("loaded " + std::to_string(rows) + " rows, the walk " + std::to_string(peerRows));
    state.SetIterationTime(o);
    if (ours == 0 || o < ours) ours = o;
    if (peer == 0 || p < peer) peer = p;
  }
  state.counters["ours_ms"] = ours * 1e3;
  state.counters["peer_ms"] = peer * 1e3;
  state.counters["ratio"] = ours / peer;
  std::printf(
      "\n%zu positions, best of %d runs: release table %.1f ms, GetDirect walk %.1f ms "
      "(ratio %.2f, target <= 1.5)\n",
      g_project->Rows().size(), g_reps, ours * 1e3, peer * 1e3, ours / peer);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  DocProjectShape shape;
  shape.positions = g_positions;
  shape.lots = 1;
  shape.titles = std::max<size_t>(1, g_positions / 25);
  shape.percent = 0;
  shape.specials = false;
  shape.longTextLines = 0;
  shape.partsEvery = 0;
  shape.measureEvery = 0;
  shape.kind = QStringLiteral("Rechnung");
  try {
    g_project = std::make_unique<DocPrintProject>(shape);
  } catch (const std::exception& e) {
    Fail(std::string("cannot build the project: ") + e.what());
  }
  bench::RegisterTimed("release/full_load_vs_getdirect", BM_FullLoad, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_project.reset();
  return 0;
}
