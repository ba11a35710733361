#include "DesktopInstallerLauncher.h"

#include <QDesktopServices>
#include <QUrl>

bool DesktopInstallerLauncher::launch(const QString& filePath)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}
