/*
 * Turns desktop entry files into DesktopEntry values and runs their command lines for a document.
 * OpenDocument checks the file, gets the default entry id of its MIME type from xdg-mime, resolves
 * the id to an entry and hands it to StartAndWait, which builds the arguments with ExecArguments
 * and stays in a local event loop until the program ends. EntriesForType instead scans the
 * applications folders and filters by type. Entries and query results are not kept between calls.
 */
#include "DesktopEntries.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QLocale>
#include <QMimeDatabase>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <vector>

#include "DocumentCheck.h"
#include "MessageService.h"

namespace desktop {
namespace {

const QString kCaption = QStringLiteral("Dokument öffnen");

// The value escapes of the desktop entry format: \s \n \t \r \\.
QString Unescaped(const QString& value) {
  QString out;
  out.reserve(value.size());
  for (qsizetype i = 0; i < value.size(); ++i) {
    const QChar c = value[i];
    if (c != u'\\' || i + 1 == value.size()) {
      out += c;
      continue;
    }
    // The partner is consumed with the backslash, so two backslashes followed by s give a
    // backslash and an s, not a backslash and a blank. An unlisted pair such as \" keeps both
    // characters, and SplitExec resolves it later.
    const QChar next = value[++i];
    if (next == u's')
      out += u' ';
    else if (next == u'n')
      out += u'\n';
    else if (next == u't')
      out += u'\t';
    else if (next == u'r')
      out += u'\r';
    else if (next == u'\\')
      out += u'\\';
    else  // left for the Exec quoting rules
      out += QString(c) + next;
  }
  return out;
}

std::optional<DesktopEntry> ReadEntry(const QString& path, const QString& id) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
  QTextStream in(&file);
  in.setEncoding(QStringConverter::Utf8);
  const QString locale = QLocale().name();  // "de_DE"
  const QString language = locale.section(u'_', 0, 0);
  bool inMain = false;
  QString name, localName, languageName, type;
  DesktopEntry entry;
  entry.id = id;
  bool hidden = false;
  while (!in.atEnd()) {
    const QString line = in.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      // Other groups, such as the desktop actions, carry their own Name and Exec; without this
      // flag they would overwrite the values of the main group.
      inMain = line == u"[Desktop Entry]";
      continue;
    }
    if (!inMain) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    // Only the first = separates, so Exec=env A=1 viewer keeps "env A=1 viewer". Trimming comes
    // before unescaping, which lets a blank written as \s at either end survive.
    const QString value = Unescaped(line.mid(eq + 1).trimmed());
    if (key == u"Name")
      name = value;
    else if (key == QStringLiteral("Name[") + locale + u']')
      localName = value;
    else if (key == QStringLiteral("Name[") + language + u']')
      languageName = value;
    else if (key == u"Exec")
      entry.exec = value;
    else if (key == u"Type")
      type = value;
    else if (key == u"Hidden")
      hidden = value == u"true";
    else if (key == u"MimeType")
      entry.mimeTypes = value.split(u';', Qt::SkipEmptyParts);
  }
  if (hidden || type != u"Application") return std::nullopt;
  entry.name = !localName.isEmpty() ? localName : !languageName.isEmpty() ? languageName : name;
  return entry;
}

// Every entry file below the applications folders, the first of each id.
QList<DesktopEntry> AllEntries() {
  QList<DesktopEntry> entries;
  QSet<QString> seen;
  const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  for (const QString& dir : dirs) {
    QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    std::vector<std::pair<QString, QString>> found;  // id, path: sorted for a stable order
    while (it.hasNext()) {
      const QString path = it.next();
      QString id = QDir(dir).relativeFilePath(path);
      id.replace(u'/', u'-');
      found.emplace_back(id, path);
    }
    std::sort(found.begin(), found.end());
    for (const auto& [id, path] : found) {
      if (seen.contains(id)) continue;
      // Marked before the entry is read: a hidden or unreadable entry in an earlier folder still
      // hides the one of the same id in a later folder, which is how a user can switch off a
      // system entry.
      seen.insert(id);
      if (auto entry = ReadEntry(path, id)) entries << *entry;
    }
  }
  return entries;
}

// The Exec quoting: blanks split, double quotes group; inside quotes \ escapes " ` $ \.
QStringList SplitExec(const QString& exec) {
  QStringList args;
  QString current;
  bool quoted = false;
  // Set by an opening quote, so that an empty quoted argument counts: a "" b gives three
  // arguments, while two blanks in a row give none in between.
  bool any = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec[i];
    if (quoted) {
      if (c == u'"') {
        quoted = false;
      } else if (c == u'\\' && i + 1 < exec.size()) {
        current += exec[++i];
      } else {
        current += c;
      }
    } else if (c == u'"') {
      quoted = true;
      any = true;
    } else if (c == u' ' || c == u'\t') {
      if (any || !current.isEmpty()) args << current;
      current.clear();
      any = false;
    } else {
      current += c;
    }
  }
  if (any || !current.isEmpty()) args << current;
  return args;
}

}  // namespace

std::optional<DesktopEntry> FindDesktopEntry(const QString& id) {
  if (id.isEmpty() || id.contains(u'/')) return std::nullopt;
  const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
  for (const QString& dir : dirs) {
    // "a-b-c.desktop" may lie as a-b-c.desktop, a/b-c.desktop or a/b/c.desktop.
    QString relative = id;
    // Each round turns the leftmost dash into a slash, so a-b.desktop is tried first and
    // a/b.desktop second; the loop ends when no dash is left.
    for (;;) {
      const QString path = dir + u'/' + relative;
      // The first file found settles the search even when ReadEntry rejects it, so a hidden entry
      // is not replaced by one from a later folder.
      if (QFileInfo(path).isFile()) return ReadEntry(path, id);
      const qsizetype dash = relative.indexOf(u'-');
      if (dash < 0) break;
      relative[dash] = u'/';
    }
  }
  return std::nullopt;
}

QStringList DefaultEntryIds(const QStringList& mimeTypes) {
  // QProcess cannot be copied or moved, hence the pointers. All processes are started before the
  // first wait, so the total time is near that of the slowest query rather than the sum.
  std::vector<std::unique_ptr<QProcess>> queries;
  for (const QString& type : mimeTypes) {
    auto process = std::make_unique<QProcess>();
    process->setProgram(QStringLiteral("xdg-mime"));
    process->setArguments({QStringLiteral("query"), QStringLiteral("default"), type});
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    queries.push_back(std::move(process));
  }
  QStringList ids;
  for (auto& process : queries) {
    const bool done = process->waitForStarted() && process->waitForFinished(30000) &&
                      process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    const QString out = done ? QString::fromUtf8(process->readAllStandardOutput()) : QString();
    // Appended for failed queries as well, as an empty id, so that ids[i] belongs to mimeTypes[i];
    // BuildFileTypeList looks ids up by that position.
    ids << out.section(u'\n', 0, 0).trimmed();
  }
  return ids;
}

QString DefaultEntryId(const QString& mimeType) {
  return DefaultEntryIds({mimeType}).value(0);
}

QList<DesktopEntry> EntriesForType(const QString& mimeType) {
  const QString defaultId = DefaultEntryId(mimeType);
  QList<DesktopEntry> entries;
  for (DesktopEntry& entry : AllEntries()) {
    if (!entry.exec.isEmpty() && entry.mimeTypes.contains(mimeType)) entries << std::move(entry);
  }
  QCollator collator(QLocale(QLocale::German, QLocale::Germany));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(entries.begin(), entries.end(),
                   [&](const DesktopEntry& a, const DesktopEntry& b) {
                     // With no default set, defaultId is empty and equals no entry's id, so the
                     // names alone decide the order.
                     const bool aDefault = a.id == defaultId, bDefault = b.id == defaultId;
                     if (aDefault != bDefault) return aDefault;
                     return collator.compare(a.name, b.name) < 0;
                   });
  return entries;
}

QStringList ExecArguments(const DesktopEntry& entry, const QString& file) {
  const QString url = QUrl::fromLocalFile(file).toString();
  QStringList args;
  bool fileGiven = false;
  // Split before the codes are replaced, so a file name with blanks stays one argument. With name
  // Viewer and file /tmp/a b.txt, the line viewer --title %c %k becomes viewer, --title, Viewer,
  // /tmp/a b.txt: %k vanishes and the file is added at the end.
  for (const QString& token : SplitExec(entry.exec)) {
    if (token == u"%F" || token == u"%f" || token == u"%U" || token == u"%u") {
      args << (token.at(1).toLower() == u'u' ? url : file);
      fileGiven = true;
      continue;
    }
    if (token == u"%i") continue;  // "--icon <Icon>": the entry's icon is not kept
    QString arg;
    for (qsizetype i = 0; i < token.size(); ++i) {
      if (token[i] != u'%' || i + 1 == token.size()) {
        arg += token[i];
        continue;
      }
      const QChar code = token[++i];
      if (code == u'%') {
        arg += u'%';
      } else if (code == u'f' || code == u'F') {
        arg += file;
        fileGiven = true;
      } else if (code == u'u' || code == u'U') {
        arg += url;
        fileGiven = true;
      } else if (code == u'c') {
        arg += entry.name;
      }
    }
    // A token of field codes that stand for nothing here (%k, %d, ...) is no argument.
    if (!arg.isEmpty() || !token.contains(u'%')) args << arg;
  }
  if (args.isEmpty() || args.first().isEmpty()) return {};
  if (!fileGiven) args << file;
  return args;
}

bool StartAndWait(const DesktopEntry& entry, const QString& file, MessageService& messages) {
  QStringList args = ExecArguments(entry, file);
  if (args.isEmpty()) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Das Programm \"") + entry.name +
                      QStringLiteral("\" hat keine Befehlszeile."));
    return false;
  }
  const QString program = args.takeFirst();
  QProcess process;
  process.setProgram(program);
  process.setArguments(args);
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  // A program that cannot be started never emits finished, so this ends the loop instead. After a
  // crash finished still follows, and other errors must not end the wait.
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) loop.quit();
  });
  process.start();
  // start() may already have failed here; quit() on a loop that is not running has no effect, and
  // entering the loop then would wait forever.
  if (process.state() != QProcess::NotRunning) loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (process.error() == QProcess::FailedToStart) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Das Programm \"") + program +
                      QStringLiteral("\" konnte nicht gestartet werden."));
    return false;
  }
  return true;
}

bool OpenDocument(const QString& file, MessageService& messages) {
  const DocumentOpenCheck check = CheckDocumentToOpen(file);
  if (check.decision != DocumentOpening::Open) {
    messages.Show(MessageKind::Error, kCaption, check.message);
    return false;
  }
  const QMimeType type = QMimeDatabase().mimeTypeForFile(check.fileName);
  // Without a default program the id is empty, which FindDesktopEntry answers with none, so a
  // missing default and a missing entry give the same message.
  const std::optional<DesktopEntry> entry = FindDesktopEntry(DefaultEntryId(type.name()));
  if (!entry || entry->exec.isEmpty()) {
    messages.Show(MessageKind::Error, kCaption,
                  QStringLiteral("Datei \"") + check.fileName +
                      QStringLiteral("\": (Zugehörige Applikation unbekannt)"));
    return false;
  }
  return StartAndWait(*entry, check.fileName, messages);
}

}  // namespace desktop
