/*
 * Helps document management with file types, document names and new files. BuildFileTypeList makes
 * a table of text lines whose fields are parted by "?"; CopyFileTypeColumn and LookupFileType read
 * it back through FieldOfColumn, so the line layout and that mapping must change together.
 * StripDocFileName and ExpandDocFileName take a name out of and back into the document directory,
 * both working on names with forward slashes. CreateEmptyFile relies on TemplatesFolder and
 * reports a failed creation through the message service.
 */
#include "DesktopFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>

#include "DesktopEntries.h"
#include "DesktopFileManager.h"
#include "MessageService.h"
#include "PathLookup.h"

namespace desktop {

const char* const kDocumentExtensions =
    "|.arj|.bmp|.doc|.docx|.dwg|.dxf|.gif|.htm|.html|.jpg|.pcx|.pdf|.ppt|.rar|.rtf|.tga|.tif|.txt|"
    ".xls|.xlsx|.zip|.odt|.odm|.ods|.odg|.odp|.odf|.odb|.sxw|.sxg|.sxc|.sxi|.sxd|.sxm|";
const char* const kExcludedExtensions = "|.bat|.com|.dll|.exe|.inf|.pif|.reg|.scr|.vbs|";
const char* const kUnknownApplication = "(Zugehörige Applikation unbekannt)";

namespace {

QString Normalized(QString path) {
  path.replace(u'\\', u'/');
  return path;
}

// "/x", "//server/x" and Windows drive names "X:..." count as absolute.
bool IsAbsolute(const QString& path) {
  return path.startsWith(u'/') || (path.size() >= 2 && path[1] == u':');
}

QString WithSeparator(QString dir) {
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir;
}

// The host spelling of every component that exists; drive and server names have no host folder
// to look in and stay as given.
QString FoundWhateverCase(const QString& path) {
  if (path.contains(QChar(0)) || path.startsWith(QLatin1String("//")) ||
      (path.size() >= 2 && path[1] == u':'))
    return path;
  const files::PathMatch match = files::FindPath(path.toStdString(), files::EntryKind::kAny);
  QString found = QString::fromStdString(match.path);
  if (path.endsWith(u'/') && !found.endsWith(u'/')) found += u'/';
  return found;
}

QStringList Extensions(const QString& list) {
  QStringList out;
  for (const QString& ext : list.split(u'|', Qt::SkipEmptyParts)) {
    const QString lower = ext.trimmed().toLower();
    if (!lower.isEmpty() && !out.contains(lower)) out << lower;
  }
  return out;
}

// Field of a table line by the column numbering of CopyFileTypeColumn.
int FieldOfColumn(int column) {
  // Column and field numbers differ because a line is stored as extension, id, description, Exec:
  // column 2 (Exec) is field 4. 0 stands for an unknown column, and ExtractField gives an empty
  // string for it.
  switch (column) {
    case 1:
      return 1;
    case 2:
      return 4;
    case 3:
      return 3;
    case 4:
      return 2;
  }
  return 0;
}

void ShowNotCreated(MessageService& messages, const QString& file) {
  messages.Show(MessageKind::Error, QStringLiteral("Fehler"),
                QStringLiteral("Datei konnte nicht angelegt werden!\nDateiname: ") + file);
}

}  // namespace

QString ExtractField(const QString& text, QChar separator, int n) {
  if (n < 1) return {};
  return text.split(separator).value(n - 1);
}

QString ExtractPart(const QString& text, QChar separator, int n) {
  return ExtractField(text, separator, n);
}

QStringList BuildFileTypeList(const QString& include, const QString& exclude) {
  const QStringList excluded = Extensions(exclude);
  QStringList extensions;
  QStringList types;
  const QMimeDatabase mimes;
  for (const QString& ext : Extensions(include)) {
    if (excluded.contains(ext) || !ext.startsWith(u'.')) continue;
    // The x makes a file name out of the bare extension; MatchExtension decides by name alone, so
    // no such file has to exist. The default type means that no pattern matched.
    const QMimeType type = mimes.mimeTypeForFile(u'x' + ext, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) continue;
    extensions << ext;
    types << type.name();
  }
  // One query per type: .htm and .html, .jpg and .jpeg share theirs.
  QStringList distinct;
  for (const QString& type : types)
    if (!distinct.contains(type)) distinct << type;
  // The ids come back in the order of distinct, and indexOf below leads from an extension to its
  // id. For .htm, .html and .pdf, types has three items, distinct two, and index 0 serves the
  // first two extensions.
  const QStringList ids = DefaultEntryIds(distinct);

  QStringList list;
  for (qsizetype i = 0; i < extensions.size(); ++i) {
    const QString id = ids.value(distinct.indexOf(types[i]));
    const std::optional<DesktopEntry> entry = FindDesktopEntry(id);
    if (!entry || entry->exec.isEmpty()) continue;
    const QString comment = mimes.mimeTypeForName(types[i]).comment();
    // "?" separates the fields; a description or command holding one would shift them.
    QString exec = entry->exec;
    if (exec.contains(u'?') || comment.contains(u'?')) continue;
    list << extensions[i] + u'?' + id + u'?' + comment + u'?' + exec;
  }
  return list;
}

void CopyFileTypeColumn(const QStringList& source, QStringList& target, int column) {
  const int field = FieldOfColumn(column);
  if (field == 0) return;
  for (const QString& line : source) {
    const QString value = ExtractField(line, u'?', field);
    if (!value.isEmpty()) target << value;
  }
}

QString LookupFileType(const QStringList& list, int keyColumn, int valueColumn,
                       const QString& key) {
  const int keyField = FieldOfColumn(keyColumn);
  const int valueField = FieldOfColumn(valueColumn);
  for (const QString& line : list) {
    if (ExtractField(line, u'?', keyField).compare(key, Qt::CaseInsensitive) == 0)
      return ExtractField(line, u'?', valueField);
  }
  return QString::fromUtf8(kUnknownApplication);
}

QString StripDocFileName(const QString& name, const QString& pfad5) {
  const QString n = Normalized(name);
  // The closing slash limits the match to whole folder names: Doc does not strip anything from
  // Docs/a.doc. With pfad5 D:\Doc the name d:\doc\x\a.doc becomes x/a.doc.
  const QString p = WithSeparator(Normalized(pfad5));
  if (p.isEmpty() || !n.startsWith(p, Qt::CaseInsensitive)) return n;
  return n.mid(p.size());
}

QString ExpandDocFileName(const QString& name, const QString& rootDir, const QString& pfad5) {
  const QString n = Normalized(name);
  if (IsAbsolute(n)) return FoundWhateverCase(n);
  // For rootDir /srv/app, pfad5 Texte and name a.doc the path is /srv/app/Texte/a.doc, before its
  // letter case is matched to the disk.
  const QString root = WithSeparator(Normalized(rootDir));
  const QString p = Normalized(pfad5);
  QString dir;
  if (p.isEmpty())
    dir = root + QStringLiteral("DATA/DOC/");
  else if (IsAbsolute(p))
    dir = WithSeparator(p);
  else
    dir = WithSeparator(root + p);
  return FoundWhateverCase(dir + n);
}

QString AddDefaultExt(const QString& name) {
  // Walks back from the end and stops at a separator, so a dot in a folder name is no extension.
  // The length includes the dot: .docx counts 5 and stays, while plan.version2 counts 9 and
  // becomes plan.version2.doc. A closing dot counts 1 and leaves the name unchanged.
  for (qsizetype i = name.size() - 1; i >= 0; --i) {
    const QChar c = name[i];
    if (c == u'.') return name.size() - i > 6 ? name + QStringLiteral(".doc") : name;
    if (c == u'/' || c == u'\\' || c == u':') break;
  }
  return name + QStringLiteral(".doc");
}

QString TemplatesFolder() {
  const QString home = QDir::homePath();
  QFile dirs(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
             QStringLiteral("/user-dirs.dirs"));
  if (!dirs.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
  QTextStream in(&dirs);
  in.setEncoding(QStringConverter::Utf8);
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (!line.startsWith(QLatin1String("XDG_TEMPLATES_DIR="))) continue;
    QString value = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
      value = value.mid(1, value.size() - 2);
    // A value that starts with neither $HOME nor a slash gives no folder; the first
    // XDG_TEMPLATES_DIR line decides, and later ones are not read.
    if (value.startsWith(QLatin1String("$HOME")))
      value = home + value.mid(5);
    else if (!value.startsWith(u'/'))
      return {};
    // The home folder itself means "no templates folder": every file there would be a template.
    if (QDir::cleanPath(value) == QDir::cleanPath(home)) return {};
    return WithSeparator(QDir::cleanPath(value));
  }
  return {};
}

bool CreateEmptyFile(const QString& file, MessageService& messages) {
  const QString name = file.trimmed();
  if (name.isEmpty()) return false;
  const QString suffix = QFileInfo(name).suffix();
  QString source;
  const QString folder = TemplatesFolder();
  if (!folder.isEmpty() && !suffix.isEmpty()) {
    // Sorted by name, so the choice is predictable when several templates share the extension.
    QStringList templates = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (const QString& candidate : templates) {
      if (QFileInfo(candidate).suffix().compare(suffix, Qt::CaseInsensitive) == 0) {
        source = folder + candidate;
        break;
      }
    }
  }
  if (!source.isEmpty()) {
    // QFile::copy does not overwrite, so an existing target fails here. A failed copy is reported
    // and does not fall back to an empty file.
    if (QFile::copy(source, name)) return true;
    ShowNotCreated(messages, name);
    return false;
  }
  QFile out(name);
  // NewOnly lets open fail when the file exists, so checking and creating are one step with no gap
  // in between for another program.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
    ShowNotCreated(messages, name);
    return false;
  }
  return true;
}

bool ShowFileProperties(const QString& file, TFileManager& files) {
  if (!QFileInfo::exists(file)) return false;
  return files.ShowProperties(file);
}

}  // namespace desktop
