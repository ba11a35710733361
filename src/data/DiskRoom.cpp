/*
 * Maps a folder to an identifier and free space of its volume, and tells which errno values mean
 * there was no room to write.
 */
#include "DiskRoom.h"

#include <QFileInfo>
#include <QStorageInfo>

#include <cerrno>

namespace DiskRoom {

Volume volumeOf(const QString& folder)
{
    QString existing = QFileInfo(folder).absoluteFilePath();
    // Climbs to the nearest existing parent: for /a/b/c where only /a exists, it tries /a/b, then
    // /a. At the root, whose parent is itself, the volume is unknown.
    while (!QFileInfo::exists(existing)) {
        const QString up = QFileInfo(existing).absolutePath();
        if (up == existing)
            return {};
        existing = up;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid() || !storage.isReady())
        return {};
    return {QString::fromLocal8Bit(storage.device()) + QLatin1Char('|') + storage.rootPath(), storage.bytesAvailable()};
}

bool isFull(int error)
{
    return error == ENOSPC || error == EDQUOT || error == EFBIG;
}

}  // namespace DiskRoom
