/*
 * Checks a detached signature over a whole installer file with libsodium. The constructor keeps
 * the key only when its base64 decodes without error to exactly the library's public-key size.
 * Otherwise the key stays empty and verify refuses every file.
 */
#include "InstallerVerifier.h"

#include <QFile>

#include <sodium.h>

namespace {

bool sodiumReady()
{
    // Initialised once, on the first verify; a failed start keeps every later answer false.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

InstallerVerifier::InstallerVerifier(const QString& publicKeyBase64)
{
    const auto decoded = QByteArray::fromBase64Encoding(publicKeyBase64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (decoded && decoded.decoded.size() == crypto_sign_PUBLICKEYBYTES)
        m_publicKey = decoded.decoded;
}

bool InstallerVerifier::verify(const QString& filePath, const QByteArray& signature) const
{
    static_assert(kSignatureSize == crypto_sign_BYTES);
    if (!hasUsableKey() || signature.size() != kSignatureSize || !sodiumReady())
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    // The whole file is signed at once; mapping it spares a copy of an installer in memory.
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !bytes)
        return false;
    // An empty file is never mapped, so the library gets this byte's address with a length of 0
    // rather than a null pointer.
    static const uchar kEmpty = 0;
    return crypto_sign_verify_detached(reinterpret_cast<const unsigned char*>(signature.constData()),
                                       bytes ? bytes : &kEmpty, static_cast<unsigned long long>(size),
                                       reinterpret_cast<const unsigned char*>(m_publicKey.constData()))
           == 0;
}
