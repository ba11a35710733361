#include "Frmbackup.h"
#include "Isolate.h"
#include "ShellFixture.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sqlite3.h>

namespace {

// SQLite's files whose names end in ".partial" get room for so many bytes only: a write
// past it fails as SQLite fails it on a full disk (or with another failure). Nothing else of
// the file system is touched, so this works for any user on any machine.
sqlite3_int64 g_room = 0;
int g_failure = SQLITE_FULL;
sqlite3_vfs* g_system = nullptr;
sqlite3_vfs g_fullDisk{};
const sqlite3_io_methods* g_systemFile = nullptr;
sqlite3_io_methods g_fullFile{};

int writeWithinRoom(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    if (offset + amount > g_room)
        return g_failure;
    return g_systemFile->xWrite(file, data, amount, offset);
}

int openOnFullDisk(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    const int opened = g_system->xOpen(g_system, name, file, flags, outFlags);
    if (opened == SQLITE_OK && name && QByteArray(name).endsWith(".partial")) {
        g_systemFile = file->pMethods;
        g_fullFile = *file->pMethods;
        g_fullFile.xWrite = writeWithinRoom;
        file->pMethods = &g_fullFile;
    }
    return opened;
}

class FailingDisk {
public:
    FailingDisk(sqlite3_int64 room, int failure)
    {
        g_room = room;
        g_failure = failure;
        g_system = sqlite3_vfs_find(nullptr);
        g_fullDisk = *g_system;
        g_fullDisk.zName = "full-disk";
        g_fullDisk.xOpen = openOnFullDisk;
        sqlite3_vfs_register(&g_fullDisk, 1);
    }
    ~FailingDisk()
    {
        sqlite3_vfs_register(g_system, 1);
        sqlite3_vfs_unregister(&g_fullDisk);
    }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
};

}  // namespace

class TstBackupDiskFull : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupFailureNamesItsCause_data();
    void backupFailureNamesItsCause();
};

void TstBackupDiskFull::backupFailureNamesItsCause_data()
{
    const QString full = QStringLiteral("جاي خالي روي ديسک کافي نيست و فايل نوشته نشد:\n%1");
    QTest::addColumn<qint64>("room");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("cause");  // %1: the target, marked to read left to right
    QTest::newRow("full disk, no room at all") << qint64(0) << SQLITE_FULL << full;
    QTest::newRow("full disk, room for part of the copy") << qint64(3 * 4096) << SQLITE_FULL << full;
    QTest::newRow("a write that fails") << qint64(3 * 4096) << SQLITE_IOERR_WRITE << QStringLiteral("disk I/O error");
}

// The copy failure box names the cause, instead of SQLite's "not an error": on a full disk in
// Persian with the file's path. The older backup under the name and the folder stay as they were.
void TstBackupDiskFull::backupFailureNamesItsCause()
{
    QFETCH(qint64, room);
    QFETCH(int, failure);
    QFETCH(QString, cause);
    ShellFixture f;
    QVERIFY2(f.env->ok(), qPrintable(f.env->error()));
    f.click(f.main.get(), QStringLiteral("PushButtonBackup"));
    auto* window = f.windows().find<Frmbackup>(Frmbackup::kName);
    QVERIFY(window);
    const QDir folder(f.env->context->paths.backupDir());
    QVERIFY(QDir().mkpath(folder.path()));
    const QString target = folder.filePath(QStringLiteral("older.Torv"));
    {
        QFile older(target);
        QVERIFY(older.open(QIODevice::WriteOnly));
        older.write("an older backup");
    }

    {
        FailingDisk disk(room, failure);
        window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(target);
        f.env->dialogs->answers.enqueue(Dialogs::Answer::Yes);  // replace the older one
        window->findChild<QPushButton*>(QStringLiteral("VisualButtonEx2"))->click();
        QTRY_VERIFY(!window->copying());
    }

    const FakeDialogs::Shown& box = f.env->dialogs->shown.constLast();
    QCOMPARE(box.text, QStringLiteral("اشکال در ايجاد نسخه پشتيباني\r\n")
                           + cause.arg(Isolate::leftToRight(QDir::toNativeSeparators(target))));
    QCOMPARE(box.icon, Dialogs::Icon::Critical);
    QFile older(target);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("an older backup"));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"older.Torv"});
}

QTEST_MAIN(TstBackupDiskFull)
#include "tst_BackupDiskFull.moc"
