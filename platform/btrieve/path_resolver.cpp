#include "path_resolver.h"

#include "PathLookup.h"
#include "btrieve_api.h"

namespace btrieve {

int16_t ResolvePath(std::string_view given, PathUse use, std::string* hostPath) {
  if (given.empty() || given.size() > 255) return status::kInvalidFileName;
  std::string path(given);
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.back() == '/') return status::kInvalidFileName;

  const files::PathMatch match = files::FindPath(path, files::EntryKind::kAny);
  if (match.missing != std::string::npos) {
    // Only the file itself may be missing, and only when it is about to be created.
    if (path.find('/', match.missing) != std::string::npos) return status::kDirectoryError;
    if (use == PathUse::kOpen) return status::kFileNotFound;
  } else if (match.directory) {
    return status::kInvalidFileName;
  }
  *hostPath = match.path;
  return status::kSuccess;
}

}  // namespace btrieve
