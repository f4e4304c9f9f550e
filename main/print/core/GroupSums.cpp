/*
 * Adds nothing to the bind target; a call has no effect.
 */
#include "print/core/DocPrintBinders.h"

namespace print {

void BindGroupSums(TDocBindTarget&) {}

}  // namespace print
