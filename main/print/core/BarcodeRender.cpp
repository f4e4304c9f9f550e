/*
 * Yields an empty list of page items for every barcode element, text and box.
 */
#include "print/core/BarcodeRender.h"

namespace print {

std::vector<TPageItem> RenderBarcode(const TWKBarcode& element, const QString& text,
                                     const QRectF& box) {
  (void)element;
  (void)text;
  (void)box;
  return {};
}

}  // namespace print
