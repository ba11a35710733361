#pragma once

#include "Result.h"

#include <QString>

// A temporary file of the program, claimed by an exclusive lock for as long as this object
// holds it. The start-up sweep removes the temporaries that killed runs left behind and
// passes over any whose lock it cannot take, so a file that a running instance still works
// on is never taken from under it. The lock goes with the process, however it ends.
//
// The lock is flock(2), which SQLite's own record locks (fcntl) leave alone. The other way
// round does not hold: closing any descriptor of a file drops every record lock this process
// has on it. So the claim is released only when no SQLite connection of this process has
// the file open; UserDatabase::replaceFile takes a claim for that reason.
class LockedTemporary {
public:
    LockedTemporary() = default;
    ~LockedTemporary();
    LockedTemporary(LockedTemporary&& other) noexcept;
    LockedTemporary& operator=(LockedTemporary&& other) noexcept;
    LockedTemporary(const LockedTemporary&) = delete;
    LockedTemporary& operator=(const LockedTemporary&) = delete;

    // Makes an empty file under a fresh name beside path (DurableFile::temporaryBeside)
    // and claims it before anything is written into it.
    static Result<LockedTemporary> createBeside(const QString& path, const QString& kind);
    // The same under a name already chosen, which must be free.
    static Result<LockedTemporary> create(const QString& temporary);
    // Claims a file that already stands under a temporary name, such as a second link made
    // to an existing file. Fails when another holds it or the name is gone.
    static Result<LockedTemporary> claim(const QString& temporary);

    const QString& path() const { return m_path; }
    bool held() const { return m_fd >= 0; }
    // Gives the claim up; the file itself stays.
    void release();

private:
    LockedTemporary(QString path, int fd) : m_path(std::move(path)), m_fd(fd) {}
    // Takes over fd, open on path (or the failed open's -1), and locks it.
    static Result<LockedTemporary> lock(int fd, const QString& path);

    QString m_path;
    int m_fd = -1;
};
