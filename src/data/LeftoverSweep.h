#pragma once

#include "AppPaths.h"
#include "LockedTemporary.h"
#include "Result.h"

#include <QString>
#include <QStringList>

// The temporary files that killed runs leave behind (a backup's or a restore's copy, the
// kept old database, their SQLite side files) are removed at the next start. Those in the
// user data folder and the backup folder are found by their names,
// <name>.<32 hex digits>.<kind>; one made anywhere else is noted first in a record in the
// user data folder, and found through it. Files that only look alike stay.
namespace LeftoverSweep {

// A claimed temporary beside path, as LockedTemporary::createBeside makes it. Where the
// sweep would not come upon it, its name goes into the record before the file is made.
Result<LockedTemporary> createTemporary(const AppPaths& paths, const QString& path, const QString& kind);
// Takes a temporary out of the record once it is gone (renamed or removed).
void forget(const AppPaths& paths, const QString& temporary);

// The record: one path a line.
QString recordPath(const AppPaths& paths);

// Removes every leftover temporary of the two folders and of the record, passing over any
// that a running instance holds (see LockedTemporary). What it removed, for the log.
QStringList sweep(const AppPaths& paths);

}  // namespace LeftoverSweep
