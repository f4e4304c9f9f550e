/*
 * Hands out one shared empty index, created on first call.
 */
#include "search/core/FragmentIndex.h"

TFragmentSnapshot EmptyFragmentIndex() {
  static const TFragmentSnapshot empty = std::make_shared<const TFragmentIndex>();
  return empty;
}
