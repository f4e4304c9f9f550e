/*
 * Reserves a name by creating a file for it and frees the name by deleting that file. Both
 * operations derive the path from the data directory and the name, so a release needs the same two
 * values as the lock it ends. Deleting removes the file whoever created it, so it is for the
 * holder to call.
 */
#include "LockFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDateTime>
#include <QFile>
#include <QSysInfo>
#include <cerrno>
#include <vector>

#include "SystemUtils.h"

namespace {

QString LockFilePath(const QString& dataPath, QString name) {
  // Names that differ only in replaced characters share one lock: "A.1" and "A/1" both become
  // "A_1.TMP".
  ToLockName(name);
  name.replace(QChar(0), u'_');  // would cut the file name short
  QString dir = dataPath;
  dir.replace(u'\\', u'/');
  if (!dir.isEmpty() && !dir.endsWith(u'/')) dir += u'/';
  return dir + name + QStringLiteral(".TMP");
}

void WriteAll(int fd, const QByteArray& bytes) {
  const char* p = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
    // An interrupted write is repeated, and a partial one continues behind the bytes already
    // written.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the lock is taken already; its note is for people only
    p += n;
    left -= n;
  }
}

}  // namespace

void ToLockName(QString& name) {
  static const QString kReplaced = QStringLiteral(";:.,\u00DF?\\/+*");
  for (QChar& c : name)
    if (kReplaced.contains(c)) c = u'_';
}

bool CreateLockFile(const QString& dataPath, const QString& name, QString* error) {
  if (error) error->clear();
  // An empty name creates no file yet counts as taken, while DeleteLockFile answers false for it.
  if (name.isEmpty()) return true;
  const QByteArray path = QFile::encodeName(LockFilePath(dataPath, name));
  int fd;
  do {
    fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // The code is saved at once, before another call can change errno.
    const int code = errno;
    if (code != EEXIST && error) *error = qt_error_string(code);
    return false;
  }
  const QString note = QStringLiteral("host=%1\nuser=%2\ntime=%3\n")
                           .arg(QSysInfo::machineHostName(), GetLoginName(),
                                QDateTime::currentDateTime().toString(Qt::ISODate));
  WriteAll(fd, note.toUtf8());
  ::close(fd);
  return true;
}

bool DeleteLockFile(const QString& dataPath, const QString& name) {
  if (name.isEmpty()) return false;
  const QByteArray path = QFile::encodeName(LockFilePath(dataPath, name));
  if (::access(path.constData(), F_OK) != 0) return false;
  ::unlink(path.constData());
  return true;
}
