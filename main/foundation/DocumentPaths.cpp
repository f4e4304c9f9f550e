#include "DocumentPaths.h"

#include <QFileInfo>

#include "BTRVPaths.h"

namespace {

QString Normalized(QString path) {
  path.replace(u'\\', u'/');
  return path;
}

// After Normalized: "/x", "//server/x" and Windows drive names "X:..." count as absolute.
bool IsAbsolute(const QString& path) {
  return path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':');
}

QString WithSeparator(QString dir) {
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

// The path itself when it exists or cannot be looked up, else the existing file whose name differs
// only in letter case.
QString FindWhateverCase(const QString& path) {
  if (path.contains(QChar(0))) return path;  // names no file; the system would cut it short
  if (QFileInfo::exists(path)) return path;
  const qsizetype slash = path.lastIndexOf(u'/');
  const QString file = path.mid(slash + 1);
  if (file.isEmpty()) return path;
  std::string folder, found;
  if (!btrv_paths::ResolveDirectory(path.left(slash + 1).toStdString(), &folder)) return path;
  if (!btrv_paths::FindEntry(folder, file.toStdString(), false, &found)) return path;
  return QString::fromStdString(found);
}

QString Expand(const QString& name, const QString& rootDir, const QString& pfad5, bool again) {
  const QString n = Normalized(name);
  if (IsAbsolute(n)) return FindWhateverCase(n);
  const QString root = WithSeparator(Normalized(rootDir));
  const QString p = Normalized(pfad5);
  QString dir;
  if (p.isEmpty())
    dir = root + QStringLiteral("DATA/DOC/");
  else if (IsAbsolute(p))
    dir = WithSeparator(p);
  else
    dir = WithSeparator(root + p);
  const QString result = dir + n;
  // Names stored with the default folder in front would get it twice; such a name is taken by its
  // bare file name. Once only: a root folder that itself holds the pattern would repeat it forever.
  if (!again && result.contains(QLatin1String("data/doc/data/doc"), Qt::CaseInsensitive))
    return Expand(n.mid(n.lastIndexOf(u'/') + 1), rootDir, pfad5, true);
  return FindWhateverCase(result);
}

}  // namespace

QString StripDocumentPath(const QString& name, const QString& pfad5) {
  const QString n = Normalized(name);
  const QString p = WithSeparator(Normalized(pfad5));
  if (p.isEmpty() || !n.startsWith(p, Qt::CaseInsensitive)) return n;
  return n.mid(p.size());
}

QString ExpandDocumentPath(const QString& name, const QString& rootDir, const QString& pfad5) {
  return Expand(name, rootDir, pfad5, false);
}

QString AddDocExtension(const QString& name) {
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    const QChar c = name[i];
    if (c == u'.') return name;
    if (c == u'/' || c == u'\\' || c == u':') break;
  }
  return name + QStringLiteral(".doc");
}
