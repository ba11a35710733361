/*
 * Reads and writes the single row of the Theme table that holds the clinic's details and the six
 * theme colours. Every statement picks that row by the lowest rowid, so a read and the saves after
 * it touch the same row even when the table holds more than one. An empty table makes load fail
 * and makes each save fail through expectOneRow.
 */
#include "SettingsRepository.h"

#include "Sql.h"

#include <QSqlQuery>

namespace {

// Readers take the first row; writers change that same row.
const QString kFirstRow = QStringLiteral("rowid = (SELECT MIN(rowid) FROM \"Theme\")");

Status expectOneRow(const QSqlQuery& query)
{
    // An UPDATE whose WHERE matches nothing still runs without error. With an empty table
    // MIN(rowid) is NULL, so no row matches, the count here is 0, and that is reported as the
    // missing row.
    if (query.numRowsAffected() != 1)
        return Status::failure(QStringLiteral("the settings row is missing"));
    return Status::success();
}

}  // namespace

Result<Settings> SettingsRepository::load() const
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(
        query, QStringLiteral("SELECT \"Name\", \"Adresse\", \"E-Mail\", \"Telegram\", \"Insta\", \"Web\", "
                              "\"Twitter\", \"Facebook\", \"Tel\", \"Mosch\", \"Logo\", \"T1\", \"T2\", \"T3\", "
                              "\"T4\", \"T5\", \"T6\" FROM \"Theme\" WHERE ") +
                   kFirstRow);
    if (!status.ok())
        return status;
    if (!query.next())
        return Status::failure(QStringLiteral("the settings row is missing"));
    Settings s;
    ClinicDetails& c = s.clinic;
    c.name = query.value(0).toString();
    c.adresse = query.value(1).toString();
    c.email = query.value(2).toString();
    c.telegram = query.value(3).toString();
    c.insta = query.value(4).toString();
    c.web = query.value(5).toString();
    c.twitter = query.value(6).toString();
    c.facebook = query.value(7).toString();
    c.tel = query.value(8).toString();
    c.mosch = query.value(9).toString();
    // Logo is stored as an integer, and any nonzero value reads as true. This is the reverse of
    // the 1 or 0 that saveClinic writes.
    c.logo = query.value(10).toInt() != 0;
    // Columns 11 to 16 are T1 to T6 in order; for example, i = 2 reads column 13, which is T3.
    // Each value is read as 64-bit and then narrowed to qint32.
    for (int i = 0; i < 6; ++i)
        s.colours[i] = static_cast<qint32>(query.value(11 + i).toLongLong());
    return s;
}

Status SettingsRepository::saveColours(const ThemeColourValues& colours)
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(
        query,
        QStringLiteral("UPDATE \"Theme\" SET \"T1\" = ?, \"T2\" = ?, \"T3\" = ?, \"T4\" = ?, \"T5\" = ?, \"T6\" = ? "
                       "WHERE ") + kFirstRow,
        {colours[0], colours[1], colours[2], colours[3], colours[4], colours[5]});
    if (!status.ok())
        return status;
    return expectOneRow(query);
}

Status SettingsRepository::saveClinic(const ClinicDetails& c)
{
    QSqlQuery query(m_db);
    const Status status = Sql::exec(
        query,
        QStringLiteral("UPDATE \"Theme\" SET \"Name\" = ?, \"Adresse\" = ?, \"E-Mail\" = ?, \"Telegram\" = ?, "
                       "\"Insta\" = ?, \"Web\" = ?, \"Twitter\" = ?, \"Facebook\" = ?, \"Tel\" = ?, "
                       "\"Mosch\" = ?, \"Logo\" = ? WHERE ") + kFirstRow,
        {c.name, c.adresse, c.email, c.telegram, c.insta, c.web, c.twitter, c.facebook, c.tel, c.mosch,
         c.logo ? 1 : 0});
    if (!status.ok())
        return status;
    return expectOneRow(query);
}
