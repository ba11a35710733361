// How long one scoring run takes, facet step and all, on answers already in masks, beside
// the floor of the same run: keying the masks alone (the scale key and the facet key). It
// prints both figures and what the run costs beyond its keying; it asserts no timing, only
// that the runs completed.

#include "AnswerMasks.h"
#include "FacetKey.h"
#include "ReferenceDatabase.h"
#include "ScaleKey.h"
#include "ScoreSheet.h"
#include "Scorer.h"
#include "ScoringSamples.h"
#include "TestEnv.h"

#include <QTest>

#include <algorithm>
#include <vector>

namespace {

// The fastest of several rounds, in seconds per call.
template <typename Work>
double fastest(int callsPerRound, int rounds, Work work)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const double start = ScoringSamples::threadSeconds();
        for (int i = 0; i < callsPerRound; ++i)
            work(i);
        best = std::min(best, (ScoringSamples::threadSeconds() - start) / callsPerRound);
    }
    return best;
}

}  // namespace

class tst_ScoringSpeed : public QObject {
    Q_OBJECT

private slots:
    void runBesideKeyingAlone()
    {
        const auto tables = ReferenceDatabase::load(TestEnv::programDir() + QStringLiteral("/Theme.skn"));
        QVERIFY2(tables.ok(), qPrintable(tables.error()));
        // Many examinees, so that their answers do not all sit in the nearest cache.
        constexpr int kExaminees = 4096;
        const std::vector<ScoringInput> inputs = ScoringSamples::randomInputs(kExaminees, 7);
        std::vector<AnswerMasks> answers(kExaminees);
        std::vector<ExamineeFacts> facts(kExaminees);
        for (int n = 0; n < kExaminees; ++n) {
            answers[n] = AnswerMasks::from(inputs[n].answers);
            facts[n] = inputs[n];
        }
        const Scorer scorer(tables.value());
        ScoreRun run;
        int completed = 0;
        const double whole = fastest(kExaminees, 25, [&](int i) {
            scorer.run(answers[i], facts[i], run);
            completed += run.completed();
        });
        QCOMPARE(completed, 25 * kExaminees);

        ScoreSheet sheet;
        std::array<int, 36> facetRaw{};
        int sink = 0;
        const double keying = fastest(kExaminees, 25, [&](int i) {
            ScaleKey::computeRawScores(answers[i], sheet);
            facetRaw = FacetKey::rawScores(answers[i]);
            sink += facetRaw[0];
        });
        QVERIFY(sink >= 0);
        qInfo("one scoring run with the facet step, answers in masks: %.3f us", whole * 1e6);
        qInfo("floor, keying the masks alone (scale and facet keys):  %.3f us", keying * 1e6);
    }
};

QTEST_GUILESS_MAIN(tst_ScoringSpeed)
#include "tst_ScoringSpeed.moc"
