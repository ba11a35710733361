#pragma once

#include <QString>

// Starts a verified installer. Tests put their own in its place.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // True when the installer was handed over.
    virtual bool launch(const QString& filePath) = 0;
};
