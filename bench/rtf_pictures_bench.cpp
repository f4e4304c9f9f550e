// A document with pictures through the RTF reader and writer: a 20 MB RTF with 200 pictures
// (device-independent bitmaps of 164 x 102 at 24 bits in hex, a paragraph of text between them)
// read into a QTextDocument with its pictures (rtf::ReadRtf, embedded content) and written back
// (rtf::WriteRtf), against the same picture bytes hex-decoded and hex-encoded again by a plain loop
// in the same run: the least any reader and writer of the file must do.
//
// Counters: MB per second of each side, "ratio" = ours / peer over the best run of each. Target:
// ratio <= 3. WK_BENCH_SCALE scales the pictures (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QTextDocument>
#include <cstdio>
#include <vector>

#include "RtfPictures.h"
#include "RtfReader.h"
#include "RtfWriter.h"
#include "bench_common.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;

int g_reps = 3;
size_t g_pictures = 200;
QByteArray g_rtf;
std::vector<std::pair<qsizetype, qsizetype>> g_hex;  // where each picture's hex digits lie

void MakeDocument() {
  g_rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\r\n";
  for (size_t i = 0; i < g_pictures; ++i) {
    QImage image(164, 102, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb(int(i * 7 + x) & 255, (y * 3) & 255, int(x ^ y) & 255));
    g_rtf += "\\pard\\f0 Bild " + QByteArray::number(qulonglong(i + 1)) +
             ": Schaltschrank, Ansicht von vorn\\par\r\n\\pard ";
    const QByteArray group = rtf::DibitmapGroup(image);
    const qsizetype start = g_rtf.size() + group.indexOf(' ') + 1;
    g_rtf += group;
    g_hex.emplace_back(start, g_rtf.size() - 2 - start);
    g_rtf += "\\par\r\n";
  }
  g_rtf += "}\r\n";
}

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The peer: every picture's digits to bytes and back to digits.
size_t Peer() {
  static const char kHex[] = "0123456789abcdef";
  size_t total = 0;
  for (const auto& [start, length] : g_hex) {
    QByteArray bytes;
    bytes.reserve(length / 2);
    const char* p = g_rtf.constData() + start;
    for (qsizetype i = 0; i + 1 < length; i += 2)
      bytes.append(char(Nibble(p[i]) * 16 + Nibble(p[i + 1])));
    QByteArray hex(bytes.size() * 2, '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i) {
      hex[2 * i] = kHex[uchar(bytes[i]) >> 4];
      hex[2 * i + 1] = kHex[uchar(bytes[i]) & 15];
    }
    total += size_t(hex.size());
  }
  return total;
}

void BM_Pictures(benchmark::State& state) {
  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    rtf::ReadRtf(doc, g_rtf, {.embedded = true});
    const QByteArray written = rtf::WriteRtf(doc);
    const double mine = Since(t0);
    if (written.size() < g_rtf.size() * 9 / 10) Fail("the pictures were not written back");
    t0 = Clock::now();
    if (Peer() == 0) Fail("the peer decoded nothing");
    const double theirs = Since(t0);
    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, theirs);
  }
  const double mb = double(g_rtf.size()) / 1e6;
  state.counters["rtf_mb_per_s"] = mb / bestOurs;
  state.counters["hex_loop_mb_per_s"] = mb / bestPeer;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%.1f MB, %zu pictures, best of %d runs: read and write through the RTF codec %.1f ms, "
      "hex loop %.1f ms (ratio %.2f, target <= 3)\n",
      mb, g_pictures, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_pictures = bench::ScaledCount(g_pictures, 1, 20000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MakeDocument();
  bench::RegisterTimed("rtf_pictures/codec_vs_hex_loop", BM_Pictures, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
