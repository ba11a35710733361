#include "UserDatabase.h"

#include "DurableFile.h"
#include "Sql.h"
#include "UserSchema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>
#include <unistd.h>

namespace {

bool writingRefused(const QString& path, int sqliteCode)
{
    switch (sqliteCode & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
        return true;
    default:
        break;
    }
    const auto writable = [](const QString& file) { return ::access(QFile::encodeName(file).constData(), W_OK) == 0; };
    return !writable(path) || !writable(QFileInfo(path).absolutePath());
}

}  // namespace

Result<std::shared_ptr<Connection>> UserDatabase::openConnection(const QString& path, int* failureCode)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite, failureCode);
    if (!connection.ok())
        return connection.status();
    const Status schema = UserSchema::verify(connection.value()->db());
    if (!schema.ok())
        return schema;
    return connection;
}

Result<std::shared_ptr<UserDatabase>> UserDatabase::open(const QString& path, bool* refused)
{
    int failureCode = 0;
    auto connection = openConnection(path, &failureCode);
    if (!connection.ok()) {
        if (refused)
            *refused = writingRefused(path, failureCode);
        return connection.status();
    }
    return std::shared_ptr<UserDatabase>(new UserDatabase(path, connection.value()));
}

Status UserDatabase::replaceFile(const QString& staged, LockedTemporary claim)
{
    if (m_connection) {
        // A file in write-ahead mode keeps recent writes beside it until a checkpoint.
        QSqlQuery checkpoint(m_connection->db());
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    m_connection.reset();
    // A clean close leaves no journal; one left over from elsewhere must never meet the new
    // file, where it would be played back into it.
    DurableFile::removeSideFiles(m_path);
    // A second name for the old file, so that it can be put back should the new one fail;
    // claimed at once, so that no sweep of another instance takes it meanwhile.
    const QString kept = DurableFile::temporaryBeside(m_path, QStringLiteral("previous"));
    LockedTemporary keptClaim;
    if (::link(QFile::encodeName(m_path).constData(), QFile::encodeName(kept).constData()) == 0) {
        auto claimed = LockedTemporary::claim(kept);
        if (claimed.ok())
            keptClaim = std::move(claimed.value());
    }

    Status outcome = DurableFile::replace(staged, m_path);
    claim.release();
    if (outcome.ok()) {
        auto reopened = openConnection(m_path);
        if (reopened.ok()) {
            m_connection = reopened.value();
            QFile::remove(kept);
            return Status::success();
        }
        outcome = reopened.status();
        if (keptClaim.held() && DurableFile::replace(kept, m_path).ok())
            DurableFile::removeSideFiles(m_path);
    }
    QFile::remove(kept);
    keptClaim.release();
    auto again = openConnection(m_path);
    if (again.ok())
        m_connection = again.value();
    return outcome;
}

Status UserDatabase::checkWritable() const
{
    QSqlQuery query(db());
    Status status = Sql::exec(query, QStringLiteral("PRAGMA user_version"));
    if (!status.ok())
        return status;
    if (!query.next())
        return Status::failure(query.lastError().text());
    const qlonglong version = query.value(0).toLongLong();
    query.finish();
    Sql::Transaction transaction(db());
    if (!transaction.begun().ok())
        return transaction.begun();
    // Writing the value it holds changes nothing, but needs the file and its journal;
    // the transaction is never committed.
    QSqlQuery write(db());
    return Sql::exec(write, QStringLiteral("PRAGMA user_version = %1").arg(version));
}
