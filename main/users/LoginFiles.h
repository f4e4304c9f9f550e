// What the login reads and writes besides the users file: the installation's login settings, the
// start options of the command line, and the client and firm lists of the SYSTEM folder (read by
// ReadClientList and ReadFirmList of the data-directory files).
#pragma once

#include <QString>
#include <QStringList>

// The value of key in section of the installation's settings, RootDir + "SYSTEM/Werkora.ini"
// ("" when the file or the key is missing).
QString ReadSystemSetting(const QString& rootDir, const QString& section, const QString& key);

// The name of the main user, who is exempt from all rights and administers the others. Kept for
// the whole installation (every workstation and OS user alike) in RootDir + "SYSTEM/Werkora.ini",
// section "Login", key "InitialUser"; "Admin" when the file or the key is missing or the value is
// empty. A per-user store would let any user name himself the main user.
QString ReadInitialUserName(const QString& rootDir);

// The value of start option name: the first argument that equals name ("") or begins with
// name + "=" (the rest), compared without regard to case; empty when there is none.
QString StartOption(const QStringList& arguments, const QString& name);

// Writes SYSTEM/MANDANT or SYSTEM/FIRMEN below rootDir, one entry a line with CR LF, as UTF-8 and
// atomically. False with error set when the file cannot be written.
bool SaveSystemList(const QString& rootDir, const QString& fileName, const QStringList& lines,
                    QString& error);
