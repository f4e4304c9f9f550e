// The peer of the document print benchmarks: a document's position rows as an HTML table in a
// QTextDocument on A4 with 10 mm margins, printed with QTextDocument::print to a QPdfWriter.
#pragma once

#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <cmath>
#include <vector>

#include "DocPrintFixture.h"
#include "bench_common.h"

namespace bench {

inline QString GermanAmount(double value, int decimals) {
  return QLocale(QLocale::German).toString(value, 'f', decimals);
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
  pages = size_t(doc.pageCount());
  return Since(t0);
}

}  // namespace bench
