#pragma once
// The bands of the chain records a document print fills: the position band in its roles
// "Position", "Position2" and "LMPosition", the subtotal line, the parts-list and measurement
// lines, the picture, the text and the status words of titles. Each call activates at most one
// band in the printed report (through the band store) and fills what its record alone cannot
// tell: which elements show, their formats, the prices of the print level, the quantity field,
// and the values that feed the subtotals, group sums and the carry-over.

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "documents/core/DocPrintContext.h"

namespace print {

// The picture of a file in any format the image reader knows (a picture record's "#" name);
// nullopt when it cannot be read.
std::optional<TWKPicture> LoadPicture(const QString& name);

class TDocPositionBands {
 public:
  explicit TDocPositionBands(TDocRunContext& context);
  ~TDocPositionBands();
  TDocPositionBands(const TDocPositionBands&) = delete;
  TDocPositionBands& operator=(const TDocPositionBands&) = delete;

  // The start of a run: what was remembered of the layout's bands (the design of picture
  // elements, the height of a second position band) is taken afresh from the layout of this run.
  void Reset();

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
  // The layout's own state of a picture element, put back for a picture record without a file.
  struct TImageDesign {
    TWKImage* image = nullptr;
    TQRSize size;
    TWKPicture picture;
    double bandHeight = 0;
  };

  bool On(std::string_view box) const { return c_.On(box); }
  double EuroRate() const;
  // Hides and shows the price labels by the print status, sets the status words and marks the
  // position excluded from the carry-over; the total the status leaves.
  double ApplyPositionStatus(TQRBand& band, int status, double total);
  void FirstElementPass(TQRBand& band, int status, const QString& unit);
  // The material view for the copper of positions, opened on first use; nullptr when it cannot be.
  TVAccess* Material();
  // Reads the current chain record through the text view.
  bool ReadTextRecord();
  // Forgets what was remembered of another report's bands.
  void FollowReport();
  double DesignHeight(TQRBand& band);
  TImageDesign& Design(TWKImage& image, TQRBand& band);

  TDocRunContext& c_;
  std::unique_ptr<TVAccess> material_;
  bool materialTried_ = false;
  // The next parts-list line is the first of its position.
  bool firstPartsLine_ = true;
  const TWKQuickRep* designReport_ = nullptr;
  std::map<const TQRBand*, double> designHeights_;
  std::vector<TImageDesign> imageDesigns_;
};

}  // namespace print
