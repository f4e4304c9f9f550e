#pragma once
// The bands of the chain records a document print fills: the position band in its roles
// "Position", "Position2" and "LMPosition", the subtotal line, the parts-list and measurement
// lines, the picture, the text and the status words of titles. Each call activates at most one
// band in the printed report (through the band store) and fills what its record alone cannot
// tell: which elements show, their formats, the prices of the print level, the quantity field,
// and the values that feed the subtotals, group sums and the carry-over.

#include <QString>

#include "print/core/DocPrintContext.h"

namespace print {

class TDocPositionBands {
 public:
  explicit TDocPositionBands(TDocRunContext& context);

  // The position record (kind "P", also a subtotal line) the position view stands on, for the
  // pass the follow-up flags of the shared state tell. The role of the band activated ("ZwSummary",
  // "Position", "Position2", "LMPosition"), empty when the record prints no band.
  QString PrintPosition();
  // One parts-list line while the parts-list mode runs: false (band parked) when there is no
  // further line or the layout has no "STKPosition" band.
  bool PrintPartsListLine();
  // The measurement band of the current position (false: the layout has none).
  bool PrintMeasurement();
  // The picture record at the current position, read through the text view.
  void PrintPicture();
  // The text record (kind "R") at the current position, read through the text view.
  void PrintText();
  // The status words of the title band just activated ("TitelStatus").
  void ApplyTitleStatus(TQRBand& band);

 private:
  TDocRunContext& c_;
};

}  // namespace print
