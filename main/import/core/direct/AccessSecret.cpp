/*
 * Seals and opens passwords with OpenSSL's AES-256-GCM under a key read from a file. AccessKeyFile
 * works out the path, Load reads the key or has MakeKeyFile create it first, and the resulting
 * object holds the key for Seal and Open. These two mirror each other: the byte order nonce,
 * cipher text, tag that Seal writes is what Open cuts apart. Failures give an empty or missing
 * result, never a partial one.
 */
#include "import/core/direct/AccessSecret.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

#include "WinPath.h"

namespace direct {

namespace {

// The cipher fixes this size: AES-256 takes 32 key bytes, and OpenSSL reads that many from the
// pointer without knowing the array's length.
constexpr int kKeyBytes = 32;
// 12 bytes is GCM's default nonce length in OpenSSL, so neither Seal nor Open sets it; another
// value here would need that extra call.
constexpr int kNonceBytes = 12;
constexpr int kTagBytes = 16;
// Changing it makes every stored value fail IsSealed and thus Open.
constexpr char kPrefix[] = "v1:";

// Lets the early returns in Seal and Open free the context.
struct CipherFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

// Made with O_EXCL, so that two workstations starting at once do not each write a key of their
// own: the one that loses reads the winner's.
bool MakeKeyFile(const QString& path, QString* error) {
  QByteArray key(kKeyBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(key.data()), kKeyBytes) != 1) {
    if (error) *error = QStringLiteral("Es konnte kein Schlüssel erzeugt werden.");
    return false;
  }
  // open() creates the file but no directories.
  QDir().mkpath(QFileInfo(path).absolutePath());
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  // EEXIST counts as success because Load reads the file afterwards. Other errors return false
  // without a text, which Load then supplies.
  if (fd < 0) return errno == EEXIST;
  bool written = ::write(fd, key.constData(), kKeyBytes) == kKeyBytes;
  // fsync stands on the left of && so that it runs even after a short write. The key must be on
  // disk before it is used, since passwords sealed under a lost key cannot be opened again.
  written = ::fsync(fd) == 0 && written;
  ::close(fd);
  // A partial file has to go: Load would find it, refuse its size and not make a new one.
  if (!written) {
    ::unlink(name.constData());
    if (error)
      *error = QStringLiteral("Die Schlüsseldatei \"%1\" kann nicht geschrieben werden.").arg(path);
  }
  return written;
}

}  // namespace

QString AccessKeyFile(const QString& setting, const QString& dataDir) {
  const QString trimmed = setting.trimmed();
  if (trimmed.isEmpty()) return QDir(dataDir).filePath(QString::fromLatin1(kDefaultKeyFile));
  // Written like the suite's other paths: "\" and drives as well.
  const QString path = MapWinPath(trimmed);
  // With data directory "/data", a blank setting gives "/data/zugang.key", "keys/a.key" gives
  // "/data/keys/a.key", and "/etc/a.key" stays as it is.
  return QDir::isAbsolutePath(path) ? path : QDir(dataDir).filePath(path);
}

std::optional<TAccessSecret> TAccessSecret::Load(const QString& keyFile, QString* error) {
  if (!QFileInfo::exists(keyFile) && !MakeKeyFile(keyFile, error)) {
    // Keeps the more precise text if MakeKeyFile has set one.
    if (error && error->isEmpty())
      *error = QStringLiteral("Die Schlüsseldatei \"%1\" kann nicht angelegt werden.").arg(keyFile);
    return std::nullopt;
  }
  QFile file(keyFile);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error)
      *error = QStringLiteral("Die Schlüsseldatei \"%1\" kann nicht gelesen werden.").arg(keyFile);
    return std::nullopt;
  }
  // Asks for one byte more than a key has, so that a longer file shows: one of 40 bytes yields 33
  // and is refused.
  QByteArray key = file.read(kKeyBytes + 1);
  if (key.size() != kKeyBytes) {
    if (error) *error = QStringLiteral("Die Schlüsseldatei \"%1\" ist ungültig.").arg(keyFile);
    return std::nullopt;
  }
  return TAccessSecret(std::move(key));
}

bool TAccessSecret::IsSealed(const QByteArray& value) {
  return value.startsWith(kPrefix);
}

// An 8-byte password gives 12 + 8 + 16 = 36 bytes, 48 base64 characters and, with the prefix, 51
// in all. The length counts UTF-8 bytes, not characters.
QByteArray TAccessSecret::Seal(const QString& password) const {
  if (password.isEmpty()) return {};
  const QByteArray plain = password.toUtf8();
  QByteArray nonce(kNonceBytes, '\0');
  // GCM loses its protection when a nonce repeats under one key, so each call draws a new one.
  // Sealing the same password twice therefore gives different texts.
  if (RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kNonceBytes) != 1) return {};
  Cipher ctx(EVP_CIPHER_CTX_new());
  QByteArray out(plain.size(), '\0');
  QByteArray tag(kTagBytes, '\0');
  int length = 0;
  int final = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key_.constData());
  const auto* n = reinterpret_cast<const unsigned char*>(nonce.constData());
  // The tag can be fetched only after the final step. GCM does not pad, so out needs no more room
  // than the plain text.
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n) != 1 ||
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                        reinterpret_cast<const unsigned char*>(plain.constData()),
                        int(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + length,
                          &final) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagBytes, tag.data()) != 1)
    return {};
  return QByteArray(kPrefix) + (nonce + out + tag).toBase64();
}

std::optional<QString> TAccessSecret::Open(const QByteArray& sealed) const {
  if (!IsSealed(sealed)) return std::nullopt;
  // sizeof counts the terminating zero, hence the -1 to skip exactly the 3 characters of "v1:".
  // The option makes a foreign character an error instead of skipping it.
  const QByteArray body = QByteArray::fromBase64(sealed.mid(int(sizeof(kPrefix)) - 1).trimmed(),
                                                 QByteArray::AbortOnBase64DecodingErrors);
  // Below 28 bytes there is no room for nonce and tag, and the length computed for the cipher text
  // would be negative.
  if (body.size() < kNonceBytes + kTagBytes) return std::nullopt;
  const QByteArray nonce = body.left(kNonceBytes);
  const QByteArray cipher = body.mid(kNonceBytes, body.size() - kNonceBytes - kTagBytes);
  QByteArray tag = body.right(kTagBytes);
  Cipher ctx(EVP_CIPHER_CTX_new());
  QByteArray out(cipher.size(), '\0');
  int length = 0;
  int final = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key_.constData());
  const auto* n = reinterpret_cast<const unsigned char*>(nonce.constData());
  // The tag must be set before the final step, because that step compares it. Until it succeeds,
  // the bytes in out are unverified and must not be returned.
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, k, n) != 1 ||
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &length,
                        reinterpret_cast<const unsigned char*>(cipher.constData()),
                        int(cipher.size())) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagBytes, tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + length,
                          &final) != 1)
    return std::nullopt;
  return QString::fromUtf8(out.constData(), length + final);
}

}  // namespace direct
