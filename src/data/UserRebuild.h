#pragma once

#include "DiskRoom.h"
#include "Result.h"

#include <QSqlDatabase>
#include <QString>

class WorkBudget;

// A new user database made by the program's own schema and filled with the rows of the five
// tables of another file, read by the column names the program knows. Nothing else of that
// file comes along: none of its triggers, views, indexes, constraints, other tables or
// columns, so nothing in it can act on the program's data later.
namespace UserRebuild {

enum class Fault {
    None,
    Refused,     // a row does not fit the program's tables, or could not be read
    Unwritable,  // the new file could not be written
};

struct Outcome {
    Fault fault = Fault::None;
    QString reason;   // in Persian, naming the table and column where there is one
    QString library;  // SQLite's or the system's own text, when it has one to add
    int code = 0;     // SQLite's result code, when reading the other file failed

    bool ok() const { return fault == Fault::None; }
};

// Whether the file is free of views: the program never writes one, and a view is compiled
// whenever it is read or the schema is asked about as a whole (a chain of views that each
// read the one before twice takes memory and time without end). Reads nothing but SQLite's
// schema table, so it comes before anything else reads the file.
Outcome checkNoView(QSqlDatabase from);

// Whether each of the program's tables, and SQLite's numbering table where the file has one,
// is a table whose rows the file stores, made as SQLite writes such a table, with no column
// computed from others, and sound in its own structure; and whether every tree of the file,
// whatever its schema row says, is shaped as a sound file's, walked page by page before SQLite
// descends it. Nothing else of the file is asked about, compiled or read: whatever else it holds
// (other tables, their indexes and triggers, virtual tables of any module) costs next to
// nothing, and is left behind. Reads no row of the program's tables, so it can come before
// anything that does.
Outcome checkTables(QSqlDatabase from);

// Writes target, an empty file the caller has made and claimed (LockedTemporary), in one
// transaction: every ID kept, values as the program's columns take them, codes as the register
// reads them, and the examinee numbering where the other file had it. A code longer than the
// program makes, a value longer than the one-line field or list the program fills its column
// from (32,767 UTF-16 code units), or a numbering that leaves fewer than 2^32 numbers for new
// examinees, is refused. Each table is read in the order the file stores it, so that nothing is
// sorted. The written file must pass SQLite's integrity check, and may grow to maxBytes: rows
// that would make it larger are refused, told from a full disk by the room volumeOf gives for
// target's folder. budget, when given, watches the work on target as well.
// On a failure the caller, who made target, removes it with its side files.
Outcome make(QSqlDatabase from, const QString& target, qint64 maxBytes, WorkBudget* budget = nullptr,
             const DiskRoom::VolumeOf& volumeOf = DiskRoom::volumeOf);

}  // namespace UserRebuild
