// Passwords as the data files keep them. A password is only ever compared, so a file holds a
// salted slow hash of it and never the text: 6 random bytes of salt followed by the first 12 bytes
// of PBKDF2-HMAC-SHA256 (600000 rounds) over the password's UTF-8, together 24 characters of
// base64 without padding, which fill a 24-byte field. No password is kept as the empty text.
// The firm passwords (TForm_Controll) and the users' passwords (TUsersFile) both use this form.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The stored form of password; empty for an empty password. Nothing when no random salt could be
// drawn or the hash failed.
std::optional<QByteArray> HashPassword(const QString& password);

// True when typed is the password stored. Blanks and control characters around stored (the padding
// of a fixed field) do not count. Nothing stored matches only the empty password; a stored text
// that is not 18 bytes of base64 matches nothing.
bool PasswordMatches(const QByteArray& stored, const QString& typed);
