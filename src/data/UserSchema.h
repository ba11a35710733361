#pragma once

#include "Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Layout of the user database "Torv.mdb". The program itself never changes it; the
// build tool makes the seed file from it, a restore makes a new file from it for the rows it
// takes back, and start-up checks a user's file against it.
namespace UserSchema {

inline const QString kIde = QStringLiteral("IDE");
inline const QString kAnswer = QStringLiteral("Answer");
inline const QString kAnswer2 = QStringLiteral("Answer2");
inline const QString kQus = QStringLiteral("QUS");
inline const QString kTheme = QStringLiteral("Theme");

inline constexpr int kItemCount = 160;        // items of the inventory
inline constexpr int kFirstAnswer2Item = 101; // items 101 and up live in Answer2
inline constexpr int kLastAnswer2Column = 175;

// The most a one-line field of the program holds, in UTF-16 code units (what QString::size()
// counts, and where QLineEdit cuts a text it is given): 32,767 Persian letters are 65,534 bytes.
// The windows give their fields this length, and a restore takes no longer value into a column
// one of them fills.
inline constexpr int kMostFieldUnits = 32767;

QStringList ideColumns();
QStringList themeColumns();
// Item columns of a table: "1" to "100" for Answer, "101" to "175" for Answer2.
QStringList itemColumns(const QString& table);

// A table and the columns the program names in it, in the order create() makes them.
struct Table {
    QString name;
    QStringList columns;
};
// The five tables, in the order create() makes them.
QList<Table> tables();
// Of each table, the columns the program fills from a one-line field of kMostFieldUnits or a
// list of a few short items, in the order tables() names them; a table without one is left out.
QList<Table> oneLineColumns();

// Makes the five tables; the caller wraps it in a transaction.
Status create(QSqlDatabase db);
// Every table and column the program names must be there, and a settings row; the reason
// given when not is in Persian and names the table and column.
Status verify(QSqlDatabase db);

}  // namespace UserSchema
