/*
 * Opens a descriptor for a temporary file and hands it to lock, which locks it through
 * DurableFile::lockNamed and wraps path and descriptor together. The object then owns the
 * descriptor: moves pass it on and leave -1 behind, and release or the destructor closes it, which
 * gives the claim up.
 */
#include "LockedTemporary.h"

#include "DurableFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

LockedTemporary::~LockedTemporary()
{
    release();
}

// The moved-from object keeps -1, so its destructor closes nothing.
LockedTemporary::LockedTemporary(LockedTemporary&& other) noexcept
    : m_path(std::move(other.m_path)), m_fd(std::exchange(other.m_fd, -1))
{
}

LockedTemporary& LockedTemporary::operator=(LockedTemporary&& other) noexcept
{
    if (this != &other) {
        // The claim this object held is dropped first; otherwise its descriptor would stay open,
        // and the lock with it.
        release();
        m_path = std::move(other.m_path);
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

Result<LockedTemporary> LockedTemporary::createBeside(const QString& path, const QString& kind)
{
    // A name is fresh, so only a sweep that came upon the new file before it was locked
    // takes it away; another name then does.
    Result<LockedTemporary> created = Status::failure(QString());
    // At most four tries, each under a new name. The empty failure only starts the loop, and the
    // last error is what a caller sees.
    for (int attempt = 0; attempt < 4 && !created.ok(); ++attempt)
        created = create(DurableFile::temporaryBeside(path, kind));
    return created;
}

Result<LockedTemporary> LockedTemporary::create(const QString& temporary)
{
    // O_EXCL makes the open fail when the name already exists, so a file made by someone else is
    // never claimed here.
    return lock(::open(QFile::encodeName(temporary).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666),
                temporary);
}

Result<LockedTemporary> LockedTemporary::claim(const QString& temporary)
{
    // With O_NOFOLLOW, a symbolic link under the name fails the open.
    return lock(::open(QFile::encodeName(temporary).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC), temporary);
}

Result<LockedTemporary> LockedTemporary::lock(int fd, const QString& path)
{
    // errno is read straight after the failed open, before any other call can change it.
    if (fd < 0)
        return Status::failure(DurableFile::systemError(errno, path));
    const int error = DurableFile::lockNamed(fd, path, false);
    // On a failed lock the descriptor is closed here, since no object takes it over.
    if (error != 0) {
        ::close(fd);
        return Status::failure(DurableFile::systemError(error, path));
    }
    return LockedTemporary(path, fd);
}

void LockedTemporary::release()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
}
