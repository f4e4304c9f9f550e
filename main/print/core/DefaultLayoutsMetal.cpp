/*
 * Supplies the metal layouts as a set built from empty braces.
 */
#include "print/core/DefaultLayoutSets.h"

namespace print {

TDefaultLayoutSet MetalLayouts() {
  return {};
}

}  // namespace print
