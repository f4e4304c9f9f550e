// Names compared without regard to letter case, the one rule for the whole suite.
#pragma once

#include <string_view>

namespace files {

// kAscii folds the letters A..Z only, as names on disk are matched. kLatin1 also folds the Latin-1
// capitals of UTF-8 text (C3 80..C3 9E without the multiplication sign C3 97: Ä/ä, Ö/ö, ...), as
// field, index and table names compare. Either way a text only equals one of the same length.
enum class Fold { kAscii, kLatin1 };

bool SameText(std::string_view a, std::string_view b, Fold fold = Fold::kLatin1);

}  // namespace files
