// Copying positions into the middle of a large document with automatic numbering, in one run.
//
// The document: one project (FKT_Table) with 5,000 positions in lot 01 numbered 0001 to 5000,
// each with a text line (PTX), linked in order from the project's ERSTEPOS; a source project with
// 100 positions, each with a text line. Ours: the copy buffer's insertion run (CopyRecords::
// InsertBuffer) of the 100 source positions behind position 2500: the 2,500 followers parked with
// their texts, the copies written with their numbers, prices and texts, the followers unparked
// and renumbered 2601 on with their texts following. The peer rewrites the same 2,500 followers
// once through the table layer (TBTRVTable): Get Direct along NAECHST, the new number set, Post.
// Every run starts from the files as written (copied back untimed).
//
// The counter "ratio" is ours / peer over the best run of each side. Target: ratio <= 4.
// WK_BENCH_SCALE scales the 5,000 (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "calc/core/PosKalk.h"
#include "editor/core/CopyRecords.h"
#include "editor/core/WKPositionContr.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr size_t kCopies = 100;
size_t g_positions = 5000;
int g_reps = 3;
fs::path g_dir;
// Record positions noted by WriteFiles. They stay valid in later runs because RestoreFiles brings
// back byte-for-byte copies of the files.
uint32_t g_projectPosition = 0;
uint32_t g_insertionPoint = 0;
std::vector<uint32_t> g_sources;

// Drives the creation, the pristine copy and the restoring alike. A file that a run changes has to
// be listed here, or the next run would start from its altered state.
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"FKT_Table", "WR_FKT_1.DAT"}, {"POS_Table", "WR_LTP_1.DAT"},
    {"PTX_Table", "WR_PTX_1.DAT"}, {"PTX_Neu_Table", "WR_PXN_1.DAT"},
    {"PMA_Table", "WR_PMA_1.DAT"}, {"MAS_Table", "WR_MAS_1.DAT"}};

fs::path File(const std::string& name) {
  return g_dir / name;
}
fs::path Pristine(const std::string& name) {
  return g_dir / "pristine" / name;
}

QString Key(const char* project) {
  return TControllKeys::LeftJustify(QString::fromLatin1(project), 10);
}

std::unique_ptr<TVAccess> Open(const char* name, const std::string& table) {
  for (const auto& [t, file] : kFiles)
    if (t == table) return bench::OpenSchemaView(name, table, g_dir, File(file));
  if (table == "Titel_Table")
    return bench::OpenSchemaView(name, table, g_dir, File("WR_LTP_1.DAT"));
  Fail("no file for " + table);
}

// Inserts a position and its text record under the same project, lot, number and kind, and returns
// the record position of the former. The links are left for WriteFiles to set.
uint32_t AddPosition(TVAccess& pos, TVAccess& ptx, const char* project, const QString& number) {
  pos.Clear();
  pos.SetFieldValue("KZ", std::string("P"));
  pos.SetFieldValue("KOMMNR", Key(project).toStdString());
  pos.SetFieldValue("LOSNR", std::string("01"));
  pos.SetFieldValue("POSNR", TControllKeys::JustifyKey(number, 10).toStdString());
  pos.SetFieldValue("KENNUNG", std::string("M"));
  pos.SetFieldValue("POSBEZ1", "Kabel verlegen " + number.toStdString());
  pos.SetFieldValue("MENGE01", 12.5);
  pos.SetFieldValue("NETTO21", 4.2);
  if (pos.Insert() != 0) Fail("insert of a position failed");
  // Taken right after the insert, while the view still stands on the new record.
  const uint32_t at = pos.Position();
  ptx.Clear();
  ptx.SetFieldValue("KommNr", Key(project).toStdString());
  ptx.SetFieldValue("Losnr", std::string("01"));
  ptx.SetFieldValue("PosNR", TControllKeys::JustifyKey(number, 10).toStdString());
  ptx.SetFieldValue("kennung", std::string("M"));
  ptx.SetFieldValue("Naechst", int64_t(1));
  ptx.SetFieldValue("Line1", "Langtext der Position " + number.toStdString());
  if (ptx.Insert() != 0) Fail("insert of a text failed");
  return at;
}

// Pads to four digits, 7 gives 0007; larger numbers simply get wider, 10100 stays 10100.
QString Number(size_t n) {
  return QStringLiteral("%1").arg(int(n), 4, 10, QChar(u'0'));
}

// The files, written once (untimed) and kept as the pristine copies.
void WriteFiles() {
  std::vector<std::pair<std::string, fs::path>> files;
  for (const auto& [table, file] : kFiles) files.emplace_back(table, File(file));
  bench::WriteSchemaFiles(g_dir, files);
  {
    // The views live in this block, so they are closed before the files are copied below.
    auto project = Open("FKT", "FKT_Table");
    auto pos = Open("POS", "POS_Table");
    auto ptx = Open("PTX", "PTX_Table");
    // One transaction for the whole build, so the thousands of inserts and updates are committed
    // together.
    TVAccessTransaction transaction;
    if (transaction.Begin() != 0) Fail("cannot begin a transaction");
    // 4711 is the target and gets the linked positions, 0815 is the source. Only the target's
    // record position is kept, since the source records are addressed directly.
    for (const char* key : {"4711", "0815"}) {
      project->Clear();
      project->SetFieldValue("KEY", Key(key).toStdString());
      project->SetFieldValue("AUFEBENE", int64_t(1));
      project->SetFieldValue("POSABSTAND", int64_t(1));
      project->SetFieldValue("MULTIPL21", 1.2);
      if (project->Insert() != 0) Fail("insert of a project failed");
      if (std::string(key) == "4711") g_projectPosition = project->Position();
    }
    std::vector<uint32_t> chain;
    for (size_t n = 1; n <= g_positions; ++n)
      chain.push_back(AddPosition(*pos, *ptx, "4711", Number(n)));
    // chain[i] belongs to number i + 1. With 5,000 positions this is chain[2499], number 2500,
    // which leaves 2,500 followers.
    g_insertionPoint = chain[g_positions / 2 - 1];
    for (size_t n = 1; n <= kCopies; ++n)
      g_sources.push_back(AddPosition(*pos, *ptx, "0815", Number(n)));
    // A second pass is needed because NAECHST holds the record position of the successor, which is
    // not known until that record has been inserted. 0 in VOR marks the first position and 0 in
    // NAECHST the last.
    for (size_t i = 0; i < chain.size(); ++i) {
      pos->SetPosition(chain[i]);
      if (pos->GetDirect() != 0) Fail("cannot read a position back");
      pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
      pos->SetFieldValue("SELBST", int64_t(chain[i]));
      pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
      if (pos->Update() != 0) Fail("cannot link a position");
    }
    // Back to the target: the view was last used for the source project, which was inserted after
    // it.
    project->SetPosition(g_projectPosition);
    if (project->GetDirect() != 0) Fail("cannot read the project back");
    project->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
    if (project->Update() != 0) Fail("cannot set the project's first record");
    if (transaction.Commit() != 0) Fail("cannot commit the files");
  }
  fs::create_directories(g_dir / "pristine");
  for (const auto& [table, file] : kFiles) fs::copy_file(File(file), Pristine(file));
}

// Both sides change the positions file, so this must come before each run. It is called while no
// view is open on the files, since those of the last run ended with their functions.
void RestoreFiles() {
  for (const auto& [table, file] : kFiles)
    fs::copy_file(Pristine(file), File(file), fs::copy_options::overwrite_existing);
}

// Ours: the insertion run on views of the files.
double RunOurs(QString& last) {
  // The views are locals declared before the objects that take pointers to them, so they outlive
  // those objects. They close on return, before RunPeer opens the positions file.
  auto chain = Open("POS", "POS_Table");
  auto probe = Open("PROBE", "POS_Table");
  auto head = Open("FKT", "FKT_Table");
  auto source = Open("SRC", "FKT_Table");
  auto ptx = Open("PTX", "PTX_Table");
  auto pxn = Open("PXN", "PTX_Neu_Table");
  auto pma = Open("PMA", "PMA_Table");
  auto mas = Open("MAS", "MAS_Table");
  editor::TWKPositionContr contr;
  contr.SetMessages(CurrentMessageService());
  contr.SetLangtextBase(ptx.get());
  contr.SetRTFBase(pxn.get());
  contr.SetPartsBase(pma.get());
  contr.SetMassenBase(mas.get());
  TPos_Kalk kalk{calc::KalkSettings{}};
  // The head view is placed on the target project and read before the copy run gets it.
  head->SetPosition(g_projectPosition);
  if (head->GetDirect() != 0) Fail("cannot read the project");
  editor::CopyViews views;
  views.messages = &CurrentMessageService();
  views.chain = chain.get();
  views.probe = probe.get();
  views.head = head.get();
  views.source = source.get();
  views.plainText = ptx.get();
  views.richText = pxn.get();
  views.dependents = &contr;
  views.kalk = &kalk;
  views.reconcile.pma = pma.get();
  editor::CopyRecords copier(views);
  copier.ProjectNo = Key("4711");
  copier.SourceProject = QStringLiteral("0815");
  // The buffer names each source by its kind and record position, as in "P;123".
  QStringList entries;
  for (uint32_t s : g_sources) entries << QStringLiteral("P;%1").arg(s);

  // Only the insertion run is timed; opening the views, the setup and the check of the chain are
  // not.
  const auto t0 = Clock::now();
  const editor::CopyRecords::RunResult run = copier.InsertBuffer(entries, g_insertionPoint);
  const double seconds = Since(t0);
  if (run.cancelled || run.inserted != int(kCopies)) Fail("the copy run did not insert every copy");
  // The last follower's number tells that the followers were renumbered.
  uint32_t at = g_insertionPoint;
  // Follows NAECHST from the insertion point through the copies and followers until it is 0. last
  // then holds the number of the final record, 5100 if the renumbering reached the end.
  for (chain->SetPosition(at); chain->GetDirect() == 0;) {
    last = QString::fromStdString(chain->FieldText("POSNR")).trimmed();
    at = uint32_t(std::get<int64_t>(chain->FieldValue("NAECHST")));
    if (at == 0) break;
    chain->SetPosition(at);
  }
  return seconds;
}

// The peer: the followers behind the copies rewritten once through the table layer.
double RunPeer(size_t& rewritten) {
  const std::vector<TableSchema> schemas =
      LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
  const TableSchema* schema = FindTableSchema(schemas, "POS_Table");
  if (!schema) Fail("no schema POS_Table");
  TBTRVTable pos;
  DefineTable(*schema, pos);
  pos.SetTableName(File("WR_LTP_1.DAT").string());
  pos.Open();
  // The fields are looked up once; the same pointers show the values of whichever record was read
  // last.
  TField* posNr = pos.FieldByName("POSNR");
  TField* naechst = pos.FieldByName("NAECHST");
  if (!pos.GetDirect(g_insertionPoint)) Fail("the table layer cannot read the insertion point");
  uint32_t at = uint32_t(naechst->AsInteger());
  // Past the copies to the first follower.
  for (size_t i = 0; i < kCopies && at != 0; ++i) {
    if (!pos.GetDirect(at)) Fail("the table layer lost the chain");
    at = uint32_t(naechst->AsInteger());
  }
  rewritten = 0;
  // The clock starts behind the setup and the skipping, so it covers just the rewriting.
  const auto t0 = Clock::now();
  // n starts at 2500 + 100 + 1 = 2601, the number the first follower got from the copy run.
  for (size_t n = g_positions / 2 + kCopies + 1; at != 0; ++n, ++rewritten) {
    if (!pos.GetDirect(at)) Fail("the table layer lost the chain");
    // The successor is read before the record is edited and posted, so the walk does not depend on
    // where the table stands after Post.
    at = uint32_t(naechst->AsInteger());
    pos.Edit();
    // Adding g_positions makes the number a new one, so the rewrite really changes the key. 2601
    // becomes 7601, above the highest number in use, 5100, so it meets no follower still waiting.
    posNr->SetAsString(TControllKeys::JustifyKey(Number(n + g_positions), 10).toStdString());
    pos.Post();
  }
  return Since(t0);
}

// The order inside the loop is fixed: restore, copy run, then the rewrite of its result. The two
// checks stop the benchmark if a side did less than its share.
void BM_CopyVsRewrite(benchmark::State& state) {
  double bestOurs = 0, bestPeer = 0;
  QString last;
  size_t rewritten = 0;
  for (auto _ : state) {
    RestoreFiles();
    const double ours = RunOurs(last);
    // The copies push the last number up by their count, 5000 + 100 = 5100.
    const QString expected = Number(g_positions + kCopies);
    if (last != expected)
      Fail("the last follower has " + last.toStdString() + ", not " + expected.toStdString());
    const double peer = RunPeer(rewritten);
    // Written as a difference so that it also holds for an odd count: 401 positions have 200 up to
    // the insertion point and 201 behind it.
    if (rewritten != g_positions - g_positions / 2)
      Fail("the table layer rewrote " + std::to_string(rewritten) + " followers");
    // The library gets the time of the copy run; the rewrite shows up in the counters and the
    // printed line.
    state.SetIterationTime(ours);
    bench::KeepShortest(bestOurs, ours);
    bench::KeepShortest(bestPeer, peer);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["rewrite_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions copied into %zu, %zu followers, best of %d runs: copy run %.2f ms, table "
      "layer rewrite %.2f ms (ratio %.2f, target <= 4)\n",
      kCopies, g_positions, rewritten, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object is created, because the platform plugin is chosen there. A
  // value from the environment is left as it is.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  // Must precede WriteFiles, which builds the chain and picks the insertion point from this count.
  g_positions = bench::ScaledCount(g_positions, 400, 9000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Installed before the runs, because RunOurs hands the current message service to the copy code.
  SetMessageService(std::make_unique<RecordingMessageService>());
  const bench::TempDir dir("werkora_editor_copy_bench");
  g_dir = dir.path();
  // Run once after g_dir is set, since the file paths are built from it; the runs then start from
  // its pristine copies.
  WriteFiles();
  bench::RegisterTimed("editor_copy/copy_vs_rewrite", BM_CopyVsRewrite, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The service is taken down here, while the application object still exists.
  SetMessageService(nullptr);
  return 0;
}
