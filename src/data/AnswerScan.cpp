/*
 * Fills answer masks straight from SQLite statements. readAll runs one SELECT per answer table,
 * Answer then Answer2. It passes each row's code to target and writes that table's items into the
 * masks target returns. readRegister walks the IDE table in the same way. setAnswer reads a
 * one-byte ASCII text in place and leaves every other value to SqliteRows::view, so each answer
 * reaches AnswerMasks::set as the text the rest of the program reads.
 */
#include "AnswerScan.h"

#include "Sql.h"
#include "SqliteRows.h"
#include "UserSchema.h"

#include <QStringList>

#include <sqlite3.h>

namespace AnswerScan {

namespace {

// A column as the text the rest of the program reads for it. Nearly every answer is one
// ASCII character stored as text, looked at where it lies.
void setAnswer(AnswerMasks& masks, int item, sqlite3_stmt* statement, int column)
{
    // A one-byte text below 0x80 is a single UTF-16 unit, so it is viewed from a local char16_t
    // with no allocation. Integers, reals, NULL and longer texts take the general path below.
    if (sqlite3_column_type(statement, column) == SQLITE_TEXT && sqlite3_column_bytes(statement, column) == 1) {
        const auto c = static_cast<unsigned char>(*sqlite3_column_text(statement, column));
        if (c < 0x80) {
            const char16_t unit = c;
            masks.set(item, QStringView(&unit, 1));
            return;
        }
    }
    QString scratch;
    masks.set(item, SqliteRows::view(statement, column, scratch));
}

Status readTable(sqlite3* handle, const QString& table, int first, int last,
                 const std::function<AnswerMasks*(const QString& code)>& target)
{
    QStringList columns{Sql::ident(QStringLiteral("Code"))};
    for (int item = first; item <= last; ++item)
        columns << Sql::ident(QString::number(item));
    const QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), Sql::ident(table));
    // The items of this table, to clear before a row puts its own.
    AnswerMasks::Words items{};
    for (int item = first; item <= last; ++item)
        AnswerMasks::add(items, item);
    return SqliteRows::each(handle, sql, [&](sqlite3_stmt* statement) {
        AnswerMasks* masks = target(SqliteRows::text(statement, 0));
        if (!masks)
            return;
        // This table's bits are cleared first, so a later row with the same code replaces an
        // earlier one without touching the other table's items. The loop covers three words.
        for (int w = 0; w < 3; ++w) {
            masks->keyedTrue[w] &= ~items[w];
            masks->keyedFalse[w] &= ~items[w];
            masks->empty[w] &= ~items[w];
        }
        for (int item = first; item <= last; ++item)
            setAnswer(*masks, item, statement, item - first + 1);
    });
}

}  // namespace

AnswerMasks noRows()
{
    AnswerMasks masks;
    for (int item = 1; item <= 160; ++item)
        AnswerMasks::add(masks.empty, item);
    return masks;
}

Status readRegister(QSqlDatabase db,
                    const std::function<void(QString code, QString fullName, QString alter, QString geschlecht)>& row)
{
    sqlite3* handle = Sql::handleOf(db);
    if (!handle)
        return Status::failure(QStringLiteral("the user database is not open"));
    return SqliteRows::each(
        handle, QStringLiteral("SELECT \"Code\", \"FullName\", \"Alter\", \"Geschlecht\" FROM \"IDE\" ORDER BY \"ID\""),
        [&](sqlite3_stmt* statement) {
            using SqliteRows::text;
            row(text(statement, 0), text(statement, 1), text(statement, 2), text(statement, 3));
        });
}

Status readAll(QSqlDatabase db, const std::function<AnswerMasks*(const QString& code)>& target)
{
    sqlite3* handle = Sql::handleOf(db);
    if (!handle)
        return Status::failure(QStringLiteral("the user database is not open"));
    // Answer2 is read only after Answer succeeds.
    const Status first = readTable(handle, UserSchema::kAnswer, 1, UserSchema::kFirstAnswer2Item - 1, target);
    if (!first.ok())
        return first;
    return readTable(handle, UserSchema::kAnswer2, UserSchema::kFirstAnswer2Item, UserSchema::kItemCount, target);
}

}  // namespace AnswerScan
