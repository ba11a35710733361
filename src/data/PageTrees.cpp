#include "PageTrees.h"

#include "SqliteHeader.h"

#include <QFile>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace PageTrees {

namespace {

// The kinds of page a tree is made of, by the first byte of the page's header.
constexpr quint8 kIndexInner = 0x02;
constexpr quint8 kTableInner = 0x05;
constexpr quint8 kIndexLeaf = 0x0a;
constexpr quint8 kTableLeaf = 0x0d;
// An inner page's header: its kind, the first free block, the number of cells, where the cells
// begin, the fragmented bytes, then the page to the right of every cell.
constexpr qsizetype kInnerHeader = 12;
// The first page begins with the file's header.
constexpr qsizetype kFileHeader = 100;

class File {
public:
    explicit File(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY))
    {
    }
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    qint64 size() const
    {
        struct stat info {};
        return m_fd >= 0 && ::fstat(m_fd, &info) == 0 ? qint64(info.st_size) : -1;
    }

    bool read(char* into, qsizetype bytes, qint64 at) const
    {
        qsizetype done = 0;
        while (done < bytes) {
            const ssize_t got = ::pread(m_fd, into + done, size_t(bytes - done), at + done);
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }

private:
    int m_fd;
};

quint16 two(const char* at)
{
    return qFromBigEndian<quint16>(at);
}

quint32 four(const char* at)
{
    return qFromBigEndian<quint32>(at);
}

class Walk {
public:
    Walk(const File& file, const SqliteHeader& header, quint32 pages)
        : m_file(file), m_pageSize(header.pageSize), m_usable(header.usableSize),
          m_page(size_t(header.usableSize), '\0'), m_claimed(size_t(pages) + 1, false)
    {
    }

    // The tree under root, a level at a time.
    bool tree(quint32 root)
    {
        if (!claim(root))
            return false;
        std::vector<quint32> level{root};
        for (int depth = 1; !level.empty(); ++depth) {
            if (depth > kMostLevels)
                return false;
            std::vector<quint32> below;
            for (size_t i = 0; i < level.size(); ++i) {
                if (!children(level[i], below))
                    return false;
                m_mostWaiting = std::max(m_mostWaiting, qint64(level.size() - i - 1 + below.size()));
            }
            level.swap(below);
        }
        return true;
    }

    qint64 mostWaiting() const { return m_mostWaiting; }

private:
    // A page named by a pointer is taken for the tree at once; a page of the file named for the
    // first time is all a pointer may name.
    bool claim(quint32 page)
    {
        if (page == 0 || page >= m_claimed.size() || m_claimed[page])
            return false;
        m_claimed[page] = true;
        return true;
    }

    // Adds the pages below page to below, each claimed; none for a leaf.
    bool children(quint32 page, std::vector<quint32>& below)
    {
        const qint64 start = qint64(page - 1) * m_pageSize;
        const qsizetype header = page == 1 ? kFileHeader : 0;
        // A leaf is known by its first byte; most pages are leaves, so an inner page alone is
        // read whole.
        char kind = 0;
        if (!m_file.read(&kind, 1, start + header))
            return false;
        const auto type = quint8(kind);
        if (type == kIndexLeaf || type == kTableLeaf)
            return true;
        if (type != kIndexInner && type != kTableInner)
            return false;
        char* data = m_page.data();
        if (!m_file.read(data, m_usable, start))
            return false;
        const qint64 cells = two(data + header + 3);
        const qint64 pointers = header + kInnerHeader;
        const qint64 pointersEnd = pointers + 2 * cells;
        if (pointersEnd > m_usable)
            return false;
        for (qint64 i = 0; i < cells; ++i) {
            const qint64 cell = two(data + pointers + 2 * i);
            // Each cell begins with the page to its left.
            if (cell < pointersEnd || cell + 4 > m_usable)
                return false;
            const quint32 left = four(data + cell);
            if (!claim(left))
                return false;
            below.push_back(left);
        }
        const quint32 right = four(data + header + 8);
        if (!claim(right))
            return false;
        below.push_back(right);
        return true;
    }

    const File& m_file;
    qint64 m_pageSize;
    qint64 m_usable;
    QByteArray m_page;
    std::vector<bool> m_claimed;
    qint64 m_mostWaiting = 0;
};

}  // namespace

Walked walk(const QString& path, const QList<quint32>& roots)
{
    // The header from the descriptor the walk reads, so that both see one file.
    const File file(path);
    QByteArray head(kFileHeader, '\0');
    const std::optional<SqliteHeader> header =
        file.read(head.data(), kFileHeader, 0) ? SqliteHeader::parse(head) : std::nullopt;
    if (!header || file.size() < 0)
        return {};
    // The pages SQLite takes the file to have, and never one the file does not hold.
    const qint64 held = file.size() / header->pageSize;
    const qint64 pages = std::min<qint64>({header->countTrusted ? qint64(header->pageCount) : held, held,
                                           std::numeric_limits<quint32>::max() - 1});
    if (pages < 1)
        return {};
    Walk walk(file, *header, quint32(pages));
    for (const quint32 root : roots) {
        if (root != 0 && !walk.tree(root))
            return {false, walk.mostWaiting()};
    }
    return {true, walk.mostWaiting()};
}

}  // namespace PageTrees
