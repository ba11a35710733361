/*
 * Checks FacetBar::length, which turns a base rate stored as text into an integer bar length and
 * takes a row label for its error messages. The passing rows cover the scale's anchors, rounding
 * between them, surrounding blanks and the limits of a 16-bit signed length. The failing rows must
 * report an error that names the row label.
 */
#include "FacetBar.h"

#include <QTest>

class tst_FacetBar : public QObject {
    Q_OBJECT

private slots:
    void lengths_data()
    {
        QTest::addColumn<QString>("baseRate");
        QTest::addColumn<int>("length");
        // The anchors of the facet report's scale.
        QTest::newRow("0") << "0" << 0;
        // Up to 60 the length is two per point: 30 gives 60 and 60 gives 120.
        QTest::newRow("30") << "30" << 60;
        QTest::newRow("60") << "60" << 120;
        // From 61 the length rises by roughly 7.4 per point: 61 gives 127, 75 gives 232 and 115
        // gives 529.
        QTest::newRow("61 starts the steep part") << "61" << 127;
        QTest::newRow("62") << "62" << 135;
        QTest::newRow("74") << "74" << 224;
        QTest::newRow("75") << "75" << 232;
        QTest::newRow("85") << "85" << 306;
        QTest::newRow("100") << "100" << 418;
        QTest::newRow("115") << "115" << 529;
        // Between 60 and 61 the gentle rule still holds; halves go to the even neighbour.
        QTest::newRow("60.5") << "60.5" << 121;
        // At two per point, 60.25 gives 120.5, which rounds to 120, and 60.75 gives 121.5, which
        // rounds to 122; both go to the even neighbour.
        QTest::newRow("60.25 half down to even") << "60.25" << 120;
        QTest::newRow("60.75 half up to even") << "60.75" << 122;
        QTest::newRow("stored text with blanks") << " 75 " << 232;
        // Below zero the two-per-point rule continues: -3 gives -6 and -16384 gives -32768, the
        // smallest 16-bit value.
        QTest::newRow("negative") << "-3" << -6;
        // 4448 lands exactly on 32767, the largest 16-bit signed value, so 4449 is the first value
        // that overflows.
        QTest::newRow("largest that fits") << "4448" << 32767;
        QTest::newRow("smallest that fits") << "-16384" << -32768;
    }
    void lengths()
    {
        QFETCH(QString, baseRate);
        QFETCH(int, length);
        const auto result = FacetBar::length(baseRate, QStringLiteral("1-1"));
        QVERIFY2(result.ok(), qPrintable(result.error()));
        QCOMPARE(result.value(), length);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("baseRate");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "BR";
        // Trailing text must make the whole value fail rather than letting the leading number be
        // read.
        QTest::newRow("number then text") << "75x";
        QTest::newRow("overflow at 4449") << "4449";
        QTest::newRow("overflow below") << "-16384.5";
        // 1e400 lies beyond the range of a double.
        QTest::newRow("huge") << "1e400";
    }
    void failures()
    {
        QFETCH(QString, baseRate);
        const auto result = FacetBar::length(baseRate, QStringLiteral("6A-2"));
        QVERIFY(!result.ok());
        // The message names the row so the user knows which base rate is at fault.
        QVERIFY2(result.error().contains(QStringLiteral("6A-2")), qPrintable(result.error()));
    }
};

QTEST_GUILESS_MAIN(tst_FacetBar)
#include "tst_FacetBar.moc"
