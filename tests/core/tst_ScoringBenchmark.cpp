// Times the scoring pipeline alone: tables already in memory, inputs prepared, one core.
// It prints the figure and only fails when a run takes absurdly long, so it stays quick.

#include "ReferenceDatabase.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

#include <vector>

class tst_ScoringBenchmark : public QObject {
    Q_OBJECT

private slots:
    void pipelineAlone()
    {
        // Scoring needs the reference tables from Theme.skn in the program folder; if loading
        // fails, the loader's own error text is shown.
        const auto tables = ReferenceDatabase::load(TestEnv::programDir() + QStringLiteral("/Theme.skn"));
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        const Scorer scorer(tables.value());
        // A fixed seed gives the same 256 inputs on every run, so figures from different runs
        // compare.
        QRandomGenerator random(7);
        std::vector<ScoringInput> inputs(256);
        for (ScoringInput& input : inputs) {
            for (QString& a : input.answers)
                a = random.bounded(2) ? QStringLiteral("1") : QStringLiteral("2");
            // bounded(7) gives 0 to 6, so ages run from 13 to 19.
            input.ageText = QString::number(13 + random.bounded(7));
            input.sexText = random.bounded(2) ? ScoringTexts::kBoy : ScoringTexts::kGirl;
            input.fullName = QStringLiteral("آزمودني");
        }
        ScoreRun run;
        // The first run happens outside the timer, so one-time first-use costs are not counted.
        scorer.run(inputs[0], run);  // warm up
        constexpr int kRuns = 20000;
        QElapsedTimer timer;
        timer.start();
        int completed = 0;
        for (int i = 0; i < kRuns; ++i) {
            // The 256 inputs are reused in turn and one ScoreRun is refilled by every call; each
            // run must complete for the count to match.
            scorer.run(inputs[i % inputs.size()], run);
            completed += run.completed() ? 1 : 0;
        }
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        QCOMPARE(completed, kRuns);
        qInfo("scoring pipeline: %d runs in %.3f s, %.2f us per run, %.0f runs per second", kRuns, seconds,
              seconds / kRuns * 1e6, kRuns / seconds);
        // The test fails only when the average run takes a millisecond or more.
        QVERIFY(seconds / kRuns < 1e-3);
    }
};

QTEST_GUILESS_MAIN(tst_ScoringBenchmark)
#include "tst_ScoringBenchmark.moc"
