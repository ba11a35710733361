#pragma once

#include "InstallerLauncher.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

// Keeps the installers it was asked to start, and the SHA-256 of each file's bytes as they
// stood when it was handed over, and starts none.
class FakeInstallerLauncher final : public InstallerLauncher {
public:
    QStringList launched;
    QByteArrayList hashes;  // empty for a file that could not be read
    bool succeeds = true;

    bool launch(const QString& filePath) override
    {
        launched << filePath;
        QFile file(filePath);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hashes << (file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray());
        return succeeds;
    }
};
