/*
 * Keeps one formatted text per row and paints the texts itself as a strip of rows of equal height.
 * A value is formatted once, in SetValue or ClearValues; painting only draws the stored text.
 * Relayout derives the number of rows from the widget's height and RowHeight, and runs at
 * construction, on a resize, on a font change and when SetRowGeometry brings a new height. Row
 * numbers are 1-based, and setting or clearing a row outside the current count does nothing.
 */
#include "calc/forms/NummericList.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "MessageService.h"

namespace {

const QColor kHighlight(255, 255, 128);

}  // namespace

TWKNummericList::TWKNummericList(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  resize(80, 96);
  // A hidden widget gets its resize event only when it is shown, so the rows are counted here to
  // let SetValue work before that.
  Relayout();
}

void TWKNummericList::SetPictureMask(const QString& mask) {
  mask_ = TPictureMask(mask);
  update();
}

void TWKNummericList::SetBackColor(const QColor& colour) {
  backColor_ = colour;
  update();
}

void TWKNummericList::SetValue(int row, double value) {
  if (row < 1 || row > RowCount()) return;
  QString text = mask_.FormatNumber(value);
  if (rows_[size_t(row - 1)] == text) return;
  rows_[size_t(row - 1)] = std::move(text);
  update();
}

void TWKNummericList::ClearRow(int row) {
  if (row < 1 || row > RowCount() || rows_[size_t(row - 1)].isEmpty()) return;
  rows_[size_t(row - 1)].clear();
  update();
}

void TWKNummericList::ClearValues() {
  const QString zero = mask_.FormatNumber(0);
  std::fill(rows_.begin(), rows_.end(), zero);
  update();
}

void TWKNummericList::Highlight(int row) {
  const int h = row >= 1 && row <= RowCount() ? row : 0;
  if (h == highlighted_) return;
  highlighted_ = h;
  update();
}

QString TWKNummericList::RowText(int row) const {
  if (row < 1 || row > RowCount()) return {};
  return rows_[size_t(row - 1)];
}

void TWKNummericList::SetRowGeometry(int top, int height) {
  if (top == top_ && height == rowHeight_) return;
  // A new top alone is a scroll: the rows keep their number and texts and are only painted
  // elsewhere.
  const bool relayout = height != rowHeight_;
  top_ = top;
  rowHeight_ = height;
  if (relayout) Relayout();
  update();
}

int TWKNummericList::RowHeight() const {
  return rowHeight_ > 0 ? rowHeight_ : std::max(1, QFontMetrics(font()).lineSpacing());
}

void TWKNummericList::Relayout() {
  // The 8 pixels let a partly cut last row count: at height 96 and row height 17, 104 / 17 gives 6
  // rows, although only 5 fit whole.
  int count = (height() + 8) / RowHeight();
  if (count > kMaxRows) {
    count = kMaxRows;
    if (!limited_) {
      // Set before the message, so that a Relayout reached while it is open does not show it
      // again.
      limited_ = true;
      CurrentMessageService().Show(MessageKind::Information, QString(),
                                   QStringLiteral("Anzahl der Zeilen auf 500 begrenzt!"));
    }
  } else {
    limited_ = false;
  }
  rows_.resize(size_t(std::max(count, 0)));
  if (highlighted_ > RowCount()) highlighted_ = 0;
  update();
}

void TWKNummericList::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.fillRect(rect(), backColor_);
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  const int h = RowHeight();
  for (int r = 1; r <= RowCount(); ++r) {
    const QRect row(0, top_ + (r - 1) * h, width(), h);
    if (row.top() > height()) break;
    if (r == highlighted_) painter.fillRect(row, kHighlight);
    painter.drawText(row.adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter,
                     rows_[size_t(r - 1)]);
  }
}

void TWKNummericList::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Relayout();
}

void TWKNummericList::changeEvent(QEvent* event) {
  QFrame::changeEvent(event);
  if (event->type() == QEvent::FontChange) Relayout();
}
