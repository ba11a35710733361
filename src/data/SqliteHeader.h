#pragma once

#include <QString>

#include <optional>

// What the first 100 bytes of a SQLite file say of its pages, read as SQLite reads them.
struct SqliteHeader {
    qint64 pageSize = 0;    // bytes of each page
    qint64 usableSize = 0;  // of those, the bytes a page's content may use
    quint32 pageCount = 0;  // the pages the header counts
    quint32 freePages = 0;  // the pages on the free list, which hold nothing that is read
    // Whether SQLite takes the header's page count: only writers that also stamp the change
    // counter keep it up to date, and SQLite counts the file's pages itself when they differ.
    bool countTrusted = false;

    // The header of the file at path; none when it is no SQLite file, cannot be read, or has a
    // page size SQLite would not open it with (a power of two from 512 to 65536, at least 480
    // bytes of each usable).
    static std::optional<SqliteHeader> read(const QString& path);
    // The same of a file's first bytes, at least 100 of them.
    static std::optional<SqliteHeader> parse(const QByteArray& head);
};
