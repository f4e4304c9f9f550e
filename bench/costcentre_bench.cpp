// The cost-centre list's round trip against plain record reads and writes, in one run.
//
// The file: 9,000 records with even numbers "00000000", "00000002", ... and filled strings,
// written untimed; with the 1,000 inserts it reaches the list's 10,000 entries, as many as the list
// holds (a full list refuses new numbers). Ours: TCostCentreFile loads it (strings decoded from the
// data code page), takes 1,000 sorted inserts of odd numbers spread over the list and saves it
// through QSaveFile. The peer: the same file read into a std::vector of 112-byte records, the same
// 1,000 records inserted at their sorted places (bisection on the raw number bytes) and written
// back with a plain write.
//
// The counter "ratio" is ours / peer over the best run of each side. Target: ratio <= 2.
//
// WK_BENCH_REPS sets the runs (default 5).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_common.h"
#include "masterdata/core/CostCentreFile.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
using masterdata::TCostCentre;
using masterdata::TCostCentreFile;

constexpr int kRecords = TCostCentreFile::MaxEntries - 1000;
constexpr int kInserts = 1000;
int g_reps = 5;

QString Number(int n) {
  return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

TCostCentre Entry(int n) {
  return {Number(n), QStringLiteral("SUCH%1").arg(n), QStringLiteral("Kostenstelle Nr. %1").arg(n),
          QStringLiteral("Beschreibung der Kostenstelle %1 für die Nachkalkulation").arg(n)};
}

// The odd numbers inserted, spread over the list.
std::vector<int> InsertedNumbers() {
  std::vector<int> numbers;
  for (int i = 0; i < kInserts; ++i) numbers.push_back(((i * 7919) % kRecords) * 2 + 1);
  return numbers;
}

QByteArray g_file;
std::vector<TCostCentre> g_inserted;
std::vector<std::array<char, TCostCentreFile::kRecordSize>> g_insertedRaw;

void WriteFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(g_file) != g_file.size())
    Fail("cannot write " + path.toStdString());
}

double RunOurs(const QString& path) {
  const auto t0 = Clock::now();
  TCostCentreFile list;
  if (list.Load(path) != TCostCentreFile::LoadResult::Loaded) Fail("cannot load");
  for (const TCostCentre& e : g_inserted)
    if (list.Insert(e) != TCostCentreFile::InsertResult::Inserted) Fail("insert refused");
  if (!list.Save()) Fail(list.Error().toStdString());
  return Since(t0);
}

double RunPeer(const std::string& path) {
  using Record = std::array<char, TCostCentreFile::kRecordSize>;
  const auto t0 = Clock::now();
  std::vector<Record> records;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (!in) Fail("cannot read " + path);
  Record r;
  while (std::fread(r.data(), r.size(), 1, in) == 1) records.push_back(r);
  std::fclose(in);
  for (const Record& n : g_insertedRaw) {
    const auto at =
        std::lower_bound(records.begin(), records.end(), n, [](const Record& a, const Record& b) {
          const int la = uint8_t(a[0]), lb = uint8_t(b[0]);
          const int c = std::memcmp(a.data() + 1, b.data() + 1, size_t(std::min(la, lb)));
          return c != 0 ? c < 0 : la < lb;
        });
    records.insert(at, n);
  }
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) Fail("cannot write " + path);
  std::fwrite(records.data(), sizeof(Record), records.size(), out);
  std::fclose(out);
  return Since(t0);
}

void BM_RoundTrip(benchmark::State& state) {
  bench::TempDir dir("costcentre_bench");
  const QString ours = QString::fromStdString(dir.File("wr_KST_1.Dat"));
  const std::string peer = dir.File("peer.dat");
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    WriteFile(ours);
    WriteFile(QString::fromStdString(peer));
    const double o = RunOurs(ours);
    const double p = RunPeer(peer);
    QFile a(ours), b(QString::fromStdString(peer));
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly)) Fail("cannot compare");
    const QByteArray mine = a.readAll(), theirs = b.readAll();
    if (mine.size() != qsizetype(kRecords + kInserts) * TCostCentreFile::kRecordSize ||
        TCostCentreFile::Decode(mine) != TCostCentreFile::Decode(theirs))
      Fail("the two files differ");
    state.SetIterationTime(o);
    if (bestOurs == 0 || o < bestOurs) bestOurs = o;
    if (bestPeer == 0 || p < bestPeer) bestPeer = p;
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%d records + %d inserts, best of %d runs: cost-centre list %.2f ms, plain vector %.2f ms "
      "(ratio %.2f, target <= 2)\n",
      kRecords, kInserts, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::vector<TCostCentre> entries;
  for (int i = 0; i < kRecords; ++i) entries.push_back(Entry(i * 2));
  g_file = TCostCentreFile::Encode(entries);
  for (int n : InsertedNumbers()) {
    g_inserted.push_back(Entry(n));
    const QByteArray raw = TCostCentreFile::Encode({g_inserted.back()});
    std::array<char, TCostCentreFile::kRecordSize> r;
    std::memcpy(r.data(), raw.constData(), r.size());
    g_insertedRaw.push_back(r);
  }
  bench::RegisterTimed("costcentre/round_trip_vs_plain_vector", BM_RoundTrip, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
