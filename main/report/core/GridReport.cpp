/*
 * Prints a grid as a report or exports it to a file. ModelPrintSource flattens a model into a list
 * of lines; BuildGridReport lays out bands and labels for it and runs the report engine, which
 * asks OnNeedData for one line after another. The callbacks share the current line by reference:
 * OnNeedData sets it and the labels read it while their band prints. ExportGridReport builds the
 * same report without page texts and passes the pages to the export filter that fits the
 * extension.
 */
#include "report/core/GridReport.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "report/core/ExportFilters.h"
#include "report/core/ReportEngine.h"
#include "report/core/WKLabel.h"

namespace print {

namespace {

constexpr double kMargin = 12.7;  // mm, every side
constexpr double kFooterHeight = 6.35;
constexpr double kLineHeight = 4.5;
constexpr double kHeadHeight = 5.5;
constexpr double kSumHeight = 6;
// Grid widths are in pixels at 96 to the inch: 100 pixels become 26.46 mm.
constexpr double kMmPerPixel = 25.4 / 96;
// Between a column's edge and its texts, so that a right-aligned column never runs into the next.
constexpr double kCellPadding = 0.8;
// Stands in the page header for the page count until the run knows it.
const QString kPageCountMarker = QStringLiteral("{Seiten gesamt}");

const QString kProductLabel = QStringLiteral("Werkora");
const QString kWebAddress = QStringLiteral("www.werkora.de");

struct PrintedColumn {
  int column = 0;  // model column
  double left = 0;
  double width = 0;
};

// Lays the columns out from the left; narrower in proportion when they are wider than the band.
double Place(std::vector<PrintedColumn>& columns, double bandWidth) {
  // A band width of 0 means no limit and leaves the columns as wide as they are. Columns of 200
  // and 100 in a band of 150 are halved to 100 and 50, start at 0 and 100, and the answer is 150.
  // Without columns the total is 0 and no division takes place.
  double total = 0;
  for (const PrintedColumn& c : columns) total += c.width;
  const double scale = bandWidth > 0 && total > bandWidth ? bandWidth / total : 1;
  double left = 0;
  for (PrintedColumn& c : columns) {
    c.left = left;
    c.width *= scale;
    left += c.width;
  }
  return left;
}

print::TWKFont Font(bool bold) {
  print::TWKFont f;
  f.name = QStringLiteral("Tahoma");
  f.height = -11;
  f.style = bold ? print::fsBold : 0;
  return f;
}

// The form creates the label; the reference lets the caller add a print callback or change the
// font afterwards. Automatic size and word wrap are off so that the label keeps the box given
// here.
print::TWKLabel& AddLabel(print::TWKLayoutForm& form, print::TQRBand& band, double left, double top,
                          double width, double height, print::TAlignment alignment, bool bold,
                          const QString& caption = {}) {
  auto& label = form.AddElement<print::TWKLabel>(band);
  // The size takes height, left, top, width, which is not the order of the parameters.
  label.size = print::TQRSize{height, left, top, width};
  label.Caption = caption;
  label.look.AutoSize = false;
  label.look.WordWrap = false;
  label.look.Transparent = true;
  label.look.ParentFont = false;
  label.look.Font = Font(bold);
  label.look.Alignment = alignment;
  return label;
}

print::TAlignment AlignmentOf(Qt::Alignment a) {
  // Right is tested before centre; flags with neither, such as purely vertical ones, print at the
  // left.
  if (a & Qt::AlignRight) return print::TAlignment::taRightJustify;
  if (a & Qt::AlignHCenter) return print::TAlignment::taCenter;
  return print::TAlignment::taLeftJustify;
}

}  // namespace

// The source keeps a reference to the model, so the model must outlive it. The lines are plain
// model indexes, which a change of the model can invalidate; the source has to be used before
// that.
TGridPrintSource ModelPrintSource(const QAbstractItemModel& model,
                                  std::vector<TGridPrintColumn> columns,
                                  const std::function<bool(const QModelIndex& group)>& expanded) {
  TGridPrintSource source;
  source.columns = std::move(columns);
  // Depth first: a group's line comes directly before its children. A collapsed group is listed
  // without them, and with no `expanded` function all groups count as open. A std::function is
  // used so that the walk can call itself.
  std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
    for (int r = 0; r < model.rowCount(parent); ++r) {
      const QModelIndex i = model.index(r, 0, parent);
      source.lines.push_back(i);
      if (model.hasChildren(i) && (!expanded || expanded(i))) walk(i);
    }
  };
  walk({});
  source.isGroup = [&model](const QModelIndex& line) { return model.hasChildren(line); };
  source.groupText = [](const QModelIndex& line) { return line.data().toString(); };
  source.cell = [&model](const QModelIndex& line, int column) {
    // The line is an index of column 0, so the cell is looked up in the same row under the same
    // parent.
    return model.index(line.row(), column, line.parent()).data().toString();
  };
  // No sums unless the caller sets a footer function of its own.
  source.footer = [](int) { return QString(); };
  return source;
}

print::TReportPages BuildGridReport(const TGridPrintSource& grid,
                                    const GridReportOptions& options) {
  std::vector<PrintedColumn> columns;
  for (const TGridPrintColumn& c : grid.columns)
    columns.push_back({c.column, 0, std::max(c.width, 10) * kMmPerPixel});
  // Searches by model column, not by place in the list; the first match counts if a column is
  // listed twice.
  const auto alignment = [&grid](int column) {
    for (const TGridPrintColumn& c : grid.columns)
      if (c.column == column) return AlignmentOf(c.alignment);
    return print::TAlignment::taLeftJustify;
  };
  const auto caption = [&grid](int column) {
    for (const TGridPrintColumn& c : grid.columns)
      if (c.column == column) return c.caption;
    return QString();
  };
  // The footer function may be unset, and calling an empty std::function would throw.
  const auto footer = [&grid](int column) { return grid.footer ? grid.footer(column) : QString(); };
  const std::vector<QModelIndex>& lines = grid.lines;

  print::TWKLayoutForm form;
  print::TWKQuickRep& report = form.AddReport(QStringLiteral("GridReport"));
  report.reportTitle = options.title;
  report.leftMargin = report.rightMargin = report.topMargin = report.bottomMargin = kMargin;
  report.FirstPageHeader = true;
  report.LastPageFooter = true;
  double bandWidth = 0;
  if (options.pageTexts) {
    report.orientation = print::TPrinterOrientation::poLandscape;
    // 297 mm less both margins leaves 271.6 mm; wider grids are scaled down to that.
    bandWidth = 297 - 2 * kMargin;
    Place(columns, bandWidth);
  } else {
    // One page holding the whole grid, as wide as its columns.
    bandWidth = Place(columns, 0);
    report.paperSize = print::TQRPaperSize::Custom;
    // At least 210 mm wide; columns of 300 mm in all give 325.4 mm.
    report.pageWidth = std::max(210.0, bandWidth + 2 * kMargin);
    // The length grows with the lines, with one line to spare: ten lines give 25.4 + 5.5 + 6 + 4.5
    // * 11 = 86.4 mm. With a single page the column heads appear once in an exported file.
    report.pageLength =
        2 * kMargin + kHeadHeight + kSumHeight + kLineHeight * double(lines.size() + 1);
  }
  const auto band = [&](print::TQRBandType type, double height) -> print::TQRBand& {
    print::TQRBand& b = form.AddBand<print::TQRBand>(report);
    b.BandType = type;
    b.size = print::TQRSize{height, 0, 0, bandWidth};
    return b;
  };

  // Declared ahead of the labels because the page label's callback refers to it.
  print::TReportEngine engine;
  if (options.pageTexts) {
    print::TQRBand& title = band(print::TQRBandType::rbTitle, 8);
    // Within this block the name hides the caption function above.
    auto& caption = AddLabel(form, title, 0, 1, bandWidth, 6, print::TAlignment::taLeftJustify,
                             true, options.title);
    caption.look.Font.height = -16;
    // Two empty lines, the page and the page count, the print time and a blank; at the left the
    // header's lines, one below the other.
    const QStringList left =
        options.headerLeft.isEmpty() ? QStringList() : options.headerLeft.split(u'\n');
    // Room for four lines at least, 14.4 mm, as the page number and print time use the third and
    // fourth; six lines at the left make it 21.6 mm.
    print::TQRBand& header =
        band(print::TQRBandType::rbPageHeader, std::max<qsizetype>(4, left.size()) * 3.6);
    for (qsizetype i = 0; i < left.size(); ++i)
      AddLabel(form, header, 0, double(i) * 3.6, bandWidth / 2, 3.6,
               print::TAlignment::taLeftJustify, false, left[i]);
    auto& page = AddLabel(form, header, 0, 2 * 3.6, bandWidth, 3.6,
                          print::TAlignment::taRightJustify, false);
    // Asked while each header prints, when the page number is known. The total is not, so the
    // marker goes in and is replaced after the run.
    page.OnPrint = [&engine](print::TWKCustomLabel&, QString& value) {
      value = QStringLiteral("Seite %1 von %2").arg(engine.PageNumber()).arg(kPageCountMarker);
    };
    AddLabel(form, header, 0, 3 * 3.6, bandWidth, 3.6, print::TAlignment::taRightJustify, false,
             options.printed.toString(QStringLiteral("dd.MM.yy  hh:mm")) + u' ');
    print::TQRBand& footer = band(print::TQRBandType::rbPageFooter, kFooterHeight);
    AddLabel(form, footer, 0, 1.5, bandWidth / 2, 3.6, print::TAlignment::taLeftJustify, false,
             kProductLabel);
    AddLabel(form, footer, bandWidth / 2, 1.5, bandWidth / 2, 3.6,
             print::TAlignment::taRightJustify, false, kWebAddress);
  }

  print::TQRBand& heads = band(print::TQRBandType::rbColumnHeader, kHeadHeight);
  // Heads, cells and sums take the same left edge and width from the column, so they stand below
  // one another. A column of 26.46 mm leaves 24.86 mm for the text.
  for (const PrintedColumn& c : columns)
    AddLabel(form, heads, c.left + kCellPadding, 0.5, c.width - 2 * kCellPadding, 4,
             alignment(c.column), true, caption(c.column));
  auto& rule = form.AddElement<print::TWKShape>(heads);
  rule.Shape = print::TQRShapeType::qrsHorLine;
  rule.size = print::TQRSize{0.5, 0, kHeadHeight - 0.6, bandWidth};

  // The record printed: a group row or a data row, each by its own detail band.
  size_t next = 0;
  QModelIndex line;
  print::TQRBand& rows = band(print::TQRBandType::rbDetail, kLineHeight);
  for (const PrintedColumn& c : columns) {
    auto& cell = AddLabel(form, rows, c.left + kCellPadding, 0.3, c.width - 2 * kCellPadding, 4,
                          alignment(c.column), false);
    // Copied because the callback runs long after this loop has ended, when the loop variable no
    // longer exists.
    const int column = c.column;
    cell.OnPrint = [&grid, &line, column](print::TWKCustomLabel&, QString& value) {
      value = grid.cell(line, column);
    };
  }
  print::TQRBand& groups = band(print::TQRBandType::rbDetail, kLineHeight);
  auto& groupText = AddLabel(form, groups, kCellPadding, 0.3, bandWidth - 2 * kCellPadding, 4,
                             print::TAlignment::taLeftJustify, true);
  groupText.OnPrint = [&grid, &line](print::TWKCustomLabel&, QString& value) {
    value = grid.groupText(line);
  };
  // Called for each record; answering false in `more` ends the details. The line is set before the
  // band prints, since the label callbacks read it then.
  report.OnNeedData = [&](print::TWKQuickRep& sender, bool& more) {
    more = next < lines.size();
    if (!more) return;
    line = lines[next++];
    // The band that prints is the first detail band of the list.
    print::TQRBand& first = grid.isGroup(line) ? groups : rows;
    print::TQRBand& second = &first == &rows ? groups : rows;
    // Both bands are taken out and appended again, so the order left by the previous line does not
    // matter: a group line gives groups, rows and a data line rows, groups.
    sender.RemoveBand(first);
    sender.RemoveBand(second);
    sender.AppendBand(first);
    sender.AppendBand(second);
  };

  print::TQRBand& sums = band(print::TQRBandType::rbSummary, kSumHeight);
  auto& top = form.AddElement<print::TWKShape>(sums);
  top.Shape = print::TQRShapeType::qrsHorLine;
  top.size = print::TQRSize{0.5, 0, 0.3, bandWidth};
  // The sums are read now, while the layout is built, and not when the band prints. Columns
  // without one get no label.
  for (const PrintedColumn& c : columns)
    if (!footer(c.column).isEmpty())
      AddLabel(form, sums, c.left + kCellPadding, 1.2, c.width - 2 * kCellPadding, 4,
               alignment(c.column), true, footer(c.column));

  // Must run within this function, because the callbacks refer to its local variables.
  print::TReportPages pages = engine.Run(report);
  pages.title = options.title;
  // The count is known only now. On the third of twelve pages "Seite 3 von " and the marker become
  // "Seite 3 von 12".
  const QString count = QString::number(pages.pages.size());
  for (print::TReportPage& p : pages.pages)
    for (print::TPageItem& item : p.items)
      if (item.kind == print::TPageItemKind::Text) item.text.replace(kPageCountMarker, count);
  return pages;
}

// Answers false with a German text in `error` for an unknown extension, and with the exception's
// text when building or writing fails. `error` may be null. The extension is given without a dot
// and in any case: "xls" finds the XLS filter.
bool ExportGridReport(const TGridPrintSource& grid, const QString& extension, const QString& file,
                      QString* error) {
  const std::vector<print::TExportFilterClass>& filters = print::RegisteredExportFilters();
  const auto found = std::find_if(filters.begin(), filters.end(), [&](const auto& f) {
    return f.extension.compare(extension, Qt::CaseInsensitive) == 0;
  });
  if (found == filters.end()) {
    if (error) *error = QStringLiteral("Kein Ausgabeformat „%1“.").arg(extension);
    return false;
  }
  GridReportOptions options;
  // Leaves out title, page header and page footer, so that the file holds the column heads, the
  // lines and the sums.
  options.pageTexts = false;
  try {
    // The pages are complete before ExportReport opens the file, so an error in the layout leaves
    // an existing file as it was.
    const print::TReportPages pages = BuildGridReport(grid, options);
    std::unique_ptr<print::TQRExportFilter> filter = found->create(file);
    print::ExportReport(*filter, pages);
  } catch (const std::exception& e) {
    // The filters build their messages with toStdString, which is UTF-8, so umlauts survive the
    // way back.
    if (error) *error = QString::fromUtf8(e.what());
    return false;
  }
  return true;
}

}  // namespace print
