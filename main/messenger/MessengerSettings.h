// The transport settings of a firm's workstations, as the installation keeps them (the main
// program reads them from the [Messenger] section of SYSTEM/Werkora.ini):
//   AllowedNetworks  whose datagrams are read: "a.b.c.d/prefix" or "a.b.c.d", comma-separated
//   Peers            where messages to "*" go: "host:port", comma-separated
//   Port             the box's port, 1..65535
//   BindAddress      the local IPv4 address the box binds to
// A key that is missing or empty keeps the messenger's default. A value that cannot be read keeps
// the default too and is named in the answer, so that a typing error never widens or narrows the
// network silently.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class TWKMessenger;

// Applies the settings valueOf gives for each key; answers one German line per value refused.
QStringList ApplyMessengerSettings(TWKMessenger& messenger,
                                   const std::function<QString(const QString& key)>& valueOf);
