/*
 * Resizes a form's controls in proportion when the form changes size. The caller keeps the font
 * size, splitter positions and last form size between calls; ScaleControls reads them, updates
 * them and leaves the new size as the base of the next call.
 */
#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include "ControllFonts.h"

namespace {

// a * b / c rounded to the nearest, halves away from zero; c > 0.
int MulDiv(int a, int b, int c) {
  // The product is formed in 64 bits so that it cannot overflow. Division truncates toward zero,
  // so negatives are rounded as positives: 5 * 3 / 2 gives 8 and -5 * 3 / 2 gives -8.
  const int64_t product = int64_t(a) * b;
  const int64_t half = c / 2;
  return int(product >= 0 ? (product + half) / c : -((-product + half) / c));
}

bool TakesFontSize(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         qobject_cast<const QCheckBox*>(w) || qobject_cast<const QToolButton*>(w) ||
         qobject_cast<const QLabel*>(w) || qobject_cast<const QTabWidget*>(w);
}

}  // namespace

void TControllFonts::ApplyFormFonts(const QList<QWidget*>& controls) const {
  // Nothing turns UserFonts on; the forms keep the fonts they were designed with.
  Q_UNUSED(controls);
}

void TControllFonts::ScaleControls(const QList<QWidget*>* controls, uint16_t newHeight,
                                   uint16_t newWidth, uint16_t& fontSize, uint16_t& oldWidth,
                                   uint16_t& oldHeight, uint16_t& splitterPosition,
                                   uint16_t& secondSplitterValue) {
  // A zero size also leaves the old size alone, so it never becomes a divisor later.
  if (!controls || newHeight == 0 || newWidth == 0) return;
  // With no old size yet, the call only records the new one.
  if (oldHeight != 0 && oldWidth != 0) {
    // The loop assigns the results once per control, so it must compute from these copies;
    // otherwise a doubled height would turn 10 points into 20, then 40.
    const uint16_t fontIn = fontSize, splitterIn = splitterPosition, secondIn = secondSplitterValue;
    for (QWidget* w : *controls) {
      if (!w) continue;
      const QRect g = w->geometry();
      const int left = MulDiv(g.x(), newWidth, oldWidth);
      // Edges are scaled rather than widths, so controls that touch still touch. From width 2 to
      // 3, a control from 1 to 2 becomes 2 to 3, and its left neighbour ends at 2.
      const int right = MulDiv(g.x() + g.width(), newWidth, oldWidth);
      const int top = MulDiv(g.y(), newHeight, oldHeight);
      const int bottom = MulDiv(g.y() + g.height(), newHeight, oldHeight);
      fontSize = uint16_t(MulDiv(fontIn, newHeight, oldHeight));
      if (const auto* splitter = qobject_cast<const QSplitter*>(w)) {
        splitterPosition = uint16_t(splitter->orientation() == Qt::Horizontal
                                        ? MulDiv(splitterIn, newWidth, oldWidth)
                                        : MulDiv(splitterIn, newHeight, oldHeight));
        secondSplitterValue =
            secondIn != 0 ? uint16_t(MulDiv(secondIn, newHeight, oldHeight)) : uint16_t(0);
      }
      if (fontSize > 0 && TakesFontSize(w)) {
        QFont font = w->font();
        font.setPointSize(fontSize);
        w->setFont(font);
      }
      w->setGeometry(left, top, right - left, bottom - top);
    }
  }
  oldHeight = newHeight;
  oldWidth = newWidth;
}
