/*
 * Sends a folder or path to the desktop's file manager as a blocking D-Bus call; the two public
 * methods differ only in the remote method they name.
 */
#include "DesktopFileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QUrl>

namespace {

bool CallFileManager(const QString& method, const QString& path) {
  QDBusMessage call =
      QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
                                     QStringLiteral("/org/freedesktop/FileManager1"),
                                     QStringLiteral("org.freedesktop.FileManager1"), method);
  call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
  // Waits up to 5000 ms. An error reply, a missing service and a timeout are not ReplyMessage and
  // give false.
  const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

bool TDesktopFileManager::ShowFolder(const QString& folder) {
  return CallFileManager(QStringLiteral("ShowFolders"), folder);
}

bool TDesktopFileManager::ShowProperties(const QString& path) {
  return CallFileManager(QStringLiteral("ShowItemProperties"), path);
}
