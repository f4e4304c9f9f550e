/*
 * Paints tabbed row texts in columns and measures them. ColumnStarts turns the stops into pixels
 * for the given font and walks through the text; paint and sizeHint both take their positions from
 * it, so the width asked for agrees with the drawing.
 */
#include "TabStopDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <cmath>

namespace {

constexpr int kDefaultStop = 32;  // dialog units between the default stops
constexpr int kMargin = 2;

// Pixels per dialog unit times 4: the average width of the letters, as dialogs measure it.
double QuarterUnit(const QFontMetrics& fm) {
  static const QString kLetters =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // 52 letters give the average width, and a quarter of it is one dialog unit: 364 pixels in all
  // make 7 a letter and 1.75 a unit.
  return fm.horizontalAdvance(kLetters) / 52.0 / 4.0;
}

}  // namespace

TTabStopDelegate::TTabStopDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void TTabStopDelegate::SetTabStops(std::optional<std::vector<int>> dialogUnits) {
  stops_ = std::move(dialogUnits);
}

int TTabStopDelegate::RowHeight(const QFont& font) {
  return QFontMetrics(font).height() + 2;
}

std::vector<int> TTabStopDelegate::ColumnStarts(const QString& text, const QFont& font) const {
  const QFontMetrics fm(font);
  const double unit = QuarterUnit(fm);
  std::vector<int> stops;
  if (stops_)
    for (int s : *stops_) stops.push_back(int(std::lround(s * unit)));
  // At least 1, as end / step below must not divide by zero.
  const int step = std::max(1, int(std::lround(kDefaultStop * unit)));
  std::vector<int> starts{0};
  int x = 0;
  const QStringList columns = text.split(u'\t');
  for (int i = 0; i + 1 < columns.size(); ++i) {
    // With stops at 50 and 260 pixels, a column ending at 60 moves on to 260; one ending exactly
    // on 50 does too, as a stop must lie behind the text. The first fitting stop is taken, so
    // stops are expected in ascending order. Without stops and with a step of 56, an end at 60
    // gives (60 / 56 + 1) * 56 = 112.
    const int end = x + fm.horizontalAdvance(columns[i]);
    int next = -1;
    for (int s : stops)
      if (s > end) {
        next = s;
        break;
      }
    // Behind the last stop (or without stops) the tabs keep the default spacing.
    if (next < 0) next = (end / step + 1) * step;
    x = next;
    starts.push_back(x);
  }
  return starts;
}

void TTabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const QString text = opt.text;
  // The style draws the item without its text; the columns are drawn over it below.
  opt.text.clear();
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

  painter->save();
  const bool selected = opt.state & QStyle::State_Selected;
  painter->setPen(
      opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                        selected ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(opt.font);
  const QRect area = opt.rect.adjusted(kMargin, 0, -kMargin, 0);
  painter->setClipRect(area);
  const QStringList columns = text.split(u'\t');
  const std::vector<int> starts = ColumnStarts(text, opt.font);
  for (int i = 0; i < columns.size(); ++i) {
    // A cell keeps the full width and may reach past the row; the clip rectangle cuts it off.
    const QRect cell(area.left() + starts[size_t(i)], area.top(), area.width(), area.height());
    painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, columns[i]);
  }
  painter->restore();
}

QSize TTabStopDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  const std::vector<int> starts = ColumnStarts(opt.text, opt.font);
  const QString last = opt.text.section(u'\t', -1);
  return QSize(starts.back() + QFontMetrics(opt.font).horizontalAdvance(last) + 2 * kMargin,
               RowHeight(opt.font));
}
