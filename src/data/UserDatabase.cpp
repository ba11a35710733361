#include "UserDatabase.h"

#include "Sql.h"
#include "UserSchema.h"

#include <QSqlError>
#include <QSqlQuery>

Result<std::shared_ptr<UserDatabase>> UserDatabase::open(const QString& path)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.status();
    const Status schema = UserSchema::verify(connection.value()->db());
    if (!schema.ok())
        return schema;
    return std::shared_ptr<UserDatabase>(new UserDatabase(connection.value()));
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
