// torv-score on 100 000 examinees: the whole job's time and memory, beside the floor of the
// same machine in the same run, which is reading every answer straight into masks with one
// statement per answer table. It prints the figures; it asserts no timing.

#include "AnswerScan.h"
#include "Connection.h"
#include "RandomExaminees.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

constexpr int kExaminees = 100000;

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
        const QString error = RandomExaminees::makeMany(userDb, kExaminees);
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
