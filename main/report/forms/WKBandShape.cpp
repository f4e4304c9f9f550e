#include "report/forms/WKBandShape.h"

#include <QPainter>

namespace print {

TWKBandShape::TWKBandShape(QWidget* parent) : QWidget(parent) {
  resize(65, 65);
}

void TWKBandShape::SetShape(TQRShapeType shape) {
  if (shape == shape_) return;
  shape_ = shape;
  update();
}

void TWKBandShape::SetBrush(const QBrush& brush) {
  if (brush == brush_) return;
  brush_ = brush;
  update();
}

void TWKBandShape::SetPen(const QPen& pen) {
  if (pen == pen_) return;
  pen_ = pen;
  update();
}

void TWKBandShape::PaintShape(QPainter& painter) const {
  painter.setPen(pen_);
  painter.setBrush(brush_);
  // Right and bottom are the last pixel inside the control: an outline drawn over the rectangle
  // (0, 0, right, bottom) covers exactly width x height pixels.
  const int right = width() - 1;
  const int bottom = height() - 1;
  switch (shape_) {
    case TQRShapeType::qrsRectangle:
      painter.drawRect(0, 0, right, bottom);
      break;
    case TQRShapeType::qrsCircle:
      painter.drawEllipse(0, 0, right, bottom);
      break;
    case TQRShapeType::qrsVertLine:
      painter.drawLine(width() / 2, 0, width() / 2, bottom);
      break;
    case TQRShapeType::qrsHorLine:
      painter.drawLine(0, height() / 2, right, height() / 2);
      break;
    case TQRShapeType::qrsTopAndBottom:
      painter.drawLine(0, 0, right, 0);
      painter.drawLine(0, bottom, right, bottom);
      break;
    case TQRShapeType::qrsRightAndLeft:
      painter.drawLine(0, 0, 0, bottom);
      painter.drawLine(right, 0, right, bottom);
      break;
  }
}

void TWKBandShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintShape(painter);
}

}  // namespace print
