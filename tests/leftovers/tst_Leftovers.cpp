#include "AppPaths.h"
#include "BackupCopy.h"
#include "ChildOutput.h"
#include "LeftoverSweep.h"
#include "Startup.h"
#include "TestEnv.h"
#include "UserDatabase.h"
#include "UserDataFixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace UserDataFixtures;

namespace {

const QString kTag = QStringLiteral("0123456789abcdef0123456789abcdef");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file and folder under root, as sorted paths relative to it.
QStringList everything(const QString& root)
{
    QStringList found;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(root).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Whether an entry of paths matches pattern; says which paths there were when none does.
bool hasMatch(const QStringList& paths, const char* pattern)
{
    if (paths.indexOf(QRegularExpression(QString::fromLatin1(pattern))) >= 0)
        return true;
    qWarning("none of these matches %s: %s", pattern, qPrintable(paths.join(u' ')));
    return false;
}

// Makes the system refuse to remove the files in folder, or lets them go again: the folder
// read only, or for the superuser, whom that does not stop, append-only (files may still be
// made there). False where neither is possible here.
bool pinned(const QString& folder, bool pin)
{
    if (::geteuid() != 0) {
        return QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                 (pin ? QFile::Permissions() : QFile::WriteOwner));
    }
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int flags = 0;
    bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = pin ? flags | FS_APPEND_FL : flags & ~FS_APPEND_FL;
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

QStringList without(QStringList all, const QStringList& taken)
{
    for (const QString& path : taken)
        all.removeAll(path);
    return all;
}

}  // namespace

class TstLeftovers : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextStartRemovesWhatKilledCopiesLeftAndNothingElse();
    void recordNamesOnlyTheProgramsOwnFiles();
    void recordKeepsWhatCouldNotBeRemoved();
    void abandonedBackupThatCouldNotBeRemovedStaysNoted();
};

// Copies killed part way leave their temporary files; the next start removes those and
// nothing else: not the user's files, not names that only look alike, and not the files
// that a running instance is still working on.
void TstLeftovers::nextStartRemovesWhatKilledCopiesLeftAndNothingElse()
{
    QTemporaryDir root;
    AppPaths paths;
    paths.programDir = TestEnv::programDir();
    paths.userDataDir = root.filePath(QStringLiteral("user"));
    const QString live = paths.userDatabase();
    const QDir backups(paths.backupDir());
    const QDir elsewhere(root.filePath(QStringLiteral("elsewhere")));
    const QString chosen = root.filePath(QStringLiteral("chosen.Torv"));
    QVERIFY(QDir().mkpath(backups.path()) && QDir().mkpath(elsewhere.path()));
    QStringList codes;
    for (int code = 1; code <= 200; ++code)
        codes << QString::number(code);
    QVERIFY(makeUserDatabase(live, codes));
    QVERIFY(QFile::copy(live, chosen));
    const QString before = contentsOf(live);

    // The user's own files, and names that only look like the program's.
    for (const QString& path : {QDir(paths.userDataDir).filePath(QStringLiteral("notes.partial")),
                                live + u'.' + kTag.left(31) + QStringLiteral(".partial"),
                                live + u'.' + kTag + QStringLiteral("0.restoring"),
                                backups.filePath(QStringLiteral("a.Torv.") + kTag.toUpper() + QStringLiteral(".partial")),
                                backups.filePath(QStringLiteral("a.Torv.") + kTag + QStringLiteral(".partial.bak")),
                                backups.filePath(QStringLiteral("a.Torv.") + kTag + QStringLiteral(".old")),
                                // Outside the two folders, and never noted by the program.
                                elsewhere.filePath(QStringLiteral("b.Torv.") + kTag + QStringLiteral(".partial"))})
        writeFile(path, "the user's");
    QVERIFY(QDir().mkpath(backups.filePath(QStringLiteral("c.Torv.") + kTag + QStringLiteral(".partial"))));
    QVERIFY(QFile::link(chosen, backups.filePath(QStringLiteral("d.Torv.") + kTag + QStringLiteral(".partial"))));
    const QStringList kept = everything(root.path());

    // Killed mid-copy: a backup into the backup folder, one into another folder, a restore.
    const QList<QStringList> runs = {
        {QStringLiteral("backup"), live, backups.filePath(QStringLiteral("a.Torv"))},
        {QStringLiteral("backup"), live, elsewhere.filePath(QStringLiteral("b.Torv"))},
        {QStringLiteral("restore"), live, chosen},
    };
    for (const QStringList& run : runs) {
        QProcess child;
        child.start(QStringLiteral(TORV_COPY_CHILD), run);
        QVERIFY2(waitForLine(child, "copying"), child.readAllStandardError().constData());
        child.kill();
        QVERIFY(child.waitForFinished(10000));
    }
    // What a kill leaves while the old database has a second name during a restore, and
    // while a restored database is being rebuilt; and a side file whose database is gone.
    const QString previous = live + u'.' + kTag + QStringLiteral(".previous");
    QCOMPARE(::link(QFile::encodeName(live).constData(), QFile::encodeName(previous).constData()), 0);
    const QString rebuilding = live + QStringLiteral(".fedcba9876543210fedcba9876543210.rebuilding");
    writeFile(rebuilding, "rebuilt in part");
    writeFile(rebuilding + QStringLiteral("-journal"), "its journal");
    writeFile(backups.filePath(QStringLiteral("e.Torv.") + kTag + QStringLiteral(".partial-wal")), "a side file");
    const QStringList left = without(everything(root.path()), kept);
    QVERIFY(hasMatch(left, "^user/Torv/a\\.Torv\\.[0-9a-f]{32}\\.partial$"));
    QVERIFY(hasMatch(left, "^elsewhere/b\\.Torv\\.[0-9a-f]{32}\\.partial$"));
    QVERIFY(hasMatch(left, "^user/Torv\\.mdb\\.[0-9a-f]{32}\\.restoring$"));

    // A running instance in the middle of a backup into another folder and of a restore.
    QProcess running;
    running.start(QStringLiteral(TORV_COPY_CHILD),
                  {QStringLiteral("hold"), live, elsewhere.filePath(QStringLiteral("f.Torv")), chosen});
    QVERIFY2(waitForLine(running, "holding"), running.readAllStandardError().constData());
    const QStringList inUse = without(everything(root.path()), kept + left);
    QVERIFY(hasMatch(inUse, "^elsewhere/f\\.Torv\\.[0-9a-f]{32}\\.partial$"));
    QVERIFY(hasMatch(inUse, "^user/Torv\\.mdb\\.[0-9a-f]{32}\\.restoring$"));

    {
        auto context = Startup::openContext(paths, std::make_shared<FakeDialogs>(), std::make_shared<SystemClock>(),
                                            shortIntervals());
        QVERIFY2(context.ok(), qPrintable(context.error()));
        // The second name went, the database under its own name stays whole.
        QCOMPARE(contents(context.value()->userDb->db()), before);
    }
    const QString record = QDir(root.path()).relativeFilePath(LeftoverSweep::recordPath(paths));
    QStringList expected = kept + inUse + QStringList{record};
    expected.sort();
    QCOMPARE(everything(root.path()), expected);
    const QString noted = QString::fromUtf8(readFile(LeftoverSweep::recordPath(paths)));
    QVERIFY2(noted.contains(QStringLiteral("/f.Torv.")) && !noted.contains(QStringLiteral("/b.Torv.")), qPrintable(noted));

    // Once the running instance is done, nothing of it stays, and no record either.
    running.closeWriteChannel();
    QVERIFY(running.waitForFinished(10000));
    QCOMPARE(running.exitCode(), 0);
    QCOMPARE(everything(root.path()), kept);
}

// A record that names anything but a temporary of the program's own form, such as a
// damaged or edited one, never costs the user a file.
void TstLeftovers::recordNamesOnlyTheProgramsOwnFiles()
{
    QTemporaryDir root;
    AppPaths paths;
    paths.userDataDir = root.filePath(QStringLiteral("user"));
    QVERIFY(QDir().mkpath(paths.userDataDir));
    const QDir elsewhere(root.path());
    const QString users = elsewhere.filePath(QStringLiteral("notes.Torv"));
    const QString sideName = elsewhere.filePath(QStringLiteral("x.Torv.") + kTag + QStringLiteral(".partial-journal"));
    const QString leftover = elsewhere.filePath(QStringLiteral("y.Torv.") + kTag + QStringLiteral(".partial"));
    for (const QString& path : {users, sideName, leftover, leftover + QStringLiteral("-journal")})
        writeFile(path, "x");
    const QByteArray relative = "y.Torv." + kTag.toLatin1() + ".partial";
    writeFile(LeftoverSweep::recordPath(paths),
              QFile::encodeName(users) + '\n' + QFile::encodeName(sideName) + '\n' + relative + '\n' +
                  QFile::encodeName(leftover) + '\n');

    LeftoverSweep::sweep(paths);
    QVERIFY(QFile::exists(users));
    QVERIFY(QFile::exists(sideName));
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(!QFile::exists(leftover + QStringLiteral("-journal")));
    QVERIFY(!QFile::exists(LeftoverSweep::recordPath(paths)));
}

// A temporary made outside the swept folders that the system would not let go is found again
// at the next start through the record, and goes then.
void TstLeftovers::recordKeepsWhatCouldNotBeRemoved()
{
    QTemporaryDir root;
    AppPaths paths;
    paths.userDataDir = root.filePath(QStringLiteral("user"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(paths.userDataDir) && QDir().mkpath(elsewhere));
    const QString leftover = QDir(elsewhere).filePath(QStringLiteral("y.Torv.") + kTag + QStringLiteral(".partial"));
    writeFile(leftover, "x");
    const QByteArray noted = QFile::encodeName(leftover) + '\n';
    writeFile(LeftoverSweep::recordPath(paths), noted);
    if (!pinned(elsewhere, true))
        QSKIP("no way here to keep a file from being removed");
    // Let go however the test ends, or the folder could not be cleaned away.
    const auto unpin = qScopeGuard([&] { pinned(elsewhere, false); });

    LeftoverSweep::sweep(paths);
    const QByteArray record = readFile(LeftoverSweep::recordPath(paths));
    QVERIFY(pinned(elsewhere, false));
    QVERIFY(QFile::exists(leftover));
    QCOMPARE(record, noted);

    LeftoverSweep::sweep(paths);
    QVERIFY(!QFile::exists(leftover));
    QVERIFY(!QFile::exists(LeftoverSweep::recordPath(paths)));
}

// A backup given up part way whose temporary file the system would not remove leaves it
// noted, so that the next start finds it outside the swept folders too.
void TstLeftovers::abandonedBackupThatCouldNotBeRemovedStaysNoted()
{
    QTemporaryDir root;
    AppPaths paths;
    paths.userDataDir = root.filePath(QStringLiteral("user"));
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(paths.userDataDir) && QDir().mkpath(elsewhere));
    QVERIFY(makeUserDatabase(paths.userDatabase(), {QStringLiteral("A1")}));
    // Files must still be made in the folder: only the superuser's way allows that.
    if (::geteuid() != 0 || !pinned(elsewhere, true))
        QSKIP("no way here to keep a file from being removed while files may be made");
    const auto unpin = qScopeGuard([&] { pinned(elsewhere, false); });
    {
        auto db = UserDatabase::open(paths.userDatabase());
        QVERIFY2(db.ok(), qPrintable(db.error()));
        auto copy = BackupCopy::start(*db.value(), QDir(elsewhere).filePath(QStringLiteral("b.Torv")), 1);
        QVERIFY2(copy.ok(), qPrintable(copy.error()));
        QVERIFY(copy.value()->step().ok());
    }
    QVERIFY(pinned(elsewhere, false));
    const QStringList left = QDir(elsewhere).entryList({QStringLiteral("*.partial")}, QDir::Files);
    QCOMPARE(left.size(), 1);
    QCOMPARE(readFile(LeftoverSweep::recordPath(paths)),
             QFile::encodeName(QDir(elsewhere).filePath(left.first())) + '\n');

    LeftoverSweep::sweep(paths);
    QVERIFY(QDir(elsewhere).isEmpty());
    QVERIFY(!QFile::exists(LeftoverSweep::recordPath(paths)));
}

QTEST_GUILESS_MAIN(TstLeftovers)
#include "tst_Leftovers.moc"
