#include "report/core/TextHeight.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextDocument>
#include <QTextOption>
#include <memory>

namespace print {

namespace {

// Laid out at 1200 dpi and converted to points: line heights are whole device pixels, and at
// that resolution their rounding stays far below what a printer shows.
constexpr int kDotsPerInch = 1200;
constexpr double kPixelsPerPoint = kDotsPerInch / 72.0;

QImage LayoutDevice() {
  QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
  const int dotsPerMeter = qRound(kDotsPerInch / 0.0254);
  device.setDotsPerMeterX(dotsPerMeter);
  device.setDotsPerMeterY(dotsPerMeter);
  return device;
}

// Each of these settings lays a document with text out again, so a new document gets them
// before its text.
void Configure(QTextDocument& doc, QImage& device, double width) {
  doc.documentLayout()->setPaintDevice(&device);
  doc.setDocumentMargin(0);
  QTextOption option = doc.defaultTextOption();
  // Design metrics: the same advances at every resolution, as on paper.
  option.setUseDesignMetrics(true);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  doc.setDefaultTextOption(option);
  doc.setTextWidth(width > 0 ? width * kPixelsPerPoint : -1);
}

double Measured(QTextDocument& doc) {
  const double height = doc.documentLayout()->documentSize().height() / kPixelsPerPoint;
  doc.documentLayout()->setPaintDevice(nullptr);
  return height;
}

}  // namespace

double TextHeight(const QString& text, const QFont& font, double width) {
  if (text.isEmpty()) return 0;
  QTextDocument doc;
  QImage device = LayoutDevice();
  doc.setDefaultFont(font);
  Configure(doc, device, width);
  doc.setPlainText(text);
  return Measured(doc);
}

double TextHeight(const QTextDocument& doc, double width) {
  if (doc.isEmpty()) return 0;
  const std::unique_ptr<QTextDocument> copy(doc.clone());
  QImage device = LayoutDevice();
  Configure(*copy, device, width);
  return Measured(*copy);
}

void PrepareTextHeight(QTextDocument& doc, double width) {
  // One device per thread, alive as long as the documents laid out on it.
  thread_local QImage device = LayoutDevice();
  Configure(doc, device, width);
}

double MeasuredTextHeight(QTextDocument& doc) {
  return doc.isEmpty() ? 0 : Measured(doc);
}

}  // namespace print
