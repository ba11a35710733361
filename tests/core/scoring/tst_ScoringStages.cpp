/*
 * Checks the scoring stages one at a time on a ScoreSheet. Each test seeds only the cells its
 * stage reads and compares the cells it writes as the sheet's text, so formatting counts as much
 * as the number. Stages hand their results on through separate cell columns: initial base rate,
 * then after X, after AD, after DD and after DC. A test therefore fills the earlier columns
 * directly instead of running the stages before it. Lookup failures come back as a false result
 * and a message in a QString, checked word for word.
 */
#include "Isolate.h"
#include "ReferenceTables.h"
#include "ScoreSheet.h"
#include "ScoringStages.h"

#include <QTest>

using namespace ScoreCells;

namespace {

// A base-rate table in which every value tells where it came from: column c, row k holds
// 1000 * (c + 1) + k. Rows 0 to 99 in every column.
NormTable tellingTable()
{
    // The table name given here is the one every lookup failure quotes, so the expected messages
    // below depend on it.
    NormTable table = NormTable::baseRateLayout(QStringLiteral("Pesar13"));
    for (int c = 0; c < table.columnCount(); ++c) {
        for (int k = 0; k < 100; ++k)
            table.set(c, k, QString::number(1000 * (c + 1) + k));
    }
    return table;
}

// Scale row r gets raw + r, so every scale reads a different row of its own column: with raw 3,
// row 0 reads row 3 and gets 1003 from tellingTable, and row 1 reads row 4 and gets 2004.
ScoreSheet sheetWithRaw(int raw, int rawX)
{
    ScoreSheet sheet;
    for (int row = 0; row < kScaleCount; ++row)
        sheet.setNumber(ScoreCells::raw(row), raw + row);
    // Y and Z get different raws, 7 and 8, so a lookup that swapped them would show in the values.
    sheet.setNumber(kYRaw, 7);
    sheet.setNumber(kZRaw, 8);
    sheet.setNumber(kRawX, rawX);
    return sheet;
}

}  // namespace

class tst_ScoringStages : public QObject {
    Q_OBJECT

private slots:
    // X is made of the raw scores of 1 to 8B alone, each from its own cell: the worked example
    // gives 249.1, whatever 9, A to GG, Y and Z hold.
    void rawXReadsTheElevenScalesOfX()
    {
        ScoreSheet sheet;
        // The array is indexed by row, so it takes S1 as row 0 and the eleven X scales as the rows
        // up to S8B in the listed order; their raws sum to 229, yet X comes out 249, so X is not
        // their plain sum.
        const int xRaw[] = {20, 15, 9, 30, 25, 28, 18, 10, 33, 19, 22};  // 1, 2A, 2B, 3, 4, 5, 6A, 6B, 7, 8A, 8B
        for (int row = S1; row <= S8B; ++row)
            sheet.setNumber(raw(row), xRaw[row]);
        for (int row = S9; row < kScaleCount; ++row)
            sheet.setNumber(raw(row), 40);
        sheet.setNumber(kYRaw, 17);
        sheet.setNumber(kZRaw, 16);
        ScoringStages::computeRawX(sheet);
        // The cell text is a whole number: 249.1 shows as 249.
        QCOMPARE(sheet.text(kRawX), QStringLiteral("249"));
    }

    void initialBaseRatesComeFromTheirOwnColumnAndRow()
    {
        const NormTable table = tellingTable();
        // Raw 3 makes scale row r read row 3 + r of column r, which holds 1000 * (r + 1) + 3 + r;
        // the loop below thereby checks that each scale reads the column at its own row.
        ScoreSheet sheet = sheetWithRaw(3, 345);
        QString problem;
        QVERIFY(ScoringStages::lookupInitialBR(table, sheet, &problem));
        QVERIFY(problem.isEmpty());
        for (int row = 0; row < kScaleCount; ++row)
            QCOMPARE(sheet.text(initialBR(row)), QString::number(1000 * (row + 1) + 3 + row));
        // G is read from "GB", the column at G's place, and Y and Z from their own columns.
        QCOMPARE(table.columnName(SG), QStringLiteral("GB"));
        // Y reads row 7 and Z reads row 8, the raws sheetWithRaw gave them.
        QCOMPARE(sheet.text(kYInitial), QString::number(1000 * (NormTable::kYColumn + 1) + 7));
        QCOMPARE(sheet.text(kZInitial), QString::number(1000 * (NormTable::kZColumn + 1) + 8));
        // X 345 is band 14: BRX comes from the row Kham 14, not from row 345.
        QCOMPARE(sheet.text(kBaseRateX), QString::number(1000 * (NormTable::kBrxColumn + 1) + 14));
    }

    void initialBaseRateIsTheStoredTextUnchanged()
    {
        NormTable table = tellingTable();
        // The two trailing digits show whether the lookup copies the table's text or reformats it
        // as a number.
        table.set(SA, 0, QStringLiteral("74.50"));
        ScoreSheet sheet = sheetWithRaw(0, 0);
        // sheetWithRaw gives A the raw 0 + A's row; setting it back to 0 makes A read row 0, where
        // the text was put.
        sheet.setNumber(raw(SA), 0);
        QVERIFY(ScoringStages::lookupInitialBR(table, sheet, nullptr));
        QCOMPARE(sheet.text(initialBR(SA)), QStringLiteral("74.50"));
        // The text keeps its trailing zero while value() still parses it as 74.5.
        QCOMPARE(sheet.value(initialBR(SA)), 74.5);
    }

    // Each row empties one cell the lookup reads, drops one column, or puts in text that is no
    // number, and gives the exact message expected.
    void missingNormValueStopsTheLookup_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("kham");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dropColumn");
        QTest::addColumn<QString>("expected");
        // G's raw under sheetWithRaw(3, 345) is 3 + G's row, which is the row emptied here; the
        // message names that row as Kham=21 in column GB.
        QTest::newRow("no row for raw 3 in GB") << int(SG) << 3 + int(SG) << QString() << false
                                                << QStringLiteral("جدول Pesar13 در ستون GB براي Kham=21 مقداري ندارد");
        // X 345 falls in band 14, so BRX is read from row 14, and emptying that row stops the
        // lookup.
        QTest::newRow("no BRX row for band 14") << NormTable::kBrxColumn << 14 << QString() << false
                                                << QStringLiteral("جدول Pesar13 در ستون BRX براي Kham=14 مقداري ندارد");
        // The Y cell is emptied as well, but dropping the column gives a message of its own that
        // names no row.
        QTest::newRow("no column Y") << NormTable::kYColumn << 7 << QString() << true
                                     << QStringLiteral("جدول Pesar13 ستون Y را ندارد");
        // The bad text is quoted inside Isolate::firstStrong marks, so the expected message has to
        // wrap it the same way.
        QTest::newRow("text that is no number") << int(S1) << 3 << QStringLiteral("abc") << false
                                                << QStringLiteral("جدول Pesar13 در ستون 1 براي Kham=3 عدد ندارد: «%1»")
                                                       .arg(Isolate::firstStrong(QStringLiteral("abc")));
    }
    void missingNormValueStopsTheLookup()
    {
        QFETCH(int, column);
        QFETCH(int, kham);
        QFETCH(QString, text);
        QFETCH(bool, dropColumn);
        QFETCH(QString, expected);
        NormTable table = tellingTable();
        // An empty QString from the data is how a missing value is put into the table.
        table.set(column, kham, text);
        if (dropColumn)
            table.setHasColumn(column, false);
        ScoreSheet sheet = sheetWithRaw(3, 345);
        QString problem;
        // The lookup returns false and writes the reason into problem.
        QVERIFY(!ScoringStages::lookupInitialBR(table, sheet, &problem));
        QCOMPARE(problem, expected);
    }

    void xCorrectionAndClamp_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("rawX");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("clamped");
        // Each row gives the after-X text once corrected and once clamped. The four SB rows pin
        // the clamp's bounds at 1 and 115, and a value inside them keeps its text, fractions
        // included.
        QTest::newRow("1: 100 + 25 held at 115") << int(S1) << "100" << 201 << "125" << "115";
        QTest::newRow("2A: 5 - 24 raised to 1") << int(S2A) << "5" << 589 << "-19" << "1";
        QTest::newRow("9: corrected too") << int(S9) << "50" << 203 << "74" << "74";
        QTest::newRow("no correction from 275 to 400") << int(S3) << "50" << 300 << "50" << "50";
        QTest::newRow("A copied whatever X is") << int(SA) << "60" << 201 << "60" << "60";
        QTest::newRow("GG copied as text") << int(SGG) << "60.0" << 589 << "60.0" << "60.0";
        QTest::newRow("0 becomes 1") << int(SB) << "0" << 300 << "0" << "1";
        QTest::newRow("116 becomes 115") << int(SB) << "116" << 300 << "116" << "115";
        QTest::newRow("1 stays") << int(SB) << "1" << 300 << "1" << "1";
        QTest::newRow("115 stays") << int(SB) << "115" << 300 << "115" << "115";
        QTest::newRow("fractional within keeps its text") << int(SC) << "74.5" << 300 << "74.5" << "74.5";
    }
    void xCorrectionAndClamp()
    {
        QFETCH(int, row);
        QFETCH(QString, initial);
        QFETCH(int, rawX);
        QFETCH(QString, corrected);
        QFETCH(QString, clamped);
        ScoreSheet sheet;
        sheet.setText(initialBR(row), initial);
        sheet.setNumber(kRawX, rawX);
        // clampAfterX rewrites the after-X cells in place, so the corrected text has to be read
        // before it runs.
        ScoringStages::applyXCorrection(sheet);
        QCOMPARE(sheet.text(afterX(row)), corrected);
        ScoringStages::clampAfterX(sheet);
        QCOMPARE(sheet.text(afterX(row)), clamped);
    }

    void adCorrectionLowersFourScalesDownToZero()
    {
        ScoreSheet sheet;
        sheet.setNumber(initialBR(SEE), 104);
        sheet.setNumber(initialBR(SFF), 100);  // 20 + 16 = 36: correction 15
        sheet.setNumber(afterX(S2A), 10);
        sheet.setNumber(afterX(S2B), 115);
        sheet.setNumber(afterX(S8B), 50);
        sheet.setNumber(afterX(S9), 16);
        // The AD correction takes EE and FF from the initial base rates, but lowers 2A, 2B, 8B and
        // 9 from their after-X values.
        ScoringStages::applyADCorrection(sheet);
        QCOMPARE(sheet.text(kADExcessSum), QStringLiteral("36"));
        QCOMPARE(sheet.text(kADCorrection), QStringLiteral("15"));
        // 10 - 15 would go below zero and is held at 0, not at the 1 the X clamp uses; 2B drops
        // from 115 to 100 and 9 from 16 to 1.
        QCOMPARE(sheet.text(afterAD(S2A)), QStringLiteral("0"));
        QCOMPARE(sheet.text(afterAD(S2B)), QStringLiteral("100"));
        QCOMPARE(sheet.text(afterAD(S8B)), QStringLiteral("35"));
        QCOMPARE(sheet.text(afterAD(S9)), QStringLiteral("1"));
        // Scales the AD correction leaves out keep the blank sheet's 0 in their after-AD cells.
        for (int row = 0; row < kScaleCount; ++row) {
            if (row != S2A && row != S2B && row != S8B && row != S9)
                QCOMPARE(sheet.text(afterAD(row)), QStringLiteral("0"));
        }
    }

    void ddCorrectionShiftsTwelveScales()
    {
        ScoreSheet sheet;
        sheet.setNumber(kYInitial, 100);
        sheet.setNumber(kZInitial, 30);  // d = 70: +7
        // A starts at 115, so its +7 shows the ceiling: it stays at 115.
        for (int row = 0; row < kScaleCount; ++row)
            sheet.setNumber(afterX(row), row == SA ? 115 : 50);
        ScoringStages::applyDDCorrection(sheet);
        QCOMPARE(sheet.text(kDDCorrection), QStringLiteral("7"));
        QCOMPARE(sheet.text(afterDD(SA)), QStringLiteral("115"));
        // The twelve shifted scales are A to H, AA, EE, FF and GG; every other scale keeps 0 after
        // DD.
        for (int row : {SB, SC, SD, SE, SF, SG, SH, SAA, SEE, SFF, SGG})
            QCOMPARE(sheet.text(afterDD(row)), QStringLiteral("57"));
        for (int row : {S1, S2A, S2B, S3, S4, S5, S6A, S6B, S7, S8A, S8B, S9, SBB, SCC, SDD})
            QCOMPARE(sheet.text(afterDD(row)), QStringLiteral("0"));

        // Swapping Y and Z gives -7: B at 1 is held at 1, and C, still 50 after X, drops to 43.
        sheet.setNumber(kYInitial, 30);
        sheet.setNumber(kZInitial, 100);
        sheet.setNumber(afterX(SB), 1);
        ScoringStages::applyDDCorrection(sheet);
        QCOMPARE(sheet.text(kDDCorrection), QStringLiteral("-7"));
        QCOMPARE(sheet.text(afterDD(SB)), QStringLiteral("1"));
        QCOMPARE(sheet.text(afterDD(SC)), QStringLiteral("43"));
    }

    void dcCorrectionShiftsSixScales()
    {
        ScoreSheet sheet;
        for (int row = S1; row <= S9; ++row)
            sheet.setNumber(initialBR(row), 50);
        // 9 at 114 would be the highest if it were counted, so the +4 shows that 9 is ignored and
        // that 5, at 90, is the highest of the rest.
        sheet.setNumber(initialBR(S9), 114);  // 9 takes no part
        sheet.setNumber(initialBR(S5), 90);
        for (int row = 0; row < kScaleCount; ++row)
            sheet.setNumber(afterDD(row), 60);
        // B at 115 stays at 115 after the +4, so the DC shift is capped there.
        sheet.setNumber(afterDD(SB), 115);
        ScoringStages::applyDCCorrection(sheet);
        QCOMPARE(sheet.text(kDCCorrection), QStringLiteral("4"));
        QCOMPARE(sheet.text(afterDC(SA)), QStringLiteral("64"));
        QCOMPARE(sheet.text(afterDC(SB)), QStringLiteral("115"));
        for (int row : {SG, SEE, SFF, SGG})
            QCOMPARE(sheet.text(afterDC(row)), QStringLiteral("64"));
        for (int row = 0; row < kScaleCount; ++row) {
            if (row != SA && row != SB && row != SG && row != SEE && row != SFF && row != SGG)
                QCOMPARE(sheet.text(afterDC(row)), QStringLiteral("0"));
        }

        sheet.setNumber(initialBR(S2B), 90);  // ties with 5: lowering wins
        // A is set to 1 to show the -4 held at the floor of 1.
        sheet.setNumber(afterDD(SA), 1);
        ScoringStages::applyDCCorrection(sheet);
        QCOMPARE(sheet.text(kDCCorrection), QStringLiteral("-4"));
        QCOMPARE(sheet.text(afterDC(SA)), QStringLiteral("1"));
    }

    // Every source cell holds a text naming itself, so each final cell shows its origin.
    void finalBaseRatesComeFromTheLastCorrectedColumn()
    {
        ScoreSheet sheet;
        // This fills every cell from the first initial base rate to the last after-DC cell, so it
        // relies on those stage columns lying in one unbroken run of cell numbers.
        for (int cell = initialBR(0); cell <= afterDC(kScaleCount - 1); ++cell)
            sheet.setText(cell, QStringLiteral("c%1").arg(cell));
        sheet.setText(kYInitial, QStringLiteral("y"));
        sheet.setText(kZInitial, QStringLiteral("z"));
        ScoringStages::assembleFinalBR(sheet);
        // Each scale maps to the last stage that corrects it: AD for 2A, 2B, 8B and 9; DD for C to
        // F, H and AA; DC for A, B, G, EE, FF and GG; and X alone for the rest.
        const QHash<int, int (*)(int)> lastColumn = {
            {S1, afterX},   {S2A, afterAD}, {S2B, afterAD}, {S3, afterX},   {S4, afterX},   {S5, afterX},
            {S6A, afterX},  {S6B, afterX},  {S7, afterX},   {S8A, afterX},  {S8B, afterAD}, {S9, afterAD},
            {SA, afterDC},  {SB, afterDC},  {SC, afterDD},  {SD, afterDD},  {SE, afterDD},  {SF, afterDD},
            {SG, afterDC},  {SH, afterDD},  {SAA, afterDD}, {SBB, afterX},  {SCC, afterX},  {SDD, afterX},
            {SEE, afterDC}, {SFF, afterDC}, {SGG, afterDC}};
        for (int row = 0; row < kScaleCount; ++row)
            QCOMPARE(sheet.text(finalBR(row)), QStringLiteral("c%1").arg(lastColumn.value(row)(row)));
        // The final Y and Z cells copy their initial values, uncorrected.
        QCOMPARE(sheet.text(kYFinal), QStringLiteral("y"));
        QCOMPARE(sheet.text(kZFinal), QStringLiteral("z"));
    }

    void sheetLayout()
    {
        const ScoreSheet sheet;
        // A blank sheet already holds headings, scale names and codes in fixed cells.
        QCOMPARE(sheet.text(0), QStringLiteral("مقياس ها"));
        QCOMPARE(sheet.text(2), QStringLiteral("نمره BR  بعد از اصلاح DC"));
        QCOMPARE(sheet.text(nameCell(SEE)), QStringLiteral("احساسات اضطرابي"));
        // Name cells do not follow row order: EE sits at 38, after GG at 36.
        QCOMPARE(nameCell(SEE), 38);
        QCOMPARE(nameCell(SGG), 36);
        QCOMPARE(nameCell(SA), 23);
        QCOMPARE(nameCell(SAA), 32);
        QCOMPARE(sheet.text(codeCell(SGG)), QStringLiteral("GG"));
        QCOMPARE(sheet.text(263), QStringLiteral("مطلوب بودن"));
        QCOMPARE(sheet.text(273), QStringLiteral("BR-X:"));
        // Every value cell starts as the text 0, which the AD, DD and DC tests rely on for the
        // scales a stage leaves alone.
        for (int cell = kFirstValueCell; cell <= kLastValueCell; ++cell)
            QCOMPARE(sheet.text(cell), QStringLiteral("0"));
        for (int cell : {265, 268, 269, 272, 274, 275, 276, 277, 278})
            QCOMPARE(sheet.text(cell), QStringLiteral("0"));
        // The norm lookup cell and the verdict cell start empty.
        QVERIFY(sheet.text(kNormLookup).isEmpty());
        QVERIFY(sheet.text(kVerdict).isEmpty());
    }
};

QTEST_GUILESS_MAIN(tst_ScoringStages)
#include "tst_ScoringStages.moc"
