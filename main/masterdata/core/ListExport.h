// The grids' export of a list: the visible columns of some rows, as an HTML page or as an Excel
// 4.0 worksheet (BIFF4), every cell a text. Cells that are longer than a worksheet label holds
// (255 bytes in code page 1252) are cut there; characters outside that code page become "?".
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace masterdata {

struct ExportTable {
  QStringList Headers;
  std::vector<QStringList> Rows;  // a row shorter than Headers leaves the cells behind it empty
};

// A UTF-8 HTML page titled title: one table, the headers as its first row.
QByteArray HtmlExport(const ExportTable& table, const QString& title);

// An Excel 4.0 worksheet: the headers in row 0, the rows below, a label record per cell that is
// not empty.
QByteArray Biff4Export(const ExportTable& table);

// Writes bytes to path as a whole (nothing is left behind when it fails); false on failure.
bool WriteExportFile(const QString& path, const QByteArray& bytes);

}  // namespace masterdata
