/*
 * Leaves the bind target it is given untouched and binds nothing.
 */
#include "print/core/DocPrintBinders.h"

namespace print {

void BindDocumentTotals(TDocBindTarget&) {}

}  // namespace print
