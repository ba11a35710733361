/*
 * Checks how UpdateVersion turns versions into numbers and compares them. compact writes the major
 * and minor parts side by side as digits and reads the result as one number, so 2.6 becomes 26 and
 * 2.10 becomes 210. local gives the running program's number and isNewer reads a version file's
 * text as a number and says whether it is above that. The cases show that blanks and line breaks
 * are skipped, trailing words are ignored, and text that does not start with a number is never
 * newer.
 */
#include "UpdateVersion.h"

#include <QTest>

class UpdateVersionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compactJoinsDigitStrings_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.6") << 2 << 6 << 26.0;
        // Because the digits are joined rather than weighed by place, 2.10 gives 210, which is
        // above 3.0's 30.
        QTest::newRow("2.10 is no place value") << 2 << 10 << 210.0;
        QTest::newRow("3.0") << 3 << 0 << 30.0;
        QTest::newRow("10.1") << 10 << 1 << 101.0;
    }
    void compactJoinsDigitStrings()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(double, expected);
        QCOMPARE(UpdateVersion::compact(major, minor), expected);
    }

    void runningProgramIs26()
    {
        QCOMPARE(UpdateVersion::local(), 26.0);
        QCOMPARE(UpdateVersion::titleLine(), QStringLiteral("TORV 2.6"));
    }

    // The version file against a program at 2.6.
    void versionFileAgainst26_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("newer");
        QTest::newRow("27") << "27" << true;
        QTest::newRow("27 after blanks and line breaks") << "  \r\n\t27" << true;
        QTest::newRow("27 then a word") << "27 beta" << true;
        QTest::newRow("27 with a line break") << "27\r\n" << true;
        QTest::newRow("blank inside the number") << "2 7" << true;
        // A version of 2.10 is published compact as 210, which is above 26.
        QTest::newRow("2.10 written compact") << "210" << true;
        QTest::newRow("26.5") << "26.5" << true;
        QTest::newRow("26") << "26" << false;
        QTest::newRow("3 is less than 26") << "3" << false;
        // A dotted version is read as a plain decimal, so "2.7" is 2.7, well below 26.
        QTest::newRow("2.7 is less than 26") << "2.7" << false;
        QTest::newRow("negative") << "-27" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "version 27" << false;
        // The text begins with '<', so no number is read and the page never counts as an update.
        QTest::newRow("error page") << "<html><body>404 Not Found</body></html>" << false;
    }
    void versionFileAgainst26()
    {
        QFETCH(QString, text);
        QFETCH(bool, newer);
        QCOMPARE(UpdateVersion::isNewer(text), newer);
    }
};

QTEST_APPLESS_MAIN(UpdateVersionTest)
#include "tst_UpdateVersion.moc"
