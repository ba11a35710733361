/*
 * Reads and changes the QUS item texts through the Qt connection, one item at a time or all at
 * once into an ItemTexts.
 */
#include "ItemTextRepository.h"

#include "Sql.h"

#include <QSqlQuery>

Result<QString> ItemTextRepository::text(int item) const
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(query, QStringLiteral("SELECT \"QUS\" FROM \"QUS\" WHERE \"ID\" = ?"), {item});
    if (!status.ok())
        return status;
    // A missing row and a row with an empty text both read as an empty QString.
    return query.next() ? query.value(0).toString() : QString();
}

Result<ItemTexts> ItemTextRepository::all() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    const Status status = Sql::exec(query, QStringLiteral("SELECT \"ID\", \"QUS\" FROM \"QUS\""));
    if (!status.ok())
        return status;
    ItemTexts texts;
    while (query.next()) {
        bool whole = false;
        // Rows whose ID is not a whole number in 1 to 160 are skipped without error, so ItemTexts
        // only ever receives valid item numbers.
        const int item = query.value(0).toInt(&whole);
        if (whole && item >= 1 && item <= 160)
            texts.set(item, query.value(1).toString());
    }
    return texts;
}

Status ItemTextRepository::setText(int item, const QString& text)
{
    QSqlQuery query(m_db);
    const Status status =
        Sql::exec(query, QStringLiteral("UPDATE \"QUS\" SET \"QUS\" = ? WHERE \"ID\" = ?"), {text, item});
    if (!status.ok())
        return status;
    // Zero affected rows means no row has that ID; the text is not inserted.
    if (query.numRowsAffected() != 1)
        return Status::failure(QStringLiteral("no item %1").arg(item));
    return Status::success();
}
