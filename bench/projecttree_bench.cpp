// The project position tree of the tender and project order windows, loaded from the chain file,
// against plain SQLite walking the same links and building the same rows.
//
// A project of 10,000 chain records (10 lots of 10 titles, the rest positions of all states, with
// a position text after every tenth), inserted in a shuffled order and linked in chain order, so
// that each step lands elsewhere in the file. Ours: ReadProjectPositionTree through the positions
// view (the ChainWalker, the shared numbering, every field the tree shows), each lot and title read
// again through its own view for its descriptions. The peer: a SQLite table keyed by position
// with the same fields as columns, walked by one rowid lookup per record, building the same rows
// with the same numbering. Each lookup is its own statement, as every engine call is. The counter
// "ratio" is ours / SQLite over the best run of each side. Target: <= 2.
//
// WK_BENCH_SCALE scales the record count (default 1), WK_BENCH_REPS the runs (default 5).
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
#include "projects/core/ProjectPositionTree.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;
using projects::ProjectPositionTree;
using projects::ProjectTreeRow;

// Ten lots and a hundred titles take 110 records of the project; Project() subtracts them from
// g_records without a check, so g_records must never be below 110 or the unsigned difference wraps
// around.
constexpr size_t kLots = 10;
constexpr size_t kTitlesPerLot = 10;
// Padded with six blanks to ten characters. PeerTree() hands the number on untrimmed and
// SameRows() compares it, so the padding must come back alike on both sides.
const std::string kKommNr = "4711      ";

size_t g_records = 10000;
int g_reps = 5;
fs::path g_dir;
// Position of the first chain record, set by WriteFiles(). Both walks start here, and a next link
// of 0 ends them.
uint32_t g_first = 0;

// Filled by position in Project(), so the order of the members matters. Lots and titles give only
// the first six and leave quantity, price and state at 0.
struct Record {
  char kz;
  std::string losNr, titelNr, posNr, bez1, bez2, em;
  double menge = 0, epreis = 0;
  int statDr = 0;
};

// The project in chain order.
std::vector<Record> Project() {
  std::vector<Record> records;
  const size_t titles = kLots * kTitlesPerLot;
  // By default 10,000 - 10 - 100 = 9,890 positions, texts among them.
  const size_t positions = g_records - kLots - titles;
  size_t position = 0;
  for (size_t l = 1; l <= kLots; ++l) {
    const std::string lot = std::to_string(l);
    records.push_back({'L', lot, "", "", "Bauabschnitt " + lot, "Haus " + lot});
    for (size_t t = 1; t <= kTitlesPerLot; ++t) {
      const size_t title = (l - 1) * kTitlesPerLot + t;
      const std::string nr = lot + "." + std::to_string(t);
      records.push_back({'T', lot, nr, "", "Gewerk " + std::to_string(title), "Rohbau"});
      // The running end spreads the positions evenly without losing a remainder: title 1 stops at
      // 9890 * 1 / 100 = 98, title 2 at 197, and title 100 at exactly 9890. The counter runs on
      // across titles and lots, so the position numbers are unique in the project.
      for (const size_t end = positions * title / titles; position < end; ++position) {
        // Positions 9, 19, 29 and so on become texts. Their index modulo 5 is 4, so a text has
        // state 7, while the other positions take all the states of the list.
        const bool text = position % 10 == 9;
        static constexpr int kStates[] = {0, 0, 3, 5, 7};
        // Quantities are quarters and prices end in .5, which binary doubles hold exactly:
        // position 5 gets 1.25 and 5.5. That lets SameRows() compare quantities with a plain !=.
        records.push_back({text ? 'X' : 'P', lot, nr, std::to_string(position + 1),
                           "Mauerwerk aus Kalksandstein Nr. " + std::to_string(position + 1),
                           "d = 17,5 cm", "m2", double(position % 97) / 4,
                           double(position % 13) + 0.5, kStates[position % 5]});
      }
    }
  }
  return records;
}

// Works in three steps that depend on each other: insert the records to learn their positions,
// create the peer's table, then link the chain, which writes each position and its successor to
// both sides. The links cannot be set earlier, because a successor's position is unknown until it
// is inserted.
void WriteFiles() {
  const auto [positions, lots, titles] = bench::WriteChainFile(g_dir);

  const std::vector<Record> records = Project();
  const std::vector<uint32_t> at =
      bench::InsertShuffled<Record>(records, [&](const Record& r, size_t) -> TVAccess& {
        // Positions and texts share one view; lots and titles go through their own.
        TVAccess& view = r.kz == 'L' ? *lots : r.kz == 'T' ? *titles : *positions;
        // One view serves many records, so it is cleared before the next one is filled.
        view.Clear();
        view.SetFieldValue("KZ", std::string(1, r.kz));
        view.SetFieldValue("KOMMNR", kKommNr);
        view.SetFieldValue("LOSNR", r.losNr);
        view.SetFieldValue("TITELNR", r.titelNr);
        bench::PutChainTexts(view, r.kz, r.posNr, r.bez1, r.bez2);
        if (r.kz != 'L' && r.kz != 'T') {
          view.SetFieldValue("EM", r.em);
          view.SetFieldValue("MENGE01", r.menge);
          view.SetFieldValue("EPREIS", r.epreis);
          view.SetFieldValue("GESAMT", r.menge * r.epreis);
          view.SetFieldValue("STATDR", int64_t(r.statDr));
        }
        return view;
      });
  // The positions stand in chain order, not in the order of insertion, so the first is the head of
  // the chain.
  g_first = at.front();

  // An INTEGER PRIMARY KEY is SQLite's rowid itself, so a search by pos goes straight to the row
  // with no second index. The data column carries the raw record, so a row is at least as wide as
  // the record in the chain file.
  sqlite3* db = bench::OpenChainPeer(
      g_dir,
      "CREATE TABLE chain(pos INTEGER PRIMARY KEY, kz TEXT NOT NULL, naechst INTEGER,"
      " kennung TEXT, kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, bez1 TEXT,"
      " bez2 TEXT, em TEXT, menge REAL, epreis REAL, gesamt REAL, statdr INTEGER,"
      " ausgeschrieben INTEGER, ausnrid INTEGER, data BLOB NOT NULL);");
  // The literals for kennung, ausgeschrieben and ausnrid take no parameter number, so kommnr is
  // parameter 4 and the record's bytes are parameter 15.
  sqlite3_stmt* insert = bench::Prepare(
      db, "INSERT INTO chain VALUES(?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?)");
  bench::LinkChain(*positions, at, db, insert,
                   [&](size_t i, uint32_t self, uint32_t naechst, const uint8_t* record) {
                     const Record& r = records[i];
                     const bool group = r.kz == 'L' || r.kz == 'T';
                     sqlite3_bind_int64(insert, 1, self);
                     // A single char has no terminating zero, so the length of 1 must be given.
                     sqlite3_bind_text(insert, 2, &r.kz, 1, SQLITE_TRANSIENT);
                     sqlite3_bind_int64(insert, 3, naechst);
                     bench::BindText(insert, 4, kKommNr);
                     bench::BindText(insert, 5, r.losNr);
                     bench::BindText(insert, 6, r.titelNr);
                     bench::BindText(insert, 7, r.posNr);
                     bench::BindText(insert, 8, r.bez1);
                     bench::BindText(insert, 9, r.bez2);
                     bench::BindText(insert, 10, r.em);
                     sqlite3_bind_double(insert, 11, group ? 0 : r.menge);
                     sqlite3_bind_double(insert, 12, group ? 0 : r.epreis);
                     sqlite3_bind_double(insert, 13, group ? 0 : r.menge * r.epreis);
                     sqlite3_bind_int64(insert, 14, r.statDr);
                     sqlite3_bind_blob(insert, 15, record, int(positions->RecordLength()),
                                       SQLITE_TRANSIENT);
                   });
}

// The peer's rows: the same walk, numbering and fields on the SQLite table.
ProjectPositionTree PeerTree(sqlite3_stmt* step) {
  ProjectPositionTree tree;
  // Add() gets only the kind of the record, so the parent follows from the records added before.
  // It must be called once for each record, in chain order.
  editor::TreeParents numbering(true);
  for (int64_t pos = g_first; pos != 0;) {
    sqlite3_bind_int64(step, 1, pos);
    // A link to a position that is not in the table ends the bench instead of giving a short and
    // seemingly fast walk.
    if (sqlite3_step(step) != SQLITE_ROW) Fail("SQLite lost the chain");
    const char kz = char(sqlite3_column_text(step, 0)[0]);
    const editor::TreeParents::Numbers numbers = numbering.Add(kz);
    ProjectTreeRow row;
    row.id = numbers.id;
    row.parent = numbers.parent;
    row.selbst = uint32_t(pos);
    row.kz = QChar::fromLatin1(kz);
    const QString kennung = bench::ColumnText(step, 2).trimmed();
    // front() must not be called on an empty string, so an empty field becomes the null character.
    row.kennung = kennung.isEmpty() ? QChar() : kennung.front();
    row.kommNr = bench::ColumnText(step, 3);
    row.losNr = bench::ColumnText(step, 4).trimmed();
    row.titelNr = bench::ColumnText(step, 5).trimmed();
    const bool group = kz == 'L' || kz == 'T';
    row.posNr = bench::ColumnText(step, 6).trimmed();
    // The same two columns fill different members by kind, and SameRows() looks only at the pair
    // that belongs to the kind.
    if (group) {
      row.groupText1 = bench::ColumnText(step, 7).trimmed();
      row.groupText2 = bench::ColumnText(step, 8).trimmed();
    } else {
      row.posBez1 = bench::ColumnText(step, 7).trimmed();
      row.posBez2 = bench::ColumnText(step, 8).trimmed();
    }
    row.em = bench::ColumnText(step, 9).trimmed();
    row.quantity = sqlite3_column_double(step, 10);
    row.unitPrice = sqlite3_column_double(step, 11);
    row.total = sqlite3_column_double(step, 12);
    row.statDr = sqlite3_column_int(step, 13);
    row.ausgeschrieben = sqlite3_column_int(step, 14);
    row.ausNrId = sqlite3_column_int(step, 15);
    tree.rows.push_back(std::move(row));
    // The link must be read before the reset, after which the columns of the row are gone. The
    // reset in turn is needed before the next bind, which SQLite refuses on a statement still in
    // use.
    pos = sqlite3_column_int64(step, 1);
    sqlite3_reset(step);
  }
  return tree;
}

bool SameRows(const ProjectPositionTree& a, const ProjectPositionTree& b) {
  // Equal sizes are settled first, so the loop may index both trees with one counter.
  if (a.rows.size() != b.rows.size()) return false;
  for (size_t i = 0; i < a.rows.size(); ++i) {
    const ProjectTreeRow &x = a.rows[i], &y = b.rows[i];
    if (x.id != y.id || x.parent != y.parent || x.selbst != y.selbst || x.kz != y.kz ||
        x.posNr != y.posNr || x.losNr != y.losNr || x.titelNr != y.titelNr ||
        x.statDr != y.statDr || x.kommNr != y.kommNr)
      return false;
    // The kinds were compared just above, so the kind of one row stands for both.
    const bool group = x.kz == u'L' || x.kz == u'T';
    if (group && (x.groupText1 != y.groupText1 || x.groupText2 != y.groupText2)) return false;
    if (!group && (x.posBez1 != y.posBez1 || x.posBez2 != y.posBez2 || x.em != y.em ||
                   x.quantity != y.quantity))
      return false;
  }
  return true;
}

void BM_ProjectPositionTree(benchmark::State& state) {
  const auto [positions, lots, titles] = bench::OpenChainViews(g_dir);
  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* step = nullptr;
  // Prepared once for all runs, so the parsing of the SQL is not in the peer's time. The order of
  // the columns is the one PeerTree() reads by number.
  sqlite3_prepare_v2(db,
                     "SELECT kz, naechst, kennung, kommnr, losnr, titelnr, posnr, bez1, bez2, em,"
                     " menge, epreis, gesamt, statdr, ausgeschrieben, ausnrid FROM chain"
                     " WHERE pos = ?",
                     -1, &step, nullptr);

  const bench::Sides best = bench::TimeAgainstPeer(state, "tree_ms", "sqlite_ms", [&] {
    bench::Sides run;
    auto t0 = Clock::now();
    const ProjectPositionTree ours =
        projects::ReadProjectPositionTree(*positions, *lots, *titles, g_first);
    run.ours = Since(t0);
    // Checked after the clock has stopped. Both the number of rows and the outcome must fit, so a
    // walk that broke off early cannot count as a result.
    if (ours.rows.size() != g_records || ours.outcome != projects::ChainOutcome::kEnd)
      Fail("the tree holds " + std::to_string(ours.rows.size()) + " rows");
    t0 = Clock::now();
    const ProjectPositionTree peer = PeerTree(step);
    run.peer = Since(t0);
    // Comparing the rows falls outside both timings.
    if (!SameRows(ours, peer)) Fail("the rows disagree");
    return run;
  });
  std::printf(
      "\nproject position tree of %zu chain records, best of %d runs: tree %.1f ms, SQLite %.1f "
      "ms (ratio %.2f, target <= 2)\n",
      g_records, g_reps, best.ours * 1e3, best.peer * 1e3, best.ours / best.peer);
  // The statement goes first, since sqlite3_close refuses to close a database that still has open
  // statements.
  sqlite3_finalize(step);
  sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
  g_reps = bench::EnvReps(5);
  // Must come before WriteFiles(), which builds the project from this count; the printed line and
  // the row check use it as well.
  g_records = bench::ScaledCount(g_records, 2 * kLots * kTitlesPerLot, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The directory object lives to the end of main, because the benchmark opens the files only when
  // it is run below.
  const bench::TempDir dir("werkora_projecttree_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("projecttree/rows_vs_sqlite", BM_ProjectPositionTree, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
