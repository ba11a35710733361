/*
 * Stores and reads an examinee's answers, which are split by item number over two tables keyed by
 * code. kSlices gives each table its item range, and read, write and remove walk the slices in
 * that order, with one column per item named by the item's number. The public writers open a
 * transaction and call the NoTransaction helpers inside it, so a failure on either table returns
 * before commit. A missing row reads as unanswered items, and write creates a row before it
 * updates it.
 */
#include "AnswerRepository.h"

#include "Sql.h"
#include "UserSchema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// The last item of the Answer table: every item below the first Answer2 item.
constexpr int kAnswerItems = UserSchema::kFirstAnswer2Item - 1;

struct TableSlice {
    AnswerTable table;
    int firstItem;
    int lastItem;
};

// The two tables in the order every loop here visits them. Together they cover item 1 to
// kItemCount without a gap.
constexpr TableSlice kSlices[] = {
    {AnswerTable::Answer, 1, kAnswerItems},
    {AnswerTable::Answer2, UserSchema::kFirstAnswer2Item, UserSchema::kItemCount},
};

}  // namespace

QString AnswerRepository::tableName(AnswerTable table)
{
    return table == AnswerTable::Answer ? UserSchema::kAnswer : UserSchema::kAnswer2;
}

Status AnswerRepository::requireCode(const QString& code)
{
    // A code of only blanks fails just as an empty one does, since trimmed drops the blanks.
    if (code.trimmed().isEmpty())
        return Status::failure(QStringLiteral("a row without an examinee code is not stored"));
    return Status::success();
}

Result<bool> AnswerRepository::hasRow(AnswerTable table, const QString& code) const
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(
        query, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE \"Code\" = ?").arg(Sql::ident(tableName(table))),
        {code});
    if (!status.ok())
        return status;
    // COUNT(*) yields a row even when nothing matches, so no row here means the query itself went
    // wrong and the driver's last error is reported.
    if (!query.next())
        return Status::failure(query.lastError().text());
    return query.value(0).toInt() > 0;
}

Status AnswerRepository::ensureRowNoTransaction(AnswerTable table, const QString& code)
{
    if (Status status = requireCode(code); !status.ok())
        return status;
    QSqlQuery query(m_db);
    // Inserts only when no row has this code, so a second call adds nothing. The code is bound
    // twice, once for the insert and once for the check.
    return Sql::exec(query,
                     QStringLiteral("INSERT INTO %1 (\"Code\") SELECT ? WHERE NOT EXISTS "
                                    "(SELECT 1 FROM %1 WHERE \"Code\" = ?)")
                         .arg(Sql::ident(tableName(table))),
                     {code, code});
}

Status AnswerRepository::ensureAnswerRow(AnswerTable table, const QString& code)
{
    return ensureRowNoTransaction(table, code);
}

Status AnswerRepository::ensureAnswerRows(const QString& code)
{
    // Both rows are made in one transaction, and a failure on the second table returns before
    // commit.
    Sql::Transaction transaction(m_db);
    if (!transaction.begun().ok())
        return transaction.begun();
    for (const auto& slice : kSlices) {
        const Status status = ensureRowNoTransaction(slice.table, code);
        if (!status.ok())
            return status;
    }
    return transaction.commit();
}

Result<AnswerSheet> AnswerRepository::read(const QString& code) const
{
    AnswerSheet sheet;
    for (const auto& slice : kSlices) {
        QStringList columns;
        for (int item = slice.firstItem; item <= slice.lastItem; ++item)
            columns << Sql::ident(QString::number(item));
        QSqlQuery query(m_db);
        const Status status = Sql::exec(query,
                                        QStringLiteral("SELECT %1 FROM %2 WHERE \"Code\" = ?")
                                            .arg(columns.join(QStringLiteral(", ")),
                                                 Sql::ident(tableName(slice.table))),
                                        {code});
        if (!status.ok())
            return status;
        if (!query.next())
            continue;  // no row yet: no answers
        for (int item = slice.firstItem; item <= slice.lastItem; ++item)
            sheet[item - 1] = query.value(item - slice.firstItem).toString();
    }
    return sheet;
}

Status AnswerRepository::write(const QString& code, const AnswerSheet& answers)
{
    Sql::Transaction transaction(m_db);
    if (!transaction.begun().ok())
        return transaction.begun();
    for (const auto& slice : kSlices) {
        // The UPDATE below changes only rows that already exist, so the row is made first.
        Status status = ensureRowNoTransaction(slice.table, code);
        if (!status.ok())
            return status;
        QStringList assignments;
        for (int item = slice.firstItem; item <= slice.lastItem; ++item)
            assignments << Sql::ident(QString::number(item)) + QStringLiteral(" = ?");
        QSqlQuery query(m_db);
        if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE \"Code\" = ?")
                               .arg(Sql::ident(tableName(slice.table)), assignments.join(QStringLiteral(", ")))))
            return Status::failure(query.lastError().text());
        // Values are bound in the order of the placeholders: each item's answer, then the code for
        // the WHERE.
        for (int item = slice.firstItem; item <= slice.lastItem; ++item)
            query.addBindValue(answers[item - 1]);
        query.addBindValue(code);
        if (!query.exec())
            return Status::failure(query.lastError().text());
        // Exactly one row must change. Zero means no row matched, and more than one means the code
        // is stored twice; either case returns before commit.
        if (query.numRowsAffected() != 1)
            return Status::failure(QStringLiteral("no answer row for code %1").arg(code));
    }
    return transaction.commit();
}

Status AnswerRepository::removeNoTransaction(const QString& code)
{
    for (const auto& slice : kSlices) {
        QSqlQuery query(m_db);
        const Status status = Sql::exec(
            query, QStringLiteral("DELETE FROM %1 WHERE \"Code\" = ?").arg(Sql::ident(tableName(slice.table))),
            {code});
        if (!status.ok())
            return status;
    }
    return Status::success();
}

Status AnswerRepository::remove(const QString& code)
{
    Sql::Transaction transaction(m_db);
    if (!transaction.begun().ok())
        return transaction.begun();
    const Status status = removeNoTransaction(code);
    if (!status.ok())
        return status;
    return transaction.commit();
}
