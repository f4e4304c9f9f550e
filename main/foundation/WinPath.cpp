/*
 * Turns a Windows-style path into a host path, first as pure text (separators, drive, collapsing)
 * and then by a lookup on disk that corrects the letter case. The drive map is one function-local
 * static, written by SetDriveMap and used by the MapWinPath overload that takes no map. Paths that
 * cannot be mapped skip the disk lookup.
 */
#include "WinPath.h"

#include <string>

#include "PathLookup.h"

namespace {

TDriveMap& DriveMap() {
  static TDriveMap map;
  return map;
}

bool HasDrive(const QString& path) {
  return path.size() >= 2 && path[1] == u':' && path[0].unicode() < 128 && path[0].isLetter();
}

// Runs of "/" become one; a leading pair (UNC) stays.
QString CollapseSeparators(const QString& path) {
  QString result;
  result.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    // The i == 1 test spares only the second character: "///a//b" becomes "//a/b".
    if (path[i] == u'/' && result.endsWith(u'/') && !(i == 1 && path[0] == u'/')) continue;
    result += path[i];
  }
  return result;
}

}  // namespace

void SetDriveMap(const TDriveMap& map) {
  TDriveMap upper;
  for (auto it = map.cbegin(); it != map.cend(); ++it) upper.insert(it.key().toUpper(), it.value());
  DriveMap() = upper;
}

const TDriveMap& CurrentDriveMap() {
  return DriveMap();
}

bool IsRootedWinPath(const QString& path) {
  return HasDrive(path) || path.startsWith(u'\\') || path.startsWith(u'/');
}

QString MapWinPath(const QString& path, bool* mapped) {
  return MapWinPath(path, CurrentDriveMap(), mapped);
}

QString MapWinPath(const QString& path, const TDriveMap& map, bool* mapped) {
  QString p = path;
  p.replace(u'\\', u'/');
  // Decided before the drive is replaced, so a mapped folder that itself starts with "//" does not
  // count as UNC.
  bool ok = !p.startsWith(QLatin1String("//"));
  if (HasDrive(p)) {
    const QString folder = map.value(p[0].toUpper());
    if (folder.isEmpty()) {
      ok = false;
    } else {
      // The added "/" also serves "X:DATA"; for "X:/DATA" the double separator is collapsed below.
      p = folder + u'/' + p.mid(2);
    }
  }
  p = CollapseSeparators(p);
  if (mapped) *mapped = ok;
  return ok ? FindExistingPath(p) : p;
}

QString FindExistingPath(const QString& hostPath) {
  if (hostPath.isEmpty() || hostPath.contains(QChar(0))) return hostPath;
  const std::string path = hostPath.toStdString();
  // The final component a file first, then a folder.
  files::PathMatch match = files::FindPath(path, files::EntryKind::kFile);
  if (match.missing != std::string::npos && path.find('/', match.missing) == std::string::npos)
    match = files::FindPath(path, files::EntryKind::kDirectory);
  return QString::fromStdString(match.path);
}
