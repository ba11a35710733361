/*
 * Builds user databases of test examinees in the IDE, Answer and Answer2 tables: make copies the
 * seed file and refills it row by row from a seeded QRandomGenerator, while makeMany fills an
 * existing file with one SQL statement per table using SQLite's random(). Both write inside one
 * Sql::Transaction and return an empty string only after its commit succeeds, else the first error
 * text.
 */
#include "RandomExaminees.h"

#include "Connection.h"
#include "ScoringTexts.h"
#include "Sql.h"
#include "TestEnv.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace RandomExaminees {

namespace {

const QStringList& oddAnswers()
{
    // Answer texts other than plain "1" and "2", drawn into some answers when options.plain is
    // false.
    static const QStringList answers = {
        QString(), QStringLiteral("1.0"), QStringLiteral(" 1"), QStringLiteral("3"), QStringLiteral("a"),
        QStringLiteral("0"), QStringLiteral("2.0"), QStringLiteral(" "), QStringLiteral("1 "), QStringLiteral("02"),
        QStringLiteral("-1"), QStringLiteral("2e0"), QStringLiteral("+1"), QStringLiteral("1,0"),
        QStringLiteral("\u06F1"), QStringLiteral("ب"), QStringLiteral("1.5"), QStringLiteral(" 2 ")};
    return answers;
}

const QStringList& ages()
{
    // Ages for the few examinees whose age is not drawn from 13 to 19: whole ages in and just
    // outside that range, and texts that are not plain whole numbers.
    static const QStringList ages = {
        QStringLiteral("13"), QStringLiteral("14"), QStringLiteral("15"), QStringLiteral("16"), QStringLiteral("17"),
        QStringLiteral("18"), QStringLiteral("19"), QStringLiteral("15.5"), QStringLiteral("12"), QStringLiteral("20"),
        QString(), QStringLiteral("abc"), QStringLiteral(" 16"), QStringLiteral("16.0"), QStringLiteral("1e1"),
        QStringLiteral("15,5"), QStringLiteral("19.01")};
    return ages;
}

QString pick(QRandomGenerator& random, const QStringList& from)
{
    return from[static_cast<int>(random.bounded(static_cast<quint32>(from.size())))];
}

}  // namespace

QString make(const QString& path, const Options& options)
{
    // QFile::copy does not overwrite, so an existing file at path makes this fail.
    if (!QFile::copy(TestEnv::programDir() + QStringLiteral("/Torv.mdb"), path))
        return QStringLiteral("cannot copy the seed database to %1").arg(path);
    // Owner read and write are set so the copy can be opened for writing whatever the seed file's
    // permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.error();
    QSqlDatabase db = connection.value()->db();
    Sql::Transaction transaction(db);
    QSqlQuery clear(db);
    for (const char* table : {"IDE", "Answer", "Answer2"}) {
        if (!clear.exec(QStringLiteral("DELETE FROM %1").arg(Sql::ident(QLatin1String(table)))))
            return clear.lastError().text();
    }
    // Answer holds Code and items 1 to 100, Answer2 Code and items 101 to 160, so the inserts take
    // 101 and 61 placeholders.
    QStringList columns1{Sql::ident(QStringLiteral("Code"))}, marks1{QStringLiteral("?")};
    QStringList columns2{Sql::ident(QStringLiteral("Code"))}, marks2{QStringLiteral("?")};
    for (int item = 1; item <= 160; ++item) {
        (item <= 100 ? columns1 : columns2) << Sql::ident(QString::number(item));
        (item <= 100 ? marks1 : marks2) << QStringLiteral("?");
    }
    QSqlQuery ide(db), answer(db), answer2(db);
    ide.prepare(QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", \"Geschlecht\") VALUES (?, ?, ?, ?)"));
    answer.prepare(QStringLiteral("INSERT INTO \"Answer\" (%1) VALUES (%2)").arg(columns1.join(u','), marks1.join(u',')));
    answer2.prepare(QStringLiteral("INSERT INTO \"Answer2\" (%1) VALUES (%2)").arg(columns2.join(u','), marks2.join(u',')));
    QRandomGenerator random(options.seed);
    for (int n = 1; n <= options.count; ++n) {
        const QString code = QString::number(n);
        // kind, the default age and sex are drawn for every examinee; kind then picks oddities: 0
        // to 9 an age from ages(), 10 to 12 an empty or "x" sex, below 30 one answer in five odd,
        // 30 to 79 one in a hundred, 97 no Answer row, 98 no Answer2 row.
        const int kind = static_cast<int>(random.bounded(100));
        QString age = QString::number(13 + random.bounded(7));
        QString sex = random.bounded(2) ? ScoringTexts::kBoy : ScoringTexts::kGirl;
        // These extra draws happen only when not plain, so a plain and a mixed file from one seed
        // part ways at the first odd examinee.
        if (!options.plain && kind < 10)
            age = pick(random, ages());
        if (!options.plain && kind >= 10 && kind < 13)
            sex = random.bounded(2) ? QString() : QStringLiteral("x");
        ide.bindValue(0, code);
        ide.bindValue(1, QStringLiteral("آزمودني %1").arg(n));
        ide.bindValue(2, age);
        ide.bindValue(3, sex);
        if (!ide.exec())
            return ide.lastError().text();
        // Some examinees answered oddly often, most seldom or never.
        const int oddPercent = options.plain ? 0 : (kind < 30 ? 20 : (kind < 80 ? 1 : 0));
        answer.bindValue(0, code);
        answer2.bindValue(0, code);
        for (int item = 1; item <= 160; ++item) {
            QString a = random.bounded(2) ? QStringLiteral("1") : QStringLiteral("2");
            // This draw is made for every item even at 0 percent, so in plain mode each examinee
            // takes the same number of draws.
            if (static_cast<int>(random.bounded(100)) < oddPercent)
                a = pick(random, oddAnswers());
            // Position 0 holds the code, so item 1 binds at 1 in Answer and item 101 at 1 in
            // Answer2.
            if (item <= 100)
                answer.bindValue(item, a);
            else
                answer2.bindValue(item - 100, a);
        }
        const bool lacksFirst = !options.plain && kind == 97;
        const bool lacksSecond = !options.plain && kind == 98;
        // Skipping exec leaves this code without a row in that table; the next examinee binds
        // every position anew.
        if (!lacksFirst && !answer.exec())
            return answer.lastError().text();
        if (!lacksSecond && !answer2.exec())
            return answer2.lastError().text();
    }
    const Status status = transaction.commit();
    return status.ok() ? QString() : status.error();
}

QString makeMany(const QString& path, int count)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.error();
    QSqlDatabase db = connection.value()->db();
    // A recursive table expression yielding i from 1 up to count; its first row always exists, so
    // a count below 1 still gives one examinee.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(count);
    const auto answers = [](int first, int last) {
        QStringList columns{Sql::ident(QStringLiteral("Code"))};
        QStringList values{QStringLiteral("CAST(i AS TEXT)")};
        for (int item = first; item <= last; ++item) {
            columns << Sql::ident(QString::number(item));
            // random() is a signed 64-bit number, so % 2 is -1, 0 or 1: even gives '1', odd '2'.
            // Each column of each row draws anew, and the age uses abs(random()) % 7 for 13 to 19.
            values << QStringLiteral("CASE WHEN random() % 2 = 0 THEN '1' ELSE '2' END");
        }
        return std::make_pair(columns.join(u','), values.join(u','));
    };
    const auto [columns1, values1] = answers(1, 100);
    const auto [columns2, values2] = answers(101, 160);
    Sql::Transaction transaction(db);
    QSqlQuery query(db);
    // The deletes run first, so only the new rows remain when the transaction commits.
    const QStringList statements = {
        QStringLiteral("DELETE FROM \"IDE\""), QStringLiteral("DELETE FROM \"Answer\""), QStringLiteral("DELETE FROM \"Answer2\""),
        numbers + QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", \"Geschlecht\") SELECT CAST(i AS TEXT), "
                                 "'آزمودني ' || i, CAST(13 + abs(random()) % 7 AS TEXT), "
                                 "CASE WHEN random() % 2 = 0 THEN 'پسر' ELSE 'دختر' END FROM n"),
        numbers + QStringLiteral("INSERT INTO \"Answer\" (%1) SELECT %2 FROM n").arg(columns1, values1),
        numbers + QStringLiteral("INSERT INTO \"Answer2\" (%1) SELECT %2 FROM n").arg(columns2, values2),
    };
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            return query.lastError().text();
    }
    const Status status = transaction.commit();
    return status.ok() ? QString() : status.error();
}

}  // namespace RandomExaminees
