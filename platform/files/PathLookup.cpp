/*
 * Resolves names to their host spelling by asking the file system afresh on each call. FindPath
 * walks a path from left to right and hands each component to FindEntry, which tries the exact
 * name and then scans the folder. The spelling found becomes the folder for the next component, so
 * the first miss ends the walk.
 */
#include "PathLookup.h"

#include <filesystem>
#include <system_error>

#include "SameText.h"

namespace files {
namespace {

namespace fs = std::filesystem;

bool IsKind(const std::string& path, EntryKind kind, bool* directory = nullptr) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);  // follows links, as opening does
  // A status that can't be read counts as no match, so a dangling link is never found.
  if (ec || !fs::exists(st)) return false;
  if (directory) *directory = fs::is_directory(st);
  switch (kind) {
    case EntryKind::kFile:
      return fs::is_regular_file(st);
    case EntryKind::kDirectory:
      return fs::is_directory(st);
    case EntryKind::kAny:
      return true;
  }
  return false;
}

}  // namespace

bool FindEntry(const std::string& dir, std::string_view name, EntryKind kind, std::string* path) {
  const std::string exact = dir + std::string(name);
  if (IsKind(exact, kind)) {
    *path = exact;
    return true;
  }
  // The iterator never yields "." or "..", and no entry has an empty name, so a scan could find
  // nothing.
  if (name.empty() || name == "." || name == "..") return false;
  std::error_code ec;
  fs::directory_iterator it(dir.empty() ? "." : dir, ec);
  std::string best;
  for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string n = it->path().filename().string();
    // The order is by bytes, so "Kunden.DAT" wins over "kunden.dat". The kind comes last because
    // it costs a file system call.
    if (SameText(n, name, Fold::kAscii) && (best.empty() || n < best) && IsKind(dir + n, kind))
      best = n;
  }
  if (best.empty()) return false;
  *path = dir + best;
  return true;
}

PathMatch FindPath(std::string_view path, EntryKind last) {
  PathMatch match;
  if (!path.empty() && path.front() == '/') match.path = "/";
  size_t start = path.find_first_not_of('/');
  while (start != std::string_view::npos) {
    size_t end = path.find('/', start);
    const bool folder = end != std::string_view::npos;
    if (!folder) end = path.size();
    std::string found;
    if (!FindEntry(match.path, path.substr(start, end - start),
                   folder ? EntryKind::kDirectory : last, &found)) {
      match.missing = start;
      // With no folder "brief.TXT", "texte/brief.TXT/x" gives missing 6 and "Texte/" followed by
      // "brief.TXT/x".
      match.path += path.substr(start);
      return match;
    }
    match.path = found;
    if (folder) match.path += '/';
    match.directory = folder || IsKind(found, EntryKind::kDirectory);
    start = path.find_first_not_of('/', end);
  }
  return match;
}

}  // namespace files
