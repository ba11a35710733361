#include "Connection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

Result<std::shared_ptr<Connection>> Connection::open(const QString& path, Mode mode, int* failureCode)
{
    const auto failed = [failureCode](const QSqlError& error) {
        if (failureCode)
            *failureCode = error.nativeErrorCode().toInt();
        return Status::failure(error.text());
    };
    if (failureCode)
        *failureCode = 0;
    if (!QFileInfo(path).isFile())
        return Status::failure(QStringLiteral("file not found: %1").arg(path));
    const QString name = QStringLiteral("torv-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::shared_ptr<Connection> connection(new Connection(name, path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (mode == Mode::ReadOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return failed(db.lastError());
    // SQLite opens lazily; a file that is not a database fails only on first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        return failed(probe.lastError());
    return connection;
}

Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
