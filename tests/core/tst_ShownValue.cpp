#include "ShownValue.h"

#include <QTest>

class TestShownValue : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortened_data();
    void shortened();
};

void TestShownValue::shortened_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    const QString clef = QStringLiteral("\U0001D11E");  // two halves in UTF-16
    const QChar ellipsis(0x2026);
    const QString a99(99, u'a');
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("100 characters, whole") << QString(100, u'a') << QString(100, u'a');
    QTest::newRow("101 characters, 99 and the mark") << QString(101, u'a') << a99 + ellipsis;
    QTest::newRow("a million characters") << QString(1000000, u'0') << QString(99, u'0') + ellipsis;
    QTest::newRow("100 characters of two halves each, whole") << clef.repeated(100) << clef.repeated(100);
    QTest::newRow("a character of two halves where the cut falls")
        << QString(98, u'a') + clef.repeated(3) << QString(98, u'a') + clef + ellipsis;
    QTest::newRow("Persian with a joiner")
        << QString(60, QChar(0x0646)) + QChar(0x200C) + QString(60, QChar(0x0645))
        << QString(60, QChar(0x0646)) + QChar(0x200C) + QString(38, QChar(0x0645)) + ellipsis;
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
}

void TestShownValue::shortened()
{
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QCOMPARE(ShownValue::shortened(value), shown);
}

QTEST_APPLESS_MAIN(TestShownValue)
#include "tst_ShownValue.moc"
