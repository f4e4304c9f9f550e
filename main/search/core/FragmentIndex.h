// The loaded or built fragment index of one data area: line i of the search text belongs to
// position i. A snapshot is never changed once made; the fragment module swaps it whole on the main
// thread after a load or a build, and a running search keeps the one it began with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TFragmentIndex {
  std::vector<std::string> Lines;  // Windows-1252 bytes, as the index file holds them
  std::vector<int32_t> Positions;  // the records' physical positions, 1..2^31-1

  size_t Count() const { return Lines.size(); }
};

using TFragmentSnapshot = std::shared_ptr<const TFragmentIndex>;

// An empty index, shared.
TFragmentSnapshot EmptyFragmentIndex();
