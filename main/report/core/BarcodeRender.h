#pragma once
// A barcode element's bars as display-list items, drawn from the barcode library's vector output
// at the element's type and options, so every output paints the same bars.

#include <QRectF>
#include <QString>
#include <vector>

#include "report/core/ReportPages.h"

namespace print {

// The items of the barcode for `text` in `box` (tenths of a millimetre on the page). Empty when
// the text is empty or the type cannot encode it (the element then prints nothing).
std::vector<TPageItem> RenderBarcode(const TWKBarcode& element, const QString& text,
                                     const QRectF& box);

}  // namespace print
