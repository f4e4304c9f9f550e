/*
 * Checks how recorded report pages come out on two routes: written to a PDF file and read back
 * with poppler's command line tools, and painted into a QImage whose pixels are probed. Page
 * positions and sizes are tenths of a millimetre with y running down, and colours keep red in the
 * lowest byte. The PDF tests share a fixture that gives each one its own temporary folder, while
 * the pixel tests need no files. Most pixel expectations rest on the 0.2 scale of an A4 page on
 * 420 x 594 pixels, which the painting and the probing helper must agree on.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "report/core/ReportPainter.h"

namespace print {
namespace {

// Fields not set here keep the TPageItem defaults, brush and font among them. Tests change those
// on the item afterwards, as with the yellow brush or the 20 point font.
TPageItem Text(const QString& text, QRectF rect, TAlignment alignment = TAlignment::taLeftJustify) {
  TPageItem item;
  item.kind = TPageItemKind::Text;
  item.rect = rect;
  item.text = text;
  item.alignment = alignment;
  return item;
}

// 0x0000FF is red here and 0xFF0000 blue. kClNone leaves out the fill or the outline, and penWidth
// is in page units, so 20 makes a line of 2 mm.
TPageItem Shape(TPageItemKind kind, QRectF rect, int32_t brush, int32_t pen, double penWidth) {
  TPageItem item;
  item.kind = kind;
  item.rect = rect;
  item.brushColor = brush;
  item.penColor = pen;
  item.penWidth = penWidth;
  return item;
}

// The output of a poppler tool for the file; fails the test when the tool does not run.
QString Poppler(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // EXPECT and not ASSERT, because googletest's fatal macros work only in functions returning
  // void. After a failure the output so far, perhaps empty, still goes back and the caller's own
  // checks run on it.
  EXPECT_TRUE(process.waitForFinished(30000)) << tool.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << tool.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

// First and last page are the same number, so only that page's text comes back and a text on the
// wrong page is noticed. The final "-" sends the text to standard output, where Poppler() reads
// it.
QString PageText(const QString& pdf, int page) {
  return Poppler(QStringLiteral("pdftotext"),
                 {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                  QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
}

// googletest builds a new fixture for each test, so no test sees another's files. dir_ removes the
// folder with its contents when it is destroyed.
class ReportPainterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

TEST_F(ReportPainterTest, PdfHasEachPageAtItsSizeAndItsTextsAsRecorded) {
  TReportPages pages;
  pages.title = QStringLiteral("Rechnung 4711");
  TReportPage first;  // A4 portrait
  first.items = {
      Text(QStringLiteral("Rechnung Nr. 4711 für Müller & Söhne"), QRectF(200, 200, 1200, 50)),
      Text(QStringLiteral("Summe: 1.234,50 €"), QRectF(1000, 400, 800, 50),
           TAlignment::taRightJustify),
      Text(QStringLiteral("Grüße aus Köln"), QRectF(200, 600, 1700, 50), TAlignment::taCenter),
  };
  first.items[1].font = TPageFont{QStringLiteral("Liberation Serif"), 12, fsBold, 0x0000FF};
  TReportPage second;  // A5 landscape
  // 210 x 148 mm, which at 72 points to 25.4 mm is about 595.3 x 419.5 points. The pattern below
  // therefore takes 419 or 420 for the height, and 841 or 842 for A4, whose 297 mm are 841.9
  // points.
  second.width = 2100;
  second.height = 1480;
  second.items = {Text(QStringLiteral("Seite 2: Übertrag"), QRectF(100, 100, 900, 50))};
  second.items.push_back(
      Shape(TPageItemKind::Rectangle, QRectF(100, 300, 500, 200), kClNone, kClBlack, 5));
  pages.pages = {first, second};

  const QString pdf = Path(QStringLiteral("Rechnung.pdf"));
  QString error;
  ASSERT_TRUE(WriteReportPdf(pages, pdf, &error)) << error.toStdString();

  const QString info = Poppler(
      QStringLiteral("pdfinfo"),
      {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), pdf});
  EXPECT_TRUE(info.contains(QStringLiteral("Title:           Rechnung 4711")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
  EXPECT_TRUE(info.contains(
      QRegularExpression(QStringLiteral("Page +1 size: +595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)"))))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(
      QStringLiteral("Page +2 size: +595[.0-9]* x 4(19|20)[.0-9]* pts \\(A5\\)"))))
      << info.toStdString();

  const QString one = PageText(pdf, 1);
  for (const TPageItem& item : first.items)
    EXPECT_TRUE(one.contains(item.text)) << item.text.toStdString() << " in\n" << one.toStdString();
  EXPECT_FALSE(one.contains(QStringLiteral("Übertrag")));
  EXPECT_TRUE(PageText(pdf, 2).contains(QStringLiteral("Seite 2: Übertrag")));
}

TEST_F(ReportPainterTest, PdfThatCannotBeWrittenFailsWithItsReasonAndLeavesOldFilesAlone) {
  TReportPages pages;
  pages.pages.resize(1);
  QString error;
  // The folder is missing, so opening the file fails whatever rights the test runs with.
  const QString missing = Path(QStringLiteral("fehlt/Liste.pdf"));
  EXPECT_FALSE(WriteReportPdf(pages, missing, &error));
  EXPECT_EQ(error, QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(missing));
  EXPECT_FALSE(QFile::exists(missing));

  // An existing file is replaced by the complete new one.
  const QString existing = Path(QStringLiteral("Liste.pdf"));
  {
    // The inner scope closes this file before the report is written over it. Its three bytes are
    // no PDF header, so the check for "%PDF-" cannot pass on the old content.
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("alt");
  }
  ASSERT_TRUE(WriteReportPdf(pages, existing, &error));
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF-"));

  // No pages still make a readable file of one empty sheet.
  ASSERT_TRUE(WriteReportPdf(TReportPages{}, existing, &error));
  EXPECT_TRUE(Poppler(QStringLiteral("pdfinfo"), {existing})
                  .contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

// A page painted on white at 0.2 pixels per tenth of a millimetre (an A4 page is 420 x 594).
QImage Painted(const TReportPage& page, QSize size = QSize(420, 594)) {
  // A new QImage has undefined contents, so the white fill must come first: the tests take white
  // to mean that nothing was painted there.
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PaintReportPage(painter, page, QRectF(QPointF(0, 0), QSizeF(size)));
  return image;
}

// Colour of the pixel at a page position.
QColor At(const QImage& image, double x, double y) {
  // Truncates to the pixel that holds the position: 595 gives 119 and 605 gives 121, on either
  // side of an edge at 600, which is pixel 120.
  return image.pixelColor(int(x * 0.2), int(y * 0.2));
}

TEST(ReportPainter, PaintsShapesLinesImagesAndFillsAtTheirPlaces) {
  // Two pixels stretched over 80 image pixels, from 200 to 280, so the colours meet at 240. The
  // probes fall on 204 and 276, away from the middle where smooth scaling could mix them.
  QImage picture(2, 1, QImage::Format_RGB32);
  picture.setPixelColor(0, 0, Qt::red);
  picture.setPixelColor(1, 0, Qt::blue);
  TPageItem image;
  image.kind = TPageItemKind::Image;
  image.rect = QRectF(1000, 1000, 400, 200);
  image.image = picture;
  // The text is empty, so yellow inside the box can come only from the item's brush.
  TPageItem filledText = Text(QString(), QRectF(1500, 1500, 300, 100));
  filledText.brushColor = 0x00FFFF;  // yellow
  TReportPage page;
  page.items = {
      Shape(TPageItemKind::Rectangle, QRectF(100, 100, 400, 200), 0x0000FF, kClNone, 0),
      Shape(TPageItemKind::Rectangle, QRectF(600, 100, 400, 200), kClNone, 0x00FF00, 20),
      Shape(TPageItemKind::Ellipse, QRectF(100, 500, 400, 400), 0xFF0000, kClNone, 0),
      Shape(TPageItemKind::Line, QRectF(600, 600, 600, 0), kClNone, 0x000000, 20),
      Shape(TPageItemKind::Line, QRectF(600, 800, 600, 0), kClNone, 0x000000, 0),
      image,
      filledText,
  };
  const QImage painted = Painted(page);
  struct Probe {
    double x, y;
    QColor expected;
  };
  const Probe probes[] = {
      {300, 200, Qt::red},     // filled rectangle
      {90, 90, Qt::white},     // outside it
      {700, 200, Qt::white},   // outlined rectangle: no fill
      {605, 200, Qt::green},   // its outline, inside the bounds
      {595, 200, Qt::white},   // nothing of it outside
      {300, 700, Qt::blue},    // ellipse centre
      {110, 510, Qt::white},   // corner of its bounds
      {900, 600, Qt::black},   // line of 2 mm
      {900, 800, Qt::white},   // line without a pen width: nothing
      {1020, 1100, Qt::red},   // picture scaled into its box, left half
      {1380, 1100, Qt::blue},  // right half
      {1650, 1550, Qt::yellow},
  };
  for (const Probe& p : probes) EXPECT_EQ(At(painted, p.x, p.y), p.expected) << p.x << "," << p.y;
}

TEST(ReportPainter, TextsStandInTheirColourByAlignmentOnOneUnclippedLine) {
  struct Case {
    TAlignment alignment;
    QString text;
    int fromX, toX;  // inked columns expected within (image pixels, 2 per millimetre)
  };
  // Box from x = 100 to 300 pixels; "WWW" at 20 points is about 20 mm (40 pixels) wide.
  const Case cases[] = {
      {TAlignment::taLeftJustify, QStringLiteral("WWW"), 100, 150},
      {TAlignment::taRightJustify, QStringLiteral("WWW"), 250, 300},
      {TAlignment::taCenter, QStringLiteral("WWW"), 175, 225},
      // Wider than the box: neither wrapped nor cut.
      {TAlignment::taLeftJustify, QString(20, u'W'), 100, 420},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.alignment));
    TReportPage page;
    page.items = {Text(c.text, QRectF(500, 500, 1000, 100), c.alignment)};
    page.items[0].font.pointSize = 20;
    page.items[0].font.color = 0x0000FF;
    const QImage painted = Painted(page);
    // The bounds start inside out, so the first inked pixel sets all four. Without any ink right -
    // left is -1 - 420 = -421 and the width check below fails.
    int left = painted.width(), right = -1, top = painted.height(), bottom = -1;
    for (int y = 0; y < painted.height(); ++y)
      for (int x = 0; x < painted.width(); ++x) {
        const QColor color = painted.pixelColor(x, y);
        if (color == Qt::white) continue;
        // Smoothed edges mix the red with white, so no exact colour can be expected. Red still
        // exceeds blue in such a mix, and with the colour bytes swapped it would be the other way
        // round.
        EXPECT_GT(color.red(), color.blue());
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    EXPECT_GE(left, c.fromX);
    EXPECT_LE(right, c.toX);
    EXPECT_GT(right - left, 30);
    // One line from the box's top: 20 points are about 7 mm (14 pixels).
    EXPECT_GE(top, 100);
    EXPECT_LT(bottom, 100 + 15);
    // Picks out the case of 20 letters. Its limit of 420 is just the image's width, so ink beyond
    // the box's right edge at 300 is what shows that the text was not cut.
    if (c.text.size() > 5) {
      EXPECT_GT(right, 300);
    }
  }
}

TEST(ReportPainter, KeepsTheAspectAtTheTopLeftAndRestoresThePainter) {
  TReportPage page;  // A4
  page.items = {Shape(TPageItemKind::Rectangle, QRectF(0, 0, 2100, 2970), kClBlack, kClNone, 0)};
  // A target twice as wide as the page's shape: the page takes its left half.
  QImage image(840, 594, QImage::Format_RGB32);
  // The height allows a scale of 594 / 2970 = 0.2 and the width 840 / 2100 = 0.4. The smaller one
  // keeps the shape, so the page ends at x = 420, between the probes at 400 and 430.
  image.fill(Qt::white);
  QPainter painter(&image);
  // Unlike a new painter's pen, so a pen left behind by the page painting would show in the
  // comparison.
  const QPen pen(Qt::green, 3);
  painter.setPen(pen);
  const QTransform before = painter.transform();
  PaintReportPage(painter, page, QRectF(0, 0, 840, 594));
  EXPECT_EQ(painter.transform(), before);
  EXPECT_EQ(painter.pen(), pen);
  painter.end();
  EXPECT_EQ(image.pixelColor(400, 500), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(430, 300), QColor(Qt::white));

  // An offset target moves the page.
  const QImage shifted = [&] {
    QImage result(420, 594, QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter p(&result);
    // The target is half the size, a scale of 0.1, and the page's corner lies at (210, 297). The
    // probes sit just outside and just inside that corner.
    PaintReportPage(p, page, QRectF(210, 297, 210, 297));
    return result;
  }();
  EXPECT_EQ(shifted.pixelColor(200, 290), QColor(Qt::white));
  EXPECT_EQ(shifted.pixelColor(220, 300), QColor(Qt::black));
}

}  // namespace
}  // namespace print
