// File names as the suite gives them (backslashes or slashes, any letter case, as data copied from
// elsewhere arrives), found on the host the way the engine finds them: each component exactly
// first, then the smallest name that matches it without regard to ASCII case.
#pragma once

#include <string>
#include <string_view>

namespace btrv_paths {

bool EqualNoCase(std::string_view a, std::string_view b);

// `dir` (empty or ending in "/") + the entry named `name` that is a directory (or a regular file).
bool FindEntry(const std::string& dir, const std::string& name, bool directory, std::string* path);

// The host folder of a directory name, ending in "/" (empty for the current folder); false when it
// does not exist.
bool ResolveDirectory(std::string name, std::string* folder);

// Whether a regular file of that name exists.
bool FileExists(std::string name);

}  // namespace btrv_paths
