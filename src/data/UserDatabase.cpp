#include "UserDatabase.h"

#include "DurableFile.h"
#include "Sql.h"
#include "UserSchema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <unistd.h>

Result<std::shared_ptr<Connection>> UserDatabase::openConnection(const QString& path)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.status();
    const Status schema = UserSchema::verify(connection.value()->db());
    if (!schema.ok())
        return schema;
    return connection;
}

Result<std::shared_ptr<UserDatabase>> UserDatabase::open(const QString& path)
{
    auto connection = openConnection(path);
    if (!connection.ok())
        return connection.status();
    return std::shared_ptr<UserDatabase>(new UserDatabase(path, connection.value()));
}

Status UserDatabase::replaceFile(const QString& staged)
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
    // A second name for the old file, so that it can be put back should the new one fail.
    const QString kept = DurableFile::temporaryBeside(m_path, QStringLiteral("previous"));
    const bool keptOld = ::link(QFile::encodeName(m_path).constData(), QFile::encodeName(kept).constData()) == 0;

    Status outcome = DurableFile::replace(staged, m_path);
    if (outcome.ok()) {
        auto reopened = openConnection(m_path);
        if (reopened.ok()) {
            m_connection = reopened.value();
            QFile::remove(kept);
            return Status::success();
        }
        outcome = reopened.status();
        if (keptOld && DurableFile::replace(kept, m_path).ok())
            DurableFile::removeSideFiles(m_path);
    }
    QFile::remove(kept);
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
