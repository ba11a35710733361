#include "ShownValue.h"

#include "BoxLayout.h"

#include <QTest>

class TestShownValue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortened_data();
    void shortened();
    void aValueWithATabReadsInOrderInARightToLeftLine_data();
    void aValueWithATabReadsInOrderInARightToLeftLine();
};

void TestShownValue::shortened_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QString clef = QStringLiteral("\U0001D11E");  // two halves in UTF-16
    const QChar ellipsis(0x2026);
    const QString a99(99, u'a');
    const auto a98 = [] { return QString(98, u'a'); };
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("100 characters, whole") << QString(100, u'a') << QString(100, u'a');
    QTest::newRow("101 characters, 99 and the mark") << QString(101, u'a') << a99 + ellipsis;
    QTest::newRow("a million characters") << QString(1000000, u'0') << QString(99, u'0') + ellipsis;
    QTest::newRow("100 characters of two halves each, whole") << clef.repeated(100) << clef.repeated(100);
    QTest::newRow("a character of two halves where the cut falls")
        << QString(98, u'a') + clef.repeated(3) << QString(98, u'a') + clef + ellipsis;
    // The non-joiner goes with the letter before it.
    QTest::newRow("Persian with a non-joiner")
        << QString(60, QChar(0x0646)) + QChar(0x200C) + QString(60, QChar(0x0645))
        << QString(60, QChar(0x0646)) + QChar(0x200C) + QString(39, QChar(0x0645)) + ellipsis;
    // A letter where the cut falls stays whole, with all that makes it one.
    const QString beh(98, QChar(0x0628));
    const QString behFatha = QStringLiteral("\u0628\u064E");
    QTest::newRow("a letter with a fatha where the cut falls")
        << beh + behFatha.repeated(3) << beh + behFatha + ellipsis;
    const QString flag = QStringLiteral("\U0001F1EE\U0001F1F7");  // two regional indicators
    QTest::newRow("a flag where the cut falls") << a98() + flag.repeated(3) << a98() + flag + ellipsis;
    const QString couple = QStringLiteral("\U0001F468\u200D\U0001F469");  // a man, a joiner, a woman
    QTest::newRow("emoji joined into one where the cut falls")
        << a98() + couple + QStringLiteral("bc") << a98() + couple + ellipsis;
    // As long as the layout would take to lay out, and a box as wide: the letter is cut.
    QTest::newRow("a letter with 100,000 marks")
        << QChar(0x0628) + QString(100000, QChar(0x064E)) << QChar(0x0628) + QString(31, QChar(0x064E)) + ellipsis;
    QTest::newRow("a letter with 100,000 marks after a name")
        << QStringLiteral("علي ") + QChar(0x0628) + QString(100000, QChar(0x064E)) + QStringLiteral("رضا")
        << QStringLiteral("علي ") + QChar(0x0628) + QString(31, QChar(0x064E)) + ellipsis;
    const QString tremolo = QStringLiteral("\U0001D167");  // a mark of two halves
    QTest::newRow("marks of two halves each past the bound, not parted")
        << u'x' + tremolo.repeated(50) << u'x' + tremolo.repeated(15) + ellipsis;
    // A half without its other half is one character, as the layout shows it.
    QTest::newRow("a lone half")
        << QString(QChar(0xD834)) + QString(100, u'a') << QString(QChar(0xD834)) + QString(98, u'a') + ellipsis;

    // One line, whatever ended a line or a paragraph in the value, each run of breaks a mark.
    const QChar mark(0x00B6);
    for (const char16_t* lineEnd : {u"\n", u"\r\n", u"\r", u"\u2029", u"\u2028", u"\u0085", u"\u001C", u"\u001E"}) {
        const QString end = QString::fromUtf16(lineEnd);
        QTest::addRow("a break of U+%04X%s", unsigned(end.at(end.size() - 1).unicode()), end.size() > 1 ? " after CR" : "")
            << QStringLiteral("نام") + end + QStringLiteral("نام خانوادگي") + end
            << QStringLiteral("نام") + mark + QStringLiteral("نام خانوادگي") + mark;
    }
    QTest::newRow("a thousand line feeds") << QString(1000, u'\n') << QString(mark);
    QTest::newRow("breaks of every kind in a run, counted as one character")
        << QString(98, u'a') + QStringLiteral("\r\n\u2029\n\u2028b") << QString(98, u'a') + mark + u'b';
    QTest::newRow("a run of breaks where the cut falls")
        << QString(99, u'a') + QString(1000, u'\n') + u'b' << QString(99, u'a') + ellipsis;
    QTest::newRow("a run of a million breaks, then a name")
        << QString(1000000, u'\n') + QStringLiteral("نام") << mark + QStringLiteral("نام");

    // A tab, U+000B and U+001F, each a blank, a run of them one blank.
    for (const char16_t part : {u'\t', u'\u000B', u'\u001F'}) {
        QTest::addRow("U+%04X inside a value", unsigned(part))
            << QStringLiteral("نام") + part + QStringLiteral("Ali") << QStringLiteral("نام Ali");
    }
    QTest::newRow("a run of tabs and their kin, then a break")
        << QStringLiteral("a\t\u000B\u001F\t\nb") << QStringLiteral("a ") + mark + u'b';
    QTest::newRow("a run of tabs where the cut falls") << a99 + QString(500, u'\t') + u'b' << a99 + ellipsis;
}

void TestShownValue::shortened()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(ShownValue::shortened(value), shown);
}

void TestShownValue::aValueWithATabReadsInOrderInARightToLeftLine_data()
{
    QTest::addColumn<QChar>("part");
    QTest::newRow("tab") << QChar(u'\t');
    QTest::newRow("U+000B") << QChar(0x000B);
    QTest::newRow("U+001F") << QChar(0x001F);
}

// Marked as it is shown, a value keeps the order it was typed in, on both sides of what was a
// tab: kept, the tab would put "Ali" on the other side of it.
void TestShownValue::aValueWithATabReadsInOrderInARightToLeftLine()
{
    QFETCH(QChar, part);
    const QString line = QStringLiteral("آزمودني %1 در فهرست نيست.")
                             .arg(ShownValue::marked(QStringLiteral("Rezaei") + part + QStringLiteral("Ali")));
    QString where;
    QVERIFY2(BoxLayout::standInOrder(line, {QStringLiteral("Rezaei"), QStringLiteral("Ali")}, &where), qPrintable(where));
}

QTEST_MAIN(TestShownValue)
#include "tst_ShownValue.moc"
