/*
 * Draws nothing for a page and refuses each PDF with false, putting a message into the error text
 * if the caller passed one.
 */
#include "print/core/ReportPainter.h"

#include <QPainter>

namespace print {

void PaintReportPage(QPainter& painter, const TReportPage& page, const QRectF& target) {
  (void)painter;
  (void)page;
  (void)target;
}

bool WriteReportPdf(const TReportPages& pages, const QString& fileName, QString* error) {
  (void)pages;
  (void)fileName;
  if (error) *error = QStringLiteral("Die Datei kann nicht geschrieben werden.");
  return false;
}

}  // namespace print
