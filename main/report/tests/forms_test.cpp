/*
 * Renders the band shape control into an off-screen image and compares single pixels by colour, so
 * that outline, fill and untouched ground can be told apart. The table test sets size, shape,
 * brush and pen on a new control for each case and passes it to Render. The other two tests check
 * a newly built control and the effect of ReadVisible on its enabled state.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <vector>

#include "report/forms/WKBandShape.h"

namespace print {
namespace {

// The points are control coordinates and image coordinates at once, because the control is drawn
// at the image's origin. An empty list checks nothing: a line shape has no fill to look for.
struct ShapeCase {
  TQRShapeType shape;
  std::vector<QPoint> pen;    // where the outline must be
  std::vector<QPoint> brush;  // where the fill must be
  std::vector<QPoint> clear;  // where nothing may be drawn
};

// A 21 x 11 shape (middle column 10, middle row 5) rendered at the corner of a larger white image,
// so that anything drawn outside the control shows too.
QImage Render(TWKBandShape& shape) {
  QImage image(30, 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  // Without DrawWindowBackground the widget's own background is left out, so pixels that the shape
  // does not paint stay white.
  shape.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  return image;
}

TEST(BandShapeTest, PaintsEachShapeWithinTheControl) {
  // The control covers columns 0 to 20 and rows 0 to 10, so column 21 and row 11 are the first
  // ones past its edges.
  const std::vector<QPoint> outside = {{21, 0}, {21, 5}, {0, 11}, {10, 11}, {21, 11}};
  const ShapeCase cases[] = {
      {TQRShapeType::qrsRectangle,
       {{0, 0}, {20, 0}, {0, 10}, {20, 10}, {10, 0}, {0, 5}, {20, 5}, {10, 10}},
       {{10, 5}, {1, 1}, {19, 9}},
       {}},
      {TQRShapeType::qrsCircle,
       {{10, 0}, {10, 10}, {0, 5}, {20, 5}},
       {{10, 5}, {5, 5}, {15, 5}},
       {{0, 0}, {20, 0}, {0, 10}, {20, 10}}},
      {TQRShapeType::qrsVertLine,
       {{10, 0}, {10, 5}, {10, 10}},
       {},
       {{9, 5}, {11, 5}, {0, 0}, {20, 10}}},
      {TQRShapeType::qrsHorLine,
       {{0, 5}, {10, 5}, {20, 5}},
       {},
       {{10, 4}, {10, 6}, {0, 0}, {20, 10}}},
      {TQRShapeType::qrsTopAndBottom,
       {{0, 0}, {10, 0}, {20, 0}, {0, 10}, {10, 10}, {20, 10}},
       {},
       {{0, 5}, {10, 5}, {20, 5}, {10, 1}, {10, 9}}},
      {TQRShapeType::qrsRightAndLeft,
       {{0, 0}, {0, 5}, {0, 10}, {20, 0}, {20, 5}, {20, 10}},
       {},
       {{10, 0}, {10, 5}, {10, 10}, {1, 5}, {19, 5}}},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.shape));
    TWKBandShape shape;
    shape.resize(21, 11);
    shape.SetShape(c.shape);
    shape.SetBrush(QBrush(Qt::red));
    shape.SetPen(QPen(Qt::blue, 1));
    const QImage image = Render(shape);
    for (const QPoint& p : c.pen)
      EXPECT_EQ(image.pixel(p), qRgb(0, 0, 255)) << p.x() << "," << p.y();
    for (const QPoint& p : c.brush)
      EXPECT_EQ(image.pixel(p), qRgb(255, 0, 0)) << p.x() << "," << p.y();
    for (const QPoint& p : c.clear)
      EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
    for (const QPoint& p : outside)
      EXPECT_EQ(image.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
  }
}

TEST(BandShapeTest, StartsAsAWhiteRectangleWithABlackOutlineOf65By65) {
  TWKBandShape shape;
  EXPECT_EQ(shape.width(), 65);
  EXPECT_EQ(shape.height(), 65);
  EXPECT_EQ(shape.Shape(), TQRShapeType::qrsRectangle);
  QImage image(65, 65, QImage::Format_RGB32);
  // Green is neither the outline nor the fill colour, so a pixel left unpainted cannot pass for
  // either.
  image.fill(Qt::green);
  shape.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(64, 64), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(32, 32), qRgb(255, 255, 255));
}

TEST(BandShapeTest, StoredVisibleOfOldLayoutsSetsEnabled) {
  TWKBandShape shape;
  shape.ReadVisible(false);
  EXPECT_FALSE(shape.isEnabled());
  shape.ReadVisible(true);
  EXPECT_TRUE(shape.isEnabled());
}

}  // namespace
}  // namespace print
