#pragma once

#include <QList>
#include <QString>

// The b-trees of a SQLite file, walked page by page straight from the file, level by level and
// without recursion. SQLite's own checks descend a tree by calling themselves once a level, and
// only the file's page count bounds how many levels a file made for the purpose can have: a
// chain of some tens of thousands of pages runs the thread out of stack. Its cursors, by
// contrast, stop at 20 levels, so no tree deeper than that can be read anyway.
namespace PageTrees {

// The most levels of a tree, its root and leaves included: as deep as SQLite's cursors go.
constexpr int kMostLevels = 20;

// Whether each tree whose root page is given is shaped as a b-tree of a sound file: at most
// kMostLevels deep, every page of it in the file and of a kind a tree holds, the cells of its
// inner pages within the page, and no page reached twice, in one tree or across them. The file
// is only read, and each page at most once; a page number 0 among the roots is passed over.
// False too when the file cannot be read.
bool shaped(const QString& path, const QList<quint32>& roots);

}  // namespace PageTrees
