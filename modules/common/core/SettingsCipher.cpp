/*
 * Turns a secret into one self-contained line and back. Encipher fills a single buffer in the
 * order version, salt, nonce, body, tag and writes it as hexadecimal; Decipher checks form and
 * version, cuts out the same pieces by the same sizes and derives the key again from the stored
 * salt. Both empty their output first and fill it only after the last cipher step has succeeded.
 */
#include "common/core/SettingsCipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QByteArray>
#include <memory>

namespace libframe {

namespace {

constexpr unsigned char kVersion = 1;
// These sizes and the iteration count are not stored in the line, so changing one makes lines
// already written unreadable. Twelve bytes is also the GCM nonce length OpenSSL assumes when none
// is set.
constexpr int kSaltSize = 16, kNonceSize = 12, kTagSize = 16, kKeySize = 32;
// Slow enough that a stolen settings file does not give up a short pass phrase cheaply.
constexpr int kIterations = 100000;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

bool DeriveKey(const QString& passPhrase, const unsigned char* salt, unsigned char* key) {
  const QByteArray phrase = passPhrase.toUtf8();
  return PKCS5_PBKDF2_HMAC(phrase.constData(), int(phrase.size()), salt, kSaltSize, kIterations,
                           EVP_sha256(), kKeySize, key) == 1;
}

}  // namespace

TSettingsCipher::TSettingsCipher(QString passPhrase) : passPhrase_(std::move(passPhrase)) {}

bool TSettingsCipher::Encipher(const QString& plain, QString& line) const {
  line.clear();
  const QByteArray text = plain.toUtf8();
  // 45 bytes go round the text: "abc" gives 48 bytes and a line of 96 digits.
  QByteArray out(1 + kSaltSize + kNonceSize + text.size() + kTagSize, '\0');
  auto* bytes = reinterpret_cast<unsigned char*>(out.data());
  bytes[0] = kVersion;
  unsigned char* salt = bytes + 1;
  unsigned char* nonce = salt + kSaltSize;
  unsigned char* body = nonce + kNonceSize;
  unsigned char* tag = body + text.size();
  unsigned char key[kKeySize];
  // Salt and nonce lie side by side, so one call fills both.
  if (RAND_bytes(salt, kSaltSize + kNonceSize) != 1 || !DeriveKey(passPhrase_, salt, key))
    return false;
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0;
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
      EVP_EncryptUpdate(ctx.get(), body, &n, reinterpret_cast<const unsigned char*>(text.data()),
                        int(text.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), body + n, &n) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (ok) line = QString::fromLatin1(out.toHex().toUpper());
  return ok;
}

bool TSettingsCipher::Decipher(const QString& line, QString& plain) const {
  plain.clear();
  const QByteArray hex = line.trimmed().toLatin1();
  // fromHex skips characters it does not know, so a damaged line must be refused here before it is
  // converted.
  for (char c : hex)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  if (hex.size() % 2 != 0) return false;
  QByteArray in = QByteArray::fromHex(hex);
  if (in.size() < 1 + kSaltSize + kNonceSize + kTagSize) return false;
  auto* bytes = reinterpret_cast<unsigned char*>(in.data());
  if (bytes[0] != kVersion) return false;
  unsigned char* salt = bytes + 1;
  unsigned char* nonce = salt + kSaltSize;
  unsigned char* body = nonce + kNonceSize;
  const int bodySize = int(in.size()) - (1 + kSaltSize + kNonceSize + kTagSize);
  unsigned char* tag = body + bodySize;
  unsigned char key[kKeySize];
  if (!DeriveKey(passPhrase_, salt, key)) return false;
  QByteArray out(bodySize + 16, '\0');
  auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0, last = 0;
  // The tag must be set before EVP_DecryptFinal_ex, which compares it; until that returns 1 the
  // bytes in out are unverified and must not reach plain.
  const bool ok = ctx &&
                  EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
                  EVP_DecryptUpdate(ctx.get(), outBytes, &n, body, bodySize) == 1 &&
                  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag) == 1 &&
                  EVP_DecryptFinal_ex(ctx.get(), outBytes + n, &last) == 1;
  OPENSSL_cleanse(key, sizeof key);
  if (!ok) return false;
  out.truncate(n + last);
  plain = QString::fromUtf8(out);
  return true;
}

}  // namespace libframe
