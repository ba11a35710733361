#pragma once

#include "InstallerLauncher.h"

// Hands the file to the desktop, which starts it as it starts any file of its kind.
class DesktopInstallerLauncher final : public InstallerLauncher {
public:
    bool launch(const QString& filePath) override;
};
