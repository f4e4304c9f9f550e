#pragma once
// The report export filters: CSV, an HTML table and an Excel sheet (BIFF records) from the texts
// of finished pages. The exporter hands a filter every text item of each page with its position
// (tenths of a millimetre) in recording order; the filter turns them into rows and columns.
// Texts are written in Windows-1252.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "report/core/ReportPages.h"

namespace print {

class TQRExportFilter {
 public:
  virtual ~TQRExportFilter() = default;
  virtual QString GetDescription() const = 0;
  // Without the dot.
  virtual QString GetExtension() const = 0;
  // The name in the save dialog.
  virtual QString GetFilterName() const = 0;
  // Errors of creating or writing the file are thrown as std::runtime_error with a German text.
  virtual void Start(double paperWidth, double paperHeight, const TPageFont& reportFont) = 0;
  virtual void EndPage() = 0;
  virtual void Finish() = 0;
  virtual void NewPage() = 0;
  virtual void TextOut(double x, double y, const TPageFont& font, int32_t backgroundColor,
                       TAlignment alignment, const QString& text) = 0;
};

// A registered filter: its dialog name, extension and how to make one for a file name.
struct TExportFilterClass {
  QString filterName;
  QString extension;
  std::function<std::unique_ptr<TQRExportFilter>(const QString& fileName)> create;
};

// The registered filters in the order of the save dialog: HTML, CSV, XLS.
const std::vector<TExportFilterClass>& RegisteredExportFilters();

// Runs the pages through the filter: Start, each page's texts by TextOut, EndPage (NewPage
// before each further page), Finish.
void ExportReport(TQRExportFilter& filter, const TReportPages& pages);

}  // namespace print
