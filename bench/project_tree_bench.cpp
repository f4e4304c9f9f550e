// The position tree of a project, as the document chooser and the explorer build it, against plain
// SQLite walking the same links and building the same tree.
//
// A project of 10,000 positions in 10 lots of 10 titles each (10,110 chain records, 1498 bytes,
// made from the schemas of the chain file's views), inserted in a shuffled order and linked in
// the order of lots, titles and positions, so that each step lands elsewhere in the file. Ours:
// BuildPositionTree through the positions view, every lot and title read again through its own
// view at the same position. The peer: a SQLite table keyed by position holding the same records
// (kind, next position, number and name as columns, the record image behind them), walked by one
// rowid lookup per record that reads the kind, the next position and the two texts, and building
// the same nodes with the same texts. The counter "ratio" is ours / SQLite over the best run of
// each side. Target: <= 4.
//
// Each SQLite lookup runs as its own statement, so that it sees what others committed, as every
// engine call does. Beside it, to show where the time goes: the chain walk alone (the chain
// walker through the positions view, no texts).
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "VAccess.h"
#include "bench_chain.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "projectdata/core/ChainWalker.h"
#include "projects/core/PositionTree.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::KeepShortest;
using bench::Since;
using projects::PositionNode;
using projects::PositionTree;

constexpr size_t kLots = 10;
constexpr size_t kTitlesPerLot = 10;
const QString kRoot = QStringLiteral("4711 Neubau Wohnanlage");

size_t g_positions = 10000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_first = 0;
size_t g_records = 0;

struct Record {
  char kz;
  std::string nr;
  std::string name;
};

// The project in chain order: each lot, its titles, each title's share of the positions.
std::vector<Record> Project() {
  std::vector<Record> records;
  const size_t titles = kLots * kTitlesPerLot;
  size_t position = 0;
  for (size_t l = 1; l <= kLots; ++l) {
    records.push_back({'L', std::to_string(l), "Bauabschnitt " + std::to_string(l)});
    for (size_t t = 1; t <= kTitlesPerLot; ++t) {
      const size_t title = (l - 1) * kTitlesPerLot + t;
      records.push_back({'T', std::to_string(l) + "." + std::to_string(t),
                         "Gewerk " + std::to_string(title) + " Rohbauarbeiten"});
      const size_t end = g_positions * title / titles;
      for (; position < end; ++position)
        records.push_back({'P', std::to_string(position + 1),
                           "Mauerwerk aus Kalksandstein Nr. " + std::to_string(position + 1)});
    }
  }
  return records;
}

// Both files, written once (untimed): the records through their views in a shuffled order, then
// their links in chain order; the peer gets the same records, positions and links.
void WriteFiles() {
  const auto [positions, lots, titles] = bench::WriteChainFile(g_dir);

  const std::vector<Record> records = Project();
  g_records = records.size();
  const std::vector<uint32_t> at =
      bench::InsertShuffled<Record>(records, [&](const Record& r, size_t i) -> TVAccess& {
        TVAccess& view = r.kz == 'L' ? *lots : r.kz == 'T' ? *titles : *positions;
        view.Clear();
        view.SetFieldValue("KZ", std::string(1, r.kz));
        view.SetFieldValue("KOMMNR", std::string("4711      "));
        view.SetFieldValue(r.kz == 'L' ? "LOSNR" : r.kz == 'T' ? "TITELNR" : "POSNR", r.nr);
        view.SetFieldValue(r.kz == 'L' ? "L_BEZ1" : r.kz == 'T' ? "T_BEZ1" : "POSBEZ1", r.name);
        if (r.kz == 'P') view.SetFieldValue("MENGE01", double(i) / 4);
        return view;
      });
  g_first = at.front();

  sqlite3* db = bench::OpenChainPeer(
      g_dir,
      "CREATE TABLE chain(pos INTEGER PRIMARY KEY, kz TEXT NOT NULL, naechst INTEGER,"
      " nr TEXT NOT NULL, bez TEXT NOT NULL, data BLOB NOT NULL);");
  sqlite3_stmt* insert = bench::Prepare(db, "INSERT INTO chain VALUES(?, ?, ?, ?, ?, ?)");
  bench::LinkChain(*positions, at, db, insert,
                   [&](size_t i, uint32_t self, uint32_t naechst, const uint8_t* record) {
                     const Record& r = records[i];
                     sqlite3_bind_int64(insert, 1, self);
                     sqlite3_bind_text(insert, 2, &r.kz, 1, SQLITE_TRANSIENT);
                     sqlite3_bind_int64(insert, 3, naechst);
                     bench::BindText(insert, 4, r.nr);
                     bench::BindText(insert, 5, r.name);
                     sqlite3_bind_blob(insert, 6, record, int(positions->RecordLength()),
                                       SQLITE_TRANSIENT);
                   });
}

// The peer's tree: the same walk, rule and texts on the SQLite table.
PositionTree PeerTree(sqlite3_stmt* step) {
  PositionTree tree;
  tree.rootText = kRoot;
  int lot = -1, title = -1;
  for (int64_t pos = g_first; pos != 0;) {
    sqlite3_bind_int64(step, 1, pos);
    if (sqlite3_step(step) != SQLITE_ROW) Fail("SQLite lost the chain");
    const char kz = char(sqlite3_column_text(step, 0)[0]);
    PositionNode node;
    node.position = uint32_t(pos);
    QString text = bench::ColumnText(step, 2);
    text.append(u' ');
    text.append(bench::ColumnText(step, 3));
    if (kz == 'L') {
      node.kind = PositionNode::Kind::kLot;
      lot = int(tree.nodes.size());
    } else if (kz == 'T') {
      node.kind = PositionNode::Kind::kTitle;
      node.parent = lot;
      title = int(tree.nodes.size());
    } else {
      node.parent = title;
      text.append(u'\\');
      text.append(QString::number(uint32_t(pos)));
    }
    node.text = std::move(text);
    tree.nodes.push_back(std::move(node));
    pos = sqlite3_column_int64(step, 1);
    sqlite3_reset(step);
  }
  return tree;
}

bool SameTrees(const PositionTree& a, const PositionTree& b) {
  if (a.nodes.size() != b.nodes.size() || a.rootText != b.rootText) return false;
  for (size_t i = 0; i < a.nodes.size(); ++i) {
    const PositionNode &x = a.nodes[i], &y = b.nodes[i];
    if (x.kind != y.kind || x.parent != y.parent || x.position != y.position || x.text != y.text)
      return false;
  }
  return true;
}

void BM_ProjectTree(benchmark::State& state) {
  const auto [positions, lots, titles] = bench::OpenChainViews(g_dir);

  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* step = nullptr;
  sqlite3_prepare_v2(db, "SELECT kz, naechst, nr, bez FROM chain WHERE pos = ?", -1, &step,
                     nullptr);

  double bestOurs = 0, bestPeer = 0, bestWalk = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const PositionTree ours =
        projects::BuildPositionTree(*positions, *lots, *titles, g_first, kRoot);
    const double built = Since(t0);
    if (ours.nodes.size() != g_records || ours.outcome != projects::ChainOutcome::kEnd)
      Fail("the tree holds " + std::to_string(ours.nodes.size()) + " nodes");

    t0 = Clock::now();
    const PositionTree peer = PeerTree(step);
    const double peerTime = Since(t0);
    if (!SameTrees(ours, peer)) Fail("the trees disagree");

    t0 = Clock::now();
    projects::VAccessChainSource source(*positions);
    projects::ChainWalker walker(source, g_first);
    while (walker.Next()) {
    }
    const double walked = Since(t0);
    if (walker.Count() != g_records) Fail("the walk lost records");

    state.SetIterationTime(built);
    KeepShortest(bestOurs, built);
    KeepShortest(bestPeer, peerTime);
    KeepShortest(bestWalk, walked);
  }
  const double records = double(g_records);
  state.counters["tree_ns_per_record"] = bestOurs * 1e9 / records;
  state.counters["sqlite_ns_per_record"] = bestPeer * 1e9 / records;
  state.counters["ratio"] = bestOurs / bestPeer;
  state.counters["walk_ns_per_record"] = bestWalk * 1e9 / records;
  std::printf(
      "\nposition tree of %zu positions (%zu records), best of %d runs, ns per record: tree %.0f, "
      "SQLite %.0f (ratio %.2f, target <= 4); the chain walk alone %.0f\n",
      g_positions, g_records, g_reps, bestOurs * 1e9 / records, bestPeer * 1e9 / records,
      bestOurs / bestPeer, bestWalk * 1e9 / records);
  sqlite3_finalize(step);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  g_positions = bench::ScaledCount(g_positions, kLots * kTitlesPerLot, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_project_tree_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("project_tree/tree_vs_sqlite", BM_ProjectTree, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
