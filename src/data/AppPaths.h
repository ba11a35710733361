#pragma once

#include <QString>

// The folders the program works with.
struct AppPaths {
    QString programDir;    // installed, read-only files: Theme.skn, the seed Torv.mdb, templates
    QString userDataDir;   // Torv.mdb, LogoTorv.jpg, backups
    QString documentsDir;  // exports

    // The folders of the running program and the current user.
    static AppPaths standard();

    QString userDatabase() const;
    QString seedUserDatabase() const;
    QString referenceDatabase() const;
    QString logoFile() const;
    QString backupDir() const;
    // Where a downloaded installer is put before it starts.
    QString installerFile() const;
    // The word-processor export, replaced by every export.
    QString wordExportFile() const;
};
