#pragma once

#include <QString>

// Paths as the system reads them. After a link to a folder, ".." leads to the folder above the
// link's target, not back to the folder holding the link; so ".." is never removed from a path
// as text (as QDir::cleanPath and QFileInfo::absoluteFilePath remove it), and the file used is
// the one every other program opens at that path.
namespace SystemPath {

// path made absolute against base (a relative path names a file in that folder), its text kept.
QString absolute(const QString& path, const QString& base);

// An absolute path with its folder resolved as the system resolves it (links, "." and ".."),
// its last name kept as it is: the file there may not exist yet, or be a link to be replaced.
// Empty when the folder does not exist.
QString inResolvedFolder(const QString& path);

}  // namespace SystemPath
