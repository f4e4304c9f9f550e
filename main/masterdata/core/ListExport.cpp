/*
 * Turns one table of strings into the complete bytes of an export format in memory and, as a
 * separate step, writes such bytes to disk. The builders share no state and never touch the file
 * system, so a caller builds first and then hands the result to the writer. The header list sets
 * the width everywhere: surplus cells of a row are dropped, and a short row counts as having empty
 * cells at its end. The worksheet is a chain of binary records whose order matters, with the
 * closing record last.
 */
#include "masterdata/core/ListExport.h"

#include <QSaveFile>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdint>

#include "BTRVCodePage.h"

namespace masterdata {

namespace {

constexpr int kLabelBytes = 255;

// BIFF4 record numbers.
constexpr uint16_t kBof = 0x0409;
constexpr uint16_t kCodePage = 0x0042;
constexpr uint16_t kDimensions = 0x0200;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kEof = 0x000A;

// Low byte first, whatever the host's byte order: 0x0409 goes out as 09 04.
void Put16(QByteArray& out, uint16_t v) {
  out.append(char(v & 0xFF));
  out.append(char(v >> 8));
}

// The length field has 16 bits, so data must stay below 65536 bytes; the longest record built here
// is a label of 8 + 255 = 263.
void Record(QByteArray& out, uint16_t number, const QByteArray& data) {
  Put16(out, number);
  Put16(out, uint16_t(data.size()));
  out.append(data);
}

QByteArray Cp1252(const QString& text) {
  return QByteArray::fromStdString(EncodeCodePage(TCodePageTable::cp1252, text.toStdString()));
}

QString Escaped(const QString& text) {
  return text.toHtmlEscaped();
}

QString Cell(const QStringList& row, qsizetype c) {
  return c < row.size() ? row[c] : QString();
}

// Inner quotes are doubled before the outer pair is added, otherwise the enclosing quotes would be
// doubled too: a"b becomes "a""b".
QString Quoted(const QString& value) {
  QString out = value;
  out.replace(u'"', QStringLiteral("\"\""));
  return u'"' + out + u'"';
}

}  // namespace

QByteArray HtmlExport(const ExportTable& table, const QString& title) {
  QString html =
      QStringLiteral(
          "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
          "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n")
          .arg(Escaped(title));
  html += QStringLiteral("<tr>");
  for (const QString& h : table.Headers) html += QStringLiteral("<th>%1</th>").arg(Escaped(h));
  html += QStringLiteral("</tr>\n");
  for (const QStringList& row : table.Rows) {
    html += QStringLiteral("<tr>");
    for (qsizetype c = 0; c < table.Headers.size(); ++c) {
      const QString cell = c < row.size() ? row[c] : QString();
      // The entity bypasses Escaped, which would turn its ampersand into visible text.
      html += QStringLiteral("<td>%1</td>")
                  .arg(cell.isEmpty() ? QStringLiteral("&nbsp;") : Escaped(cell));
    }
    html += QStringLiteral("</tr>\n");
  }
  html += QStringLiteral("</table>\n</body>\n</html>\n");
  return html.toUtf8();
}

QByteArray Biff4Export(const ExportTable& table) {
  QByteArray out;
  QByteArray bof;
  Put16(bof, 0);       // version
  Put16(bof, 0x0010);  // worksheet
  Put16(bof, 0);       // build
  Record(out, kBof, bof);
  QByteArray codePage;
  Put16(codePage, 1252);
  Record(out, kCodePage, codePage);

  // The header takes a row too, hence the + 1. The clamp comes before the cast because 65535 data
  // rows would make 65536 and wrap to 0; rows past the limit are left out.
  const uint16_t rows = uint16_t(std::min<size_t>(table.Rows.size() + 1, 0xFFFF));
  const uint16_t columns = uint16_t(std::min<qsizetype>(table.Headers.size(), 0xFF));
  QByteArray dimensions;
  Put16(dimensions, 0);
  // The ends are exclusive: a header and 3 data rows give 0 and 4.
  Put16(dimensions, rows);
  Put16(dimensions, 0);
  Put16(dimensions, columns);
  Put16(dimensions, 0);
  Record(out, kDimensions, dimensions);

  auto label = [&out](uint16_t row, uint16_t column, const QString& text) {
    // Cut after the conversion, so the limit counts bytes; with one byte per character the cut
    // cannot split one.
    const QByteArray bytes = Cp1252(text).left(kLabelBytes);
    if (bytes.isEmpty()) return;
    QByteArray data;
    Put16(data, row);
    Put16(data, column);
    Put16(data, 0x0F);  // the default cell format
    Put16(data, uint16_t(bytes.size()));
    data.append(bytes);
    Record(out, kLabel, data);
  };
  for (uint16_t c = 0; c < columns; ++c) label(0, c, table.Headers[c]);
  // rows is at most 65535, so the 16-bit counter reaches its bound without wrapping. Sheet row 0
  // holds the headers, which shifts the data by one.
  for (uint16_t r = 1; r < rows; ++r) {
    const QStringList& row = table.Rows[r - 1];
    for (uint16_t c = 0; c < columns && c < row.size(); ++c) label(r, c, row[c]);
  }
  Record(out, kEof, {});
  return out;
}

QByteArray XmlExport(const ExportTable& table, const QString& title) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("Tabelle"));
  xml.writeAttribute(QStringLiteral("Titel"), title);
  for (const QStringList& row : table.Rows) {
    xml.writeStartElement(QStringLiteral("Zeile"));
    for (qsizetype c = 0; c < table.Headers.size(); ++c) {
      xml.writeStartElement(QStringLiteral("Feld"));
      xml.writeAttribute(QStringLiteral("Name"), table.Headers[c]);
      xml.writeCharacters(Cell(row, c));
      xml.writeEndElement();
    }
    xml.writeEndElement();
  }
  // Also closes the root element, which is still open here.
  xml.writeEndDocument();
  return out;
}

QByteArray QuotedTextExport(const ExportTable& table) {
  const auto line = [&](const QStringList& cells) {
    QStringList quoted;
    for (qsizetype c = 0; c < table.Headers.size(); ++c) quoted << Quoted(Cell(cells, c));
    return quoted.join(u',') + QStringLiteral("\r\n");
  };
  QString text = line(table.Headers);
  for (const QStringList& row : table.Rows) text += line(row);
  return Cp1252(text);
}

bool WriteExportFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  // The target is replaced only here, so a failure up to this point leaves an existing file as it
  // was.
  return file.commit();
}

}  // namespace masterdata
