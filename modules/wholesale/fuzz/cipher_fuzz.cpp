// Fuzz target of the cipher decoder behind the enciphered settings file: any bytes as the file.
// Such a file is refused with the message (never yielding lines), or it deciphers; a text
// enciphered again deciphers to the same text.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/core/SettingsCipher.h"
#include "wholesale/core/UGLSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString phrase = QStringLiteral("KLAWUDE");
  const wholesale::Tloader loader =
      wholesale::Tloader::FromBytes(bytes, phrase, QStringLiteral("UGL_set2.dat"));
  if (!loader.Usable() && (loader.Error().isEmpty() || !loader.SectionNames().isEmpty()))
    std::abort();
  libframe::TSettingsCipher cipher(phrase);
  QString plain;
  if (cipher.Decipher(QString::fromLatin1(bytes), plain)) {
    QString line, back;
    if (!cipher.Encipher(plain, line) || !cipher.Decipher(line, back) || back != plain)
      std::abort();
  }
  return 0;
}
