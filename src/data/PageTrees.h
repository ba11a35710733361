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

struct Walked {
    // Whether each tree is shaped as a b-tree of a sound file: at most kMostLevels deep, every
    // page of it in the file and of a kind a tree holds, the cells of its inner pages within
    // the page's usable bytes, and no page named twice, in one tree or across them.
    bool shaped = false;
    // The most pages waiting to be read at one time.
    qint64 mostWaiting = 0;
};

// Walks each tree whose root page is given; a page number 0 among the roots is passed over.
// Each page is claimed when a pointer names it, before it waits to be read: a page named a
// second time ends the walk there, so that every page waits and is read at most once, and the
// walk holds a few bytes for each page of the file, however many pointers its pages hold. The
// file is only read. Not shaped too when the file cannot be read or is no SQLite file.
Walked walk(const QString& path, const QList<quint32>& roots);

}  // namespace PageTrees
