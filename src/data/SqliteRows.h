#pragma once

#include "Result.h"

#include <QString>
#include <QStringView>

#include <functional>

struct sqlite3;
struct sqlite3_stmt;

// Reading rows straight from SQLite, for the few reads where going through Qt's driver
// (a QVariant and a string per value) costs too much. Values come out as the same texts the
// driver gives, so these reads and the rest of the program agree on every character.
namespace SqliteRows {

// Runs a statement and hands each row over; the status carries SQLite's text.
Status each(sqlite3* handle, const QString& sql, const std::function<void(sqlite3_stmt*)>& row);

// A column as the text Qt's driver would give for it.
QString text(sqlite3_stmt* statement, int column);

// The same text, without a copy where SQLite holds it as text: the view holds until the
// statement moves on. Other values are written into scratch, which the view then shows.
QStringView view(sqlite3_stmt* statement, int column, QString& scratch);

}  // namespace SqliteRows
