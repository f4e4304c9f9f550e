// The document search window's work against plain SQLite doing the same in the same run.
//
// Material list: a project of 5,000 service positions, each with a parts list of two materials
// out of 500 articles held in the material catalogue, built by the material list with the lowest
// price per article on: the chain walked from the project's first position, one exact read per
// parts-list line, one read of the material and one of its supplier price per row, and the lowest
// price settled per article. The peer joins the same positions, parts lists, materials and
// supplier prices in SQLite and takes the MIN of the prices above 0 per article. The counter
// "ratio" is list time / SQLite time over the best run of each side. Target: <= 3.
//
// Position search: a chain file of 200,000 records (20 projects of lots, titles, text lines and
// positions) searched for two words, case folded, as the window's worker does it: the words split
// once, the walk on key 4 from the last record backwards, the test of kind "P" and both texts,
// the hits handed over in blocks. The peer steps the same rows in SQLite in the same key order
// (project, position descending, through an index on them) with the same test in C++. Target: <= 3.
//
// Position tree: a project of 10,000 positions in 10 lots of 10 titles, a text line after every
// tenth position (its text rich in PXN or plain in PTX by turns), built into tree nodes by the
// tree build without its worker: the chain walked from the first position, lots and titles read
// through their views, every text looked up in PXN, then PTX. The peer walks the same links in
// SQLite, one lookup per record as its own statement (so that it sees what others committed, as
// every engine call does), looks up the texts in the same order in tables of their own, reads the
// rich ones with the same RTF reader and builds the same nodes. Target: <= 4.
//
// Each case writes its files (untimed) when it first runs, so that a filter runs only its own.
// WK_BENCH_SCALE scales the record counts (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ControllKeys.h"
#include "RtfReader.h"
#include "TextStore.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "search/core/MaterialList.h"
#include "search/core/PositionSearch.h"
#include "search/core/PositionTreeBuild.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::EnvNumber;
using bench::Fail;
using bench::Since;

size_t g_positions = 5000;
constexpr int kArticles = 500;
// main cuts the scaled count down to a multiple of kSearchProjects, so that every project of the
// search gets the same number of records.
size_t g_searchRecords = 200000;
constexpr size_t kSearchProjects = 20;
size_t g_treePositions = 10000;
constexpr size_t kLots = 10;
constexpr size_t kTitlesPerLot = 10;
int g_reps = 5;
// Set once in main before the benchmarks run. Every open and write below takes its path from it,
// and the TempDir behind it is a local of main that lives until the runs are over.
fs::path g_dir;

// The views one material list build needs. Each Open gives a set of its own, so the set that wrote
// the files is gone before the timed set is opened.
struct Views {
  std::unique_ptr<TVAccess> fkt, pos, pma, lma, mat, lip;
};

Views Open() {
  Views v;
  v.fkt = bench::OpenSchemaView("FKT", "FKT_Table", g_dir, g_dir / "WR_FKT_1.DAT");
  v.pos = bench::OpenSchemaView("POS", "POS_Table", g_dir, g_dir / "WR_LTP_1.DAT");
  v.pma = bench::OpenSchemaView("PMA", "PMA_Table", g_dir, g_dir / "WR_PMA_1.DAT");
  v.lma = bench::OpenSchemaView("LMA", "LMA_Table", g_dir, g_dir / "WR_LMA_1.DAT");
  v.mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, g_dir / "WR_MAT_1.DAT");
  v.lip = bench::OpenSchemaView("LIP", "LIP_Table", g_dir, g_dir / "WR_LIP_1.DAT");
  return v;
}

// Wraps at kArticles, so any line number gives one of the names A0 to A499: 499 gives A499, 500
// gives A0 and 503 gives A3.
std::string Article(int n) {
  return "A" + std::to_string(n % kArticles);
}
// Every seventh line has no price of its own: it takes its article's lowest.
double LinePrice(size_t n) {
  return n % 7 == 0 ? 0 : 1 + double(n % 97) / 10;
}

// Runs several statements in one go and stops at the first that fails. The message is read from db
// at once, before another call on the connection can replace it.
void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(sqlite3_errmsg(db));
}

// Both sides' data of the material list, written once (untimed).
void WriteFiles() {
  // Works in two passes: first every record is inserted and its address noted, then the chain is
  // linked, because a position cannot name its successor before that one has an address. Both
  // stores are fed from the same values in the same loop, so that the sums compared later can
  // agree.
  Views v = Open();
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "peer.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE pos(seq INTEGER PRIMARY KEY, posnr TEXT, menge REAL);"
       "CREATE TABLE pma(posnr TEXT, naechst INTEGER, konto TEXT, lief TEXT, menge1 REAL,"
       " preis REAL, PRIMARY KEY(posnr, naechst));"
       "CREATE TABLE mat(konto TEXT PRIMARY KEY, einkauf REAL);"
       "CREATE TABLE lip(konto TEXT, lifnr TEXT, ek REAL, PRIMARY KEY(konto, lifnr));"
       "BEGIN;");
  sqlite3_stmt *pos = nullptr, *pma = nullptr, *mat = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO pos VALUES(?, ?, ?)", -1, &pos, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO pma VALUES(?, ?, ?, '70001', ?, ?)", -1, &pma, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO mat VALUES(?, ?)", -1, &mat, nullptr);

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  // The project number filled with blanks to ten characters. The key that BM_MaterialList looks up
  // has to be written with the same blanks.
  const std::string kommNr = "5000      ";
  for (int a = 0; a < kArticles; ++a) {
    v.mat->Clear();
    v.mat->SetFieldValue("M_Konto", Article(a));
    v.mat->SetFieldValue("Einkauf", 2.0);
    if (v.mat->Insert() != 0) Fail("insert into the materials failed");
    sqlite3_bind_text(mat, 1, Article(a).c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(mat, 2, 2.0);
    if (sqlite3_step(mat) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(mat);
  }
  // The addresses of the positions in the order of insertion: chain[i] belongs to position i + 1.
  std::vector<uint32_t> chain;
  // Runs on over all positions and is not reset per position, so the lines without a price are
  // spread over positions and articles.
  size_t line = 0;
  for (size_t n = 1; n <= g_positions; ++n) {
    const std::string posNr = TControllKeys::JustifyKey(QString::number(n), 10).toStdString();
    v.pos->Clear();
    v.pos->SetFieldValue("KZ", std::string("P"));
    v.pos->SetFieldValue("KOMMNR", kommNr);
    v.pos->SetFieldValue("LOSNR", std::string("1 "));
    v.pos->SetFieldValue("TITELNR", std::string("         1"));
    v.pos->SetFieldValue("POSNR", posNr);
    v.pos->SetFieldValue("KENNUNG", std::string("S"));
    v.pos->SetFieldValue("MENGE01", 3.0);
    if (v.pos->Insert() != 0) Fail("insert into the chain file failed");
    chain.push_back(v.pos->Position());
    sqlite3_bind_int64(pos, 1, int64_t(n));
    sqlite3_bind_text(pos, 2, posNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(pos, 3, 3.0);
    if (sqlite3_step(pos) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(pos);
    for (int naechst = 1; naechst <= 2; ++naechst, ++line) {
      // Position 1 gets A3 and A4, position 249 gets A499 and A0. The article is thus the line
      // number plus 3, modulo 500, and 5,000 positions use each article 20 times.
      const std::string article = Article(int(n * 2 + naechst));
      v.pma->Clear();
      v.pma->SetFieldValue("KommNr", kommNr);
      v.pma->SetFieldValue("Losnr", std::string("1 "));
      v.pma->SetFieldValue("Titel", std::string("         1"));
      v.pma->SetFieldValue("PosNR", posNr);
      v.pma->SetFieldValue("Naechst", int64_t(naechst));
      v.pma->SetFieldValue("Art1", std::string("M"));
      v.pma->SetFieldValue("Konto", article);
      v.pma->SetFieldValue("Lief1", std::string("70001"));
      v.pma->SetFieldValue("Menge1", 2.0);
      v.pma->SetFieldValue("Preis2_1", LinePrice(line));
      if (v.pma->Insert() != 0) Fail("insert into the parts lists failed");
      sqlite3_bind_text(pma, 1, posNr.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int64(pma, 2, naechst);
      sqlite3_bind_text(pma, 3, article.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_double(pma, 4, 2.0);
      sqlite3_bind_double(pma, 5, LinePrice(line));
      if (sqlite3_step(pma) != SQLITE_DONE) Fail("SQLite insert failed");
      sqlite3_reset(pma);
    }
  }
  // The second pass. The record is read back by its address so that Update changes the three link
  // fields and keeps the rest. 0 marks both ends: of three records at a, b and c, the first gets
  // VOR 0 and NAECHST b, the last VOR b and NAECHST 0.
  for (size_t i = 0; i < chain.size(); ++i) {
    v.pos->SetPosition(chain[i]);
    if (v.pos->GetDirect() != 0) Fail("cannot read a position back");
    v.pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
    v.pos->SetFieldValue("SELBST", int64_t(chain[i]));
    v.pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    if (v.pos->Update() != 0) Fail("cannot link a position");
  }
  // The project record is the entry to the chain, through the address of the first position. It
  // can only be written once that address is known, and chain is not empty because main keeps at
  // least two positions.
  v.fkt->Clear();
  v.fkt->SetFieldValue("KEY", kommNr);
  v.fkt->SetFieldValue("KONTO", std::string("10001"));
  v.fkt->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  if (v.fkt->Insert() != 0) Fail("insert into the projects failed");
  if (transaction.Commit() != 0) Fail("cannot commit");
  // The statements are finalized before the close, since sqlite3_close refuses to close a
  // connection that still has prepared statements.
  sqlite3_finalize(pos), sqlite3_finalize(pma), sqlite3_finalize(mat);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
}

// Each iteration times the build of the list, then the peer's query, and compares their row counts
// and sums before it reports a time. Only the list's time goes to the benchmark as iteration time;
// the peer's appears in the counters and the printed line.
void BM_MaterialList(benchmark::State& state) {
  // A local static is initialized once, so the files are written on the first call only. A second
  // WriteFiles would fail at CREATE TABLE, because the tables are already in peer.db.
  static const bool written = (WriteFiles(), true);
  (void)written;
  Views v = Open();
  // Build below is given the views but no project number, so the project has to be the current
  // record of fkt before the loop starts. The index is chosen before GetEqual, which searches by
  // it.
  v.fkt->SetIndexNumber(6);
  v.fkt->Clear();
  v.fkt->SetFieldValue("KEY", std::string("5000      "));
  if (v.fkt->GetEqual() != 0) Fail("no project");
  search::TMatListeOptions options;
  options.MatPreis = true;
  search::TMatListe list;

  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "peer.db").c_str(), &db);
  sqlite3_stmt* query = nullptr;
  // The common table r has one row per parts-list line with its total quantity, here 2 * 3 = 6.
  // The subquery m takes each article's lowest price above 0: prices 0, 1.8 and 2.5 give 1.8 for
  // all three lines. COALESCE gives 0 for an article without any price. einkauf and ek are not
  // read in the loop below, but selecting them obliges SQLite to make their joins.
  if (sqlite3_prepare_v2(
          db,
          "WITH r AS (SELECT pos.seq, pma.naechst, pma.konto, pma.menge1 * pos.menge AS amenge,"
          " pma.preis AS preis, mat.einkauf, lip.ek FROM pos JOIN pma ON pma.posnr = pos.posnr"
          " LEFT JOIN mat ON mat.konto = pma.konto"
          " LEFT JOIN lip ON lip.konto = pma.konto AND lip.lifnr = pma.lief)"
          " SELECT r.konto, r.amenge, COALESCE(m.low, 0), r.einkauf, r.ek FROM r LEFT JOIN"
          " (SELECT konto, MIN(preis) AS low FROM r WHERE preis > 0 GROUP BY konto) m"
          " ON m.konto = r.konto ORDER BY r.seq, r.naechst",
          -1, &query, nullptr) != SQLITE_OK)
    Fail(sqlite3_errmsg(db));

  // 0 stands for "no run yet"; the first run replaces it whatever its time.
  double bestList = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    list.Build({v.fkt.get(), v.pos.get(), v.pma.get(), v.lma.get(), v.mat.get(), v.lip.get()},
               options);
    const double built = Since(t0);
    // The list's sum is taken after its clock has stopped. The peer's sum is taken inside its
    // timed loop, where reading the columns is part of fetching the result.
    double sum = 0;
    for (const search::TMatListeRow& row : list.Rows()) sum += row.GPreis;
    // The same list object is built in every run, so this check also shows that Build replaces the
    // old rows: if it added to them, the second run would have twice as many.
    if (list.Rows().size() != g_positions * 2) Fail("the list has the wrong number of rows");

    t0 = Clock::now();
    size_t rows = 0;
    double peerSum = 0;
    while (sqlite3_step(query) == SQLITE_ROW) {
      peerSum += sqlite3_column_double(query, 1) * sqlite3_column_double(query, 2);
      ++rows;
    }
    // Rewinds the statement for the next run. It was prepared once before the loop, so preparing
    // it is not in the peer's time.
    sqlite3_reset(query);
    const double peer = Since(t0);
    // The two sides may round differently, so the sums are compared relative to their size: with a
    // sum of 100,000 they may differ by up to 0.1.
    if (rows != list.Rows().size() || std::fabs(sum - peerSum) > 1e-6 * std::fabs(sum))
      Fail("the list and the peer disagree");

    state.SetIterationTime(built);
    if (bestList == 0 || built < bestList) bestList = built;
    if (bestPeer == 0 || peer < bestPeer) bestPeer = peer;
  }
  state.counters["list_ms"] = bestList * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestList / bestPeer;
  std::printf(
      "\nmaterial list of %zu positions with parts lists, lowest price on, best of %d runs: list "
      "%.1f ms, SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_positions, g_reps, bestList * 1e3, bestPeer * 1e3, bestList / bestPeer);
  sqlite3_finalize(query);
  sqlite3_close(db);
}

// ---- Position search

std::unique_ptr<TVAccess> OpenSearchChain() {
  // A chain file apart from the material list's. The walk is expected to meet exactly
  // g_searchRecords records, so no other case may add records to this file.
  return bench::OpenSchemaView("POS", "POS_Table", g_dir, g_dir / "WR_LTP_2.DAT");
}

// The texts of the chain records: seven kinds of work, one of them the one searched for, in
// mixed letter case so that only the folded search finds it.
const char* const kWork[] = {"Kupferrohr 15 mm verlegen",    "Kabelkanal aus PVC montieren",
                             "Mauerwerk aus Kalksandstein",  "kupferROHR 22 mm verlegen",
                             "Estrich schwimmend einbauen",  "Heizkoerper anschliessen",
                             "Fliesen im Duennbett verlegen"};
// Both sides split this text with the same function, and at least one record has to match it:
// BM_PositionSearch fails on an empty result.
const QString kSearchText = QStringLiteral("kupferrohr [mm verlegen] 22");

// One generated chain record, from which both the engine's record and the SQLite row are filled.
struct SearchRecord {
  std::string kz, posNr, bez1, bez2;
  double preis = 0;
};

// Depends on n alone, so each run of the program writes the same data.
SearchRecord SearchRecordOf(size_t n) {
  SearchRecord r;
  // The order of the tests matters, as every multiple of 500 is also one of 50. Record 500 becomes
  // L, 550 T, 15 X and 16 P. Of 500 records in a row, 1 is L, 9 are T, 50 are X and 440 are P.
  r.kz = n % 500 == 0 ? "L" : n % 50 == 0 ? "T" : n % 10 == 5 ? "X" : "P";
  r.posNr = TControllKeys::JustifyKey(QString::number(n), 10).toStdString();
  // The term n * 7 drops out modulo 7, so the text follows n / 13 and stays the same for 13
  // records: 39 to 51 get kWork[3], 52 to 64 get kWork[4].
  r.bez1 = kWork[(n * 7 + n / 13) % 7];
  r.bez2 = "Abschnitt " + std::to_string(n % 37);
  // Prices go in steps of 0.25 from 0 to 99.75. Quarters are exact in binary floating point, which
  // lets SameHits compare prices with != and no tolerance.
  r.preis = double(n % 400) / 4;
  return r;
}

// Fills the chain file and its SQLite copy record by record. The records are not linked to each
// other, since the search goes by a key and not along the chain.
void WriteSearchFiles() {
  auto chain = OpenSearchChain();
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "search.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE chain(pos INTEGER PRIMARY KEY, kommnr TEXT, kz TEXT, posnr TEXT, bez1 TEXT,"
       " bez2 TEXT, preis REAL, data BLOB);"
       "BEGIN;");
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO chain VALUES(?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  // With 200,000 records each project has 10,000: records 0 to 9,999 belong to project 6000 and
  // the last 10,000 to project 6019.
  const size_t perProject = std::max<size_t>(1, g_searchRecords / kSearchProjects);
  for (size_t n = 0; n < g_searchRecords; ++n) {
    const std::string kommNr =
        TControllKeys::LeftJustify(QString::number(6000 + n / perProject), 10).toStdString();
    const SearchRecord r = SearchRecordOf(n);
    chain->Clear();
    chain->SetFieldValue("KZ", r.kz);
    chain->SetFieldValue("KOMMNR", kommNr);
    chain->SetFieldValue("LOSNR", std::string("1 "));
    chain->SetFieldValue("TITELNR", std::string("         1"));
    chain->SetFieldValue("POSNR", r.posNr);
    chain->SetFieldValue("POSBEZ1", r.bez1);
    chain->SetFieldValue("POSBEZ2", r.bez2);
    chain->SetFieldValue("PREIS1", r.preis);
    if (chain->Insert() != 0) Fail("insert into the chain file failed");
    // Key 4 leaves out records whose own position is 0: it is known after the insert.
    const uint32_t self = chain->Position();
    chain->SetFieldValue("SELBST", int64_t(self));
    if (chain->Update() != 0) Fail("cannot set a record's own position");
    // The engine's record address becomes the row's primary key, so the peer can return it as
    // Selbst and order by it within a project.
    sqlite3_bind_int64(insert, 1, self);
    sqlite3_bind_text(insert, 2, kommNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.kz.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, r.posNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, r.bez1.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 6, r.bez2.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(insert, 7, r.preis);
    // The whole record goes in as well, taken after the update so that it contains SELBST. The
    // query never selects it, but it gives the SQLite rows at least the width of the engine's
    // records.
    sqlite3_bind_blob(insert, 8, chain->RecordBuffer(), int(chain->RecordLength()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the chain file");
  sqlite3_finalize(insert);
  // The index is built in one go over the filled table rather than kept up to date with every
  // insert. Its columns are those of the query's ORDER BY, so SQLite can read it backwards instead
  // of sorting.
  Exec(db, "COMMIT; CREATE INDEX chain_k4 ON chain(kommnr, pos);");
  sqlite3_close(db);
}

// Copies the value, so the result stays valid after the next step of the statement. The length is
// passed on, and a NULL column gives an empty string.
QString Column(sqlite3_stmt* row, int column) {
  return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(row, column)),
                           sqlite3_column_bytes(row, column));
}

// The peer's hits: the same rows in the same order, the same test, the same hit fields.
std::vector<docsearch::TPositionHit> PeerSearch(sqlite3_stmt* query, const QStringList& words,
                                                bool upper, size_t& walked) {
  // Rows that fail the test are counted in walked too, so the caller can tell that the whole table
  // was read. The statement is reset at the end and can be run again.
  std::vector<docsearch::TPositionHit> hits;
  walked = 0;
  while (sqlite3_step(query) == SQLITE_ROW) {
    ++walked;
    const docsearch::TPositionRecord record{Column(query, 2), Column(query, 4), Column(query, 5)};
    if (!docsearch::TestPosition(record, words, upper)) continue;
    docsearch::TPositionHit hit;
    hit.Selbst = uint32_t(sqlite3_column_int64(query, 0));
    // The stored number is filled with blanks to ten characters. SameHits compares exactly, so the
    // hit must have the same form as the one WalkPositions delivers: KommNr trimmed, PosNr as
    // stored.
    hit.KommNr = Column(query, 1).trimmed();
    hit.PosNr = Column(query, 3);
    hit.Bez1 = record.PosBez1;
    hit.Bez2 = record.PosBez2;
    hit.Preis = sqlite3_column_double(query, 6);
    hits.push_back(std::move(hit));
  }
  sqlite3_reset(query);
  return hits;
}

bool SameHits(const std::vector<docsearch::TPositionHit>& a,
              const std::vector<docsearch::TPositionHit>& b) {
  // The sizes are compared first, which keeps b[i] within range. The hits are compared place by
  // place, so the same hits in another order count as different.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Selbst != b[i].Selbst || a[i].KommNr != b[i].KommNr || a[i].PosNr != b[i].PosNr ||
        a[i].Bez1 != b[i].Bez1 || a[i].Bez2 != b[i].Bez2 || a[i].Preis != b[i].Preis)
      return false;
  return true;
}

// Times the engine's walk and the peer's query one after the other in each iteration and checks
// that both delivered the same hits in the same order.
void BM_PositionSearch(benchmark::State& state) {
  static const bool written = (WriteSearchFiles(), true);
  (void)written;
  auto chain = OpenSearchChain();
  sqlite3* db = nullptr;
  sqlite3_open((g_dir / "search.db").c_str(), &db);
  sqlite3_stmt* query = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT pos, kommnr, kz, posnr, bez1, bez2, preis FROM chain"
                         " ORDER BY kommnr DESC, pos DESC",
                         -1, &query, nullptr) != SQLITE_OK)
    Fail(sqlite3_errmsg(db));
  // Never set to true, so the walk cannot be cancelled and has to reach the end of the file.
  const std::atomic<bool> stop{false};

  double bestOurs = 0, bestPeer = 0;
  size_t hitCount = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    // Splitting the words is inside the timed part on both sides.
    const QStringList words = docsearch::SplitSearchWords(kSearchText, true);
    std::vector<docsearch::TPositionHit> ours;
    // The hits arrive in blocks that the walk gives away, so they are moved and not copied into
    // ours. The time for collecting them counts as the walk's, just as the peer's push_back counts
    // as the peer's.
    const docsearch::TPositionWalkResult walk = docsearch::WalkPositions(
        *chain, words, true, stop, [&](std::vector<docsearch::TPositionHit>&& hits, int) {
          for (docsearch::TPositionHit& hit : hits) ours.push_back(std::move(hit));
        });
    const double mine = Since(t0);
    if (walk.Status != 0 || size_t(walk.Walked) != g_searchRecords)
      Fail("the search walked " + std::to_string(walk.Walked) + " records");

    size_t walked = 0;
    t0 = Clock::now();
    const QStringList peerWords = docsearch::SplitSearchWords(kSearchText, true);
    const std::vector<docsearch::TPositionHit> peer = PeerSearch(query, peerWords, true, walked);
    const double theirs = Since(t0);
    // An empty result is refused as well, since two sides that both find nothing would agree
    // without having shown anything.
    if (walked != g_searchRecords || ours.empty() || !SameHits(ours, peer))
      Fail("the search and the peer disagree");
    hitCount = ours.size();

    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, theirs);
  }
  state.counters["search_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nposition search over %zu chain records (%zu hits), best of %d runs: search %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 3)\n",
      g_searchRecords, hitCount, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
  sqlite3_finalize(query);
  sqlite3_close(db);
}

// ---- Position tree

const std::string kTreeKommNr = "4711      ";
const QString kTreeName = QStringLiteral("Neubau Wohnanlage");

// The views pos, lot and title all stand on one chain file, each with its own record layout. pxn
// and ptx have a file each.
struct TreeViews {
  std::unique_ptr<TVAccess> pos, lot, title, pxn, ptx;
};

TreeViews OpenTree() {
  const fs::path chain = g_dir / "WR_LTP_3.DAT";
  TreeViews v;
  v.pos = bench::OpenSchemaView("POS", "POS_Table", g_dir, chain);
  v.lot = bench::OpenSchemaView("LOS", "LOS_Table", g_dir, chain);
  v.title = bench::OpenSchemaView("TIT", "Titel_Table", g_dir, chain);
  v.pxn = bench::OpenSchemaView("PXN", "PTX_Neu_Table", g_dir, g_dir / "WR_PXN_1.DAT");
  v.ptx = bench::OpenSchemaView("PTX", "PTX_Table", g_dir, g_dir / "WR_PTX_1.DAT");
  return v;
}

// One record of the generated project, with kz as its kind: L, T, P or X. Lots leave titelNr and
// posNr empty, titles leave posNr empty, and only text lines have text at 0 or above.
struct TreeRecord {
  char kz;
  std::string losNr, titelNr, posNr, bez1, bez2;
  double preis = 0;
  int text = -1;  // a text line's number: even ones rich, odd ones plain
};

// The project in chain order.
std::vector<TreeRecord> TreeProject() {
  std::vector<TreeRecord> records;
  const size_t titles = kLots * kTitlesPerLot;
  size_t position = 0;
  int texts = 0;
  for (size_t l = 1; l <= kLots; ++l) {
    const std::string losNr = TControllKeys::JustifyKey(QString::number(l), 2).toStdString();
    records.push_back({'L', losNr, "", "", "Bauabschnitt " + std::to_string(l), "Nord"});
    for (size_t t = 1; t <= kTitlesPerLot; ++t) {
      // Titles are numbered on through the lots and do not start again at 1: title 3 of lot 2 is
      // number 13.
      const size_t title = (l - 1) * kTitlesPerLot + t;
      const std::string titelNr =
          TControllKeys::JustifyKey(QString::number(title), 10).toStdString();
      records.push_back(
          {'T', losNr, titelNr, "", "Gewerk " + std::to_string(title), "Rohbauarbeiten"});
      // position is not reset, so each title takes up where the one before it stopped. The integer
      // division spreads any remainder: 10,000 positions give 100 per title, while 250 give title
      // 1 two, title 2 three, and the last title ends exactly at 250.
      for (const size_t end = g_treePositions * title / titles; position < end; ++position) {
        const std::string number = std::to_string(position + 1);
        records.push_back(
            {'P', losNr, titelNr,
             TControllKeys::JustifyKey(QString::fromStdString(number), 10).toStdString(),
             "Mauerwerk aus Kalksandstein Nr. " + number, "d = 24 cm", double(position % 80) / 4});
        // Positions count from 0 here, so the text line follows the 10th, the 20th and so on. Its
        // own number starts at 100009, which at the default size keeps it clear of the position
        // numbers 1 to 10,000. texts++ numbers the lines from 0, which makes rich and plain ones
        // alternate.
        if (position % 10 == 9)
          records.push_back(
              {'X', losNr, titelNr,
               TControllKeys::JustifyKey(QString::number(100000 + position), 10).toStdString(), "",
               "", 0, texts++});
      }
    }
  }
  return records;
}

// The rich and the plain texts are both made from these three lines, for the engine as well as for
// SQLite.
QStringList TextLines(int text) {
  return {QStringLiteral("Vorbemerkung %1 zum Mauerwerk").arg(text),
          QStringLiteral("zweite Zeile der Vorbemerkung"),
          QStringLiteral("Kalksandstein nach Norm, Fugen vollfugig")};
}

// Gives the same source for the same number. WriteTreeFiles relies on this, as it calls the
// function once for the engine's file and once for SQLite.
QByteArray RichSource(int text) {
  QTextDocument doc;
  doc.setPlainText(TextLines(text).join(u'\n'));
  return TextStore::RtfSource(doc);
}

// The address of the project's first record, where both walks start. WriteTreeFiles sets it, so it
// must have run before either walk; 0 would mean an empty chain.
uint32_t g_treeFirst = 0;
// The number of chain records without the root node, which has no record: the finished tree has
// one node more.
size_t g_treeRecords = 0;

// The first pass inserts the records and writes their texts to both stores. The second links the
// chain and fills the SQLite table chain, whose rows need the address of the following record.
void WriteTreeFiles() {
  TreeViews v = OpenTree();
  sqlite3* db = nullptr;
  if (sqlite3_open((g_dir / "tree.db").c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE chain(pos INTEGER PRIMARY KEY, kz TEXT, naechst INTEGER, losnr TEXT,"
       " titelnr TEXT, posnr TEXT, bez1 TEXT, bez2 TEXT, preis REAL, data BLOB);"
       "CREATE TABLE pxn(kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, kennung TEXT,"
       " naechst INTEGER, rtf BLOB, PRIMARY KEY(kommnr, losnr, titelnr, posnr, kennung, naechst));"
       "CREATE TABLE ptx(kommnr TEXT, losnr TEXT, titelnr TEXT, posnr TEXT, kennung TEXT,"
       " naechst INTEGER, lines TEXT, PRIMARY KEY(kommnr, losnr, titelnr, posnr, kennung,"
       " naechst));"
       "BEGIN;");
  sqlite3_stmt *chain = nullptr, *pxn = nullptr, *ptx = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO chain VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &chain,
                     nullptr);
  // The text kind 'T' and the number 1 are fixed, so each text is a single row on the SQLite side.
  // PeerText can read several rows per text all the same.
  sqlite3_prepare_v2(db, "INSERT INTO pxn VALUES(?, ?, ?, ?, 'T', 1, ?)", -1, &pxn, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO ptx VALUES(?, ?, ?, ?, 'T', 1, ?)", -1, &ptx, nullptr);

  const std::vector<TreeRecord> records = TreeProject();
  g_treeRecords = records.size();
  std::vector<uint32_t> at;
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (const TreeRecord& r : records) {
    // Lots and titles are written through the views with their own layouts, every other kind
    // through pos. All three views write to the same file, so the order of insertion is the order
    // of the chain.
    TVAccess& view = r.kz == 'L' ? *v.lot : r.kz == 'T' ? *v.title : *v.pos;
    view.Clear();
    view.SetFieldValue("KZ", std::string(1, r.kz));
    view.SetFieldValue("KOMMNR", kTreeKommNr);
    view.SetFieldValue("LOSNR", r.losNr);
    if (r.kz != 'L') view.SetFieldValue("TITELNR", r.titelNr);
    bench::PutChainTexts(view, r.kz, r.posNr, r.bez1, r.bez2);
    if (r.kz != 'L' && r.kz != 'T') view.SetFieldValue("PREIS1", r.preis);
    if (view.Insert() != 0) Fail("insert into the chain file failed");
    // Runs parallel to records: at[i] is the address of records[i], whichever view wrote it. It
    // has to be noted before the continue below, which most records take.
    at.push_back(view.Position());
    if (r.text < 0) continue;
    const QString losNr = QString::fromStdString(r.losNr),
                  titelNr = QString::fromStdString(r.titelNr),
                  posNr = QString::fromStdString(r.posNr),
                  kommNr = QString::fromStdString(kTreeKommNr);
    const bool rich = r.text % 2 == 0;
    TVAccess& texts = rich ? *v.pxn : *v.ptx;
    // The owner holds the same values that go into the key columns of the SQLite row below. Both
    // lookups therefore find a text by its project, lot, title and number.
    const TextOwner owner =
        TextStore::OwnerOf(texts, QStringLiteral("T"), losNr, titelNr, posNr, kommNr);
    if ((rich ? TextStore::WriteChunks(texts, owner, RichSource(r.text))
              : TextStore::WriteLines(texts, owner, TextLines(r.text))) != 0)
      Fail("cannot write a text");
    sqlite3_stmt* insert = rich ? pxn : ptx;
    sqlite3_bind_text(insert, 1, kTreeKommNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.losNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.titelNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, r.posNr.c_str(), -1, SQLITE_TRANSIENT);
    if (rich) {
      const QByteArray rtf = RichSource(r.text);
      sqlite3_bind_blob(insert, 5, rtf.constData(), int(rtf.size()), SQLITE_TRANSIENT);
    } else {
      const QByteArray lines = TextLines(r.text).join(u'\n').toUtf8();
      sqlite3_bind_text(insert, 5, lines.constData(), int(lines.size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(insert) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(insert);
  }
  for (size_t i = 0; i < records.size(); ++i) {
    const TreeRecord& r = records[i];
    const uint32_t naechst = i + 1 < records.size() ? at[i + 1] : 0;
    // All kinds are read back and linked through pos, also the lots and titles inserted through
    // their own views. An address is valid in each of the three, since they have the same file
    // open.
    v.pos->SetPosition(at[i]);
    if (v.pos->GetDirect() != 0) Fail("cannot read a chain record back");
    v.pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : at[i - 1]));
    v.pos->SetFieldValue("SELBST", int64_t(at[i]));
    v.pos->SetFieldValue("NAECHST", int64_t(naechst));
    if (v.pos->Update() != 0) Fail("cannot link a chain record");
    sqlite3_bind_int64(chain, 1, at[i]);
    // kz is a single char without a terminating zero, so its length of 1 is passed.
    sqlite3_bind_text(chain, 2, &r.kz, 1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(chain, 3, naechst);
    sqlite3_bind_text(chain, 4, r.losNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(chain, 5, r.titelNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(chain, 6, r.posNr.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(chain, 7, r.bez1.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(chain, 8, r.bez2.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_double(chain, 9, r.preis);
    // The bytes are taken after the link fields were set, so they match the record as the engine's
    // file finally holds it.
    sqlite3_bind_blob(chain, 10, v.pos->RecordBuffer(), int(v.pos->RecordLength()),
                      SQLITE_TRANSIENT);
    if (sqlite3_step(chain) != SQLITE_DONE) Fail("SQLite insert failed");
    sqlite3_reset(chain);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the project");
  g_treeFirst = at.front();
  sqlite3_finalize(chain), sqlite3_finalize(pxn), sqlite3_finalize(ptx);
  Exec(db, "COMMIT;");
  sqlite3_close(db);
}

// The peer's connection with its three statements. It frees nothing itself: BM_PositionTree
// finalizes the statements and closes the connection.
struct TreePeer {
  sqlite3* db = nullptr;
  sqlite3_stmt *step = nullptr, *pxn = nullptr, *ptx = nullptr;
};

// The text of a text line: its rich chunks read with the RTF reader, else its plain lines.
bool PeerText(const TreePeer& peer, sqlite3_stmt* row, QString& text) {
  // Looks in pxn first and goes on to ptx only if pxn has no row. A plain text thus costs two
  // lookups and a rich one a single lookup.
  for (sqlite3_stmt* lookup : {peer.pxn, peer.ptx}) {
    sqlite3_bind_text(lookup, 1, kTreeKommNr.c_str(), -1, SQLITE_STATIC);
    // Columns 2 to 4 of the chain row, the lot, title and position numbers, go to parameters 2 to
    // 4. SQLITE_STATIC makes no copy, so row must not be stepped or reset until the lookup is
    // done. Every call binds all four again before it steps.
    for (int c = 0; c < 3; ++c)
      sqlite3_bind_text(lookup, 2 + c,
                        reinterpret_cast<const char*>(sqlite3_column_text(row, c + 2)),
                        sqlite3_column_bytes(row, c + 2), SQLITE_STATIC);
    QByteArray bytes;
    bool found = false;
    // The rows come ordered by naechst, so the pieces of a text are joined in their order before
    // it is read as a whole.
    while (sqlite3_step(lookup) == SQLITE_ROW) {
      found = true;
      bytes.append(static_cast<const char*>(sqlite3_column_blob(lookup, 0)),
                   sqlite3_column_bytes(lookup, 0));
    }
    sqlite3_reset(lookup);
    if (!found) continue;
    if (lookup == peer.ptx) {
      text = QString::fromUtf8(bytes);
    } else {
      QTextDocument doc;
      rtf::ReadRtf(doc, bytes);
      text = doc.toPlainText();
    }
    return true;
  }
  // Neither table has the text. text is left as it was, and PeerTree makes no node for the record.
  return false;
}

// Follows the naechst links from g_treeFirst and adds a node per record behind the root at index
// 0. A parent always has a lower index than its children: the first lot is node 1, its first title
// node 2 with parent 1, and position 1 is node 3 with parent 2.
std::vector<TTreeBuildNode> PeerTree(const TreePeer& peer) {
  std::vector<TTreeBuildNode> nodes;
  nodes.push_back({TTreeNodeKind::Root, -1, 0,
                   RootLabel(QString::fromStdString(kTreeKommNr), kTreeName), false});
  // Indexes into nodes of the lot and title last met; -1 means none yet.
  int lot = -1, title = -1;
  for (int64_t pos = g_treeFirst; pos != 0;) {
    sqlite3_stmt* row = peer.step;
    sqlite3_bind_int64(row, 1, pos);
    if (sqlite3_step(row) != SQLITE_ROW) Fail("SQLite lost the chain");
    const char kz = char(sqlite3_column_text(row, 0)[0]);
    const uint32_t self = uint32_t(pos);
    if (kz == 'L') {
      // A new lot also ends the current title. Otherwise a position standing directly below the
      // new lot would be put under a title of the lot before.
      lot = int(nodes.size()), title = -1;
      nodes.push_back({TTreeNodeKind::Lot, 0, self,
                       LotLabel(Column(row, 2), Column(row, 5), Column(row, 6)), false});
    } else if (kz == 'T') {
      const int parent = lot >= 0 ? lot : 0;
      title = int(nodes.size());
      nodes.push_back({TTreeNodeKind::Title, parent, self,
                       TitleLabel(Column(row, 3), Column(row, 5), Column(row, 6)), false});
    } else {
      // The nearest open level becomes the parent: the title, without one the lot, and without
      // either the root.
      const int below = title >= 0 ? title : lot >= 0 ? lot : 0;
      if (kz == 'P') {
        nodes.push_back({TTreeNodeKind::Position, below, self,
                         PositionLabel(Column(row, 4).trimmed(), Column(row, 5), Column(row, 6),
                                       sqlite3_column_double(row, 7)),
                         false});
      } else if (QString text; PeerText(peer, row, text)) {
        nodes.push_back({TTreeNodeKind::Text, below, self, TextLabel(text), false});
      }
    }
    // The next address is read before the reset, because the columns can no longer be read after
    // it. The reset also ends this lookup, so the next record is read by a fresh one.
    pos = sqlite3_column_int64(row, 1);
    sqlite3_reset(row);
  }
  return nodes;
}

// Compares the nodes in order by kind, parent index, address and label. As the parents are
// indexes, one node too many would also shift those of the nodes after it.
bool SameNodes(const std::vector<TTreeBuildNode>& a, const std::vector<TTreeBuildNode>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].Kind != b[i].Kind || a[i].Parent != b[i].Parent || a[i].Selbst != b[i].Selbst ||
        a[i].Text != b[i].Text)
      return false;
  return true;
}

// Times the tree build and the peer's walk in turn and requires both to give the same nodes before
// a time is reported.
void BM_PositionTree(benchmark::State& state) {
  static const bool written = (WriteTreeFiles(), true);
  (void)written;
  TreeViews v = OpenTree();
  TreePeer peer;
  sqlite3_open((g_dir / "tree.db").c_str(), &peer.db);
  // Shared by the pxn and ptx lookups, so PeerText can bind both in the same way. The order of the
  // four placeholders is the order of its parameters 1 to 4.
  const char* const key =
      " WHERE kommnr = ? AND losnr = ? AND titelnr = ? AND posnr = ?"
      " AND kennung = 'T' ORDER BY naechst";
  if (sqlite3_prepare_v2(peer.db,
                         "SELECT kz, naechst, losnr, titelnr, posnr, bez1, bez2, preis FROM chain"
                         " WHERE pos = ?",
                         -1, &peer.step, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(peer.db, (std::string("SELECT rtf FROM pxn") + key).c_str(), -1, &peer.pxn,
                         nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(peer.db, (std::string("SELECT lines FROM ptx") + key).c_str(), -1,
                         &peer.ptx, nullptr) != SQLITE_OK)
    Fail(sqlite3_errmsg(peer.db));
  const TTreeProject project{QString::fromStdString(kTreeKommNr), kTreeName, g_treeFirst};

  double bestOurs = 0, bestPeer = 0;
  size_t nodeCount = 0;
  for (auto _ : state) {
    std::vector<TTreeBuildNode> ours;
    TTreeBuildHooks hooks;
    // Never asks the build to stop, so a run always covers the whole project.
    hooks.Terminated = [] { return false; };
    hooks.Batch = [&](std::vector<TTreeBuildNode>&& batch) {
      for (TTreeBuildNode& node : batch) ours.push_back(std::move(node));
    };
    auto t0 = Clock::now();
    const TTreeBuildResult built =
        BuildTreeNodes(*v.pos, *v.lot, *v.title, v.pxn.get(), v.ptx.get(), project, hooks);
    const double mine = Since(t0);
    // One node per record and the root: at the default size 10 lots, 100 titles, 10,000 positions
    // and 1,000 text lines give 11,110 records and 11,111 nodes. A text that was not found would
    // show up here as a missing node.
    if (built.Outcome != projects::ChainOutcome::kEnd || ours.size() != g_treeRecords + 1)
      Fail("the tree holds " + std::to_string(ours.size()) + " nodes");

    t0 = Clock::now();
    const std::vector<TTreeBuildNode> theirs = PeerTree(peer);
    const double peerTime = Since(t0);
    if (!SameNodes(ours, theirs)) Fail("the tree and the peer disagree");
    nodeCount = ours.size();

    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, peerTime);
  }
  state.counters["tree_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nposition tree of %zu positions with texts (%zu nodes), best of %d runs: tree %.1f ms, "
      "SQLite %.1f ms (ratio %.2f, target <= 4)\n",
      g_treePositions, nodeCount, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
  sqlite3_finalize(peer.step), sqlite3_finalize(peer.pxn), sqlite3_finalize(peer.ptx);
  sqlite3_close(peer.db);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object is made, since Qt chooses its platform plugin there. A
  // platform set by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // the text documents of the tree's texts
  const double scale = EnvNumber("WK_BENCH_SCALE", 1);
  g_reps = std::max(1, static_cast<int>(EnvNumber("WK_BENCH_REPS", 5)));
  // At least two positions are kept however small the scale: 0.5 gives 2,500 and 0.0001 gives 2.
  g_positions = std::max<size_t>(2, std::llround(double(g_positions) * scale));
  g_searchRecords =
      std::max<size_t>(kSearchProjects * 10, std::llround(double(g_searchRecords) * scale));
  // Takes the remainder off: at scale 0.00123 the 246 records become 240, or 12 per project.
  // Without this, records 240 to 245 would open a 21st project. The minimum of 200 is itself a
  // multiple of 20 and stays.
  g_searchRecords -= g_searchRecords % kSearchProjects;
  // The minimum is one position per title, 100 in all, so no title is left empty.
  g_treePositions =
      std::max<size_t>(kLots * kTitlesPerLot, std::llround(double(g_treePositions) * scale));
  // Initialize takes its own options out of argv. Whatever is left is unknown and ends the program
  // before any folder or file is made.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_docsearch_bench");
  g_dir = dir.path();
  // Makes the data files of all three cases, whichever of them will run; the records follow when a
  // case first runs. WR_LTP_3 is made from POS_Table only, although lots and titles are later
  // written to it through views with other schemas.
  bench::WriteSchemaFiles(g_dir, {{"FKT_Table", g_dir / "WR_FKT_1.DAT"},
                                  {"POS_Table", g_dir / "WR_LTP_1.DAT"},
                                  {"PMA_Table", g_dir / "WR_PMA_1.DAT"},
                                  {"LMA_Table", g_dir / "WR_LMA_1.DAT"},
                                  {"MAT_Table", g_dir / "WR_MAT_1.DAT"},
                                  {"LIP_Table", g_dir / "WR_LIP_1.DAT"},
                                  {"POS_Table", g_dir / "WR_LTP_2.DAT"},
                                  {"POS_Table", g_dir / "WR_LTP_3.DAT"},
                                  {"PTX_Neu_Table", g_dir / "WR_PXN_1.DAT"},
                                  {"PTX_Table", g_dir / "WR_PTX_1.DAT"}});
  bench::RegisterTimed("docsearch/material_list_vs_sqlite", BM_MaterialList, g_reps);
  bench::RegisterTimed("docsearch/position_search_vs_sqlite", BM_PositionSearch, g_reps);
  bench::RegisterTimed("docsearch/position_tree_vs_sqlite", BM_PositionTree, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
