// The start of the main program up to its login dialog, on two roots in the same run:
// 1. a fresh root (the first start: SYSTEM/DDF_DIR, the data directory with its dictionary and
//    the default firm file are created on the way);
// 2. a root whose address file holds 10,000 customers (schema DEB_Table, written once, untimed),
//    set up by an earlier start.
// Each run goes through the whole program block in this process (regional settings, splash with
// the engine's version, the application objects, the main window with its firm parameters) and
// its first painting, and ends when the login dialog is about to be shown; the login is then
// cancelled. The main window runs on the offscreen platform; messages are recorded, not shown.
//
// WK_BENCH_REPS sets the runs per case (default 5); the table after the runs compares the best run
// of each case.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FeedHttp.h"
#include "Hauptform.h"
#include "MessageService.h"
#include "ProgramStart.h"
#include "SchemaTables.h"
#include "TableSchema.h"
#include "VAccess.h"
#include "bench_common.h"

namespace {

namespace fs = std::filesystem;
using bench::Best;
using bench::Clock;
using bench::Fail;
using bench::g_best;

constexpr size_t kAddresses = 10000;
int g_reps = 5;
fs::path g_settings;
fs::path g_fullRoot;

fs::path ProgramFolder() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

class NoFeedServer : public TFeedHttpClient {
 public:
  TFeedResponse Fetch(const TFeedRequest&, const QString&, const std::function<bool()>&,
                      const std::function<void(const QString&)>&) override {
    return {};
  }
};

// One start in root until the login dialog is due; its seconds.
double StartToLogin(const fs::path& root) {
  const QString rootDir = QString::fromStdString(root.string()) + u'/';
  QDir::setCurrent(rootDir);
  bool loginDue = false;
  Clock::time_point t0;
  double seconds = -1;
  TProgramStartOptions options;
  options.ProgramDir = rootDir;
  options.SchemaDir = QString::fromStdString((ProgramFolder() / "schema").string());
  options.UserSettingsDir = QString::fromStdString((g_settings / "Werkora").string()) + u'/';
  options.CheckRegional = [](bool& written) {
    written = false;
    return false;
  };
  options.Services.EndApplication = [] {};
  options.Services.CreateFeedClient = [] { return std::make_unique<NoFeedServer>(); };
  options.Configure = [&](THauptform& form) {
    form.ExecLogin = [&](TPasswordDlg1&) {
      seconds = bench::Since(t0);
      loginDue = true;
    };
  };
  t0 = Clock::now();
  {
    TProgramStart start(std::move(options));
    if (!start.Start()) Fail("the start ended before the main window in " + root.string());
    QElapsedTimer timeout;
    timeout.start();
    while (!loginDue) {
      if (timeout.elapsed() > 60000) Fail("no login within a minute");
      QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return seconds;
}

void BM_FreshRoot(benchmark::State& state) {
  for (auto _ : state) {
    const bench::TempDir root("werkora_start_fresh");
    const double s = StartToLogin(root.path());
    bench::KeepBest(state, "fresh", s, 1);
  }
}

void BM_RootWithAddresses(benchmark::State& state) {
  for (auto _ : state) bench::KeepBest(state, "addresses", StartToLogin(g_fullRoot), 1);
}

// The root of the second case: a first start, then the address file (untimed).
void PrepareFullRoot() {
  StartToLogin(g_fullRoot);
  const std::vector<TableSchema> tables =
      LoadSchemaDirectory((ProgramFolder() / "schema").string());
  const TableSchema* deb = FindTableSchema(tables, "DEB_Table");
  if (!deb) Fail("no schema DEB_Table");
  const fs::path data = g_fullRoot / "DATA" / "BASE";
  CreateDataFile(*deb, (data / "WR_ADR_1.DAT").string(), true);
  TVAccess access("DEB");
  access.SetTableName("DEB_Table");
  access.SetDdfPath(data.string() + "/");
  access.SetLocation((data / "WR_ADR_1.DAT").string());
  access.SetRefreshLocations(false);
  access.SetRequireOpen(true);
  if (access.Open() != 0) Fail("cannot open the address file");
  for (size_t n = 1; n <= kAddresses; ++n) {
    access.Clear();
    access.SetFieldValue("KZ", std::string("D"));
    access.SetFieldValue("Konto", std::to_string(10000 + n));
    access.SetFieldValue("Key", "KUNDE" + std::to_string(n));
    access.SetFieldValue("Bezeichn", "Kunde " + std::to_string(n));
    access.SetFieldValue("Ort", std::to_string(70000 + n % 997) + " Stuttgart");
    if (access.Insert() != 0) Fail("insert into the address file failed");
  }
  access.Close();
}

void PrintRatio() {
  const Best& fresh = g_best["fresh"];
  const Best& full = g_best["addresses"];
  if (fresh.ops == 0 || full.ops == 0) return;
  std::printf("\nstart to login dialog, best of %d runs\n", g_reps);
  std::printf("%-40s %10s\n", "root", "ms");
  std::printf("%-40s %10.1f\n", "fresh (first start)", fresh.seconds * 1e3);
  std::printf("%-40s %10.1f\n", "10,000 addresses", full.seconds * 1e3);
  std::printf("%-40s %10.2f\n", "ratio addresses / fresh", full.seconds / fresh.seconds);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const bench::TempDir settings("werkora_start_settings");
  g_settings = settings.path();
  // The per-user files and the registry of the runs stay in the temporary folder.
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(g_settings.string()));
  QApplication app(argc, argv);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                     QString::fromStdString(g_settings.string()));
  SetMessageService(std::make_unique<RecordingMessageService>());
  g_reps = std::max(1, static_cast<int>(bench::EnvNumber("WK_BENCH_REPS", 5)));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir full("werkora_start_addresses");
  g_fullRoot = full.path();
  PrepareFullRoot();
  bench::RegisterTimed("start/fresh", BM_FreshRoot, g_reps);
  bench::RegisterTimed("start/addresses", BM_RootWithAddresses, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatio();
  benchmark::Shutdown();
  QDir::setCurrent(QDir::tempPath());
  SetMessageService(nullptr);
  return 0;
}
