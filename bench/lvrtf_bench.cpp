// The bill of quantities for the word processor over a synthetic project: the export run
// (gaeb::word::RunLvRtfExport: recipient block, the body's walk with lot, title, position,
// long-text, sum and total rows typed into the document's table, saved as RTF) against the same
// rows put into a QTextDocument table with QTextCursor and saved as ODF by QTextDocumentWriter in
// the same run.
//
// The project: 4 lots of 5 titles of 100 positions (2,000 positions), every position with a
// quantity, a unit, a two-line short text and a long text of six lines of 72 characters; the
// chain and the texts are handed in from memory, so that both sides do the document's work only.
// The peer gets the rows the export wrote (taken from a first run, not timed): cell texts, the
// bold cells and the table's font, one table of that many rows inserted at once. Counters:
// positions per second of each side, "ratio" = export time / peer time over the best run of
// each. Target: ratio <= 2.
//
// WK_BENCH_SCALE scales the positions (default 1), WK_BENCH_REPS the runs (default 3).
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>
#include <cstdio>
#include <string>
#include <vector>

#include "RtfReader.h"
#include "bench_common.h"
#include "gaeb/core/word/LvRtfBody.h"

namespace {

using bench::Clock;
using bench::Fail;
using bench::Since;
namespace w = gaeb::word;
using gaeb::gaeb90::ChainItem;

int g_reps = 3;
size_t g_positions = 2000;
std::string g_dir;
QList<ChainItem> g_chain;
QStringList g_longText;

void MakeProject() {
  for (int i = 0; i < 6; ++i)
    g_longText << QStringLiteral(
                      "Langtextzeile %1 mit der Beschreibung der Leistung, wie sie "
                      "auszuführen ist")
                      .arg(i + 1)
                      .leftJustified(72, u'.');
  const size_t perTitle = 100;
  const size_t titles = std::max<size_t>(1, g_positions / perTitle);
  for (size_t t = 0; t < titles; ++t) {
    if (t % 5 == 0) {
      ChainItem lot;
      lot.kz = 'L';
      lot.losNr = QString::number(t / 5 + 1).rightJustified(2, u'0');
      lot.bez = {QStringLiteral("Los %1").arg(t / 5 + 1)};
      g_chain << lot;
    }
    ChainItem title;
    title.kz = 'T';
    title.titelNr = QString::number(t % 5 + 1).rightJustified(2, u'0');
    title.bez = {QStringLiteral("Titel "), QStringLiteral("Installation %1").arg(t)};
    g_chain << title;
    for (size_t p = 0; p < perTitle; ++p) {
      ChainItem item;
      item.kz = 'P';
      item.kennung = QStringLiteral("P");
      item.posNr = QString::number((p + 1) * 10).rightJustified(4, u'0');
      item.menge = double(p % 17 + 1) * 1.5;
      item.em = p % 3 == 0 ? QStringLiteral("Stück") : QStringLiteral("m");
      item.statDr = p % 25 == 0 ? 3 : 0;
      item.preis = {12.5 + double(p), 0, 0};
      item.bez = {QStringLiteral("Kabel NYM-J 3x1,5 mm² verlegen"),
                  QStringLiteral(" auf Putz, mit Schellen")};
      g_chain << item;
    }
  }
}

w::LvRtfServices Services() {
  w::LvRtfServices s;
  s.chain = [](const gaeb::gaeb90::ItemVisitor& visit) {
    for (const ChainItem& item : g_chain)
      if (!visit(item)) return gaeb::gaeb90::WalkEnd::kStopped;
    return gaeb::gaeb90::WalkEnd::kEnd;
  };
  s.LongText = [](const ChainItem&, bool) { return g_longText; };
  return s;
}

struct Cell {
  QString text;
  bool bold = false;
};
using Rows = std::vector<std::vector<Cell>>;

// The rows of the exported file's table, as the peer types them.
Rows RowsOf(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) Fail("the export wrote no file");
  QTextDocument doc;
  rtf::ReadRtf(doc, f.readAll());
  Rows rows;
  for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table) continue;
    for (int r = 0; r < table->rows(); ++r) {
      std::vector<Cell> row;
      for (int c = 0; c < table->columns(); ++c) {
        const QTextTableCell cell = table->cellAt(r, c);
        QTextCursor text(&doc);
        text.setPosition(cell.firstPosition());
        text.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        const QTextBlock b = doc.findBlock(cell.firstPosition());
        const bool bold =
            b.begin() != b.end() && b.begin().fragment().charFormat().fontWeight() >= QFont::Bold;
        row.push_back({text.selectedText(), bold});
      }
      rows.push_back(std::move(row));
    }
  }
  if (rows.size() < g_positions) Fail("the table has too few rows");
  return rows;
}

void Peer(const Rows& rows, const QString& path) {
  QTextDocument doc;
  doc.setUndoRedoEnabled(false);
  QTextCursor cursor(&doc);
  QTextTableFormat tf;
  tf.setBorder(1);
  tf.setCellSpacing(0);
  QTextTable* table = cursor.insertTable(int(rows.size()), 6, tf);
  QTextCharFormat plain;
  plain.setFontFamilies({QStringLiteral("Times New Roman")});
  plain.setFontPointSize(8);
  QTextCharFormat bold = plain;
  bold.setFontWeight(QFont::Bold);
  for (int r = 0; r < int(rows.size()); ++r)
    for (int c = 0; c < 6; ++c) {
      const Cell& cell = rows[size_t(r)][size_t(c)];
      if (!cell.text.isEmpty())
        table->cellAt(r, c).firstCursorPosition().insertText(cell.text, cell.bold ? bold : plain);
    }
  QTextDocumentWriter writer(path, "ODF");
  if (!writer.write(&doc)) Fail("the peer could not write its file");
}

void BM_Export(benchmark::State& state) {
  const QString ours = QString::fromStdString(g_dir) + QStringLiteral("/lv.rtf");
  const QString peer = QString::fromStdString(g_dir) + QStringLiteral("/lv.odt");
  const w::LvRtfServices services = Services();
  w::LvRtfRecipient recipient{
      QStringLiteral("Firma"),       QStringLiteral("Bauhof Lindner"), {},
      QStringLiteral("Hafenstr. 4"), QStringLiteral("28195 Bremen"),   QStringLiteral("LV1"),
      QStringLiteral("29.12.2026")};
  w::LvRtfProject project{{QStringLiteral("Neubau Halle Nord")}, 19};
  if (w::RunLvRtfExport(ours, recipient, project, {}, services, false).end != w::ExportEnd::kDone)
    Fail("the export failed");
  const Rows rows = RowsOf(ours);

  double bestOurs = 0, bestPeer = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (w::RunLvRtfExport(ours, recipient, project, {}, services, false).end != w::ExportEnd::kDone)
      Fail("the export failed");
    const double mine = Since(t0);
    t0 = Clock::now();
    Peer(rows, peer);
    const double theirs = Since(t0);
    state.SetIterationTime(mine);
    bench::KeepShortest(bestOurs, mine);
    bench::KeepShortest(bestPeer, theirs);
  }
  state.counters["export_positions_per_s"] = double(g_positions) / bestOurs;
  state.counters["odf_positions_per_s"] = double(g_positions) / bestPeer;
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%zu positions, %zu table rows, best of %d runs: export to RTF %.1f ms, QTextDocument "
      "table to ODF %.1f ms (ratio %.2f, target <= 2)\n",
      g_positions, rows.size(), g_reps, bestOurs * 1e3, bestPeer * 1e3, bestOurs / bestPeer);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  g_reps = bench::EnvReps(3);
  g_positions = bench::ScaledCount(g_positions, 100, 100000);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const bench::TempDir dir("werkora_lvrtf_bench");
  g_dir = dir.path();
  MakeProject();
  bench::RegisterTimed("lvrtf_export/rtf_vs_odf", BM_Export, g_reps);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
