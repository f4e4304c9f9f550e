/*
 * Reads the version file of an update into a TUpdateVersionInfo and refuses it as a whole when a
 * value breaks a rule. The loader lets file names and hashes pass only through the two checks for
 * them. JudgeUpdate then compares the offered version with the running one, field by field as
 * numbers. The remaining functions build the address of the download request and the size text.
 * None of them keeps state between calls.
 */
#include "maintenance/core/UpdateVersionFile.h"

#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include "IniFile.h"

namespace maintenance {

namespace {

bool IsHexDigest(const QString& text) {
  if (text.size() != 64) return false;
  for (QChar c : text)
    if (!c.isDigit() && !(c >= u'a' && c <= u'f')) return false;
  return true;
}

// A missing field counts as -1 and so lies below 0: "2.4" against "2.4.0" is equal in the first
// two fields, then -1 against 0, and the shorter version is the older one.
int CompareFields(const std::vector<int>& a, const std::vector<int>& b) {
  const size_t n = std::max({a.size(), b.size(), size_t(4)});
  for (size_t i = 0; i < n; ++i) {
    const int x = i < a.size() ? a[i] : -1;
    const int y = i < b.size() ? b[i] : -1;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

bool IsSafeUpdateFileName(const QString& name) {
  if (name.isEmpty() || name == u"." || name == u"..") return false;
  for (QChar c : name) {
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                    (c >= u'0' && c <= u'9') || c == u'.' || c == u'_' || c == u'-';
    if (!ok) return false;
  }
  return true;
}

bool IsAllowedUpdateAddress(const QString& url) {
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() || u.host().isEmpty()) return false;
  const QString scheme = u.scheme().toLower();
  if (scheme == u"https") return true;
  if (scheme != u"http") return false;
  const QString host = u.host();
  if (host == u"::1" || host.compare(u"localhost", Qt::CaseInsensitive) == 0) return true;
  const QStringList parts = host.split(u'.');
  if (parts.size() != 4 || parts[0] != u"127") return false;
  for (const QString& part : parts) {
    bool ok = false;
    if (part.toUInt(&ok) > 255 || !ok) return false;
  }
  return true;
}

bool LoadVersionFile(const QString& fileName, TUpdateVersionInfo& info) {
  IniFile ini(fileName);
  if (!ini.ErrorText().isEmpty()) return false;
  info = {};
  info.Version = ini.ReadString("MAIN", "VERSION");
  info.FromVersion = ini.ReadString("MAIN", "FROMVERSION");
  info.MainVersion = ini.ReadString("MAIN", "MAINVERSION");
  info.Datum = ini.ReadString("MAIN", "Datum");
  info.DownloadUrl = ini.ReadString("MAIN", "DownloadUrl");
  // Counts beyond any real update would only keep the loops below busy.
  constexpr int kMaxCount = 10000;
  const int lines = ini.ReadInteger("TEXT", "TEXTCOUNT", 0);
  if (lines > kMaxCount) return false;
  for (int i = 1; i <= lines; ++i)
    info.TextLines << ini.ReadString("TEXT", "TEXT" + QString::number(i));
  info.FileToRun = ini.ReadString("FILES", "FILETORUN");
  const int count = ini.ReadInteger("FILES", "FILECOUNT", 0);
  if (count > kMaxCount) return false;
  QSet<QString> names;
  for (int i = 1; i <= count; ++i) {
    const QString n = QString::number(i);
    TUpdateFileEntry entry;
    entry.Name = ini.ReadString("FILES", "FILE" + n);
    entry.Size = ini.ReadString("FILES", "SIZE" + n).toLongLong();
    // An entry without a name, or whose size is missing, no number or below 1, is passed over and
    // not refused. It enters neither Files nor names, so it cannot serve as the FILETORUN either.
    if (entry.Name.isEmpty() || entry.Size < 1) continue;
    entry.Sha256 = ini.ReadString("FILES", "SHA256" + n).toLower().toLatin1();
    // Names are compared without case: the house finds files regardless of it.
    if (!IsSafeUpdateFileName(entry.Name) || !IsHexDigest(QString::fromLatin1(entry.Sha256)) ||
        names.contains(entry.Name.toLower()))
      return false;
    names.insert(entry.Name.toLower());
    info.TotalSize += entry.Size;
    info.Files.push_back(entry);
  }
  // The setup program has to be one of the accepted entries, because only those carry a checked
  // size and hash format.
  return !info.DownloadUrl.isEmpty() && !info.Version.isEmpty() && !info.MainVersion.isEmpty() &&
         !info.FileToRun.isEmpty() && !info.Files.empty() &&
         names.contains(info.FileToRun.toLower());
}

std::vector<int> SplitVersion(const QString& version) {
  std::vector<int> fields;
  if (version.trimmed().isEmpty()) return fields;
  for (const QString& part : version.trimmed().split(u'.')) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    // "5.x.1" becomes 5, -1, 1: a bad field keeps its place, so the fields behind it do not move
    // up.
    fields.push_back(ok && v >= 0 ? v : -1);
  }
  return fields;
}

TUpdateVerdict JudgeUpdate(const TUpdateVersionInfo& info, const QString& running,
                           const QString& mainVersion) {
  const std::vector<int> offered = SplitVersion(info.Version);
  const std::vector<int> current = SplitVersion(running);
  if (CompareFields(offered, current) > 0) {
    std::vector<int> from = SplitVersion(info.FromVersion);
    for (size_t i = from.size(); i < offered.size(); ++i) from.push_back(offered[i]);
    if (CompareFields(from, current) <= 0) return TUpdateVerdict::Newer;
    if (info.MainVersion == mainVersion) return TUpdateVerdict::NotFromThisOne;
  }
  return info.MainVersion != mainVersion ? TUpdateVerdict::OtherMainVersion
                                         : TUpdateVerdict::NotNewer;
}

QString ScrambleUpdateParameter(const QString& text) {
  static const QString plain =
      QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  static const QString table =
      QStringLiteral("InwrTgtDmKbVvNYEeZ67JhsWHSy0oMAljX52c4CqGUuOL3BFx8Ri1fap9QdPzk");
  QString out = text;
  for (QChar& c : out) {
    // The two strings belong together position by position, so a change to one needs the same
    // change in the other.
    const qsizetype i = c.unicode() < 128 ? plain.indexOf(c) : -1;
    if (i >= 0) c = table[i];
  }
  return out;
}

QString DownloadLocationUrl(const QString& downloadUrl, const QString& name, const QString& email,
                            const QString& runningVersion, const QString& product) {
  // Encoding comes after the table step, which has to see the plain characters.
  auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
  return downloadUrl + "?Name=" + enc(name) + "&Email=" + enc(email) +
         "&Dversion=" + enc(ScrambleUpdateParameter(runningVersion.trimmed())) +
         "&From=" + enc(ScrambleUpdateParameter(product));
}

QString UpdateSizeText(qint64 total) {
  // 5242880 bytes give "5.00 MB"; 1000 bytes still give "0.00 MB", since "0 Bytes" is kept for
  // totals of 0 or less.
  if (total <= 0) return QStringLiteral("0 Bytes");
  return QString::number(double(total) / 1048576.0, 'f', 2) + QStringLiteral(" MB");
}

}  // namespace maintenance
