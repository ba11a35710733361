#pragma once

#include <QString>

#include <functional>

class QObject;

// Starts a verified installer. Tests put their own in its place.
class InstallerLauncher {
public:
    // Whether the installer was started; given once, on the user-interface thread.
    using Started = std::function<void(bool started)>;

    virtual ~InstallerLauncher() = default;
    // Hands the installer over and tells `started` how that went, at once or later; the
    // window waiting for it stays usable meanwhile. Nothing is told once `receiver` is gone.
    virtual void launch(const QString& filePath, QObject* receiver, Started started) = 0;
};
