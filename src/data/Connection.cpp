/*
 * Opens one file as a Qt SQLite connection under a name of its own and checks that the file really
 * is a database before handing the connection out. The destructor closes and unregisters that name
 * again. Setup runs in a fixed order: the read-only option, then the untrusted-schema switch, then
 * the caller's hook, and only then the probe query, so all of it comes before the schema is first
 * read.
 */
#include "Connection.h"

#include "Sql.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

Result<std::shared_ptr<Connection>> Connection::open(const QString& path, Mode mode, int* failureCode,
                                                     const std::function<void(sqlite3*)>& beforeFirstRead)
{
    // The native code arrives as text; text that is not a number gives 0.
    const auto failed = [failureCode](const QSqlError& error) {
        if (failureCode)
            *failureCode = error.nativeErrorCode().toInt();
        return Status::failure(error.text());
    };
    // Reset first, so failures that carry no SQLite code (a missing file, the schema switch)
    // report 0 and not a stale value.
    if (failureCode)
        *failureCode = 0;
    if (!QFileInfo(path).isFile())
        return Status::failure(QStringLiteral("file not found: %1").arg(path));
    // A fresh UUID per call keeps two connections to the same file from sharing one Qt registry
    // entry.
    const QString name = QStringLiteral("torv-%1").arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // Made before addDatabase, so that every early return below destroys it and so removes the
    // half-opened named connection.
    std::shared_ptr<Connection> connection(new Connection(name, path));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (mode != Mode::ReadWrite)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open())
        return failed(db.lastError());
    // Before the first read, which reads the schema.
    sqlite3* handle = Sql::handleOf(db);
    if (mode == Mode::Untrusted && sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) != SQLITE_OK)
        return Status::failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    if (beforeFirstRead)
        beforeFirstRead(handle);
    // SQLite opens lazily; a file that is not a database fails only on first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        return failed(probe.lastError());
    return connection;
}

Connection::~Connection()
{
    {
        // The inner scope lets this QSqlDatabase handle go before removeDatabase, which Qt warns
        // about while handles to the name still exist.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
