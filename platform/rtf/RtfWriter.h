// Writes a QTextDocument as RTF that RtfReader reads back to the same text, character formats
// (face, size, bold, italic, underline, colour) and paragraph formats (alignment, indents, simple
// bullets). The output is 7-bit ASCII: \ansicpg1252, \'xx for characters of code page 1252 and
// \uN? for the rest.
#pragma once

#include <QByteArray>

class QTextDocument;

namespace rtf {

QByteArray WriteRtf(const QTextDocument& doc);

// Indents are stored in pixels in the document and in twips in RTF (96 dpi: 15 twips a pixel).
constexpr double kTwipsPerPixel = 15.0;

}  // namespace rtf
