/*
 * Binds no values; the target passes through unchanged.
 */
#include "print/core/DocPrintBinders.h"

namespace print {

void BindPaymentTerms(TDocBindTarget&) {}

}  // namespace print
