#pragma once
// Replays recorded pages on any QPainter: the printer, the preview and the PDF writer all paint
// through here, so what is seen is what prints.

#include <QRectF>
#include <QString>

#include "report/core/ReportPages.h"

class QPainter;

namespace print {

// Paints the page scaled into `target` (the painter's coordinates; the page's aspect is kept,
// top left aligned). The painter's state is restored afterwards.
void PaintReportPage(QPainter& painter, const TReportPage& page, const QRectF& target);

// Writes the pages as a PDF file, one PDF page per page at its paper size, titled by the pages'
// title. False with a German reason in `error` when the file cannot be written; nothing half
// written is left under the name.
bool WriteReportPdf(const TReportPages& pages, const QString& fileName, QString* error = nullptr);

}  // namespace print
