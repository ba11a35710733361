// Checks the scoring key data against every rule the program relies on, so a replacement
// key (the licensed one) can be dropped into ScaleKeyData.cpp and checked the same way.

#include "ScaleKey.h"
#include "ScoreSheet.h"

#include <QSet>
#include <QTest>

#include <map>

using ScaleKey::KeyRow;
using ScaleKey::kRows;

namespace {

// Group of a row: 0 true/3, 1 true/2, 2 true/1, 3 false/3, 4 false/2, 5 false/1.
int groupOf(const KeyRow& row)
{
    // Checks the scale key rows and the raw scores that `ScaleKey::computeRawScores` writes into a
    // `ScoreSheet`. Each row is sorted into one of six groups by answer and weight: for example,
    // true with weight 3 goes to 0 + 0 = 0, and false with weight 1 goes to 3 + 2 = 5. `kOutputs`
    // gives each of the 30 outputs its score cell, its row count per group and its scores when
    // every item is answered 1 or 2. The tests walk `kRows` to check the order of outputs and
    // parts, the order of groups and items within an output, and the doubled items. They then
    // score answer sets through `scoresFor`, or straight into a sheet. The last test checks how
    // `AnswerMasks::answerCode` reads answer texts.
    return (row.answer == 1 ? 0 : 3) + (3 - row.weight);
}

// `groups` is indexed as in `groupOf`, and the scores follow from it. For output "1", `allTrue` is
// 6·3 + 11·2 + 14·1 = 54, `allFalse` is 0·3 + 5·2 + 7·1 = 17, and `highest` is their sum, 71.
struct Output {
    const char* name;
    int cell;
    std::array<int, 6> groups;
    int allTrue;
    int allFalse;
    int highest;
};

// Outputs in key order with their rows per group and their sums.
const Output kOutputs[] = {
    {"1", 68, {6, 11, 14, 0, 5, 7}, 54, 17, 71},      {"2A", 69, {6, 12, 9, 0, 7, 4}, 51, 18, 69},
    {"2B", 70, {7, 11, 6, 0, 0, 0}, 49, 0, 49},       {"3", 71, {7, 9, 5, 0, 12, 15}, 44, 39, 83},
    {"4", 72, {6, 2, 8, 0, 8, 16}, 30, 32, 62},       {"5", 73, {6, 5, 10, 0, 8, 11}, 38, 27, 65},
    {"6A", 74, {8, 14, 6, 0, 8, 5}, 58, 21, 79},      {"6B", 75, {7, 7, 3, 0, 2, 3}, 38, 7, 45},
    {"7", 76, {7, 2, 2, 0, 9, 18}, 27, 36, 63},       {"8A", 77, {6, 13, 16, 0, 2, 3}, 60, 7, 67},
    {"8B", 78, {8, 12, 19, 0, 2, 3}, 67, 7, 74},      {"9", 79, {0, 17, 2, 0, 2, 0}, 36, 4, 40},
    {"A", 80, {3, 7, 15, 2, 0, 5}, 38, 11, 49},       {"B", 81, {5, 14, 13, 0, 3, 1}, 56, 7, 63},
    {"C", 82, {2, 5, 7, 3, 0, 0}, 23, 9, 32},         {"D", 83, {2, 3, 8, 3, 7, 14}, 20, 37, 57},
    {"E", 84, {4, 4, 5, 0, 3, 3}, 25, 9, 34},         {"F", 85, {3, 10, 10, 2, 6, 9}, 39, 27, 66},
    {"G", 86, {3, 5, 10, 2, 1, 7}, 29, 15, 44},       {"H", 87, {4, 3, 14, 1, 0, 2}, 32, 5, 37},
    {"AA", 88, {10, 1, 6, 0, 3, 0}, 38, 6, 44},       {"BB", 89, {9, 7, 13, 1, 2, 3}, 54, 10, 64},
    {"CC", 90, {3, 3, 11, 2, 5, 10}, 26, 26, 52},     {"DD", 91, {5, 3, 10, 0, 1, 5}, 31, 7, 38},
    {"EE", 92, {5, 3, 5, 0, 2, 27}, 26, 31, 57},      {"FF", 93, {5, 11, 12, 0, 2, 3}, 49, 7, 56},
    {"GG", 94, {5, 6, 13, 0, 0, 1}, 40, 1, 41},       {"reliability", 265, {0, 0, 2, 0, 0, 0}, 2, 0, 2},
    {"Y", 259, {0, 0, 17, 0, 0, 0}, 17, 0, 17},       {"Z", 260, {0, 0, 16, 0, 0, 0}, 16, 0, 16},
};

// The items keyed twice on one output: (cell, item).
const QSet<std::pair<int, int>> kDoubled = {{69, 38}, {73, 31}, {74, 52}, {74, 59}, {81, 42}, {85, 81}};

// The 22 items that no first-part row reads: 160 minus the 138 the first part reads.
const QSet<int> kUnreadByFirstPart = {11, 14, 30, 33, 46, 48, 55, 65, 72, 82, 83, 108,
                                      112, 114, 123, 124, 125, 126, 129, 137, 138, 144};

// Codes are indexed by item number from 1 to 160, with 0 meaning no answer. The scores are copied
// into an array indexed by cell number, so it must reach past cell 265.
std::array<int, ScoreCells::kCount> scoresFor(const std::map<int, int>& answers, int fill = 0)
{
    ScaleKey::AnswerCodes codes{};
    for (int item = 1; item <= 160; ++item)
        codes[item] = static_cast<std::uint8_t>(fill);
    for (const auto& [item, answer] : answers)
        codes[item] = static_cast<std::uint8_t>(answer);
    ScoreSheet sheet;
    ScaleKey::computeRawScores(codes, sheet);
    std::array<int, ScoreCells::kCount> scores{};
    for (int cell : ScaleKey::kRawCells)
        scores[cell] = static_cast<int>(sheet.value(cell));
    return scores;
}

// Distinct items of the rows in the half-open index range [first, last).
QSet<int> itemsOf(int first, int last)
{
    QSet<int> items;
    for (int i = first; i < last; ++i)
        items.insert(kRows[i].item);
    return items;
}

}  // namespace

using CellScores = QList<std::pair<int, int>>;

class tst_ScaleKeyRules : public QObject {
    Q_OBJECT

private slots:
    void outputsStandInKeyOrderAndInThreeParts()
    {
        QCOMPARE(int(kRows.size()), 920);
        // The three parts together cover every row.
        QCOMPARE(ScaleKey::kFirstPartRows + ScaleKey::kSecondPartRows + ScaleKey::kThirdPartRows, 920);
        QList<int> order;
        for (const KeyRow& row : kRows) {
            // Collapses runs of one cell into one entry. A cell that came back later would add a
            // second entry and break the comparison below.
            if (order.isEmpty() || order.back() != row.cell)
                order << row.cell;
        }
        QList<int> expected;
        for (const Output& o : kOutputs)
            expected << o.cell;
        QCOMPARE(order, expected);  // one run per output, in key order
        for (int i = 0; i < 920; ++i) {
            const int cell = kRows[i].cell;
            // The first part holds cells 68 to 77 (outputs 1 to 8A) and the second part 78 to 85
            // (8B to F). The third part holds the rest.
            if (i < ScaleKey::kFirstPartRows)
                QVERIFY(cell >= 68 && cell <= 77);
            else if (i < ScaleKey::kFirstPartRows + ScaleKey::kSecondPartRows)
                QVERIFY(cell >= 78 && cell <= 85);
            else
                QVERIFY((cell >= 86 && cell <= 94) || cell == 265 || cell == 259 || cell == 260);
            QVERIFY(kRows[i].item >= 1 && kRows[i].item <= 160);
            QVERIFY(kRows[i].answer == 1 || kRows[i].answer == 2);
            QVERIFY(kRows[i].weight >= 1 && kRows[i].weight <= 3);
        }
    }

    void eachOutput_data()
    {
        QTest::addColumn<int>("index");
        // One data row per output, named after it.
        for (int i = 0; i < int(std::size(kOutputs)); ++i)
            QTest::newRow(kOutputs[i].name) << i;
    }
    void eachOutput()
    {
        QFETCH(int, index);
        const Output& o = kOutputs[index];
        std::array<int, 6> groups{};
        int lastGroup = 0;
        int lastItem = 0;
        QSet<int> keyedTrue;
        QSet<int> keyedFalse;
        int rows = 0;
        for (const KeyRow& row : kRows) {
            if (row.cell != o.cell)
                continue;
            ++rows;
            const int g = groupOf(row);
            ++groups[g];
            // Groups in order, items rising within a group.
            QVERIFY2(g >= lastGroup, qPrintable(QStringLiteral("item %1").arg(row.item)));
            // Item numbers start over in each new group.
            if (g != lastGroup)
                lastItem = 0;
            // Items rise strictly within a group, so an item doubled on one output must sit in two
            // groups.
            QVERIFY2(row.item > lastItem, qPrintable(QStringLiteral("item %1").arg(row.item)));
            lastGroup = g;
            lastItem = row.item;
            QSet<int>& same = row.answer == 1 ? keyedTrue : keyedFalse;
            // Within one answer, an item may repeat only if the output lists it in `kDoubled`.
            if (same.contains(row.item))
                QVERIFY2(kDoubled.contains({o.cell, row.item}), qPrintable(QStringLiteral("item %1 twice").arg(row.item)));
            same.insert(row.item);
        }
        QCOMPARE(groups, o.groups);
        // No item may be keyed both true and false on one output.
        QVERIFY2(!keyedTrue.intersects(keyedFalse), "an item keyed both true and false");
        const auto allTrue = scoresFor({}, 1);
        const auto allFalse = scoresFor({}, 2);
        const auto none = scoresFor({}, 0);
        QCOMPARE(allTrue[o.cell], o.allTrue);
        QCOMPARE(allFalse[o.cell], o.allFalse);
        // With no answers, every cell must come out 0.
        QCOMPARE(none[o.cell], 0);
        QCOMPARE(ScaleKey::highestRaw(o.cell), o.highest);
        // Every row counts under exactly one of the two answers, so the two fills together reach
        // the highest score.
        QCOMPARE(o.allTrue + o.allFalse, o.highest);
    }

    void doubledItemsCountTwice()
    {
        for (const auto& [cell, item] : kDoubled) {
            int rows = 0;
            for (const KeyRow& row : kRows)
                rows += (row.cell == cell && row.item == item) ? 1 : 0;
            // Exactly two rows each, never more.
            QCOMPARE(rows, 2);
        }
    }

    void firstPart()
    {
        int keyedTrue = 0;
        for (int i = 0; i < ScaleKey::kFirstPartRows; ++i) {
            keyedTrue += kRows[i].answer == 1 ? 1 : 0;
            // No false row of weight 3 in the first part. This matches group 3 being 0 for outputs
            // 1 to 8A in `kOutputs`.
            QVERIFY(!(kRows[i].answer == 2 && kRows[i].weight == 3));
        }
        QCOMPARE(keyedTrue, 231);
        const QSet<int> read = itemsOf(0, ScaleKey::kFirstPartRows);
        QCOMPARE(read.size(), 138);
        QSet<int> unread;
        for (int item = 1; item <= 160; ++item) {
            if (!read.contains(item))
                unread.insert(item);
        }
        QCOMPARE(unread, kUnreadByFirstPart);

        // The key's first and last rows.
        const std::array<KeyRow, 8> first = {{{68, 3, 1, 3}, {68, 12, 1, 3}, {68, 36, 1, 3}, {68, 61, 1, 3},
                                              {68, 85, 1, 3}, {68, 100, 1, 3}, {68, 32, 1, 2}, {68, 38, 1, 2}}};
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(kRows[i].cell, first[i].cell);
            QCOMPARE(kRows[i].item, first[i].item);
            QCOMPARE(kRows[i].answer, first[i].answer);
            QCOMPARE(kRows[i].weight, first[i].weight);
        }
        // The first part ends with three false rows of weight 1 on cell 77.
        const std::array<KeyRow, 3> last = {{{77, 5, 2, 1}, {77, 45, 2, 1}, {77, 96, 2, 1}}};
        for (int i = 0; i < 3; ++i) {
            const KeyRow& row = kRows[ScaleKey::kFirstPartRows - 3 + i];
            QCOMPARE(row.cell, last[i].cell);
            QCOMPARE(row.item, last[i].item);
            QCOMPARE(row.answer, last[i].answer);
            QCOMPARE(row.weight, last[i].weight);
        }
    }

    void secondAndThirdParts()
    {
        // Between them, the second and third parts read 155 items, and the whole key reads all
        // 160.
        QCOMPARE(itemsOf(ScaleKey::kFirstPartRows, 920).size(), 155);
        QCOMPARE(itemsOf(0, 920).size(), 160);
        // The reliability count, Y and Z: true, weight 1, no item on two of them.
        QSet<int> seen;
        for (const KeyRow& row : kRows) {
            if (row.cell != 265 && row.cell != 259 && row.cell != 260)
                continue;
            QCOMPARE(row.answer, std::uint8_t(1));
            QCOMPARE(row.weight, std::uint8_t(1));
            QVERIFY2(!seen.contains(row.item), qPrintable(QStringLiteral("item %1").arg(row.item)));
            seen.insert(row.item);
        }
        // 2 + 17 + 16 rows, all on different items.
        QCOMPARE(seen.size(), 35);
    }

    void singleItems_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("firstCell");
        QTest::addColumn<int>("lastCell");
        QTest::addColumn<CellScores>("scores");
        // 2A scores 5 because item 38 stands twice there as true, with weights 3 and 2. Every
        // other cell from 68 to 77 must stay 0.
        QTest::newRow("38 true: 1 scores 2, 2A 5") << 38 << 1 << 68 << 77 << CellScores{{68, 2}, {69, 5}};
        // On 5, item 31 stands twice as false, with weights 2 and 1.
        QTest::newRow("31 false: 4 scores 2, 5 scores 3") << 31 << 2 << 68 << 77 << CellScores{{72, 2}, {73, 3}};
        QTest::newRow("42 true: B scores 5") << 42 << 1 << 81 << 81 << CellScores{{81, 5}};
        // 4 = 3 + 1: both rows are false, and they cannot share a weight because items rise
        // strictly within a group.
        QTest::newRow("81 false: F scores 4") << 81 << 2 << 85 << 85 << CellScores{{85, 4}};
    }
    void singleItems()
    {
        QFETCH(int, item);
        QFETCH(int, answer);
        QFETCH(int, firstCell);
        QFETCH(int, lastCell);
        QFETCH(CellScores, scores);
        // Only the one item is answered, and every other item has code 0.
        const auto result = scoresFor({{item, answer}});
        for (int cell = firstCell; cell <= lastCell; ++cell) {
            int expected = 0;
            for (const auto& [c, s] : scores)
                expected = c == cell ? s : expected;
            QCOMPARE(result[cell], expected);
        }
    }

    // Keying an examinee again starts every one of the 30 cells from "0", those of the second
    // and third parts included, so the same answers give the same scores.
    void keyingAgainStartsFromZero()
    {
        ScaleKey::AnswerCodes codes{};
        // `fill` also sets index 0, which `computeRawScores` is not expected to read.
        codes.fill(1);
        ScoreSheet sheet;
        ScaleKey::computeRawScores(codes, sheet);
        // 40 is GG's all-true score.
        QCOMPARE(sheet.text(94), QStringLiteral("40"));
        // The second run on the same sheet gives the same texts, not doubled ones.
        ScaleKey::computeRawScores(codes, sheet);
        for (const Output& o : kOutputs)
            QCOMPARE(sheet.text(o.cell), QString::number(o.allTrue));
        // All codes 0, so every raw cell goes back to "0".
        ScaleKey::computeRawScores(ScaleKey::AnswerCodes{}, sheet);
        for (int cell : ScaleKey::kRawCells)
            QCOMPARE(sheet.text(cell), QStringLiteral("0"));
    }

    void answerTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 2;
        // Blanks around the number are dropped.
        QTest::newRow("blank 1 blank") << " 1 " << 1;
        QTest::newRow("01") << "01" << 1;
        QTest::newRow("1.0") << "1.0" << 1;
        // A leading 2 is read and the letters after it are ignored.
        QTest::newRow("2 then letters") << "2ab" << 2;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("a blank") << " " << 0;
        // Numbers other than 1 and 2 give code 0.
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("3") << "3" << 0;
        QTest::newRow("-1") << "-1" << 0;
        // A text that starts with a letter gives 0, even with a digit after it.
        QTest::newRow("a1") << "a1" << 0;
        QTest::newRow("1.5") << "1.5" << 0;
        // A fraction gives 0; it is not rounded to 1.
        QTest::newRow("0.99") << "0.99" << 0;
        // A number too large for a double gives 0.
        QTest::newRow("beyond a double") << "1e999" << 0;
    }
    void answerTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        // The code is cast to `int` for the comparison.
        QCOMPARE(int(AnswerMasks::answerCode(text)), code);
    }
};

// Runs the test with a `QCoreApplication`, so no GUI is needed.
QTEST_GUILESS_MAIN(tst_ScaleKeyRules)
#include "tst_ScaleKeyRules.moc"
