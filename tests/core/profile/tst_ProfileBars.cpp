/*
 * Checks ProfileBars::width, which turns a base rate into a bar width or into no value, against a
 * table of expected widths. It also checks that each axis mark lies exactly where a bar of that
 * base rate ends.
 */
#include "ProfileBars.h"

#include <QTest>

class tst_ProfileBars : public QObject {
    Q_OBJECT

private slots:
    void width_data()
    {
        QTest::addColumn<double>("baseRate");
        QTest::addColumn<double>("width");  // -1: the bar keeps what it had
        // Widths grow by 25 per point up to 60, by 100 per point from 61 to 75, by 150 up to 85
        // and by 50 up to 115, then stay at 6015; 61.5 gives 1650, but rates in the gaps 60–61,
        // 75–76 and 85–86, or below 0, give no width.
        const QList<std::pair<double, double>> rows = {
            {0, 0},       {30, 750},   {60, 1500},  {61, 1600},   {75, 3000},  {76, 3150},    {85, 4500},
            {86, 4550},   {115, 6000}, {116, 6015}, {250, 6015},  {115.5, 6015}, {61.5, 1650}, {-1, -1},
            {60.5, -1},   {75.5, -1},  {85.5, -1},  {-0.5, -1},
        };
        for (const auto& [v, w] : rows)
            QTest::addRow("%g", v) << v << w;
    }
    void width()
    {
        QFETCH(double, baseRate);
        QFETCH(double, width);
        const std::optional<float> got = ProfileBars::width(baseRate);
        if (width < 0) {
            QVERIFY2(!got, qPrintable(QString::number(*got)));
        } else {
            QVERIFY(got.has_value());
            QCOMPARE(*got, static_cast<float>(width));
        }
    }

    // Each axis mark stands where a bar of that base rate ends.
    void marksAreWhereBarsEnd()
    {
        // The loop expects kMarks and kMarkWidths to be paired by index, five entries each.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(*ProfileBars::width(ProfileBars::kMarks[i]), static_cast<float>(ProfileBars::kMarkWidths[i]));
    }
};

QTEST_APPLESS_MAIN(tst_ProfileBars)
#include "tst_ProfileBars.moc"
