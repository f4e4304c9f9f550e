// The price reconciliation of a document of 5,000 positions against the plain round of the same
// work through record views, in one run.
//
// The files (made from the schemas): a project chain of 5,000 material positions linked in a
// shuffled order, so that each step lands elsewhere in the file, over 500 materials, and the
// empty parts-list and further catalogue files. Ours: ReconcileDocument from `ErstePos`, which per
// position reconciles the three levels with the catalogue (TPos_Kalk::ReconcilePosition),
// recalculates each level (CalcPosTotal) and stores the position. The peer walks the same chain,
// reads each position, looks its material up by key, writes the material's purchase price into
// the position's level-1 cost and stores it, all through record views. The counter "ratio" is
// ours / peer over the best run of each side. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "ControllKeys.h"
#include "RegionalGuard.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "calc/core/KalkSettings.h"
#include "calc/core/PosKalk.h"
#include "editor/core/PriceReconcile.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

// Main rescales this before WriteFiles reads it. Changing it afterwards would leave the files and
// the chain at the old length.
size_t g_positions = 5000;
constexpr size_t kMaterials = 500;
int g_reps = 3;
fs::path g_dir;
// File position of the first chain record. WriteFiles sets it and both sides start from it. 0
// stands for "no record" here as in the link fields, so it ends a walk.
uint32_t g_first = 0;

// Owns the eight record views. RunOurs passes raw pointers to them on in a TReconcileViews, so a
// Views must outlive every use of those.
struct Views {
  std::unique_ptr<TVAccess> fkt, pos, pma, mat, lei, ger, frm, lha;
};

fs::path File(const char* stem) {
  return g_dir / (std::string("WR_") + stem + "_1.DAT");
}

// Called anew by each side in each run, before its clock starts, so neither inherits the other's
// open views and opening is not timed. The POS view lies on the LTP file.
Views OpenViews() {
  Views v;
  v.fkt = bench::OpenSchemaView("FKT", "FKT_Table", g_dir, File("FKT"));
  v.pos = bench::OpenSchemaView("POS", "POS_Table", g_dir, File("LTP"));
  v.pma = bench::OpenSchemaView("PMA", "PMA_Table", g_dir, File("PMA"));
  v.mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, File("MAT"));
  v.lei = bench::OpenSchemaView("LEI", "LEI_Table", g_dir, File("LEI"));
  v.ger = bench::OpenSchemaView("GER", "GER_Table", g_dir, File("GER"));
  v.frm = bench::OpenSchemaView("FRM", "FRM_Table", g_dir, File("FRM"));
  v.lha = bench::OpenSchemaView("LHA", "LHA_Table", g_dir, File("LHA"));
  return v;
}

// The remainder keeps each key among the 500 materials written: positions 1, 501 and 1001 all name
// MAT1, and position 500 wraps to MAT0. Both sides fail on a material that is not found, so
// materials and positions must take their keys from here.
std::string Account(size_t n) {
  return "MAT" + std::to_string(n % kMaterials);
}

// The files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"FKT_Table", File("FKT")},
                                  {"POS_Table", File("LTP")},
                                  {"PMA_Table", File("PMA")},
                                  {"MAT_Table", File("MAT")},
                                  {"LEI_Table", File("LEI")},
                                  {"GER_Table", File("GER")},
                                  {"FRM_Table", File("FRM")},
                                  {"LHA_Table", File("LHA")}});
  Views v = OpenViews();
  // One transaction spans the inserts, the linking pass and the project record, so the chain is
  // committed as a whole.
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < kMaterials; ++n) {
    v.mat->Clear();
    v.mat->SetFieldValue("M_Konto", Account(n));
    // Prices run from 2.00 to 26.00 in steps of 0.25 and repeat after 97 materials: n = 100 leaves
    // 3 and gives 2.75.
    v.mat->SetFieldValue("Einkauf", 2.0 + double(n % 97) / 4);
    v.mat->SetFieldValue("KalkFaktor", 1.0 + double(n % 3));
    if (v.mat->Insert() != 0) Fail("insert into the material file failed");
  }
  std::vector<uint32_t> positions;
  for (size_t n = 1; n <= g_positions; ++n) {
    TVAccess& pos = *v.pos;
    pos.Clear();
    pos.SetFieldValue("KZ", std::string("P"));
    pos.SetFieldValue("KOMMNR", std::string("4711      "));
    pos.SetFieldValue("LOSNR", std::string("01"));
    pos.SetFieldValue("TITELNR", TControllKeys::JustifyKey(QStringLiteral("1"), 10).toStdString());
    pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(QString::number(n), 10).toStdString());
    pos.SetFieldValue("KENNUNG", std::string("M"));
    pos.SetFieldValue("POS_KONTO", Account(n));
    pos.SetFieldValue("EM", std::string("Stk"));
    // The half keeps the quantity above zero: n = 17 leaves 0 and gives 0.5.
    pos.SetFieldValue("MENGE01", double(n % 17) + 0.5);
    // Fills FAKTOR21, FAKTOR22 and FAKTOR23 with 1.2, 1.3 and 1.4, one factor for each level.
    for (int level = 1; level <= 3; ++level)
      pos.SetFieldValue("FAKTOR2" + std::to_string(level), 1.1 + 0.1 * level);
    pos.SetFieldValue("NACHTRAG", std::string("False"));
    if (pos.Insert() != 0) Fail("insert into the chain file failed");
    // The position is known only after the insert, and the links are made of these values.
    positions.push_back(pos.Position());
  }
  // The fixed seed gives the same order on each run of one build, so timings can be compared
  // between runs.
  std::shuffle(positions.begin(), positions.end(), std::mt19937(4711));
  // Linking needs a second pass, because a record's successor in the shuffled order may have been
  // inserted long after it. For the order 30, 10, 20 the record at 10 gets VOR 30, SELBST 10 and
  // NAECHST 20. The first record has VOR 0 and the last NAECHST 0.
  for (size_t i = 0; i < positions.size(); ++i) {
    v.pos->SetPosition(positions[i]);
    if (v.pos->GetDirect() != 0) Fail("cannot read a position");
    v.pos->SetFieldValue("VOR", int64_t(i ? positions[i - 1] : 0));
    v.pos->SetFieldValue("SELBST", int64_t(positions[i]));
    v.pos->SetFieldValue("NAECHST", int64_t(i + 1 < positions.size() ? positions[i + 1] : 0));
    if (v.pos->Update() != 0) Fail("cannot link a position");
  }
  v.fkt->Clear();
  v.fkt->SetFieldValue("KEY", std::string("4711"));
  v.fkt->SetFieldValue("ERSTEPOS", int64_t(positions.front()));
  if (v.fkt->Insert() != 0) Fail("cannot insert the project");
  if (transaction.Commit() != 0) Fail("cannot commit");
  g_first = positions.front();
}

// Times ReconcileDocument alone. Opening the views and reading the project record come before the
// clock starts.
double RunOurs(size_t& positions) {
  Views v = OpenViews();
  v.fkt->SetIndexNumber(0);
  v.fkt->Clear();
  v.fkt->SetFieldValue("KEY", std::string("4711"));
  // Makes the project the current record of the fkt view before that view is handed over. The key
  // is the same unpadded text WriteFiles inserted.
  if (v.fkt->GetEqual() != 0) Fail("cannot read the project");
  TPos_Kalk kalk{calc::KalkSettings{}};
  editor::TReconcileViews views{v.fkt.get(), v.pos.get(), v.pma.get(), v.lha.get(),
                                v.frm.get(), v.ger.get(), v.lei.get(), v.mat.get()};
  const auto t0 = Clock::now();
  const editor::TReconcileResult result =
      editor::ReconcileDocument(kalk, views, QStringLiteral("4711"), g_first, 1);
  const double seconds = Since(t0);
  // A walk that stops early, fails to store or misses a material does less work and would look
  // fast, so such a run ends the benchmark instead of giving a time.
  if (result.outcome != projects::ChainOutcome::kEnd || result.storeFailed ||
      !result.missing.isEmpty())
    Fail("the reconciliation did not walk the whole chain");
  positions = result.positions;
  return seconds;
}

// Does one direct read, one key lookup and one update per position. It changes only NETTO21, so
// the links stay as WriteFiles set them for the next run.
double RunPeer(size_t& positions) {
  Views v = OpenViews();
  TVAccess& pos = *v.pos;
  TVAccess& mat = *v.mat;
  mat.SetIndexNumber(0);
  const auto t0 = Clock::now();
  positions = 0;
  // The step is the last statement of the body, which takes the next position from the record just
  // stored.
  for (uint32_t at = g_first; at != 0;) {
    pos.SetPosition(at);
    if (pos.GetDirect() != 0) Fail("the peer cannot read a position");
    mat.Clear();
    mat.SetFieldValue("M_Konto", pos.FieldText("POS_KONTO"));
    if (mat.GetEqual() != 0) Fail("the peer misses a material");
    pos.SetFieldValue("NETTO21", mat.FieldValue("Einkauf"));
    if (pos.Update() != 0) Fail("the peer cannot store a position");
    ++positions;
    const TFieldValue next = pos.FieldValue("NAECHST");
    // A link that does not hold an int64_t ends the walk just as 0 does. The shorter count then
    // differs from that of the other side, which BM_Reconcile checks.
    at = std::holds_alternative<int64_t>(next) ? uint32_t(std::get<int64_t>(next)) : 0;
  }
  return Since(t0);
}

void BM_Reconcile(benchmark::State& state) {
  double bestOurs = 0, bestPeer = 0;
  size_t ours = 0, peer = 0;
  for (auto _ : state) {
    const double o = RunOurs(ours);
    const double p = RunPeer(peer);
    // Only our time goes to the library as the iteration time. The peer shows up in the counters
    // and the printed line.
    state.SetIterationTime(o);
    // 0 means that no run has been timed yet, so the first time is taken whatever it is.
    if (bestOurs == 0 || o < bestOurs) bestOurs = o;
    if (bestPeer == 0 || p < bestPeer) bestPeer = p;
  }
  // The ratio means something only for equal work. The counts compared are those of the last
  // iteration.
  if (ours != peer) Fail("the two sides walked different chains");
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["positions"] = double(ours);
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions, best of %d runs: reconciliation %.1f ms, read-look-up-store round %.1f ms "
      "(ratio %.2f, target <= 2)\n",
      ours, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // A default-constructed QLocale follows this from here on, so it is set before any file is
  // written or price calculated.
  QLocale::setDefault(GermanLocale());
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Stays in scope to the end of main, because every run opens the files below it again.
  const bench::TempDir dir("werkora_editor_reconcile_bench");
  g_dir = dir.path();
  // Has to come after the scaling, which sets the chain's length, and before the benchmarks run,
  // which need g_first.
  WriteFiles();
  bench::RegisterTimed("editor/reconcile_vs_read_lookup_store", BM_Reconcile, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
