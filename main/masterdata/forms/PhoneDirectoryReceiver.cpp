/*
 * Takes phone-directory addresses from another process over a local socket and hands them to a
 * callback. Switching on starts the server and then publishes its name in the info file; a new
 * connection passes a user check before its bytes are cut into frames. server_ doubles as the
 * on/off state, so it is set only once both steps have succeeded. The bytes of an incomplete frame
 * stay with their socket as a dynamic property until more arrive.
 */
#include "masterdata/forms/PhoneDirectoryReceiver.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDateTime>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSaveFile>
#include <QUuid>
#include <QtEndian>
#include <system_error>

#include "MessageService.h"

namespace masterdata {

namespace {

constexpr qsizetype kHeaderSize = 8;
constexpr char kBufferProperty[] = "phoneDirectoryBuffer";

bool SameUser(const QLocalSocket& socket, unsigned user) {
  // SO_PEERCRED yields the peer's user as the kernel recorded it when the connection was made. A
  // failed query counts as a foreign user.
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return false;
  return credentials.uid == user;
}

bool WriteInfoFile(const std::filesystem::path& path, const QString& serverName) {
  // QSaveFile writes to a temporary file and renames it in commit(), so a reader finds the old
  // file or the complete new one, not a half-written one.
  QSaveFile file(QString::fromStdString(path.string()));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray contents =
      PhoneDirectoryInfoFileContents(QDateTime::currentDateTime(), serverName);
  if (file.write(contents) != contents.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace

TPhoneDirectoryReceiver::TPhoneDirectoryReceiver(std::filesystem::path rootFolder, QObject* parent)
    : TPhoneDirectoryReceiver(std::move(rootFolder), unsigned(getuid()), parent) {}

TPhoneDirectoryReceiver::TPhoneDirectoryReceiver(std::filesystem::path rootFolder,
                                                 unsigned acceptedUser, QObject* parent)
    : QObject(parent), rootFolder_(std::move(rootFolder)), acceptedUser_(acceptedUser) {}

TPhoneDirectoryReceiver::~TPhoneDirectoryReceiver() {
  Stop();
}

std::filesystem::path TPhoneDirectoryReceiver::InfoFilePath() const {
  return rootFolder_ / kPhoneDirectoryInfoFileName;
}

QString TPhoneDirectoryReceiver::ServerName() const {
  return server_ ? server_->fullServerName() : QString();
}

bool TPhoneDirectoryReceiver::SetReceiveMode(bool on) {
  if (!on) {
    Stop();
    return true;
  }
  if (server_) return true;
  // A name nobody can guess, so that no other user can take it first.
  auto* server = new QLocalServer(this);
  // This must come before listen(), which creates the socket with these access rights.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  const QString name =
      QStringLiteral("werkora-klicktel-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The order matters: fullServerName() has a value only once the server listens. If the file
  // cannot be written, deleting the server also ends the listening.
  if (!server->listen(name) || !WriteInfoFile(InfoFilePath(), server->fullServerName())) {
    delete server;
    CurrentMessageService().Show(
        MessageKind::Error, QStringLiteral("Werkora"),
        QStringLiteral("Die Informationen für Klicktel konnten nicht geschrieben werden!"));
    return false;
  }
  server_ = server;
  connect(server_, &QLocalServer::newConnection, this, &TPhoneDirectoryReceiver::AcceptConnections);
  return true;
}

// The info file is removed even when no server is running, so a leftover one goes as well.
void TPhoneDirectoryReceiver::Stop() {
  if (server_) {
    // Stop may run inside a connection's handler, so the objects go later; the connections are
    // the server's children.
    server_->close();
    for (QLocalSocket* socket : server_->findChildren<QLocalSocket*>()) socket->abort();
    server_->deleteLater();
    server_ = nullptr;
  }
  std::error_code ignored;  // no file is what is wanted
  std::filesystem::remove(InfoFilePath(), ignored);
}

void TPhoneDirectoryReceiver::AcceptConnections() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (!SameUser(*socket, acceptedUser_)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrames(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Bytes that came in before readyRead was connected raise no signal of their own any more, so
    // they are read here.
    ReadFrames(socket);
  }
}

void TPhoneDirectoryReceiver::ReadFrames(QLocalSocket* socket) {
  // Never more than one frame is held: the header, then at most the text it announces.
  QByteArray buffer = socket->property(kBufferProperty).toByteArray();
  // Each pass handles one frame. With a length of 5 the frame has 13 bytes: if 6 arrive first,
  // they are kept, the next call reads 2 to complete the header, and then up to 5 of text. A
  // length of 0 is complete with its header.
  for (;;) {
    if (buffer.size() < kHeaderSize) {
      buffer += socket->read(kHeaderSize - buffer.size());
      if (buffer.size() < kHeaderSize) break;
      // Checked once, as the header becomes complete; a buffer taken back from the property with 8
      // bytes or more has already passed.
      if (qFromLittleEndian<quint32>(buffer.constData() + 4) > kPhoneDirectoryMaxText) {
        socket->abort();
        socket->deleteLater();
        return;
      }
    }
    const quint32 length = qFromLittleEndian<quint32>(buffer.constData() + 4);
    const qsizetype frameSize = kHeaderSize + qsizetype(length);
    if (buffer.size() < frameSize) {
      buffer += socket->read(frameSize - buffer.size());
      if (buffer.size() < frameSize) break;
    }
    const quint32 dataId = qFromLittleEndian<quint32>(buffer.constData());
    const QByteArray text = buffer.mid(kHeaderSize);
    buffer.clear();
    // The frame's text has been read off by now, so the next pass starts exactly at the following
    // header.
    if (dataId != kPhoneDirectoryDataId) continue;
    const std::optional<TPhoneDirectoryAddress> address = ParsePhoneDirectoryText(text);
    if (address && OnAddressReceived) OnAddressReceived(*address);
    // The handler may have ended receive mode, and with it this connection.
    if (!server_) return;
  }
  // Holds the unfinished part of a frame, or nothing, for the next readyRead.
  socket->setProperty(kBufferProperty, buffer);
}

}  // namespace masterdata
