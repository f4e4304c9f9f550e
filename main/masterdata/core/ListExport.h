// The grids' export of a list: the visible columns of some rows, as an HTML page, an Excel 4.0
// worksheet (BIFF4), an XML document or a text file of quoted values, every cell a text. Cells
// that are longer than a worksheet label holds (255 bytes in code page 1252) are cut there;
// characters outside that code page become "?" in the worksheet and the text file.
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

// A UTF-8 XML document: a "Tabelle" element titled title, one "Zeile" per row holding one
// "Feld" per header, the header in its "Name" attribute and the cell as its text.
QByteArray XmlExport(const ExportTable& table, const QString& title);

// Text in code page 1252 with CR LF: the headers, then a line per row, every value in double
// quotes and separated by commas; a double quote inside a value is doubled.
QByteArray QuotedTextExport(const ExportTable& table);

// Writes bytes to path as a whole (nothing is left behind when it fails); false on failure.
bool WriteExportFile(const QString& path, const QByteArray& bytes);

}  // namespace masterdata
