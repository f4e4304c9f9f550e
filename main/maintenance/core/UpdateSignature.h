// The maker's signature over the version file: a detached Ed25519 signature (64 bytes) checked
// against the maker's public key (PEM) before a byte of the file is read.
#pragma once

#include <QByteArray>

namespace maintenance {

// True when publicKeyPem is an Ed25519 public key.
bool IsUpdatePublicKey(const QByteArray& publicKeyPem);

// True only when signature is a valid Ed25519 signature of data under the key.
bool VerifyUpdateSignature(const QByteArray& data, const QByteArray& signature,
                           const QByteArray& publicKeyPem);

}  // namespace maintenance
