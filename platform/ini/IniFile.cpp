/*
 * Keeps an INI file in memory through SimpleIni and writes it back in the encoding and line ending
 * it was read with. The constructor loads the file at once; the read and write methods then work
 * only on the data in memory, and nothing reaches the disk until Save. Text crosses to SimpleIni
 * as UTF-8 in both directions. Comments that SimpleIni would drop are held beside it and joined on
 * again in Save. A failed load is remembered and blocks Save, so that an unread file is not
 * replaced by an empty one.
 */
#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <charconv>
#include <string>

// Debian's SimpleIni library is built for ICU conversion; the header must agree with it.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

namespace {

enum class Encoding { Utf8, Utf8Bom, Cp1252 };

constexpr char kBom[] = "\xEF\xBB\xBF";

bool IsComment(const QString& trimmed) {
  return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// A line SimpleIni keeps: a section header or a key with "=".
bool IsEntry(const QString& trimmed) {
  return !trimmed.isEmpty() && !IsComment(trimmed) &&
         (trimmed.startsWith(u'[') || trimmed.contains(u'='));
}

QString Trimmed(const QString& s) {
  return s.trimmed();
}

bool HasLineBreak(const QString& s) {
  return s.contains(u'\n') || s.contains(u'\r');
}

std::string Utf8(const QString& s) {
  return s.toUtf8().toStdString();
}

QString FromUtf8(const char* s) {
  return QString::fromUtf8(s);
}

}  // namespace

// What Load learns about the file and Save needs to rebuild it. At most one of prefix and trailer
// is filled, depending on whether the file has an entry.
struct IniFile::Data {
  CSimpleIniA ini{/*utf8*/ true, /*multiKey*/ true, /*multiLine*/ false};
  Encoding encoding = Encoding::Utf8;
  bool crlf = false;
  // Comment lines SimpleIni would drop: all of a file without entries, and those after its last
  // entry.
  QString prefix;
  QString trailer;

  Data() {
    ini.SetQuotes(true);
    // Entries are written as "key=value", without spaces around the "=".
    ini.SetSpaces(false);
  }

  // The key as the file spells it, or key itself when the section has no such key.
  std::string Spelling(const std::string& section, const std::string& key) const {
    CSimpleIniA::TNamesDepend keys;
    ini.GetAllKeys(section.c_str(), keys);
    // Two keys are equal when neither sorts before the other under SimpleIni's own case rule. With
    // "Pfad" in the file, a write to "PFAD" therefore goes to "Pfad" and leaves the spelling
    // alone.
    const SI_GenericNoCase<char> less;
    for (const auto& k : keys)
      if (!less(k.pItem, key.c_str()) && !less(key.c_str(), k.pItem)) return k.pItem;
    return key;
  }
};

// data_ must exist before Load runs, since Load fills it. The result is dropped here; a failure
// stays in errorText_ and readFailed_.
IniFile::IniFile(QString fileName)
    : fileName_(std::move(fileName)), data_(std::make_unique<Data>()) {
  Load();
}

// Defined here because unique_ptr can delete Data only where the type is complete.
IniFile::~IniFile() = default;

bool IniFile::Load() {
  QFile file(fileName_);
  // A missing file is an empty one, not an error, so Save may create it.
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    errorText_ = fileName_ + QStringLiteral(": ") + file.errorString();
    readFailed_ = true;
    return false;
  }
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    errorText_ = fileName_ + QStringLiteral(": ") + file.errorString();
    readFailed_ = true;
    return false;
  }

  QString text;
  if (bytes.startsWith(kBom)) {
    data_->encoding = Encoding::Utf8Bom;
    bytes.remove(0, 3);
  }
  // UTF-8 is tried first because bytes from a single-byte code page rarely form valid UTF-8, while
  // the reverse test would tell little. Stateless makes a sequence cut off at the end count as an
  // error too.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  text = utf8(bytes);
  if (utf8.hasError()) {
    QStringDecoder cp1252("windows-1252");
    if (!cp1252.isValid()) cp1252 = QStringDecoder(QStringConverter::Latin1);
    text = cp1252(bytes);
    data_->encoding = Encoding::Cp1252;
  }
  // SimpleIni ends every string at a NUL byte; such a line names nothing usable.
  text.replace(QChar(0), u' ');
  // One CRLF is enough: a file with mixed line endings is saved with CRLF throughout.
  data_->crlf = text.contains(QLatin1String("\r\n"));

  const QStringList lines = text.split(u'\n');
  qsizetype lastEntry = -1;
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (IsEntry(Trimmed(lines[i]))) lastEntry = i;
  QStringList kept;
  // Collects the comments after the last entry, or from the start when there is none (lastEntry is
  // -1). Blank lines survive only between comments.
  for (qsizetype i = lastEntry + 1; i < lines.size(); ++i) {
    QString line = lines[i];
    // Without this, Save would turn the kept "\r\n" into "\r\r\n".
    if (line.endsWith(u'\r')) line.chop(1);
    const QString t = Trimmed(line);
    if (IsComment(t) || (t.isEmpty() && !kept.isEmpty())) kept << line;
  }
  while (!kept.isEmpty() && Trimmed(kept.last()).isEmpty()) kept.removeLast();
  if (lastEntry < 0) {
    data_->prefix = kept.join(u'\n');
    return true;
  }
  data_->trailer = kept.join(u'\n');

  const std::string data = Utf8(text);
  if (data_->ini.LoadData(data.data(), data.size()) < 0) {
    errorText_ = fileName_ + QStringLiteral(": unreadable INI data");
    readFailed_ = true;
    data_->ini.Reset();
    return false;
  }
  return true;
}

// The null default tells a missing key from an empty value: "key=" yields an empty string, not
// def.
QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const char* value = data_->ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr);
  return value ? FromUtf8(value) : def;
}

// Accepts an optional sign, then decimal digits or hexadecimal after "$" or "0x": "-$10" gives
// -16. An empty text, trailing characters or a value outside 32 bits gives def, as "$FFFFFFFF"
// (4294967295) does.
int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const QByteArray text = ReadString(section, key).trimmed().toLatin1();
  const char* p = text.constData();
  const char* end = p + text.size();
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  int base = 10;
  if (p < end && *p == '$') {
    base = 16;
    ++p;
  } else if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (p == end) return def;
  int64_t magnitude = 0;
  const auto result = std::from_chars(p, end, magnitude, base);
  // from_chars takes a minus sign itself, so "--5" arrives here as -5 and is refused.
  if (result.ec != std::errc() || result.ptr != end || magnitude < 0) return def;
  const int64_t value = negative ? -magnitude : magnitude;
  if (value < INT32_MIN || value > INT32_MAX) return def;
  return static_cast<int>(value);
}

// Any number but 0 is true; a word such as "true" is no number and gives def.
bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  const QString s = Trimmed(section), k = Trimmed(key);
  // Refuses names that would read back as something else, such as a key "a=b", which would return
  // as key "a".
  if (s.isEmpty() || k.isEmpty() || s.contains(u']') || HasLineBreak(s) || k.contains(u'=') ||
      HasLineBreak(k) || k.startsWith(u';') || k.startsWith(u'#') || k.startsWith(u'['))
    return false;
  // Values are single-line, so a line break would start a stray line in the file; "\r\n" becomes
  // two spaces.
  QString v = value;
  v.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ');
  const std::string sec = Utf8(s);
  const std::string spelling = data_->Spelling(sec, Utf8(k));
  // The final true replaces all values stored under the key; without it a repeated key would gain
  // another one.
  if (data_->ini.SetValue(sec.c_str(), spelling.c_str(), Utf8(v).c_str(), nullptr, true) < 0)
    return false;
  modified_ = true;
  return true;
}

bool IniFile::WriteInteger(const QString& section, const QString& key, int value) {
  return WriteString(section, key, QString::number(value));
}

bool IniFile::WriteBool(const QString& section, const QString& key, bool value) {
  return WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::Sections() const {
  CSimpleIniA::TNamesDepend sections;
  data_->ini.GetAllSections(sections);
  // SimpleIni lists names in sorted order; this restores the order of the file.
  sections.sort(CSimpleIniA::Entry::LoadOrder());
  QStringList result;
  for (const auto& s : sections)
    if (*s.pItem) result << FromUtf8(s.pItem);  // keys before the first section belong to none
  return result;
}

QStringList IniFile::Keys(const QString& section) const {
  CSimpleIniA::TNamesDepend keys;
  data_->ini.GetAllKeys(Utf8(section).c_str(), keys);
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  QStringList result;
  for (const auto& k : keys) {
    const QString name = FromUtf8(k.pItem);
    // A repeated key is listed once, in its first spelling. This comparison also folds letters
    // beyond ASCII.
    if (!result.contains(name, Qt::CaseInsensitive)) result << name;
  }
  return result;
}

bool IniFile::SectionExists(const QString& section) const {
  // Keys before the first header sit under the empty name, which is not reported as a section.
  return !section.isEmpty() && data_->ini.GetSection(Utf8(section).c_str()) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
  return data_->ini.GetValue(Utf8(section).c_str(), Utf8(key).c_str(), nullptr) != nullptr;
}

void IniFile::EraseSection(const QString& section) {
  // A null key deletes the whole section. Delete returns false when nothing was there, which
  // leaves modified_ as it was.
  if (data_->ini.Delete(Utf8(section).c_str(), nullptr)) modified_ = true;
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
  // Removes all values of a repeated key; the section stays, even when empty.
  if (data_->ini.Delete(Utf8(section).c_str(), Utf8(key).c_str())) modified_ = true;
}

bool IniFile::Save() {
  if (readFailed_) {
    // errorText_ still names the read failure; overwriting would lose the unread content.
    return false;
  }
  std::string body;
  if (data_->ini.Save(body, /*addSignature*/ false) < 0) {
    errorText_ = fileName_ + QStringLiteral(": the INI data could not be written");
    return false;
  }
  QString text = QString::fromUtf8(body);
  // The blank line keeps the old comments apart from the first section: "; a" is followed by an
  // empty line, then "[S]".
  if (!data_->prefix.isEmpty())
    text = data_->prefix + (text.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n") + text);
  if (!data_->trailer.isEmpty()) {
    if (!text.isEmpty() && !text.endsWith(u'\n')) text += u'\n';
    text += u'\n' + data_->trailer + u'\n';
  }
  // Must come after prefix and trailer are joined on, as both hold bare "\n".
  if (data_->crlf) text.replace(u'\n', QLatin1String("\r\n"));

  QByteArray bytes;
  if (data_->encoding == Encoding::Cp1252) {
    QStringEncoder cp1252("windows-1252");
    if (!cp1252.isValid()) cp1252 = QStringEncoder(QStringConverter::Latin1);
    bytes = cp1252(text);
  } else {
    if (data_->encoding == Encoding::Utf8Bom) bytes = kBom;
    bytes += text.toUtf8();
  }

  // QSaveFile writes to a temporary file and replaces the old one only in commit, so a failed or
  // short write leaves the old content in place.
  QSaveFile file(fileName_);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    errorText_ = fileName_ + QStringLiteral(": ") + file.errorString();
    return false;
  }
  errorText_.clear();
  modified_ = false;
  return true;
}
