// The print of a grid: the grid as a report that the report engine runs (its preview, and the
// HTML and Excel files the report layer's export filters write from it). A grid hands in its
// visible columns in screen order, its lines in the order it shows them (group rows and data
// rows) and the texts of its cells, groups and footer.
//
// The report shows the columns with their widths in proportion, fitted to the page; a group row
// per group with its text, then its rows; the footer's sums at the end. With page texts every page
// has the page header (a text at the left, "Seite n von m" and the print time at the right), the
// column heads, and the footer "Werkora" with the web address; without them (the files) the grid
// is one page of only its heads, rows and sums.
#pragma once

#include <QAbstractItemModel>
#include <QDateTime>
#include <QModelIndex>
#include <QString>
#include <functional>
#include <vector>

#include "report/core/ReportPages.h"

namespace print {

struct TGridPrintColumn {
  int column = 0;  // the model column the texts are asked for
  int width = 80;  // pixels on the screen
  QString caption;
  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

struct TGridPrintSource {
  std::vector<TGridPrintColumn> columns;
  std::vector<QModelIndex> lines;
  std::function<bool(const QModelIndex& line)> isGroup;
  std::function<QString(const QModelIndex& line)> groupText;
  std::function<QString(const QModelIndex& line, int column)> cell;
  // "" where a column has no sum.
  std::function<QString(int column)> footer;
};

struct GridReportOptions {
  QString title;
  bool pageTexts = true;
  QDateTime printed = QDateTime::currentDateTime();
  // The page header's text at the left.
  QString headerLeft;
};

TReportPages BuildGridReport(const TGridPrintSource& grid, const GridReportOptions& options);

// Any item model as the report's source: its lines walked in the order a tree view shows them
// (a line with children is a group row; the rows of a group only where expanded says so, all
// when unset), the texts of its display role, no sums. A caller may replace any of the texts.
TGridPrintSource ModelPrintSource(const QAbstractItemModel& model,
                                  std::vector<TGridPrintColumn> columns,
                                  const std::function<bool(const QModelIndex& group)>& expanded);

// The whole grid through the report layer's filter of the extension ("HTM" or "XLS"); false with
// a German error text.
bool ExportGridReport(const TGridPrintSource& grid, const QString& extension, const QString& file,
                      QString* error);

}  // namespace print
