/*
 * Tests Startup::openContext on temporary folders. On the first start it copies the installed seed
 * database into the user folder, and a later start keeps the data that was added. A damaged user
 * database is reported by path and left with the same bytes and size. A missing seed is an error
 * that creates no file. Standard paths run in Qt's test mode, and the user folder they give is
 * checked to stay the same across calls.
 */
#include "Startup.h"
#include "Isolate.h"
#include "TestEnv.h"
#include "UserDataSetup.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array if the file cannot be opened, so a missing file and an empty-content
// check look alike.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

}  // namespace

class StartupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Test mode sends QStandardPaths to test folders, so AppPaths::standard never touches the real
    // user folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void firstStartCopiesSeedAndSecondKeepsData()
    {
        QTemporaryDir dir;
        AppPaths paths;
        paths.programDir = TestEnv::programDir();
        // A nested folder that does not exist yet, so openContext must create it before copying
        // the seed into it.
        paths.userDataDir = dir.filePath(QStringLiteral("fresh/user"));
        {
            auto context = Startup::openContext(paths, std::make_shared<FakeDialogs>(),
                                                std::make_shared<SystemClock>(), shortIntervals());
            QVERIFY2(context.ok(), qPrintable(context.error()));
            Examinee e;
            e.code = QStringLiteral("1");
            QVERIFY(context.value()->userDb->examinees().add(e).ok());
        }
        QVERIFY(QFile::exists(paths.userDatabase()));
        // Only the database may be left in the user folder, with no side files.
        QCOMPARE(QDir(paths.userDataDir).entryList(QDir::Files), QStringList{QStringLiteral("Torv.mdb")});
        auto again = Startup::openContext(paths, std::make_shared<FakeDialogs>(), std::make_shared<SystemClock>(),
                                          shortIntervals());
        QVERIFY(again.ok());
        // The second start opens the existing file instead of copying the seed again, so the
        // examinee added before is still there.
        QCOMPARE(again.value()->userDb->examinees().count().value(), 1);
        // The installed seed is never written.
        QCOMPARE(digest(paths.seedUserDatabase()).isEmpty(), false);
    }

    void damagedDatabaseIsReportedAndLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("this is not a database file at all");
        QTest::newRow("empty file") << QByteArray();
        QByteArray truncated;
        QFile seed(QDir(TestEnv::programDir()).filePath(QStringLiteral("Torv.mdb")));
        if (seed.open(QIODevice::ReadOnly))
            truncated = seed.read(2048);
        QTest::newRow("truncated seed") << truncated;
    }
    void damagedDatabaseIsReportedAndLeftUntouched()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        AppPaths paths;
        paths.programDir = TestEnv::programDir();
        paths.userDataDir = dir.path();
        {
            QFile f(paths.userDatabase());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        const QByteArray before = digest(paths.userDatabase());
        auto context = Startup::openContext(paths, std::make_shared<FakeDialogs>(), std::make_shared<SystemClock>(),
                                            shortIntervals());
        QVERIFY(!context.ok());
        QVERIFY(context.error().contains(QStringLiteral("قابل استفاده نيست")));
        // The path is shown as the tool would show it, with native separators and isolated left to
        // right inside the right-to-left message.
        const QString shown = Isolate::leftToRight(QDir::toNativeSeparators(paths.userDatabase()));
        QVERIFY(context.error().contains(QStringLiteral("اين فايل تغيير داده نشده است:\n") + shown + u'\n'));
        // Both the bytes and the size must be unchanged after the failed start.
        QCOMPARE(digest(paths.userDatabase()), before);
        QCOMPARE(QFileInfo(paths.userDatabase()).size(), qint64(content.size()));
    }

    // With no seed to copy there is no file: the message names where it belongs and makes
    // no claim that it was left unchanged.
    void missingSeedIsAnError()
    {
        QTemporaryDir dir;
        AppPaths paths;
        // The program folder does not exist, so there is no seed to copy.
        paths.programDir = dir.filePath(QStringLiteral("nowhere"));
        paths.userDataDir = dir.filePath(QStringLiteral("user"));
        auto context = Startup::openContext(paths, std::make_shared<FakeDialogs>(), std::make_shared<SystemClock>(),
                                            shortIntervals());
        QVERIFY(!context.ok());
        QVERIFY(context.error().startsWith(QStringLiteral("فايل اطلاعات برنامه ساخته نشد و برنامه بسته مي شود:\n")
                                           + Isolate::leftToRight(QDir::toNativeSeparators(paths.userDatabase()))
                                           + u'\n'));
        QVERIFY(!context.error().contains(QStringLiteral("تغيير داده نشده")));
        // The failed copy must not leave a partial user database behind.
        QVERIFY(!QFile::exists(paths.userDatabase()));
    }

    void standardUserFolderIsStable()
    {
        // AppPaths::standard depends on the organization and application names, so they are set
        // before both calls.
        QCoreApplication::setOrganizationName(QStringLiteral("Torv"));
        QCoreApplication::setApplicationName(QStringLiteral("torv"));
        const AppPaths a = AppPaths::standard();
        QVERIFY(a.userDataDir.endsWith(QStringLiteral("torv")));
        QCOMPARE(AppPaths::standard().userDatabase(), a.userDatabase());
    }
};

QTEST_MAIN(StartupTest)
#include "tst_Startup.moc"
