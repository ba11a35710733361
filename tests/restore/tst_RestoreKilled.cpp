/*
 * Runs torv_restore_child for each data row on fresh copies of two template databases, made once
 * in initTestCase. It waits for the stage name the child prints, kills it after the given delay if
 * there is one, and then opens the live file. The contents are compared whole against the two
 * snapshots.
 */
#include "ChildOutput.h"
#include "UserDataFixtures.h"
#include "UserDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace UserDataFixtures;

// A restore is killed at many points on its way. Whatever point it reached, the program's
// database afterwards opens as usual and holds either everything it held before or
// everything the chosen backup holds: never a mixture, never a damaged file.
class TstRestoreKilled : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void killed_data();
    void killed();

private:
    QTemporaryDir m_templates;
    QString m_old;
    QString m_new;
};

void TstRestoreKilled::initTestCase()
{
    QStringList many;
    for (int code = 1; code <= 300; ++code)
        many << QString::number(code);
    // The live database holds two codes; the backup holds 300, so the restore has many pages to
    // copy and can be killed midway.
    QVERIFY(makeUserDatabase(m_templates.filePath(QStringLiteral("old.mdb")), {QStringLiteral("1"), QStringLiteral("2")},
                             QStringLiteral("پيش از بازيابي")));
    QVERIFY(makeUserDatabase(m_templates.filePath(QStringLiteral("new.Torv")), many, QStringLiteral("پشتيبان")));
    m_old = contentsOf(m_templates.filePath(QStringLiteral("old.mdb")));
    m_new = contentsOf(m_templates.filePath(QStringLiteral("new.Torv")));
    QVERIFY(!m_old.startsWith(QLatin1String("unreadable")) && !m_new.startsWith(QLatin1String("unreadable")));
    // Were the two snapshots equal, the later test could not tell old from new.
    QVERIFY(m_old != m_new);
}

void TstRestoreKilled::killed_data()
{
    QTest::addColumn<QByteArray>("part");
    QTest::addColumn<int>("afterMicroseconds");  // -1: not killed
    QTest::addColumn<QString>("holds");           // "old", "new" or "either"
    // Killed 20 ms into staging or right after "checking", before the safety copy and the install,
    // the live file must still hold the old data.
    QTest::newRow("copying the chosen file") << QByteArray("staging") << 20000 << "old";
    QTest::newRow("checking the copy") << QByteArray("checking") << 0 << "old";
    QTest::newRow("writing the safety copy") << QByteArray("safety") << 5000 << "old";
    // While the file is being replaced, either outcome is allowed, but only whole: the check in
    // killed refuses any mixture.
    for (int after : {0, 50, 100, 200, 400, 800, 1600, 3200, 6400})
        QTest::addRow("replacing the file, %d us in", after) << QByteArray("installing") << after << "either";
    QTest::newRow("finished") << QByteArray("installed") << -1 << "new";
}

void TstRestoreKilled::killed()
{
    QFETCH(QByteArray, part);
    QFETCH(int, afterMicroseconds);
    QFETCH(QString, holds);
    QTemporaryDir dir;
    const QString live = dir.filePath(QStringLiteral("Torv.mdb"));
    const QString chosen = dir.filePath(QStringLiteral("chosen.Torv"));
    QVERIFY(QFile::copy(m_templates.filePath(QStringLiteral("old.mdb")), live));
    QVERIFY(QFile::copy(m_templates.filePath(QStringLiteral("new.Torv")), chosen));
    // The owner gets read and write on the live file, which the restore replaces and the final add
    // writes to.
    QFile::setPermissions(live, QFile::ReadOwner | QFile::WriteOwner);

    QProcess child;
    child.start(QStringLiteral(TORV_RESTORE_CHILD),
                {live, chosen, dir.path(), QStringLiteral("4096"), QStringLiteral("1"), QStringLiteral("1000")});
    QVERIFY(child.waitForStarted());
    // Blocks until the child prints this stage's line; on failure the child's standard error is
    // shown.
    QVERIFY2(waitForLine(child, part), child.readAllStandardError().constData());
    if (afterMicroseconds >= 0) {
        QThread::usleep(afterMicroseconds);
        child.kill();
    }
    // A killed child ends at once; on the "finished" row, which has -1, the child must run to the
    // end within 30 seconds.
    QVERIFY(child.waitForFinished(30000));

    auto db = UserDatabase::open(live);
    QVERIFY2(db.ok(), qPrintable(db.error()));
    const QString found = contents(db.value()->db());
    const bool isOld = found == m_old;
    const bool isNew = found == m_new;
    QVERIFY2(isOld || isNew, "the database holds neither the old data nor the backup's, whole");
    if (holds == QLatin1String("old"))
        QVERIFY(isOld);
    else if (holds == QLatin1String("new"))
        QVERIFY(isNew);
    // Still a working database.
    QVERIFY(db.value()->examinees().add(examinee(QStringLiteral("9999"))).ok());
}

QTEST_GUILESS_MAIN(TstRestoreKilled)
#include "tst_RestoreKilled.moc"
