// Fuzz target of the fragment pair reader: the input is an index file, a zero byte and a position
// file. A pair is refused, or it is an index of as many lines as positions, each position in
// 1..2^31-1, that written out with CR LF reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "search/core/FragmentIndexFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view lines = input.substr(0, split);
  const std::string_view positions =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const TFragmentReadResult read = ParseFragmentIndex(lines, positions);
  const TFragmentIndex& index = *read.Index;
  if (index.Lines.size() != index.Positions.size()) abort();
  if (read.Result != TFragmentReadResult::Loaded) {
    if (index.Count() != 0) abort();
    return 0;
  }
  std::string writtenLines;
  std::string writtenPositions;
  for (size_t i = 0; i < index.Count(); ++i) {
    if (index.Positions[i] < 1) abort();
    if (index.Lines[i].find_first_of("\r\n") != std::string::npos) abort();
    writtenLines += index.Lines[i] + "\r\n";
    writtenPositions += std::to_string(index.Positions[i]) + "\r\n";
  }
  const TFragmentReadResult again = ParseFragmentIndex(writtenLines, writtenPositions);
  if (again.Result != TFragmentReadResult::Loaded || again.Index->Lines != index.Lines ||
      again.Index->Positions != index.Positions)
    abort();
  return 0;
}
