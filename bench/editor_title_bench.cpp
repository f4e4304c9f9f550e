// The title numbers of the page editor on a project of 5,000 positions in 100 titles, in one run:
//
// next_free_vs_read. Ours: NextFreeTitleNumber proposing "01", which reads every record of the
// project once through the record-access kit (key 0 from the project's key on) and steps past the
// 100 numbers taken. The peer reads the same records once in key order through the table layer
// (TBTRVTable, Get Greater or Equal and Get Next) and collects their title numbers. Both must see
// every title; ours must answer a number no record carries. Target: ratio <= 1.5.
//
// renumber_vs_update. Ours: the title band's renumbering of title "01" (500 positions) to "200":
// PlanTitleRenumbering walks the records behind the title with the ChainWalker and
// ApplyTitleRenumbering reads and rewrites each (`TitelNr`, `PosNr`), without dependent records.
// The peer gives the same 500 records their old numbers back through the table layer: Get Direct
// along NAECHST, the new numbers set, Post. Each run does both, so every run starts from the same
// file. Target: ratio <= 3.
//
// The document: one project (FKT_Table) and its chain (WR_LTP, written through the record-access
// kit from the schemas): title "01" with 500 positions, titles "02" to "100" with the other 4,500,
// linked in order from the project's ERSTEPOS. The counter "ratio" is ours / peer over the best run
// of each side. WK_BENCH_SCALE scales the 5,000 (default 1, the first title keeps a tenth of
// them), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "editor/core/TitleNumbers.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

constexpr size_t kTitles = 100;
size_t g_positions = 5000;
int g_reps = 5;
fs::path g_dir;
uint32_t g_firstRenumbered = 0;  // the first position of title "01"
size_t g_renumbered = 0;         // the positions of title "01"
size_t g_projectRecords = 0;

const QString kOldTitle = QStringLiteral("01");
const QString kNewTitle = QStringLiteral("200");

fs::path File(const char* name) {
  return g_dir / name;
}

QString ProjectKey() {
  return TControllKeys::LeftJustify(QStringLiteral("4711"), 10);
}

QString TitleNumber(size_t t) {
  return t < 10 ? QStringLiteral("0%1").arg(t) : QString::number(t);
}

// What follows the first "." (all of it without one), as the renumbering takes a number apart.
QString AfterDot(const QString& s) {
  return s.mid(s.indexOf(u'.') + 1);
}

std::unique_ptr<TVAccess> Open(const char* name, const char* table, const char* file) {
  return bench::OpenSchemaView(name, table, g_dir, File(file));
}

uint32_t Insert(TVAccess& view, char kz, const QString& title, const QString& posNr) {
  view.SetFieldValue("KZ", std::string(1, kz));
  view.SetFieldValue("KOMMNR", ProjectKey().toStdString());
  view.SetFieldValue("TITELNR", TControllKeys::JustifyKey(title, 10).toStdString());
  view.SetFieldValue("POSNR", TControllKeys::JustifyKey(posNr, 10).toStdString());
  if (view.Insert() != 0) Fail(std::string("insert of a chain record of kind ") + kz + " failed");
  return view.Position();
}

// The files, written once (untimed).
void WriteFiles() {
  bench::WriteSchemaFiles(
      g_dir, {{"FKT_Table", File("WR_FKT_1.DAT")}, {"POS_Table", File("WR_LTP_1.DAT")}});
  auto project = Open("FKT", "FKT_Table", "WR_FKT_1.DAT");
  auto pos = Open("POS", "POS_Table", "WR_LTP_1.DAT");
  auto title = Open("TTL", "Titel_Table", "WR_LTP_1.DAT");

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  project->Clear();
  project->SetFieldValue("KEY", ProjectKey().toStdString());
  project->SetFieldValue("AUFEBENE", int64_t(1));
  if (project->Insert() != 0) Fail("insert of the project failed");
  const uint32_t projectPosition = project->Position();

  g_renumbered = std::max<size_t>(1, g_positions / 10);
  const size_t rest = g_positions - g_renumbered;
  std::vector<uint32_t> chain;
  size_t written = 0;
  for (size_t t = 1; t <= kTitles; ++t) {
    const QString number = TitleNumber(t);
    title->Clear();
    title->SetFieldValue("T_BEZ1", "Titel " + number.toStdString());
    chain.push_back(Insert(*title, 'T', number, QString()));
    const size_t count =
        t == 1 ? g_renumbered : rest / (kTitles - 1) + (t - 2 < rest % (kTitles - 1) ? 1 : 0);
    for (size_t j = 1; j <= count; ++j, ++written) {
      pos->Clear();
      pos->SetFieldValue("KENNUNG", std::string("L"));
      pos->SetFieldValue("POSBEZ1", "Kabel verlegen, Abschnitt " + std::to_string(written));
      pos->SetFieldValue("EM", std::string("m"));
      pos->SetFieldValue("MENGE01", double(j % 40) + 0.5);
      chain.push_back(Insert(*pos, 'P', number,
                             number + u'.' + QStringLiteral("%1").arg(int(j), 4, 10, QChar(u'0'))));
      if (t == 1 && j == 1) g_firstRenumbered = chain.back();
    }
  }
  if (written != g_positions) Fail("the titles do not hold every position");
  for (size_t i = 0; i < chain.size(); ++i) {
    pos->SetPosition(chain[i]);
    if (pos->GetDirect() != 0) Fail("cannot read a chain record back");
    pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
    pos->SetFieldValue("SELBST", int64_t(chain[i]));
    pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    if (pos->Update() != 0) Fail("cannot link a chain record");
  }
  project->SetPosition(projectPosition);
  if (project->GetDirect() != 0) Fail("cannot read the project back");
  project->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  if (project->Update() != 0) Fail("cannot set the project's first record");
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  g_projectRecords = chain.size();
}

// The peer: the chain file through the table layer.
class Table {
 public:
  Table() {
    const std::vector<TableSchema> schemas =
        LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
    const TableSchema* schema = FindTableSchema(schemas, "POS_Table");
    if (!schema) Fail("no schema POS_Table");
    DefineTable(*schema, pos_);
    pos_.SetTableName(File("WR_LTP_1.DAT").string());
    pos_.SetIndexName("KOMMNR_KZ_LOS");
    pos_.Open();
    kommNr_ = Field("KOMMNR");
    kz_ = Field("KZ");
    titelNr_ = Field("TITELNR");
    posNr_ = Field("POSNR");
    naechst_ = Field("NAECHST");
  }

  struct Read {
    size_t records = 0;
    std::set<std::string> titles;  // trimmed
  };

  // Every record of the project in key order, with its title number.
  Read ReadProject() {
    Read r;
    const std::string project = ProjectKey().trimmed().toStdString();
    if (!pos_.FindNearest({ProjectKey().toStdString()})) Fail("the table layer found no record");
    for (; !pos_.Eof(); pos_.Next()) {
      if (Trim(kommNr_->AsString()) != project) break;
      r.titles.insert(Trim(titelNr_->AsString()));
      ++r.records;
    }
    return r;
  }

  // The records of title oldTitle from first on get title newTitle, as the renumbering numbers
  // them; answers how many.
  size_t Renumber(uint32_t first, const QString& oldTitle, const QString& newTitle) {
    const std::string title = TControllKeys::JustifyKey(newTitle, 10).toStdString();
    const std::string old = oldTitle.toStdString();
    size_t n = 0;
    for (uint32_t at = first; at != 0; ++n) {
      if (!pos_.GetDirect(at)) Fail("the table layer lost the chain");
      if (Trim(titelNr_->AsString()) != old || kz_->AsString() != "P") break;
      const QString running = AfterDot(AfterDot(QString::fromStdString(posNr_->AsString())));
      const QString posNr = newTitle + u'.' + running.trimmed();
      at = uint32_t(naechst_->AsInteger());
      pos_.Edit();
      titelNr_->SetAsString(title);
      posNr_->SetAsString(TControllKeys::JustifyKey(posNr, 10).toStdString());
      pos_.Post();
    }
    return n;
  }

 private:
  static std::string Trim(const std::string& s) {
    const size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
  }
  TField* Field(const char* name) {
    TField* field = pos_.FieldByName(name);
    if (!field) Fail(std::string("no field ") + name);
    return field;
  }

  TBTRVTable pos_;
  TField* kommNr_ = nullptr;
  TField* kz_ = nullptr;
  TField* titelNr_ = nullptr;
  TField* posNr_ = nullptr;
  TField* naechst_ = nullptr;
};

void BM_NextFreeVsRead(benchmark::State& state) {
  auto view = Open("EDIT", "POS_Table", "WR_LTP_1.DAT");
  Table peer;
  double bestOurs = 0, bestPeer = 0;
  QString answer;
  for (auto _ : state) {
    auto t0 = Clock::now();
    answer = editor::NextFreeTitleNumber(*view, kOldTitle, ProjectKey(), CurrentMessageService());
    const double ours = Since(t0);
    t0 = Clock::now();
    const Table::Read read = peer.ReadProject();
    const double seconds = Since(t0);

    if (read.records != g_projectRecords)
      Fail("the table layer read " + std::to_string(read.records) + " of " +
           std::to_string(g_projectRecords) + " records");
    if (read.titles.size() != kTitles)
      Fail("the table layer saw " + std::to_string(read.titles.size()) + " title numbers");
    if (answer == u"?" || read.titles.count(answer.toStdString()))
      Fail("the free title number " + answer.toStdString() + " is taken");
    state.SetIterationTime(ours);
    bench::KeepShortest(bestOurs, ours);
    bench::KeepShortest(bestPeer, seconds);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["read_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions in %zu titles, %zu records, best of %d runs: next free title number (%s) "
      "%.2f ms, table layer read %.2f ms (ratio %.2f, target <= 1.5)\n",
      g_positions, kTitles, g_projectRecords, g_reps, qPrintable(answer), bestOurs * 1e3,
      bestPeer * 1e3, bestOurs / bestPeer);
}

// The trimmed title number of the first renumbered position.
QString FirstTitle(TVAccess& view) {
  view.SetPosition(g_firstRenumbered);
  if (view.GetDirect() != 0) Fail("cannot read the first renumbered position");
  return QString::fromStdString(view.FieldText("TITELNR")).trimmed();
}

void BM_RenumberVsUpdate(benchmark::State& state) {
  auto view = Open("EDIT", "POS_Table", "WR_LTP_1.DAT");
  Table peer;
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    const editor::TitleRenumberPlan plan =
        editor::PlanTitleRenumbering(*view, g_firstRenumbered, kNewTitle, CurrentMessageService());
    const editor::TitleRenumbering done = editor::ApplyTitleRenumbering(*view, plan, nullptr);
    const double ours = Since(t0);
    if (plan.tooLong || !done.allOk || size_t(done.records) != g_renumbered ||
        FirstTitle(*view) != kNewTitle)
      Fail("the renumbering rewrote " + std::to_string(done.records) + " of " +
           std::to_string(g_renumbered) + " records");

    t0 = Clock::now();
    const size_t back = peer.Renumber(g_firstRenumbered, kNewTitle, kOldTitle);
    const double seconds = Since(t0);
    if (back != g_renumbered || FirstTitle(*view) != kOldTitle)
      Fail("the table layer rewrote " + std::to_string(back) + " of " +
           std::to_string(g_renumbered) + " records");

    state.SetIterationTime(ours);
    bench::KeepShortest(bestOurs, ours);
    bench::KeepShortest(bestPeer, seconds);
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["update_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions of one title, best of %d runs: renumbering (plan and apply) %.2f ms, table "
      "layer read and update %.2f ms (ratio %.2f, target <= 3)\n",
      g_renumbered, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_positions = bench::ScaledCount(g_positions, 200, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  const bench::TempDir dir("werkora_editor_title_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("editor_title/next_free_vs_read", BM_NextFreeVsRead, g_reps);
  bench::RegisterTimed("editor_title/renumber_vs_update", BM_RenumberVsUpdate, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetMessageService(nullptr);
  return 0;
}
