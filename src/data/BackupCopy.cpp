#include "BackupCopy.h"

#include "DurableFile.h"
#include "Sql.h"
#include "UserDatabase.h"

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

QString errorOf(sqlite3* db, int code)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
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
    const QFileInfo info(target);
    if (!QFileInfo(info.absolutePath()).isDir())
        return Status::failure(Texts::kNoFolder.arg(info.absolutePath()));
    sqlite3* from = Sql::handleOf(source.db());
    if (!from)
        return Status::failure(Texts::kNotOpen);

    std::unique_ptr<BackupCopy> copy(
        new BackupCopy(info.absoluteFilePath(), DurableFile::temporaryBeside(info.absoluteFilePath(), QStringLiteral("partial")),
                       std::max(1, pagesPerStep)));
    const int opened = sqlite3_open_v2(QFile::encodeName(copy->m_temporary).constData(), &copy->m_destination,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (opened != SQLITE_OK)
        return copy->fail(errorOf(copy->m_destination, opened));
    copy->m_backup = sqlite3_backup_init(copy->m_destination, "main", from, "main");
    if (!copy->m_backup)
        return copy->fail(errorOf(copy->m_destination, SQLITE_ERROR));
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
        return fail(errorOf(m_destination, stepped));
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
        return fail(errorOf(m_destination, finished));
    const int closed = sqlite3_close(m_destination);
    if (closed != SQLITE_OK)
        return fail(errorOf(m_destination, closed));
    m_destination = nullptr;
    const Status synced = DurableFile::sync(m_temporary);
    if (!synced.ok())
        return fail(synced.error());
    const Status replaced = DurableFile::replace(m_temporary, m_target);
    if (!replaced.ok())
        return fail(replaced.error());
    return Status::success();
}

Status BackupCopy::fail(const QString& error)
{
    m_failure = Status::failure(error);
    abandon();
    return m_failure;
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
    if (!m_done) {
        QFile::remove(m_temporary);
        DurableFile::removeSideFiles(m_temporary);
    }
}
