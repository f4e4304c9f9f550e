/*
 * Turns a result grid into report pages, an exported file or plain text. The layout decides which
 * columns print and how wide they are, while the model supplies cell texts, group rows and footer
 * sums. Pages and export both start from one source object whose callbacks read the model on
 * demand; the text file walks the same list of lines but builds its bytes here. Nothing is kept
 * between calls, so each output reflects model and layout as passed in.
 */
#include "projects/forms/OverviewGridReport.h"

#include <QFile>
#include <algorithm>
#include <vector>

#include "BTRVCodePage.h"

namespace projects {

namespace {

struct PrintedColumn {
  int column = 0;  // model column
  int width = 0;   // pixels
};

// The visible columns in screen order; a grouping column prints as the group rows.
std::vector<PrintedColumn> PrintedColumns(const OverviewGridModel& model,
                                          const OverviewGridLayout& layout) {
  std::vector<PrintedColumn> out;
  for (const OverviewColumnLayout& c : layout.columns) {
    const int column = model.ColumnOf(c.field);
    // A field the model does not know yields a negative column and is dropped. A layout of one
    // visible, one hidden and one grouping column therefore leaves one printed column.
    if (column < 0 || !c.visible || model.IsGrouping(c.field)) continue;
    out.push_back({column, c.width});
  }
  return out;
}

// The grid as the report's source.
print::TGridPrintSource Source(const OverviewGridModel& model, const OverviewGridLayout& layout,
                               const std::function<bool(const QModelIndex&)>& expanded) {
  std::vector<print::TGridPrintColumn> columns;
  for (const PrintedColumn& c : PrintedColumns(model, layout))
    columns.push_back({c.column, c.width, model.headerData(c.column, Qt::Horizontal).toString(),
                       model.ColumnAt(c.column).alignment});
  // The lines as the model's tree holds them; its own group test and texts.
  print::TGridPrintSource source = print::ModelPrintSource(model, std::move(columns), expanded);
  // The callbacks capture the model by reference, so a source must not be kept longer than its
  // model.
  source.isGroup = [&model](const QModelIndex& line) { return model.IsGroup(line); };
  source.groupText = [&model](const QModelIndex& line) { return model.Text(line); };
  // Row numbers count within a parent, so the line's parent has to go along; row 2 alone would
  // exist once per group.
  source.cell = [&model](const QModelIndex& line, int column) {
    return model.Text(model.index(line.row(), column, line.parent()));
  };
  source.footer = [&model](int column) { return model.FooterText(column); };
  return source;
}

}  // namespace

print::TReportPages BuildGridReport(const OverviewGridModel& model,
                                    const OverviewGridLayout& layout,
                                    const GridReportOptions& options) {
  print::GridReportOptions report;
  report.title = options.title;
  report.pageTexts = options.pageTexts;
  report.printed = options.printed;
  return print::BuildGridReport(Source(model, layout, options.expanded), report);
}

bool ExportGrid(const OverviewGridModel& model, const OverviewGridLayout& layout,
                const QString& extension, const QString& file, QString* error) {
  // No predicate is passed, so groups folded on the screen are written with their rows too.
  return print::ExportGridReport(Source(model, layout, {}), extension, file, error);
}

bool SaveGridText(const OverviewGridModel& model, const OverviewGridLayout& layout,
                  const QString& file, QString* error) {
  const std::vector<PrintedColumn> columns = PrintedColumns(model, layout);
  QStringList out;
  QStringList heads;
  for (const PrintedColumn& c : columns)
    heads << model.headerData(c.column, Qt::Horizontal).toString();
  out << heads.join(u'\t');
  // Only the lines are needed, hence no columns and no predicate. Taking the member directly keeps
  // the temporary source alive for the whole loop.
  for (const QModelIndex& line : print::ModelPrintSource(model, {}, {}).lines) {
    if (model.IsGroup(line)) {
      out << model.Text(line);
      continue;
    }
    QStringList cells;
    for (const PrintedColumn& c : columns)
      cells << model.Text(model.index(line.row(), c.column, line.parent()));
    out << cells.join(u'\t');
  }
  QStringList sums;
  bool anySum = false;
  for (const PrintedColumn& c : columns) {
    sums << model.FooterText(c.column);
    anySum = anySum || !sums.back().isEmpty();
  }
  // Empty sums keep their tabs so that the others stay under their heads: with three columns and a
  // sum in the last, the line begins with two tabs. Without any sum the line is left out.
  if (anySum) out << sums.join(u'\t');

  const std::string bytes =
      EncodeCodePage(TCodePageTable::cp1252,
                     (out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toStdString());
  QFile f(file);
  // Opened without the Text flag, since the line ends are already CR LF and Windows would
  // otherwise add another CR. The flush is part of the test because buffered bytes may fail only
  // there.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !f.flush()) {
    if (error)
      *error =
          QStringLiteral("Datei %1 kann nicht geschrieben werden.\n%2").arg(file, f.errorString());
    return false;
  }
  return true;
}

}  // namespace projects
