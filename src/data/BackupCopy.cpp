#include "BackupCopy.h"

#include "DurableFile.h"
#include "Isolate.h"
#include "LeftoverSweep.h"
#include "Sql.h"
#include "SystemPath.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>

namespace {

namespace Texts {
const QString kOntoItself = QStringLiteral("نسخه پشتيبان را نمي توان روي فايل اطلاعات خود برنامه نوشت؛ "
                                          "مسير ديگري انتخاب کنيد.");
const QString kNoFolder = QStringLiteral("پوشه مقصد وجود ندارد: %1");
const QString kNotOpen = QStringLiteral("فايل اطلاعات برنامه باز نيست.");
}  // namespace Texts

// SQLite's word for a failure: the connection's message only where it belongs to that
// failure. The online backup's steps leave the destination's message unset ("not an error").
QString errorOf(sqlite3* db, int code)
{
    if (db && (sqlite3_errcode(db) & 0xff) == (code & 0xff))
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}


}  // namespace

bool BackupCopy::sameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

Result<std::unique_ptr<BackupCopy>> BackupCopy::start(const UserDatabase& source, const QString& target,
                                                      int pagesPerStep)
{
    if (sameFile(target, source.path()))
        return Status::failure(Texts::kOntoItself);
    // Written where every other program would find it at that path.
    const QString given = SystemPath::absolute(target, QDir::currentPath());
    const QString resolved = SystemPath::inResolvedFolder(given);
    if (resolved.isEmpty()) {
        const QString folder = given.left(std::max<qsizetype>(1, given.lastIndexOf(u'/')));
        return Status::failure(Texts::kNoFolder.arg(Isolate::leftToRight(folder)));
    }
    sqlite3* from = Sql::handleOf(source.db());
    if (!from)
        return Status::failure(Texts::kNotOpen);

    // The user database lies in the user data folder, which holds the backup folder and the
    // record of temporaries made elsewhere.
    AppPaths paths;
    paths.userDataDir = QFileInfo(source.path()).absolutePath();
    std::unique_ptr<BackupCopy> copy(new BackupCopy(resolved, paths, std::max(1, pagesPerStep)));
    auto temporary = LeftoverSweep::createTemporary(paths, copy->m_target, QStringLiteral("partial"));
    if (!temporary.ok())
        return temporary.status();
    copy->m_temporary = std::move(temporary.value());
    const int opened = sqlite3_open_v2(QFile::encodeName(copy->m_temporary.path()).constData(), &copy->m_destination,
                                       SQLITE_OPEN_READWRITE, nullptr);
    if (opened != SQLITE_OK)
        return copy->failAt(opened);
    copy->m_backup = sqlite3_backup_init(copy->m_destination, "main", from, "main");
    if (!copy->m_backup)
        return copy->failAt(sqlite3_errcode(copy->m_destination));
    return copy;
}

BackupCopy::~BackupCopy()
{
    abandon();
}

Result<bool> BackupCopy::step()
{
    if (!m_failure.ok())
        return m_failure;
    if (m_done)
        return true;
    const int stepped = sqlite3_backup_step(m_backup, m_pagesPerStep);
    if (stepped == SQLITE_OK || stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED)
        return false;
    if (stepped != SQLITE_DONE)
        return failAt(stepped);
    const Status finished = finish();
    if (!finished.ok())
        return finished;
    m_done = true;
    return true;
}

Status BackupCopy::finish()
{
    const int finished = sqlite3_backup_finish(m_backup);
    m_backup = nullptr;
    if (finished != SQLITE_OK)
        return failAt(finished);
    const int closed = sqlite3_close(m_destination);
    if (closed != SQLITE_OK)
        return failAt(closed);
    m_destination = nullptr;
    const Status synced = DurableFile::sync(m_temporary.path());
    if (!synced.ok())
        return fail(synced.error());
    const Status replaced = DurableFile::replace(m_temporary.path(), m_target);
    if (!replaced.ok())
        return fail(replaced.error());
    letGo();
    return Status::success();
}

Status BackupCopy::fail(const QString& error)
{
    m_failure = Status::failure(error);
    abandon();
    return m_failure;
}

Status BackupCopy::failAt(int code)
{
    // SQLite reports a disk without room (ENOSPC) as SQLITE_FULL.
    const bool full = (code & 0xff) == SQLITE_FULL;
    return fail(full ? DurableFile::diskFullText(m_target) : errorOf(m_destination, code));
}

void BackupCopy::abandon()
{
    if (m_backup) {
        sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
    }
    if (m_destination) {
        sqlite3_close(m_destination);
        m_destination = nullptr;
    }
    if (!m_done && m_temporary.held() && !DurableFile::removeWithSideFiles(m_temporary.path())) {
        // The file stays noted, so that the next start's sweep finds it wherever it is.
        m_temporary.release();
        return;
    }
    letGo();
}

void BackupCopy::letGo()
{
    // Only once SQLite has closed the file: see LockedTemporary.
    if (m_temporary.held()) {
        LeftoverSweep::forget(m_paths, m_temporary.path());
        m_temporary.release();
    }
}
