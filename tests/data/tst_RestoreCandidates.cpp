#include "BackupCopy.h"
#include "Connection.h"
#include "FileSizeLimit.h"
#include "Isolate.h"
#include "RestoreStage.h"
#include "TestEnv.h"
#include "UserDataFixtures.h"
#include "RandomExaminees.h"
#include "UserRebuild.h"
#include "UserSchema.h"
#include "WorkBudget.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <sqlite3.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace UserDataFixtures;

namespace {

const QString kUnsound = QStringLiteral("فايل انتخاب شده نسخه پشتيبان سالمي از اطلاعات اين برنامه نيست.");
const QString kUnchanged = QStringLiteral("اطلاعات فعلي برنامه تغيير نکرده است.");
const QString kOldFormat =
    QStringLiteral("اين فايل پشتيبان نسخه قديمي برنامه (ويندوز) است و در اين نسخه قابل بازيابي نيست.");
const QString kClinic = QStringLiteral("مرکز مشاوره");
const QString kDamaged = QStringLiteral("ساختار فايل انتخاب شده آسيب ديده است.");
const QString kOverBudget = QStringLiteral("فايل انتخاب شده بيش از آنچه پشتيباني به اندازه آن لازم دارد کار مي خواهد؛ "
                                           "چنين فايلي پشتيبان اين برنامه نيست.");
const QString kBeyondSizes = QStringLiteral("تعريف جدول هاي فايل انتخاب شده بسيار بزرگتر از جدول هاي اين برنامه است؛ "
                                            "چنين فايلي پشتيبان اين برنامه نيست.");
// The most a refusal may hold, however long the values in the file are, and however many lines
// they have: the reason, what is kept unchanged, and up to three findings of SQLite's.
constexpr qsizetype kMostBoxLetters = 2000;
constexpr qsizetype kMostBoxLines = 8;

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Among the statements given to run(): closes the connection and opens a new one, which reads
// the schema as the statements before it left it in the file.
const QString kReopen = QStringLiteral("reopen");

// Among the statements given to run(), before any other: makes the file anew in UTF-16, the
// program's tables with the same statements and rows, so that SQLite stores its text, the
// schema's included, in two bytes a unit.
const QString kInUtf16 = QStringLiteral("in UTF-16");

// False, with the statement and SQLite's text logged.
bool logged(const QSqlQuery& query)
{
    qWarning("%s: %s", qPrintable(query.lastQuery()), qPrintable(query.lastError().text()));
    return false;
}

bool remadeInUtf16(const QString& path)
{
    const QString remade = path + QStringLiteral(".utf16");
    if (QFile empty(remade); !empty.open(QIODevice::WriteOnly))
        return false;
    {
        const auto from = Connection::open(path, Connection::Mode::ReadOnly);
        const auto to = Connection::open(remade, Connection::Mode::ReadWrite);
        if (!from.ok() || !to.ok())
            return false;
        QSqlQuery write(to.value()->db());
        if (!write.exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'")))
            return logged(write);
        QSqlQuery tables(from.value()->db());
        if (!tables.exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                        "'sqlite%' ORDER BY rowid")))
            return logged(tables);
        QStringList names;
        while (tables.next()) {
            names << tables.value(0).toString();
            if (!write.exec(tables.value(1).toString()))
                return logged(write);
        }
        if (!write.exec(QStringLiteral("PRAGMA encoding")) || !write.next() ||
            write.value(0).toString() != QLatin1String("UTF-16le"))
            return false;
        for (const QString& name : names << QStringLiteral("sqlite_sequence")) {
            QSqlQuery rows(from.value()->db());
            if (!rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(name)))
                return logged(rows);
            while (rows.next()) {
                const QStringList marks(rows.record().count(), QStringLiteral("?"));
                write.prepare(QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u',')));
                for (int c = 0; c < rows.record().count(); ++c)
                    write.addBindValue(rows.value(c));
                if (!write.exec())
                    return logged(write);
            }
        }
    }
    return QFile::remove(path) && QFile::rename(remade, path);
}

// Statements run on a file; false, with SQLite's text logged, at the first that fails.
bool run(const QString& path, const QStringList& statements)
{
    if (statements.value(0) == kInUtf16 && !remadeInUtf16(path))
        return false;
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return false;
    for (const QString& sql : statements) {
        if (sql == kInUtf16)
            continue;
        if (sql == kReopen) {
            connection = Status::failure(QStringLiteral("closed"));
            connection = Connection::open(path, Connection::Mode::ReadWrite);
            if (!connection.ok())
                return false;
            continue;
        }
        QSqlQuery query(connection.value()->db());
        if (!query.exec(sql))
            return logged(query);
    }
    return true;
}

// The program's table made anew with columns of no type and no rule at all (extra holds a
// rule to put on one column), holding the same rows.
QStringList remade(const QString& table, const QString& extra = {})
{
    QStringList columns;
    for (const UserSchema::Table& t : UserSchema::tables()) {
        if (t.name == table)
            columns = t.columns;
    }
    QStringList defined;
    for (const QString& column : columns)
        defined << QStringLiteral("\"%1\"").arg(column) + (column == QLatin1String("FullName") ? extra : QString());
    return {QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"old_%1\"").arg(table),
            QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table, defined.join(u',')),
            QStringLiteral("INSERT INTO \"%1\" SELECT * FROM \"old_%1\"").arg(table),
            QStringLiteral("DROP TABLE \"old_%1\"").arg(table)};
}

// The table's rows moved to another table, and a view under its name that shows select.
QStringList viewInPlace(const QString& table, const QString& select)
{
    return {QStringLiteral("ALTER TABLE \"%1\" RENAME TO \"stored_%1\"").arg(table),
            QStringLiteral("CREATE VIEW \"%1\" AS %2").arg(table, select)};
}

// Views that each read the one before twice, levels deep: reading the last expands 2^levels
// copies of the first.
QStringList viewChain(int levels)
{
    QStringList statements{QStringLiteral("CREATE VIEW w0 AS SELECT 1 AS a")};
    for (int i = 1; i <= levels; ++i)
        statements << QStringLiteral("CREATE VIEW w%1 AS SELECT * FROM w%2 UNION ALL SELECT * FROM w%2").arg(i).arg(i - 1);
    return statements;
}

// The examinees' last column added anew with a long DEFAULT after the rows were written, so
// that each of those rows reads as that text; more examinees, each a row of a few bytes.
QStringList longDefault(int examinees, int characters)
{
    QStringList columns;
    for (const QString& column : UserSchema::ideColumns())
        columns << QStringLiteral("\"%1\"").arg(column);
    columns.removeLast();  // Taf
    return {QStringLiteral("CREATE TABLE people AS SELECT %1 FROM IDE").arg(columns.join(u',')),
            QStringLiteral("DROP TABLE IDE"),
            QStringLiteral("CREATE TABLE IDE (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"Code\" TEXT UNIQUE, %1)")
                .arg(columns.mid(2).join(u',')),
            QStringLiteral("INSERT INTO IDE SELECT * FROM people"),
            QStringLiteral("DROP TABLE people"),
            QStringLiteral("INSERT INTO IDE (Code) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) SELECT 'x' || i FROM n")
                .arg(examinees),
            QStringLiteral("ALTER TABLE IDE ADD COLUMN \"Taf\" TEXT DEFAULT '%1'").arg(QString(characters, u'x')),
            QStringLiteral("VACUUM")};
}

// A file whose rows read as 4 MB in a file of 60 KB, opened as a restore opens it.
Result<std::shared_ptr<Connection>> longRows(const QString& path)
{
    if (!makeUserDatabase(path, {QStringLiteral("1")}) || !run(path, longDefault(200, 20000)))
        return Status::failure(QStringLiteral("not made"));
    return Connection::open(path, Connection::Mode::Untrusted);
}

// An index on the settings that still holds an entry for the settings row after the row is
// gone: the index is taken out of the schema while the row is deleted, then put back.
QStringList staleSettingsIndex()
{
    return {QStringLiteral("CREATE INDEX stale ON Theme (Name)"),
            QStringLiteral("CREATE TABLE kept AS SELECT * FROM sqlite_master WHERE name = 'stale'"),
            QStringLiteral("PRAGMA writable_schema = ON"),
            QStringLiteral("DELETE FROM sqlite_master WHERE name = 'stale'"),
            kReopen,
            QStringLiteral("DELETE FROM Theme"),
            QStringLiteral("PRAGMA writable_schema = ON"),
            QStringLiteral("INSERT INTO sqlite_master SELECT * FROM kept"),
            kReopen,
            QStringLiteral("DROP TABLE kept")};
}

// Columns computed from one another, levels deep, each reading the one before twice: computing
// the last expands 2^levels copies of the first.
QStringList computedChain(int levels, const QString& first)
{
    QStringList columns{QStringLiteral("g0 AS (%1)").arg(first)};
    for (int i = 1; i <= levels; ++i)
        columns << QStringLiteral("g%1 AS (g%2 || g%2) NOT NULL").arg(i).arg(i - 1);
    return columns;
}

// An extra table of such a chain with an index over its last column. The index is made while
// the columns are plain copies, which takes no time, and the chain is then written into the
// table's statement in the schema.
QStringList chainedTable(int levels)
{
    QStringList flat{QStringLiteral("g0 AS (a)")};
    for (int i = 1; i <= levels; ++i)
        flat << QStringLiteral("g%1 AS (a) NOT NULL").arg(i);
    const QString deep =
        QStringLiteral("CREATE TABLE ch (a, %1)").arg(computedChain(levels, QStringLiteral("a")).join(u','));
    return {QStringLiteral("CREATE TABLE ch (a, %1)").arg(flat.join(u',')),
            QStringLiteral("CREATE INDEX chi ON ch (g%1) WHERE g%1 <> ''").arg(levels),
            QStringLiteral("PRAGMA writable_schema = ON"),
            QStringLiteral("UPDATE sqlite_master SET sql = '%1' WHERE name = 'ch'").arg(deep)};
}

// Rows written into SQLite's schema table that make virtual tables of a module, count of them.
QStringList virtualTables(int count, const QString& module)
{
    return {QStringLiteral("PRAGMA writable_schema = ON"),
            QStringLiteral("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) WITH RECURSIVE "
                           "n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 'table', 'v' || i, "
                           "'v' || i, 0, 'CREATE VIRTUAL TABLE v' || i || ' USING %2' FROM n")
                .arg(count)
                .arg(module)};
}

// SQLite's variable-length number.
QByteArray varint(quint64 value)
{
    QByteArray bytes;
    bytes.prepend(char(value & 0x7f));
    for (value >>= 7; value > 0; value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7f)));
    return bytes;
}

// A page of a tree with one cell, at the end of the page.
QByteArray pageOfOne(qsizetype size, quint8 kind, const QByteArray& cell, quint32 right)
{
    QByteArray page(size, '\0');
    const bool inner = kind == 0x02 || kind == 0x05;
    const qsizetype at = size - cell.size();
    page[0] = char(kind);
    qToBigEndian<quint16>(1, page.data() + 3);
    qToBigEndian<quint16>(quint16(at), page.data() + 5);
    if (inner)
        qToBigEndian<quint32>(right, page.data() + 8);
    qToBigEndian<quint16>(quint16(at), page.data() + (inner ? 12 : 8));
    page.replace(at, cell.size(), cell);
    return page;
}

// Puts a tree `levels` deep in front of the tree of the table or index `object`, in a file of
// pages of 512 bytes: each inner page holds one cell, whose left child is a leaf of one entry,
// and its right child is the next inner page, the last one's the object's own root. SQLite
// refuses an inner page without a cell, so each has one.
bool deepInFront(const QString& path, const QString& object, int levels)
{
    if (!run(path, {QStringLiteral("PRAGMA page_size = 512"), QStringLiteral("VACUUM")}))
        return false;
    QByteArray bytes = readFile(path);
    const qsizetype pageSize = qFromBigEndian<quint16>(bytes.constData() + 16);
    const quint32 first = quint32(bytes.size() / pageSize) + 1;
    quint32 root = 0;
    bool index = false;
    {
        auto connection = Connection::open(path, Connection::Mode::ReadWrite);
        if (!connection.ok())
            return false;
        QSqlQuery query(connection.value()->db());
        if (pageSize != 512 ||
            !query.exec(QStringLiteral("SELECT rootpage, type FROM sqlite_master WHERE name = '%1'").arg(object)) ||
            !query.next())
            return false;
        root = query.value(0).toUInt();
        index = query.value(1).toString() == QLatin1String("index");
    }
    if (!run(path, {QStringLiteral("PRAGMA writable_schema = ON"),
                    QStringLiteral("UPDATE sqlite_master SET rootpage = %1 WHERE name = '%2'").arg(first).arg(object)}))
        return false;
    bytes = readFile(path);
    // An index entry: a text of one letter and the row's number.
    const QByteArray entry = QByteArray::fromHex("030f01") + "a" + char(5);
    for (int level = 0; level < levels; ++level) {
        const quint32 inner = first + 2 * quint32(level);
        const quint32 next = level + 1 < levels ? inner + 2 : root;
        QByteArray child(4, '\0');
        qToBigEndian<quint32>(inner + 1, child.data());
        if (index) {
            bytes += pageOfOne(pageSize, 0x02, child + varint(quint64(entry.size())) + entry, next);
            bytes += pageOfOne(pageSize, 0x0a, varint(quint64(entry.size())) + entry, 0);
        } else {
            // A row of no columns.
            const QByteArray key = varint(quint64(level + 1));
            bytes += pageOfOne(pageSize, 0x05, child + key, next);
            bytes += pageOfOne(pageSize, 0x0d, varint(1) + key + char(1), 0);
        }
    }
    // The header's page count; the change counter it goes with is left as it was.
    qToBigEndian<quint32>(quint32(bytes.size() / pageSize), bytes.data() + 28);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// While it lives, action runs on a thread of its own every so many seconds.
class Every {
public:
    Every(int seconds, std::function<void()> action)
    {
        m_thread = std::thread([this, seconds, action = std::move(action)] {
            std::unique_lock lock(m_mutex);
            while (!m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; }))
                action();
        });
    }
    ~Every()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Every(const Every&) = delete;
    Every& operator=(const Every&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

// A pipe named path whose write end is opened every few seconds, without waiting: a reader
// that opens it and waits for a writer is kept waiting that long, not for ever.
class PipeBeside {
public:
    static constexpr int kEverySeconds = 3;

    explicit PipeBeside(const QString& path)
        : m_path(QFile::encodeName(path)), m_made(::mkfifo(m_path.constData(), 0600) == 0),
          m_writer(kEverySeconds, [this] {
              const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
              if (fd >= 0)
                  ::close(fd);
          })
    {
    }

    bool made() const { return m_made; }

private:
    QByteArray m_path;
    bool m_made;
    Every m_writer;
};

// The test is given seconds to get past where this lives; after that it is ended, with what it
// was doing, rather than left to run for minutes.
class Deadline {
public:
    Deadline(int seconds, QByteArray doing)
        : m_doing(std::move(doing)),
          m_watch(seconds, [this, seconds] { qFatal("%s did not end within %d s", m_doing.constData(), seconds); })
    {
    }

private:
    QByteArray m_doing;
    Every m_watch;
};

quint64 inodeOf(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_ino) : 0;
}

// Examinees counted up from 1 and coded E1, E2, ...; without end when last is 0.
QString countedExaminees(qint64 last)
{
    QStringList columns{QStringLiteral("i AS \"ID\""), QStringLiteral("printf('E%d', i) AS \"Code\"")};
    for (const QString& column : UserSchema::ideColumns().mid(2))
        columns << QStringLiteral("NULL AS \"%1\"").arg(column);
    const QString until = last > 0 ? QStringLiteral(" WHERE i < %1").arg(last) : QString();
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n%1) SELECT %2 FROM n")
        .arg(until, columns.join(u','));
}

// The candidate as another program leaves it while it still has it open, with the side file
// SQLite keeps beside it copied along: a write-ahead log that holds a fourth examinee, or the
// journal of a transaction that has deleted examinees and written part of that to the file.
bool leftOpen(const QString& base, const QString& candidate, const QString& how)
{
    const QString open = base + QStringLiteral(".open");
    if (!QFile::copy(base, open))
        return false;
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner);
    auto connection = Connection::open(open, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return false;
    const QStringList statements =
        how == QLatin1String("wal")
            ? QStringList{QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("PRAGMA wal_autocheckpoint = 0"),
                          QStringLiteral("INSERT INTO IDE (Code, FullName) VALUES ('4', 'x')")}
            : QStringList{QStringLiteral("PRAGMA cache_size = 10"), QStringLiteral("BEGIN"),
                          QStringLiteral("DELETE FROM IDE WHERE Code <> '1'"),
                          QStringLiteral("UPDATE QUS SET QUS = hex(randomblob(400))")};
    for (const QString& sql : statements) {
        QSqlQuery query(connection.value()->db());
        if (!query.exec(sql))
            return false;
    }
    const QString side = how == QLatin1String("wal") ? QStringLiteral("-wal") : QStringLiteral("-journal");
    return QFile::copy(open, candidate) && QFile::copy(open + side, candidate + side);
}

// Every value of the five tables with its type, and the examinee numbering.
QString everything(QSqlDatabase db)
{
    QString text;
    for (const UserSchema::Table& table : UserSchema::tables()) {
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table.name)))
            return QStringLiteral("unreadable: ") + query.lastError().text();
        text += table.name + QLatin1Char('\n');
        while (query.next()) {
            for (int c = 0; c < query.record().count(); ++c)
                text += QString::fromLatin1(query.value(c).typeName()) + QLatin1Char(':') + query.value(c).toString() + u'|';
            text += QLatin1Char('\n');
        }
    }
    QSqlQuery seq(db);
    if (seq.exec(QStringLiteral("SELECT \"seq\" FROM \"sqlite_sequence\" WHERE \"name\" = 'IDE'")) && seq.next())
        text += QStringLiteral("seq ") + seq.value(0).toString();
    return text;
}

// The schema the program makes: what a restored file must have, and nothing else.
QString schemaOf(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")))
        return query.lastError().text();
    QString text;
    while (query.next())
        text += query.value(0).toString() + u' ' + query.value(1).toString() + u' ' + query.value(2).toString() + u'\n';
    return text;
}

template <class Copy>
Status runToEnd(Copy& copy)
{
    for (;;) {
        const auto stepped = copy.step();
        if (!stepped.ok())
            return stepped.status();
        if (stepped.value())
            return Status::success();
    }
}

// A restore as the backup window makes it, but for the safety copy.
Status restore(UserDatabase& db, const QString& source, RestoreStage::Fault* fault = nullptr)
{
    auto stage = RestoreStage::start(source, db.path());
    if (!stage.ok())
        return stage.status();
    Status status = runToEnd(*stage.value());
    if (status.ok())
        status = stage.value()->rebuild();
    if (status.ok())
        status = stage.value()->installInto(db);
    if (fault)
        *fault = stage.value()->fault();
    return status;
}

// Examinee codes "1" up to last.
QStringList codesUpTo(int last)
{
    QStringList codes;
    for (int code = 1; code <= last; ++code)
        codes << QString::number(code);
    return codes;
}

QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A file to restore: the statements run on a small backup, or what else is done to it.
struct Candidate {
    QStringList tamper{};
    int cut = 0;                // bytes cut off its end
    QString refusal{};          // the reason given; empty: restored
    bool orRestored = false;    // restoring it is right as well
    QString name = QStringLiteral("candidate.Torv");
    int seconds = 30;           // the most the restore may take
    QString side{};             // the side file the refusal names, after the candidate's name
    std::function<bool(const QString&)> craft{};  // done to the file after the statements
    int stackKiB = 0;           // the restore runs on a thread of this stack; 0: on the test's
};

// The candidate is restored over a live database through the data layer: refused with the live
// file byte for byte as it was, or accepted with exactly the candidate's rows in the program's
// own tables, which then take new work as usual.
void restoreCandidate(const Candidate& c)
{
    const QStringList& tamper = c.tamper;
    const int cut = c.cut;
    QString refusal = c.refusal;
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("70"))).ok());
    QTemporaryDir out;
    const QString candidate = out.filePath(c.name);
    const QString base = out.filePath(QStringLiteral("base.mdb"));
    QVERIFY(makeUserDatabase(base, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}, kClinic));
    // Compacted, so that the last page holds rows.
    QVERIFY(run(base, {QStringLiteral("VACUUM")}));

    std::optional<PipeBeside> pipe;
    if (tamper == QStringList{QStringLiteral("pipe")}) {
        QVERIFY(QFile::copy(base, candidate));
        pipe.emplace(candidate + QStringLiteral("-journal"));
        QVERIFY(pipe->made());
    } else if (tamper == QStringList{QStringLiteral("wal")} || tamper == QStringList{QStringLiteral("journal")}) {
        QVERIFY(leftOpen(base, candidate, tamper.constFirst()));
        refusal = refusal.arg(Isolate::leftToRight(candidate + QLatin1Char('-') + tamper.constFirst()));
    } else if (tamper == QStringList{QStringLiteral("old")}) {
        QByteArray bytes = readFile(base);
        bytes.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        QFile file(candidate);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    } else if (tamper == QStringList{QStringLiteral("unreadable wal")}) {
        if (::geteuid() == 0)
            QSKIP("the system lets root read any file");
        QVERIFY(QFile::copy(base, candidate));
        QFile wal(candidate + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly) && wal.write("frames") == 6);
        wal.close();
        QVERIFY(QFile::setPermissions(wal.fileName(), {}));
    } else if (tamper == QStringList{QStringLiteral("backup")}) {
        auto db = UserDatabase::open(base);
        QVERIFY(db.ok());
        auto copy = BackupCopy::start(*db.value(), candidate);
        QVERIFY(copy.ok() && runToEnd(*copy.value()).ok());
    } else {
        QVERIFY(QFile::copy(base, candidate));
        QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(run(candidate, tamper));
        QVERIFY(QFile::resize(candidate, QFileInfo(candidate).size() - cut));
        if (c.craft)
            QVERIFY(c.craft(candidate));
    }
    if (!c.side.isEmpty())
        refusal = refusal.arg(Isolate::leftToRight(candidate + c.side));

    // The chosen file and any file beside it are only read.
    const QStringList chosen = filesIn(out.path());
    QList<QByteArray> chosenBytes;
    for (const QString& file : chosen)
        chosenBytes << readFile(out.filePath(file));
    const QByteArray live = readFile(env.db().path());
    const quint64 liveInode = inodeOf(env.db().path());
    RestoreStage::Fault fault = RestoreStage::Fault::None;
    QElapsedTimer timer;
    timer.start();
    Status restored = Status::success();
    {
        const Deadline deadline(c.seconds, QByteArray("The restore of ") + QTest::currentDataTag());
        if (c.stackKiB > 0) {
            std::unique_ptr<QThread> worker(
                QThread::create([&] { restored = restore(env.db(), candidate, &fault); }));
            worker->setStackSize(uint(c.stackKiB) * 1024);
            worker->start();
            QVERIFY(worker->wait());
        } else {
            restored = restore(env.db(), candidate, &fault);
        }
    }
    // Not a moment is spent waiting for the pipe's writer.
    if (pipe)
        QVERIFY2(timer.elapsed() < PipeBeside::kEverySeconds * 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
    QCOMPARE(filesIn(out.path()), chosen);
    for (int i = 0; i < chosen.size(); ++i)
        QVERIFY2(readFile(out.filePath(chosen.at(i))) == chosenBytes.at(i), qPrintable(chosen.at(i)));
    if (c.orRestored && restored.ok())
        refusal.clear();
    if (!refusal.isEmpty()) {
        QVERIFY(!restored.ok());
        QVERIFY2(fault == RestoreStage::Fault::Unsound, qPrintable(restored.error()));
        const QStringList said = restored.error().split(u'\n');
        if (refusal == kOldFormat) {
            QCOMPARE(said.value(0), kOldFormat);  // its own text, first
        } else {
            QCOMPARE(said.value(0), kUnsound);
            QCOMPARE(said.mid(1, refusal.count(u'\n') + 1).join(u'\n'), refusal);
        }
        QVERIFY(said.contains(kUnchanged));
        // Short enough for a box to lay out at once, whatever the file holds.
        QVERIFY2(restored.error().size() < kMostBoxLetters, qPrintable(QString::number(restored.error().size())));
        QVERIFY2(said.size() <= kMostBoxLines, qPrintable(QString::number(said.size())));
        QCOMPARE(readFile(env.db().path()), live);
        QCOMPARE(inodeOf(env.db().path()), liveInode);  // never replaced, not even for a moment
        return;
    }
    QVERIFY2(restored.ok(), qPrintable(restored.error()));
    // SQLite would not open the candidate itself beside the pipe; it is a copy of base.
    QCOMPARE(contents(env.db().db()), contentsOf(pipe ? base : candidate));
    // Codes are stored as the text they read as, whatever the candidate held them as.
    for (const QString& table : {UserSchema::kIde, UserSchema::kAnswer, UserSchema::kAnswer2}) {
        QSqlQuery query(env.db().db());
        QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE typeof(Code) <> 'text'").arg(table)));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }
    const auto seed =
        Connection::open(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")), Connection::Mode::ReadOnly);
    QCOMPARE(schemaOf(env.db().db()), schemaOf(seed.value()->db()));

    // New work goes in as usual, touching nothing else: no rule or trigger of the candidate came along.
    const auto before = env.db().answers().read(QStringLiteral("2"));
    const QStringList codes = env.db().examinees().codesNewestFirst().value();
    Examinee added = examinee(QStringLiteral("4"));
    added.fullName = QStringLiteral("فاطمه زهرا محمدي نژاد");
    QVERIFY(env.db().examinees().add(added).ok());
    AnswerSheet sheet;
    sheet.fill(QStringLiteral("1"));
    QVERIFY(env.db().answers().write(QStringLiteral("4"), sheet).ok());
    QVERIFY(env.db().settings().saveColours({1, 2, 3, 4, 5, 6}).ok());
    QCOMPARE(env.db().examinees().codesNewestFirst().value(), QStringList{QStringLiteral("4")} + codes);
    QCOMPARE(env.db().answers().read(QStringLiteral("2")).value(), before.value());
    QCOMPARE(env.db().settings().load()->clinic.name, kClinic);
}

}  // namespace

Q_DECLARE_METATYPE(Candidate)

class TstRestoreCandidates : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void candidates_data();
    void candidates();
    void shapesGetBoundedWork_data();
    void shapesGetBoundedWork();
    void aTreeTooDeepForTheCheckIsRefused_data();
    void aTreeTooDeepForTheCheckIsRefused();
    void theSchemaIsReadWithinTheMemoryAllowance_data();
    void theSchemaIsReadWithinTheMemoryAllowance();
    void longValuesAreCutShort_data();
    void longValuesAreCutShort();
    void aLongPathIsShownWhole();
    void aTinyBudgetStopsTheWork_data();
    void aTinyBudgetStopsTheWork();
    void aGenuineBackupNeedsFarLessThanItsBudget();
    void aStatementBeyondTheLimitsIsToldApart();
    void goodBackupRoundTripsEveryValueAndTheNumbering();
    void fullDiskWhileStagingSaysSo();
    void aFileWrittenWhileCopiedIsRefused();
    void rowsBeyondTheLimitAreToldFromAFullDisk();
    void theVolumeTellsTheLimitFromAFullDisk_data();
    void theVolumeTellsTheLimitFromAFullDisk();
    void roomIsCheckedUpFront_data();
    void roomIsCheckedUpFront();
};

void TstRestoreCandidates::candidates_data()
{
    QTest::addColumn<QStringList>("tamper");  // statements run on the candidate
    QTest::addColumn<int>("cut");             // bytes cut off its end
    QTest::addColumn<QString>("refusal");     // the reason given; empty: accepted

    const QString deleteTrigger = QStringLiteral(
        "CREATE TRIGGER wipe AFTER INSERT ON IDE BEGIN DELETE FROM IDE WHERE ID <> NEW.ID; "
        "DELETE FROM Answer WHERE Code <> NEW.Code; DELETE FROM Answer2 WHERE Code <> NEW.Code; END");
    const QString tamperTrigger = QStringLiteral(
        "CREATE TRIGGER tamper AFTER UPDATE ON Answer BEGIN UPDATE Answer SET \"1\" = '2'; END");
    const QString renameTrigger =
        QStringLiteral("CREATE TRIGGER rename AFTER UPDATE ON Theme BEGIN UPDATE Theme SET Name = 'x'; END");
    QTest::newRow("trigger deleting the others") << QStringList{deleteTrigger} << 0 << QString();
    QTest::newRow("trigger tampering with answers") << QStringList{tamperTrigger} << 0 << QString();
    QTest::newRow("trigger renaming the clinic") << QStringList{renameTrigger} << 0 << QString();
    QTest::newRow("a CHECK that real names fail")
        << remade(QStringLiteral("IDE"), QStringLiteral(" CHECK (length(\"FullName\") < 10)")) << 0 << QString();
    QTest::newRow("untyped columns, whole IDs") << remade(QStringLiteral("IDE")) << 0 << QString();
    QTest::newRow("answer rows without an examinee")
        << QStringList{QStringLiteral("DELETE FROM IDE WHERE Code = '3'"),
                       QStringLiteral("INSERT INTO Answer2 (Code, \"160\") VALUES ('x', '1')")}
        << 0 << QString();
    QTest::newRow("an extra table of a million rows")
        << QStringList{QStringLiteral("CREATE TABLE big (n INTEGER)"),
                       QStringLiteral("INSERT INTO big WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                      "WHERE n < 1000000) SELECT n FROM c")}
        << 0 << QString();

    const QString notWhole = QStringLiteral("در جدول IDE مقدار ستون ID عدد صحيح نيست.");
    // The repeated value read in its own direction inside the sentence.
    const auto twice = [](const char* table, const char* column, const char* value) {
        return QStringLiteral("در جدول %1 مقدار %3 در ستون %2 بيش از يک بار آمده است.")
            .arg(QLatin1String(table), QLatin1String(column), Isolate::firstStrong(QLatin1String(value)));
    };
    QTest::newRow("untyped, an ID of text")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = 'a' || ID WHERE Code = '2'")}
        << 0 << notWhole;
    QTest::newRow("untyped, an ID of NULL")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = NULL WHERE Code = '2'")}
        << 0 << notWhole;
    QTest::newRow("untyped, an ID twice")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = 1")} << 0
        << twice("IDE", "ID", "1");
    QTest::newRow("untyped, a code twice")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET Code = '3' WHERE Code = '2'")}
        << 0 << twice("IDE", "Code", "3");
    QTest::newRow("an examinee's code blank")
        << QStringList{QStringLiteral("UPDATE IDE SET Code = '  ' WHERE Code = '2'")} << 0
        << QStringLiteral("در جدول IDE رديفي هست که ستون Code آن خالي است.");
    QTest::newRow("an answer row without a code")
        << QStringList{QStringLiteral("UPDATE Answer2 SET Code = NULL WHERE Code = '2'")} << 0
        << QStringLiteral("در جدول Answer2 رديفي هست که ستون Code آن خالي است.");
    QTest::newRow("an item text ID twice")
        << remade(QStringLiteral("QUS")) + QStringList{QStringLiteral("UPDATE QUS SET ID = 5 WHERE ID = 6")} << 0
        << twice("QUS", "ID", "5");
    QTest::newRow("no settings row") << QStringList{QStringLiteral("DELETE FROM Theme")} << 0
                                     << QStringLiteral("جدول Theme رديف تنظيمات را ندارد.");
    QTest::newRow("a colour not a number")
        << remade(QStringLiteral("Theme")) + QStringList{QStringLiteral("UPDATE Theme SET T3 = 'blue'")} << 0
        << QStringLiteral("در جدول Theme مقدار ستون T3 در محدوده مجاز نيست.");
    QTest::newRow("the logo switch 2")
        << remade(QStringLiteral("Theme")) + QStringList{QStringLiteral("UPDATE Theme SET Logo = 2")} << 0
        << QStringLiteral("در جدول Theme مقدار ستون Logo در محدوده مجاز نيست.");
    QTest::newRow("a blob code the same as another examinee's")
        << QStringList{QStringLiteral("INSERT INTO IDE (Code) VALUES (CAST('2' AS BLOB))")} << 0
        << twice("IDE", "Code", "2");
    QTest::newRow("a blob code the same as another answer row's")
        << QStringList{QStringLiteral("INSERT INTO Answer2 (Code) VALUES (CAST('3' AS BLOB))")} << 0
        << twice("Answer2", "Code", "3");
    QTest::newRow("codes stored as blobs")
        << QStringList{QStringLiteral("UPDATE IDE SET Code = CAST(Code AS BLOB) WHERE Code = '1'"),
                       QStringLiteral("UPDATE Answer SET Code = CAST(Code AS BLOB) WHERE Code = '1'"),
                       QStringLiteral("UPDATE Answer2 SET Code = CAST(Code AS BLOB)")}
        << 0 << QString();
    QTest::newRow("codes that differ only in blanks")
        << QStringList{QStringLiteral("INSERT INTO IDE (Code) VALUES ('2 ')"),
                       QStringLiteral("INSERT INTO Answer (Code) VALUES (' 2')")}
        << 0 << QString();

    // Rows as the file stores them, in its order; SQLite makes none and sorts none.
    const QString notStored = QStringLiteral("در فايل انتخاب شده %1 جدول معمولي نيست؛ برنامه فقط رديف هايي را "
                                             "مي پذيرد که در خود فايل ذخيره شده است.");
    // No view is ever compiled: a file that has one, under any name, is refused.
    const QString hasView =
        QStringLiteral("در فايل انتخاب شده نماي %1 هست؛ پشتيبان هاي اين برنامه هيچ نمايي ندارند.");
    QTest::newRow("IDE a view over another table")
        << viewInPlace(QStringLiteral("IDE"), QStringLiteral("SELECT * FROM stored_IDE")) << 0
        << hasView.arg(Isolate::firstStrong(QStringLiteral("IDE")));
    QTest::newRow("IDE a view without end")
        << viewInPlace(QStringLiteral("IDE"), countedExaminees(0)) << 0 << hasView.arg(Isolate::firstStrong(QStringLiteral("IDE")));
    QTest::newRow("IDE a view of a million examinees")
        << viewInPlace(QStringLiteral("IDE"), countedExaminees(1000000)) << 0 << hasView.arg(Isolate::firstStrong(QStringLiteral("IDE")));
    QTest::newRow("QUS a view joining the item texts with themselves")
        << viewInPlace(QStringLiteral("QUS"), QStringLiteral("SELECT (a.ID - 1) * 160 + b.ID AS ID, a.QUS AS QUS "
                                                             "FROM stored_QUS a, stored_QUS b"))
        << 0 << hasView.arg(Isolate::firstStrong(QStringLiteral("QUS")));
    // Twenty levels: asking the schema about any table would expand a million copies.
    QTest::newRow("a chain of views beside the tables") << viewChain(20) << 0 << hasView.arg(Isolate::firstStrong(QStringLiteral("w0")));
    // Its name stays on the sentence's line, the paragraph separator shown by a mark, and is
    // marked as a unit, so the override after it reaches nothing of the sentence.
    const QString lineEnding = QStringLiteral("v\u2029\u202DABC");
    QTest::newRow("a view named with a paragraph separator and an override")
        << QStringList{QStringLiteral("CREATE VIEW \"%1\" AS SELECT 1 AS a").arg(lineEnding)} << 0
        << hasView.arg(QStringLiteral("\u2068v\u00B6\u202DABC\u2069"));
    QTest::newRow("Theme a virtual table")
        << QStringList{QStringLiteral("DROP TABLE Theme"),
                       QStringLiteral("CREATE VIRTUAL TABLE Theme USING fts4(Name)")}
        << 0 << notStored.arg(QStringLiteral("Theme"));
    // A view cannot be made under SQLite's own names but by writing the schema itself.
    QTest::newRow("the numbering a view without end")
        << remade(QStringLiteral("IDE")) +
               QStringList{QStringLiteral("PRAGMA writable_schema = ON"),
                           QStringLiteral("UPDATE sqlite_master SET type = 'view', rootpage = 0, sql = 'CREATE VIEW "
                                          "sqlite_sequence(name, seq) AS WITH RECURSIVE n(i) AS (SELECT 1 UNION "
                                          "ALL SELECT i + 1 FROM n) SELECT ''IDE'', i FROM n' "
                                          "WHERE name = 'sqlite_sequence'"),
                           QStringLiteral("VACUUM")}
        << 0 << hasView.arg(Isolate::firstStrong(QStringLiteral("sqlite_sequence")));
    QTest::newRow("IDE without row numbers")
        << QStringList{QStringLiteral("CREATE TABLE people AS SELECT * FROM IDE"), QStringLiteral("DROP TABLE IDE"),
                       QStringLiteral("CREATE TABLE IDE (\"ID\" INTEGER PRIMARY KEY, \"Code\", \"FullName\", "
                                      "\"Alter\", \"Geschlecht\", \"Heirat\", \"Datum1\", \"Bildung\", "
                                      "\"TelefonNummer1\", \"Groupss\", \"Tester\", \"Taf\") WITHOUT ROWID"),
                       QStringLiteral("INSERT INTO IDE SELECT * FROM people ORDER BY ID DESC"),
                       QStringLiteral("DROP TABLE people")}
        << 0 << QString();
    QTest::newRow("untyped, an ID of text that reads as a whole number")
        << remade(QStringLiteral("IDE")) + QStringList{QStringLiteral("UPDATE IDE SET ID = '12' WHERE Code = '3'")}
        << 0 << QString();
    // The clinic's settings are in the first row: one that an index or a column named rowid
    // would put first must stay second.
    const QString secondSettings = QStringLiteral("INSERT INTO Theme (Name) VALUES ('A second row')");
    QStringList padded;
    for (int pad = 1; pad <= 8; ++pad)
        padded << QStringLiteral("ALTER TABLE Theme ADD COLUMN pad%1 TEXT DEFAULT 'padding'").arg(pad);
    QStringList themeColumns;
    for (const QString& column : UserSchema::themeColumns())
        themeColumns << QStringLiteral("\"%1\"").arg(column);
    QTest::newRow("two settings rows, an index taking the second first")
        << padded + QStringList{secondSettings, QStringLiteral("CREATE INDEX every_setting ON Theme (%1)")
                                                    .arg(themeColumns.join(u','))}
        << 0 << QString();
    QTest::newRow("two settings rows, a column named rowid taking the second first")
        << QStringList{QStringLiteral("ALTER TABLE Theme ADD COLUMN \"rowid\" INTEGER"), secondSettings,
                       QStringLiteral("UPDATE Theme SET \"rowid\" = 10 - _rowid_")}
        << 0 << QString();

    // Numbers for new examinees must remain, 2^32 of them at least.
    const QString noNumber = QStringLiteral("در جدول IDE شماره ستون ID به انتهاي محدوده نزديک است و براي آزمودني هاي "
                                            "تازه شماره کافي نمي ماند.");
    const auto numbering = [](const char* value) {
        return QStringList{QStringLiteral("UPDATE sqlite_sequence SET seq = %1 WHERE name = 'IDE'").arg(QLatin1String(value))};
    };
    QTest::newRow("the numbering at its end") << numbering("9223372036854775807") << 0 << noNumber;
    QTest::newRow("an ID at the end of the numbering")
        << QStringList{QStringLiteral("UPDATE IDE SET ID = 9223372036854775807 WHERE Code = '3'")} << 0 << noNumber;
    QTest::newRow("the numbering one short of its end") << numbering("9223372036854775806") << 0 << noNumber;
    QTest::newRow("no numbering, an ID one short of the end")
        << QStringList{QStringLiteral("DELETE FROM sqlite_sequence"),
                       QStringLiteral("UPDATE IDE SET ID = 9223372036854775806 WHERE Code = '3'")}
        << 0 << noNumber;
    QTest::newRow("the numbering 2^32 short of its end") << numbering("9223372032559808511") << 0 << QString();
    QTest::newRow("the numbering one number less") << numbering("9223372032559808512") << 0 << noNumber;

    // Rows that read as far more than the file holds; the statement of the DEFAULT is within
    // the length a schema row may have.
    QTest::newRow("a long DEFAULT read in every older row")
        << longDefault(2000, 60000) << 0
        << QStringLiteral("رديف هاي فايل انتخاب شده بسيار بيش از آنچه در خود فايل جا دارد اطلاعات مي سازند؛ چنين "
                          "فايلي پشتيبان اين برنامه نيست.");
    QTest::newRow("a short DEFAULT read in every older row") << longDefault(200, 2000) << 0 << QString();
    // The settings row is looked for in the table, not in an index that outlived it.
    QTest::newRow("no settings row but in a stale index")
        << staleSettingsIndex() << 0 << QStringLiteral("جدول Theme رديف تنظيمات را ندارد.");

    // Rows that only the file together with its side file holds.
    const QString unclosed = QStringLiteral("برنامه اي که فايل انتخاب شده را نوشته، آن را درست نبسته است و بخشي از "
                                            "اطلاعات آن هنوز در اين فايل کنار آن مانده است:\n%1");
    QTest::newRow("a fourth examinee only in the write-ahead log")
        << QStringList{QStringLiteral("wal")} << 0 << unclosed;
    QTest::newRow("a hot journal") << QStringList{QStringLiteral("journal")} << 0 << unclosed;
    // Not waited on, and no journal of SQLite's: passed over.
    QTest::newRow("a pipe named as the journal") << QStringList{QStringLiteral("pipe")} << 0 << QString();

    // No one-line field of the program holds more than 32,767 UTF-16 code units, however few
    // bytes or characters they take; a value stored in more bytes than such a field could ever
    // need is refused before it is read.
    const QString longValue = QStringLiteral("در جدول %1 مقدار ستون %2 بيش از 32767 نويسه دارد؛ خانه اين ستون در "
                                             "برنامه مقداري بلندتر از اين نمي گيرد.");
    const auto named = [](const QString& name) {
        return QStringList{QStringLiteral("UPDATE IDE SET FullName = '%1' WHERE Code = '2'").arg(name)};
    };
    QTest::newRow("a full name of 32,767 Persian letters") << named(QString(32767, QChar(0x0646))) << 0 << QString();
    QTest::newRow("a full name of 32,768 Persian letters")
        << named(QString(32768, QChar(0x0646))) << 0 << longValue.arg(QStringLiteral("IDE"), QStringLiteral("FullName"));
    QTest::newRow("a full name of 16,384 letters of two halves each")
        << named(QStringLiteral("𝄞").repeated(16384)) << 0
        << longValue.arg(QStringLiteral("IDE"), QStringLiteral("FullName"));
    // Filled from a list of short items, and shown in the register's list on one line.
    QTest::newRow("an age of a million letters")
        << QStringList{QStringLiteral("UPDATE IDE SET \"Alter\" = printf('%.*c', 1000000, '1') WHERE Code = '3'")} << 0
        << longValue.arg(QStringLiteral("IDE"), QStringLiteral("Alter"));
    QTest::newRow("the clinic's telephone of a million letters")
        << QStringList{QStringLiteral("UPDATE Theme SET Tel = printf('%.*c', 1000000, '9')")} << 0
        << longValue.arg(QStringLiteral("Theme"), QStringLiteral("Tel"));
    // A blob is read as the UTF-8 it holds; a number and NULL are as short as they read.
    QTest::newRow("the clinic's telephone a blob of 200,000 zero bytes")
        << QStringList{QStringLiteral("UPDATE Theme SET Tel = zeroblob(200000)")} << 0
        << longValue.arg(QStringLiteral("Theme"), QStringLiteral("Tel"));
    QTest::newRow("untyped, numbers and NULL in one-line columns")
        << remade(QStringLiteral("IDE")) +
               QStringList{QStringLiteral("UPDATE IDE SET FullName = 1.5e300, Tester = NULL WHERE Code = '2'"),
                           QStringLiteral("UPDATE IDE SET \"Alter\" = 9223372036854775807 WHERE Code = '3'")}
        << 0 << QString();
    // Two bytes a unit: the same units as in UTF-8, beside the bytes where SQLite stops reading.
    const auto namedInUtf16 = [&named](const QString& name) { return QStringList{kInUtf16} + named(name); };
    QTest::newRow("UTF-16, a full name of 32,767 Persian letters")
        << namedInUtf16(QString(32767, QChar(0x0646))) << 0 << QString();
    QTest::newRow("UTF-16, a full name of 32,768 Persian letters")
        << namedInUtf16(QString(32768, QChar(0x0646))) << 0
        << longValue.arg(QStringLiteral("IDE"), QStringLiteral("FullName"));
    QTest::newRow("UTF-16, a full name of 49,153 Persian letters, past the bytes read")
        << namedInUtf16(QString(49153, QChar(0x0646))) << 0
        << longValue.arg(QStringLiteral("IDE"), QStringLiteral("FullName"));
    QTest::newRow("UTF-16, a full name a blob of 40,000 bytes")
        << QStringList{kInUtf16, QStringLiteral("UPDATE IDE SET FullName = zeroblob(40000) WHERE Code = '2'")} << 0
        << longValue.arg(QStringLiteral("IDE"), QStringLiteral("FullName"));
    // The contact block is made of seven fields, a line each.
    QTest::newRow("a contact block of 100,000 units over seven lines")
        << QStringList{QStringLiteral("UPDATE Theme SET Mosch = '%1'")
                           .arg(QStringList(7, QString(14284, QChar(0x0645))).join(QStringLiteral("\r\n")))}
        << 0 << QString();
    QTest::newRow("a column missing")
        << QStringList{QStringLiteral("ALTER TABLE Answer DROP COLUMN \"77\"")} << 0
        << QStringLiteral("ستون 77 از جدول Answer در فايل نيست.");

    const QString incomplete = QStringLiteral("فايل انتخاب شده ناقص است: اندازه آن با آنچه سرآيندش مي گويد نمي خواند.");
    for (int cut : {1, 16, 32})
        QTest::addRow("cut by %d bytes", cut) << QStringList() << cut << incomplete;
    QTest::newRow("old Windows backup") << QStringList{QStringLiteral("old")} << 0 << kOldFormat;
    QTest::newRow("a good backup made by the program") << QStringList{QStringLiteral("backup")} << 0 << QString();
}

// Each candidate is restored over a live database through the data layer: refused with the
// live file byte for byte as it was, or accepted with exactly the candidate's rows in the
// program's own tables, which then take new work as usual.
void TstRestoreCandidates::candidates()
{
    QFETCH(QStringList, tamper);
    QFETCH(int, cut);
    QFETCH(QString, refusal);
    restoreCandidate({.tamper = tamper, .cut = cut, .refusal = refusal});
}

// Files made to hold the program up, through the parts of a file that SQLite would otherwise
// compile or read: each gets no more work than its size allows, and ends within moments,
// refused for its own reason or restored with the five tables' rows.
void TstRestoreCandidates::shapesGetBoundedWork_data()
{
    QTest::addColumn<Candidate>("candidate");
    const QString overBudget = QStringLiteral("فايل انتخاب شده بيش از آنچه پشتيباني به اندازه آن لازم دارد کار مي "
                                              "خواهد؛ چنين فايلي پشتيبان اين برنامه نيست.");
    const auto longCode = [](const char* table) {
        return QStringLiteral("در جدول %1 کدي بلندتر از 64 نويسه هست؛ برنامه چنين کدي نمي سازد.")
            .arg(QLatin1String(table));
    };
    constexpr int kMoments = 10;

    QTest::newRow("an extra table of 24 columns computed in a chain, with an index")
        << Candidate{.tamper = chainedTable(24), .seconds = kMoments};
    QStringList chainInIde;
    for (const QString& column : computedChain(22, QStringLiteral("Code")))
        chainInIde << QStringLiteral("ALTER TABLE IDE ADD COLUMN ") + column.chopped(column.endsWith(QLatin1String(" NOT NULL")) ? 9 : 0);
    QTest::newRow("22 columns computed in a chain in IDE")
        << Candidate{.tamper = chainInIde,
                     .refusal = QStringLiteral("در جدول IDE ستون %1 از ستون هاي ديگر ساخته مي شود؛ جدول هاي اين "
                                               "برنامه چنين ستوني ندارند.")
                                    .arg(Isolate::firstStrong(QStringLiteral("g0"))),
                     .seconds = kMoments};
    // Parsed at the first read, which takes no more rows than a schema of the program's far
    // exceeds; never asked about, so no module is ever connected.
    QTest::newRow("50,000 virtual tables of json_each")
        << Candidate{.tamper = virtualTables(50000, QStringLiteral("json_each")), .refusal = overBudget,
                     .seconds = kMoments};
    // SQLite's time to read such a schema grows with the square of the tables' number.
    QTest::newRow("15,000 tables")
        << Candidate{.tamper = {QStringLiteral("PRAGMA writable_schema = ON"),
                                QStringLiteral("INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) WITH "
                                               "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                               "15000) SELECT 'table', 't' || i, 't' || i, 2, 'CREATE TABLE t' || i "
                                               "|| ' (a)' FROM n")},
                     .refusal = overBudget, .seconds = kMoments};
    // Each takes longer to parse the more there are before it.
    QTest::newRow("20,000 virtual tables of fts5")
        << Candidate{.tamper = virtualTables(20000, QStringLiteral("fts5(a)")), .refusal = overBudget,
                     .seconds = kMoments};
    QStringList wide;
    for (int i = 0; i < 2000; ++i)
        wide << QStringLiteral("c%1 NOT NULL DEFAULT 0").arg(i);
    QTest::newRow("a table of 2,000 columns")
        << Candidate{.tamper = {QStringLiteral("CREATE TABLE wide (%1)").arg(wide.join(u','))},
                     .refusal = kBeyondSizes, .seconds = kMoments};
    QTest::newRow("a rule 500 levels deep")
        << Candidate{.tamper = {QStringLiteral("CREATE TABLE deep (a CHECK (%1 > 0))")
                                    .arg(QStringList(500, QStringLiteral("a")).join(u'+'))},
                     .refusal = kBeyondSizes, .seconds = kMoments};
    QTest::newRow("a table made by a statement of more than a megabyte")
        << Candidate{.tamper = {QStringLiteral("CREATE TABLE long (a CHECK (a <> '%1'))").arg(QString(1 << 20, u'x'))},
                     .refusal = kBeyondSizes, .seconds = kMoments};
    // A file in UTF-16 stores a statement in twice its bytes; the statement is bounded by its
    // characters all the same.
    const auto statementOf = [](int characters) {
        const QString open = QStringLiteral("CREATE TABLE long (a /*");
        const QString close = QStringLiteral("*/)");
        return open + QString(characters - open.size() - close.size(), u'x') + close;
    };
    QTest::newRow("UTF-16, a table made by a statement of 60,000 characters")
        << Candidate{.tamper = {kInUtf16, statementOf(60000)}, .seconds = kMoments};
    QTest::newRow("UTF-16, a table made by a statement of 70,000 characters")
        << Candidate{.tamper = {kInUtf16, statementOf(70000)}, .refusal = kBeyondSizes, .seconds = kMoments};

    // Codes as the register reads them, counted in characters.
    QTest::newRow("a code of 20 MB")
        << Candidate{.tamper = {QStringLiteral("INSERT INTO IDE (Code) VALUES (printf('%.*c', 20000000, '7'))")},
                     .refusal = longCode("IDE"), .seconds = kMoments};
    const QString persian64 = QString(64, QChar(0x06F7));  // the Persian digit seven
    QTest::newRow("a code of 64 Persian digits")
        << Candidate{.tamper = {QStringLiteral("UPDATE IDE SET Code = '%1' WHERE Code = '2'").arg(persian64),
                                QStringLiteral("UPDATE Answer SET Code = '%1' WHERE Code = '2'").arg(persian64),
                                QStringLiteral("UPDATE Answer2 SET Code = '%1' WHERE Code = '2'").arg(persian64)}};
    QTest::newRow("an answer row's code of 65 zero bytes")
        << Candidate{.tamper = {QStringLiteral("UPDATE Answer2 SET Code = zeroblob(65) WHERE Code = '3'")},
                     .refusal = longCode("Answer2")};

    // A side file that may hold part of the chosen file, which the program may not look at.
    const QString sideUnreadable = QStringLiteral("اين فايل کنار فايل انتخاب شده خوانده نشد، پس معلوم نيست که بخشي "
                                                  "از اطلاعات فايل انتخاب شده در آن مانده است يا نه:\n%1");
    QTest::newRow("a write-ahead log the program may not read")
        << Candidate{.tamper = {QStringLiteral("unreadable wal")}, .refusal = sideUnreadable,
                     .side = QStringLiteral("-wal")};
    // The longest name a file may have: the log's name beside it would be longer.
    QTest::newRow("a name too long for a side file beside it")
        << Candidate{.refusal = sideUnreadable, .name = QString(250, u'n') + QStringLiteral(".Tv"),
                     .side = QStringLiteral("-wal")};
}

void TstRestoreCandidates::shapesGetBoundedWork()
{
    QFETCH(Candidate, candidate);
    restoreCandidate(candidate);
}

// SQLite's check of a tree calls itself once a level, and a file made for the purpose can have
// as many levels as pages. Such a tree is refused before it is checked, on a thread whose
// stack holds far fewer levels than the tree has.
void TstRestoreCandidates::aTreeTooDeepForTheCheckIsRefused_data()
{
    QTest::addColumn<Candidate>("candidate");
    const auto deep = [](const char* object) {
        return [object = QString::fromLatin1(object)](const QString& path) { return deepInFront(path, object, 2000); };
    };
    constexpr int kSmallStackKiB = 256;
    QTest::newRow("the examinees' table")
        << Candidate{.refusal = kDamaged, .seconds = 10, .craft = deep("IDE"), .stackKiB = kSmallStackKiB};
    QTest::newRow("the unique index of the examinees' codes")
        << Candidate{.refusal = kDamaged, .seconds = 10, .craft = deep("sqlite_autoindex_IDE_1"),
                     .stackKiB = kSmallStackKiB};
    // SQLite attaches the index of a unique column by the name of its row alone, whatever the
    // row says of its type or table, and takes the root of the last row of that name in either
    // case.
    const auto deepThenLie = [](const char* lie) {
        return [lie = QString::fromLatin1(lie)](const QString& path) {
            return deepInFront(path, QStringLiteral("sqlite_autoindex_IDE_1"), 2000) &&
                   run(path, {QStringLiteral("PRAGMA writable_schema = ON"), lie});
        };
    };
    QTest::newRow("the unique index, its row naming another table")
        << Candidate{.refusal = kDamaged, .seconds = 10,
                     .craft = deepThenLie("UPDATE sqlite_master SET tbl_name = 'zzz' "
                                          "WHERE name = 'sqlite_autoindex_IDE_1'"),
                     .stackKiB = kSmallStackKiB};
    QTest::newRow("the unique index, its row a trigger's")
        << Candidate{.refusal = kDamaged, .seconds = 10,
                     .craft = deepThenLie("UPDATE sqlite_master SET type = 'trigger' "
                                          "WHERE name = 'sqlite_autoindex_IDE_1'"),
                     .stackKiB = kSmallStackKiB};
    // The first row keeps the index's own root; a second, its name in capitals and its table
    // another, names the deep tree.
    QTest::newRow("the unique index, a second row of its name in capitals")
        << Candidate{.refusal = kDamaged, .seconds = 10,
                     .craft =
                         [](const QString& path) {
                             quint32 own = 0;
                             {
                                 auto db = Connection::open(path, Connection::Mode::ReadOnly);
                                 if (!db.ok())
                                     return false;
                                 QSqlQuery query(db.value()->db());
                                 if (!query.exec(QStringLiteral("SELECT rootpage FROM sqlite_master "
                                                                "WHERE name = 'sqlite_autoindex_IDE_1'")) ||
                                     !query.next())
                                     return false;
                                 own = query.value(0).toUInt();
                             }
                             return deepInFront(path, QStringLiteral("sqlite_autoindex_IDE_1"), 2000) &&
                                    run(path, {QStringLiteral("PRAGMA writable_schema = ON"),
                                               QStringLiteral("INSERT INTO sqlite_master SELECT 'trigger', "
                                                              "upper(name), 'zzz', rootpage, NULL FROM sqlite_master "
                                                              "WHERE name = 'sqlite_autoindex_IDE_1'"),
                                               QStringLiteral("UPDATE sqlite_master SET rootpage = %1 "
                                                              "WHERE name = 'sqlite_autoindex_IDE_1'")
                                                   .arg(own)});
                         },
                     .stackKiB = kSmallStackKiB};
    // Never read to count the table's rows: SQLite counts them through another index.
    QTest::newRow("a partial index on the settings")
        << Candidate{.tamper = {QStringLiteral("CREATE INDEX named ON Theme (Name) WHERE Name IS NOT NULL")},
                     .refusal = kDamaged, .seconds = 10, .craft = deep("named"), .stackKiB = kSmallStackKiB};
}

void TstRestoreCandidates::aTreeTooDeepForTheCheckIsRefused()
{
    QFETCH(Candidate, candidate);
    restoreCandidate(candidate);
}

// SQLite parses every row of the schema as it first reads a file, and keeps what it parsed:
// each row of 60 KB of constants here takes megabytes. The budget looks after every row, so
// that no more than one row's parse goes past it.
void TstRestoreCandidates::theSchemaIsReadWithinTheMemoryAllowance_data()
{
    QTest::addColumn<QString>("row");  // one row of the schema; %1 numbers it
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("refusal");
    const QString constants = QStringList(30000, QStringLiteral("0")).join(u',');
    QTest::newRow("triggers")
        << QStringLiteral("CREATE TRIGGER t%1 AFTER INSERT ON QUS BEGIN SELECT 0 IN (%2); END").arg(u"%1", constants)
        << 12 << kOverBudget;
    QTest::newRow("views") << QStringLiteral("CREATE VIEW v%1 AS SELECT 0 IN (%2)").arg(u"%1", constants) << 12
                           << kOverBudget;
    QTest::newRow("conditions of partial indexes")
        << QStringLiteral("CREATE INDEX i%1 ON QUS (QUS) WHERE QUS IN (%2)").arg(u"%1", constants) << 12
        << kOverBudget;
    // SQLite reads a row in one instruction, before the length of its statement is looked at:
    // the row's bytes are bounded instead.
    QTest::newRow("a table whose statement holds a comment of 32 MB")
        << QStringLiteral("CREATE TABLE long%1 (a /*%2*/)").arg(u"%1", QString(32 << 20, u'x')) << 1 << kBeyondSizes;
    // Not the schema: a value past what a field holds is refused by its stored bytes, before
    // SQLite reads it whole.
    QTest::newRow("a full name of 30,000,000 letters")
        << QStringLiteral("UPDATE IDE SET FullName = printf('%.*c', 30000000, 'a') WHERE ID = 1 + %1") << 1
        << QStringLiteral("در جدول IDE مقدار ستون FullName بيش از 32767 نويسه دارد؛ خانه اين ستون در برنامه مقداري "
                          "بلندتر از اين نمي گيرد.");
}

void TstRestoreCandidates::theSchemaIsReadWithinTheMemoryAllowance()
{
    QFETCH(QString, row);
    QFETCH(int, rows);
    QFETCH(QString, refusal);
    TestEnv env;
    QTemporaryDir out;
    const QString candidate = out.filePath(QStringLiteral("c.Torv"));
    QVERIFY(makeUserDatabase(candidate, codesUpTo(3), kClinic));
    QStringList statements;
    for (int i = 0; i < rows; ++i)
        statements << row.arg(i);
    QVERIFY(run(candidate, statements));
    const QByteArray live = readFile(env.db().path());

    constexpr qint64 kPlenty = qint64(1) << 50;
    constexpr qint64 kAllowed = 16 * 1024 * 1024;
    // What parsing one such row takes, measured at about 3.5 MB, with room to spare.
    constexpr qint64 kOneRow = 5 * 1024 * 1024;
    auto stage = RestoreStage::start(candidate, env.db().path());
    QVERIFY(stage.ok());
    QVERIFY(runToEnd(*stage.value()).ok());
    stage.value()->setBudget({kPlenty, kPlenty, kAllowed});
    sqlite3_int64 before = 0;
    sqlite3_int64 highest = 0;
    QCOMPARE(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1), SQLITE_OK);
    const Status rebuilt = stage.value()->rebuild();
    sqlite3_int64 now = 0;
    QCOMPARE(sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &now, &highest, 0), SQLITE_OK);
    QCOMPARE(rebuilt.error(), kUnsound + QLatin1Char('\n') + refusal + QLatin1Char('\n') + kUnchanged);
    QVERIFY2(highest - before <= kAllowed + kOneRow, qPrintable(QString::number(highest - before)));
    QCOMPARE(readFile(env.db().path()), live);
}

// A value read from the file goes into a refusal cut short, so that the box shows at once; the
// text of SQLite's that names it is cut short as well.
void TstRestoreCandidates::longValuesAreCutShort_data()
{
    QTest::addColumn<Candidate>("candidate");
    const QString cut = QStringLiteral("%1\u2026");
    // Read as the number 1, which the first examinee has.
    QTest::newRow("an ID of a million zeros and a one")
        << Candidate{.tamper = remade(QStringLiteral("IDE")) +
                               QStringList{QStringLiteral("INSERT INTO IDE (ID, Code) VALUES "
                                                          "(printf('%.*c', 1000000, '0') || '1', '9')")},
                     .refusal = QStringLiteral("در جدول IDE مقدار %1 در ستون ID بيش از يک بار آمده است.")
                                    .arg(Isolate::firstStrong(cut.arg(QString(99, u'0')))),
                     .seconds = 10};
    // Of two bytes each: the statement that makes the view is within 64 KiB.
    const QString longName = QString(30000, QChar(0x0646));  // the Persian letter noon
    QTest::newRow("a view named with 30,000 letters")
        << Candidate{.tamper = {QStringLiteral("CREATE VIEW \"%1\" AS SELECT 1").arg(longName)},
                     .refusal = QStringLiteral("در فايل انتخاب شده نماي %1 هست؛ پشتيبان هاي اين برنامه هيچ نمايي "
                                               "ندارند.")
                                    .arg(Isolate::firstStrong(cut.arg(QString(99, QChar(0x0646))))),
                     .seconds = 10};
    // A row of the schema beyond the bytes one may have is refused before it is read.
    QTest::newRow("a view whose row is named with a million letters")
        << Candidate{.tamper = {QStringLiteral("CREATE VIEW v AS SELECT 1"), QStringLiteral("PRAGMA writable_schema = ON"),
                                QStringLiteral("UPDATE sqlite_master SET name = printf('%.*c', 1000000, 'v') "
                                               "WHERE name = 'v'")},
                     .refusal = kBeyondSizes, .seconds = 10};
    // Another name in its statement: SQLite says the schema is malformed, naming the row by
    // the name it has, line feeds and all; its text below the reason is one line.
    QTest::newRow("a view whose row is named w and 1,000 line feeds")
        << Candidate{.tamper = {QStringLiteral("CREATE VIEW v AS SELECT 1"), QStringLiteral("PRAGMA writable_schema = ON"),
                                QStringLiteral("UPDATE sqlite_master SET name = 'w' || printf('%.*c', 1000, char(10)) "
                                               "WHERE name = 'v'")},
                     .refusal = QStringLiteral("فايل انتخاب شده پايگاه داده نيست."), .seconds = 10};
    QTest::newRow("a view named by 1,000 line feeds")
        << Candidate{.tamper = {QStringLiteral("CREATE VIEW \"%1\" AS SELECT 1").arg(QString(1000, u'\n'))},
                     .refusal = QStringLiteral("در فايل انتخاب شده نماي %1 هست؛ پشتيبان هاي اين برنامه هيچ نمايي "
                                               "ندارند.")
                                    .arg(Isolate::firstStrong(QStringLiteral("\u00B6"))),
                     .seconds = 10};
}

void TstRestoreCandidates::longValuesAreCutShort()
{
    QFETCH(Candidate, candidate);
    restoreCandidate(candidate);
}

// A path the user typed is never cut, however long.
void TstRestoreCandidates::aLongPathIsShownWhole()
{
    TestEnv env;
    QTemporaryDir out;
    QString path = out.path();
    for (int i = 0; i < 8; ++i)
        path += QLatin1Char('/') + QString(100, QChar(0x067E));  // the Persian letter peh
    path += QStringLiteral("/gone.Torv");
    const auto stage = RestoreStage::start(path, env.db().path());
    QVERIFY(!stage.ok());
    QCOMPARE(stage.error(), QStringLiteral("فايل انتخاب شده پيدا نشد: %1").arg(Isolate::leftToRight(path)));
}

// Whichever amount runs out stops the statement at work, and the file is refused for it.
void TstRestoreCandidates::aTinyBudgetStopsTheWork_data()
{
    QTest::addColumn<int>("spent");  // which amount: steps, CPU time, memory
    QTest::newRow("steps") << 0;
    QTest::newRow("CPU time") << 1;
    QTest::newRow("memory") << 2;
}

void TstRestoreCandidates::aTinyBudgetStopsTheWork()
{
    QFETCH(int, spent);
    TestEnv env;
    QTemporaryDir out;
    const QString candidate = out.filePath(QStringLiteral("c.Torv"));
    const QStringList codes = codesUpTo(300);
    QVERIFY(makeUserDatabase(candidate, codes, kClinic));
    const QByteArray live = readFile(env.db().path());
    const quint64 liveInode = inodeOf(env.db().path());

    constexpr qint64 kPlenty = qint64(1) << 50;
    WorkBudget::Amounts tiny{kPlenty, kPlenty, kPlenty};
    (spent == 0 ? tiny.steps : spent == 1 ? tiny.cpuNanoseconds : tiny.memoryBytes) = 1;
    auto stage = RestoreStage::start(candidate, env.db().path());
    QVERIFY(stage.ok());
    QVERIFY(runToEnd(*stage.value()).ok());
    stage.value()->setBudget(tiny);
    const Status rebuilt = stage.value()->rebuild();
    QCOMPARE(stage.value()->fault(), RestoreStage::Fault::Unsound);
    QCOMPARE(rebuilt.error(), kUnsound + QLatin1Char('\n') +
                                  QStringLiteral("فايل انتخاب شده بيش از آنچه پشتيباني به اندازه آن لازم دارد کار مي "
                                                 "خواهد؛ چنين فايلي پشتيبان اين برنامه نيست.") +
                                  QLatin1Char('\n') + kUnchanged);
    stage = Status::failure(QStringLiteral("done"));
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
    QCOMPARE(readFile(env.db().path()), live);
    QCOMPARE(inodeOf(env.db().path()), liveInode);
}

// A statement that compiles to more than the limit fails as SQLite fails for want of memory, and
// is told apart from a file that is only damaged.
void TstRestoreCandidates::aStatementBeyondTheLimitsIsToldApart()
{
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("c.Torv"));
    QVERIFY(makeUserDatabase(path, {QStringLiteral("1")}));
    auto connection = Connection::open(path, Connection::Mode::Untrusted, nullptr, WorkBudget::limitSizes);
    QVERIFY(connection.ok());
    // A short text that compiles to many instructions: each use of the expression is compiled
    // anew.
    QStringList whens;
    for (int i = 0; i < 3000; ++i)
        whens << QStringLiteral("WHEN %1 THEN 1").arg(i);
    const auto uses = [&whens](int count) {
        return QStringLiteral("WITH c AS NOT MATERIALIZED (SELECT CASE FullName %1 END FROM IDE) SELECT * FROM c%2")
            .arg(whens.join(u' '), QString(QStringLiteral(" UNION ALL SELECT * FROM c")).repeated(count - 1));
    };
    QSqlQuery query(connection.value()->db());
    QVERIFY(uses(30).size() < 64 * 1024);
    QVERIFY(!query.exec(uses(30)));
    QVERIFY2(WorkBudget::beyondSizes(query.lastError().nativeErrorCode().toInt(), query.lastError().text()),
             qPrintable(query.lastError().text()));
    QVERIFY2(query.exec(uses(1)), qPrintable(query.lastError().text()));
    QVERIFY(!WorkBudget::beyondSizes(SQLITE_CORRUPT, QStringLiteral("malformed database schema (x) - no such table")));
}

// A register of its own needs a small part of the budget for its size, so that no genuine
// backup is ever refused for the work it takes.
void TstRestoreCandidates::aGenuineBackupNeedsFarLessThanItsBudget()
{
    TestEnv env;
    QTemporaryDir out;
    const QString candidate = out.filePath(QStringLiteral("c.Torv"));
    QVERIFY(QFile::copy(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")), candidate));
    QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(RandomExaminees::makeMany(candidate, 20000), QString());
    auto stage = RestoreStage::start(candidate, env.db().path());
    QVERIFY(stage.ok());
    QVERIFY(runToEnd(*stage.value()).ok());
    const Status rebuilt = stage.value()->rebuild();
    QVERIFY2(rebuilt.ok(), qPrintable(rebuilt.error()));
    const WorkBudget::Amounts allowed = WorkBudget::forFileOf(QFileInfo(candidate).size());
    const WorkBudget::Amounts& used = stage.value()->workUsed();
    QVERIFY2(used.steps > 0 && used.steps * 4 < allowed.steps, qPrintable(QString::number(used.steps)));
    QVERIFY2(used.cpuNanoseconds * 2 < allowed.cpuNanoseconds, qPrintable(QString::number(used.cpuNanoseconds)));
    QVERIFY2(used.memoryBytes * 4 < allowed.memoryBytes, qPrintable(QString::number(used.memoryBytes)));
}

void TstRestoreCandidates::goodBackupRoundTripsEveryValueAndTheNumbering()
{
    TestEnv env;
    UserDatabase& db = env.db();
    for (const QString& code : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        QVERIFY(db.examinees().add(examinee(code)).ok());
    // The highest number given out is no longer in use: the next examinee must not get it again.
    QVERIFY(db.examinees().remove(QStringLiteral("3")).value());
    AnswerSheet sheet;
    for (int i = 0; i < int(sheet.size()); ++i)
        sheet[i] = i % 3 == 0 ? QString() : QString::number(1 + i % 2);
    QVERIFY(db.answers().write(QStringLiteral("2"), sheet).ok());
    QVERIFY(db.examinees().saveInterpretation(QStringLiteral("2"), QStringLiteral("سطر اول\r\nسطر دوم")).ok());
    QVERIFY(db.itemTexts().setText(7, QStringLiteral("متن تازه")).ok());
    QVERIFY(db.settings().saveColours({-1, 0, 16777215, -2147483647 - 1, 2147483647, 42}).ok());
    ClinicDetails clinic = db.settings().load()->clinic;
    clinic.name = kClinic;
    clinic.logo = true;
    QVERIFY(db.settings().saveClinic(clinic).ok());
    const QString backedUp = everything(db.db());
    QVERIFY(backedUp.contains(QStringLiteral("seq 3")));

    QTemporaryDir out;
    const QString backup = out.filePath(QStringLiteral("good.Torv"));
    auto copy = BackupCopy::start(db, backup);
    QVERIFY(copy.ok() && runToEnd(*copy.value()).ok());
    QVERIFY(db.examinees().add(examinee(QStringLiteral("9"))).ok());
    QVERIFY(db.examinees().remove(QStringLiteral("1")).value());

    const Status restored = restore(db, backup);
    QVERIFY2(restored.ok(), qPrintable(restored.error()));
    QCOMPARE(everything(db.db()), backedUp);
    QCOMPARE(db.examinees().add(examinee(QStringLiteral("5"))).value(), 4);
}

void TstRestoreCandidates::fullDiskWhileStagingSaysSo()
{
    TestEnv env;
    QTemporaryDir out;
    const QString candidate = out.filePath(QStringLiteral("big.Torv"));
    const QStringList codes = codesUpTo(200);
    QVERIFY(makeUserDatabase(candidate, codes));
    const QByteArray live = readFile(env.db().path());
    QVERIFY(QFileInfo(candidate).size() > live.size() + 4096);

    RestoreStage::Fault fault = RestoreStage::Fault::None;
    Status restored = Status::success();
    {
        const FileSizeLimit full(live.size() + 4096);
        restored = restore(env.db(), candidate, &fault);
    }
    QCOMPARE(fault, RestoreStage::Fault::Copy);
    QCOMPARE(restored.error(), QStringLiteral("ديسک پر است: کپي فايل انتخاب شده در پوشه %1 جا نشد.")
                                   .arg(Isolate::leftToRight(QFileInfo(env.db().path()).absolutePath())));
    QCOMPARE(readFile(env.db().path()), live);
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
}

// The copy is one version of the chosen file: a file written in place while it is copied (here
// with another version of itself, a commit later) would come over as a mixture of the two.
void TstRestoreCandidates::aFileWrittenWhileCopiedIsRefused()
{
    TestEnv env;
    QTemporaryDir out;
    const QString first = out.filePath(QStringLiteral("first.mdb"));
    const QString second = out.filePath(QStringLiteral("second.mdb"));
    const QStringList codes = codesUpTo(100);
    QVERIFY(makeUserDatabase(first, codes, kClinic));
    QVERIFY(QFile::copy(first, second));
    QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY(run(second, {QStringLiteral("UPDATE IDE SET FullName = 'other ' || Code")}));
    const QString candidate = out.filePath(QStringLiteral("c.Torv"));
    QVERIFY(QFile::copy(first, candidate));
    QFile::setPermissions(candidate, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray live = readFile(env.db().path());

    auto stage = RestoreStage::start(candidate, env.db().path(), 4096);
    QVERIFY(stage.ok());
    QCOMPARE(stage.value()->step().value(), false);  // one piece copied
    {
        QFile file(candidate);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray other = readFile(second);
        QCOMPARE(file.write(other), other.size());
    }
    Status status = runToEnd(*stage.value());
    if (status.ok())
        status = stage.value()->rebuild();
    if (status.ok())
        status = stage.value()->installInto(env.db());
    QCOMPARE(status.error(),
             QStringLiteral("فايل انتخاب شده در حين خواندن تغيير کرد. برنامه اي را که اين فايل را مي نويسد ببنديد و "
                            "دوباره امتحان کنيد.\n") + kUnchanged);
    QCOMPARE(readFile(env.db().path()), live);
    stage = Status::failure(QStringLiteral("done"));
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
}

// The rebuilt file stops at its limit, or on a full disk short of it; each says which.
void TstRestoreCandidates::rowsBeyondTheLimitAreToldFromAFullDisk()
{
    // A small volume of the test's own, seen by this process alone and gone with it.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        QSKIP("a volume of the test's own needs the right to mount one");
    QTemporaryDir small;
    if (::mount("tmpfs", QFile::encodeName(small.path()).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("a volume of the test's own needs the right to mount one");
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(small.path()).constData(), MNT_DETACH); });

    QTemporaryDir out;
    const auto from = longRows(out.filePath(QStringLiteral("c.Torv")));
    QVERIFY2(from.ok(), qPrintable(from.error()));
    const auto rebuild = [&](const QString& target, qint64 maxBytes) {
        QFile(target).open(QIODevice::WriteOnly);
        return UserRebuild::make(from.value()->db(), target, maxBytes);
    };

    const UserRebuild::Outcome full = rebuild(QDir(small.path()).filePath(QStringLiteral("full.mdb")), 64 << 20);
    QCOMPARE(full.fault, UserRebuild::Fault::Unwritable);
    QCOMPARE(full.reason, QStringLiteral("ديسک پر است: فايل تازه اطلاعات در پوشه %1 جا نشد.").arg(Isolate::leftToRight(small.path())));

    const UserRebuild::Outcome limited = rebuild(out.filePath(QStringLiteral("limited.mdb")), 1 << 20);
    QCOMPARE(limited.fault, UserRebuild::Fault::Refused);
    QCOMPARE(limited.reason, QStringLiteral("رديف هاي فايل انتخاب شده بسيار بيش از آنچه در خود فايل جا دارد اطلاعات "
                                            "مي سازند؛ چنين فايلي پشتيبان اين برنامه نيست."));
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("limited.mdb"))).size() <= 1 << 20);
}

// SQLite says the same when the rebuilt file reaches its limit and when the disk is full; the
// room left on the volume tells which.
void TstRestoreCandidates::theVolumeTellsTheLimitFromAFullDisk_data()
{
    QTest::addColumn<qint64>("room");
    QTest::addColumn<bool>("full");
    QTest::newRow("gigabytes free") << (qint64(68) << 30) << false;
    QTest::newRow("two pages free") << qint64(2 * 4096) << false;
    QTest::newRow("one page free") << qint64(4096) << true;
    QTest::newRow("nothing free") << qint64(0) << true;
    QTest::newRow("room not known") << qint64(-1) << true;
}

void TstRestoreCandidates::theVolumeTellsTheLimitFromAFullDisk()
{
    QFETCH(qint64, room);
    QFETCH(bool, full);
    QTemporaryDir out;
    const auto from = longRows(out.filePath(QStringLiteral("c.Torv")));
    QVERIFY2(from.ok(), qPrintable(from.error()));
    const QString target = out.filePath(QStringLiteral("rebuilt.mdb"));
    QVERIFY(QFile(target).open(QIODevice::WriteOnly));
    const auto volume = [room](const QString&) { return DiskRoom::Volume{QStringLiteral("disk"), room}; };
    const UserRebuild::Outcome outcome = UserRebuild::make(from.value()->db(), target, 1 << 20, nullptr, volume);
    if (full) {
        QCOMPARE(outcome.fault, UserRebuild::Fault::Unwritable);
        QCOMPARE(outcome.reason, QStringLiteral("ديسک پر است: فايل تازه اطلاعات در پوشه %1 جا نشد.")
                                     .arg(Isolate::leftToRight(out.path())));
    } else {
        QCOMPARE(outcome.fault, UserRebuild::Fault::Refused);
        QCOMPARE(outcome.reason, QStringLiteral("رديف هاي فايل انتخاب شده بسيار بيش از آنچه در خود فايل جا دارد "
                                                "اطلاعات مي سازند؛ چنين فايلي پشتيبان اين برنامه نيست."));
    }
}

void TstRestoreCandidates::roomIsCheckedUpFront_data()
{
    // Sizes in units of the candidate's size c; the live database is 2c.
    QTest::addColumn<int>("dataFree");
    QTest::addColumn<bool>("backupsElsewhere");
    QTest::addColumn<int>("backupsFree");
    QTest::addColumn<QString>("refusedIn");  // "data", "backups" or empty
    QTest::newRow("room for the copy, the rebuild and the safety copy") << 4 << false << 0 << QString();
    QTest::newRow("one byte short on the data volume") << -4 << false << 100 << "data";
    QTest::newRow("backups elsewhere, room for the safety copy") << 4 << true << 2 << QString();
    QTest::newRow("backups elsewhere, too little for the safety copy") << 4 << true << -2 << "backups";
    QTest::newRow("backups elsewhere, data volume short") << -4 << true << 100 << "data";
}

void TstRestoreCandidates::roomIsCheckedUpFront()
{
    QFETCH(int, dataFree);
    QFETCH(bool, backupsElsewhere);
    QFETCH(int, backupsFree);
    QFETCH(QString, refusedIn);
    QTemporaryDir dir;
    const QString candidate = dir.filePath(QStringLiteral("c.Torv"));
    // Folders named with what a text's own placeholders look like, which the text must keep.
    const QString live = dir.filePath(QStringLiteral("data %2/Torv.mdb"));
    const QString backups = dir.filePath(QStringLiteral("data %2/Torv %1"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("data %2"))));
    const qint64 c = 3 * 1024 * 1024;
    QVERIFY(QFile(candidate).open(QIODevice::WriteOnly) && QFile::resize(candidate, c));
    QVERIFY(QFile(live).open(QIODevice::WriteOnly) && QFile::resize(live, 2 * c));
    // A negative count means that many c, less one byte.
    const auto bytes = [c](int units) { return units >= 0 ? units * c : -units * c - 1; };
    const auto volumes = [&](const QString& folder) {
        if (folder == backups && backupsElsewhere)
            return DiskRoom::Volume{QStringLiteral("usb"), bytes(backupsFree)};
        return DiskRoom::Volume{QStringLiteral("disk"), bytes(dataFree)};
    };
    const Status room = RestoreStage::checkRoom(candidate, live, backups, volumes);
    if (refusedIn.isEmpty()) {
        QVERIFY2(room.ok(), qPrintable(room.error()));
        return;
    }
    const QString folder = refusedIn == QLatin1String("data") ? QFileInfo(live).absolutePath() : backups;
    const qint64 needed = refusedIn == QLatin1String("data") ? 4 * c : 2 * c;
    QCOMPARE(room.error(), QStringLiteral("فضاي خالي ديسک براي بازيابي کافي نيست: در پوشه %1 دست کم %2 مگابايت لازم "
                                          "است و %3 مگابايت آزاد است.")
                               .arg(Isolate::leftToRight(folder), QString::number(needed / (1024 * 1024)),
                                    QString::number(needed / (1024 * 1024) - 1)));
}

QTEST_GUILESS_MAIN(TstRestoreCandidates)
#include "tst_RestoreCandidates.moc"
