#include "PageTrees.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sqlite3.h>

#include <functional>

namespace {

constexpr quint8 kTableInner = 0x05;
constexpr quint8 kTableLeaf = 0x0d;

// A file of pages written one by one, for shapes SQLite never writes itself: page 1 begins with
// a header that SQLite trusts, and is a leaf of the schema until made otherwise.
class Pages {
public:
    explicit Pages(int pageSize, int reserved = 0) : m_size(pageSize), m_usable(pageSize - reserved)
    {
        m_bytes = QByteArray(pageSize, '\0');
        m_bytes.replace(0, 16, QByteArray("SQLite format 3\0", 16));
        qToBigEndian<quint16>(quint16(pageSize == 65536 ? 1 : pageSize), m_bytes.data() + 16);
        m_bytes[18] = m_bytes[19] = 1;
        m_bytes[20] = char(reserved);
        m_bytes[21] = 64;
        m_bytes[22] = m_bytes[23] = 32;
        qToBigEndian<quint32>(1, m_bytes.data() + 24);
        qToBigEndian<quint32>(1, m_bytes.data() + 92);
        leaf(1);
    }

    // A new page, a leaf until made otherwise.
    quint32 add()
    {
        m_bytes += QByteArray(m_size, '\0');
        const quint32 page = count();
        leaf(page);
        return page;
    }

    void leaf(quint32 page) { m_bytes[start(page)] = char(kTableLeaf); }

    // An inner page over children, the last of them to the right of every cell.
    void inner(quint32 page, const QList<quint32>& children)
    {
        constexpr int kCell = 5;  // the left child, then a key of one byte
        QList<quint16> cells;
        for (qsizetype i = 0; i + 1 < children.size(); ++i) {
            const qsizetype at = m_usable - kCell * (i + 1);
            qToBigEndian<quint32>(children.at(i), m_bytes.data() + base(page) + at);
            m_bytes[base(page) + at + 4] = char(i + 1);
            cells << quint16(at);
        }
        pointers(page, cells, children.last());
    }

    // An inner page of the given cell pointers, whatever cells they point at, and its right child.
    void pointers(quint32 page, const QList<quint16>& cells, quint32 right)
    {
        char* header = m_bytes.data() + start(page);
        header[0] = char(kTableInner);
        qToBigEndian<quint16>(quint16(cells.size()), header + 3);
        qToBigEndian<quint16>(cells.isEmpty() ? quint16(m_usable) : cells.last(), header + 5);
        qToBigEndian<quint32>(right, header + 8);
        for (qsizetype i = 0; i < cells.size(); ++i)
            qToBigEndian<quint16>(cells.at(i), header + 12 + 2 * i);
    }

    void put(quint32 page, qsizetype at, quint32 value) { qToBigEndian<quint32>(value, m_bytes.data() + base(page) + at); }

    quint32 count() const { return quint32(m_bytes.size() / m_size); }
    int usable() const { return m_usable; }

    bool save(const QString& path)
    {
        qToBigEndian<quint32>(count(), m_bytes.data() + 28);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(m_bytes) == m_bytes.size();
    }

private:
    qsizetype base(quint32 page) const { return qsizetype(page - 1) * m_size; }
    qsizetype start(quint32 page) const { return base(page) + (page == 1 ? 100 : 0); }

    int m_size;
    int m_usable;
    QByteArray m_bytes;
};

// A chain levels deep under a new root: each inner page has a leaf to its left and the next
// page to its right, the last a leaf.
quint32 chain(Pages& pages, int levels)
{
    const quint32 root = pages.add();
    quint32 page = root;
    for (int level = 1; level < levels; ++level) {
        const quint32 left = pages.add();
        const quint32 next = pages.add();
        pages.inner(page, {left, next});
        page = next;
    }
    return root;
}

// A file written by SQLite: a table of rows of some length, and an index over them, with the
// page size, bytes reserved a page and auto-vacuum given.
QList<quint32> madeBySqlite(const QString& path, int pageSize, int reserved, bool autoVacuum, int rows, int length)
{
    sqlite3* db = nullptr;
    QList<quint32> roots{1};
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK) {
        // The page size first: reserving bytes starts the file with the size it has then.
        const QByteArray size = QStringLiteral("PRAGMA page_size = %1").arg(pageSize).toUtf8();
        sqlite3_exec(db, size.constData(), nullptr, nullptr, nullptr);
        int reserve = reserved;  // given back as it was before
        sqlite3_file_control(db, "main", SQLITE_FCNTL_RESERVE_BYTES, &reserve);
        const QByteArray sql = QStringLiteral("PRAGMA page_size = %1; PRAGMA auto_vacuum = %2; "
                                              "CREATE TABLE t (a TEXT); CREATE INDEX ta ON t (a); "
                                              "INSERT INTO t WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                              "FROM n WHERE i < %3) SELECT printf('%.*c', %4, 'x') || i FROM n;")
                                   .arg(pageSize)
                                   .arg(autoVacuum ? 1 : 0)
                                   .arg(rows)
                                   .arg(length)
                                   .toUtf8();
        sqlite3_stmt* read = nullptr;
        if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema", -1, &read, nullptr) == SQLITE_OK) {
            while (sqlite3_step(read) == SQLITE_ROW)
                roots << quint32(sqlite3_column_int64(read, 0));
        }
        sqlite3_finalize(read);
    }
    sqlite3_close(db);
    // The file as asked for, its table of many pages.
    QFile file(path);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(100) : QByteArray();
    if (head.size() < 100 || qFromBigEndian<quint16>(head.constData() + 16) != quint16(pageSize == 65536 ? 1 : pageSize)
        || quint8(head.at(20)) != reserved || (qFromBigEndian<quint32>(head.constData() + 52) != 0) != autoVacuum
        || file.size() < 10 * qint64(pageSize))
        roots.clear();
    return roots;
}

using Build = std::function<QList<quint32>(const QString&)>;

// The roots, with page 1 first, of a file saved from pages.
QList<quint32> saved(Pages& pages, const QString& path, QList<quint32> roots)
{
    return pages.save(path) ? QList<quint32>{1} + roots : QList<quint32>{};
}

}  // namespace

Q_DECLARE_METATYPE(Build)

class TstPageTrees : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shapes_data();
    void shapes();
};

void TstPageTrees::shapes_data()
{
    QTest::addColumn<Build>("build");
    QTest::addColumn<bool>("shaped");

    const auto sqlite = [](int pageSize, int reserved, bool autoVacuum, int rows, int length) {
        return Build([=](const QString& path) { return madeBySqlite(path, pageSize, reserved, autoVacuum, rows, length); });
    };
    QTest::newRow("made by SQLite, pages of 512 bytes") << sqlite(512, 0, false, 3000, 100) << true;
    QTest::newRow("made by SQLite, pages of 65536 bytes") << sqlite(65536, 0, false, 3000, 1000) << true;
    QTest::newRow("made by SQLite, 32 bytes of each page reserved") << sqlite(512, 32, false, 3000, 100) << true;
    QTest::newRow("made by SQLite, with auto-vacuum") << sqlite(1024, 0, true, 3000, 100) << true;

    QTest::newRow("page 1 an inner page") << Build([](const QString& path) {
        Pages pages(512);
        const quint32 left = pages.add();
        const quint32 right = pages.add();
        pages.inner(1, {left, right});
        return saved(pages, path, {});
    }) << true;
    QTest::newRow("20 levels") << Build([](const QString& path) {
        Pages pages(512);
        const quint32 root = chain(pages, 20);
        return saved(pages, path, {root});
    }) << true;

    QTest::newRow("21 levels") << Build([](const QString& path) {
        Pages pages(512);
        const quint32 root = chain(pages, 21);
        return saved(pages, path, {root});
    }) << false;
    QTest::newRow("a cycle") << Build([](const QString& path) {
        Pages pages(512);
        const quint32 root = chain(pages, 4);
        // The leaf at the bottom made an inner page that leads back to the root.
        const quint32 bottom = pages.count();
        pages.inner(bottom, {pages.add(), root});
        return saved(pages, path, {root});
    }) << false;
    QTest::newRow("a page shared by two trees") << Build([](const QString& path) {
        Pages pages(512);
        const quint32 first = pages.add();
        const quint32 second = pages.add();
        const quint32 shared = pages.add();
        pages.inner(first, {pages.add(), shared});
        pages.inner(second, {shared, pages.add()});
        return saved(pages, path, {first, second});
    }) << false;
    QTest::newRow("a child beyond the file") << Build([](const QString& path) {
        Pages pages(512);
        const quint32 root = pages.add();
        pages.inner(root, {pages.add(), 99});
        return saved(pages, path, {root});
    }) << false;
    QTest::newRow("a root beyond the file") << Build([](const QString& path) {
        Pages pages(512);
        pages.add();
        return saved(pages, path, {3});
    }) << false;
    // Within the page, but in the bytes reserved at its end.
    QTest::newRow("a cell past the usable bytes") << Build([](const QString& path) {
        Pages pages(1024, 40);
        const quint32 root = pages.add();
        const quint32 leaf = pages.add();
        pages.put(root, pages.usable() - 2, leaf);
        pages.pointers(root, {quint16(pages.usable() - 2)}, pages.add());
        return saved(pages, path, {root});
    }) << false;
    // An inner page of 64 KiB holds 32,760 pointers, which may all name one cell: 60 such pages
    // name the one leaf two million times over in a file of 4 MB.
    QTest::newRow("many pointers to one cell") << Build([](const QString& path) {
        Pages pages(65536);
        const quint32 root = pages.add();
        QList<quint32> children;
        for (int i = 0; i < 60; ++i)
            children << pages.add();
        pages.inner(root, children);
        const quint32 leaf = pages.add();
        const quint16 cell = quint16(pages.usable() - 4);
        for (const quint32 child : children) {
            pages.put(child, cell, leaf);
            pages.pointers(child, QList<quint16>(32760, cell), leaf);
        }
        return saved(pages, path, {root});
    }) << false;
}

// Each tree the file's schema names, walked from the file: what SQLite writes passes, and a
// shape no sound file has is refused. However many pointers its pages hold, the walk never has
// more pages waiting than the file has pages.
void TstPageTrees::shapes()
{
    QFETCH(Build, build);
    QFETCH(bool, shaped);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trees.db"));
    const QList<quint32> roots = build(path);
    QVERIFY(!roots.isEmpty());
    const PageTrees::Walked walked = PageTrees::walk(path, roots);
    QCOMPARE(walked.shaped, shaped);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray head = file.read(18);
    const qint64 pageSize = qFromBigEndian<quint16>(head.constData() + 16);
    const qint64 pages = file.size() / (pageSize == 1 ? 65536 : pageSize);
    QVERIFY2(walked.mostWaiting <= pages,
             qPrintable(QStringLiteral("%1 waiting, %2 pages").arg(walked.mostWaiting).arg(pages)));
}

QTEST_APPLESS_MAIN(TstPageTrees)
#include "tst_PageTrees.moc"
