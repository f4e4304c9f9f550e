#pragma once
// Replays recorded pages on any QPainter: the printer, the preview and the PDF writer all paint
// through here, so what is seen is what prints.

#include <QRectF>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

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

// The pages first to last (counted from 1, cut to the pages there are).
TReportPages PagesInRange(const TReportPages& pages, int first, int last);

// Prints the pages through `lp` as the jobs `plan` makes of their PDF file (a temporary file,
// which lp copies into its queue); false with a German reason at the first failure.
bool PrintPagesThroughLp(
    const TReportPages& pages,
    const std::function<std::vector<QStringList>(const QString& file, int pageCount)>& plan,
    QString* error);

}  // namespace print
