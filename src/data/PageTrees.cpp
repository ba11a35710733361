#include "PageTrees.h"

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
    Walk(const File& file, qint64 pageSize, qint64 usable, quint32 pages)
        : m_file(file), m_pageSize(pageSize), m_usable(usable), m_page(size_t(pageSize), '\0'),
          m_seen(size_t(pages) + 1, false)
    {
    }

    // The tree under root, a level at a time.
    bool tree(quint32 root)
    {
        std::vector<quint32> level{root};
        for (int depth = 1; !level.empty(); ++depth) {
            if (depth > kMostLevels)
                return false;
            std::vector<quint32> below;
            for (const quint32 page : level) {
                if (!children(page, below))
                    return false;
            }
            level.swap(below);
        }
        return true;
    }

private:
    // Adds the pages below page to below; none for a leaf.
    bool children(quint32 page, std::vector<quint32>& below)
    {
        if (page == 0 || page >= m_seen.size() || m_seen[page])
            return false;
        m_seen[page] = true;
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
            below.push_back(four(data + cell));
        }
        below.push_back(four(data + header + 8));
        return true;
    }

    const File& m_file;
    qint64 m_pageSize;
    qint64 m_usable;
    QByteArray m_page;
    std::vector<bool> m_seen;
};

}  // namespace

bool shaped(const QString& path, const QList<quint32>& roots)
{
    const File file(path);
    char head[kFileHeader];
    if (!file.read(head, kFileHeader, 0))
        return false;
    qint64 pageSize = two(head + 16);
    if (pageSize == 1)
        pageSize = 65536;
    const qint64 usable = pageSize - quint8(head[20]);
    // As SQLite takes them: a power of two from 512, and at least 480 bytes of each in use.
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0 || usable < 480)
        return false;
    // The pages the file holds, whatever its header says: a page beyond them is no page of it.
    const qint64 pages = std::min<qint64>(file.size() / pageSize, std::numeric_limits<quint32>::max() - 1);
    if (pages < 1)
        return false;
    Walk walk(file, pageSize, usable, quint32(pages));
    for (const quint32 root : roots) {
        if (root != 0 && !walk.tree(root))
            return false;
    }
    return true;
}

}  // namespace PageTrees
