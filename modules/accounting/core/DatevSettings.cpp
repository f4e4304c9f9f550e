/*
 * Moves the export settings between the ini file in the interface folder and a TDatevSettings, and
 * reads and writes the semicolon separated account lists. Loading and saving use the same section,
 * key names and date form, so a saved value comes back on the next load. The password passes
 * through the cipher in both directions and has to meet the length and character rule again after
 * deciphering. Text files go through one decoder that accepts two encodings, while account lists
 * are written in Windows-1252 only.
 */
#include "DatevSettings.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "BTRVCodePage.h"
#include "IniFile.h"
#include "UserRegistry.h"
#include "common/core/LibHelpers.h"
#include "common/core/SettingsCipher.h"

namespace accounting {

namespace {

const QString kSection = QStringLiteral("Datev");
const QString kIniName = QStringLiteral("schnittstellen.ini");
// Shared by loading and saving; a different form on one side would turn the stored date into an
// invalid one.
const QString kDateForm = QStringLiteral("dd.MM.yyyy");

// UTF-8 is tried first because it can be checked: a lone byte 0xFC is an error there and is then
// read as "ü" from Windows-1252. The reverse order would quietly turn UTF-8 umlauts into two wrong
// characters each.
QString DecodeText(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  return QString::fromStdString(DecodeCodePage(TCodePageTable::cp1252, bytes.toStdString()));
}

}  // namespace

QString DatevPasswordKey() {
  const UserRegistry registry(QStringLiteral("Schnittstellen\\Datev"));
  return registry.ReadString(QStringLiteral("PasswordKey"), QStringLiteral("Quibe58Rostal"));
}

// An empty password passes, since neither test rejects it.
bool UsablePassword(const QString& password) {
  if (password.size() > 4) return false;
  for (QChar c : password)
    if (!c.isPrint()) return false;
  return true;
}

void LoadDatevSettings(const QString& interfaceFolder, const QString& passwordKey,
                       TDatevSettings& s) {
  // The ini name and the default export folder are appended directly, so interfaceFolder must end
  // with a separator.
  if (!libframe::ForceFolder(interfaceFolder)) return;
  const IniFile ini(interfaceFolder + kIniName);
  s.BeraterNr = ini.ReadInteger(kSection, QStringLiteral("BeraterNr"), 0);
  s.IdNr = ini.ReadInteger(kSection, QStringLiteral("IdNr"), 99999);
  s.lastPfad = ini.ReadString(kSection, QStringLiteral("lastPfad"));
  s.laufendeNr = ini.ReadInteger(kSection, QStringLiteral("laufendeNr"), 0);
  s.Mandant = ini.ReadInteger(kSection, QStringLiteral("Mandant"), 0);
  s.Namenskuerzel = ini.ReadString(kSection, QStringLiteral("Namenskürzel")).left(2);
  const QString stored = ini.ReadString(kSection, QStringLiteral("Passwort"));
  s.Datentraeger = ini.ReadString(kSection, QStringLiteral("Datentraeger"), "001").left(3);
  // Both values are reset first, so loading into a struct used before keeps neither an old
  // password nor an old mark.
  s.Passwort.clear();
  s.PasswortUnlesbar = false;
  if (!stored.isEmpty()) {
    QString plain;
    if (libframe::TSettingsCipher(passwordKey).Decipher(stored, plain) && UsablePassword(plain))
      s.Passwort = plain;
    else
      s.PasswortUnlesbar = true;
  }
  s.StandardPfad_verwenden =
      ini.ReadBool(kSection, QStringLiteral("StandardPfad_verwenden"), false);
  s.StandardPfad = ini.ReadString(kSection, QStringLiteral("StandardPfad"),
                                  interfaceFolder + QStringLiteral("DatevExport/"));
  s.JahrePfad = ini.ReadBool(kSection, QStringLiteral("JahrePfad"), false);
  s.notExported = ini.ReadBool(kSection, QStringLiteral("notExported"), false);
  // A missing or malformed date gives an invalid QDate, which saving writes back as empty text.
  s.Datum_laufendeNr =
      QDate::fromString(ini.ReadString(kSection, QStringLiteral("Datum_laufendeNr")), kDateForm);
  s.FilterEA = ini.ReadInteger(kSection, QStringLiteral("FilterEA"), 0);
}

bool SaveDatevSettings(const QString& interfaceFolder, const QString& passwordKey,
                       const TDatevSettings& s) {
  if (!libframe::ForceFolder(interfaceFolder)) return false;
  IniFile ini(interfaceFolder + kIniName);
  QString stored;
  // Enciphering comes before the first value is set, so a failure here leaves the ini untouched.
  // An empty password is stored as empty text, which loading takes as none set; saving after an
  // unreadable one therefore replaces it unless a new password was entered.
  if (!s.Passwort.isEmpty() && !libframe::TSettingsCipher(passwordKey).Encipher(s.Passwort, stored))
    return false;
  ini.WriteInteger(kSection, QStringLiteral("BeraterNr"), s.BeraterNr);
  ini.WriteInteger(kSection, QStringLiteral("IdNr"), s.IdNr);
  ini.WriteInteger(kSection, QStringLiteral("laufendeNr"), s.laufendeNr);
  ini.WriteInteger(kSection, QStringLiteral("Mandant"), s.Mandant);
  ini.WriteString(kSection, QStringLiteral("Namenskürzel"), s.Namenskuerzel);
  ini.WriteString(kSection, QStringLiteral("lastPfad"), s.lastPfad);
  ini.WriteString(kSection, QStringLiteral("Passwort"), stored);
  ini.WriteString(kSection, QStringLiteral("Datentraeger"), s.Datentraeger);
  ini.WriteBool(kSection, QStringLiteral("StandardPfad_verwenden"), s.StandardPfad_verwenden);
  ini.WriteBool(kSection, QStringLiteral("JahrePfad"), s.JahrePfad);
  ini.WriteBool(kSection, QStringLiteral("notExported"), s.notExported);
  ini.WriteString(kSection, QStringLiteral("StandardPfad"), s.StandardPfad);
  ini.WriteString(
      kSection, QStringLiteral("Datum_laufendeNr"),
      s.Datum_laufendeNr.isValid() ? s.Datum_laufendeNr.toString(kDateForm) : QString());
  ini.WriteInteger(kSection, QStringLiteral("FilterEA"), s.FilterEA);
  return ini.Save();
}

std::vector<TAccountLine> ParseAccountList(const QByteArray& bytes, bool withoutSeparator) {
  std::vector<TAccountLine> lines;
  for (QString line : DecodeText(bytes).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.isEmpty()) continue;
    // Only the first semicolon separates: "1200;Bank;Giro" gives "1200" and "Bank;Giro".
    const qsizetype sep = line.indexOf(u';');
    if (sep < 0) {
      if (withoutSeparator) lines.emplace_back(QString(), line);
      continue;
    }
    lines.emplace_back(line.left(sep), line.mid(sep + 1));
  }
  return lines;
}

QStringList ReadTextLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (QString line : DecodeText(file.readAll()).split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (!line.isEmpty()) lines << line;
  }
  return lines;
}

bool WriteAccountList(const QString& path, const std::vector<TAccountLine>& lines) {
  QString text;
  for (const auto& [number, description] : lines)
    text += number + u';' + description + QStringLiteral("\r\n");
  const std::string bytes = EncodeCodePage(TCodePageTable::cp1252, text.toStdString());
  QFile file(path);
  // Success needs the full byte count and a flush, because a write may only have reached the
  // buffer and a full disk would show up later.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
         file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.flush();
}

}  // namespace accounting
