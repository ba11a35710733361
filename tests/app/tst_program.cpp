/*
 * Launches the built program as a child process with HOME and XDG_DATA_HOME pointed into a
 * temporary folder and with the offscreen platform. It lets the program run for a set time, kills
 * it, and then inspects the database file it left there. The first test runs it twice: the first
 * run must create a database that passes the user schema check, with 160 QUS rows and one Theme
 * row, and a row inserted between runs must survive the second run. The second test plants a
 * non-database file at that path and checks that its bytes come back unchanged. Both tests share
 * m_home, so the second one starts with the first one's files in place.
 */
#include "TestEnv.h"
#include "UserSchema.h"
#include "Connection.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Starts the real program in a private home and checks what it leaves in its user data folder.
class ProgramTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

    QString userDatabase() const
    {
        // The path lies under the data subfolder that runProgram sets as XDG_DATA_HOME, so it
        // matches only where the program writes while that variable is set.
        return QDir(m_home.path()).filePath(QStringLiteral("data/Torv/torv/Torv.mdb"));
    }

    // Runs the program until it has settled, then ends it; true when it was still running.
    bool runProgram(int settleMs)
    {
        QProcess program;
        // Overriding HOME and XDG_DATA_HOME keeps the program's per-user files inside the
        // temporary folder, and offscreen lets it start with no display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(m_home.path()).filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        program.setProcessEnvironment(env);
        program.start(QDir(TestEnv::programDir()).filePath(QStringLiteral("torv")), {});
        // A program that cannot start within ten seconds yields false, which the first test treats
        // as a failure.
        if (!program.waitForStarted(10000))
            return false;
        // Exiting on its own within settleMs also yields false, so an early exit or crash fails
        // the QVERIFY; a hard kill keeps only what the program had already written, and the second
        // wait reaps the process before the next start.
        const bool exited = program.waitForFinished(settleMs);
        if (!exited) {
            program.kill();
            program.waitForFinished(5000);
        }
        return !exited;
    }

    static int count(QSqlDatabase db, const QString& sql)
    {
        QSqlQuery q(db);
        // Takes the first column of the first row, or -1 when the query fails or returns no row,
        // so a missing table shows as a mismatch rather than as 0.
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void firstStartCreatesTheUserDatabaseAndSecondKeepsIt()
    {
        QVERIFY(runProgram(2500));
        QVERIFY(QFile::exists(userDatabase()));
        {
            // The enclosing block destroys this read-write connection before the second run
            // starts.
            auto connection = Connection::open(userDatabase(), Connection::Mode::ReadWrite);
            QVERIFY(connection.ok());
            QVERIFY(UserSchema::verify(connection.value()->db()).ok());
            QCOMPARE(count(connection.value()->db(), QStringLiteral("SELECT COUNT(*) FROM \"QUS\"")), 160);
            QCOMPARE(count(connection.value()->db(), QStringLiteral("SELECT COUNT(*) FROM \"Theme\"")), 1);
            QSqlQuery q(connection.value()->db());
            // This row is the marker: the second start must keep it, and a recreated database
            // would not.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\") VALUES ('1', 'x')")));
        }
        QVERIFY(runProgram(2500));
        auto connection = Connection::open(userDatabase(), Connection::Mode::ReadOnly);
        QVERIFY(connection.ok());
        QCOMPARE(count(connection.value()->db(), QStringLiteral("SELECT COUNT(*) FROM \"IDE\"")), 1);
    }

    void damagedDatabaseIsLeftUntouched()
    {
        QFile file(userDatabase());
        QVERIFY(QDir().mkpath(QFileInfo(file).path()));
        // Truncate matters because the first test has already left a real database at this path.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("damaged");
        file.close();
        // The result is ignored: the program may stop or keep running on a damaged file, and only
        // the bytes are checked.
        runProgram(2500);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("damaged"));
    }
};

QTEST_GUILESS_MAIN(ProgramTest)
#include "tst_program.moc"
