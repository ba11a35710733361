// torv-score on 100 000 examinees: the whole job's time and memory, beside the floor of the
// same machine in the same run, which is reading every answer straight into masks with one
// statement per answer table. It prints the figures; it asserts no timing.

#include "AnswerScan.h"
#include "Connection.h"
#include "Sql.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

constexpr int kExaminees = 100000;

// The examinees are made by SQLite itself, which takes a second where binding each value
// would take minutes: random answers "1" and "2", ages 13 to 19, both sexes.
QString fill(const QString& path)
{
    auto connection = Connection::open(path, Connection::Mode::ReadWrite);
    if (!connection.ok())
        return connection.error();
    QSqlDatabase db = connection.value()->db();
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                                .arg(kExaminees);
    const auto answers = [](int first, int last) {
        QStringList columns{Sql::ident(QStringLiteral("Code"))};
        QStringList values{QStringLiteral("CAST(i AS TEXT)")};
        for (int item = first; item <= last; ++item) {
            columns << Sql::ident(QString::number(item));
            values << QStringLiteral("CASE WHEN random() % 2 = 0 THEN '1' ELSE '2' END");
        }
        return std::make_pair(columns.join(u','), values.join(u','));
    };
    const auto [columns1, values1] = answers(1, 100);
    const auto [columns2, values2] = answers(101, 160);
    Sql::Transaction transaction(db);
    QSqlQuery query(db);
    const QStringList statements = {
        QStringLiteral("DELETE FROM \"IDE\""), QStringLiteral("DELETE FROM \"Answer\""), QStringLiteral("DELETE FROM \"Answer2\""),
        numbers + QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", \"Geschlecht\") SELECT CAST(i AS TEXT), "
                                 "'آزمودني ' || i, CAST(13 + abs(random()) % 7 AS TEXT), "
                                 "CASE WHEN random() % 2 = 0 THEN 'پسر' ELSE 'دختر' END FROM n"),
        numbers + QStringLiteral("INSERT INTO \"Answer\" (%1) SELECT %2 FROM n").arg(columns1, values1),
        numbers + QStringLiteral("INSERT INTO \"Answer2\" (%1) SELECT %2 FROM n").arg(columns2, values2),
    };
    for (const QString& sql : statements) {
        if (!query.exec(sql))
            return query.lastError().text();
    }
    const Status status = transaction.commit();
    return status.ok() ? QString() : status.error();
}

}  // namespace

class tst_TorvScoreSpeed : public QObject {
    Q_OBJECT

private slots:
    void hundredThousandExaminees()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString userDb = dir.filePath(QStringLiteral("Torv.mdb"));
        QVERIFY(QFile::copy(TestEnv::programDir() + QStringLiteral("/Torv.mdb"), userDb));
        QFile::setPermissions(userDb, QFile::ReadOwner | QFile::WriteOwner);
        const QString error = fill(userDb);
        QVERIFY2(error.isEmpty(), qPrintable(error));

        // The floor: the answers alone, read into masks.
        double floorSeconds = 0;
        {
            auto connection = Connection::open(userDb, Connection::Mode::ReadOnly);
            QVERIFY(connection.ok());
            AnswerMasks masks;
            int rows = 0;
            QElapsedTimer timer;
            timer.start();
            const Status read = AnswerScan::readAll(connection.value()->db(), [&](const QString&) {
                ++rows;
                return &masks;
            });
            floorSeconds = timer.nsecsElapsed() / 1e9;
            QVERIFY2(read.ok(), qPrintable(read.error()));
            QCOMPARE(rows, 2 * kExaminees);
        }

        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(QStringLiteral(TORV_SCORE_EXE), {userDb, TestEnv::programDir() + QStringLiteral("/Theme.skn")});
        QVERIFY(process.waitForFinished(120000));
        const double seconds = timer.nsecsElapsed() / 1e9;
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);  // the largest of the children, torv-score the only one

        qInfo("torv-score, %d examinees: %.2f s, at most %.0f MB (goal: 2 s, 100 MB)", kExaminees, seconds,
              usage.ru_maxrss / 1024.0);
        qInfo("floor, reading the answers into masks: %.2f s, %.1f us per examinee", floorSeconds,
              floorSeconds * 1e6 / kExaminees);
    }
};

QTEST_GUILESS_MAIN(tst_TorvScoreSpeed)
#include "tst_TorvScoreSpeed.moc"
