/*
 * Reads login settings and start options and writes the lists of the SYSTEM folder. Paths are
 * built below rootDir with forward slashes and go through FindExistingPath before a file is read
 * or written.
 */
#include "LoginFiles.h"

#include "DataDirFiles.h"
#include "IniFile.h"
#include "WinPath.h"

namespace {

// "C:\Werkora" becomes "C:/Werkora/". An empty path stays empty, so what is appended to it remains
// relative instead of starting at "/".
QString WithSlash(QString path) {
  path.replace(u'\\', u'/');
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

}  // namespace

QString ReadSystemSetting(const QString& rootDir, const QString& section, const QString& key) {
  const IniFile ini(FindExistingPath(WithSlash(rootDir) + QStringLiteral("SYSTEM/Werkora.ini")));
  return ini.ReadString(section, key);
}

QString ReadInitialUserName(const QString& rootDir) {
  const QString name =
      ReadSystemSetting(rootDir, QStringLiteral("Login"), QStringLiteral("InitialUser"))
          .trimmed()
          .left(15);
  return name.isEmpty() ? QStringLiteral("Admin") : name;
}

QString StartOption(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments) {
    // The first match ends the search: with "M" ahead of "m=Nord" the result is empty. "max=1"
    // does not match "m", since no "=" follows the name.
    if (argument.compare(name, Qt::CaseInsensitive) == 0) return {};
    if (argument.size() > name.size() && argument[name.size()] == u'=' &&
        argument.left(name.size()).compare(name, Qt::CaseInsensitive) == 0)
      return argument.mid(name.size() + 1);
  }
  return {};
}

bool SaveSystemList(const QString& rootDir, const QString& fileName, const QStringList& lines,
                    QString& error) {
  return WriteDataDirFile(
      FindExistingPath(WithSlash(rootDir) + QStringLiteral("SYSTEM/") + fileName), lines, error);
}
