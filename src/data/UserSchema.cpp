#include "UserSchema.h"

#include "Sql.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace UserSchema {

namespace {

// What the program fills a column from: a one-line field or a list of a few short items, which
// never gives more than a field holds; or anything else (a number, a code it makes, a text of
// many lines, a switch, a colour).
enum class Filled { FromLine, Otherwise };

struct Column {
    const char* name;
    Filled filled;
};

// The age, sex, education and group come from lists of a few short items; the register's list
// shows the first three on a line each all the same, where an age of a million letters holds the
// window up a second and more, so they take no more than a field either.
constexpr Column kIdeColumns[] = {
    {"ID", Filled::Otherwise},           {"Code", Filled::Otherwise},
    {"FullName", Filled::FromLine},      {"Alter", Filled::FromLine},
    {"Geschlecht", Filled::FromLine},    {"Heirat", Filled::Otherwise},
    {"Datum1", Filled::FromLine},        {"Bildung", Filled::FromLine},
    {"TelefonNummer1", Filled::FromLine}, {"Groupss", Filled::FromLine},
    {"Tester", Filled::FromLine},        {"Taf", Filled::Otherwise},
};

// Mosch is the contact block, seven lines; Logo a switch, T1 to T6 colours.
constexpr Column kThemeColumns[] = {
    {"Name", Filled::FromLine},     {"Adresse", Filled::FromLine},  {"E-Mail", Filled::FromLine},
    {"Telegram", Filled::FromLine}, {"Insta", Filled::FromLine},    {"Web", Filled::FromLine},
    {"Twitter", Filled::FromLine},  {"Facebook", Filled::FromLine}, {"Tel", Filled::FromLine},
    {"Mosch", Filled::Otherwise},   {"Logo", Filled::Otherwise},    {"T1", Filled::Otherwise},
    {"T2", Filled::Otherwise},      {"T3", Filled::Otherwise},      {"T4", Filled::Otherwise},
    {"T5", Filled::Otherwise},      {"T6", Filled::Otherwise},
};

template <std::size_t N>
QStringList namesOf(const Column (&columns)[N], std::optional<Filled> only = std::nullopt)
{
    QStringList names;
    for (const Column& column : columns) {
        if (!only || column.filled == *only)
            names << QString::fromLatin1(column.name);
    }
    return names;
}

}  // namespace

QStringList ideColumns()
{
    return namesOf(kIdeColumns);
}

QStringList themeColumns()
{
    return namesOf(kThemeColumns);
}

QStringList itemColumns(const QString& table)
{
    const int first = table == kAnswer ? 1 : kFirstAnswer2Item;
    const int last = table == kAnswer ? kFirstAnswer2Item - 1 : kLastAnswer2Column;
    QStringList columns;
    for (int i = first; i <= last; ++i)
        columns << QString::number(i);
    return columns;
}

QList<Table> tables()
{
    return {
        {kIde, ideColumns()},
        {kAnswer, QStringList{QStringLiteral("Code")} + itemColumns(kAnswer)},
        {kAnswer2, QStringList{QStringLiteral("Code")} + itemColumns(kAnswer2)},
        {kQus, {QStringLiteral("ID"), QStringLiteral("QUS")}},
        {kTheme, themeColumns()},
    };
}

QList<Table> oneLineColumns()
{
    return {{kIde, namesOf(kIdeColumns, Filled::FromLine)}, {kTheme, namesOf(kThemeColumns, Filled::FromLine)}};
}

namespace {

namespace Texts {
const QString kNoTable = QStringLiteral("جدول %1 در فايل نيست.");
const QString kNoColumn = QStringLiteral("ستون %2 از جدول %1 در فايل نيست.");
const QString kNoSettingsRow = QStringLiteral("جدول %1 رديف تنظيمات را ندارد.");
}  // namespace Texts

QString answerTableSql(const QString& table)
{
    QStringList parts{Sql::ident(QStringLiteral("Code")) + QStringLiteral(" TEXT UNIQUE")};
    for (const QString& column : itemColumns(table))
        parts << Sql::ident(column) + QStringLiteral(" TEXT");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql::ident(table), parts.join(QStringLiteral(", ")));
}

QString ideSql()
{
    QStringList parts{QStringLiteral("\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT"),
                      QStringLiteral("\"Code\" TEXT UNIQUE")};
    for (const QString& column : ideColumns().mid(2))
        parts << Sql::ident(column) + QStringLiteral(" TEXT");
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql::ident(kIde), parts.join(QStringLiteral(", ")));
}

QString themeSql()
{
    QStringList parts;
    for (const QString& column : themeColumns()) {
        if (column == QLatin1String("Logo"))
            parts << QStringLiteral("\"Logo\" INTEGER NOT NULL DEFAULT 0 CHECK (\"Logo\" IN (0, 1))");
        else if (column.size() == 2 && column.startsWith(QLatin1Char('T')))
            parts << QStringLiteral("%1 INTEGER NOT NULL DEFAULT 0 CHECK (%1 BETWEEN -2147483648 AND 2147483647)")
                         .arg(Sql::ident(column));
        else
            parts << Sql::ident(column) + QStringLiteral(" TEXT");
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(Sql::ident(kTheme), parts.join(QStringLiteral(", ")));
}

Result<QSet<QString>> columnsOf(QSqlDatabase db, const QString& table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(Sql::ident(table))))
        return Status::failure(query.lastError().text());
    QSet<QString> columns;
    while (query.next())
        columns.insert(query.value(1).toString());
    return columns;
}

}  // namespace

Status create(QSqlDatabase db)
{
    const QStringList statements{
        ideSql(),
        answerTableSql(kAnswer),
        answerTableSql(kAnswer2),
        QStringLiteral("CREATE TABLE \"QUS\" (\"ID\" INTEGER PRIMARY KEY, \"QUS\" TEXT)"),
        themeSql(),
    };
    for (const QString& sql : statements) {
        QSqlQuery query(db);
        if (!query.exec(sql))
            return Status::failure(query.lastError().text());
    }
    return Status::success();
}

Status verify(QSqlDatabase db)
{
    for (const auto& [table, columns] : tables()) {
        const auto present = columnsOf(db, table);
        if (!present.ok())
            return present.status();
        if (present->isEmpty())
            return Status::failure(Texts::kNoTable.arg(table));
        for (const QString& column : columns) {
            if (!present->contains(column))
                return Status::failure(Texts::kNoColumn.arg(table, column));
        }
    }
    // Looked for in the table itself: an index of a damaged or crafted file may still hold an
    // entry for a row the table no longer has.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT 1 FROM \"main\".\"Theme\" NOT INDEXED LIMIT 1")))
        return Status::failure(query.lastError().text());
    if (!query.next()) {
        if (query.lastError().isValid())
            return Status::failure(query.lastError().text());
        return Status::failure(Texts::kNoSettingsRow.arg(kTheme));
    }
    return Status::success();
}

}  // namespace UserSchema
