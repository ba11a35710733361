/*
 * Checks AnswerEntry's two conversions between the text typed into an answer box and the stored
 * answer: 1 and 2 pass through both ways, while 0 or an empty box is stored as empty.
 */
#include "AnswerEntry.h"

#include <QTest>

class TestAnswerEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void storedFromEntry_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty box") << "" << "";
        QTest::newRow("0 is no answer") << "0" << "";
        QTest::newRow("1 true") << "1" << "1";
        QTest::newRow("2 false") << "2" << "2";
    }
    void storedFromEntry()
    {
        QFETCH(QString, entry);
        QFETCH(QString, stored);
        QCOMPARE(AnswerEntry::storedFromEntry(entry), stored);
    }

    void entryFromStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("1") << "1" << "1";
        QTest::newRow("2") << "2" << "2";
        // Reading back is lenient: a stored text whose leading number is 1 or 2 shows that digit,
        // despite a leading blank, a decimal point or trailing text, and anything else shows an
        // empty box.
        QTest::newRow("numeric 1 with blank") << " 1" << "1";
        QTest::newRow("numeric 2 as decimal") << "2.0" << "2";
        QTest::newRow("numeric 1 with trailing text") << "1x" << "1";
        QTest::newRow("0") << "0" << "";
        QTest::newRow("3") << "3" << "";
        QTest::newRow("1.5") << "1.5" << "";
        QTest::newRow("letter") << "T" << "";
        QTest::newRow("negative 1") << "-1" << "";
    }
    void entryFromStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entry);
        QCOMPARE(AnswerEntry::entryFromStored(stored), entry);
    }
};

QTEST_APPLESS_MAIN(TestAnswerEntry)
#include "tst_AnswerEntry.moc"
