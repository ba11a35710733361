// Checks the facet key data row by row against the facet table it was taken from (rows and
// highest raw score of every facet, the items keyed twice), and the keying of stored answers.

#include "FacetKey.h"
#include "ReferenceTables.h"

#include <QSet>
#include <QTest>

#include <map>

using FacetKey::KeyRow;
using FacetKey::kRows;

namespace {

// Keys stored answers into facet raw scores and checks the result against a table of expected
// figures for each facet. `keyRowsFacetByFacet` walks `FacetKey::kRows` and checks the layout of
// the rows, their totals and the two rows that stand twice. It then checks each facet's row count
// and highest raw score against `kFacets`, and its code against `ReferenceTables::facetCode`. The
// `keying` test takes 160 answer texts, built from one fill text plus single-item overrides, and
// passes them through `scoresOf`, the same path the program uses: `ScaleKey::answerCodes` and then
// `FacetKey::rawScores`. `facetOf` and `only` assume that `kFacets` lists the facets in facet
// index order, which the first test confirms.
struct Facet {
    const char* code;
    int rows;
    int highest;
    int allTrue;   // raw score when every item is answered 1
    int allFalse;  // raw score when every item is answered 2
};

// One entry per facet, in facet index order. In every entry `allTrue` plus `allFalse` equals
// `rows`, because each row is keyed 1 or 2. Only 1-1 has a `highest` below its row count (6
// against 7).
const Facet kFacets[] = {
    {"1-1", 7, 6, 5, 2},      {"1-2", 7, 7, 6, 1},      {"1-3", 7, 7, 5, 2},     {"2A-1", 9, 9, 9, 0},
    {"2A-2", 12, 12, 10, 2},  {"2A-3", 9, 9, 9, 0},     {"2B-1", 8, 8, 8, 0},    {"2B-2", 8, 8, 8, 0},
    {"2B-3", 8, 8, 8, 0},     {"3-1", 7, 7, 7, 0},      {"3-2", 10, 10, 4, 6},   {"3-3", 8, 8, 8, 0},
    {"4-1", 9, 9, 4, 5},      {"4-2", 12, 12, 5, 7},    {"4-3", 6, 6, 6, 0},     {"5-1", 10, 10, 6, 4},
    {"5-2", 7, 7, 4, 3},      {"5-3", 8, 8, 8, 0},      {"6A-1", 8, 8, 8, 0},    {"6A-2", 9, 9, 6, 3},
    {"6A-3", 11, 11, 7, 4},   {"6B-1", 7, 7, 7, 0},     {"6B-2", 7, 7, 7, 0},    {"6B-3", 7, 7, 5, 2},
    {"7-1", 8, 8, 3, 5},      {"7-2", 10, 10, 6, 4},    {"7-3", 8, 8, 4, 4},     {"8A-1", 9, 9, 9, 0},
    {"8A-2", 9, 9, 8, 1},     {"8A-3", 12, 12, 11, 1},  {"8B-1", 9, 9, 9, 0},    {"8B-2", 9, 9, 7, 2},
    {"8B-3", 7, 7, 7, 0},     {"9-1", 10, 10, 9, 1},    {"9-2", 11, 11, 11, 0},  {"9-3", 8, 8, 6, 2},
};

// Finds a facet by a linear search for its code and returns -1 when no entry matches. Every caller
// here passes a code that is in the table.
int facetOf(const char* code)
{
    // The loop bound is `FacetKey::kFacetCount`, so `kFacets` must hold at least that many
    // entries.
    for (int f = 0; f < FacetKey::kFacetCount; ++f) {
        if (QLatin1String(kFacets[f].code) == QLatin1String(code))
            return f;
    }
    return -1;
}

using RawScores = std::array<int, FacetKey::kFacetCount>;
using Answers = QList<std::pair<int, QString>>;  // item, stored text

RawScores scoresOf(const std::array<QString, 160>& answers)
{
    return FacetKey::rawScores(ScaleKey::answerCodes(answers));
}

// Raw scores that are zero but for the named facets.
RawScores only(const std::map<const char*, int>& nonZero)
{
    // Value-initialised, so every facet not named in `nonZero` stays 0.
    RawScores raw{};
    for (const auto& [code, value] : nonZero)
        raw[facetOf(code)] = value;
    return raw;
}

}  // namespace

// Lets the QTest data columns below carry a `std::array` of raw scores.
Q_DECLARE_METATYPE(RawScores)

class tst_FacetKeyRules : public QObject {
    Q_OBJECT

private slots:
    void keyRowsFacetByFacet()
    {
        // 311 rows across the 36 facets.
        QCOMPARE(int(kRows.size()), 311);
        int keyedTrue = 0;
        QSet<int> items;
        // Starting at 0 with a `>=` check means the facet indexes may only stay the same or rise,
        // so each facet forms one unbroken run.
        int lastFacet = 0;
        // Counts each (facet, item, answer) triple, so a row that appears twice shows up as a
        // count of 2.
        std::map<std::tuple<int, int, int>, int> seen;
        for (const KeyRow& row : kRows) {
            QVERIFY(row.facet >= lastFacet);  // one run of rows per facet, in facet order
            lastFacet = row.facet;
            QVERIFY(row.item >= 1 && row.item <= 160);
            QVERIFY(row.answer == 1 || row.answer == 2);
            keyedTrue += row.answer == 1 ? 1 : 0;
            items.insert(row.item);
            ++seen[{row.facet, row.item, row.answer}];
        }
        // 250 of the 311 rows are keyed true, which leaves 61 keyed false.
        QCOMPARE(keyedTrue, 250);
        // The facet key reads 131 distinct items of the 160.
        QCOMPARE(int(items.size()), 131);
        // Only two rows stand twice: 34 keyed false on 1-1, 118 keyed true on 9-2.
        QList<std::tuple<int, int, int>> doubled;
        // `seen` is an ordered `std::map`, so the doubled triples come out in facet order. That is
        // why 1-1 comes before 9-2 in the expected list.
        for (const auto& [row, count] : seen) {
            // No triple may stand three or more times.
            QVERIFY(count <= 2);
            if (count == 2)
                doubled << row;
        }
        QCOMPARE(doubled, (QList<std::tuple<int, int, int>>{{facetOf("1-1"), 34, 2}, {facetOf("9-2"), 118, 1}}));

        for (int f = 0; f < FacetKey::kFacetCount; ++f) {
            // Ties index `f` in `kFacets` to the same facet in the reference tables.
            QCOMPARE(ReferenceTables::facetCode(f), QLatin1String(kFacets[f].code));
            const int rows = int(std::count_if(kRows.begin(), kRows.end(), [f](const KeyRow& r) { return r.facet == f; }));
            // The facet code serves as the failure message, so a mismatch names the facet.
            QVERIFY2(rows == kFacets[f].rows, kFacets[f].code);
            QVERIFY2(FacetKey::highestRaw(f) == kFacets[f].highest, kFacets[f].code);
        }
    }

    void keying_data()
    {
        // "fill" is the text put into all 160 items. "answers" then overrides single items by
        // their 1-based number.
        QTest::addColumn<QString>("fill");
        QTest::addColumn<Answers>("answers");
        QTest::addColumn<RawScores>("expected");
        RawScores allTrue{};
        RawScores allFalse{};
        for (int f = 0; f < FacetKey::kFacetCount; ++f) {
            allTrue[f] = kFacets[f].allTrue;
            allFalse[f] = kFacets[f].allFalse;
        }
        // A null fill gives every item code 0, so every raw score is 0.
        QTest::newRow("no answers") << QString() << Answers{} << RawScores{};
        // 1-1 counts 34 once (its two false rows not), 9-2 counts 118 twice.
        QTest::newRow("all 1") << "1" << Answers{} << allTrue;
        // Every facet then scores its `allFalse` figure, for example 3-2 scores 6.
        QTest::newRow("all 2") << "2" << Answers{} << allFalse;
        // "1.0" is read as the answer 1.
        QTest::newRow("1.0 counts as 1") << "1.0" << Answers{} << allTrue;
        // Blanks around the text are ignored.
        QTest::newRow("blanks around 2") << " 2 " << Answers{} << allFalse;
        // Texts that are not 1 or 2, including a fraction and a negative number, key nothing. Each
        // text doubles as its row name.
        for (const char* text : {"3", "0", "1.5", "x", "-1"})
            QTest::newRow(text) << text << Answers{} << RawScores{};
        // Item 34 answered 2 on its own gives 1-1 two points, one for each of its two false rows,
        // and gives 5-2 one point.
        QTest::newRow("only 34, false") << QString() << Answers{{34, "2"}} << only({{"1-1", 2}, {"5-2", 1}});
        QTest::newRow("only 34, true") << QString() << Answers{{34, "1"}}
                                       << only({{"1-1", 1}, {"8A-2", 1}, {"8B-1", 1}, {"9-3", 1}});
        // 9-2 gets 2 because its two true rows for item 118 both count.
        QTest::newRow("only 118, true") << QString() << Answers{{118, "1"}}
                                        << only({{"9-2", 2}, {"2B-3", 1}, {"8A-2", 1}, {"8B-3", 1}});
        // No facet keys item 118 as false, so every score stays 0.
        QTest::newRow("only 118, false") << QString() << Answers{{118, "2"}} << RawScores{};
    }
    void keying()
    {
        QFETCH(QString, fill);
        QFETCH(Answers, answers);
        QFETCH(RawScores, expected);
        // Default-constructed texts are null until `fill` overwrites them.
        std::array<QString, 160> texts;
        texts.fill(fill);
        for (const auto& [item, text] : answers)
            texts[item - 1] = text;
        QCOMPARE(scoresOf(texts), expected);
    }
};

// Runs the test with a `QCoreApplication`, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_FacetKeyRules)
#include "tst_FacetKeyRules.moc"
