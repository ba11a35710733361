#pragma once

#include "Result.h"

#include <QString>

// Files that must be whole under their name: they are written under a temporary name in the
// same folder, forced to the disk, and renamed over the final name in one step, so that a
// crash or a killed process leaves either the old file or the new one, never a mixture.
namespace DurableFile {

// A fresh name in the folder of path, for a temporary file that becomes path later:
// path + "." + a unique tag + "." + kind.
QString temporaryBeside(const QString& path, const QString& kind);

// Forces the file's contents to the disk.
Status sync(const QString& path);

// Renames from over to (replacing a file there) and forces the folder's entry to the disk.
Status replace(const QString& from, const QString& to);

// The side files SQLite keeps beside a database: its journals and shared memory.
void removeSideFiles(const QString& database);
// A database file of the program's own making, with its side files. Whether the file is gone;
// what cannot be removed is left to the start-up sweep.
bool removeWithSideFiles(const QString& database);

// The system's text for an errno value met on path; a disk without room says so in Persian.
QString systemError(int error, const QString& path);

// Takes an exclusive lock (flock) on the file open at fd, waiting for it when wait is set,
// and checks that path still names that file. 0 when both hold, else the system's reason.
int lockNamed(int fd, const QString& path, bool wait);

// What the user is told when the disk that holds path has no room left for it.
QString diskFullText(const QString& path);

}  // namespace DurableFile
