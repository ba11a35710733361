#pragma once

#include "ReferenceTables.h"
#include "Result.h"

#include <QString>

// The installed reference database "Theme.skn", opened read only. load() reads every table
// a scoring run and the profile need into memory once; the program then scores any number
// of examinees from that copy and never writes the file.
namespace ReferenceDatabase {

// The four base-rate and four facet norm tables, TafTavr, Themf and Sort1 to Sort3. A
// missing file, table or column, or a value missing for a raw score the key can give,
// fails with a Persian text that names it.
Result<ReferenceTables> load(const QString& path);

}  // namespace ReferenceDatabase
