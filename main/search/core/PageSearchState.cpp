/*
 * Keeps one state in a function-local static; a reset assigns in place, so references stay valid.
 */
#include "search/core/PageSearchState.h"

TPageSearchState& PageSearchState() {
  static TPageSearchState state;
  return state;
}

void ResetPageSearchState() {
  PageSearchState() = TPageSearchState{};
}
