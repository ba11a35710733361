/*
 * Checks that NumberText reads and writes numbers the same way whatever the default locale is.
 * value reads the leading decimal number of a text, skipping blank, tab, CR and LF wherever they
 * fall, stopping at the first other character and giving 0 when no number starts the text. text
 * writes at most fifteen significant digits with a point and no grouping, and roundHalfEven sends
 * ties to the even neighbour. Both value and roundHalfEven are also held to never return a zero
 * with a minus sign.
 */
#include "NumberText.h"

#include <QLocale>
#include <QTest>

#include <cmath>

class NumberTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // initTestCase runs once before every other slot, so the Persian default locale is in force
    // for each data row and each test below.
    void initTestCase()
    {
        // Persian digits and separators must not leak into stored numbers.
        QLocale::setDefault(QLocale(QLocale::Persian, QLocale::Iran));
    }

    void value_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("one point zero") << "1.0" << 1.0;
        QTest::newRow("blanks around") << " 1 " << 1.0;
        // Blanks are skipped inside the number too, so the digits on both sides join: "1 2" reads
        // as 12.
        QTest::newRow("blank inside") << "1 2" << 12.0;
        QTest::newRow("tab and line feed inside") << "\t3\n4" << 34.0;
        QTest::newRow("trailing letters") << "2abc" << 2.0;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("exponent sign") << "25E-1" << 2.5;
        // An exponent mark with no digits after it is dropped and the mantissa stands, so "3e" and
        // "3e+" both give 3.
        QTest::newRow("exponent without digits") << "3e" << 3.0;
        QTest::newRow("exponent sign without digits") << "3e+" << 3.0;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("only blanks") << "   " << 0.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("lone sign") << "-" << 0.0;
        QTest::newRow("lone point") << "." << 0.0;
        QTest::newRow("negative") << "-7.25" << -7.25;
        QTest::newRow("plus sign") << "+4" << 4.0;
        QTest::newRow("sign then blank") << "- 5" << -5.0;
        // The comma ends the number, so only the "1" before it is read.
        QTest::newRow("comma is no separator") << "1,5" << 1.0;
        QTest::newRow("persian digits are no number") << QStringLiteral("۱۲") << 0.0;
        QTest::newRow("answer true") << "1" << 1.0;
        QTest::newRow("answer false") << "2" << 2.0;
        // Blank, tab, CR and LF are the only blanks; a no-break space ends the number.
        QTest::newRow("CR LF around") << "\r\n7\r\n" << 7.0;
        QTest::newRow("no-break space before") << QStringLiteral("\u00A07") << 0.0;
        QTest::newRow("no-break space after") << QStringLiteral("7\u00A08") << 7.0;
        // Too small to hold is 0, not an overflow; too large is infinite.
        QTest::newRow("underflow") << "1e-400" << 0.0;
        QTest::newRow("negative underflow") << "-1e-400" << 0.0;
        QTest::newRow("underflow with a long mantissa") << "12345e-330" << 0.0;
        // Four hundred zeros after the point put the one far below the smallest double, so the
        // result is 0, not an error.
        QTest::newRow("underflow by leading zeros") << "0." + QString(400, u'0') + "1" << 0.0;
        QTest::newRow("underflow by an endless exponent") << "1e-99999999999999999999" << 0.0;
        // 5e-324 is the smallest positive double, so it must come back as itself rather than as 0.
        QTest::newRow("smallest that holds") << "5e-324" << 5e-324;
        QTest::newRow("overflow") << "1e400" << HUGE_VAL;
        QTest::newRow("negative overflow") << "-1e400" << -HUGE_VAL;
        QTest::newRow("overflow by digits") << "1" + QString(400, u'0') << HUGE_VAL;
        // 421 digits make 1e420; the exponent takes ten off, which still leaves 1e410, past the
        // largest double near 1.8e308, so the result is infinite.
        QTest::newRow("overflow despite a negative exponent") << "1" + QString(420, u'0') + "e-10" << HUGE_VAL;
        // An exponent with twenty digits cannot fit in any integer type; it must still give
        // infinity instead of wrapping round to a small or negative exponent.
        QTest::newRow("overflow by an endless exponent") << "0.001e99999999999999999999" << HUGE_VAL;
    }
    void value()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double v = NumberText::value(text);
        QCOMPARE(v, expected);
        // A zero result must be +0: "-1e-400" gives 0 without a minus sign, while any nonzero
        // value passes by the second clause.
        QVERIFY(!std::signbit(v) || v != 0.0);
    }

    void text_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        // Negative zero prints without its sign.
        QTest::newRow("negative zero") << -0.0 << "0";
        QTest::newRow("whole") << 42.0 << "42";
        QTest::newRow("large whole has no grouping") << 1234567.0 << "1234567";
        QTest::newRow("negative") << -3.5 << "-3.5";
        QTest::newRow("fraction uses a point") << 0.25 << "0.25";
        // Two thirds cut to fifteen significant digits rounds its last digit up, giving
        // 0.666666666666667.
        QTest::newRow("fifteen significant digits") << 2.0 / 3.0 << "0.666666666666667";
        // In binary 0.1 + 0.2 is 0.30000000000000004; at fifteen significant digits the noise is
        // dropped and "0.3" is written.
        QTest::newRow("sum with binary noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("no trailing zeros") << 12.5000 << "12.5";
    }
    void text()
    {
        QFETCH(double, number);
        QFETCH(QString, expected);
        QCOMPARE(NumberText::text(number), expected);
    }

    void roundTrip()
    {
        // Each value fits in fifteen significant digits, so writing it and reading it back must
        // give exactly the same double.
        for (double v : {0.0, 1.0, -1.0, 201.5, 589.0, 115.0, 0.125, 1e-3})
            QCOMPARE(NumberText::value(NumberText::text(v)), v);
    }

    void roundHalfEven_data()
    {
        QTest::addColumn<double>("number");
        QTest::addColumn<double>("expected");
        QTest::newRow("4.5 to even 4") << 4.5 << 4.0;
        QTest::newRow("7.5 to even 8") << 7.5 << 8.0;
        QTest::newRow("-2.5 to even -2") << -2.5 << -2.0;
        // 0.5 is a tie between 0 and 1, and 0 is the even one.
        QTest::newRow("0.5 to 0") << 0.5 << 0.0;
        QTest::newRow("-0.5 to 0, not -0") << -0.5 << 0.0;
        QTest::newRow("below half") << 2.49 << 2.0;
        QTest::newRow("above half") << 2.51 << 3.0;
        QTest::newRow("negative above half") << -3.6 << -4.0;
        QTest::newRow("whole stays") << 6.0 << 6.0;
    }
    void roundHalfEven()
    {
        QFETCH(double, number);
        QFETCH(double, expected);
        const double r = NumberText::roundHalfEven(number);
        QCOMPARE(r, expected);
        // As in value, a zero that is rounded to must carry no minus sign, so -0.5 gives +0.
        QVERIFY(!std::signbit(r) || r != 0.0);
    }
};

QTEST_GUILESS_MAIN(NumberTextTest)
#include "tst_NumberText.moc"
