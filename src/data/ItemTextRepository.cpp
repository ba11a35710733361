#include "ItemTextRepository.h"

#include "Sql.h"

#include <QSqlQuery>

Result<QString> ItemTextRepository::text(int item) const
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(query, QStringLiteral("SELECT \"QUS\" FROM \"QUS\" WHERE \"ID\" = ?"), {item});
    if (!status.ok())
        return status;
    return query.next() ? query.value(0).toString() : QString();
}

Status ItemTextRepository::setText(int item, const QString& text)
{
    QSqlQuery query(m_db);
    const Status status =
        Sql::exec(query, QStringLiteral("UPDATE \"QUS\" SET \"QUS\" = ? WHERE \"ID\" = ?"), {text, item});
    if (!status.ok())
        return status;
    if (query.numRowsAffected() != 1)
        return Status::failure(QStringLiteral("no item %1").arg(item));
    return Status::success();
}
