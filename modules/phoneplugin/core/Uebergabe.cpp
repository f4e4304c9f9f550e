#include "Uebergabe.h"

#include <sys/socket.h>
#include <unistd.h>
#include <QLocalSocket>
#include <QtEndian>

namespace phoneplugin {

namespace {

constexpr int kWarteMs = 5000;

bool PeerIsOwnUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t length = sizeof(peer);
  if (getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
    return false;
  return peer.uid == getuid();
}

}  // namespace

QByteArray HandOverFrame(const QByteArray& text) {
  QByteArray frame(8, '\0');
  qToLittleEndian<quint32>(kUebergabeKennung, frame.data());
  qToLittleEndian<quint32>(quint32(text.size()), frame.data() + 4);
  return frame + text;
}

bool SendHandOver(const QString& socketName, const QByteArray& text, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (socketName.isEmpty()) return fail(QStringLiteral("kein Empfänger genannt"));
  QLocalSocket socket;
  socket.connectToServer(socketName);
  if (!socket.waitForConnected(kWarteMs)) return fail(socket.errorString());
  if (!PeerIsOwnUser(socket))
    return fail(QStringLiteral("der Empfänger gehört einem anderen Benutzer"));
  const QByteArray frame = HandOverFrame(text);
  if (socket.write(frame) != frame.size()) return fail(socket.errorString());
  while (socket.bytesToWrite() > 0) {
    if (!socket.waitForBytesWritten(kWarteMs)) return fail(socket.errorString());
  }
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kWarteMs);
  return true;
}

QString HandOverFailedText() {
  return QStringLiteral("Die Daten konnten nicht an Werkora übermittelt werden.");
}

}  // namespace phoneplugin
