#pragma once
// The finished pages of a report run as a display list: what the engine recorded, what the
// painter replays on screen, printer and PDF, what the export filters read and what a report
// file stores. Every item is final: texts are laid out (one run per line, rich texts included),
// barcodes are their bars, so everything that reads the pages sees the same items.
//
// Units are tenths of a millimetre from the page's top left corner.

#include <QImage>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <vector>

#include "report/core/WKLabel.h"

namespace print {

// The stored colour that paints nothing.
inline constexpr int32_t kClNone = 0x1FFFFFFF;

enum class TPageItemKind : uint8_t { Text, Line, Rectangle, Ellipse, Image };

// A text's font as drawn: the family after the stored name's mapping (ReportFontFamily), the
// size in points, the TFontStyle bits and the text colour (0x00BBGGRR).
struct TPageFont {
  QString family = QStringLiteral("Liberation Sans");
  double pointSize = 10;
  uint8_t style = 0;
  int32_t color = kClBlack;
  bool operator==(const TPageFont&) const = default;
};

struct TPageItem {
  TPageItemKind kind = TPageItemKind::Text;
  // Text: the run's box, its text drawn on one line inside it by `alignment` (left, right or
  // centred in the box's width), top of the line at the box's top; never wrapped, never clipped.
  // Line: from the top left to the bottom right corner (a zero width or height: straight).
  // Rectangle, Ellipse: the shape's bounds. Image: the picture scaled into the box.
  QRectF rect;
  QString text;
  TPageFont font;
  TAlignment alignment = TAlignment::taLeftJustify;
  // The fill behind a text or of a shape; clNone (kClNone) for none.
  int32_t brushColor = kClNone;
  // Lines and shape outlines; penWidth in tenths of a millimetre, 0 for no outline.
  int32_t penColor = kClBlack;
  double penWidth = 0;
  QImage image;
  bool operator==(const TPageItem&) const = default;
};

struct TReportPage {
  // The paper, tenths of a millimetre.
  double width = 2100;
  double height = 2970;
  std::vector<TPageItem> items;
  bool operator==(const TReportPage&) const = default;
};

struct TReportPages {
  // The report's title (its report title; a preview's caption, a mail's attachment name).
  QString title;
  // The report's font: what the export filters compare each text's size and colour with.
  TPageFont font;
  std::vector<TReportPage> pages;
  // The report's printer settings, for the printer the pages go to; a report file keeps none.
  TQRPrinterSettings printerSettings;
  bool operator==(const TReportPages&) const = default;
};

}  // namespace print
