#include "path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "btrieve_api.h"

namespace btrieve {
namespace {

bool Exists(const std::string& p, bool* isDir) {
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) return false;
  *isDir = S_ISDIR(st.st_mode);
  return true;
}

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

// The entry of `dir` that matches `name` without regard to case; the smallest such name when
// several do, so that the choice is stable.
bool FindNoCase(const std::string& dir, std::string_view name, std::string* found) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool any = false;
  while (dirent* e = ::readdir(d)) {
    std::string_view n(e->d_name);
    if (n == "." || n == "..") continue;
    if (EqualNoCase(n, name) && (!any || n < *found)) {
      *found = std::string(n);
      any = true;
    }
  }
  ::closedir(d);
  return any;
}

}  // namespace

int16_t ResolvePath(std::string_view given, PathUse use, std::string* hostPath) {
  if (given.empty() || given.size() > 255) return status::kInvalidFileName;
  std::string path(given);
  for (char& c : path)
    if (c == '\\') c = '/';
  const bool absolute = path.front() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.emplace_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (parts.empty() || path.back() == '/') return status::kInvalidFileName;

  std::string current = absolute ? "/" : "";
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    const std::string& part = parts[i];
    std::string candidate = current + part;
    bool isDir = false;
    bool found = part == "." || part == ".." ? Exists(candidate, &isDir) : false;
    if (!found) {
      found = Exists(candidate, &isDir);
      std::string match;
      if (!found && FindNoCase(current, part, &match)) {
        candidate = current + match;
        found = Exists(candidate, &isDir);
      }
    }
    if (!last) {
      if (!found || !isDir) return status::kDirectoryError;
      current = candidate + "/";
      continue;
    }
    if (found && isDir) return status::kInvalidFileName;
    if (!found && use == PathUse::kOpen) return status::kFileNotFound;
    *hostPath = found ? candidate : current + part;
    return status::kSuccess;
  }
  return status::kInvalidFileName;
}

}  // namespace btrieve
