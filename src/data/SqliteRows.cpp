/*
 * Steps SQLite statements directly and turns column values into the same QString text that Qt's
 * SQLite driver produces. A value comes back either as an owned copy or as a view into SQLite's
 * own UTF-16 buffer.
 */
#include "SqliteRows.h"

#include <QVariant>

#include <sqlite3.h>

namespace SqliteRows {

namespace {

// A value SQLite does not hold as text, written as Qt's driver writes it.
QString notText(sqlite3_stmt* statement, int column, int type)
{
    switch (type) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column)).toString();
    default:
        // Blobs, the remaining type, are taken as UTF-8 bytes.
        return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    }
}

// Decoded as Qt's driver decodes text, so equal texts stay equal.
QStringView textView(sqlite3_stmt* statement, int column)
{
    const auto* chars = static_cast<const char16_t*>(sqlite3_column_text16(statement, column));
    // The byte count is asked for after text16, so it measures the UTF-16 form, and halving it
    // gives characters. The view is valid only until the statement steps again or is finalized.
    return QStringView(chars, sqlite3_column_bytes16(statement, column) / 2);
}

}  // namespace

Status each(sqlite3* handle, const QString& sql, const std::function<void(sqlite3_stmt*)>& row)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, utf8.constData(), static_cast<int>(utf8.size()), &statement, nullptr) != SQLITE_OK)
        return Status::failure(QString::fromUtf8(sqlite3_errmsg(handle)));
    int stepped = SQLITE_ROW;
    while ((stepped = sqlite3_step(statement)) == SQLITE_ROW)
        row(statement);
    // The message is taken before finalize releases the statement.
    const QString error = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    // Any end other than DONE is a failure, even when rows were already handed to the callback.
    if (stepped != SQLITE_DONE)
        return Status::failure(error);
    return Status::success();
}

QString text(sqlite3_stmt* statement, int column)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_TEXT)
        return textView(statement, column).toString();
    return notText(statement, column, type);
}

QStringView view(sqlite3_stmt* statement, int column, QString& scratch)
{
    const int type = sqlite3_column_type(statement, column);
    if (type == SQLITE_TEXT)
        return textView(statement, column);
    // scratch owns the text, so the returned view stays valid for as long as scratch is left
    // unchanged.
    scratch = notText(statement, column, type);
    return scratch;
}

}  // namespace SqliteRows
