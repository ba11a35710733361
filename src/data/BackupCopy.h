#pragma once

#include "AppPaths.h"
#include "LockedTemporary.h"
#include "Result.h"

#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_backup;
class UserDatabase;

// A copy of the open user database into a file, taken page by page through SQLite's online
// backup, a few pages at a time so that a window can stay responsive meanwhile. Writes made
// through the program's connection while it runs are carried into the copy. The pages go
// into a temporary file beside the target, which takes the target's name only once it is
// whole and on the disk: the file under the target's name is never half written. Should the
// run be killed, the next start removes the temporary file (see LeftoverSweep).
class BackupCopy {
public:
    static constexpr int kPagesPerStep = 256;

    // Refuses a target that is the user database itself or that lies in no existing folder.
    static Result<std::unique_ptr<BackupCopy>> start(const UserDatabase& source, const QString& target,
                                                     int pagesPerStep = kPagesPerStep);
    // A copy left unfinished leaves nothing behind; the target stays as it was.
    ~BackupCopy();
    BackupCopy(const BackupCopy&) = delete;
    BackupCopy& operator=(const BackupCopy&) = delete;

    // Copies the next pages; true once the target holds the whole copy. After a failure the
    // copy is abandoned and every later step gives the same failure.
    Result<bool> step();

    const QString& target() const { return m_target; }

    // Whether two paths name the same file (an existing one, through any links).
    static bool sameFile(const QString& a, const QString& b);

private:
    BackupCopy(QString target, AppPaths paths, int pagesPerStep)
        : m_target(std::move(target)), m_paths(std::move(paths)), m_pagesPerStep(pagesPerStep)
    {
    }
    Status finish();
    Status fail(const QString& error);
    Status failAt(int code);
    void abandon();
    void letGo();

    QString m_target;
    AppPaths m_paths;
    LockedTemporary m_temporary;
    int m_pagesPerStep;
    sqlite3* m_destination = nullptr;
    sqlite3_backup* m_backup = nullptr;
    bool m_done = false;
    Status m_failure = Status::success();
};
