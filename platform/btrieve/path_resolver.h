// Maps a data file name as the suite gives it (backslashes or slashes, any letter case, as files
// copied from elsewhere arrive) to the host path of an existing file, or to the path a new file
// gets. Each existing component is matched exactly first, then without regard to ASCII case
// (PathLookup.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace btrieve {

enum class PathUse { kOpen, kCreate };

// 0 with the host path; 11 for an empty or unusable name, 12 when the file is missing (kOpen), 35
// when its directory is missing.
int16_t ResolvePath(std::string_view given, PathUse use, std::string* hostPath);

}  // namespace btrieve
