// The long texts of a project loaded through the text store into documents, against reading the
// same records raw through the record-access kit and parsing the same bytes with the RTF reader,
// in one run.
//
// A project text file (schema PTX_Neu_Table) with the RTF texts of 300 positions, their sizes
// spread evenly on a log scale from 200 bytes to 40 KB (1 to 11 chunks; written untimed through
// the store's chunk code). Ours: TextStore::LoadRTFText for every position into a QTextDocument.
// The peer: the same key in the buffer, get-equal and get-next over the text's chunks, T_Len and
// the chunk's bytes copied out of the record buffer, then rtf::ReadRtf of the joined bytes into a
// QTextDocument. The counter "ratio" is store time / peer time over the best run of each side.
// Target: ratio <= 1.5.
//
// WK_BENCH_SCALE scales the position count (default 1), WK_BENCH_REPS the runs (default 5).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTextDocument>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Controll.h"
#include "RtfReader.h"
#include "TextStore.h"
#include "VAccess.h"
#include "bench_common.h"
#include "bench_schema.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Fail;
using bench::Since;

size_t g_positions = 300;
int g_reps = 5;
fs::path g_dir;
std::vector<qsizetype> g_sizes;

std::unique_ptr<TVAccess> OpenTexts() {
  return bench::OpenSchemaView("PXN", "PTX_Neu_Table", g_dir, g_dir / "WR_PXN_1.DAT");
}

QString Position(size_t n) {
  return QString::number(10 * (n + 1));
}

// An RTF source of exactly `bytes` bytes as the editor writes it: a font table, paragraphs of
// words, every third one with a bold run.
QByteArray Rtf(qsizetype bytes) {
  QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
      "\\viewkind4\\uc1\\pard\\f0\\fs20 ";
  const QByteArray words =
      "Kabelkanal aus PVC liefern und montieren, einschlie\\'dflich Formteile ";
  for (int paragraph = 0; rtf.size() < bytes - 1; ++paragraph) {
    if (paragraph % 3 == 2) rtf += "{\\b Zubeh\\'f6r} ";
    rtf += words;
    rtf += "\\par\r\n";
  }
  rtf.truncate(bytes - 1);
  // Never end inside an escape: the tail is plain letters.
  for (qsizetype i = std::max<qsizetype>(0, rtf.size() - 8); i < rtf.size(); ++i)
    if (rtf[i] == '\\' || rtf[i] == '{' || rtf[i] == '}' || rtf[i] == '\'') rtf[i] = 'x';
  rtf += '}';
  return rtf;
}

// The text file, written once (untimed).
void WriteFile() {
  bench::WriteSchemaFiles(g_dir, {{"PTX_Neu_Table", g_dir / "WR_PXN_1.DAT"}});
  auto access = OpenTexts();
  TVAccessTransaction transaction;
  if (transaction.Begin() != 0) Fail("cannot begin a transaction");
  for (size_t n = 0; n < g_positions; ++n) {
    const double share = g_positions > 1 ? double(n) / double(g_positions - 1) : 0;
    g_sizes.push_back(qsizetype(std::llround(200 * std::pow(200.0, share))));
    TextOwner owner{TextTable::Pxn, "T", "1", "2", Position(n), "P1"};
    if (TextStore::WriteChunks(*access, owner, Rtf(g_sizes.back())) != 0)
      Fail("cannot write the text of position " + Position(n).toStdString());
  }
  if (transaction.Commit() != 0) Fail("cannot commit the text file");
}

// The peer: the chunks read raw through the kit, then the RTF reader.
size_t PeerLoad(TVAccess& access, const QString& position, QTextDocument& doc) {
  access.SetIndexNumber(0);
  access.Clear();
  const std::string project = TForm_Controll::LeftJustify("P1", 10).toStdString();
  const std::string lot = TForm_Controll::LeftJustify("1", 2).toStdString();
  const std::string title = TForm_Controll::JustifyKey("2", 10).toStdString();
  const std::string pos = TForm_Controll::JustifyKey(position, 10).toStdString();
  access.SetFieldValue("KommNr", project);
  access.SetFieldValue("Losnr", lot);
  access.SetFieldValue("TitelNr", title);
  access.SetFieldValue("PosNr", pos);
  access.SetFieldValue("kennung", std::string("T"));
  access.SetFieldValue("Naechst", int64_t(1));
  QByteArray rtf;
  for (int16_t st = access.GetEqual(); st == 0; st = access.GetNext()) {
    if (access.FieldText("PosNr") != pos || access.FieldText("kennung") != "T") break;
    const int64_t length = std::get<int64_t>(access.FieldValue("T_Len"));
    const qsizetype at = rtf.size();
    rtf.resize(at + qsizetype(length));
    BufferToVariable(access, rtf.data() + at, size_t(length), TextStore::kTextOffset);
  }
  rtf::ReadRtf(doc, rtf);
  return size_t(rtf.size());
}

void BM_Load(benchmark::State& state) {
  auto ours = OpenTexts();
  auto peer = OpenTexts();
  TextStore store;
  size_t total = 0;
  for (const qsizetype size : g_sizes) total += size_t(size);

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    QTextDocument doc;
    size_t characters = 0;
    auto t0 = Clock::now();
    for (size_t n = 0; n < g_positions; ++n) {
      if (!store.LoadRTFText(*ours, "T", "1", "2", Position(n), "P1", doc))
        Fail("the store found no text at position " + Position(n).toStdString());
      characters += size_t(doc.characterCount());
    }
    const double mine = Since(t0);

    size_t peerCharacters = 0, bytes = 0;
    t0 = Clock::now();
    for (size_t n = 0; n < g_positions; ++n) {
      bytes += PeerLoad(*peer, Position(n), doc);
      peerCharacters += size_t(doc.characterCount());
    }
    const double theirs = Since(t0);
    if (bytes != total) Fail("the peer read " + std::to_string(bytes) + " bytes");
    if (characters != peerCharacters) Fail("the documents differ");

    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, theirs);
  }
  state.counters["store_us_per_text"] = bestOurs * 1e6 / double(g_positions);
  state.counters["raw_us_per_text"] = bestPeer * 1e6 / double(g_positions);
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu texts, %zu KB of RTF, best of %d runs: store %.1f ms, raw kit + RTF reader %.1f ms "
      "(ratio %.2f, target <= 1.5)\n",
      g_positions, total / 1024, g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(5);
  g_positions = bench::ScaledCount(g_positions, 2, 100000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_textstore_bench");
  g_dir = dir.path();
  WriteFile();
  bench::RegisterTimed("textstore_load/store_vs_raw", BM_Load, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
