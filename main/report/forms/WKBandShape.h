#pragma once
// The page editor's screen shape: a rectangle, ellipse or lines drawn with its own pen and brush
// over the control's area.

#include <QBrush>
#include <QPen>
#include <QWidget>

#include "report/core/WKLabel.h"

class QPainter;

namespace print {

class TWKBandShape : public QWidget {
 public:
  explicit TWKBandShape(QWidget* parent = nullptr);

  TQRShapeType Shape() const { return shape_; }
  void SetShape(TQRShapeType shape);
  // The control keeps copies; a change repaints it.
  const QBrush& Brush() const { return brush_; }
  void SetBrush(const QBrush& brush);
  const QPen& Pen() const { return pen_; }
  void SetPen(const QPen& pen);

  // Old page layouts store "Visible" for the shape; it reads as whether the shape is enabled.
  // Nothing is written for it.
  void ReadVisible(bool stored) { setEnabled(stored); }

  // The shape over (0, 0, width, height) of the control.
  void PaintShape(QPainter& painter) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TQRShapeType shape_ = TQRShapeType::qrsRectangle;
  QBrush brush_{Qt::white, Qt::SolidPattern};
  QPen pen_{QBrush(Qt::black), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin};
};

}  // namespace print
