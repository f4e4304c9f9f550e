// Fetching the in box over FTP: the exchange's download (listing, the in-box name filter, each file
// into a temporary file renamed after a complete transfer, the box folder's history, the deletion
// on the server) against a plain libcurl loop on one easy handle that fetches the same files by
// name into a folder, from the same loopback server (the tests' FTP peer) in the same run. Before
// each side's run the server folder is filled again and the local folder emptied (not timed).
// The counter "ratio" is download time / plain loop time over the best run of each side.
// Target: ratio <= 1.5.
//
// WK_BENCH_SCALE scales the file count (default 500), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <filesystem>
#include <string>

#include "LoopbackFtpServer.h"
#include "bench_common.h"
#include "wholesale/core/FtpClient.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_files = 500;
int g_reps = 5;
ftp_test::LoopbackFtpServer* g_server = nullptr;
QString g_local;
QStringList g_names;
QByteArray g_body;

void FillServer() {
  const QString in = g_server->Folder("in");
  for (const QString& name : g_names) {
    QFile f(in + u'/' + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(g_body) != g_body.size())
      Fail("cannot write the server's files");
  }
}

void EmptyLocal() {
  std::filesystem::remove_all(g_local.toStdString());
  QDir().mkpath(g_local);
}

size_t Discard(char*, size_t size, size_t count, void*) {
  return size * count;
}
size_t ToFile(char* data, size_t size, size_t count, void* user) {
  return std::fwrite(data, size, count, static_cast<FILE*>(user)) * size;
}

// The peer: RETR of every name on one handle, each into its file.
void PlainLoop() {
  CURL* easy = curl_easy_init();
  const std::string userpwd = "kunde:geheim";
  curl_easy_setopt(easy, CURLOPT_USERPWD, userpwd.c_str());
  curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
  curl_easy_setopt(easy, CURLOPT_PROXY, "");
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &ToFile);
  const std::string base = "ftp://127.0.0.1:" + std::to_string(g_server->Port()) + "/in/";
  for (const QString& name : g_names) {
    const std::string url = base + name.toStdString();
    FILE* f = std::fopen((g_local + u'/' + name).toLocal8Bit().constData(), "wb");
    if (!f) Fail("cannot write a local file");
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, f);
    const CURLcode code = curl_easy_perform(easy);
    std::fclose(f);
    if (code != CURLE_OK) Fail(std::string("plain fetch failed: ") + curl_easy_strerror(code));
  }
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Discard);
  curl_easy_cleanup(easy);
}

void BM_Fetch(benchmark::State& state) {
  wholesale::TFTP_Data data;
  data.Host = "127.0.0.1";
  data.Port = QString::number(g_server->Port());
  data.User = "kunde";
  data.Pass = "geheim";
  data.ExportDir = "in";
  const wholesale::TFtpJob job = wholesale::TFtpJob::ForDownload(data, g_local + u'/', true);

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    FillServer();
    EmptyLocal();
    auto t0 = Clock::now();
    wholesale::TFtpClient client;
    const wholesale::TFtpOutcome outcome = client.Fetch(job, {});
    const double ours = Since(t0);
    if (outcome.FileCount != int(g_files) ||
        !QDir(g_server->Folder("in")).entryList(QDir::Files).isEmpty())
      Fail("the download fetched " + std::to_string(outcome.FileCount) + " files");

    FillServer();
    EmptyLocal();
    t0 = Clock::now();
    PlainLoop();
    const double theirs = Since(t0);
    if (QDir(g_local).entryList(QDir::Files).size() != qsizetype(g_files))
      Fail("the plain loop missed files");

    state.SetIterationTime(ours);
    bench::KeepShortest(bestOurs, ours);
    bench::KeepShortest(bestPeer, theirs);
  }
  state.counters["download_ms"] = bestOurs * 1e3;
  state.counters["plain_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu files of %lld bytes, best of %d runs: download %.1f ms, plain libcurl loop %.1f ms "
      "(ratio %.2f, target <= 1.5)\n",
      g_files, static_cast<long long>(g_body.size()), g_reps, bestOurs * 1e3, bestPeer * 1e3,
      bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_files = bench::ScaledCount(g_files, 10, 5000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  curl_global_init(CURL_GLOBAL_DEFAULT);
  ftp_test::LoopbackFtpServer server;
  if (!server.Ready()) Fail(server.Error().toStdString());
  g_server = &server;
  const bench::TempDir dir("werkora_ugl_ftp_bench");
  g_local = QString::fromStdString(dir.path().string()) + QStringLiteral("/box");
  // In-box names of consecutive days and counters, an order confirmation's size.
  for (size_t i = 0; i < g_files; ++i)
    g_names << QStringLiteral("B02612%1.%2")
                   .arg(10 + int(i / 999) % 18, 2, 10, QLatin1Char('0'))
                   .arg(1 + int(i % 999), 3, 10, QLatin1Char('0'));
  g_body = QByteArray(2048, 'x');
  bench::RegisterTimed("ugl_ftp/download_vs_plain_libcurl", BM_Fetch, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  curl_global_cleanup();
  return 0;
}
