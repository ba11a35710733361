/*
 * Table-driven checks of BaseRateRules. They cover the weighted sum X of eleven raw scores and its
 * rounding, the band and the correction that X maps to, and the AD correction from how far EE and
 * FF exceed 84. They also cover the signed DD correction and the DC correction, which depends on
 * which initial base rates are highest. One test checks that X does not depend on the default
 * locale.
 */
#include "BaseRateRules.h"

#include <QLocale>
#include <QTest>

using BaseRateRules::XScales;

// Raw scores in the order 1, 2A, 2B, 3, 4, 5, 6A, 6B, 7, 8A, 8B.
Q_DECLARE_METATYPE(XScales)

class tst_BaseRateRules : public QObject {
    Q_OBJECT

private slots:
    void rawX_data()
    {
        // QTest can carry XScales as a column only because of the metatype declaration above.
        QTest::addColumn<XScales>("raw");
        QTest::addColumn<double>("expected");
        QTest::newRow("all zero") << XScales{} << 0.0;
        // The weights are 1.5 for 1 and 2A, 2 for 2B, 0.7 for 3, 4 and 7, 3 for 6B and 1 for the
        // rest: 1.5×35 + 2×9 + 0.7×88 + 28 + 18 + 3×10 + 19 + 22 = 249.1, which rounds to 249.
        QTest::newRow("worked example: 249.1") << XScales{20, 15, 9, 30, 25, 28, 18, 10, 33, 19, 22} << 249.0;
        // Brace initialisation leaves the remaining ten scores at zero.
        QTest::newRow("only scale 1: 1.5 rounds to 2") << XScales{1} << 2.0;
        // Halves round to the even neighbour, as 4.5 to 4, 7.5 to 8 and 8.5 to 8 show.
        QTest::newRow("r1 + r2A = 3: 4.5 to even 4") << XScales{1, 2} << 4.0;
        QTest::newRow("r1 + r2A = 5: 7.5 to even 8") << XScales{2, 3} << 8.0;
        QTest::newRow("r3 + r4 + r7 = 3: 2.1") << XScales{0, 0, 0, 1, 1, 0, 0, 0, 1} << 2.0;
        QTest::newRow("r3 + r4 + r7 = 5: 3.5 to 4") << XScales{0, 0, 0, 2, 2, 0, 0, 0, 1} << 4.0;
        // 45 x 0.7 is 31.499999999999996 in binary; its text form is 31.5, which rounds to 32.
        QTest::newRow("r3 + r4 + r7 = 45: 31.5 to 32") << XScales{0, 0, 0, 15, 15, 0, 0, 0, 15} << 32.0;
        QTest::newRow("r1 = 1, r3 + r4 + r7 = 10: 8.5 to 8") << XScales{1, 0, 0, 4, 3, 0, 0, 0, 3} << 8.0;
        QTest::newRow("2B weighs 2, 6B 3, the rest 1")
            << XScales{0, 0, 4, 0, 0, 1, 1, 5, 0, 1, 1} << 27.0;
        // 1.5×140 + 2×49 + 0.7×208 + 65 + 79 + 3×45 + 67 + 74 = 873.6, which rounds to 874.
        QTest::newRow("highest scores: 873.6") << XScales{71, 69, 49, 83, 62, 65, 79, 45, 63, 67, 74} << 874.0;
    }
    void rawX()
    {
        QFETCH(XScales, raw);
        QFETCH(double, expected);
        QCOMPARE(BaseRateRules::rawX(raw), expected);
    }

    // A regional format with "," as decimal separator must not cut the terms (249, not 248).
    void rawXIgnoresTheRegionalFormat()
    {
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const double x = BaseRateRules::rawX({20, 15, 9, 30, 25, 28, 18, 10, 33, 19, 22});
        // The default locale is restored before the comparison so that a failure cannot leave the
        // German format in place for later tests.
        QLocale::setDefault(before);
        QCOMPARE(x, 249.0);
    }

    void xBand_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("band");
        // From 210 the bands are ten wide: 210–219 is 1, 345 is 14 and 570–579 is 37; anything
        // below 210 is 0, and from 580 on the band stays at 38.
        const QList<std::pair<int, int>> rows = {{0, 0},    {209, 0},   {210, 1},   {219, 1},   {220, 2},
                                                  {345, 14}, {570, 37}, {579, 37}, {580, 38}, {874, 38}};
        for (const auto& [x, band] : rows)
            QTest::addRow("%d", x) << double(x) << band;
    }
    void xBand()
    {
        QFETCH(double, x);
        QFETCH(int, band);
        QCOMPARE(BaseRateRules::xBand(x), band);
    }

    void xCorrection_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("correction");
        // Up to 200 the correction is 0; above that it starts at 25 and falls step by step to 0 at
        // 275, stays 0 through 400, then turns negative from 401, reaching -24 at 585 and staying
        // there.
        const QList<std::pair<int, int>> rows = {
            {0, 0},    {200, 0},  {201, 25}, {202, 25}, {203, 24}, {205, 24}, {206, 23}, {209, 22},
            {271, 2},  {272, 1},  {274, 1},  {275, 0},  {400, 0},  {401, -1}, {408, -1}, {409, -2},
            {577, -23}, {584, -23}, {585, -24}, {589, -24}, {600, -24}, {874, -24}};
        for (const auto& [x, c] : rows)
            QTest::addRow("%d", x) << double(x) << c;
    }
    void xCorrection()
    {
        QFETCH(double, x);
        QFETCH(int, correction);
        QCOMPARE(BaseRateRules::xCorrection(x), correction);
    }

    void adCorrection_data()
    {
        QTest::addColumn<double>("ee");
        QTest::addColumn<double>("ff");
        QTest::addColumn<double>("sum");
        QTest::addColumn<int>("correction");
        // EE and FF each add only the part above 84, so 90 and 95 give 6 + 11 = 17, and a value at
        // or below 84 adds nothing.
        QTest::newRow("both 84") << 84.0 << 84.0 << 0.0 << 0;
        QTest::newRow("both low") << 10.0 << 60.0 << 0.0 << 0;
        QTest::newRow("EE 85") << 85.0 << 60.0 << 1.0 << 1;
        QTest::newRow("FF 85") << 60.0 << 85.0 << 1.0 << 1;
        QTest::newRow("sum 2") << 86.0 << 0.0 << 2.0 << 1;
        QTest::newRow("sum 3") << 87.0 << 0.0 << 3.0 << 2;
        QTest::newRow("sum 4") << 88.0 << 0.0 << 4.0 << 3;
        QTest::newRow("sum 5") << 89.0 << 0.0 << 5.0 << 4;
        QTest::newRow("sum 6") << 90.0 << 0.0 << 6.0 << 4;
        QTest::newRow("sum 7") << 91.0 << 0.0 << 7.0 << 5;
        QTest::newRow("sum 8") << 92.0 << 0.0 << 8.0 << 6;
        QTest::newRow("sum 10") << 94.0 << 0.0 << 10.0 << 7;
        QTest::newRow("sum 11") << 95.0 << 0.0 << 11.0 << 8;
        QTest::newRow("sum 12") << 96.0 << 0.0 << 12.0 << 9;
        QTest::newRow("sum 14") << 98.0 << 0.0 << 14.0 << 10;
        QTest::newRow("sum 15") << 99.0 << 0.0 << 15.0 << 11;
        QTest::newRow("sum 16") << 100.0 << 0.0 << 16.0 << 12;
        QTest::newRow("EE 90, FF 95: 17") << 90.0 << 95.0 << 17.0 << 13;
        QTest::newRow("sum 18") << 102.0 << 0.0 << 18.0 << 13;
        QTest::newRow("sum 19") << 103.0 << 0.0 << 19.0 << 14;
        QTest::newRow("sum 20") << 104.0 << 0.0 << 20.0 << 15;
        // The correction stops at 15, so sums of 20 and 40 give the same value.
        QTest::newRow("sum 40") << 104.0 << 104.0 << 40.0 << 15;
        // Fractional sums sit between whole-number steps: 2.5 and 3.5 keep the corrections of 2
        // and 3, 0.5 stays 0, and 19.5 already reaches the top value 15.
        QTest::newRow("fractional 2.5 takes the band of 2") << 86.5 << 0.0 << 2.5 << 1;
        QTest::newRow("fractional 3.5 takes the band of 3") << 87.5 << 0.0 << 3.5 << 2;
        QTest::newRow("fractional 0.5 is below 1") << 84.5 << 0.0 << 0.5 << 0;
        QTest::newRow("fractional 1.5 lies within 1 to 2") << 85.5 << 0.0 << 1.5 << 1;
        QTest::newRow("fractional 19.5 is above 19") << 103.5 << 0.0 << 19.5 << 15;
    }
    void adCorrection()
    {
        QFETCH(double, ee);
        QFETCH(double, ff);
        QFETCH(double, sum);
        QFETCH(int, correction);
        QCOMPARE(BaseRateRules::adExcessSum(ee, ff), sum);
        QCOMPARE(BaseRateRules::adCorrection(sum), correction);
    }

    void ddCorrection_data()
    {
        QTest::addColumn<double>("d");
        QTest::addColumn<int>("correction");
        // The correction follows the sign of d in steps of ten: magnitudes under 5 give 0, 5–14
        // give 1, 15–24 give 2, and 65 or more give 7; 4.5 is still 0 and 5.5 is 1.
        const QList<std::pair<double, int>> rows = {
            {0, 0},    {4, 0},    {-4, 0},   {5, 1},    {-5, -1},  {14, 1},   {15, 2},   {24, 2},
            {25, 3},   {34, 3},   {35, 4},   {44, 4},   {45, 5},   {54, 5},   {55, 6},   {64, 6},
            {65, 7},   {100, 7},  {-64, -6}, {-65, -7}, {-100, -7}, {4.5, 0},  {5.5, 1},  {-4.5, 0},
            {-5.5, -1}, {14.5, 1}, {2.5, 0}};
        for (const auto& [d, c] : rows)
            QTest::addRow("%g", d) << d << c;
    }
    void ddCorrection()
    {
        QFETCH(double, d);
        QFETCH(int, correction);
        QCOMPARE(BaseRateRules::ddCorrection(d), correction);
    }

    void dcCorrection_data()
    {
        QTest::addColumn<XScales>("initial");
        QTest::addColumn<int>("correction");
        //                          1   2A  2B  3   4   5   6A  6B  7   8A  8B
        QTest::newRow("4 alone") << XScales{50, 50, 50, 50, 90, 50, 50, 50, 50, 50, 50} << 4;
        QTest::newRow("5 alone") << XScales{50, 50, 50, 50, 50, 90, 50, 50, 50, 50, 50} << 4;
        QTest::newRow("7 alone") << XScales{50, 50, 50, 50, 50, 50, 50, 50, 90, 50, 50} << 4;
        QTest::newRow("2A alone") << XScales{50, 90, 50, 50, 50, 50, 50, 50, 50, 50, 50} << -4;
        QTest::newRow("2B alone") << XScales{50, 50, 90, 50, 50, 50, 50, 50, 50, 50, 50} << -4;
        QTest::newRow("8B alone") << XScales{50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 90} << -4;
        QTest::newRow("1 alone") << XScales{90, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50} << 0;
        QTest::newRow("3 alone") << XScales{50, 50, 50, 90, 50, 50, 50, 50, 50, 50, 50} << 0;
        QTest::newRow("6A alone") << XScales{50, 50, 50, 50, 50, 50, 90, 50, 50, 50, 50} << 0;
        QTest::newRow("6B alone") << XScales{50, 50, 50, 50, 50, 50, 50, 90, 50, 50, 50} << 0;
        QTest::newRow("8A alone") << XScales{50, 50, 50, 50, 50, 50, 50, 50, 50, 90, 50} << 0;
        // For tied top scores, the rows expect 0 when any tied scale belongs to the zero group,
        // otherwise -4 when any belongs to the negative group, otherwise +4.
        QTest::newRow("4 and 2A tie: -4") << XScales{50, 90, 50, 50, 90, 50, 50, 50, 50, 50, 50} << -4;
        QTest::newRow("2B and 8A tie: 0") << XScales{50, 50, 90, 50, 50, 50, 50, 50, 50, 90, 50} << 0;
        QTest::newRow("5, 8B and 3 tie: 0") << XScales{50, 50, 50, 90, 50, 90, 50, 50, 50, 50, 90} << 0;
        QTest::newRow("4, 5 and 7 tie: 4") << XScales{50, 50, 50, 50, 90, 90, 50, 50, 90, 50, 50} << 4;
        // When all eleven are equal, every scale is tied at the top, including zero-group ones, so
        // the result is 0.
        QTest::newRow("all equal: 0") << XScales{60, 60, 60, 60, 60, 60, 60, 60, 60, 60, 60} << 0;
    }
    void dcCorrection()
    {
        QFETCH(XScales, initial);
        QFETCH(int, correction);
        QCOMPARE(BaseRateRules::dcCorrection(initial), correction);
    }
};

QTEST_GUILESS_MAIN(tst_BaseRateRules)
#include "tst_BaseRateRules.moc"
