// Paths as the suite's own files write them (the data-directory file, the firm file): Windows
// spelling with "\" as separator, drive letters ("X:\DATA\") and any letter case. MapWinPath turns
// such a text into the path of the host:
//   - every "\" becomes "/", and runs of separators collapse to one;
//   - a drive "X:" at the start is replaced by the folder the drive map gives for X; a path with a
//     drive that is not in the map, or a UNC path ("\\server\share"), keeps its text (with "/")
//     and is reported as not mapped;
//   - letter case is never changed; instead every component that exists on disk is spelled as on
//     disk, so that "DATA\BASE\" finds the folder "data/base" (components that do not exist, such
//     as a file about to be created, keep their spelling).
// A relative path stays relative (to the current folder); a trailing separator is kept.
//
// The drive map comes from the settings and is set once at start-up, before other threads run.
#pragma once

#include <QChar>
#include <QMap>
#include <QString>

// Upper-case drive letter -> host folder.
using TDriveMap = QMap<QChar, QString>;

void SetDriveMap(const TDriveMap& map);
const TDriveMap& CurrentDriveMap();

// The host path of path. With mapped, reports whether the path could be expressed on the host:
// false for an unknown drive or a UNC path.
QString MapWinPath(const QString& path, const TDriveMap& map, bool* mapped = nullptr);
QString MapWinPath(const QString& path, bool* mapped = nullptr);

// True when the path names a drive ("X:") or starts with a separator (UNC or root), that is when it
// is not relative to some folder.
bool IsRootedWinPath(const QString& path);

// A host path with every existing component spelled as on disk (exact match first, then a match
// without regard to ASCII case).
QString FindExistingPath(const QString& hostPath);
