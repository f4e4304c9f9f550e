// The outputs of a result grid of the project overview: the grid as a report (GridReport.h) that
// the report engine runs (its preview, and the HTML and Excel files the report layer's export
// filters write from it) and the grid as a tab-separated text file.
//
// The report shows the grid as the layout has it: the visible columns in their order (grouping
// columns print as the group rows instead); a group row per group with its text, then its rows
// (only those of expanded groups where a predicate says so); the footer's sums at the end.
#pragma once

#include <QDateTime>
#include <QModelIndex>
#include <QString>
#include <functional>

#include "projects/core/OverviewGridLayout.h"
#include "report/core/GridReport.h"
#include "report/core/ReportPages.h"

namespace projects {

struct GridReportOptions {
  QString title;
  bool pageTexts = true;
  QDateTime printed = QDateTime::currentDateTime();
  // Whether the rows of a group print; unset: all of them.
  std::function<bool(const QModelIndex& group)> expanded;
};

print::TReportPages BuildGridReport(const OverviewGridModel& model,
                                    const OverviewGridLayout& layout,
                                    const GridReportOptions& options);

// The whole grid through the report layer's filter of the extension ("HTM" or "XLS"); false with
// a German error text.
bool ExportGrid(const OverviewGridModel& model, const OverviewGridLayout& layout,
                const QString& extension, const QString& file, QString* error);

// The whole grid as text: the heads, then per group its text and per row its cells, and the
// sums, a tab between the columns; Windows-1252 with CR LF as the report layer's text files.
bool SaveGridText(const OverviewGridModel& model, const OverviewGridLayout& layout,
                  const QString& file, QString* error);

}  // namespace projects
