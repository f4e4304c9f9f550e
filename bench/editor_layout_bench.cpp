// The page editor's layout worker on a document of 5,000 positions, against a plain read of the
// same chain through the table layer, and one quantity edit against a full layout run, in one run.
//
// The document: one project (FKT_Table) whose chain (WR_LTP, written through the record-access
// kit from the schemas) holds lots of ten titles, titles of 100 positions and 5,000 positions,
// linked in order through VOR/NAECHST from the project's ERSTEPOS. Every tenth position has a text:
// in turn a text record after it (kind "X", Kennung "T") or a long text of its own, both as 2 to 9
// plain lines in PTX; the worker looks for the RTF form in PXN first. The default layout set is
// written into a form folder and the offer layout loaded once (untimed).
//
// run_vs_table_read. Ours: Init of the layout worker (the offer layout's constants, its views
// opened anew) and a run in long-text mode (every position's and text's text measured) with the
// grand total, from Restart until Finished arrives in the event loop. The peer reads the same
// chain with TBTRVTable: Get Direct along NAECHST, the lots and titles again through their own
// table as the worker does, and the fields the worker takes from each record. Both must see the
// same records; the totals the peer reads must be the stream's. Target: ratio <= 3. Beside it, to
// show what measuring the texts costs: the same run in short-text mode.
//
// edit_vs_run. Ours: one quantity edit on the main thread (the position's MENGE01 changed and
// stored through the chain view, UpdatePositionRecord, SumTotals, SumReducedTotals), which must
// move the sums by the position's new line total; the peer is the full layout run above. Target:
// ratio <= 0.05.
//
// The counter "ratio" is ours / peer over the best run of each side. WK_BENCH_SCALE scales the
// position count (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BTRVTables.h"
#include "ControllKeys.h"
#include "ControllSettings.h"
#include "MessageService.h"
#include "SchemaTables.h"
#include "TextStore.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"
#include "editor/core/WKPositionController.h"
#include "editor/core/WKStreamController.h"
#include "report/core/DefaultLayouts.h"
#include "report/core/WKFormController.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;
using editor::TWKPositionController;
using editor::TWKStreamController;

constexpr int kOfferLayout = 1;
constexpr int kWaitMs = 600000;
constexpr size_t kPositionsPerTitle = 100;
constexpr size_t kTitlesPerLot = 10;

size_t g_positions = 5000;
int g_reps = 3;
fs::path g_dir;
uint32_t g_projectPosition = 0;
uint32_t g_edited = 0;  // the position the edit changes
size_t g_chainRecords = 0;

fs::path File(const char* name) {
  return g_dir / name;
}

QString ProjectKey() {
  return TControllKeys::LeftJustify(QStringLiteral("4711"), 10);
}

std::unique_ptr<TVAccess> Open(const char* name, const char* table, const char* file) {
  return bench::OpenSchemaView(name, table, g_dir, File(file));
}

// 2 to 9 lines of a long text.
QStringList TextLines(size_t n) {
  QStringList lines;
  for (size_t i = 0; i < 2 + n % 8; ++i)
    lines << QStringLiteral("Zeile %1 zu Position %2: Leitung verlegen und anschließen, geprüft")
                 .arg(i + 1)
                 .arg(n);
  return lines;
}

// A chain record of kind kz with the project's key, inserted through view; answers its position.
uint32_t Insert(TVAccess& view, char kz, const std::string& lot, const std::string& title,
                const std::string& posNr) {
  view.SetFieldValue("KZ", std::string(1, kz));
  view.SetFieldValue("KOMMNR", ProjectKey().toStdString());
  view.SetFieldValue("LOSNR", lot);
  view.SetFieldValue("TITELNR", title);
  view.SetFieldValue("POSNR", posNr);
  if (view.Insert() != 0) Fail(std::string("insert of a chain record of kind ") + kz + " failed");
  return view.Position();
}

void WriteText(TVAccess& ptx, const char* kind, const TVAccess& record, size_t n) {
  const TextOwner owner{TextTable::Ptx,
                        QString::fromLatin1(kind),
                        QString::fromStdString(record.FieldText("LOSNR")),
                        QString::fromStdString(record.FieldText("TITELNR")),
                        QString::fromStdString(record.FieldText("POSNR")),
                        ProjectKey()};
  if (TextStore::WriteLines(ptx, owner, TextLines(n)) != 0) Fail("cannot write a text");
}

// The files, written once (untimed): the project, the chain records in document order, their
// texts, then the links and the project's ERSTEPOS.
void WriteFiles() {
  bench::WriteSchemaFiles(g_dir, {{"FKT_Table", File("WR_FKT_1.DAT")},
                                  {"POS_Table", File("WR_LTP_1.DAT")},
                                  {"PTX_Table", File("WR_PTX_1.DAT")},
                                  {"PTX_Neu_Table", File("WR_PXN_1.DAT")}});
  auto project = Open("FKT", "FKT_Table", "WR_FKT_1.DAT");
  auto pos = Open("POS", "POS_Table", "WR_LTP_1.DAT");
  auto lot = Open("LOS", "LOS_Table", "WR_LTP_1.DAT");
  auto title = Open("TTL", "Titel_Table", "WR_LTP_1.DAT");
  auto ptx = Open("PTX", "PTX_Table", "WR_PTX_1.DAT");

  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  project->Clear();
  project->SetFieldValue("KEY", ProjectKey().toStdString());
  project->SetFieldValue("AUFEBENE", int64_t(1));
  if (project->Insert() != 0) Fail("insert of the project failed");
  g_projectPosition = project->Position();

  std::vector<uint32_t> chain;
  std::string lotNr, titleNr;
  for (size_t n = 0; n < g_positions; ++n) {
    if (n % (kPositionsPerTitle * kTitlesPerLot) == 0) {
      lotNr = std::to_string(n / (kPositionsPerTitle * kTitlesPerLot) + 1);
      lot->Clear();
      lot->SetFieldValue("L_BEZ1", "Los " + lotNr);
      chain.push_back(Insert(*lot, 'L', lotNr, "", ""));
    }
    if (n % kPositionsPerTitle == 0) {
      titleNr = std::to_string(n / kPositionsPerTitle % kTitlesPerLot + 1);
      title->Clear();
      title->SetFieldValue("T_BEZ1", "Titel " + lotNr + "." + titleNr);
      if (n % (2 * kPositionsPerTitle) == 0) title->SetFieldValue("T_BEZ2", std::string("Bauteil"));
      chain.push_back(Insert(*title, 'T', lotNr, titleNr, ""));
    }
    const std::string posNr = TControllKeys::JustifyKey(QString::number(n + 1), 10).toStdString();
    pos->Clear();
    pos->SetFieldValue("KENNUNG", std::string("L"));
    pos->SetFieldValue("POSBEZ1", "Kabel NYM-J 3x1,5 verlegen, Abschnitt " + std::to_string(n));
    if (n % 3 == 0) pos->SetFieldValue("POSBEZ2", std::string("im Leerrohr"));
    pos->SetFieldValue("EM", std::string(n % 2 ? "m" : "Stk"));
    pos->SetFieldValue("MENGE01", double(n % 40) + 0.5);
    pos->SetFieldValue("PREIS1", 4.25 + double(n % 30));
    pos->SetFieldValue("PREIS2", 5.1 + double(n % 30));
    pos->SetFieldValue("PREIS3", 6.3 + double(n % 30));
    if (n % 7 == 0) pos->SetFieldValue("MWST", int64_t(3));
    // The stored total as the worker computes it, so that no run has totals to write back.
    const editor::TWKLineTotals line = editor::PositionLineTotals(*pos, 0);
    pos->SetFieldValue("GESAMT", line.totals[0] + line.reducedTotals[0]);
    chain.push_back(Insert(*pos, 'P', lotNr, titleNr, posNr));
    if (n == g_positions / 2) g_edited = chain.back();
    if (n % 20 == 19) WriteText(*ptx, "L", *pos, n);
    if (n % 20 == 9) {
      pos->Clear();
      pos->SetFieldValue("KENNUNG", std::string("T"));
      chain.push_back(Insert(*pos, 'X', lotNr, titleNr, posNr));
      WriteText(*ptx, "T", *pos, n);
    }
  }
  for (size_t i = 0; i < chain.size(); ++i) {
    pos->SetPosition(chain[i]);
    if (pos->GetDirect() != 0) Fail("cannot read a chain record back");
    pos->SetFieldValue("VOR", int64_t(i == 0 ? 0 : chain[i - 1]));
    pos->SetFieldValue("SELBST", int64_t(chain[i]));
    pos->SetFieldValue("NAECHST", int64_t(i + 1 < chain.size() ? chain[i + 1] : 0));
    if (pos->Update() != 0) Fail("cannot link a chain record");
  }
  project->SetPosition(g_projectPosition);
  if (project->GetDirect() != 0) Fail("cannot read the project back");
  project->SetFieldValue("ERSTEPOS", int64_t(chain.front()));
  if (project->Update() != 0) Fail("cannot set the project's first record");
  if (transaction.Commit() != 0) Fail("cannot commit the files");
  g_chainRecords = chain.size();
}

struct FormSettings : TControllSettings {};

// The default layouts in a form folder, the offer layout loaded.
class Layout {
 public:
  Layout() {
    if (!folder_.isValid()) Fail("cannot make the form folder");
    if (!print::WriteDefaultLayouts(folder_.filePath(QStringLiteral("SYSTEM/FORM"))).Ok())
      Fail("cannot write the default layouts");
    TControllEnvironment environment;
    environment.RootDir = folder_.path() + u'/';
    settings_.SetEnvironment(environment);
    TControllFirmSettings firm;
    firm.FirmPaths[8] = QStringLiteral("SYSTEM\\FORM\\");
    settings_.SetFirmSettings(firm);
    controller_ = std::make_unique<print::TWKFormController>(settings_, CurrentMessageService());
    if (!controller_->LoadLayout(kOfferLayout)) Fail("cannot load the offer layout");
  }
  print::TWKFormController& Controller() { return *controller_; }

 private:
  QTemporaryDir folder_;
  FormSettings settings_;
  std::unique_ptr<print::TWKFormController> controller_;
};

// The editor's side: the project, the stream, the worker and the main thread's chain view.
class Editor {
 public:
  Editor()
      : project_(Open("FKT", "FKT_Table", "WR_FKT_1.DAT")),
        chain_(Open("EDIT", "POS_Table", "WR_LTP_1.DAT")) {
    project_->SetPosition(g_projectPosition);
    if (project_->GetDirect() != 0) Fail("cannot read the project");
    tables_.ddfPath = g_dir.string() + "/";
  }

  // Init and one run with the grand total until Finished; answers the seconds.
  double Run(bool shortText = false) {
    const auto t0 = Clock::now();
    if (!worker_.Init(stream_, layout_.Controller(), *project_, tables_))
      Fail("Init answered status " + std::to_string(worker_.LastTableStatus()));
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&worker_, &TWKPositionController::Finished, &loop, [&] {
      finished = true;
      loop.quit();
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(kWaitMs);
    worker_.Restart(shortText, true);
    loop.exec();
    const double seconds = Since(t0);
    if (!finished) Fail("the layout run did not finish");
    if (worker_.Incomplete()) Fail("the run ended early: " + worker_.LastError().toStdString());
    const auto* messages = dynamic_cast<RecordingMessageService*>(&CurrentMessageService());
    if (messages && !messages->Messages().empty())
      Fail("the run showed: " + messages->Messages().front().text.toStdString());
    return seconds;
  }

  // The quantity edit of the position g_edited to quantity; answers its seconds and checks that
  // the sums moved by the change of its line total.
  double Edit(double quantity) {
    TVAccess& chain = *chain_;
    chain.SetPosition(g_edited);
    if (chain.GetDirect() != 0) Fail("cannot read the edited position");
    const editor::TWKLineTotals before = editor::PositionLineTotals(chain, 0);
    const double sumBefore = stream_.SumTotals(1) + stream_.SumReducedTotals(1);

    const auto t0 = Clock::now();
    chain.SetFieldValue("MENGE01", quantity);
    if (chain.Update() != 0) Fail("cannot store the quantity");
    if (!stream_.UpdatePositionRecord(chain, 1, 0)) Fail("UpdatePositionRecord failed");
    const double total = stream_.SumTotals(1);
    const double reduced = stream_.SumReducedTotals(1);
    const double seconds = Since(t0);

    const editor::TWKLineTotals after = editor::PositionLineTotals(chain, 0);
    const double change =
        after.totals[0] + after.reducedTotals[0] - before.totals[0] - before.reducedTotals[0];
    if (change == 0) Fail("the edit changed no total");
    if (std::abs(total + reduced - sumBefore - change) > 0.005)
      Fail("the sums moved by " + std::to_string(total + reduced - sumBefore) + ", not by " +
           std::to_string(change));
    return seconds;
  }

  double Quantity() {
    chain_->SetPosition(g_edited);
    if (chain_->GetDirect() != 0) Fail("cannot read the edited position");
    return std::get<double>(chain_->FieldValue("MENGE01"));
  }

  const TWKPositionController& Worker() const { return worker_; }
  const TWKStreamController& Stream() const { return stream_; }

 private:
  Layout layout_;
  std::unique_ptr<TVAccess> project_;
  std::unique_ptr<TVAccess> chain_;
  editor::TWKWorkerTables tables_;
  TWKStreamController stream_;
  TWKPositionController worker_{CurrentMessageService()};
};

// The peer: the chain read through the table layer, Get Direct along NAECHST.
class TableRead {
 public:
  TableRead() {
    const std::vector<TableSchema> schemas =
        LoadSchemaDirectory((fs::read_symlink("/proc/self/exe").parent_path() / "schema").string());
    for (auto [table, name] : {std::pair{&pos_, "POS_Table"}, std::pair{&lot_, "LOS_Table"},
                               std::pair{&title_, "Titel_Table"}}) {
      const TableSchema* schema = FindTableSchema(schemas, name);
      if (!schema) Fail(std::string("no schema ") + name);
      DefineTable(*schema, *table);
      table->SetTableName(File("WR_LTP_1.DAT").string());
      table->Open();
    }
    kz_ = Field(pos_, "KZ");
    naechst_ = Field(pos_, "NAECHST");
    gesamt_ = Field(pos_, "GESAMT");
    for (const char* name : {"KENNUNG", "LOSNR", "TITELNR", "POSNR", "POSBEZ1", "POSBEZ2", "EM"})
      strings_.push_back(Field(pos_, name));
    for (const char* name : {"MENGE01", "PREIS1", "PREIS2", "PREIS3"})
      reals_.push_back(Field(pos_, name));
    for (const char* name : {"VOR", "SELBST", "STATDR", "NACHTRAG", "MWST"})
      whole_.push_back(Field(pos_, name));
    lotFields_ = {Field(lot_, "LOSNR"), Field(lot_, "L_BEZ1"), Field(lot_, "L_BEZ2")};
    titleFields_ = {Field(title_, "TITELNR"), Field(title_, "T_BEZ1"), Field(title_, "T_BEZ2")};
  }

  struct Result {
    size_t records = 0;
    double total = 0;  // GESAMT of the positions
  };

  // Reads the chain from first to its end.
  Result Read(uint32_t first) {
    Result r;
    size_t text = 0;
    double numbers = 0;
    for (uint32_t at = first; at != 0; ++r.records) {
      if (!pos_.GetDirect(at)) Fail("the table layer lost the chain");
      const std::string kz = kz_->AsString();
      for (TField* f : strings_) text += f->AsString().size();
      for (TField* f : reals_) numbers += f->AsFloat();
      for (TField* f : whole_) numbers += f->AsInteger();
      if (kz == "P") r.total += gesamt_->AsFloat();
      if (kz == "L" || kz == "T") {
        TBTRVTable& group = kz == "L" ? lot_ : title_;
        if (!group.GetDirect(at)) Fail("the table layer lost a lot or title");
        for (TField* f : kz == "L" ? lotFields_ : titleFields_) text += f->AsString().size();
      }
      at = uint32_t(naechst_->AsInteger());
    }
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(numbers);
    return r;
  }

 private:
  static TField* Field(TBTRVTable& table, const char* name) {
    TField* field = table.FieldByName(name);
    if (!field) Fail(std::string("no field ") + name);
    return field;
  }

  TBTRVTable pos_, lot_, title_;
  TField* kz_ = nullptr;
  TField* naechst_ = nullptr;
  TField* gesamt_ = nullptr;
  std::vector<TField*> strings_, reals_, whole_, lotFields_, titleFields_;
};

uint32_t FirstRecord() {
  auto project = Open("FKT", "FKT_Table", "WR_FKT_1.DAT");
  project->SetPosition(g_projectPosition);
  if (project->GetDirect() != 0) Fail("cannot read the project");
  return uint32_t(std::get<int64_t>(project->FieldValue("ERSTEPOS")));
}

void BM_RunVsTableRead(benchmark::State& state) {
  Editor editor;
  TableRead peer;
  const uint32_t first = FirstRecord();
  double bestRun = 0, bestRead = 0, bestShort = 0;
  for (auto _ : state) {
    // Where the time goes: the same run without measuring texts.
    bench::KeepShortest(bestShort, editor.Run(true));
    const double run = editor.Run();
    const auto t0 = Clock::now();
    const TableRead::Result read = peer.Read(first);
    const double seconds = Since(t0);

    const size_t listed = size_t(editor.Worker().PositionList().size());
    if (read.records != g_chainRecords || listed != read.records)
      Fail("the worker listed " + std::to_string(listed) + " records, the table layer read " +
           std::to_string(read.records) + " of " + std::to_string(g_chainRecords));
    const double sums = editor.Stream().SumTotals(1) + editor.Stream().SumReducedTotals(1);
    if (std::abs(sums - TControllKeys::Round2(read.total)) > 0.005)
      Fail("the stream's totals " + std::to_string(sums) + " are not the stored ones " +
           std::to_string(read.total));

    state.SetIterationTime(run);
    bench::KeepShortest(bestRun, run);
    bench::KeepShortest(bestRead, seconds);
  }
  state.counters["run_ms"] = bestRun * 1e3;
  state.counters["read_ms"] = bestRead * 1e3;
  state.counters["short_text_ms"] = bestShort * 1e3;
  state.counters["records"] = double(g_chainRecords);
  state.counters["pages"] = editor.Worker().PageCount();
  state.counters["ratio"] = bestRun / bestRead;
  std::printf(
      "\n%zu positions, %zu chain records, %d pages, best of %d runs: Init and layout run %.1f "
      "ms, table layer read %.1f ms (ratio %.2f, target <= 3); the same run in short-text mode "
      "%.1f ms (ratio %.2f)\n",
      g_positions, g_chainRecords, editor.Worker().PageCount(), g_reps, bestRun * 1e3,
      bestRead * 1e3, bestRun / bestRead, bestShort * 1e3, bestShort / bestRead);
}

void BM_EditVsRun(benchmark::State& state) {
  Editor editor;
  const double quantity = editor.Quantity();
  double bestEdit = 0, bestRun = 0;
  for (auto _ : state) {
    const double run = editor.Run();
    const double edit = editor.Edit(quantity + 1.5);
    // Back to the stored document (untimed), so that each run lays out the same.
    editor.Edit(quantity);

    state.SetIterationTime(edit);
    bench::KeepShortest(bestEdit, edit);
    bench::KeepShortest(bestRun, run);
  }
  state.counters["edit_ms"] = bestEdit * 1e3;
  state.counters["run_ms"] = bestRun * 1e3;
  state.counters["ratio"] = bestEdit / bestRun;
  std::printf(
      "\n%zu positions, %d stream records, best of %d runs: quantity edit %.3f ms, layout run "
      "%.1f ms (ratio %.4f, target <= 0.05)\n",
      g_positions, editor.Stream().RecordCount(), g_reps, bestEdit * 1e3, bestRun * 1e3,
      bestEdit / bestRun);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 20, 60000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SetMessageService(std::make_unique<RecordingMessageService>());
  const bench::TempDir dir("werkora_editor_layout_bench");
  g_dir = dir.path();
  WriteFiles();
  bench::RegisterTimed("editor_layout/run_vs_table_read", BM_RunVsTableRead, g_reps);
  bench::RegisterTimed("editor_layout/edit_vs_run", BM_EditVsRun, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  SetMessageService(nullptr);
  return 0;
}
