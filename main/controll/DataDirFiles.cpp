#include "DataDirFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include "MessageService.h"
#include "UserRegistry.h"

namespace {

// No file of these is anywhere near this size; what lies beyond is not read.
constexpr qint64 kMaxFileBytes = 64 * 1024;
constexpr int kMaxDataPath = 128;

void Show(MessageService& messages, MessageKind kind, const QString& text) {
  messages.Show(kind, QStringLiteral("Werkora"), text);
}

QString WithSlash(QString path) {
  path.replace(u'\\', u'/');
  if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
  return path;
}

// Upper case letter by letter, so that the 4th character stays the 4th ("ß" stays one letter).
QString Upper(const QString& s) {
  QString result = s;
  for (QChar& c : result) c = c.toUpper();
  return result;
}

bool IsAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

bool IsWholeNumber(const QString& text) {
  bool ok = false;
  text.toInt(&ok);
  return ok && !text.isEmpty() && !text.front().isSpace() && !text.back().isSpace();
}

bool ReadLines(const QString& path, QStringList& lines, QString& error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
  }
  const QByteArray bytes = file.read(kMaxFileBytes);
  if (file.error() != QFileDevice::NoError) {
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8(bytes);
  if (utf8.hasError()) {
    QStringDecoder cp1252("windows-1252");
    if (!cp1252.isValid()) cp1252 = QStringDecoder(QStringConverter::Latin1);
    text = cp1252(bytes);
  }
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return true;
}

bool SameFolder(const QString& a, const QString& b) {
  const auto canonical = [](const QString& path) {
    const QFileInfo info(path);
    const QString c = info.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : c;
  };
  return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

void Malformed(MessageService& messages, int number, const QString& file, const QString& line) {
  Show(messages, MessageKind::Warning,
       QStringLiteral("Zeile %1 in %2 ist fehlerhaft und wird übergangen:\n\"%3\"")
           .arg(number)
           .arg(file, line));
}

// One option line (line 3 and later).
void ApplyOption(MessageService& messages, const QString& line, int number, const QString& file,
                 TDDFSettings& settings) {
  const QString u = Upper(line);
  if (u == QLatin1String("6.15")) settings.Btrieve615Mode = true;
  if (u == QLatin1String("MM")) settings.ClientsInUse = true;
  if (u == QLatin1String("MF")) settings.FirmsInUse = true;
  if (u == QLatin1String("PERVASIVE")) settings.PervasiveRequired = true;
  if (u.startsWith(QLatin1String("DEV_")) &&
      (u.contains(QLatin1String("BREITE")) || u.contains(QLatin1String("HOEHE")))) {
    const qsizetype open = u.indexOf(u'[');
    const qsizetype close = open < 0 ? -1 : u.indexOf(u']', open + 1);
    if (close < 0 || !IsWholeNumber(u.mid(open + 1, close - open - 1)))
      return Malformed(messages, number, file, line);
  }
  if (u.contains(QLatin1String("KST"))) {
    if (u.size() > 3) {
      if (!IsAsciiDigit(u[3])) return Malformed(messages, number, file, line);
      settings.CostCentreDigits = u[3].unicode() - u'0';
    }
    settings.CostCentreMode = true;
  }
}

}  // namespace

bool WriteDataDirFile(const QString& path, const QStringList& lines, QString& error) {
  QSaveFile file(path);
  const QByteArray bytes = (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    error = path + QStringLiteral(": ") + file.errorString();
    return false;
  }
  return true;
}

void TDDFSettings::ResetOptions() {
  Btrieve615Mode = false;
  ClientsInUse = false;
  FirmsInUse = false;
  CostCentreMode = false;
  CostCentreDigits = 0;
}

bool IsValidClientName(const QString& name) {
  if (name.isEmpty() || name.size() > 10) return false;
  for (QChar c : name)
    if (!c.isLetter() && !IsAsciiDigit(c) && c != u'_' && c != u'-') return false;
  return true;
}

QString DDFFileName(const QString& client) {
  if (client.isEmpty() || client.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("DDF_DIR");
  return QStringLiteral("DDF_DIR_") + client;
}

bool LeseDDFFile(const TDDFEnvironment& environment, const QString& client,
                 TDDFSettings& settings) {
  MessageService& messages = *environment.Messages;
  settings.DataPath.clear();
  settings.PervasiveRequired = false;
  if (DDFFileName(client) != QLatin1String("DDF_DIR") && !IsValidClientName(client)) {
    Show(messages, MessageKind::Warning,
         QStringLiteral("Der Mandantenname \"%1\" ist ungültig: erlaubt sind bis zu 10 "
                        "Buchstaben, Ziffern, \"_\" und \"-\".")
             .arg(client));
    return false;
  }
  const QString root = WithSlash(environment.RootDir);
  const QString systemDir = FindExistingPath(root + QStringLiteral("SYSTEM/"));
  const QString fileName = DDFFileName(client);
  const QString shown = QStringLiteral("SYSTEM/") + fileName;
  const QString path = FindExistingPath(systemDir + fileName);

  QString dataLine, kind;
  bool created = false;
  if (QFileInfo::exists(path)) {
    QStringList lines;
    QString error;
    if (!ReadLines(path, lines, error)) {
      Show(messages, MessageKind::Error,
           QStringLiteral("Die Datei %1 konnte nicht gelesen werden:\n%2").arg(shown, error));
      return false;
    }
    dataLine = lines.value(0);
    kind = Upper(lines.value(1));
    for (qsizetype i = 2; i < lines.size(); ++i)
      ApplyOption(messages, lines[i], int(i + 1), shown, settings);
    if (kind == QLatin1String("PHWA")) settings.NewDataFormat = false;
  } else {
    // Only a program started from its own folder may set up a data directory there.
    if (!SameFolder(environment.ProgramDir, root)) return false;
    if (!QFileInfo(systemDir).isDir()) {
      Show(messages, MessageKind::Information,
           QStringLiteral("Das Verzeichnis \"%1SYSTEM/\" ist nicht vorhanden.\nEs wird nun "
                          "automatisch angelegt. Bitte überprüfen Sie die Programmeinstellungen!")
               .arg(root));
      if (!QDir().mkpath(systemDir)) {
        Show(messages, MessageKind::Error,
             QStringLiteral("Das Verzeichnis \"%1\" konnte nicht angelegt werden.").arg(systemDir));
        return false;
      }
    }
    dataLine = root + QStringLiteral("DATA/BASE/");
    kind = QStringLiteral("WERKORA");
    QString error;
    if (!WriteDataDirFile(systemDir + fileName, {dataLine, kind}, error)) {
      Show(messages, MessageKind::Error,
           QStringLiteral("Die Datei %1 konnte nicht angelegt werden:\n%2").arg(shown, error));
      return false;
    }
    created = true;
  }

  QString raw = dataLine.left(kMaxDataPath);
  if (raw.isEmpty()) {
    Show(messages, MessageKind::Error,
         QStringLiteral("In %1 fehlt in Zeile 1 das Datenverzeichnis.").arg(shown));
    return false;
  }
  if (!raw.endsWith(u'\\') && !raw.endsWith(u'/')) {
    if (raw.size() >= kMaxDataPath) raw.chop(raw.size() - kMaxDataPath + 1);
    raw += u'\\';
  }
  bool mapped = false;
  const QString host =
      MapWinPath(IsRootedWinPath(raw) ? raw : root + raw, environment.DriveMap, &mapped);
  if (!mapped) {
    Show(messages, MessageKind::Error,
         QStringLiteral("Das Datenverzeichnis \"%1\" aus %2 ist nicht erreichbar: dem Laufwerk "
                        "oder Netzpfad ist kein Ordner zugeordnet.")
             .arg(raw, shown));
    return false;
  }
  settings.DataPath = WithSlash(host);

  if (environment.LwTest)
    Show(messages, MessageKind::Warning,
         created ? QStringLiteral("nach Neuanlage DDFFile!\n>%1<\n><").arg(settings.DataPath)
                 : QStringLiteral("nach LeseDDFFile!\n>%1<\n>%2<").arg(settings.DataPath, kind));
  return true;
}

TClientList ReadClientList(const QString& rootDir) {
  TClientList list;
  const QString root = WithSlash(rootDir);
  const QString path = FindExistingPath(root + QStringLiteral("SYSTEM/MANDANT"));
  QStringList lines;
  if (!QFileInfo::exists(path)) {
    lines << QStringLiteral("Standard");
    if (!WriteDataDirFile(path, lines, list.Error)) return list;
  } else if (!ReadLines(path, lines, list.Error)) {
    return list;
  }
  for (const QString& line : lines) {
    const QString name = line.trimmed();
    if (name.isEmpty()) continue;
    (IsValidClientName(name) ? list.Names : list.Rejected) << name;
  }
  return list;
}

TFirmList ReadFirmList(const QString& rootDir) {
  TFirmList list;
  const QString root = WithSlash(rootDir);
  const QString path = FindExistingPath(root + QStringLiteral("SYSTEM/FIRMEN"));
  QStringList lines;
  if (!QFileInfo::exists(path)) {
    lines << QStringLiteral("1 Standard");
    if (!WriteDataDirFile(path, lines, list.Error)) return list;
  } else if (!ReadLines(path, lines, list.Error)) {
    return list;
  }
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    if (line.size() >= 3 && line[0] >= u'1' && line[0] <= u'9' && line[1] == u' ' &&
        !line.mid(2).trimmed().isEmpty())
      list.Firms.append({line[0].unicode() - u'0', line});
    else
      list.Rejected << line;
  }
  return list;
}

TDriveMap ReadDriveMapSettings() {
  const UserRegistry key(QStringLiteral("DriveMap"));
  TDriveMap map;
  for (const QString& name : key.ValueNames())
    if (name.size() == 1 && name[0].unicode() < 128 && name[0].isLetter())
      map.insert(name[0].toUpper(), key.ReadString(name));
  return map;
}
