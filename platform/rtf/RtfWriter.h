// Writes a QTextDocument as RTF that RtfReader reads back to the same text, character formats
// (face, size, bold, italic, underline, colour), paragraph formats (alignment, indents, simple
// bullets) and simple tables (rows of equal cells with their fixed widths and, when the table has
// a border, single lines round every cell), protected text, links as HYPERLINK fields, pictures
// and objects as their groups were read (a picture without its group as PNG). The text is 7-bit
// ASCII: \ansicpg1252, \'xx for characters of code page 1252 and \uN? for the rest; only groups
// that were read may bring other bytes back.
#pragma once

#include <QByteArray>
#include <QStringView>
#include <array>
#include <optional>

class QTextDocument;

namespace rtf {

QByteArray WriteRtf(const QTextDocument& doc);

// The bytes WriteRtf gives for a document whose content QTextDocument::setPlainText(text) set
// (a paragraph a line, no formats), without building the document: for texts stored by the
// thousand.
QByteArray PlainTextRtf(QStringView text);

// The page of a whole document: A4 with these margins (left, right, top, bottom) in twips.
// A page header and footer are written as their groups (readers of plain texts skip them).
struct RtfPage {
  std::optional<std::array<int, 4>> margins;
  const QTextDocument* header = nullptr;
  const QTextDocument* footer = nullptr;
};
QByteArray WriteRtf(const QTextDocument& doc, const RtfPage& page);

// Indents are stored in pixels in the document and in twips in RTF (96 dpi: 15 twips a pixel).
constexpr double kTwipsPerPixel = 15.0;

}  // namespace rtf
