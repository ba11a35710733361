// The program's message boxes: each line in its own direction, and wide enough for the title
// that the title bar shows; the tests' stand-in records the same.

#include "FakeDialogs.h"
#include "Isolate.h"
#include "MessageBoxLook.h"
#include "QtDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

struct Line {
    QString text;
    Qt::LayoutDirection direction;
    Qt::Alignment alignment;
};

// The lines of a box as its label lays them out.
QList<Line> shownLines(QMessageBox& box)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || label->textFormat() != Qt::RichText)
        return {};
    QTextDocument document;
    document.setHtml(label->text());
    QList<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << Line{block.text(), block.textDirection(), block.blockFormat().alignment() & Qt::AlignHorizontal_Mask};
    return lines;
}

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute;

}  // namespace

class tst_QtDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        QApplication::setApplicationDisplayName(QStringLiteral("TORV"));
    }

    // A Persian reason with a library's English text under it, each right-aligned and in its
    // own direction; blanks, markup characters and empty lines kept as they are. A marked value
    // does not decide its line's direction; a line with no letter outside one reads right to
    // left, as the box does.
    void eachLineInItsOwnDirection()
    {
        const QString relative = Isolate::leftToRight(QStringLiteral("پشتيبان/backup.Torv"));
        const QString named = Isolate::firstStrong(QStringLiteral("علي")) + QStringLiteral(" not found");
        const QString text = QStringLiteral("بازيابي انجام نشد:\r\nfile is not a database (code 26)\r\n\r\n"
                                            "@aramesh   <b>x</b> & y\nتلفن: 021-8888-7777\n")
                             + relative + u'\n' + named + QStringLiteral("\n12 34");
        const auto box = QtDialogs::box(nullptr, text, QStringLiteral("خطا"), Dialogs::Icon::Critical);
        const QList<Line> lines = shownLines(*box);
        QCOMPARE(lines.size(), 8);
        const QList<Line> expected = {
            {QStringLiteral("بازيابي انجام نشد:"), Qt::RightToLeft, kRight},
            {QStringLiteral("file is not a database (code 26)"), Qt::LeftToRight, kRight},
            {QStringLiteral("\u00a0"), Qt::RightToLeft, kRight},
            {QStringLiteral("@aramesh   <b>x</b> & y"), Qt::LeftToRight, kRight},
            {QStringLiteral("تلفن: 021-8888-7777"), Qt::RightToLeft, kRight},
            {relative, Qt::RightToLeft, kRight},
            {named, Qt::LeftToRight, kRight},
            {QStringLiteral("12 34"), Qt::RightToLeft, kRight},
        };
        for (int i = 0; i < lines.size(); ++i) {
            QCOMPARE(lines[i].text, expected[i].text);
            QCOMPARE(lines[i].direction, expected[i].direction);
            QCOMPARE(lines[i].alignment, expected[i].alignment);
        }
    }

    // A box whose texts were written for left-to-right order shows every line that way.
    void leftToRightBox()
    {
        const auto box = QtDialogs::box(nullptr, QStringLiteral(": فايل شما\r\n\r\n/home/x/TORV.docx\r\n\r\n. ساخته شد"),
                                        QStringLiteral("پيام"), Dialogs::Icon::Information, Dialogs::Buttons::Ok,
                                        Dialogs::Direction::LeftToRight);
        const QList<Line> lines = shownLines(*box);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0].text, QStringLiteral(": فايل شما"));
        QCOMPARE(lines[4].text, QStringLiteral(". ساخته شد"));
        for (const Line& line : lines) {
            QCOMPARE(line.direction, Qt::LeftToRight);
            QCOMPARE(line.alignment, kLeft);
        }
    }

    // A short text under a title the box's own sizing would cut: the box is as wide as the
    // title bar's text with the program's name, plus room for its buttons, and the stand-in
    // records that width.
    void boxIsAsWideAsItsTitle_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("save") << QStringLiteral("ذخيره");
        QTest::newRow("examinee's name") << QStringLiteral("سيده فاطمه زهرا حسيني فيروزآبادي");
    }
    void boxIsAsWideAsItsTitle()
    {
        QFETCH(QString, title);
        const QString shownTitle = title + QStringLiteral(" \u2014 TORV");
        QCOMPARE(MessageBoxLook::titleBarText(title), shownTitle);
        const int needed = QFontMetrics(QApplication::font()).horizontalAdvance(shownTitle) + 160;

        FakeDialogs fake;
        static_cast<Dialogs&>(fake).message(nullptr, QStringLiteral("تفسير ذخيره شد"), title, Dialogs::Icon::None);
        QCOMPARE(fake.shown.size(), 1);
        QCOMPARE(fake.shown[0].minimumWidth, needed);
        QCOMPARE(fake.shown[0].direction, Dialogs::Direction::PerLine);

        const auto box = QtDialogs::box(nullptr, QStringLiteral("تفسير ذخيره شد"), title, Dialogs::Icon::None);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QVERIFY2(box->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(needed)));
    }
};

QTEST_MAIN(tst_QtDialogs)
#include "tst_QtDialogs.moc"
