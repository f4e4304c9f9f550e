// The exchange's file work against plain peers doing the same in the same run:
//  - a UGL document of 10,000 positions written and read back, against a formatter that pads and
//    cuts the same fields with snprintf and a line splitter that cuts them out again;
//  - the box scan of 10,000 files, against a plain listing that opens each file and reads its
//    first line.
// Counters "write_ratio", "read_ratio", "scan_ratio" are ours / peer over the best run of each
// side. Target: each at most 2. WK_BENCH_REPS sets the runs (default 3).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "wholesale/core/UGLDocument.h"

namespace {

using Clock = std::chrono::steady_clock;
using wholesale::TUGL3;

// Both sides and the count checks use these two numbers, but the report at the end spells out
// "10,000" itself. Change them together.
constexpr int kPositions = 10000;
constexpr int kFiles = 10000;

// Seconds on the steady clock, which does not jump when the system time is set.
double Since(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void Keep(double& best, double s) {
  if (best == 0 || s < best) best = s;
}

// Built once, outside the timed spans. The values match those in PeerWrite, where they stand as
// whole numbers: 2.5 as 2500 thousandths, 45.5 as 4550 hundredths and 113.75 as 11375 hundredths.
TUGL3 Document() {
  TUGL3 doc;
  doc.Kopf.KundenNr = "4711";
  doc.Kopf.Auftragsart = "BE";
  doc.Kopf.AnfrageNr = "B-1";
  doc.Kopf.Waehrung = "EUR";
  for (int i = 1; i <= kPositions; ++i) {
    wholesale::POA_set p;
    p.PosNr = QString::number(i);
    p.ArtikelNr = QStringLiteral("ART%1").arg(i);
    p.Menge = 2.5;
    p.Text1 = QStringLiteral("Kupferrohr 15 mm Größe %1").arg(i);
    p.Preis = 45.5;
    p.PE = "2";
    p.Gesamtpreis = 113.75;
    doc.AddPositionRecords(p, nullptr, nullptr);
  }
  return doc;
}

// The peer: the same fields padded with snprintf, the lines cut apart by positions.
void PeerWrite(const QString& path) {
  std::string text;
  char line[256];
  std::snprintf(line, sizeof line, "KOP%-10s%-10s%-2s%-15s%-50s%-15s%08d%-3s%-5s%-40s", "4711", "",
                "BE", "B-1", "", "", 0, "EUR", "02.00", "");
  // Records are 200 bytes long plus the line break. The fields above fill 161 bytes, so the count
  // of blanks stays positive; it is unsigned and would wrap if a record grew beyond 200.
  text += std::string(line).append(200 - std::string(line).size(), ' ') + "\r\n";
  for (int i = 1; i <= kPositions; ++i) {
    // The widths add up to 182 bytes, which fits the buffer and leaves 18 blanks for the padding
    // below. snprintf pads by bytes, so the special characters are written as one byte each. The
    // literal is split after them because the "e" would otherwise be read as part of the hex
    // escape.
    std::snprintf(line, sizeof line,
                  "POA%010d%010d%-15s%011lld%-40s%-40s%011lld%c%011lld%05d%05d%-18s%c%c", i, 0,
                  ("ART" + std::to_string(i)).c_str(), 2500LL,
                  ("Kupferrohr 15 mm Gr\x94\xe1"
                   "e " +
                   std::to_string(i))
                      .c_str(),
                  "", 4550LL, '2', 11375LL, 0, 0, "", ' ', ' ');
    std::string l(line);
    l.append(200 - l.size(), ' ');
    text += l + "\r\n";
  }
  text += std::string("END").append(197, ' ') + "\r\n";
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::abort();
  f.write(text.data(), static_cast<qint64>(text.size()));
}

size_t PeerRead(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) std::abort();
  const QByteArray bytes = f.readAll();
  size_t positions = 0;
  for (const QByteArray& raw : bytes.split('\n')) {
    // Latin-1 turns one byte into one character, so the column positions stay valid. Trimming
    // removes the carriage return and the padding; the records start with a letter, so nothing
    // shifts at the front.
    const QString line = QString::fromLatin1(raw).trimmed();
    if (!line.startsWith(QLatin1String("POA"))) continue;
    // The same cuts as the reader: every field of the record, trimmed, numbers converted.
    static const int cuts[][2] = {{3, 10},   {13, 10}, {23, 15},  {38, 11}, {49, 40}, {89, 40},
                                  {129, 11}, {140, 1}, {141, 11}, {152, 5}, {157, 5}, {162, 18},
                                  {180, 1},  {181, 1}, {182, 1},  {183, 3}, {186, 4}, {190, 1}};
    QString fields[18];
    // Each pair is a start and a length. {38, 11} cuts out "00000002500", which divided by 1000
    // gives 2.5. A cut beyond the end of the trimmed line gives an empty string.
    for (int c = 0; c < 18; ++c) fields[c] = line.mid(cuts[c][0], cuts[c][1]).trimmed();
    // volatile keeps the compiler from dropping the conversions, which belong to the work being
    // compared.
    volatile double sum = fields[3].toLongLong() / 1000.0 + fields[6].toLongLong() / 100.0 +
                          fields[8].toLongLong() / 100.0 + fields[9].toInt() / 100.0 +
                          fields[10].toInt() / 100.0;
    (void)sum;
    // Counts only positions with a text, so the caller's comparison with kPositions also shows
    // that the cuts hit their columns.
    positions += !fields[4].isEmpty();
  }
  return positions;
}

size_t PeerScan(const QString& folder) {
  size_t n = 0;
  for (const QString& name : QDir(folder).entryList(QDir::Files)) {
    QFile f(folder + u'/' + name);
    if (f.open(QIODevice::ReadOnly) && !f.readLine().isEmpty()) ++n;
  }
  return n;
}

void BM_Ugl(benchmark::State& state) {
  QTemporaryDir dir;
  TUGL3 doc = Document();
  const QString box = dir.filePath("box");
  QDir().mkpath(box);
  QFile header(QStringLiteral(":none"));
  for (int i = 1; i <= kFiles; ++i) {
    // The extension runs from 001 to 999 and the number rises each time it wraps, so no name
    // repeats: i = 1 gives A0071200.002, i = 999 gives A0071201.001.
    QFile f(box + QStringLiteral("/A%1.%2")
                      .arg(71200 + i / 999, 7, 10, QChar('0'))
                      .arg(i % 999 + 1, 3, 10, QChar('0')));
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    f.write("KOP4711                BEB-1" + QByteArray(180, ' ') + "\r\nEND\r\n");
  }
  // The best times in seconds: w, r and s for our writing, reading and scanning, and the same with
  // a leading p for the peer.
  double w = 0, pw = 0, r = 0, pr = 0, s = 0, ps = 0;
  for (auto _ : state) {
    // Ours and the peer take turns within each run, so a slow phase of the machine is less likely
    // to hit one side only.
    auto t0 = Clock::now();
    if (!doc.SaveToFile(dir.filePath("ours.ugl"))) std::abort();
    Keep(w, Since(t0));
    t0 = Clock::now();
    PeerWrite(dir.filePath("peer.ugl"));
    Keep(pw, Since(t0));
    t0 = Clock::now();
    TUGL3 back;
    // The count is checked as well, so a reader that loses positions ends the program instead of
    // looking fast.
    if (!back.LoadFromFile(dir.filePath("ours.ugl")) || back.Positionen.Count() != kPositions)
      std::abort();
    Keep(r, Since(t0));
    t0 = Clock::now();
    if (PeerRead(dir.filePath("peer.ugl")) != kPositions) std::abort();
    Keep(pr, Since(t0));
    t0 = Clock::now();
    wholesale::TUGL_IN_OUT boxes;
    boxes.Scan(box + u'/');
    if (boxes.OutBox.Count() != kFiles) std::abort();
    Keep(s, Since(t0));
    t0 = Clock::now();
    if (PeerScan(box) != kFiles) std::abort();
    Keep(ps, Since(t0));
    // Reports the sum of our best times so far, not the time of this run. The results to judge are
    // the ratios below.
    state.SetIterationTime(w + r + s);
  }
  state.counters["write_ratio"] = w / pw;
  state.counters["read_ratio"] = r / pr;
  state.counters["scan_ratio"] = s / ps;
  std::printf(
      "\n10,000 positions: write %.1f ms against %.1f ms (ratio %.2f), read %.1f ms against %.1f "
      "ms (ratio %.2f); box scan of 10,000 files %.1f ms against %.1f ms (ratio %.2f); target <= "
      "2 each\n",
      w * 1e3, pw * 1e3, w / pw, r * 1e3, pr * 1e3, r / pr, s * 1e3, ps * 1e3, s / ps);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const char* reps = std::getenv("WK_BENCH_REPS");
  // A missing or empty variable gives 3. A text that is no number becomes 0 here, and the check
  // below turns 0 and negative numbers into 3 as well.
  const int n = reps && *reps ? std::atoi(reps) : 3;
  // A fixed number of runs, since the library would otherwise choose one itself from the reported
  // times.
  benchmark::RegisterBenchmark("ugl/ours_vs_plain", BM_Ugl)
      ->Iterations(n > 0 ? n : 3)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
