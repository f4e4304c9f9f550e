#include "BTRVPaths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

namespace btrv_paths {
namespace {

bool IsKind(const std::string& path, bool directory) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

// Walks the components of `name`; the last one must be a directory when `lastIsDirectory`.
bool Walk(std::string name, bool lastIsDirectory, std::string* result) {
  std::replace(name.begin(), name.end(), '\\', '/');
  std::string current = !name.empty() && name.front() == '/' ? "/" : "";
  size_t start = 0;
  std::string last;
  while (start < name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (end > start) {
      const bool isLast = name.find_first_not_of('/', end) == std::string::npos;
      std::string found;
      if (!FindEntry(current, name.substr(start, end - start), !isLast || lastIsDirectory, &found))
        return false;
      if (isLast && !lastIsDirectory) {
        *result = found;
        return true;
      }
      current = found + "/";
    }
    start = end + 1;
  }
  if (!lastIsDirectory) return false;
  *result = current;
  return true;
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

bool FindEntry(const std::string& dir, const std::string& name, bool directory, std::string* path) {
  if (IsKind(dir + name, directory)) {
    *path = dir + name;
    return true;
  }
  if (name == "." || name == "..") return false;
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::string best;
  while (dirent* e = ::readdir(d)) {
    const std::string_view n(e->d_name);
    if (EqualNoCase(n, name) && IsKind(dir + std::string(n), directory) &&
        (best.empty() || n < best))
      best = n;
  }
  ::closedir(d);
  if (best.empty()) return false;
  *path = dir + best;
  return true;
}

bool ResolveDirectory(std::string name, std::string* folder) {
  return Walk(std::move(name), true, folder);
}

bool FileExists(std::string name) {
  std::string path;
  if (name.empty() || name.back() == '/' || name.back() == '\\') return false;
  return Walk(std::move(name), false, &path);
}

}  // namespace btrv_paths
