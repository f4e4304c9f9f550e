/*
 * Breaks plain and rich texts into positioned lines by letting a hidden QTextDocument lay them out
 * and reading the result back, scaled from device pixels to tenths of a millimetre. Both layout
 * functions build a private document through LayoutDocument, fill it, then walk its blocks and
 * their lines. The only shared state is one small image per thread that lends the layouts its
 * resolution. NormalizeFonts edits the caller's document in place and belongs before
 * LayoutRichText: a font sized in pixels would be measured in 1200 dpi dots, far smaller than its
 * points.
 */
#include "report/core/ReportEngineText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "report/core/ReportFonts.h"

namespace print {

namespace {

// The text height function's conventions: laid out at 1200 dpi with design metrics, wrapped at
// word boundaries (or anywhere when a word is wider than the line), no document margin.
constexpr int kDotsPerInch = 1200;
// One device pixel is 254 / 1200, about 0.2117 tenths of a millimetre, so a width of 1000 tenths
// (100 mm) becomes about 4724 pixels.
constexpr double kTenthsPerPixel = 254.0 / kDotsPerInch;
constexpr double kPointsPerPixel96 = 72.0 / 96.0;

// Nothing is painted on this image; a single pixel is enough to carry the resolution, 1200 /
// 0.0254 rounded to 47244 dots per metre. The layouts keep a pointer to it, so a document made
// here must stay on its thread and not outlive it.
QImage& LayoutDevice() {
  thread_local QImage device = [] {
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
  }();
  return device;
}

// An empty document set up for the layout: every change to a document that has a layout lays it
// out again, and a layout made before the device is set lays out at the screen's resolution, so
// the text goes in last and is laid out once.
std::unique_ptr<QTextDocument> LayoutDocument(const QFont& font, double width) {
  auto doc = std::make_unique<QTextDocument>();
  doc->setDocumentMargin(0);
  QTextOption option = doc->defaultTextOption();
  option.setUseDesignMetrics(true);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc->setDefaultTextOption(option);
  // -1 is Qt's value for no wrapping; only paragraph and line separators then end a line.
  doc->setTextWidth(width > 0 ? width / kTenthsPerPixel : -1);
  doc->documentLayout()->setPaintDevice(&LayoutDevice());
  doc->setDefaultFont(font);
  return doc;
}

bool IsBlank(QChar c) {
  return c == u' ' || c == u'\t' || c == QChar::LineSeparator || c == QChar::Nbsp;
}

// A line's text as drawn: no separators, no object placeholders.
QString Drawn(QString text) {
  // Objects vanish, while the separators below are replaced one for one, which keeps the text's
  // length and so its offsets into the line.
  text.remove(QChar::ObjectReplacementCharacter);
  text.replace(QChar::LineSeparator, u' ');
  text.replace(QChar::ParagraphSeparator, u' ');
  text.replace(u'\t', u' ');
  return text;
}

QString WithoutTrailingBlanks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.left(end);
}

// Justified paragraphs count as left-aligned.
TAlignment BlockAlignment(const QTextBlock& block) {
  const Qt::Alignment a = block.blockFormat().alignment();
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return TAlignment::taRightJustify;
  if (a & Qt::AlignHCenter) return TAlignment::taCenter;
  return TAlignment::taLeftJustify;
}

TPageFont DrawnFont(const QFont& font, int32_t color) {
  TPageFont result;
  result.family = font.family();
  // pointSizeF is -1 for a font sized in pixels; such a size is converted at 96 dpi, 16 pixels
  // giving 12 points.
  result.pointSize =
      font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * kPointsPerPixel96;
  result.style =
      uint8_t((font.bold() ? fsBold : 0) | (font.italic() ? fsItalic : 0) |
              (font.underline() ? fsUnderline : 0) | (font.strikeOut() ? fsStrikeOut : 0));
  result.color = color;
  return result;
}

// Keeps order and number, so a caller can compare the result with its input to see whether any
// name changed.
QStringList MappedFamilies(const QStringList& families) {
  QStringList mapped;
  for (const QString& family : families) mapped << ReportFontFamily(family);
  return mapped;
}

}  // namespace

int32_t StoredColor(const QColor& color) {
  // Only full transparency is kept, as kClNone; partial alpha is dropped. Red goes into the lowest
  // byte: red 255, green 128, blue 0 gives 0x000080FF.
  if (color.alpha() == 0) return kClNone;
  return int32_t(uint32_t(color.red()) | uint32_t(color.green()) << 8 |
                 uint32_t(color.blue()) << 16);
}

std::vector<TTextLine> LayoutPlainText(const QString& text, const QFont& font, double width) {
  std::vector<TTextLine> lines;
  // Needed because an empty document still has one block, which would come back as a line with a
  // height.
  if (text.isEmpty()) return lines;
  QString plain = text;
  // The pairs go first: replacing single CRs first would turn one CR LF into two breaks and add an
  // empty line.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  plain.replace(u'\r', u'\n');
  const std::unique_ptr<QTextDocument> doc = LayoutDocument(font, width);
  doc->setPlainText(plain);
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const double blockTop = doc->documentLayout()->blockBoundingRect(block).top();
    const QString blockText = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      TTextLine out;
      out.text = WithoutTrailingBlanks(Drawn(blockText.mid(line.textStart(), line.textLength())));
      out.top = (blockTop + line.y()) * kTenthsPerPixel;
      out.height = line.height() * kTenthsPerPixel;
      // The width the text takes up, not the width it was wrapped at.
      out.width = line.naturalTextWidth() * kTenthsPerPixel;
      lines.push_back(std::move(out));
    }
  }
  return lines;
}

std::vector<TRichTextLine> LayoutRichText(const QTextDocument& source, double width,
                                          int32_t textColor) {
  std::vector<TRichTextLine> lines;
  if (source.isEmpty()) return lines;
  const QFont defaultFont = source.defaultFont();
  // The fragment inserted next does not carry the source's default font, so the copy gets it here;
  // otherwise characters without a font of their own would be measured in another one.
  const std::unique_ptr<QTextDocument> doc = LayoutDocument(defaultFont, width);
  QTextCursor(doc.get()).insertFragment(QTextDocumentFragment(&source));
  QImage& device = LayoutDevice();
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    if (!layout || !block.isVisible()) continue;
    const QPointF origin = doc->documentLayout()->blockBoundingRect(block).topLeft() -
                           layout->boundingRect().topLeft();
    const QString blockText = block.text();
    const TAlignment alignment = BlockAlignment(block);
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      TRichTextLine out;
      out.top = (origin.y() + line.y()) * kTenthsPerPixel;
      out.height = line.height() * kTenthsPerPixel;
      const int lineStart = line.textStart();
      const int lineEnd = lineStart + line.textLength();
      for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid()) continue;
        // Fragment positions count from the document's start, line positions from the block's.
        // With the block at 10, a fragment at 14 of length 8 covers 4 to 12; a line from 0 to 9
        // takes 4 to 9, and the next line takes 9 to 12.
        const int start = std::max(lineStart, fragment.position() - block.position());
        const int end =
            std::min(lineEnd, fragment.position() - block.position() + fragment.length());
        if (start >= end) continue;
        QString text = Drawn(blockText.mid(start, end - start));
        // Only at the line's end: blanks before a following run separate the words and stay.
        if (end == lineEnd) text = WithoutTrailingBlanks(text);
        if (text.trimmed().isEmpty()) continue;
        const QTextCharFormat format = fragment.charFormat();
        const QFont font = format.font().resolve(defaultFont);
        // Measured on the layout's device, so that ascent and descent are in the same pixels as
        // the line's values.
        const QFontMetricsF metrics(font, &device);
        // In right-to-left text x1 can lie left of x0, hence the minimum and the absolute
        // difference below.
        const double x0 = line.cursorToX(start);
        const double x1 = line.cursorToX(start + int(text.size()));
        const QBrush foreground = format.foreground();
        TPageItem run;
        run.kind = TPageItemKind::Text;
        run.text = text;
        run.font = DrawnFont(
            font, foreground.style() != Qt::NoBrush ? StoredColor(foreground.color()) : textColor);
        run.alignment = alignment;
        run.brushColor = kClNone;
        // Puts all runs of a line on one baseline. With a line ascent of 200 pixels, a run whose
        // own ascent is 150 starts 50 pixels below the line's top.
        const double top = origin.y() + line.y() + line.ascent() - metrics.ascent();
        run.rect = QRectF((origin.x() + std::min(x0, x1)) * kTenthsPerPixel, top * kTenthsPerPixel,
                          std::abs(x1 - x0) * kTenthsPerPixel,
                          (metrics.ascent() + metrics.descent()) * kTenthsPerPixel);
        out.runs.push_back(std::move(run));
      }
      // A line without runs is added too, so blank lines keep their height.
      lines.push_back(std::move(out));
    }
  }
  return lines;
}

void NormalizeFonts(QTextDocument& doc) {
  QFont font = doc.defaultFont();
  if (font.pixelSize() > 0) font.setPointSizeF(font.pixelSize() * kPointsPerPixel96);
  font.setFamilies(
      MappedFamilies(font.families().isEmpty() ? QStringList(font.family()) : font.families()));
  doc.setDefaultFont(font);

  // The ranges first: changing a format splits and merges the fragments being walked.
  std::vector<std::pair<std::pair<int, int>, QTextCharFormat>> changes;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      QTextCharFormat format = fragment.charFormat();
      bool changed = false;
      if (format.hasProperty(QTextFormat::FontPixelSize)) {
        const int pixels = format.intProperty(QTextFormat::FontPixelSize);
        // The pixel size has to go, or the format would hold two sizes. One of 0 or less is
        // removed without a replacement.
        format.clearProperty(QTextFormat::FontPixelSize);
        if (pixels > 0) format.setFontPointSize(pixels * kPointsPerPixel96);
        changed = true;
      }
      if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        const QStringList mapped = MappedFamilies(families);
        if (mapped != families) {
          format.setFontFamilies(mapped);
          changed = true;
        }
      }
      if (changed)
        changes.push_back(
            {{fragment.position(), fragment.position() + fragment.length()}, std::move(format)});
    }
  }
  QTextCursor cursor(&doc);
  // Changing formats moves no characters, so the collected ranges stay valid throughout.
  for (const auto& [range, format] : changes) {
    cursor.setPosition(range.first);
    cursor.setPosition(range.second, QTextCursor::KeepAnchor);
    // Replaces the whole format of the range; bold, colour and the rest survive because each
    // stored format began as a copy of its fragment's.
    cursor.setCharFormat(format);
  }
}

}  // namespace print
