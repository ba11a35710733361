// Answers as masks: each text read as the key reads it, the keys in masks giving the same
// raw scores as their rows, and a run read long after it was made giving what it gave at once.

#include "AnswerMasks.h"
#include "FacetKey.h"
#include "ReferenceDatabase.h"
#include "ScaleKey.h"
#include "ScoreSheet.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "TestEnv.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Answers drawn from the kinds a database holds, the odd ones often.
std::array<QString, 160> randomAnswers(QRandomGenerator& random)
{
    static const QStringList kinds = {QStringLiteral("1"), QStringLiteral("2"), QString(), QStringLiteral("1.0"),
                                      QStringLiteral(" 1"), QStringLiteral("3"), QStringLiteral("0"),
                                      QStringLiteral("a"), QStringLiteral(" 2 "), QStringLiteral("2e0")};
    std::array<QString, 160> answers;
    for (QString& a : answers)
        a = random.bounded(3) ? kinds[static_cast<int>(random.bounded(2))] : kinds[static_cast<int>(random.bounded(10))];
    return answers;
}

}  // namespace

class tst_AnswerMasks : public QObject {
    Q_OBJECT

private slots:
    void eachTextReadAsTheKeyReadsIt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("empty");
        QTest::newRow("1") << QStringLiteral("1") << 1 << false;
        QTest::newRow("2") << QStringLiteral("2") << 2 << false;
        QTest::newRow("1.0") << QStringLiteral("1.0") << 1 << false;
        QTest::newRow("blank 1") << QStringLiteral(" 1") << 1 << false;
        QTest::newRow("2 blanks") << QStringLiteral(" 2 ") << 2 << false;
        QTest::newRow("3") << QStringLiteral("3") << 0 << false;
        QTest::newRow("0") << QStringLiteral("0") << 0 << false;
        QTest::newRow("letter") << QStringLiteral("a") << 0 << false;
        QTest::newRow("blank") << QStringLiteral(" ") << 0 << false;
        QTest::newRow("empty") << QString() << 0 << true;
    }

    void eachTextReadAsTheKeyReadsIt()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(bool, empty);
        // The first and the last item of each word of the masks.
        for (int item : {1, 64, 65, 128, 129, 160}) {
            AnswerMasks masks;
            masks.set(item, text);
            QCOMPARE(masks.code(item), code);
            QCOMPARE(AnswerMasks::has(masks.empty, item), empty);
            QCOMPARE(masks.emptyCount(), empty ? 1 : 0);
            for (int other : {1, 64, 65, 128, 129, 160}) {
                if (other != item)
                    QCOMPARE(masks.code(other), 0);
            }
        }
    }

    // Every raw score of the scale key and the facet key, on answers of every kind.
    void keysInMasksCountAsTheirRows()
    {
        QRandomGenerator random(160);
        for (int n = 0; n < 300; ++n) {
            const std::array<QString, 160> answers = randomAnswers(random);
            const ScaleKey::AnswerCodes codes = ScaleKey::answerCodes(answers);
            const AnswerMasks masks = AnswerMasks::from(answers);
            ScoreSheet byRows;
            ScoreSheet byMasks;
            ScaleKey::computeRawScores(codes, byRows);
            ScaleKey::computeRawScores(masks, byMasks);
            for (int cell : ScaleKey::kRawCells)
                QCOMPARE(byMasks.text(cell), byRows.text(cell));
            QCOMPARE(FacetKey::rawScores(masks), FacetKey::rawScores(codes));
        }
        // All true, all false: every row of one answer counts.
        for (const QString& all : {QStringLiteral("1"), QStringLiteral("2")}) {
            std::array<QString, 160> answers;
            answers.fill(all);
            ScoreSheet byRows;
            ScoreSheet byMasks;
            ScaleKey::computeRawScores(ScaleKey::answerCodes(answers), byRows);
            ScaleKey::computeRawScores(AnswerMasks::from(answers), byMasks);
            for (int cell : ScaleKey::kRawCells)
                QCOMPARE(byMasks.text(cell), byRows.text(cell));
        }
    }

    // The texts of a run are written when first read, from what the run kept: read after
    // the scorer and its tables are gone, and after the item texts were replaced, they are
    // those of the same run read at once.
    void aRunReadLaterGivesWhatItGaveAtOnce()
    {
        QRandomGenerator random(19);
        auto texts = std::make_shared<ItemTexts>();
        for (int item = 1; item <= 160; ++item)
            texts->set(item, QStringLiteral("سوال %1").arg(item));
        std::vector<ScoringInput> inputs(40);
        for (ScoringInput& input : inputs) {
            input.answers = randomAnswers(random);
            input.ageText = QString::number(12 + random.bounded(9));
            input.sexText = random.bounded(9) ? ScoringTexts::kGirl : QStringLiteral("x");
            input.fullName = QStringLiteral("آزمودني");
            input.itemTexts = texts;
        }
        std::vector<ScoreRun> later;
        std::vector<ScoreRun> atOnce;
        {
            auto tables = std::make_unique<ReferenceTables>(
                ReferenceDatabase::load(TestEnv::programDir() + QStringLiteral("/Theme.skn")).value());
            auto scorer = std::make_unique<Scorer>(*tables);
            for (const ScoringInput& input : inputs) {
                ScoreRun run = scorer->score(input);
                run.messages();
                run.facets();
                run.identityLine();
                run.unansweredList();
                atOnce.push_back(run);
                later.push_back(scorer->score(input));
            }
            scorer.reset();
            tables.reset();
        }
        // The texts edited as the program edits them: a new set in place of the old one.
        auto edited = std::make_shared<ItemTexts>(*texts);
        for (int item = 1; item <= 160; ++item)
            edited->set(item, QStringLiteral("متن تازه"));
        texts = edited;
        for (ScoringInput& input : inputs)
            input.itemTexts = edited;
        int completed = 0;
        for (std::size_t n = 0; n < inputs.size(); ++n) {
            QCOMPARE(later[n].messages(), atOnce[n].messages());
            QCOMPARE(later[n].facets(), atOnce[n].facets());
            QCOMPARE(later[n].identityLine(), atOnce[n].identityLine());
            QCOMPARE(later[n].unansweredList(), atOnce[n].unansweredList());
            for (int cell = 0; cell < ScoreCells::kCount; ++cell)
                QCOMPARE(later[n].cell(cell), atOnce[n].cell(cell));
            completed += later[n].facets().complete() ? 1 : 0;
            QVERIFY(!later[n].facets().noteworthyText.contains(QStringLiteral("متن تازه")));
        }
        QVERIFY(completed > 0);
    }
};

QTEST_GUILESS_MAIN(tst_AnswerMasks)
#include "tst_AnswerMasks.moc"
