// The sender's side of the hand-over to the address window of a running main program: the frame
// written to the window's local socket, which "klicktel.tmp" names.
#pragma once

#include <QByteArray>
#include <QString>

namespace phoneplugin {

inline constexpr quint32 kUebergabeKennung = 325;

// dwData and the text's length (each 32 bits, little-endian), then the text.
QByteArray HandOverFrame(const QByteArray& text);

// Connects to the socket, makes sure that a process of this user listens there (a stale name may
// have been taken by another user's program) and writes the frame, waiting until it is written.
// False with the reason in error when any of it fails.
bool SendHandOver(const QString& socketName, const QByteArray& text, QString* error = nullptr);

// The message the user gets when the data did not reach the main program.
QString HandOverFailedText();

}  // namespace phoneplugin
