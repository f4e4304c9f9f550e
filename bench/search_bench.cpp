// The fragment index against SQLite and a plain scan doing the same work, in one run.
//
// A material file of 50,000 articles (schema MAT_Table) with their long texts (LTX_Table, one or
// two records of lines each), written through the record-access kit, and a SQLite database of the
// same rows and texts with the same keys. Cases:
// 1. build: the shared builder walk over the material file with long texts, writing the pair,
//    against SQLite reading the same rows in key order, each text by its key, making the same
//    lines and writing the same pair (byte for byte the same files). Beside it, an FTS5 trigram
//    table filled with the same lines in one transaction.
// 2. search: searches of one to three words through the fragment module (its beginning on the
//    calling thread, its worker, the queued hits, the hit model), timed from StartSearch to the
//    30th hit in the model and to "Suche beendet!", against a plain C++ scan that upper-cases each
//    line and looks for every word with std::string::find, timed to its 30th hit and its end.
//    Dense searches (half the lines) reach the 30th hit within the first lines, the sparse one
//    within a millisecond, the sparser one only after several (on the worker). The hits must
//    equal the scan's and, where every word has three letters or more, FTS5's.
// 3. stars: "*A*A*A*A*B" through the module over 20,000 lines of 200 "A" against SQLite's GLOB
//    over the same lines.
// Targets: build ratio <= 3, search ratios to the 30th hit <= 1.5, stars ratio <= 3.
//
// WK_BENCH_SCALE scales the article count (default 1), WK_BENCH_REPS the runs per case (default 3);
// each ratio compares the best run of each side.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BTRVCodePage.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "search/core/FragmentHitModel.h"
#include "search/core/FragmentIndexBuilder.h"
#include "search/core/FragmentIndexFiles.h"
#include "search/core/FragmentLine.h"
#include "search/forms/FragSearch.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_articles = 50000;
int g_reps = 3;
fs::path g_dir;
std::unique_ptr<TVAccess> g_mat;
std::unique_ptr<TVAccess> g_ltx;
sqlite3* g_db = nullptr;
TFragmentSnapshot g_index;  // the pair the build wrote, as read back

const char* const kWords[] = {"Kabel",  "Rohr",    "Dose",   "Schalter",  "Leitung",
                              "Muffe",  "Bogen",   "Klemme", "Verteiler", "Stecker",
                              "Mantel", "Schelle", "Kanal",  "Flansch",   "Ventil",
                              "Pumpe",  "Filter",  "Sockel", "Rahmen",    "Abdeckung"};
const char* const kColours[] = {"grau", "wei\xC3\x9F", "schwarz", "rot", "blau", "gr\xC3\xBCn"};

std::string Account(size_t n) {
  std::string text = std::to_string(n + 1);
  return std::string(text.size() < 6 ? 6 - text.size() : 0, '0') + text;
}

// Deterministic texts: word, size and colour rotate at different rates.
std::string Description(size_t n) {
  return std::string(kWords[n % 20]) + " NYM-J " + std::to_string(n % 7 + 1) + "x" +
         std::to_string(n % 5 + 1) + ",5";
}
std::string Description2(size_t n) {
  return std::string(kColours[n % 6]) + " Typ " + std::to_string(n % 97);
}
std::string TextLine(size_t n, int line) {
  return std::string(kWords[(n + size_t(line) * 3) % 20]) + " aus Kunststoff, " +
         kColours[(n + size_t(line)) % 6] + ", liefern und montieren Pos " +
         std::to_string(line + 1);
}
int TextRecords(size_t n) {
  return n % 3 == 0 ? 2 : 1;
}
int TextLines(size_t n, int record) {
  return record == 0 ? 11 : int(n % 11) + 1;
}

void Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(g_db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    Fail(std::string("sqlite: ") + (error ? error : "?") + " in " + sql);
}

struct Statement {
  explicit Statement(const char* sql) {
    if (sqlite3_prepare_v2(g_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
      Fail(std::string("sqlite: ") + sqlite3_errmsg(g_db));
  }
  ~Statement() { sqlite3_finalize(stmt); }
  sqlite3_stmt* stmt = nullptr;
};

std::string Column(sqlite3_stmt* stmt, int column) {
  const auto* text = sqlite3_column_text(stmt, column);
  return text ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

// The two files, the engine's and SQLite's, untimed.
void WriteFiles() {
  bench::WriteSchemaFiles(
      g_dir, {{"MAT_Table", g_dir / "WR_MAT_1.DAT"}, {"LTX_Table", g_dir / "WR_LTX_1.DAT"}});
  g_mat = bench::OpenSchemaView("MAT", "MAT_Table", g_dir, g_dir / "WR_MAT_1.DAT");
  g_ltx = bench::OpenSchemaView("LTX", "LTX_Table", g_dir, g_dir / "WR_LTX_1.DAT");
  if (sqlite3_open((g_dir / "peer.db").c_str(), &g_db) != SQLITE_OK) Fail("cannot open sqlite");
  Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  Exec(
      "CREATE TABLE mat(m_konto TEXT PRIMARY KEY, key TEXT, bezeichn TEXT, bez2 TEXT, "
      "pos INTEGER) WITHOUT ROWID");
  Exec(
      "CREATE TABLE ltx(kennung TEXT, pos_konto TEXT, naechst INTEGER, line1, line2, line3, "
      "line4, line5, line6, line7, line8, line9, line10, line11, "
      "PRIMARY KEY(kennung, pos_konto, naechst)) WITHOUT ROWID");
  Exec("BEGIN");
  Statement mat("INSERT INTO mat VALUES(?,?,?,?,?)");
  Statement ltx("INSERT INTO ltx VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
  for (size_t n = 0; n < g_articles; ++n) {
    const std::string account = Account(n);
    g_mat->Clear();
    g_mat->SetFieldValue("M_Konto", account);
    g_mat->SetFieldValue("Key", "ART" + account);
    g_mat->SetFieldValue("Bezeichn", Description(n));
    g_mat->SetFieldValue("Bez2", Description2(n));
    if (g_mat->Insert() != 0) Fail("material insert failed");
    if (g_mat->GetEqual() != 0) Fail("material not found");
    const std::string values[] = {account, "ART" + account, Description(n), Description2(n)};
    for (int i = 0; i < 4; ++i)
      sqlite3_bind_text(mat.stmt, i + 1, values[i].c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(mat.stmt, 5, g_mat->Position());
    if (sqlite3_step(mat.stmt) != SQLITE_DONE) Fail("sqlite material insert failed");
    sqlite3_reset(mat.stmt);
    for (int record = 0; record < TextRecords(n); ++record) {
      g_ltx->Clear();
      g_ltx->SetFieldValue("kennung", std::string("M"));
      g_ltx->SetFieldValue("Pos_konto", account);
      g_ltx->SetFieldValue("Naechst", std::to_string(record + 1));
      sqlite3_bind_text(ltx.stmt, 1, "M", -1, SQLITE_STATIC);
      sqlite3_bind_text(ltx.stmt, 2, account.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(ltx.stmt, 3, record + 1);
      for (int line = 0; line < 11; ++line) {
        const std::string text = line < TextLines(n, record) ? TextLine(n, line) : "";
        g_ltx->SetFieldValue("Line" + std::to_string(line + 1), text);
        sqlite3_bind_text(ltx.stmt, 4 + line, text.c_str(), -1, SQLITE_TRANSIENT);
      }
      if (g_ltx->Insert() != 0) Fail("long text insert failed");
      if (sqlite3_step(ltx.stmt) != SQLITE_DONE) Fail("sqlite long text insert failed");
      sqlite3_reset(ltx.stmt);
    }
  }
  Exec("COMMIT");
}

std::string ReadBytes(const QString& path) {
  std::ifstream file(path.toStdString(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The peer's build: the same rows and texts from SQLite, the same lines, the same pair.
void PeerBuild(const TFragmentIndexNames& names) {
  Statement mat("SELECT m_konto, key, bezeichn, bez2, pos FROM mat ORDER BY m_konto");
  Statement ltx(
      "SELECT line1, line2, line3, line4, line5, line6, line7, line8, line9, line10, "
      "line11 FROM ltx WHERE kennung = 'M' AND pos_konto = ? ORDER BY naechst");
  TFragmentIndex index;
  std::array<std::string, 4> row;
  std::array<std::string, 11> lines;
  const TFragmentFieldReader rowFields = [&](std::string_view field) -> std::string {
    const char* names[] = {"M_Konto", "Key", "Bezeichn", "Bez2"};
    for (int i = 0; i < 4; ++i)
      if (strncasecmp(field.data(), names[i], field.size()) == 0 && !names[i][field.size()])
        return EncodeCodePage(TCodePageTable::cp1252, row[size_t(i)]);
    return {};
  };
  const TFragmentFieldReader lineFields = [&](std::string_view field) -> std::string {
    const int line = std::atoi(std::string(field.substr(4)).c_str());
    return EncodeCodePage(TCodePageTable::cp1252, lines[size_t(line - 1)]);
  };
  const TFragmentLineOptions options;
  while (sqlite3_step(mat.stmt) == SQLITE_ROW) {
    for (int i = 0; i < 4; ++i) row[size_t(i)] = Column(mat.stmt, i);
    const int64_t position = sqlite3_column_int64(mat.stmt, 4);
    std::string longText;
    sqlite3_bind_text(ltx.stmt, 1, row[0].c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(ltx.stmt) == SQLITE_ROW) {
      for (int i = 0; i < 11; ++i) lines[size_t(i)] = Column(ltx.stmt, i);
      AppendLongTextLines(lineFields, longText);
    }
    sqlite3_reset(ltx.stmt);
    std::string line = FragmentIndexLine(rowFields, 'M', options, longText);
    if (line.empty()) continue;
    index.Lines.push_back(std::move(line));
    index.Positions.push_back(int32_t(position));
  }
  QString error;
  if (!WriteFragmentIndex(names, index, error)) Fail(error.toStdString());
}

void BM_Build(benchmark::State& state) {
  const TFragmentIndexNames ours = FragmentIndexNames('M', QString::fromStdString(g_dir), "1");
  const TFragmentIndexNames peer =
      FragmentIndexNames('M', QString::fromStdString((g_dir / "peer").string()), "1");
  fs::create_directories(g_dir / "peer");
  TFragmentBuildOptions options;
  options.Kind = 'M';
  options.WithLongText = true;
  double bestOurs = 0, bestPeer = 0, bestFts = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const TFragmentBuildResult built = BuildFragmentIndex(*g_mat, g_ltx.get(), options, ours);
    const double mine = Since(t0);
    if (built.Result != TFragmentBuildResult::Written) Fail("the build failed");

    t0 = Clock::now();
    PeerBuild(peer);
    const double theirs = Since(t0);
    if (ReadBytes(ours.IndexFileName) != ReadBytes(peer.IndexFileName) ||
        ReadBytes(ours.PositionFileName) != ReadBytes(peer.PositionFileName))
      Fail("the two pairs differ");

    Exec("DROP TABLE IF EXISTS fts");
    t0 = Clock::now();
    Exec("CREATE VIRTUAL TABLE fts USING fts5(line, tokenize='trigram')");
    Exec("BEGIN");
    {
      Statement insert("INSERT INTO fts(rowid, line) VALUES(?, ?)");
      for (size_t i = 0; i < built.Index->Count(); ++i) {
        const std::string text = DecodeCodePage(TCodePageTable::cp1252, built.Index->Lines[i]);
        sqlite3_bind_int64(insert.stmt, 1, int64_t(i));
        sqlite3_bind_text(insert.stmt, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(insert.stmt) != SQLITE_DONE) Fail("fts insert failed");
        sqlite3_reset(insert.stmt);
      }
    }
    Exec("COMMIT");
    const double fts = Since(t0);

    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, theirs);
    bench::KeepShortest(bestFts, fts);
  }
  g_index = ReadFragmentIndex(ours).Index;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\nbuild of %zu lines with long texts, best of %d: ours %.0f ms, SQLite %.0f ms "
      "(ratio %.2f, target <= 3); FTS5 trigram build %.0f ms\n",
      g_index->Count(), g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer, bestFts * 1e3);
}

// One search through the module: the times from StartSearch to the 30th hit in the model
// (reached within StartSearch when the first lines hold it) and to "Suche beendet!".
struct Timed {
  double first = 0;
  double end = 0;
  std::vector<uint32_t> hits;  // the scan's hits as line numbers
};

Timed ModuleSearch(TFragSearch& frag, TFragmentHitModel& model, const QString& text) {
  Timed timed;
  QEventLoop loop;
  Clock::time_point t0;
  const auto inserted = QObject::connect(&model, &QAbstractItemModel::rowsInserted, [&] {
    if (timed.first == 0 && model.Count() >= 30) timed.first = Since(t0);
  });
  frag.OnStatus = [&](TFragSearch&, const QString& status) {
    if (status != QStringLiteral("Suche beendet!")) return;
    timed.end = Since(t0);
    loop.quit();
  };
  frag.SuchWort = text;
  t0 = Clock::now();
  frag.StartSearch();
  loop.exec();
  QObject::disconnect(inserted);
  // The worker's end reaches the module after its last report; the next search starts after it,
  // as a user's next search does.
  while (frag.SearchThreadState() != TThreadState::tsStop)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  if (timed.first == 0) timed.first = timed.end;
  return timed;
}

// The plain scan: each line upper-cased, every word looked for.
Timed PlainScan(const std::vector<std::string>& lines, const std::vector<std::string>& words) {
  static const std::array<char, 256> upper = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c) table[size_t(c)] = char(FragmentUpper(uint8_t(c)));
    return table;
  }();
  Timed timed;
  const auto t0 = Clock::now();
  std::string line;
  for (size_t i = 0; i < lines.size(); ++i) {
    line.resize(lines[i].size());
    for (size_t k = 0; k < line.size(); ++k) line[k] = upper[uint8_t(lines[i][k])];
    bool hit = true;
    for (const std::string& word : words)
      if (line.find(word) == std::string::npos) {
        hit = false;
        break;
      }
    if (!hit) continue;
    timed.hits.push_back(uint32_t(i));
    if (timed.hits.size() == 30) timed.first = Since(t0);
  }
  timed.end = Since(t0);
  if (timed.first == 0) timed.first = timed.end;
  return timed;
}

std::vector<uint32_t> FtsHits(const std::vector<std::string>& words) {
  std::string query;
  for (const std::string& word : words) {
    if (!query.empty()) query += " AND ";
    query += '"' + DecodeCodePage(TCodePageTable::cp1252, word) + '"';
  }
  Statement select("SELECT rowid FROM fts WHERE fts MATCH ? ORDER BY rowid");
  sqlite3_bind_text(select.stmt, 1, query.c_str(), -1, SQLITE_TRANSIENT);
  std::vector<uint32_t> hits;
  while (sqlite3_step(select.stmt) == SQLITE_ROW)
    hits.push_back(uint32_t(sqlite3_column_int64(select.stmt, 0)));
  return hits;
}

std::vector<uint32_t> ModelLines(const TFragmentHitModel& model, const TFragmentIndex& index) {
  // Positions are unique per line here, so a hit's position names its line.
  std::vector<uint32_t> lines;
  size_t next = 0;
  for (int row = 0; row < model.Count(); ++row) {
    while (next < index.Count() && index.Positions[next] != model.Position(row)) ++next;
    lines.push_back(uint32_t(next++));
  }
  return lines;
}

// The pair of the build case; built here untimed when that case was not run.
void EnsureIndex() {
  if (g_index) return;
  TFragmentBuildOptions options;
  options.Kind = 'M';
  options.WithLongText = true;
  const TFragmentBuildResult built = BuildFragmentIndex(
      *g_mat, g_ltx.get(), options, FragmentIndexNames('M', QString::fromStdString(g_dir), "1"));
  if (built.Result != TFragmentBuildResult::Written) Fail("the build failed");
  g_index = built.Index;
  Exec("CREATE VIRTUAL TABLE fts USING fts5(line, tokenize='trigram')");
  Exec("BEGIN");
  Statement insert("INSERT INTO fts(rowid, line) VALUES(?, ?)");
  for (size_t i = 0; i < g_index->Count(); ++i) {
    const std::string text = DecodeCodePage(TCodePageTable::cp1252, g_index->Lines[i]);
    sqlite3_bind_int64(insert.stmt, 1, int64_t(i));
    sqlite3_bind_text(insert.stmt, 2, text.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(insert.stmt) != SQLITE_DONE) Fail("fts insert failed");
    sqlite3_reset(insert.stmt);
  }
  Exec("COMMIT");
}

void BM_Search(benchmark::State& state) {
  EnsureIndex();
  const char* const queries[] = {"kabel", "schalter grau", "verteiler blau typ",
                                 "nym 3x2,5 wei\xC3\x9F", "5x3,5 typ 13"};
  TFragSearch frag;
  TFragmentHitModel model;
  frag.ResultList = &model;
  frag.KZ = 'M';
  frag.GrossKlein = true;
  QEventLoop loop;
  frag.OnStatus = [&](TFragSearch&, const QString& status) {
    if (status == QStringLiteral("geladen")) loop.quit();
  };
  QDir::setCurrent(QString::fromStdString(g_dir.string()));
  frag.LoadIndex();
  loop.exec();
  if (frag.Lines().size() != g_index->Count()) Fail("the module loaded another index");

  struct Result {
    double oursFirst = 0, oursEnd = 0, peerFirst = 0, peerEnd = 0;
    size_t hits = 0;
    const char* fts = "";
  };
  std::vector<Result> results(std::size(queries));
  for (auto _ : state) {
    double total = 0;
    for (size_t q = 0; q < std::size(queries); ++q) {
      const QString text = QString::fromUtf8(queries[q]);
      const Timed ours = ModuleSearch(frag, model, text);
      std::vector<std::string> words;
      for (const QString& word : text.split(u' '))
        words.push_back(
            FragmentUpperCase(EncodeCodePage(TCodePageTable::cp1252, word.toStdString())));
      const Timed peer = PlainScan(g_index->Lines, words);
      const std::vector<uint32_t> mine = ModelLines(model, *g_index);
      if (mine != peer.hits)
        Fail("the module's hits differ from the scan's for " + text.toStdString());
      Result& r = results[q];
      if (r.oursEnd == 0 || ours.end < r.oursEnd) r.oursEnd = ours.end;
      if (r.oursFirst == 0 || ours.first < r.oursFirst) r.oursFirst = ours.first;
      if (r.peerEnd == 0 || peer.end < r.peerEnd) r.peerEnd = peer.end;
      if (r.peerFirst == 0 || peer.first < r.peerFirst) r.peerFirst = peer.first;
      r.hits = mine.size();
      // A trigram index cannot look for a word of fewer than three letters.
      const bool shortWord = std::any_of(words.begin(), words.end(),
                                         [](const std::string& word) { return word.size() < 3; });
      r.fts = shortWord ? "not comparable" : FtsHits(words) == mine ? "equal" : "DIFFER";
      total += ours.end;
    }
    state.SetIterationTime(total);
  }
  std::printf("\nsearches over %zu lines, best of %d (module against a plain upper-case scan):\n",
              g_index->Count(), g_reps);
  for (size_t q = 0; q < std::size(queries); ++q) {
    const Result& r = results[q];
    std::printf(
        "  %-22s %6zu hits  30th hit %.3f ms vs %.3f ms (ratio %.2f, target <= 1.5)  end %.2f ms "
        "vs %.2f ms (ratio %.2f)  FTS5 hits %s\n",
        queries[q], r.hits, r.oursFirst * 1e3, r.peerFirst * 1e3, r.oursFirst / r.peerFirst,
        r.oursEnd * 1e3, r.peerEnd * 1e3, r.oursEnd / r.peerEnd, r.fts);
    state.counters["first_ratio_" + std::to_string(q + 1)] = r.oursFirst / r.peerFirst;
    state.counters["end_ratio_" + std::to_string(q + 1)] = r.oursEnd / r.peerEnd;
  }
}

void BM_Stars(benchmark::State& state) {
  const size_t count = bench::ScaledCount(20000, 10, 1000000);
  const fs::path folder = g_dir / "stars";
  fs::create_directories(folder);
  TFragmentIndex index;
  index.Lines.assign(count, std::string(200, 'A'));
  for (size_t i = 0; i < count; ++i) index.Positions.push_back(int32_t(i + 1));
  QString error;
  if (!WriteFragmentIndex(FragmentIndexNames('M', QString::fromStdString(folder.string()), "1"),
                          index, error))
    Fail(error.toStdString());
  Exec("DROP TABLE IF EXISTS stars");
  Exec("CREATE TABLE stars(line TEXT)");
  Exec("BEGIN");
  {
    Statement insert("INSERT INTO stars VALUES(?)");
    for (size_t i = 0; i < count; ++i) {
      sqlite3_bind_text(insert.stmt, 1, index.Lines[i].c_str(), -1, SQLITE_STATIC);
      sqlite3_step(insert.stmt);
      sqlite3_reset(insert.stmt);
    }
  }
  Exec("COMMIT");

  TFragSearch frag;
  TFragmentHitModel model;
  frag.ResultList = &model;
  frag.KZ = 'M';
  frag.GrossKlein = true;
  QEventLoop loop;
  frag.OnStatus = [&](TFragSearch&, const QString& status) {
    if (status == QStringLiteral("geladen")) loop.quit();
  };
  QDir::setCurrent(QString::fromStdString(folder.string()));
  frag.LoadIndex();
  loop.exec();

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    const Timed ours = ModuleSearch(frag, model, QStringLiteral("*A*A*A*A*B"));
    if (model.Count() != 0) Fail("the module found lines without B");
    Statement select("SELECT count(*) FROM stars WHERE line GLOB '*A*A*A*A*B'");
    const auto t0 = Clock::now();
    if (sqlite3_step(select.stmt) != SQLITE_ROW || sqlite3_column_int(select.stmt, 0) != 0)
      Fail("SQLite found lines without B");
    const double theirs = Since(t0);
    state.SetIterationTime(ours.end);
    bench::KeepShortest(bestOurs, ours.end);
    bench::KeepShortest(bestPeer, theirs);
  }
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n\"*A*A*A*A*B\" over %zu lines of 200 A, best of %d: module %.1f ms, SQLite GLOB %.1f ms "
      "(ratio %.2f, target <= 3)\n",
      count, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_articles = bench::ScaledCount(g_articles, 100, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_search_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("search/build_vs_sqlite", BM_Build, g_reps);
  bench::RegisterTimed("search/words_vs_plain_scan", BM_Search, g_reps);
  bench::RegisterTimed("search/stars_vs_sqlite_glob", BM_Stars, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_mat.reset();
  g_ltx.reset();
  sqlite3_close(g_db);
  return 0;
}
