/*
 * Thin helpers over Qt's SQL classes: access to the raw SQLite handle, identifier quoting,
 * prepare-bind-run with the driver's error text, and a transaction that rolls back when it leaves
 * scope uncommitted.
 */
#include "Sql.h"

#include <QSqlDriver>
#include <QSqlError>

namespace Sql {

sqlite3* handleOf(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Only a handle that the driver labels sqlite3* is cast; handles from other drivers give null.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString ident(const QString& name)
{
    QString escaped = name;
    // Embedded quotes are doubled, so a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

Status exec(QSqlQuery& query, const QString& sql, std::initializer_list<QVariant> values)
{
    if (!query.prepare(sql))
        return Status::failure(query.lastError().text());
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        return Status::failure(query.lastError().text());
    return Status::success();
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    m_open = m_db.transaction();
    if (!m_open)
        m_begun = Status::failure(m_db.lastError().text());
}

Transaction::~Transaction()
{
    if (m_open)
        m_db.rollback();
}

Status Transaction::commit()
{
    if (!m_open)
        return m_begun;
    // The flag is cleared before committing so the destructor never rolls back afterwards. A
    // failed commit is rolled back here instead.
    m_open = false;
    if (!m_db.commit()) {
        const QString error = m_db.lastError().text();
        m_db.rollback();
        return Status::failure(error);
    }
    return Status::success();
}

}  // namespace Sql
