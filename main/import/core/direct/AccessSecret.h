// The sealing of the suppliers' login passwords. A password must be sent again, so it cannot be
// hashed: it is encrypted with AES-256-GCM under a 32-byte key of the installation, kept in a key
// file outside the data files (the setting `Zugangsdaten/Schluesseldatei`, by default
// "zugang.key" in the data directory). The sealed form is "v1:" followed by base64 of 12 bytes of
// random nonce, the cipher text and the 16-byte tag; any change of it, or another key, makes it
// unreadable instead of giving a wrong password.
//
// What a caller may rely on:
// - The key file is made (32 random bytes, mode 0600) only when it does not exist yet; a file of
//   another size is refused, never overwritten.
// - Nothing here writes a password or the key into a message or a log.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace direct {

inline constexpr char kKeyFileSetting[] = "Zugangsdaten/Schluesseldatei";
inline constexpr char kDefaultKeyFile[] = "zugang.key";

// The key file: the setting's value when not blank (a relative path below dataDir), else
// "zugang.key" in dataDir.
QString AccessKeyFile(const QString& setting, const QString& dataDir);

class TAccessSecret {
 public:
  // The key of keyFile, made first when the file is missing; nullopt with `error` set when it
  // cannot be read or made.
  static std::optional<TAccessSecret> Load(const QString& keyFile, QString* error = nullptr);

  // The sealed form of password; empty for an empty password.
  QByteArray Seal(const QString& password) const;
  // The password of a sealed form; nullopt when it is not one of this key.
  std::optional<QString> Open(const QByteArray& sealed) const;
  static bool IsSealed(const QByteArray& value);

 private:
  explicit TAccessSecret(QByteArray key) : key_(std::move(key)) {}
  QByteArray key_;
};

}  // namespace direct
