#include "MailFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>

namespace {

bool Allowed(QChar c) {
  if (c.isLetterOrNumber()) return true;
  switch (c.unicode()) {
    case u' ':
    case u'_':
    case u'-':
    case u'(':
    case u')':
    case u'+':
    case u',':
      return true;
    default:
      return false;
  }
}

QString SafeName(const QString& text) {
  QString name;
  name.reserve(text.size());
  for (QChar c : text) {
    if (c == u'.' || c == u':')
      name += u'_';
    else if (c == u'|')
      name += u' ';
    else
      name += Allowed(c) ? c : QChar(u'_');
  }
  return name.left(kMaxMailBaseName);
}

// A line of the file cannot hold a line break: the header lines stay three.
QString OneLine(QString text) {
  static const QRegularExpression breaks(QStringLiteral("[\r\n]"));
  return text.replace(breaks, QStringLiteral(" "));
}

}  // namespace

QString MailFileName(const QString& origin, const QString& time) {
  QString base = SafeName(origin + u' ' + time);
  if (base.trimmed().isEmpty()) base = QStringLiteral("_");
  return base + QStringLiteral(".WRM");
}

QString MailFolder(const QString& pfad23, const QString& userName) {
  QString folder = QDir::fromNativeSeparators(pfad23);
  if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
  QString user = userName;
  bool usable = !user.isEmpty() && user != QLatin1String(".") && user != QLatin1String("..");
  for (QChar c : user)
    if (c == u'/' || c == u'\\' || c.unicode() < 32) usable = false;
  if (!usable) user = SafeName(user).isEmpty() ? QStringLiteral("_") : SafeName(user);
  return folder + QStringLiteral("MAIL/") + user + u'/';
}

bool WriteMailFile(const QString& folder, const QString& origin, const QString& time,
                   const QStringList& lines, QString* path, QString* error) {
  QString dir = folder;
  if (!dir.endsWith(u'/')) dir += u'/';
  const QString file = dir + MailFileName(origin, time);
  if (path) *path = file;
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString();
    return false;
  }
  QStringList all = {OneLine(origin), OneLine(time)};
  all += lines;
  QString text = all.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
  out.write(text.toUtf8());
  if (!out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  return true;
}

bool ReadMailFile(const QString& path, TMailFile& mail) {
  mail = TMailFile();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  QString text = QString::fromUtf8(bytes);
  if (text.contains(QChar::ReplacementCharacter)) text = QString::fromLatin1(bytes);
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  mail.Sender = lines.value(0);
  mail.Time = lines.value(1);
  mail.Subject = lines.value(2);
  mail.Text = lines.mid(3);
  return true;
}

QStringList InboxFiles(const QString& folder) {
  QStringList names = QDir(folder).entryList({QStringLiteral("*.WRM")}, QDir::Files);
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  std::reverse(names.begin(), names.end());
  return names;
}
