/*
 * Carries colour, height, bounds and hints from layout data into a band's widgets, turning
 * measures into whole numbers on the way.
 */
#include "editor/forms/BandLook.h"

#include <QPalette>
#include <QWidget>

#include "report/core/ReportFonts.h"
#include "report/core/WKFormController.h"

namespace editor {

void SetBandColour(QWidget& band, const print::TQRBand* layoutBand) {
  if (!layoutBand) return;
  QPalette colours = band.palette();
  colours.setColor(QPalette::Window, print::ReportColor(layoutBand->color));
  band.setPalette(colours);
}

double LayoutBandHeight(const print::TQRBand* layoutBand) {
  return layoutBand ? qRound(print::MillimetresToPoints(layoutBand->size.height)) : 0;
}

QRectF RoundedElementBounds(const print::ElementRecord& element) {
  // Position and size are rounded separately: Left 10.4 and Width 20.4 give 10 and 20, so the
  // right edge lands on 30, not 31.
  return {double(qRound(element.Left)), double(qRound(element.Top)), double(qRound(element.Width)),
          double(qRound(element.Height))};
}

void SetHint(QWidget& control, const QString& hint) {
  // Only the first bar splits, so later ones stay in the status tip.
  const qsizetype bar = hint.indexOf(u'|');
  control.setToolTip(bar < 0 ? hint : hint.left(bar).trimmed());
  control.setStatusTip(bar < 0 ? hint : hint.mid(bar + 1).trimmed());
}

}  // namespace editor
