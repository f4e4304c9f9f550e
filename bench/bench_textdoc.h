// The peer of the print benchmarks: HTML (a document's position rows as a table, or the caller's
// own) in a QTextDocument on A4 with 10 mm margins, printed with QTextDocument::print to a
// QPdfWriter.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DocPrintFixture.h"
#include "bench_common.h"

namespace bench {

inline QString GermanAmount(double value, int decimals) {
  return QLocale(QLocale::German).toString(value, 'f', decimals);
}

// html printed with QTextDocument::print on A4 with 10 mm margins into pdf; answers its pages.
inline size_t PrintHtmlAsTextDocument(const QString& html, const QString& pdf) {
  QPdfWriter writer(pdf);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  const double mm = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInchY()) / 25.4;
  QTextDocument doc;
  doc.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
  doc.setUseDesignMetrics(true);
  doc.setPageSize(QSizeF(210 * mm, 297 * mm));
  doc.setHtml(html);
  QTextFrameFormat root = doc.rootFrame()->frameFormat();
  root.setMargin(10 * mm);
  doc.rootFrame()->setFrameFormat(root);
  doc.print(&writer);
  return size_t(doc.pageCount());
}

// The rows (position number, quantity, unit, short text, with longTexts also the second short
// text and the long text, unit price and total on the level) printed into pdf; the seconds it
// took, the pages it made in pages.
inline double PrintRowsAsTextDocument(const std::vector<print_test::DocRow>& rows, int level,
                                      bool longTexts, const QString& pdf, size_t& pages) {
  const auto t0 = Clock::now();
  QString html;
  html.reserve(int(rows.size()) * (longTexts ? 600 : 300));
  html += QStringLiteral(
      "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\"><tr><th align=\"left\">Pos."
      "</th><th align=\"right\">Menge</th><th align=\"left\">Einheit</th><th align=\"left\">"
      "Bezeichnung</th><th align=\"right\">Einzelpreis</th><th align=\"right\">Gesamtpreis"
      "</th></tr>");
  for (const print_test::DocRow& row : rows) {
    QString text = row.shortText.toHtmlEscaped();
    if (longTexts) {
      if (!row.shortText2.isEmpty())
        text += QStringLiteral("<br>") + row.shortText2.toHtmlEscaped();
      for (const QString& line : row.longText)
        text += QStringLiteral("<br>") + line.toHtmlEscaped();
    }
    html += QStringLiteral(
                "<tr><td>%1</td><td align=\"right\">%2</td><td>%3</td><td>%4</td>"
                "<td align=\"right\">%5</td><td align=\"right\">%6</td></tr>")
                .arg(row.posNr, GermanAmount(row.quantity, row.QuantityDecimals()), row.unit, text,
                     GermanAmount(row.price[level], 2), GermanAmount(row.Total(level), 2));
  }
  html += QStringLiteral("</table>");
  pages = PrintHtmlAsTextDocument(html, pdf);
  return Since(t0);
}

// One side of a comparison: prints into pdf, returns its seconds and the pages it made.
using PdfSide = std::function<double(const QString& pdf, size_t& pages)>;

// Runs ours and the text document peer once per iteration into PDFs of the folder, times ours,
// and reports the best run of each side: the counters ours_ms, peer_ms, pages, peer_pages and
// ratio, and a line naming what ours printed.
inline void CompareWithTextDocument(benchmark::State& state, const QString& folder,
                                    const std::string& counted, int reps, const char* what,
                                    const PdfSide& ours, const PdfSide& peer) {
  double bestOurs = 0, bestPeer = 0;
  size_t ourPages = 0, peerPages = 0;
  const QString ourPdf = folder + QStringLiteral("/ours.pdf");
  const QString peerPdf = folder + QStringLiteral("/peer.pdf");
  for (auto _ : state) {
    size_t pages = 0, otherPages = 0;
    const double o = ours(ourPdf, pages);
    const double p = peer(peerPdf, otherPages);
    state.SetIterationTime(o);
    if (bestOurs == 0 || o < bestOurs) bestOurs = o, ourPages = pages;
    if (bestPeer == 0 || p < bestPeer) bestPeer = p, peerPages = otherPages;
  }
  state.counters["ours_ms"] = bestOurs * 1e3;
  state.counters["peer_ms"] = bestPeer * 1e3;
  state.counters["pages"] = double(ourPages);
  state.counters["peer_pages"] = double(peerPages);
  state.counters["ratio"] = bestOurs / bestPeer;
  std::printf(
      "\n%s, best of %d runs: %s %.1f ms for %zu pages, text document print %.1f ms for %zu pages "
      "(ratio %.2f, target <= 2)\n",
      counted.c_str(), reps, what, bestOurs * 1e3, ourPages, bestPeer * 1e3, peerPages,
      bestOurs / bestPeer);
}

// The same for a document of rows positions.
inline void CompareWithTextDocument(benchmark::State& state, const QString& folder, size_t rows,
                                    int reps, const char* what, const PdfSide& ours,
                                    const PdfSide& peer) {
  CompareWithTextDocument(state, folder, std::to_string(rows) + " positions", reps, what, ours,
                          peer);
}

}  // namespace bench
