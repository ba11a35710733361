// Times the scoring pipeline alone (tables already in memory, inputs prepared, one core),
// with and without the facet step, side by side. It prints both figures; it fails when the
// facet step adds more than a fifth to a run, or when a run takes absurdly long.

#include "ReferenceDatabase.h"
#include "Scorer.h"
#include "ScoringSamples.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

struct Timings {
    double without = 1e9;  // seconds per run of the fastest round, without the facet step
    double with = 1e9;     // the same with it
    double added = 0;      // the median over the rounds of what the step added to a run
    bool allCompleted = true;
};

// Times the two scorers in turns, round after round, in processor time. A round's two timings
// are taken close together, under the same load of the machine, so the median of the rounds'
// ratios is what the step adds, whatever else the machine does meanwhile.
Timings timeInTurns(const Scorer& without, const Scorer& with, const std::vector<ScoringInput>& inputs,
                    int runsPerRound, int rounds)
{
    // Each scorer fills its own result, as a program that scores one way would.
    ScoreRun runWithout;
    ScoreRun runWith;
    const auto timeRound = [&](const Scorer& scorer, bool& allCompleted) {
        ScoreRun& run = &scorer == &with ? runWith : runWithout;
        const double start = ScoringSamples::threadSeconds();
        for (int i = 0; i < runsPerRound; ++i) {
            scorer.run(inputs[i % inputs.size()], run);
            allCompleted = allCompleted && run.completed();
        }
        return (ScoringSamples::threadSeconds() - start) / runsPerRound;
    };
    Timings timings;
    timeRound(without, timings.allCompleted);  // warm up
    timeRound(with, timings.allCompleted);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
        const double a = timeRound(without, timings.allCompleted);
        const double b = timeRound(with, timings.allCompleted);
        timings.without = std::min(timings.without, a);
        timings.with = std::min(timings.with, b);
        ratios.push_back(b / a);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    timings.added = ratios[ratios.size() / 2] - 1.0;
    return timings;
}

}  // namespace
class tst_ScoringBenchmark : public QObject {
    Q_OBJECT

private slots:
    void pipelineWithAndWithoutFacets()
    {
        const auto tables = ReferenceDatabase::load(TestEnv::programDir() + QStringLiteral("/Theme.skn"));
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        const std::vector<ScoringInput> inputs = ScoringSamples::randomInputs(256, 7);
        const Scorer withFacets(tables.value(), Scorer::Steps::All);
        const Scorer withoutFacets(tables.value(), Scorer::Steps::WithoutFacets);
        ScoreRun check;
        for (const ScoringInput& input : inputs) {
            withFacets.run(input, check);
            QVERIFY(check.completed());
            QVERIFY2(check.facets().complete(), qPrintable(check.facets().problem));
        }

        // Judged once, on the median of every round's ratio, always the same number of rounds.
        // Another program on the machine slows either half of a round, and a slowed half
        // without the step lowers the ratio as much as one with it raises it: a second look
        // taken only after a failure would let a step over the bound pass on a lucky draw.
        constexpr int kRounds = 301;
        const Timings t = timeInTurns(withoutFacets, withFacets, inputs, 500, kRounds);
        QVERIFY(t.allCompleted);
        qInfo("scoring pipeline without the facet step: %.2f us per run, %.0f runs per second", t.without * 1e6,
              1.0 / t.without);
        qInfo("scoring pipeline with the facet step:    %.2f us per run, %.0f runs per second", t.with * 1e6,
              1.0 / t.with);
        qInfo("the facet step adds %.1f %% to a run, the median of %d rounds", t.added * 100.0, kRounds);
        QVERIFY(t.with < 1e-3);
        QVERIFY2(t.added <= 0.2, qPrintable(QStringLiteral("the facet step adds %1 %").arg(t.added * 100.0, 0, 'f', 1)));
    }
};

QTEST_GUILESS_MAIN(tst_ScoringBenchmark)
#include "tst_ScoringBenchmark.moc"
