#pragma once
// The report engine's text layout: plain and rich texts broken into lines as the text height
// function measures them (1200 dpi, sizes in points, design metrics), in tenths of a millimetre,
// so a band stretches on paper exactly as far as the page editor measured it.

#include <QFont>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

#include "report/core/ReportPages.h"

class QTextDocument;

namespace print {

inline constexpr double kTenthsPerPoint = 254.0 / 72.0;

// One line of a plain text, relative to the text's top.
struct TTextLine {
  QString text;  // without the blanks the line broke at
  double top = 0;
  double height = 0;
  double width = 0;  // of the ink, for widths that follow the text
};

// `text` ("\n", CR LF or CR between lines) in `font`, wrapped at word boundaries at `width`
// tenths of a millimetre; a width of 0 or less does not wrap. An empty text has no lines.
std::vector<TTextLine> LayoutPlainText(const QString& text, const QFont& font, double width);

// One line of a rich text: a run per formatting fragment, each at its place in the line and with
// its own font, colour and its paragraph's alignment; rects relative to the text's top left.
struct TRichTextLine {
  double top = 0;
  double height = 0;
  std::vector<TPageItem> runs;
};

// A copy of `doc` laid out at `width` tenths of a millimetre. Characters without a colour of their
// own take `textColor` (0x00BBGGRR).
std::vector<TRichTextLine> LayoutRichText(const QTextDocument& doc, double width,
                                          int32_t textColor);

// Sizes in points and font families as the pages draw them: pixel sizes (96 dpi, as the text
// builders set them) become points, stored family names their drawn families. Applies to the
// default font and to every fragment.
void NormalizeFonts(QTextDocument& doc);

// The stored colour form (0x00BBGGRR) of a colour.
int32_t StoredColor(const QColor& color);

}  // namespace print
