/*
 * Runs a Python FTP peer as a child process and learns its ports from what it prints. The
 * constructor turns the options into switches, starts the script and reads its standard output
 * until a READY line; the other ways out set an error text and leave the port at 0. Home folder,
 * certificate and relay log are paths below one temporary folder, where the child and the
 * accessors meet.
 */
#include "LoopbackFtpServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace ftp_test {

namespace {

// Spent once on the start and once more on the wait for READY, so the constructor may block for
// about 40 seconds.
constexpr int kStartMs = 20000;

// Debian's interpreter, where python3-pyftpdlib lives, before any other on the path.
QString Python() {
  return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                               : QStringLiteral("python3");
}

}  // namespace

LoopbackFtpServer::LoopbackFtpServer(const Options& options) {
  QDir(dir_.path()).mkpath(QStringLiteral("home"));
  QStringList args{QStringLiteral(FTP_PEER_SCRIPT), QStringLiteral("--home"), Home()};
  if (options.tls) args << QStringLiteral("--tls") << dir_.filePath(QStringLiteral("tls"));
  if (options.throttleBytesPerSecond > 0)
    args << QStringLiteral("--throttle") << QString::number(options.throttleBytesPerSecond);
  if (!options.breakOff.isEmpty()) args << QStringLiteral("--break") << options.breakOff.join(u',');
  if (options.relay) {
    args << QStringLiteral("--relay-log") << dir_.filePath(QStringLiteral("relay.log"));
    if (!options.relayCredentials.isEmpty())
      args << QStringLiteral("--relay-credentials") << options.relayCredentials;
  }
  process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_.start(Python(), args);
  if (!process_.waitForStarted(kStartMs)) {
    error_ = QStringLiteral("FTP peer not started: ") + process_.errorString();
    return;
  }
  QElapsedTimer timer;
  timer.start();
  // Kept aside until READY: after "FTP 2121" alone Ready() is still false, and "READY" then
  // publishes 2121.
  int port = 0;
  while (timer.elapsed() < kStartMs) {
    // Lines already buffered are taken first, as waiting for new data would not report them again.
    // The wait also ends when the child exits, which leads to the error below.
    if (!process_.canReadLine() && !process_.waitForReadyRead(kStartMs - int(timer.elapsed())))
      break;
    while (process_.canReadLine()) {
      const QList<QByteArray> words = process_.readLine().trimmed().split(' ');
      if (words.value(0) == "FTP") port = words.value(1).toInt();
      if (words.value(0) == "RELAY") relayPort_ = words.value(1).toInt();
      if (words.value(0) == "READY") {
        port_ = port;
        return;
      }
    }
  }
  error_ = QStringLiteral("FTP peer did not come up (python3-pyftpdlib installed?)");
}

LoopbackFtpServer::~LoopbackFtpServer() {
  // The child is gone before the members are destroyed, so it no longer writes into the temporary
  // folder while that is removed.
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

QString LoopbackFtpServer::Home() const {
  return dir_.filePath(QStringLiteral("home"));
}

QString LoopbackFtpServer::Folder(const QString& name) const {
  const QString path = Home() + u'/' + name;
  QDir().mkpath(path);
  return path;
}

QString LoopbackFtpServer::CaFile() const {
  return dir_.filePath(QStringLiteral("tls/cert.pem"));
}

QStringList LoopbackFtpServer::RelayLog() const {
  QFile f(dir_.filePath(QStringLiteral("relay.log")));
  // Without a relay there is no log file, and the list is empty.
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromLatin1(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

}  // namespace ftp_test
