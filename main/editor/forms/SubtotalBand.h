#pragma once
// TWKZwischenSumBand: the band of a subtotal record (`KZ` "P", `Kennung` "Z") of the project
// chain, laid out like the layout's "ZwSummary" band. It has no typing field: the sum over its
// stretch of the chain (SubtotalRange.h) is shown read-only, computed again at loading, at every
// focus and save and whenever the editor refreshes the page's subtotals, and written to the
// record's `Gesamt` at every save. The range is read from the record and written back unchanged.
//
// The chain view is shared with the page and the other bands: a computation moves it, so the band
// reads its own record again before it writes it. Main thread only.

#include <QString>
#include <cstdint>
#include <vector>

#include "editor/core/SubtotalRange.h"
#include "editor/forms/HeadBands.h"
#include "editor/forms/WKCustomBand.h"

class QLineEdit;
class TVAccess;
class TWKNumEdit;

namespace editor {

class TWKZwischenSumBand : public TWKCustomBand {
 public:
  static constexpr int kMaxShapes = 20;
  static constexpr int kMaxLabels = 20;

  TWKZwischenSumBand(QWidget* page, print::TWKPageSizeController* pageSizes);

  // Binds the band to the record at chainPosition of chain (0: a new subtotal) and reads its range
  // and supplement flag. endMarker: the record the subtotal stands behind (the page builder gives
  // the record's `Vor`, the insert command the active band's record); kept from the first load
  // that gives one. project: the head record of the open project, standing on it.
  void LoadSubtotal(TVAccess* chain, int chainPosition, int endMarker, const QString& projectNo,
                    TVAccess* project);
  // Computes the sum and shows it; 0 without a number field, and 0 shown when the computation
  // fails.
  double ShowSubtotal();
  // The sum over the band's stretch of the chain; 0 without a number field.
  double ComputeSubtotal();

  void SetFocus() override;
  void FillRecord(TVAccess& access) override;
  void SaveBand() override;

  const SubtotalRange& Range() const { return range_; }
  bool Supplement() const { return supplement_; }
  uint32_t ChainStart() const { return chainStart_; }
  uint32_t EndMarker() const { return endMarker_; }
  // The last computation's walk.
  const SubtotalSum& LastWalk() const { return lastWalk_; }
  // Nil when the layout has no "Zwischensumme" element.
  TWKNumEdit* NumberField() const { return number_; }
  QLineEdit* FocusEdit() const { return focusEdit_; }
  const TWKLayoutCopies& Copies() const { return copies_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Reads the band's record again and puts the sum into its `Gesamt` (not stored).
  void PutSumIntoRecord(double sum);

  TVAccess* project_ = nullptr;
  SubtotalRange range_;
  bool supplement_ = false;
  uint32_t chainStart_ = 0;
  uint32_t endMarker_ = 0;
  bool endMarkerSet_ = false;
  SubtotalSum lastWalk_;
  TWKNumEdit* number_ = nullptr;
  QLineEdit* focusEdit_ = nullptr;
  TWKLayoutCopies copies_;
};

// Registers the subtotal band for layout records of type 12 in the editor's registry.
void RegisterSubtotalBand();

}  // namespace editor
