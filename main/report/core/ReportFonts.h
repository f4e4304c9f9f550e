#pragma once
// The one way a layout's stored font and colours become Qt's, shared by the page editor and the
// print engine, so that a text measures the same on screen and on paper.

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

#include "report/core/ReportPages.h"
#include "report/core/WKLabel.h"

namespace print {

// The family a stored font name is drawn with: Arial, Times New Roman and Courier New (any case)
// become the metric-compatible Liberation Sans, Liberation Serif and Liberation Mono, so texts
// break where they did; every other name is kept and left to the font configuration.
QString ReportFontFamily(const QString& storedName);

// The stored height in points. Negative: the character height in pixels at 96 dpi (-13 is 9.75
// points, and "height - 1" is one pixel larger); positive: the cell height including the internal
// leading, which depends on the family; zero: the default height.
double ReportFontPointSize(const QString& storedName, int height);

// Family, size in points and style of a stored font. The colour is not part of a QFont: see
// ReportColor(font.color).
QFont ReportFont(const TWKFont& font);

// A stored font as the pages record it (family mapped, size in points).
TPageFont PageFont(const TWKFont& font);
// The QFont of a recorded font.
QFont PageQFont(const TPageFont& font);

// A stored colour integer: 0x00BBGGRR; 0x800000nn the system colour nn in its standard setting;
// clNone (0x1FFFFFFF) transparent.
QColor ReportColor(int32_t stored);

}  // namespace print
