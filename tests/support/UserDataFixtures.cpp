/*
 * Builds user databases for tests from the built program's seed file, and dumps every table of a
 * database as text so two databases can be compared whole. makeUserDatabase writes through
 * UserDatabase's repositories. contents reads with plain SQL over UserSchema's column lists, so
 * the dump does not depend on the repositories it is used to check.
 */
#include "UserDataFixtures.h"

#include "Connection.h"
#include "TestEnv.h"
#include "UserDatabase.h"
#include "UserSchema.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace UserDataFixtures {

Examinee examinee(const QString& code)
{
    Examinee e;
    e.code = code;
    e.fullName = QStringLiteral("آزمودني %1").arg(code);
    e.alter = QStringLiteral("15");
    e.geschlecht = QStringLiteral("دختر");
    e.datum1 = QStringLiteral("1402/08/17");
    return e;
}

bool makeUserDatabase(const QString& path, const QStringList& codes, const QString& clinicName)
{
    // QFile::copy does not overwrite, so any earlier file at path is removed first.
    QFile::remove(path);
    if (!QFile::copy(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")), path))
        return false;
    // The copy can carry the seed's read-only permissions; the owner must be able to write it
    // before it is opened.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto db = UserDatabase::open(path);
    if (!db.ok())
        return false;
    for (const QString& code : codes) {
        if (!db.value()->examinees().add(examinee(code)).ok())
            return false;
        AnswerSheet sheet;
        // Answers alternate between "1" and "2", shifted by the code. For code "3", item 0 gets 1
        // + 3 % 2 = "2" and item 1 gets "1". A non-numeric code counts as 0.
        for (int i = 0; i < int(sheet.size()); ++i)
            sheet[i] = QString::number(1 + (i + code.toInt()) % 2);
        if (!db.value()->answers().write(code, sheet).ok())
            return false;
    }
    auto settings = db.value()->settings().load();
    if (!settings.ok())
        return false;
    ClinicDetails clinic = settings->clinic;
    clinic.name = clinicName;
    return db.value()->settings().saveClinic(clinic).ok();
}

QString contents(QSqlDatabase db)
{
    QString text;
    for (const UserSchema::Table& table : UserSchema::tables()) {
        QStringList columns;
        for (const QString& column : table.columns)
            columns << QStringLiteral("\"%1\"").arg(column);
        QSqlQuery query(db);
        // NOT INDEXED makes SQLite scan the table itself, so rows come in stored order rather than
        // in the order of an index.
        if (!query.exec(QStringLiteral("SELECT %1 FROM \"%2\" NOT INDEXED").arg(columns.join(u','), table.name)))
            return QStringLiteral("unreadable: ") + query.lastError().text();
        text += table.name + QLatin1Char('\n');
        while (query.next()) {
            QStringList row;
            for (int c = 0; c < query.record().count(); ++c)
                row << query.value(c).toString();
            text += row.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return text;
}

QString contentsOf(const QString& path)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return QStringLiteral("unreadable: ") + connection.error();
    return contents(connection.value()->db());
}

}  // namespace UserDataFixtures
