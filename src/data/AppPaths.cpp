/*
 * Gives the program's file locations: installed, read-only files under the program folder; the
 * user's database, logo, backups and installer under the user data folder; and the export under
 * the documents folder.
 */
#include "AppPaths.h"

#include "AppInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

AppPaths AppPaths::standard()
{
    AppPaths paths;
    paths.programDir = QCoreApplication::applicationDirPath();
    paths.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    paths.documentsDir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return paths;
}

QString AppPaths::userDatabase() const
{
    // Same file name as seedUserDatabase, but in the user data folder instead of the program
    // folder.
    return QDir(userDataDir).filePath(QStringLiteral("Torv.mdb"));
}

QString AppPaths::seedUserDatabase() const
{
    return QDir(programDir).filePath(QStringLiteral("Torv.mdb"));
}

QString AppPaths::referenceDatabase() const
{
    return QDir(programDir).filePath(QStringLiteral("Theme.skn"));
}

QString AppPaths::logoFile() const
{
    return QDir(userDataDir).filePath(QStringLiteral("LogoTorv.jpg"));
}

QString AppPaths::backupDir() const
{
    return QDir(userDataDir).filePath(QStringLiteral("Torv"));
}

QString AppPaths::installerFile() const
{
    return QDir(userDataDir).filePath(AppInfo::kInstallerFileName);
}

QString AppPaths::wordExportFile() const
{
    return QDir(documentsDir).filePath(QStringLiteral("TORV.docx"));
}
