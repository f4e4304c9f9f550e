#include "SameText.h"

#include <cstdint>

namespace files {
namespace {

// The folded value of the character at i, which moves past it: an ASCII letter alone, or with
// kLatin1 a UTF-8 pair of C3 and a continuation byte (the pair is compared as one).
uint32_t FoldNext(std::string_view s, size_t& i, Fold fold) {
  const unsigned char c = static_cast<unsigned char>(s[i++]);
  if (c >= 'A' && c <= 'Z') return c + ('a' - 'A');
  if (fold == Fold::kLatin1 && c == 0xC3 && i < s.size()) {
    unsigned char d = static_cast<unsigned char>(s[i]);
    if (d >= 0x80 && d <= 0xBF) {
      ++i;
      if (d <= 0x9E && d != 0x97) d += 0x20;
      return 0xC300u | d;
    }
  }
  return c;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b, Fold fold) {
  if (a.size() != b.size()) return false;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (FoldNext(a, i, fold) != FoldNext(b, j, fold)) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace files
