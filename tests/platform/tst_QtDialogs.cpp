// The program's message boxes: each line in its own direction, and wide enough for the title
// that the title bar shows; the tests' stand-in records the same.

#include "BoxLayout.h"
#include "FakeDialogs.h"
#include "Isolate.h"
#include "MessageBoxLook.h"
#include "QtDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace {

struct Line {
    QString text;
    Qt::LayoutDirection direction;
    Qt::Alignment alignment;
};

// The lines of a box as its text lays them out.
QList<Line> shownLines(QMessageBox& box)
{
    const QTextEdit* text = BoxLayout::shownText(box);
    if (!text)
        return {};
    QList<Line> lines;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        lines << Line{block.text(), block.textDirection(), block.blockFormat().alignment() & Qt::AlignHorizontal_Mask};
    return lines;
}

const Qt::Alignment kRight = Qt::AlignRight | Qt::AlignAbsolute;
const Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignAbsolute;

}  // namespace

Q_DECLARE_METATYPE(Dialogs::Icon)
Q_DECLARE_METATYPE(Dialogs::Direction)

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
        // A screen reader reads the box as it opens by its text's name: the words, without the marks.
        const QAccessibleInterface* read = QAccessible::queryAccessibleInterface(BoxLayout::shownText(*box));
        QVERIFY(read);
        QCOMPARE(read->text(QAccessible::Name),
                 QStringLiteral("بازيابي انجام نشد:\nfile is not a database (code 26)\n\n@aramesh   <b>x</b> & y\n"
                                "تلفن: 021-8888-7777\nپشتيبان/backup.Torv\nعلي not found\n12 34"));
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

    // The box's own label, hidden, still measures the box, and the text in its place draws
    // what the label would have drawn, to the pixel: the same lines, broken at the same places,
    // in the same colour and place, over the box's own background.
    void drawnAsTheLabelWouldBe_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Dialogs::Icon>("icon");
        QTest::addColumn<Dialogs::Direction>("direction");
        const QString path = Isolate::leftToRight(QStringLiteral("/home/clinic/پشتيبان ها/قديمي/backup 1403.Torv"));
        QTest::newRow("one line beside an icon")
            << QStringLiteral("تفسير ذخيره شد") << Dialogs::Icon::Question << Dialogs::Direction::PerLine;
        QTest::newRow("a path in mid-sentence, no icon")
            << QStringLiteral("فايل انتخاب شده پيدا نشد: %1").arg(path) << Dialogs::Icon::None
            << Dialogs::Direction::PerLine;
        QTest::newRow("lines of both directions, an empty one")
            << QStringLiteral("بازيابي انجام نشد:\r\nfile is not a database (code 26)\r\n\r\n%1").arg(path)
            << Dialogs::Icon::Critical << Dialogs::Direction::PerLine;
        QTest::newRow("left to right")
            << QStringLiteral(": فايل شما\r\n\r\n/home/x/TORV.docx\r\n\r\n. ساخته شد") << Dialogs::Icon::Information
            << Dialogs::Direction::LeftToRight;
        QTest::newRow("wrapped at blanks")
            << QStringLiteral("اطلاعات فعلي برنامه تغيير نكرده است. ").repeated(12) << Dialogs::Icon::Warning
            << Dialogs::Direction::PerLine;
    }
    void drawnAsTheLabelWouldBe()
    {
        QFETCH(QString, text);
        QFETCH(Dialogs::Icon, icon);
        QFETCH(Dialogs::Direction, direction);
        const auto picture = [&](bool byLabel) {
            const auto box = QtDialogs::box(nullptr, text, QStringLiteral("خطا"), icon, Dialogs::Buttons::Ok, direction);
            if (byLabel) {
                delete BoxLayout::shownText(*box);
                box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->show();
            }
            box->show();
            return QTest::qWaitForWindowExposed(box.get()) ? box->grab().toImage() : QImage();
        };
        const QImage drawn = picture(false);
        QVERIFY(!drawn.isNull());
        QVERIFY(drawn == picture(true));
    }

    // A word wider than a box can grow: the box measures its label with the lines broken
    // anywhere, and its text breaks them so, to show the whole word in the room measured.
    void wordWiderThanTheBoxShowsWhole()
    {
        const QString id(300, u'0');
        const auto box = QtDialogs::box(
            nullptr, QStringLiteral("مقدار %1 در ستون ID تكراري است.").arg(Isolate::firstStrong(id)),
            QStringLiteral("خطا"), Dialogs::Icon::Warning);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        QVERIFY(text->document()->idealWidth() <= text->viewport()->width());
        QVERIFY(text->document()->size().height() <= text->viewport()->height());
        QVERIFY(text->document()->toPlainText().contains(id));
    }

    // The text takes the focus only by a click, as a label does: Tab goes round the buttons
    // alone, and with the text clicked and all of it selected, Return and Enter still press the
    // default button and Escape the one that cancels.
    void keysReachTheButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QMessageBox::StandardButton>("pressed");
        QTest::newRow("Return") << int(Qt::Key_Return) << QMessageBox::Yes;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << QMessageBox::Yes;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << QMessageBox::No;
    }
    void keysReachTheButtons()
    {
        QFETCH(int, key);
        QFETCH(QMessageBox::StandardButton, pressed);
        const auto box = QtDialogs::box(
            nullptr, QStringLiteral("فايل %1 جايگزين شود؟").arg(Isolate::leftToRight(QStringLiteral("/home/پوشه/a.Torv"))),
            QStringLiteral("پرسش"), Dialogs::Icon::Question, Dialogs::Buttons::YesNo);
        box->show();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(qobject_cast<QPushButton*>(QApplication::focusWidget()));
        }
        QTest::mouseClick(text->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keySequence(text, QKeySequence::SelectAll);
        QVERIFY(text->textCursor().hasSelection());

        QTest::keyClick(text, Qt::Key(key));
        QVERIFY(box->isHidden());
        QCOMPARE(box->standardButton(box->clickedButton()), pressed);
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
