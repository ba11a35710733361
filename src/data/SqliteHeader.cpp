/*
 * Reads the 100-byte SQLite file header and keeps only what it says about pages, rejecting any
 * header that SQLite would not open.
 */
#include "SqliteHeader.h"

#include <QFile>
#include <QtEndian>

namespace {

constexpr qsizetype kHeaderBytes = 100;

}  // namespace

std::optional<SqliteHeader> SqliteHeader::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.read(kHeaderBytes));
}

std::optional<SqliteHeader> SqliteHeader::parse(const QByteArray& head)
{
    if (head.size() < kHeaderBytes || !head.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return std::nullopt;
    const auto at = [&head](int offset) { return head.constData() + offset; };
    SqliteHeader header;
    header.pageSize = qFromBigEndian<quint16>(at(16));
    // The two-byte field cannot hold 65536, so the file format stores that size as 1.
    if (header.pageSize == 1)
        header.pageSize = 65536;
    // Byte 20 gives the reserved space at the end of each page; for example, a 4096-byte page with
    // 32 reserved leaves 4064 usable.
    header.usableSize = header.pageSize - quint8(head.at(20));
    if (header.pageSize < 512 || header.pageSize > 65536 || (header.pageSize & (header.pageSize - 1)) != 0
        || header.usableSize < 480)
        return std::nullopt;
    header.pageCount = qFromBigEndian<quint32>(at(28));
    header.freePages = qFromBigEndian<quint32>(at(36));
    // The page count is trusted only when it is nonzero and the change counter at 24 equals the
    // value stamped at 92.
    header.countTrusted = header.pageCount != 0 && qFromBigEndian<quint32>(at(24)) == qFromBigEndian<quint32>(at(92));
    return header;
}
