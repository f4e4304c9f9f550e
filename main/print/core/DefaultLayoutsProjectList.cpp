/*
 * Supplies the project list layouts as an empty-brace set, reading no shared state.
 */
#include "print/core/DefaultLayoutSets.h"

namespace print {

TDefaultLayoutSet ProjectListLayouts() {
  return {};
}

}  // namespace print
