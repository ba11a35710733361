#pragma once

#include "AppInfo.h"

#include <QString>
#include <QUrl>

// Where updates come from and whose signature an installer must carry, read from the program's
// settings file. Every address on the update host is made here.
struct UpdateSettings {
    static inline const QString kHostKey = QStringLiteral("update/host");
    static inline const QString kPublicKeyKey = QStringLiteral("update/publicKey");
    static inline const QString kMaxInstallerBytesKey = QStringLiteral("update/maxInstallerBytes");
    static constexpr qint64 kDefaultMaxInstallerBytes = 1073741824;

    // Paths on the update host; the signature lies beside the installer.
    static inline const QString kFolder = QStringLiteral("/Soft/torv/");
    static inline const QString kInstallerPath = kFolder + AppInfo::kInstallerFileName;
    static inline const QString kSignaturePath = kInstallerPath + QStringLiteral(".sig");

    QString host;       // scheme and host name (and port), such as "https://update.torv.example"
    QString publicKey;  // base64 of the installer signer's 32-byte Ed25519 public key
    // The most bytes an installer download may bring: a host that sends more never fills the disk.
    qint64 maxInstallerBytes = kDefaultMaxInstallerBytes;

    // The settings as they stand now; a key that is missing, blank or unreadable takes its
    // default.
    static UpdateSettings read();

    // The address of a path on the update host.
    QUrl address(const QString& path) const;
};
