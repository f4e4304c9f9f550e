/*
 * Returns at once and leaves the bind target as it was.
 */
#include "print/core/DocPrintBinders.h"

namespace print {

void BindSettlement(TDocBindTarget&) {}

}  // namespace print
