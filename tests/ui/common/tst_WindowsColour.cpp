/*
 * Checks WindowsColour conversions between QColor and a 32-bit colour value whose lowest byte
 * holds red. Values marked as system colours are resolved through the palette passed in, and each
 * data row names the role it expects to be read. The reverse conversion must not produce a value
 * that isSystemColour accepts.
 */
#include "WindowsColour.h"

#include <QtTest>

class TstWindowsColour : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toQColor_data();
    void toQColor();
    void fromQColorPutsRedLow();
};

void TstWindowsColour::toQColor_data()
{
    // Each role gets a distinct colour, so a row that read the wrong role would fail.
    QPalette palette;
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::WindowText, QColor(4, 5, 6));
    palette.setColor(QPalette::Window, QColor(7, 8, 9));
    palette.setColor(QPalette::Button, QColor(10, 11, 12));

    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("expected");
    // 0x00332211 is read from the low byte up: red 0x11, green 0x22, blue 0x33.
    QTest::newRow("red in the low byte") << palette << qint32(0x00332211) << QColor(0x11, 0x22, 0x33);
    QTest::newRow("black") << palette << qint32(0) << QColor(0, 0, 0);
    // The system window background is expected to come from the Base role, and the inactive border
    // from the Window role.
    QTest::newRow("system window background") << palette << qint32(0x80000005u) << QColor(1, 2, 3);
    QTest::newRow("system window text") << palette << qint32(0x80000008u) << QColor(4, 5, 6);
    QTest::newRow("system button face") << palette << qint32(0x8000000Fu) << QColor(10, 11, 12);
    QTest::newRow("system inactive border") << palette << qint32(0x8000000Bu) << QColor(7, 8, 9);
}

void TstWindowsColour::toQColor()
{
    QFETCH(QPalette, palette);
    QFETCH(qint32, value);
    QFETCH(QColor, expected);
    QCOMPARE(WindowsColour::toQColor(value, palette), expected);
}

void TstWindowsColour::fromQColorPutsRedLow()
{
    // Worked example: red 0x9A, green 0xA6, blue 0x26 packs to 0x0026A69A, with red lowest.
    QCOMPARE(WindowsColour::fromQColor(QColor(0x9A, 0xA6, 0x26)), qint32(0x0026A69A));
    QCOMPARE(WindowsColour::fromQColor(QColor(0, 0, 0)), qint32(0));
    // White packs to 0x00FFFFFF; its top byte is clear, so it must not read as a system colour.
    QVERIFY(!WindowsColour::isSystemColour(WindowsColour::fromQColor(QColor(255, 255, 255))));
}

QTEST_MAIN(TstWindowsColour)
#include "tst_WindowsColour.moc"
