// The tests' FTP peer (FtpPeer.py on Debian's pyftpdlib) started on 127.0.0.1 at a port of the
// system's choice, with its home folder in a fresh temporary folder: "kunde"/"geheim" may do
// everything there, "leser"/"lesen" only list and read. On request it offers explicit TLS (its
// certificate in CaFile), sends slowly, breaks off the transfer of given files halfway, and puts
// an HTTP CONNECT relay in front of it. The server stops with the object; every wait is bounded.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace ftp_test {

class LoopbackFtpServer {
 public:
  struct Options {
    bool tls = false;
    int throttleBytesPerSecond = 0;
    QStringList breakOff;
    bool relay = false;
    // "user:password" the relay demands; empty: none.
    QString relayCredentials;
  };

  explicit LoopbackFtpServer(const Options& options);
  LoopbackFtpServer() : LoopbackFtpServer(Options{}) {}
  ~LoopbackFtpServer();

  // Whether the server came up; Error() tells why not.
  bool Ready() const { return port_ > 0; }
  QString Error() const { return error_; }
  int Port() const { return port_; }
  int RelayPort() const { return relayPort_; }
  // The users' home folder (ends without "/").
  QString Home() const;
  // A folder below the home, made when missing.
  QString Folder(const QString& name) const;
  QString CaFile() const;
  // The relay's lines: "CONNECT host:port" or "REFUSED host:port", in order.
  QStringList RelayLog() const;

 private:
  QTemporaryDir dir_;
  QProcess process_;
  int port_ = 0;
  int relayPort_ = 0;
  QString error_;
};

}  // namespace ftp_test
