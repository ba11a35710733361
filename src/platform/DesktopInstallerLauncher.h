#pragma once

#include "InstallerLauncher.h"

// Hands the file to the desktop's opener (xdg-open), which starts the application that the
// desktop has for files of its kind, and tells from the opener's exit status whether it did.
// Without xdg-open it falls back to Qt's opening of a file, which can tell less.
class DesktopInstallerLauncher final : public InstallerLauncher {
public:
    // xdg-open ends when it has started the application, or fails within a moment when the
    // desktop has none for the file (exit status 3) or cannot start it. Without a desktop
    // environment it runs the application itself and ends only with it: an opener still
    // running at the time limit has started the installer.
    static constexpr int kTimeLimit = 10000;

    // opener: the program given the file's path as its only argument; empty: "xdg-open",
    // looked for on PATH at each launch. timeLimit in milliseconds.
    explicit DesktopInstallerLauncher(int timeLimit = kTimeLimit, QString opener = {});

    void launch(const QString& filePath, QObject* receiver, Started started) override;

private:
    int m_timeLimit;
    QString m_opener;
};
