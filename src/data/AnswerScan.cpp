#include "AnswerScan.h"

#include "Sql.h"
#include "SqliteRows.h"
#include "UserSchema.h"

#include <QStringList>
#include <QVariant>

#include <sqlite3.h>

namespace AnswerScan {

namespace {

// A column as Qt's SQLite driver hands it over, turned into text: only what is not stored
// as text needs a string made for it.
void setAnswer(AnswerMasks& masks, int item, sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        masks.set(item, QStringView());
        return;
    case SQLITE_INTEGER:
        masks.set(item, QString::number(sqlite3_column_int64(statement, column)));
        return;
    case SQLITE_FLOAT:
        masks.set(item, QVariant(sqlite3_column_double(statement, column)).toString());
        return;
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        masks.set(item, QString::fromUtf8(bytes, sqlite3_column_bytes(statement, column)));
        return;
    }
    default: {
        // Stored as UTF-8; nearly every answer is one ASCII character, read where it lies.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const int bytes = sqlite3_column_bytes(statement, column);
        if (bytes == 1 && static_cast<unsigned char>(text[0]) < 0x80) {
            const char16_t c = static_cast<unsigned char>(text[0]);
            masks.set(item, QStringView(&c, 1));
        } else {
            masks.set(item, QString::fromUtf8(text, bytes));
        }
        return;
    }
    }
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
    const Status first = readTable(handle, UserSchema::kAnswer, 1, UserSchema::kFirstAnswer2Item - 1, target);
    if (!first.ok())
        return first;
    return readTable(handle, UserSchema::kAnswer2, UserSchema::kFirstAnswer2Item, UserSchema::kItemCount, target);
}

}  // namespace AnswerScan
