/*
 * Puts files on disk whole: temporary names beside the target, fsync of a file or folder, rename
 * then folder sync, flock with a check that the name still points at the locked file, and error
 * texts that turn no-room errnos into diskFullText.
 */
#include "DurableFile.h"

#include "DiskRoom.h"
#include "Isolate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DurableFile {

QString systemError(int error, const QString& path)
{
    if (DiskRoom::isFull(error))
        return diskFullText(path);
    return QString::fromLocal8Bit(std::strerror(error));
}

namespace {

Status syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return Status::failure(systemError(errno, path));
    const int synced = ::fsync(fd);
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (synced != 0)
        return Status::failure(systemError(error, path));
    return Status::success();
}

}  // namespace

QString temporaryBeside(const QString& path, const QString& kind)
{
    // Id128 gives 32 lowercase hex digits without braces or dashes, the shape LeftoverSweep's
    // pattern looks for. For example, data.db with kind partial becomes data.db.<32 hex>.partial.
    return path + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char('.') + kind;
}

Status sync(const QString& path)
{
    return syncPath(path, O_RDONLY);
}

Status replace(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        return Status::failure(systemError(errno, to));
    // Without this the rename itself may be lost with the power, leaving the old file.
    return syncPath(QFileInfo(to).absolutePath(), O_RDONLY | O_DIRECTORY);
}

void removeSideFiles(const QString& database)
{
    for (const char* side : {"-journal", "-wal", "-shm"})
        QFile::remove(database + QLatin1String(side));
}

bool removeWithSideFiles(const QString& database)
{
    // A file that was already gone counts as removed. The side files are tried in every case.
    const bool gone = QFile::remove(database) || !QFileInfo::exists(database);
    removeSideFiles(database);
    return gone;
}

int lockNamed(int fd, const QString& path, bool wait)
{
    // With wait unset, LOCK_NB makes a lock held elsewhere fail at once, and the errno of that
    // failure is returned.
    if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0)
        return errno;
    // Files are removed only by whoever holds their lock, so a file locked here that still
    // stands under its name stays there until the lock is given up.
    struct stat open {};
    struct stat named {};
    // Compares device and inode of the open file with what the path names now. If the file was
    // removed or replaced after it was opened, the result is ENOENT, so the caller can open the
    // path afresh, as openRecord does.
    const bool same = ::fstat(fd, &open) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
                      open.st_dev == named.st_dev && open.st_ino == named.st_ino;
    return same ? 0 : ENOENT;
}

QString diskFullText(const QString& path)
{
    return QStringLiteral("جاي خالي روي ديسک کافي نيست و فايل نوشته نشد:\n%1")
        .arg(Isolate::leftToRight(QDir::toNativeSeparators(path)));
}

}  // namespace DurableFile
