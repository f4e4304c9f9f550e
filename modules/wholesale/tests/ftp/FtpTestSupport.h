// What the transfer tests and pictures share: the peer's access as a group's FTP data, files on
// both sides.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>

#include "LoopbackFtpServer.h"
#include "wholesale/core/UGLTransfer.h"

namespace ftp_test {

inline wholesale::TFTP_Data Access(const LoopbackFtpServer& server, const QString& user = "kunde",
                                   const QString& pass = "geheim") {
  wholesale::TFTP_Data d;
  d.Host = QStringLiteral("127.0.0.1");
  d.Port = QString::number(server.Port());
  d.User = user;
  d.Pass = pass;
  d.ImportDir = QStringLiteral("out");
  d.ExportDir = QStringLiteral("in");
  d.FtpActive = true;
  return d;
}

// A file of the fixture; a fixture that cannot be written ends the program.
inline void Put(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    qFatal("cannot write %s", qPrintable(path));
}

inline QByteArray Get(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline QSet<QString> Names(const QString& folder) {
  const QStringList list = QDir(folder).entryList(QDir::Files);
  return QSet<QString>(list.begin(), list.end());
}

}  // namespace ftp_test
