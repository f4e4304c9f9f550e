/*
 * Takes the bind target and returns without binding anything to it.
 */
#include "print/core/DocPrintBinders.h"

namespace print {

void BindPageFrame(TDocBindTarget&) {}

}  // namespace print
