// The search tree of a material file built through the tree's walk and writer, against SQLite
// inserting the same words and pairs in one transaction, in one run.
//
// A material file (schema MAT_Table) of 20,000 records with two description texts each, every
// fourth with a long text of two lines in LTX (written untimed). Ours: BuildTreeCatalogue over the
// file with long texts into empty SBK and SBN files through TSearchTreeWriter (its own client,
// transactions of 1,000 records), to the closed files. The peer: the words and links the walk
// makes (collected untimed beforehand), inserted into a word table (index on letter, role, word)
// and a link table (primary key letter, role, word record, record) of a fresh SQLite file in WAL
// mode with synchronous NORMAL, each word once and each pair once, in one transaction. The
// counter "ratio" is tree time / peer time over the best run of each side. Target: ratio <= 3.
//
// WK_BENCH_SCALE scales the material count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QHash>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "search/core/SearchTreeBuilder.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_materials = 20000;
int g_reps = 5;
fs::path g_dir;

struct Link {
  QString word;
  uint32_t record;
};
std::vector<Link> g_links;  // every word of every record in walk order, repeats included
size_t g_expectedLinks = 0;

const char* const kNouns[] = {"Mantelleitung",  "Installationsrohr", "Kabelkanal",
                              "Abzweigdose",    "Schutzkontakt-",    "Leitungsschutzschalter",
                              "Kupferrohr",     "Pressfitting",      "Heizkörperventil",
                              "Thermostatkopf", "Abwasserrohr",      "Rohrschelle"};
const char* const kSeconds[] = {
    "steckdose Aufputz", "grau halogenfrei", "weiß RAL 9010", "grün-gelb",
    "verzinkt",          "DIN 4102",         "PVC",           "Edelstahl V2A"};

std::unique_ptr<TVAccess> Open(const char* name, const char* table, const char* file) {
  return bench::OpenSchemaView(name, table, g_dir, g_dir / file);
}

void WriteCatalogue() {
  bench::WriteSchemaFiles(
      g_dir, {{"MAT_Table", g_dir / "WR_MAT_1.DAT"}, {"LTX_Table", g_dir / "WR_LTX_1.DAT"}});
  auto mat = Open("MAT", "MAT_Table", "WR_MAT_1.DAT");
  auto ltx = Open("LTX", "LTX_Table", "WR_LTX_1.DAT");
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_materials; ++n) {
    const std::string number = std::to_string(100000 + n);
    mat->Clear();
    mat->SetFieldValue("M_Konto", number);
    mat->SetFieldValue("Bezeichn", std::string(kNouns[n % 12]) + " " + std::to_string(n % 97) +
                                       "x" + std::to_string(n % 13) + ",5");
    mat->SetFieldValue("Bez2", std::string(kSeconds[n % 8]) + " Nr." + number);
    if (mat->Insert() != 0) Fail("cannot insert material " + number);
    if (n % 4 != 0) continue;
    ltx->Clear();
    ltx->SetFieldValue("kennung", std::string("M"));
    ltx->SetFieldValue("Pos_konto", number);
    ltx->SetFieldValue("Naechst", int64_t(1));
    ltx->SetFieldValue("Line1",
                       std::string("Lieferung frei Baustelle, Verpackung ") + kNouns[n % 7]);
    ltx->SetFieldValue("Line2", "Werksnorm W" + std::to_string(n % 501));
    if (ltx->Insert() != 0) Fail("cannot insert long text " + number);
  }
  if (transaction.Commit() != 0) Fail("cannot commit the catalogue");
}

TSearchTreeSettings Settings() {
  TSearchTreeSettings settings;
  settings.SuchLtx = true;
  return settings;
}

// The words and links of the walk, collected once for the peer (untimed).
void CollectLinks() {
  auto mat = Open("MAT", "MAT_Table", "WR_MAT_1.DAT");
  auto ltx = Open("LTX", "LTX_Table", "WR_LTX_1.DAT");
  const TSearchTreeSettings settings = Settings();
  for (int16_t s = mat->GetFirst(); s == 0; s = mat->GetNext()) {
    const uint32_t record = mat->Position();
    const std::string number = mat->FieldText("M_Konto");
    auto add = [&](const QString& first, const QString& second) {
      for (const QString& word : TreeWords(first, second, settings))
        g_links.push_back({word, record});
    };
    add(QString::fromStdString(mat->FieldText("Bezeichn")),
        QString::fromStdString(mat->FieldText("Bez2")));
    ltx->Clear();
    ltx->SetFieldValue("kennung", std::string("M"));
    ltx->SetFieldValue("Pos_konto", number);
    ltx->SetFieldValue("Naechst", int64_t(1));
    for (int16_t t = ltx->GetEqual(); t == 0 && ltx->FieldText("Pos_konto") == number;
         t = ltx->GetNext())
      for (int line = 1; line <= 11; ++line) {
        const QString text = QString::fromStdString(ltx->FieldText("Line" + std::to_string(line)));
        if (!text.isEmpty()) add(text, QString());
      }
  }
  std::unordered_set<std::string> pairs;
  for (const Link& link : g_links)
    pairs.insert(link.word.toStdString() + '\t' + std::to_string(link.record));
  g_expectedLinks = pairs.size();
}

// Empty tree files from the schemas (untimed).
void CreateTreeFiles(const fs::path& keys, const fs::path& links) {
  static const std::vector<TableSchema> tables =
      LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
  for (auto [name, file] : {std::pair{"SUBKey_Table", &keys}, {"SUBNr_Table", &links}}) {
    const TableSchema* table = FindTableSchema(tables, name);
    if (!table) Fail(std::string("no schema ") + name);
    CreateDataFile(*table, file->string());
  }
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK)
    Fail(std::string("SQLite: ") + (error ? error : sql));
}

// The peer's run on a fresh file: the words and pairs in one transaction; answers the pairs.
size_t PeerBuild(const fs::path& file) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) Fail("cannot open SQLite");
  Exec(db,
       "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
       "CREATE TABLE sbk(id INTEGER PRIMARY KEY, s_m TEXT, status INTEGER, word TEXT);"
       "CREATE INDEX sbk_key ON sbk(s_m, status, word);"
       "CREATE TABLE sbn(s_m TEXT, status INTEGER, k INTEGER, h INTEGER,"
       " PRIMARY KEY(s_m, status, k, h)) WITHOUT ROWID;");
  sqlite3_stmt* word = nullptr;
  sqlite3_stmt* link = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO sbk(s_m, status, word) VALUES('M', 1, ?)", -1, &word,
                     nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO sbn VALUES('M', 2, ?, ?)", -1, &link, nullptr);
  Exec(db, "BEGIN");
  QHash<QString, sqlite3_int64> words;
  std::unordered_set<uint64_t> pairs;
  for (const Link& l : g_links) {
    auto found = words.constFind(l.word);
    sqlite3_int64 id = 0;
    if (found != words.constEnd()) {
      id = found.value();
    } else {
      const QByteArray text = l.word.toUtf8();
      sqlite3_bind_text(word, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
      if (sqlite3_step(word) != SQLITE_DONE) Fail("SQLite word insert");
      sqlite3_reset(word);
      id = sqlite3_last_insert_rowid(db);
      words.insert(l.word, id);
    }
    if (!pairs.insert(uint64_t(id) << 32 | l.record).second) continue;
    sqlite3_bind_int64(link, 1, id);
    sqlite3_bind_int64(link, 2, l.record);
    if (sqlite3_step(link) != SQLITE_DONE) Fail("SQLite link insert");
    sqlite3_reset(link);
  }
  Exec(db, "COMMIT");
  sqlite3_finalize(word);
  sqlite3_finalize(link);
  sqlite3_close(db);
  return pairs.size();
}

void BM_Tree(benchmark::State& state) {
  auto mat = Open("MAT", "MAT_Table", "WR_MAT_1.DAT");
  auto ltx = Open("LTX", "LTX_Table", "WR_LTX_1.DAT");
  TVAccess keyLayout("SBK_Layout"), linkLayout("SBN_Layout");
  keyLayout.SetTableName("SUBKey_Table");
  keyLayout.SetDdfPath(g_dir.string() + "/");
  linkLayout.SetTableName("SUBNr_Table");
  linkLayout.SetDdfPath(g_dir.string() + "/");
  const TSearchTreeSettings settings = Settings();

  double bestOurs = 0, bestPeer = 0;
  int run = 0;
  for (auto _ : state) {
    const std::string stem = std::to_string(++run);
    const fs::path keys = g_dir / ("SBK" + stem + ".DAT");
    const fs::path links = g_dir / ("SBN" + stem + ".DAT");
    CreateTreeFiles(keys, links);

    auto t0 = Clock::now();
    TSearchTreeWriter writer(keyLayout, linkLayout);
    if (writer.Open(keys.string(), links.string()) != 0) Fail("cannot open the tree files");
    const TSearchTreeResult result = BuildTreeCatalogue(*mat, ltx.get(), 'M', settings, writer);
    if (result.Result != TSearchTreeResult::Done) Fail("the tree build did not end");
    if (writer.Finish() != 0) Fail("cannot finish the tree");
    const double mine = Since(t0);
    if (size_t(result.Links) != g_expectedLinks)
      Fail("the tree holds " + std::to_string(result.Links) + " links");

    t0 = Clock::now();
    const size_t pairs = PeerBuild(g_dir / ("peer" + stem + ".db"));
    const double theirs = Since(t0);
    if (pairs != g_expectedLinks) Fail("the peer holds " + std::to_string(pairs) + " pairs");

    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, theirs);
  }
  state.counters["tree_ms"] = bestOurs * 1e3;
  state.counters["sqlite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu materials, %zu words linked (%zu links), best of %d runs: tree %.1f ms, SQLite %.1f "
      "ms (ratio %.2f, target <= 3)\n",
      g_materials, g_links.size(), g_expectedLinks, g_reps, bestOurs * 1e3, bestPeer * 1e3,
      bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_materials = bench::ScaledCount(g_materials, 10, 1000000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_searchtree_bench");
  g_dir = dir.path();
  WriteCatalogue();
  CollectLinks();
  bench::RegisterTimed("searchtree_build/tree_vs_sqlite", BM_Tree, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
