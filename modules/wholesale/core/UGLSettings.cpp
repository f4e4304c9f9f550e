#include "wholesale/core/UGLSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "BTRVCodePage.h"
#include "common/core/LibHelpers.h"
#include "common/core/SettingsCipher.h"
#include "foundation/WinPath.h"

namespace wholesale {

namespace {

const QString kValue = QStringLiteral("[V]=");
const QString kList = QStringLiteral("[L]=");

bool ValidKey(const QString& key) {
  return !key.contains(kValue) && !key.contains(kList);
}

bool IsHeader(const QString& line) {
  const QString t = line.trimmed();
  if (!line.startsWith(u'[')) return false;
  const qsizetype close = t.indexOf(u']');
  return close == t.size() - 1;
}

QString HeaderName(const QString& line) {
  const QString t = line.trimmed();
  return t.mid(1, t.indexOf(u']') - 1);
}

// [first, end) of the head (section empty) or of the section's body; first = -1 when missing.
void Body(const QStringList& lines, const QString& section, int& first, int& end) {
  first = -1;
  end = -1;
  if (section.isEmpty()) {
    first = 0;
  } else {
    const QString header = u'[' + section + u']';
    for (int i = 0; i < lines.size(); ++i)
      if (IsHeader(lines[i]) && lines[i].trimmed() == header) {
        first = i + 1;
        break;
      }
    if (first < 0) return;
  }
  end = first;
  while (end < lines.size() && !IsHeader(lines[end])) ++end;
}

int KeyLine(const QStringList& lines, int first, int end, const QString& key) {
  for (int i = first; i < end; ++i)
    if (lines[i].startsWith(key + kValue) || lines[i].startsWith(key + kList)) return i;
  return -1;
}

QString ValueOf(const QString& line, const QString& key) {
  if (!line.startsWith(key + kValue)) return QString();
  return line.mid(key.size() + kValue.size());
}

QString UndecipherableError(const QString& fileName) {
  return QStringLiteral("Die Datei %1 kann nicht entschlüsselt werden!").arg(fileName);
}

bool DecodeLines(const QByteArray& bytes, const QString& fileName, const QString& passPhrase,
                 QStringList& lines, QString& error);

// The file's lines; false with error when it cannot be read or does not decipher.
bool LoadLines(const QString& fileName, const QString& passPhrase, QStringList& lines,
               QString& error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Die Datei %1 existiert nicht!").arg(fileName);
    return false;
  }
  return DecodeLines(file.readAll(), fileName, passPhrase, lines, error);
}

bool DecodeLines(const QByteArray& bytes, const QString& fileName, const QString& passPhrase,
                 QStringList& lines, QString& error) {
  QString text = QString::fromStdString(
      DecodeCodePage(TCodePageTable::cp1252, std::string_view(bytes.data(), bytes.size())));
  if (!passPhrase.isEmpty() && !text.trimmed().isEmpty()) {
    QString plain;
    if (!libframe::TSettingsCipher(passPhrase).Decipher(text.trimmed(), plain)) {
      error = UndecipherableError(fileName);
      return false;
    }
    text = plain;
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return true;
}

QString SettingsIni() {
  return libframe::ShellFolder(5) + QStringLiteral("Werkora/WKUGL.ini");
}

}  // namespace

QString UGLPassPhrase() {
  QSettings ini(SettingsIni(), QSettings::IniFormat);
  const QString phrase = ini.value(QStringLiteral("PassPhrase")).toString();
  return phrase.isEmpty() ? QStringLiteral("KLAWUDE") : phrase;
}

void SetUGLPassPhrase(const QString& phrase) {
  QSettings ini(SettingsIni(), QSettings::IniFormat);
  ini.setValue(QStringLiteral("PassPhrase"), phrase);
}

Tloader::Tloader(const QString& name, const QString& passPhrase) {
  const QString fileName = FindExistingPath(name);
  if (!QFileInfo::exists(fileName)) return;
  usable_ = LoadLines(fileName, passPhrase, lines_, error_);
  if (!usable_) lines_.clear();
}

Tloader Tloader::FromBytes(const QByteArray& bytes, const QString& passPhrase,
                           const QString& fileName) {
  Tloader loader;
  loader.usable_ = DecodeLines(bytes, fileName, passPhrase, loader.lines_, loader.error_);
  if (!loader.usable_) loader.lines_.clear();
  return loader;
}

QString Tloader::GetValue(const QString& key) const {
  return GetSectionValue(QString(), key);
}

QString Tloader::GetSectionValue(const QString& section, const QString& key) const {
  if (!usable_ || !ValidKey(key)) return QString();
  int first = 0, end = 0;
  Body(lines_, section, first, end);
  if (first < 0) Body(lines_, QString(), first, end);
  const int i = KeyLine(lines_, first, end, key);
  return i < 0 ? QString() : ValueOf(lines_[i], key);
}

QStringList Tloader::SectionNames() const {
  QStringList names;
  if (!usable_) return names;
  for (const QString& line : lines_)
    if (IsHeader(line)) names << HeaderName(line);
  return names;
}

Tsaver::Tsaver(const QString& name, const QString& passPhrase, bool loadExisting)
    : fileName_(FindExistingPath(name)), passPhrase_(passPhrase) {
  const QString& fileName = fileName_;
  if (!libframe::ForceFolder(QFileInfo(fileName).absolutePath())) {
    error_ = QStringLiteral("Fehler : Das Verzeichnis der Datei konnte nicht angelegt werden!");
    return;
  }
  if (QFileInfo::exists(fileName)) {
    QStringList lines;
    // An enciphered file that does not decipher is kept even when it was to be emptied.
    if (!LoadLines(fileName, passPhrase, lines, error_) && (loadExisting || !passPhrase.isEmpty()))
      return;
    error_.clear();
    if (loadExisting) lines_ = lines;
    usable_ = true;
    return;
  }
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || !file.commit()) {
    error_ = QStringLiteral("Datei %1 konnte nicht erstellt werden!").arg(fileName);
    return;
  }
  usable_ = true;
}

Tsaver::~Tsaver() {
  if (usable_ && !saved_) Save();
}

void Tsaver::PutValue(const QString& key, const QString& value, bool overwrite) {
  if (!usable_ || !ValidKey(key)) return;
  int first = 0, end = 0;
  Body(lines_, QString(), first, end);
  const int i = KeyLine(lines_, first, end, key);
  if (i < 0)
    lines_.insert(0, key + kValue + value);
  else if (overwrite)
    lines_[i] = key + kValue + value;
}

void Tsaver::PutSectionValue(const QString& section, const QString& key, bool overwrite,
                             const QString& value) {
  if (section.isEmpty()) return PutValue(key, value, overwrite);
  if (!usable_ || !ValidKey(key)) return;
  const int header = AddSection(section);
  int first = 0, end = 0;
  Body(lines_, section, first, end);
  const int i = KeyLine(lines_, first, end, key);
  if (i < 0)
    lines_.insert(header + 1, key + kValue + value);
  else if (overwrite)
    lines_[i] = key + kValue + value;
}

int Tsaver::AddSection(const QString& section) {
  int first = 0, end = 0;
  Body(lines_, section, first, end);
  if (first >= 0) return first - 1;
  lines_ << u'[' + section + u']';
  return lines_.size() - 1;
}

void Tsaver::DeleteSection(const QString& section) {
  if (!usable_ || section.isEmpty()) return;
  int first = 0, end = 0;
  Body(lines_, section, first, end);
  if (first < 0) return;
  lines_.erase(lines_.begin() + (first - 1), lines_.begin() + end);
}

bool Tsaver::Save() {
  if (!usable_) return false;
  saved_ = true;
  QString text;
  for (const QString& line : lines_) text += line + QStringLiteral("\r\n");
  if (!passPhrase_.isEmpty()) {
    QString cipher;
    if (!libframe::TSettingsCipher(passPhrase_).Encipher(text, cipher)) {
      error_ = QStringLiteral("Datei %1 konnte nicht erstellt werden!").arg(fileName_);
      return false;
    }
    text = cipher;
  }
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    error_ = QStringLiteral("Datei %1 konnte nicht erstellt werden!").arg(fileName_);
    return false;
  }
  return true;
}

}  // namespace wholesale
