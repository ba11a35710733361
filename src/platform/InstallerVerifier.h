#pragma once

#include <QByteArray>
#include <QString>

// Whether a downloaded installer is the one its maker signed: a detached Ed25519 signature
// (the 64 raw bytes of the signature file) over the whole file, checked with the maker's
// public key. Any doubt (a malformed key or signature, an unreadable file) is a no.
class InstallerVerifier {
public:
    static constexpr int kSignatureSize = 64;

    // publicKeyBase64: base64 of the key's 32 bytes.
    explicit InstallerVerifier(const QString& publicKeyBase64);

    bool hasUsableKey() const { return !m_publicKey.isEmpty(); }
    bool verify(const QString& filePath, const QByteArray& signature) const;

private:
    QByteArray m_publicKey;
};
