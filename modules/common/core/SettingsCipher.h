// TSettingsCipher: secrets a library keeps in its settings files and must read back (passwords of
// outside services). AES-256-GCM under a key derived from a pass phrase (PBKDF2-HMAC-SHA256 over
// a random salt per text), written as one line of upper-case hexadecimal: version byte, salt,
// nonce, cipher text, tag. The tag makes a text enciphered under another pass phrase, or changed
// on disk, fail to decipher instead of yielding garbage.
//
// No state but the pass phrase; nothing is logged. Any thread.
#pragma once

#include <QString>

namespace libframe {

class TSettingsCipher {
 public:
  explicit TSettingsCipher(QString passPhrase);

  // The line for plain; false (and empty) when the platform's random source or cipher fails.
  bool Encipher(const QString& plain, QString& line) const;
  // The plain text of line; false (and empty) for a line not of this form, of another pass phrase
  // or changed since.
  bool Decipher(const QString& line, QString& plain) const;

 private:
  QString passPhrase_;
};

}  // namespace libframe
