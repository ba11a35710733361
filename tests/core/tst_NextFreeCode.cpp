#include "NextFreeCode.h"
#include "NumberText.h"

#include <QTest>

class TestNextFreeCode : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nextFreeCode_data();
    void nextFreeCode();
    void hugeStartGivesUp();
};

// Codes are listed in the order they were added, earliest first, as a user would
// enter them; the function takes them newest first.
void TestNextFreeCode::nextFreeCode_data()
{
    QTest::addColumn<QStringList>("addedInOrder");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty register") << QStringList{} << QStringLiteral("1");
    QTest::newRow("1 2 3") << QStringList{"1", "2", "3"} << QStringLiteral("4");
    QTest::newRow("3 deleted from 1 2 3 4") << QStringList{"1", "2", "4"} << QStringLiteral("3");
    QTest::newRow("1 deleted from 1..5 is not handed out again")
        << QStringList{"2", "3", "4", "5"} << QStringLiteral("6");
    QTest::newRow("earliest code empty") << QStringList{"", "1", "2"} << QStringLiteral("3");
    QTest::newRow("earliest code not a number") << QStringList{"abc"} << QStringLiteral("1");
    // A code that is not a finite whole number counts as no number.
    QTest::newRow("earliest code too large to hold") << QStringList{"1e400", "1"} << QStringLiteral("2");
    QTest::newRow("earliest code a fraction") << QStringList{"2.5"} << QStringLiteral("1");
    QTest::newRow("earliest code too small to hold") << QStringList{"1e-400", "1"} << QStringLiteral("2");
    QTest::newRow("earliest code a whole number in exponent form") << QStringList{"3e1"} << QStringLiteral("31");
    QTest::newRow("earliest 7, later 1 to 6")
        << QStringList{"7", "1", "2", "3", "4", "5", "6"} << QStringLiteral("8");
    QTest::newRow("largest code plays no part") << QStringList{"1", "50"} << QStringLiteral("2");
    QTest::newRow("leading zero does not take the candidate") << QStringList{"4", "05"} << QStringLiteral("5");
    QTest::newRow("leading blank does not take the candidate") << QStringList{"4", " 5"} << QStringLiteral("5");
    QTest::newRow("earliest with blanks reads its number") << QStringList{" 9 "} << QStringLiteral("10");
    QTest::newRow("walks a long run of taken codes")
        << QStringList{"10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "20"} << QStringLiteral("21");
}

void TestNextFreeCode::nextFreeCode()
{
    QFETCH(QStringList, addedInOrder);
    QFETCH(QString, expected);
    QStringList newestFirst(addedInOrder.crbegin(), addedInOrder.crend());
    QCOMPARE(FindNextFreeCode(newestFirst), expected);
}

void TestNextFreeCode::hugeStartGivesUp()
{
    // Past exact whole numbers adding one changes nothing, so a taken candidate could
    // never be passed: the search must end and hand out nothing.
    const QString big = NumberText::text(1e16);
    QCOMPARE(FindNextFreeCode({big}), QString());
}

QTEST_APPLESS_MAIN(TestNextFreeCode)
#include "tst_NextFreeCode.moc"
