#include "Connection.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

Result<std::shared_ptr<Connection>> Connection::open(const QString& path, Mode mode)
{
    if (!QFileInfo(path).isFile())
        return Status::failure(QStringLiteral("file not found: %1").arg(path));
    const QString name = QStringLiteral("torv-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    std::shared_ptr<Connection> connection(new Connection(name, path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (mode == Mode::ReadOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return Status::failure(db.lastError().text());
    // SQLite opens lazily; a file that is not a database fails only on first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        return Status::failure(probe.lastError().text());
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
