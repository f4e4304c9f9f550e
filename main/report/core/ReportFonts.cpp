/*
 * Maps a stored font name, height and colour integer to Qt values. A font goes in two steps:
 * PageFont resolves family and size into the TPageFont that pages record, and PageQFont builds the
 * QFont from that record alone. ReportFont chains the two, so a font taken straight from a layout
 * equals one replayed from recorded pages.
 */
#include "report/core/ReportFonts.h"

#include <QFontMetricsF>
#include <array>
#include <cmath>

namespace print {

namespace {

constexpr int kDefaultHeight = -13;

// The standard settings of the system colours a stored layout may name (index = nn of 0x800000nn),
// as 0xRRGGBB.
constexpr std::array<uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

}  // namespace

QString ReportFontFamily(const QString& storedName) {
  const QString name = storedName.trimmed();
  if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Sans");
  if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Serif");
  if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("Liberation Mono");
  return name;
}

double ReportFontPointSize(const QString& storedName, int height) {
  if (height == 0) height = kDefaultHeight;
  double emPixels = -static_cast<double>(height);
  if (height > 0) {
    // A cell height: the character height is the part of it the family's em takes.
    QFont probe(ReportFontFamily(storedName));
    // Measuring at 1000 pixels keeps the ratio of em to cell fine: if the probe's cell is 1150, a
    // height of 23 gives an em of 20 pixels, that is 15 points.
    probe.setPixelSize(1000);
    const double cell = QFontMetricsF(probe).height();
    emPixels = cell > 0 ? height * 1000.0 / cell : height;
  }
  return emPixels * 72.0 / 96.0;
}

QFont ReportFont(const TWKFont& font) {
  return PageQFont(PageFont(font));
}

TPageFont PageFont(const TWKFont& font) {
  return TPageFont{ReportFontFamily(font.name), ReportFontPointSize(font.name, font.height),
                   font.style, font.color};
}

QFont PageQFont(const TPageFont& font) {
  QFont result(font.family);
  result.setPointSizeF(font.pointSize);
  result.setBold(font.style & fsBold);
  result.setItalic(font.style & fsItalic);
  result.setUnderline(font.style & fsUnderline);
  result.setStrikeOut(font.style & fsStrikeOut);
  return result;
}

QColor ReportColor(int32_t stored) {
  // Tested first, since its low three bytes would otherwise read as opaque white.
  if (stored == kClNone) return QColor(Qt::transparent);
  const auto bits = static_cast<uint32_t>(stored);
  if ((bits & 0xFF000000u) == 0x80000000u) {
    // The table holds RRGGBB, unlike the stored BBGGRR below: 0x8000000D takes entry 13, 0x3399FF.
    // An index past the table gives black.
    const uint32_t index = bits & 0xFFu;
    return QColor::fromRgb(index < kSystemColors.size() ? kSystemColors[index] : 0u);
  }
  return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                static_cast<int>((bits >> 16) & 0xFF));
}

}  // namespace print
