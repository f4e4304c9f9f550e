/*
 * Moves one line of text leftwards by a timer and goes on to the next line once the current one
 * has left the widget. SetLines and NextLine choose the line and put it at the right edge, Step
 * shifts offset_, and paintEvent draws at that position. The movement needs a speed above 0 and an
 * enabled widget; current_ is -1 while there are no lines.
 */
#include "ScrollText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>

namespace {
constexpr int kStepMs = 30;
}

TScrollText::TScrollText(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ScrollText"));
  setCursor(Qt::PointingHandCursor);
  connect(&timer_, &QTimer::timeout, this, &TScrollText::Step);
}

QSize TScrollText::sizeHint() const {
  return {400, fontMetrics().height() + 6};
}

void TScrollText::SetLines(const QStringList& lines) {
  lines_ = lines;
  if (shuffle_) {
    for (qsizetype j = 0; j < lines_.size(); ++j)
      lines_.swapItemsAt(j, QRandomGenerator::global()->bounded(lines_.size()));
  }
  current_ = lines_.isEmpty() ? -1 : 0;
  offset_ = width();
  update();
}

void TScrollText::BindFeed() {
  Clear();
  setEnabled(false);
  SetHiddenPrefix(4);
  SetShuffle(false);
}

void TScrollText::ShowFeedLines(const QStringList& lines, bool shown) {
  SetLines(lines);
  setVisible(shown);
  setEnabled(shown);
  if (shown) NextLine();
}

void TScrollText::SetSpeed(int pixelsPerStep) {
  // A negative speed counts as 0. Stopping leaves offset_ as it is, so the text later continues
  // from the same place.
  speed_ = std::max(0, pixelsPerStep);
  if (speed_ > 0)
    timer_.start(kStepMs);
  else
    timer_.stop();
}

QString TScrollText::CurrentLine() const {
  return current_ >= 0 && current_ < lines_.size() ? lines_[current_] : QString();
}

QString TScrollText::CurrentPrefix() const {
  return CurrentLine().left(hiddenPrefix_);
}

QString TScrollText::CurrentText() const {
  return CurrentLine().mid(hiddenPrefix_);
}

void TScrollText::NextLine() {
  if (lines_.isEmpty()) {
    current_ = -1;
  } else {
    current_ = int((current_ + 1) % lines_.size());
  }
  offset_ = width();
  update();
}

void TScrollText::Step() {
  if (current_ < 0 || !isEnabled()) return;
  offset_ -= speed_;
  // The line is over when its right end has passed x = 0. With a width of 400, a text 200 wide and
  // speed 5, offset_ goes from 400 to -205 in 121 steps, about 3.6 seconds.
  if (offset_ + fontMetrics().horizontalAdvance(CurrentText()) < 0) {
    NextLine();
    return;
  }
  update();
}

void TScrollText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (!isEnabled()) painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
  const QFontMetrics metrics = fontMetrics();
  // drawText takes the baseline, not the top: height 20, ascent 12 and descent 4 give 14, so the
  // text fills 2 to 18.
  painter.drawText(offset_, (height() + metrics.ascent() - metrics.descent()) / 2, CurrentText());
}

void TScrollText::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit Clicked();
  QWidget::mouseReleaseEvent(event);
}

void TScrollText::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // In a narrowed widget, a line still waiting outside is pulled up to the new edge.
  if (offset_ > width()) offset_ = width();
}
