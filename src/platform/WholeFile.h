#pragma once

#include "Result.h"

#include <QByteArray>
#include <QString>

namespace WholeFile {

// Writes bytes as the whole new content of path: into a temporary file beside it, renamed over
// it only once everything is written. On failure (a full disk included) the file at path is
// left as it was, no temporary file stays behind, and the system's reason is returned.
Status write(const QString& path, const QByteArray& bytes);

}  // namespace WholeFile
