/*
 * Checks the Persian calendar helpers against fixed dates. Day 0 is 1953-03-21, which is
 * 1332/01/01; DaysToPersianDate counts days from it, IsPersianLeapYear decides whether Esfand gets
 * a 30th day, and FormatPersianDate writes a date in one of five styles. Any date before that day
 * and any style outside 0 to 4 give an empty string. The cases pin the edges of months, of common
 * and leap years, and of weekday names.
 */
#include "PersianCalendar.h"

#include <QTest>

class PersianCalendarTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void format_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("expected");
        // The example day is also checked below as day 25799, 1402/8/17, so both ways of reaching
        // a date must agree.
        const QDate epoch(1953, 3, 21);
        const QDate example(2023, 11, 8);
        // Style 0 writes zero-padded month and day with slashes; style 4 writes them unpadded with
        // points.
        QTest::newRow("epoch style 0") << epoch << 0 << "1332/01/01";
        QTest::newRow("epoch style 4") << epoch << 4 << "1332.1.1";
        QTest::newRow("last day of a common year") << QDate(1954, 3, 20) << 0 << "1332/12/29";
        QTest::newRow("first day of the next year") << QDate(1954, 3, 21) << 0 << "1333/01/01";
        QTest::newRow("example style 0") << example << 0 << "1402/08/17";
        // Style 1 writes day, month name and year; style 2 puts the weekday name before an
        // unpadded numeric date; style 3 puts the weekday before the style 1 form.
        QTest::newRow("example style 1") << example << 1 << QStringLiteral("17 آبان 1402");
        QTest::newRow("example style 2") << example << 2 << QStringLiteral("چهارشنبه 1402/8/17");
        QTest::newRow("example style 3") << example << 3 << QStringLiteral("چهارشنبه 17 آبان 1402");
        QTest::newRow("example style 4") << example << 4 << "1402.8.17";
        QTest::newRow("last day of a leap year") << QDate(2025, 3, 20) << 0 << "1403/12/30";
        QTest::newRow("new year after a leap year") << QDate(2025, 3, 21) << 0 << "1404/01/01";
        // The first six months have 31 days each, 186 days in all, so offset 185 is 6/31 and
        // offset 186 opens month 7.
        QTest::newRow("day 185 is 6/31") << epoch.addDays(185) << 0 << "1332/06/31";
        QTest::newRow("day 186 is 7/1") << epoch.addDays(186) << 0 << "1332/07/01";
        QTest::newRow("epoch is a Saturday") << epoch << 2 << QStringLiteral("شنبه 1332/1/1");
        QTest::newRow("a Sunday") << QDate(2023, 11, 12) << 3 << QStringLiteral("يکشنبه 21 آبان 1402");
        QTest::newRow("unknown style") << example << 5 << "";
        QTest::newRow("negative style") << example << -1 << "";
        // The day before the epoch has no Persian date here, matching DaysToPersianDate(-1) giving
        // nothing.
        QTest::newRow("before the epoch") << QDate(1953, 3, 20) << 0 << "";
    }
    void format()
    {
        QFETCH(QDate, date);
        QFETCH(int, style);
        QFETCH(QString, expected);
        QCOMPARE(FormatPersianDate(date, style), expected);
    }

    void lateEveningIsTheSameDay()
    {
        const QDate day(2023, 11, 8);
        // Only the date part of the QDateTime counts, so a time just before midnight must not move
        // it to the next day.
        QCOMPARE(FormatPersianDate(QDateTime(day, QTime(23, 59, 59))), FormatPersianDate(QDateTime(day, QTime(0, 0))));
    }

    void daysToPersianDate()
    {
        QVERIFY(!DaysToPersianDate(-1).has_value());
        QCOMPARE(*DaysToPersianDate(0), (PersianDate{1332, 1, 1}));
        // 1332 is a common year of 365 days, so offsets 0 to 364 fill it and 365 is the first day
        // of 1333.
        QCOMPARE(*DaysToPersianDate(364), (PersianDate{1332, 12, 29}));
        QCOMPARE(*DaysToPersianDate(365), (PersianDate{1333, 1, 1}));
        QCOMPARE(*DaysToPersianDate(25799), (PersianDate{1402, 8, 17}));
        // 1403 is leap, so its last day is 12/30 and the next day opens 1404.
        QCOMPARE(*DaysToPersianDate(26297), (PersianDate{1403, 12, 30}));
        QCOMPARE(*DaysToPersianDate(26298), (PersianDate{1404, 1, 1}));
    }

    // The leap years the calendar has always produced up to 1436, and then no two in a row.
    void leapYears()
    {
        // Leap years here come every four or five years.
        const QList<int> leap{1333, 1337, 1342, 1346, 1350, 1354, 1358, 1362, 1366, 1370,
                              1375, 1379, 1383, 1387, 1391, 1395, 1399, 1403, 1408, 1412,
                              1416, 1420, 1424, 1428, 1432, 1436};
        for (int year = 1332; year <= 1436; ++year)
            QVERIFY2(IsPersianLeapYear(year) == leap.contains(year), qPrintable(QString::number(year)));
        QVERIFY(!IsPersianLeapYear(1437));
        // This range reaches before the epoch and past the listed years, and asks up to year 1500
        // through year + 1.
        for (int year = 1300; year < 1500; ++year)
            QVERIFY2(!(IsPersianLeapYear(year) && IsPersianLeapYear(year + 1)), qPrintable(QString::number(year)));
    }

    void yearBoundaryAround1437()
    {
        // 1436 is leap: its 30 Esfand exists and is followed by 1437/01/01; 1437 ends on the 29th.
        QDate d(1953, 3, 21);
        // No day number for 1436/12/30 is given, so it is found by stepping one day at a time from
        // the epoch.
        while (FormatPersianDate(d) != QLatin1String("1436/12/30"))
            d = d.addDays(1);
        QCOMPARE(FormatPersianDate(d.addDays(1)), QStringLiteral("1437/01/01"));
        // 1437 is a common year of 365 days: 365 days after 1436/12/30 is 1437/12/29, and 366 days
        // after is 1438/01/01.
        QCOMPARE(FormatPersianDate(d.addDays(365)), QStringLiteral("1437/12/29"));
        QCOMPARE(FormatPersianDate(d.addDays(366)), QStringLiteral("1438/01/01"));
    }
};

QTEST_GUILESS_MAIN(PersianCalendarTest)
#include "tst_PersianCalendar.moc"
