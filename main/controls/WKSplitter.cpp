#include "WKSplitter.h"

#include <qdrawutil.h>
#include <QMouseEvent>
#include <QPainter>

#include "FieldMessages.h"

// ---------------------------------------------------------------- TWKSection

TWKSection::TWKSection(QWidget* parent, int tag) : QWidget(parent), tag_(tag) {
  setAutoFillBackground(true);
  SetColor(palette().color(QPalette::Button));
}

void TWKSection::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
}

// ---------------------------------------------------------------- TWKSplitter

TWKSplitter::TWKSplitter(QWidget* parent)
    : QFrame(parent),
      section1_(new TWKSection(this, 1)),
      section2_(new TWKSection(this, 2)),
      info1_(section1_),
      info2_(section2_),
      dragLine_(new QWidget(this)) {
  resize(200, 100);
  splitterColor_ = palette().color(QPalette::WindowText);
  setMouseTracking(true);
  dragLine_->setAutoFillBackground(true);
  QPalette p = dragLine_->palette();
  p.setColor(QPalette::Window, QColor(0, 0, 0, 128));
  dragLine_->setPalette(p);
  dragLine_->hide();
}

bool TWKSplitter::HasWindow() const {
  return testAttribute(Qt::WA_WState_Created);
}

int TWKSplitter::Extent() const {
  return orientation_ == soVertical ? contentsRect().width() : contentsRect().height();
}

int TWKSplitter::Limited(int position) const {
  return std::min(std::max(position, margin_ + 2), Extent() - margin_ - splitterSize_ - 2);
}

bool TWKSplitter::event(QEvent* event) {
  if (event->type() == WM_READFIELDS || event->type() == WM_CURRENCYCHANGE) {
    SendToChildControls(section1_, event);
    SendToChildControls(section2_, event);
    return true;
  }
  if (event->type() == QEvent::Show) ApplyPending();
  return QFrame::event(event);
}

void TWKSplitter::ApplyPending() {
  if (!pending_ || !HasWindow()) return;
  pending_ = false;
  if (2 * margin_ > Extent() - splitterSize_ - 2) margin_ = 0;
  position_ = Limited(position_);
  LayOutSections();
}

void TWKSplitter::SetPosition(int position) {
  if (!HasWindow()) {
    position_ = position;
    pending_ = true;
    return;
  }
  position_ = Limited(position);
  LayOutSections();
  update();
  if (OnResize) OnResize();
}

void TWKSplitter::SetMargin(int margin) {
  if (margin < 0 || margin == margin_) return;
  if (!HasWindow()) {
    margin_ = margin;
    pending_ = true;
    return;
  }
  if (2 * margin > Extent() - splitterSize_ - 2) return;
  margin_ = margin;
  position_ = Limited(position_);
  LayOutSections();
  update();
}

void TWKSplitter::SetOrientation(TSplitterOrientation orientation) {
  orientation_ = orientation;
  if (!HasWindow()) return;
  position_ = Limited(position_);
  LayOutSections();
  update();
}

void TWKSplitter::SetSplitterSize(int size) {
  splitterSize_ = size;
  if (!HasWindow()) return;
  LayOutSections();
  update();
}

void TWKSplitter::SetSplitterColor(const QColor& color) {
  splitterColor_ = color;
  update();
}

void TWKSplitter::SetBorderStyle(TSplitterBorder style) {
  borderStyle_ = style;
  setFrameStyle(style == bsSingle ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
  LayOutSections();
}

void TWKSplitter::SetCtl3D(bool value) {
  ctl3D_ = value;
  LayOutSections();
  update();
}

void TWKSplitter::LayOutSections() {
  const QRect client = contentsRect();
  const int W = client.width(), H = client.height();
  const int m = margin_, p = position_, s = splitterSize_;
  QRect one, two;
  if (!ctl3D_) {
    if (orientation_ == soVertical) {
      one = QRect(m, m, p - m, H - 2 * m);
      two = QRect(p + s, m, W - p - s - m, H - 2 * m);
    } else {
      one = QRect(m, m, W - 2 * m, p - m);
      two = QRect(m, p + s, W - 2 * m, H - p - s - m);
    }
  } else if (orientation_ == soVertical) {
    one = QRect(m + 2, m + 2, p - m - 3, H - 2 * m - 3);
    two = QRect(p + s + 2, m + 2, W - p - s - m - 3, H - 2 * m - 3);
  } else {
    one = QRect(m + 2, m + 2, W - 2 * m - 3, p - m - 3);
    two = QRect(m + 2, p + s + 2, W - 2 * m - 3, H - p - s - m - 3);
  }
  section1_->setGeometry(one.translated(client.topLeft()));
  section2_->setGeometry(two.translated(client.topLeft()));
}

void TWKSplitter::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  ApplyPending();
  LayOutSections();
}

void TWKSplitter::paintEvent(QPaintEvent* event) {
  if (OnOwnerDraw) {
    OnOwnerDraw();
    return;
  }
  QFrame::paintEvent(event);
  QPainter painter(this);
  const QRect client = contentsRect();
  painter.translate(client.topLeft());
  const int W = client.width(), H = client.height();
  const int m = margin_, p = position_, s = splitterSize_;
  const QColor color = palette().color(QPalette::Window);
  if (m > 0) {
    painter.fillRect(0, 0, W, m, color);
    painter.fillRect(0, H - m, W, m, color);
    painter.fillRect(0, 0, m, H, color);
    painter.fillRect(W - m, 0, m, H, color);
  }
  const QRect bar =
      orientation_ == soVertical ? QRect(p, m, s, H - 2 * m) : QRect(m, p, W - 2 * m, s);
  if (ctl3D_) {
    // The sections' sunken frames and the raised bar between them.
    for (TWKSection* section : {section1_, section2_})
      qDrawShadePanel(&painter,
                      section->geometry().translated(-client.topLeft()).adjusted(-2, -2, 1, 1),
                      palette(), true, 1);
    qDrawShadePanel(&painter, bar.adjusted(0, 0, 1, 1), palette(), false, 1, &painter.brush());
    painter.fillRect(bar.adjusted(1, 1, 0, 0), color);
  } else {
    painter.fillRect(bar, splitterColor_);
  }
}

int TWKSplitter::Along(const QPoint& point) const {
  const QPoint at = point - contentsRect().topLeft();
  return orientation_ == soVertical ? at.x() : at.y();
}

void TWKSplitter::ShowDragLine(int at) {
  const QRect client = contentsRect();
  const int m = margin_;
  const QRect line = orientation_ == soVertical
                         ? QRect(at, m, splitterSize_, client.height() - 2 * m)
                         : QRect(m, at, client.width() - 2 * m, splitterSize_);
  dragLine_->setGeometry(line.translated(client.topLeft()));
  dragLine_->raise();
  dragLine_->show();
}

void TWKSplitter::mouseMoveEvent(QMouseEvent* event) {
  const int at = Along(event->position().toPoint());
  if (dragging_) {
    const int extent = Extent();
    if (at >= margin_ && at <= extent - margin_) {
      const int next = Limited(at);
      if (next != position_) {
        position_ = next;
        if (autoUpdate_) {
          LayOutSections();
          update();
        } else {
          ShowDragLine(next);
        }
      }
    }
    return;
  }
  onBar_ = allowResize_ && std::abs(at - position_) <= splitterSize_;
  if (onBar_)
    setCursor(orientation_ == soVertical ? Qt::SplitHCursor : Qt::SplitVCursor);
  else
    unsetCursor();
}

void TWKSplitter::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !onBar_) {
    QFrame::mousePressEvent(event);
    return;
  }
  dragging_ = true;
  if (!autoUpdate_) ShowDragLine(Limited(Along(event->position().toPoint())));
}

void TWKSplitter::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_) {
    QFrame::mouseReleaseEvent(event);
    return;
  }
  dragging_ = false;
  dragLine_->hide();
  LayOutSections();
  update();
  if (OnResize) OnResize();
}
