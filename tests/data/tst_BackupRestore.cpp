/*
 * Checks the copy of the open user database into a backup file and the restore of a chosen file
 * back into place. BackupCopy and RestoreStage both work by repeated step calls until one reports
 * it is done, which runToEnd drives. A restore then has to pass rebuild before installInto will
 * put the staged file in place of the database the program has open. Every refusal or failure must
 * leave the database contents and the folders as they were, with no temporary file behind.
 */
#include "BackupCopy.h"
#include "Connection.h"
#include "RestoreStage.h"
#include "TestEnv.h"
#include "UserDataFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace UserDataFixtures;

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    // Truncate drops whatever longer contents the file held before.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, so a comparison with it fails rather than
    // stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a copy to its end; the number of steps it took, or -1 after a failure.
template <class Copy>
int runToEnd(Copy& copy, QString* error = nullptr)
{
    // steps counts calls, so a copy done on its first step returns 1; the cap makes a copy that
    // never finishes return -1 instead of hanging the test.
    for (int steps = 1; steps < 100000; ++steps) {
        const auto stepped = copy.step();
        // A step that fails hands its error out and ends the run; a step that succeeds with true
        // means the copy is done.
        if (!stepped.ok()) {
            if (error)
                *error = stepped.error();
            return -1;
        }
        if (stepped.value())
            return steps;
    }
    return -1;
}

QStringList filesIn(const QString& folder)
{
    // Files and folders both count, sorted by name, so any stray file or folder left behind
    // changes the list.
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

}  // namespace

class TstBackupRestore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupReplacesTargetWithWholeCopyInSteps();
    void backupRefusals_data();
    void backupRefusals();
    void failedBackupLeavesTargetAndNoTemporaryFile();
    void stageCopiesInChunksAndPassesASoundFile();
    void sourceShrinkingDuringTheCopyFails();
    void unsoundFilesAreRefused_data();
    void unsoundFilesAreRefused();
    void installPutsTheFileInPlaceForTheOpenDatabase();
};

void TstBackupRestore::backupReplacesTargetWithWholeCopyInSteps()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("old.Torv"));
    // An earlier, longer file under the name must not leave a tail behind.
    writeFile(target, QByteArray(400000, 'x'));

    // The test needs this copy to take several steps: the first must not finish, and the rest must
    // take more than one.
    auto copy = BackupCopy::start(env.db(), target, 2);
    QVERIFY2(copy.ok(), qPrintable(copy.error()));
    // The copy is now under way, so the examinee added next is written while it runs.
    QVERIFY(!copy.value()->step().value());
    // A write made while the copy runs goes into it too.
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("2"))).ok());
    QVERIFY(runToEnd(*copy.value()) > 1);
    // The backup must match the database as it stands now, examinee 2 included, and the earlier
    // 400000 bytes must leave no tail.
    QCOMPARE(contentsOf(target), contents(env.db().db()));
    QVERIFY(contentsOf(target).contains(QStringLiteral("آزمودني 2")));
    // Only the target remains in the folder, so no temporary file stays behind.
    QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("old.Torv")});
}

void TstBackupRestore::backupRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("the database itself") << "itself";
    QTest::newRow("the database through a link") << "link";
    QTest::newRow("a folder that does not exist") << "no folder";
}

void TstBackupRestore::backupRefusals()
{
    QFETCH(QString, kind);
    TestEnv env;
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("5"))).ok());
    const QString before = contents(env.db().db());
    QTemporaryDir out;
    QString target = env.db().path();
    // A link to the database file names the same file by another path and must be refused just as
    // the database path itself is.
    if (kind == QLatin1String("link")) {
        target = out.filePath(QStringLiteral("link.Torv"));
        QVERIFY(QFile::link(env.db().path(), target));
    } else if (kind == QLatin1String("no folder")) {
        target = out.filePath(QStringLiteral("missing/b.Torv"));
    }
    // Both folders are listed before the attempt, so the refusal must create nothing in either.
    const QStringList filesBefore = filesIn(out.path()) + filesIn(env.context->paths.userDataDir);
    auto copy = BackupCopy::start(env.db(), target);
    QVERIFY(!copy.ok());
    QVERIFY(!copy.error().isEmpty());
    QCOMPARE(contents(env.db().db()), before);
    QCOMPARE(filesIn(out.path()) + filesIn(env.context->paths.userDataDir), filesBefore);
}

void TstBackupRestore::failedBackupLeavesTargetAndNoTemporaryFile()
{
    TestEnv env;
    QTemporaryDir out;
    // A folder under the name counts as taken, and the copy cannot replace it.
    const QString target = out.filePath(QStringLiteral("taken.Torv"));
    // The folder holds a file, so it is not empty; start still succeeds and the failure comes only
    // from the steps.
    QVERIFY(QDir().mkpath(target + QStringLiteral("/inside")));
    auto copy = BackupCopy::start(env.db(), target);
    QVERIFY(copy.ok());
    QString error;
    QCOMPARE(runToEnd(*copy.value(), &error), -1);
    QVERIFY(!error.isEmpty());
    // Once failed, further step calls keep failing.
    QVERIFY(!copy.value()->step().ok());  // stays failed
    QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
    QCOMPARE(filesIn(out.path()), QStringList{QStringLiteral("taken.Torv")});
}

void TstBackupRestore::stageCopiesInChunksAndPassesASoundFile()
{
    TestEnv env;
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("backup.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("3")}));
    const QByteArray bytes = readFile(source);
    // More than three chunks of 4096 bytes, so the copy really is split.
    QVERIFY(bytes.size() > 4096 * 3);

    auto stage = RestoreStage::start(source, env.db().path(), 4096);
    QVERIFY2(stage.ok(), qPrintable(stage.error()));
    // One step for each 4096-byte chunk, rounded up, plus one more before it reports done: 12289
    // bytes gives (12289 + 4095) / 4096 = 4 chunks, so 5 steps.
    QCOMPARE(runToEnd(*stage.value()), int((bytes.size() + 4095) / 4096) + 1);
    QCOMPARE(readFile(stage.value()->stagedPath()), bytes);
    QVERIFY(stage.value()->rebuild().ok());
    QCOMPARE(readFile(source), bytes);  // the chosen file is only read
    const QString staged = stage.value()->stagedPath();
    // Dropping the stage without installing it removes the staged file.
    stage.value().reset();
    QVERIFY(!QFile::exists(staged));  // not installed: nothing stays behind
}

void TstBackupRestore::sourceShrinkingDuringTheCopyFails()
{
    TestEnv env;
    const QString before = contents(env.db().db());
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("backup.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("3")}));

    auto stage = RestoreStage::start(source, env.db().path(), 4096);
    QVERIFY(stage.ok());
    // After one chunk has been copied the source is cut to 5000 bytes, shorter than it was when
    // the stage began.
    QVERIFY(!stage.value()->step().value());
    QVERIFY(QFile::resize(source, 5000));
    QString error;
    QCOMPARE(runToEnd(*stage.value(), &error), -1);
    // A failed copy is marked Copy, apart from an unsound file, and then neither rebuild nor
    // install is allowed.
    QCOMPARE(stage.value()->fault(), RestoreStage::Fault::Copy);
    QVERIFY(!stage.value()->rebuild().ok());
    QVERIFY(!stage.value()->installInto(env.db()).ok());
    stage.value().reset();
    // Only the database file stays in the user data folder, and its contents are unchanged.
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
    QCOMPARE(contents(env.db().db()), before);
}

void TstBackupRestore::unsoundFilesAreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("says");
    // Every unsound case shares this message; only the old backup kind gets its own.
    const QString unsound = QStringLiteral("فايل انتخاب شده نسخه پشتيبان سالمي از اطلاعات اين برنامه نيست.");
    QTest::newRow("empty file") << "empty" << unsound;
    QTest::newRow("text file") << "text" << unsound;
    QTest::newRow("another database") << "reference" << unsound;
    QTest::newRow("a column missing") << "column" << unsound;
    QTest::newRow("damaged pages") << "damaged" << unsound;
    QTest::newRow("old Windows backup")
        << "old" << QStringLiteral("اين فايل پشتيبان نسخه قديمي برنامه (ويندوز) است و در اين نسخه قابل بازيابي نيست.");
}

void TstBackupRestore::unsoundFilesAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, says);
    TestEnv env;
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("8"))).ok());
    const QString before = contents(env.db().db());
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("chosen.Torv"));
    if (kind == QLatin1String("empty")) {
        writeFile(source, QByteArray());
    } else if (kind == QLatin1String("text")) {
        writeFile(source, QByteArray(20000, 'a'));
    } else if (kind == QLatin1String("reference")) {
        // The reference tables file is a database, but not one of user data.
        QVERIFY(QFile::copy(QDir(TestEnv::programDir()).filePath(QStringLiteral("Theme.skn")), source));
    } else if (kind == QLatin1String("column")) {
        QVERIFY(makeUserDatabase(source, {QStringLiteral("1")}));
        auto connection = Connection::open(source, Connection::Mode::ReadWrite);
        QSqlQuery drop(connection.value()->db());
        // A user database with one column dropped from the IDE table.
        QVERIFY(drop.exec(QStringLiteral("ALTER TABLE \"IDE\" DROP COLUMN \"Taf\"")));
    } else if (kind == QLatin1String("damaged")) {
        QVERIFY(makeUserDatabase(source, {QStringLiteral("1"), QStringLiteral("2")}));
        QByteArray bytes = readFile(source);
        // The header stays, so the file still opens; the pages behind it are scrambled.
        for (qsizetype i = 4096; i < bytes.size(); i += 7)
            bytes[i] = char(bytes[i] ^ 0x5A);
        writeFile(source, bytes);
    } else {
        // Only the first 20 bytes are set, giving the file the leading signature of the old backup
        // kind; everything after stays zero.
        QByteArray bytes(8192, '\0');
        bytes.replace(0, 20, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20));
        writeFile(source, bytes);
    }

    auto stage = RestoreStage::start(source, env.db().path());
    QVERIFY(stage.ok());
    // Copying succeeds even for these files; the refusal comes only from rebuild.
    QVERIFY(runToEnd(*stage.value()) > 0);
    const Status checked = stage.value()->rebuild();
    QVERIFY(!checked.ok());
    QCOMPARE(stage.value()->fault(), RestoreStage::Fault::Unsound);
    // The message must begin with the row's text and also say that the current data has not
    // changed.
    QVERIFY2(checked.error().startsWith(says), qPrintable(checked.error()));
    QVERIFY(checked.error().contains(QStringLiteral("اطلاعات فعلي برنامه تغيير نکرده است.")));
    QVERIFY(!stage.value()->installInto(env.db()).ok());
    stage.value().reset();
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
    QCOMPARE(contents(env.db().db()), before);
}

void TstBackupRestore::installPutsTheFileInPlaceForTheOpenDatabase()
{
    TestEnv env;
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("1"))).ok());
    QTemporaryDir out;
    const QString source = out.filePath(QStringLiteral("backup.Torv"));
    QVERIFY(makeUserDatabase(source, {QStringLiteral("4"), QStringLiteral("5")}, QStringLiteral("مرکز")));
    const QString wanted = contentsOf(source);

    auto stage = RestoreStage::start(source, env.db().path());
    QVERIFY(stage.ok());
    QVERIFY(runToEnd(*stage.value()) > 0);
    // Not before it has been checked.
    QVERIFY(!stage.value()->installInto(env.db()).ok());
    // Once rebuild has passed, the same installInto call succeeds.
    QVERIFY(stage.value()->rebuild().ok());
    QVERIFY2(stage.value()->installInto(env.db()).ok(), qPrintable(env.db().path()));
    stage.value().reset();

    // The program's one database object now reads the new file, and writes to it.
    QCOMPARE(contents(env.db().db()), wanted);
    QCOMPARE(env.db().settings().load()->clinic.name, QStringLiteral("مرکز"));
    QVERIFY(env.db().examinees().add(examinee(QStringLiteral("6"))).ok());
    QCOMPARE(filesIn(env.context->paths.userDataDir), QStringList{QStringLiteral("Torv.mdb")});
    // The two restored examinees and the one added after the restore make three; the examinee
    // added before the restore is gone.
    QCOMPARE(env.db().examinees().count().value(), 3);
}

QTEST_GUILESS_MAIN(TstBackupRestore)
#include "tst_BackupRestore.moc"
