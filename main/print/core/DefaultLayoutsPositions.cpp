/*
 * Supplies the position layouts, a set created anew per call from empty braces.
 */
#include "print/core/DefaultLayoutSets.h"

namespace print {

TDefaultLayoutSet PositionLayouts() {
  return {};
}

}  // namespace print
