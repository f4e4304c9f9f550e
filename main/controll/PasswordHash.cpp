/*
 * Turns a password into its stored text and checks typed passwords against such a text.
 * HashPassword draws a new salt each time, so one password gives different texts; PasswordMatches
 * therefore reads the salt back out of the stored bytes and repeats Pbkdf2 with it.
 */
#include "PasswordHash.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// 18 bytes give base64 without padding.
constexpr int kSaltBytes = 6;
constexpr int kHashBytes = 12;
// The stored text does not record this count or the two sizes above, so changing one makes
// existing passwords stop matching.
constexpr int kPbkdf2Iterations = 600000;

QByteArray Pbkdf2(const QString& password, const QByteArray& salt) {
  const QByteArray secret = password.toUtf8();
  QByteArray out(kHashBytes, '\0');
  // OpenSSL reports success as 1. A failure becomes an empty array, which both callers test for.
  if (PKCS5_PBKDF2_HMAC(secret.constData(), int(secret.size()),
                        reinterpret_cast<const unsigned char*>(salt.constData()), int(salt.size()),
                        kPbkdf2Iterations, EVP_sha256(), kHashBytes,
                        reinterpret_cast<unsigned char*>(out.data())) != 1)
    return {};
  return out;
}

// Without the bytes of code 32 or less at both ends.
QByteArray TrimmedLow(const QByteArray& text) {
  // Bytes compare unsigned; as signed chars, those from 0x80 up would count as blanks.
  qsizetype begin = 0, end = text.size();
  while (begin < end && uint8_t(text[begin]) <= ' ') ++begin;
  while (end > begin && uint8_t(text[end - 1]) <= ' ') --end;
  return text.mid(begin, end - begin);
}

}  // namespace

std::optional<QByteArray> HashPassword(const QString& password) {
  if (password.isEmpty()) return QByteArray();
  QByteArray salt(kSaltBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), kSaltBytes) != 1)
    return std::nullopt;
  const QByteArray hash = Pbkdf2(password, salt);
  if (hash.isEmpty()) return std::nullopt;
  return (salt + hash).toBase64();
}

bool PasswordMatches(const QByteArray& stored, const QString& typed) {
  const QByteArray text = TrimmedLow(stored);
  if (text.isEmpty()) return typed.isEmpty();
  const auto decoded =
      QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != kSaltBytes + kHashBytes) return false;
  const QByteArray hash = Pbkdf2(typed, decoded.decoded.left(kSaltBytes));
  // The size test comes first because a failed hash is empty and must not be read for 12 bytes.
  return hash.size() == kHashBytes &&
         CRYPTO_memcmp(hash.constData(), decoded.decoded.constData() + kSaltBytes, kHashBytes) == 0;
}
