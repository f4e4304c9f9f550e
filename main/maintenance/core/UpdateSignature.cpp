/*
 * Checks a detached Ed25519 signature with OpenSSL: ReadKey parses the PEM text and gives back
 * null for anything but an Ed25519 public key, and both public functions rest on that result.
 */
#include "maintenance/core/UpdateSignature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace maintenance {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

Key ReadKey(const QByteArray& pem) {
  // The memory BIO reads pem in place without a copy, so it is freed here while pem still exists.
  BIO* bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
  if (!bio) return {};
  Key key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  if (key && EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) key.reset();
  return key;
}

}  // namespace

bool IsUpdatePublicKey(const QByteArray& publicKeyPem) {
  return ReadKey(publicKeyPem) != nullptr;
}

bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature,
                           const QByteArray& publicKeyPem) {
  Key key = ReadKey(publicKeyPem);
  if (!key || signature.size() != 64) return false;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  if (!ctx) return false;
  // Ed25519 hashes internally, so no digest is named. Only 1 means valid: OpenSSL also reports
  // errors below 0.
  bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
            EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.constData()),
                             size_t(signature.size()),
                             reinterpret_cast<const unsigned char*>(data.constData()),
                             size_t(data.size())) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

}  // namespace maintenance
