// File names as the suite gives them (any letter case, as data copied from other systems arrives)
// found on the host: each component by its very name first, else by the smallest name that equals
// it without regard to ASCII case, so that the choice is stable when several do.
#pragma once

#include <string>
#include <string_view>

namespace files {

// kFile: a regular file; kAny: whatever exists under the name.
enum class EntryKind { kFile, kDirectory, kAny };

// `dir` (empty for the current folder, or ending in "/") followed by the name of the entry of `dir`
// that matches `name` and is of `kind`. "." and ".." match only as they are.
bool FindEntry(const std::string& dir, std::string_view name, EntryKind kind, std::string* path);

struct PathMatch {
  // The host spelling of the components found, one "/" after each folder ("/" first for an
  // absolute path); after a missing component, the rest of the path as given.
  std::string path;
  // Where in the given path the first missing component starts; npos when all were found.
  size_t missing = std::string::npos;
  // Whether the final component found is a folder.
  bool directory = false;
};

// Looks up the components of a "/"-separated path in turn, each in the folder the ones before it
// resolved to: a component followed by "/" as a folder, the final one as `last`. Runs of "/" count
// as one.
PathMatch FindPath(std::string_view path, EntryKind last);

}  // namespace files
