#pragma once

#include "InstallerLauncher.h"

#include <QStringList>

// Keeps the installers it was asked to start and starts none.
class FakeInstallerLauncher final : public InstallerLauncher {
public:
    QStringList launched;
    bool succeeds = true;

    bool launch(const QString& filePath) override
    {
        launched << filePath;
        return succeeds;
    }
};
