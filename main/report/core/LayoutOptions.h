#pragma once
// The arithmetic of the layout options: remembering the bounds of the elements a mode acts on,
// moving them together by the track bars' offsets, aligning and sizing the marked ones.
//
// The work is done on whole design pixels, as the design surface shows the page: a millimetre is
// 96 / 25.4 pixels at 100 %, scaled by the report's zoom (75 or 85 in the designer). Pixels round
// to the nearest whole one. Going back from pixels to millimetres would lose the part of a
// millimetre the rounding dropped, so each remembered element also keeps its millimetre bounds:
// an edge (or a width or height) that ends where it was remembered gets the remembered
// millimetres back exactly; only what really moved is converted from pixels.
//
// Every element is remembered, however many a layout holds. Barcodes are not moved.

#include <vector>

#include "report/core/WKLabel.h"

namespace print {

// Bounds on the design surface, relative to the element's band; right and bottom are left + width
// and top + height.
struct TDesignRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const TDesignRect&) const = default;
};

int MmToDesignPx(double mm, int zoom);
double DesignPxToMm(int px, int zoom);
TDesignRect DesignRectOf(const TQRSize& size, int zoom);

// The elements the layout options move: texts, data fields, computed fields, rich texts,
// pictures, shapes, date and page fields.
bool IsArrangeable(const TQRPrintable& element);

enum class TArrangeMode { None, All, AddressHead, Marked };
enum class TMarkedAlign { Left, Right, Center, Top };

// The ticked number fields of "Breite:", "Höhe:", "Links:", "Top:" and their values.
struct TMarkedSizing {
  bool width = false;
  int widthValue = 0;
  bool height = false;
  int heightValue = 0;
  bool left = false;
  int leftValue = 0;
  bool top = false;
  int topValue = 0;
};

// The track bars run from 0 to 50, the middle being no move.
inline constexpr int kArrangeBarMiddle = 25;
inline constexpr int kArrangeBarMax = 50;
// Bar position - 25, times ten with "x10".
int ArrangeBarOffset(int position, bool times10);

class TLayoutArranger {
 public:
  TLayoutArranger(TWKQuickRep& report, TWKLayoutForm& container);

  // Forgets everything: no mode, nothing remembered, both offsets 0.
  void Reset();
  // Remembers the bounds of what the mode acts on (all elements of the container, those of the
  // first band "PageHeader", the marked ones) and clears both offsets.
  void ChooseMode(TArrangeMode mode);
  TArrangeMode Mode() const { return mode_; }

  // Moves from the remembered bounds by the offsets (the horizontal one alone in mode All);
  // true when an element's bounds changed.
  bool Move(int leftRight, int upDown);
  // Aligns the marked elements from their remembered bounds; they are remembered anew before the
  // next step.
  bool Align(TMarkedAlign align, bool widthTicked);
  // Sizes and places the marked elements from their remembered bounds; they are remembered anew
  // before the next step.
  bool Size(const TMarkedSizing& sizing);
  // Every marked element of the container loses its mark.
  void UnmarkAll();

  int LeftRight() const { return leftRight_; }
  int UpDown() const { return upDown_; }
  std::size_t RememberedCount() const { return remembered_.size(); }
  // Of the marked elements as remembered: a zero left, right or top does not count as smallest;
  // 0 when none counts.
  int LargestWidth() const { return largestWidth_; }
  int LargestHeight() const { return largestHeight_; }
  int SmallestLeft() const { return smallestLeft_; }
  int SmallestRight() const { return smallestRight_; }
  int SmallestTop() const { return smallestTop_; }

 private:
  struct Remembered {
    TQRPrintable* element;
    TDesignRect px;
    TQRSize mm;
  };
  void Remember(TQRPrintable& element);
  void RememberMarked();
  // The marked elements' bounds again when an alignment moved them since.
  void RenewMarkedIfDue();
  // Puts the element at rect, keeping the remembered millimetres of what did not move; true
  // when its bounds changed.
  bool Place(const Remembered& r, const TDesignRect& rect);
  int Zoom() const;

  TWKQuickRep& report_;
  TWKLayoutForm& container_;
  TArrangeMode mode_ = TArrangeMode::None;
  std::vector<Remembered> remembered_;
  int leftRight_ = 0;
  int upDown_ = 0;
  int largestWidth_ = 0;
  int largestHeight_ = 0;
  int smallestLeft_ = 0;
  int smallestRight_ = 0;
  int smallestTop_ = 0;
  bool renewDue_ = false;
};

}  // namespace print
