/*
 * Reads and writes the IDE table through the shared Qt connection. Row reads go through kSelect,
 * whose column order fromQuery relies on. The bulk column read bypasses Qt and steps one statement
 * on the raw sqlite3 handle. add, remove and updateWithAnswerRows pair the IDE change with
 * AnswerRepository's NoTransaction calls inside one Sql::Transaction. Any failure there returns
 * before commit.
 */
#include "ExamineeRepository.h"

#include "AnswerRepository.h"
#include "ShownValue.h"
#include "Sql.h"
#include "SqliteRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace {

// fromQuery reads by position, so a column added here must be added at the same index there.
const QString kSelect = QStringLiteral(
    "SELECT \"ID\", \"Code\", \"FullName\", \"Alter\", \"Geschlecht\", \"Heirat\", \"Datum1\", "
    "\"Bildung\", \"TelefonNummer1\", \"Groupss\", \"Tester\", \"Taf\" FROM \"IDE\"");

Examinee fromQuery(const QSqlQuery& q)
{
    Examinee e;
    e.id = q.value(0).toLongLong();
    e.code = q.value(1).toString();
    e.fullName = q.value(2).toString();
    e.alter = q.value(3).toString();
    e.geschlecht = q.value(4).toString();
    e.heirat = q.value(5).toString();
    e.datum1 = q.value(6).toString();
    e.bildung = q.value(7).toString();
    e.telefonNummer1 = q.value(8).toString();
    e.groupss = q.value(9).toString();
    e.tester = q.value(10).toString();
    e.taf = q.value(11).toString();
    return e;
}

}  // namespace

Result<QList<Examinee>> ExamineeRepository::listNewestFirst() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Forward-only, since each row is read once in order.
    const Status status = Sql::exec(query, kSelect + QStringLiteral(" ORDER BY \"ID\" DESC"));
    if (!status.ok())
        return status;
    QList<Examinee> list;
    while (query.next())
        list << fromQuery(query);
    return list;
}

Result<QStringList> ExamineeRepository::codesNewestFirst() const
{
    QStringList codes;
    const Status status = readNewestFirst({QStringLiteral("Code")}, [&codes](qint64, std::span<const QStringView> texts) {
        codes << texts[0].toString();
    });
    if (!status.ok())
        return status;
    return codes;
}

Status ExamineeRepository::readNewestFirst(
    const QStringList& columns, const std::function<void(qint64 id, std::span<const QStringView> texts)>& row) const
{
    sqlite3* handle = Sql::handleOf(m_db);
    if (!handle)
        return Status::failure(QStringLiteral("the user database is not open"));
    // ID always comes first, so caller column i is statement column i + 1. The caller's names are
    // quoted through Sql::ident.
    QStringList selected{Sql::ident(QStringLiteral("ID"))};
    for (const QString& column : columns)
        selected << Sql::ident(column);
    const QString sql = QStringLiteral("SELECT %1 FROM \"IDE\" ORDER BY \"ID\" DESC").arg(selected.join(u','));
    // One scratch string per column is reused on every row. The views handed to row may point into
    // it and are overwritten on the next row.
    std::vector<QString> scratch(columns.size());
    std::vector<QStringView> texts(columns.size());
    return SqliteRows::each(handle, sql, [&](sqlite3_stmt* statement) {
        for (int i = 0; i < int(texts.size()); ++i)
            texts[i] = SqliteRows::view(statement, i + 1, scratch[i]);
        row(sqlite3_column_int64(statement, 0), texts);
    });
}

Result<std::optional<Examinee>> ExamineeRepository::findByCode(const QString& code) const
{
    return findWhere(QStringLiteral("\"Code\" = ?"), code);
}

Result<std::optional<Examinee>> ExamineeRepository::findById(qint64 id) const
{
    return findWhere(QStringLiteral("\"ID\" = ?"), id);
}

// condition is fixed SQL from the two callers, and value is bound to its single placeholder. Only
// the first row the query gives is returned; no row gives an empty optional, not a failure.
Result<std::optional<Examinee>> ExamineeRepository::findWhere(const QString& condition, const QVariant& value) const
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(query, kSelect + QStringLiteral(" WHERE ") + condition, {value});
    if (!status.ok())
        return status;
    if (!query.next())
        return std::optional<Examinee>();
    return std::optional<Examinee>(fromQuery(query));
}

Result<int> ExamineeRepository::count() const
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(query, QStringLiteral("SELECT COUNT(*) FROM \"IDE\""));
    if (!status.ok())
        return status;
    // COUNT(*) always yields one row, so having none is treated as a failure.
    if (!query.next())
        return Status::failure(query.lastError().text());
    return query.value(0).toInt();
}

Result<qint64> ExamineeRepository::add(const Examinee& e)
{
    // The code is checked before any transaction is begun.
    if (Status status = AnswerRepository::requireCode(e.code); !status.ok())
        return status;
    Sql::Transaction transaction(m_db);
    if (!transaction.begun().ok())
        return transaction.begun();
    QSqlQuery query(m_db);
    Status status = Sql::exec(
        query,
        QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", \"Geschlecht\", \"Heirat\", "
                       "\"Datum1\", \"Bildung\", \"TelefonNummer1\", \"Groupss\", \"Tester\", \"Taf\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {e.code, e.fullName, e.alter, e.geschlecht, e.heirat, e.datum1, e.bildung, e.telefonNummer1,
         e.groupss, e.tester, e.taf});
    if (!status.ok())
        return status;
    // Read right after the INSERT, before the answer-row statements run on the same connection.
    const qint64 id = query.lastInsertId().toLongLong();
    AnswerRepository answers(m_db);
    for (AnswerTable table : {AnswerTable::Answer, AnswerTable::Answer2}) {
        // Both answer tables get a row for the code inside this transaction. A failure returns
        // before commit, so the IDE row is not committed either.
        status = answers.ensureRowNoTransaction(table, e.code);
        if (!status.ok())
            return status;
    }
    status = transaction.commit();
    if (!status.ok())
        return status;
    return id;
}

Status ExamineeRepository::update(const Examinee& e)
{
    if (Status status = AnswerRepository::requireCode(e.code); !status.ok())
        return status;
    // update begins no transaction of its own, so updateWithAnswerRows can run it inside its own.
    QSqlQuery query(m_db);
    const Status status = Sql::exec(
        query,
        QStringLiteral("UPDATE \"IDE\" SET \"Code\" = ?, \"FullName\" = ?, \"Alter\" = ?, \"Geschlecht\" = ?, "
                       "\"Heirat\" = ?, \"Datum1\" = ?, \"Bildung\" = ?, \"TelefonNummer1\" = ?, "
                       "\"Groupss\" = ?, \"Tester\" = ? WHERE \"ID\" = ?"),
        {e.code, e.fullName, e.alter, e.geschlecht, e.heirat, e.datum1, e.bildung, e.telefonNummer1,
         e.groupss, e.tester, e.id});
    if (!status.ok())
        return status;
    // Zero rows means no row has e.id. Taf is left out of the SET, so an edit never touches a
    // saved interpretation.
    if (query.numRowsAffected() != 1)
        return Status::failure(QStringLiteral("no examinee row with ID %1").arg(e.id));
    return Status::success();
}

Status ExamineeRepository::updateWithAnswerRows(const Examinee& e)
{
    Sql::Transaction transaction(m_db);
    if (!transaction.begun().ok())
        return transaction.begun();
    // The code check and the UPDATE run inside this transaction. A failure of either returns
    // before commit, as does a failure of an answer row.
    Status status = update(e);
    if (!status.ok())
        return status;
    AnswerRepository answers(m_db);
    for (AnswerTable table : {AnswerTable::Answer, AnswerTable::Answer2}) {
        status = answers.ensureRowNoTransaction(table, e.code);
        if (!status.ok())
            return status;
    }
    return transaction.commit();
}

Result<bool> ExamineeRepository::remove(const QString& code)
{
    Sql::Transaction transaction(m_db);
    if (!transaction.begun().ok())
        return transaction.begun();
    QSqlQuery query(m_db);
    Status status = Sql::exec(query, QStringLiteral("DELETE FROM \"IDE\" WHERE \"Code\" = ?"), {code});
    if (!status.ok())
        return status;
    // Taken before the answer rows go. Those are removed even when no IDE row matched, so a false
    // result still clears any answer rows of the code.
    const bool deleted = query.numRowsAffected() > 0;
    status = AnswerRepository(m_db).removeNoTransaction(code);
    if (!status.ok())
        return status;
    status = transaction.commit();
    if (!status.ok())
        return status;
    return deleted;
}

Status ExamineeRepository::saveInterpretation(const QString& code, const QString& taf)
{
    QSqlQuery query(m_db);
    const Status status =
        Sql::exec(query, QStringLiteral("UPDATE \"IDE\" SET \"Taf\" = ? WHERE \"Code\" = ?"), {taf, code});
    if (!status.ok())
        return status;
    // The failure text shows the code through ShownValue::marked.
    if (query.numRowsAffected() != 1)
        return Status::failure(
            QStringLiteral("آزمودني با كد %1 در فهرست آزمودني ها نيست.").arg(ShownValue::marked(code)));
    return Status::success();
}
