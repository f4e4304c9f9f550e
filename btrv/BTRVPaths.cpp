#include "BTRVPaths.h"

#include <algorithm>

#include "PathLookup.h"
#include "SameText.h"

namespace btrv_paths {

bool EqualNoCase(std::string_view a, std::string_view b) {
  return files::SameText(a, b, files::Fold::kAscii);
}

bool FindEntry(const std::string& dir, const std::string& name, bool directory, std::string* path) {
  return files::FindEntry(dir, name,
                          directory ? files::EntryKind::kDirectory : files::EntryKind::kFile, path);
}

bool ResolveDirectory(std::string name, std::string* folder) {
  std::replace(name.begin(), name.end(), '\\', '/');
  files::PathMatch match = files::FindPath(name, files::EntryKind::kDirectory);
  if (match.missing != std::string::npos) return false;
  if (!match.path.empty() && match.path.back() != '/') match.path += '/';
  *folder = std::move(match.path);
  return true;
}

bool FileExists(std::string name) {
  if (name.empty() || name.back() == '/' || name.back() == '\\') return false;
  std::replace(name.begin(), name.end(), '\\', '/');
  return files::FindPath(name, files::EntryKind::kFile).missing == std::string::npos;
}

}  // namespace btrv_paths
