#include <QDir>

#include "ControllSettings.h"
#include "WinPath.h"

QString TControllSettings::GetWinDir(int kind) {
  switch (kind) {
    case 2:
      return QDir::tempPath() + u'/';
    case 3:
      return QDir::currentPath();
    default:
      return {};
  }
}

QString TControllSettings::GetFirmPath(int n) const {
  if (n < 1 || n > int(firm_.FirmPaths.size())) return {};
  const QString& entry = firm_.FirmPaths[size_t(n - 1)];
  if (IsRootedWinPath(entry)) return MapWinPath(entry);
  return MapWinPath((environment_.RootDir + entry).left(192));
}
