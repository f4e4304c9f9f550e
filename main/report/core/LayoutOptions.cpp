/*
 * Shifts, aligns and resizes report elements by way of a snapshot. Choosing a mode stores the
 * pixel and millimetre bounds of the affected elements, and each later step computes target
 * rectangles from that snapshot, not from the current sizes, and hands them to one routine that
 * writes millimetres back. Repeated moves therefore replace one another, while aligning or sizing
 * flags the snapshot as stale so that the next step takes a new one first. A mode has to be chosen
 * before a step has any effect.
 */
#include "report/core/LayoutOptions.h"

#include <cmath>

namespace print {

namespace {

// A zoom of 0 or less counts as 100. At zoom 75 a millimetre is about 2.83 pixels.
double PxPerMm(int zoom) {
  return 96.0 / 25.4 * (zoom > 0 ? zoom : 100) / 100.0;
}

// The smallest of the values that are not 0; 0 when there is none yet.
void TakeSmallest(int& smallest, int value) {
  // Negative values take part, so an element that begins left of its band's edge beats the
  // positive ones.
  if (value != 0 && (smallest == 0 || value < smallest)) smallest = value;
}

}  // namespace

// At 100 %, 10 mm is 37.8 and becomes 38 pixels; converting 38 back gives about 10.05 mm.
int MmToDesignPx(double mm, int zoom) {
  return int(std::lround(mm * PxPerMm(zoom)));
}

double DesignPxToMm(int px, int zoom) {
  return px / PxPerMm(zoom);
}

// Position and extent are rounded separately, so equal widths stay equal in pixels wherever they
// start. At 100 %, left and width of 10.4 mm give 39 + 39 = 78, although 20.8 mm alone would round
// to 79.
TDesignRect DesignRectOf(const TQRSize& size, int zoom) {
  const int left = MmToDesignPx(size.left, zoom);
  const int top = MmToDesignPx(size.top, zoom);
  return {left, top, left + MmToDesignPx(size.width, zoom), top + MmToDesignPx(size.height, zoom)};
}

bool IsArrangeable(const TQRPrintable& element) {
  return dynamic_cast<const TWKLabel*>(&element) || dynamic_cast<const TWKDBLabel*>(&element) ||
         dynamic_cast<const TWKExpr*>(&element) || dynamic_cast<const TWKRichText*>(&element) ||
         dynamic_cast<const TWKImage*>(&element) || dynamic_cast<const TWKShape*>(&element) ||
         dynamic_cast<const TWKSysData*>(&element);
}

// Position 30 gives 5, or 50 with times10; position 0 gives -25 or -250. The position is not
// range-checked.
int ArrangeBarOffset(int position, bool times10) {
  const int offset = position - kArrangeBarMiddle;
  return times10 ? offset * 10 : offset;
}

TLayoutArranger::TLayoutArranger(TWKQuickRep& report, TWKLayoutForm& container)
    : report_(report), container_(container) {}

int TLayoutArranger::Zoom() const {
  return report_.zoom;
}

void TLayoutArranger::Reset() {
  mode_ = TArrangeMode::None;
  remembered_.clear();
  leftRight_ = upDown_ = 0;
  largestWidth_ = largestHeight_ = smallestLeft_ = smallestRight_ = smallestTop_ = 0;
  renewDue_ = false;
}

// Holds a plain pointer without ownership: the element must outlive its entry.
void TLayoutArranger::Remember(TQRPrintable& element) {
  remembered_.push_back({&element, DesignRectOf(element.size, Zoom()), element.size});
}

// Unlike Reset, this keeps the mode and both offsets, so it can run in the middle of a step.
void TLayoutArranger::RememberMarked() {
  remembered_.clear();
  largestWidth_ = largestHeight_ = smallestLeft_ = smallestRight_ = smallestTop_ = 0;
  for (const auto& component : container_.Components()) {
    auto* element = dynamic_cast<TQRPrintable*>(component.get());
    if (!element || !element->Signed || !IsArrangeable(*element)) continue;
    Remember(*element);
    const TDesignRect& px = remembered_.back().px;
    largestWidth_ = std::max(largestWidth_, px.Width());
    largestHeight_ = std::max(largestHeight_, px.Height());
    // Each minimum is found on its own and may come from different elements: 10..50 and 20..40
    // give left 10 and right 40.
    TakeSmallest(smallestLeft_, px.left);
    TakeSmallest(smallestRight_, px.right);
    TakeSmallest(smallestTop_, px.top);
  }
}

void TLayoutArranger::ChooseMode(TArrangeMode mode) {
  Reset();
  mode_ = mode;
  switch (mode) {
    case TArrangeMode::None:
      break;
    case TArrangeMode::All:
      for (const auto& component : container_.Components())
        if (auto* element = dynamic_cast<TQRPrintable*>(component.get());
            element && IsArrangeable(*element))
          Remember(*element);
      break;
    case TArrangeMode::AddressHead:
      for (TQRBand* band : report_.Bands()) {
        if (band->Hint != QLatin1StringView("PageHeader")) continue;
        for (TQRPrintable* element : band->Elements())
          if (IsArrangeable(*element)) Remember(*element);
        break;
      }
      break;
    case TArrangeMode::Marked:
      RememberMarked();
      break;
  }
}

void TLayoutArranger::RenewMarkedIfDue() {
  if (!renewDue_) return;
  renewDue_ = false;
  RememberMarked();
}

// The pixel bounds in r must stem from the current zoom, since changed edges are converted with
// it.
bool TLayoutArranger::Place(const Remembered& r, const TDesignRect& rect) {
  const int zoom = Zoom();
  TQRSize mm = r.mm;
  mm.left = rect.left == r.px.left ? r.mm.left : DesignPxToMm(rect.left, zoom);
  mm.top = rect.top == r.px.top ? r.mm.top : DesignPxToMm(rect.top, zoom);
  // A pure shift leaves the pixel width equal, so the millimetre width is not touched by rounding.
  if (rect.Width() != r.px.Width()) {
    // Deriving the width from the right edge keeps an unmoved edge exact. At 100 %, with 10 mm
    // left and width, moving left from 38 to 40 pixels gives 10.58 mm, and the width becomes 9.42
    // so that the right edge stays at 20 mm.
    const double right =
        rect.right == r.px.right ? r.mm.left + r.mm.width : DesignPxToMm(rect.right, zoom);
    mm.width = right - mm.left;
  }
  if (rect.Height() != r.px.Height()) {
    const double bottom =
        rect.bottom == r.px.bottom ? r.mm.top + r.mm.height : DesignPxToMm(rect.bottom, zoom);
    mm.height = bottom - mm.top;
  }
  // Compares with the element's present size, not the remembered one, so returning to the
  // remembered place still counts as a change.
  if (mm == r.element->size) return false;
  r.element->size = mm;
  return true;
}

bool TLayoutArranger::Move(int leftRight, int upDown) {
  if (mode_ == TArrangeMode::None) return false;
  // Cleared before it is stored, so UpDown() also reports 0 in this mode.
  if (mode_ == TArrangeMode::All) upDown = 0;
  if (mode_ == TArrangeMode::Marked) RenewMarkedIfDue();
  leftRight_ = leftRight;
  upDown_ = upDown;
  bool changed = false;
  for (const Remembered& r : remembered_) {
    // Move(5, 0) followed by Move(8, 0) ends 8 pixels from the remembered place, not 13.
    TDesignRect rect = r.px;
    rect.left += leftRight;
    rect.right += leftRight;
    rect.top += upDown;
    rect.bottom += upDown;
    changed |= Place(r, rect);
  }
  return changed;
}

bool TLayoutArranger::Align(TMarkedAlign align, bool widthTicked) {
  if (mode_ != TArrangeMode::Marked) return false;
  // A second alignment starts where the first one left the elements.
  RenewMarkedIfDue();
  bool changed = false;
  for (const Remembered& r : remembered_) {
    TDesignRect rect = r.px;
    const int width = rect.Width();
    switch (align) {
      case TMarkedAlign::Left:
        // This continue belongs to the for loop: the element skips Place and stays as it is.
        if (smallestLeft_ == 0) continue;
        rect.left = smallestLeft_;
        rect.right = widthTicked ? smallestRight_ : rect.left + width;
        break;
      case TMarkedAlign::Right:
        if (smallestRight_ == 0) continue;
        rect.right = smallestRight_;
        rect.left = widthTicked ? smallestLeft_ : rect.right - width;
        break;
      case TMarkedAlign::Center: {
        if (rect.left == 0 || rect.right == 0) continue;
        // Integer division truncates toward zero.
        const int shift = (smallestRight_ - smallestLeft_ - width) / 2;
        rect.left += shift;
        rect.right += shift;
        break;
      }
      case TMarkedAlign::Top:
        if (smallestTop_ == 0) continue;
        rect.top = smallestTop_;
        break;
    }
    changed |= Place(r, rect);
  }
  renewDue_ = true;
  return changed;
}

bool TLayoutArranger::Size(const TMarkedSizing& sizing) {
  if (mode_ != TArrangeMode::Marked) return false;
  // Sizing after an alignment keeps what the alignment did.
  RenewMarkedIfDue();
  bool changed = false;
  for (const Remembered& r : remembered_) {
    TDesignRect rect = r.px;
    // Values are design pixels; a ticked value of 0 or less is ignored.
    if (sizing.width && sizing.widthValue > 0) rect.right = rect.left + sizing.widthValue;
    if (sizing.height && sizing.heightValue > 0) rect.bottom = rect.top + sizing.heightValue;
    if (sizing.left && sizing.leftValue > 0) rect.left = sizing.leftValue;
    if (sizing.top && sizing.topValue > 0) rect.top = sizing.topValue;
    changed |= Place(r, rect);
  }
  // The values are absolute, so starting the next step from here changes nothing for sizing and
  // keeps the new sizes when the bars move afterwards.
  renewDue_ = true;
  return changed;
}

void TLayoutArranger::UnmarkAll() {
  for (const auto& component : container_.Components())
    if (auto* element = dynamic_cast<TQRPrintable*>(component.get())) element->Signed = false;
}

}  // namespace print
