/*
 * Makes paths absolute as plain text, and resolves only the folder part of a path through the file
 * system.
 */
#include "SystemPath.h"

#include <QDir>
#include <QFileInfo>

namespace SystemPath {

QString absolute(const QString& path, const QString& base)
{
    if (QDir::isAbsolutePath(path))
        return path;
    // For example, base /a with b gives /a/b, and base / with b gives /b.
    return base.endsWith(QLatin1Char('/')) ? base + path : base + QLatin1Char('/') + path;
}

QString inResolvedFolder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return {};
    const QString folder = QFileInfo(slash == 0 ? QStringLiteral("/") : path.left(slash)).canonicalFilePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return QDir(folder).filePath(path.mid(slash + 1));
}

}  // namespace SystemPath
