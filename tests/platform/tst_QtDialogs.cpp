// The program's message boxes: each line in its own direction, and wide enough for the title
// that the title bar shows; the tests' stand-in records the same.

#include "BoxLayout.h"
#include "FakeDialogs.h"
#include "Isolate.h"
#include "MessageBoxLook.h"
#include "QtDialogs.h"

#include "BoxText.h"
#include "SelfClosingNotice.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QWheelEvent>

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

const QList<QChar> kMarks{QChar(0x200E), QChar(0x2066), QChar(0x2068), QChar(0x2069)};

// Every mark in what node and the nodes below it tell a screen reader, each named by where it is.
QStringList marksTold(QAccessibleInterface* node, const QString& where = QStringLiteral("box"))
{
    QStringList found;
    const auto look = [&](const QString& what, const QString& told) {
        for (const QChar mark : kMarks) {
            if (told.contains(mark))
                found << QStringLiteral("%1 %2: U+%3").arg(where, what).arg(mark.unicode(), 4, 16);
        }
    };
    look(QStringLiteral("name"), node->text(QAccessible::Name));
    look(QStringLiteral("value"), node->text(QAccessible::Value));
    look(QStringLiteral("description"), node->text(QAccessible::Description));
    if (QAccessibleTextInterface* text = node->textInterface())
        look(QStringLiteral("text"), text->text(0, text->characterCount()));
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* child = node->child(i))
            found << marksTold(child, where + u'/' + QString::number(i));
    }
    return found;
}

// Whether the box's OK, Yes or No buttons lie inside it, and it, with a title bar over it, on its
// screen.
QString offTheScreen(const QMessageBox& box)
{
    const QRect screen = box.screen()->availableGeometry();
    const QRect frame = box.frameGeometry();
    if (!screen.contains(frame) || frame.height() + 32 > screen.height())
        return QStringLiteral("the box, %1 x %2 at %3, %4, is not all on the screen")
            .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y());
    for (const QAbstractButton* button : box.buttons()) {
        if (!box.rect().contains(QRect(button->mapTo(&box, QPoint()), button->size())))
            return QStringLiteral("a button is outside the box");
    }
    return QString();
}

// A box of the program's on the screen, or null when it did not come up.
std::unique_ptr<QMessageBox> shownBox(const QString& text, const QString& title, Dialogs::Icon icon)
{
    auto box = QtDialogs::box(nullptr, text, title, icon);
    box->show();
    return QTest::qWaitForWindowExposed(box.get()) ? std::move(box) : nullptr;
}

// A refusal that names a path under a Persian folder.
const QString kMissingFile =
    QStringLiteral("فايل %1 پيدا نشد.").arg(Isolate::leftToRight(QStringLiteral("/home/پوشه/a.Torv")));

enum class Change { StyleAndPalette, Icon, CheckBox, DetailedText, InformativeText };

}  // namespace

Q_DECLARE_METATYPE(Change)

Q_DECLARE_METATYPE(Dialogs::Icon)
Q_DECLARE_METATYPE(Dialogs::Direction)

class tst_QtDialogs : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        QApplication::setApplicationDisplayName(QStringLiteral("TORV"));
        m_style = QApplication::style()->name();
        m_palette = QApplication::palette();
    }

    // A test that changes the style or the palette of the program sets them back.
    void cleanup()
    {
        if (QApplication::style()->name() != m_style)
            QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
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

    // To a screen reader the box is an alert named by its title, and its text one label of the
    // words without the marks, showing, with nothing below it and no text interface, that
    // stands where the box's own label would; the hidden label is none of the box's nodes, and
    // no node tells a mark.
    void readAsALabel_data()
    {
        QTest::addColumn<bool>("notice");
        QTest::newRow("a box") << false;
        QTest::newRow("the self-closing notice") << true;
    }
    void readAsALabel()
    {
        QFETCH(bool, notice);
        const QString path = QStringLiteral("/home/clinic/پشتيبان ها/قديمي/backup 1403.Torv");
        const QString name = QStringLiteral("مهر\u200Cانگيز\u200F Ahmadi");
        const QString shown = QStringLiteral("فايل %1 را نمي توان خواند.\n\nآزمودني %2 ثبت شده است.")
                                  .arg(Isolate::leftToRight(path), Isolate::firstStrong(name));
        const QString words = QStringLiteral("فايل %1 را نمي توان خواند.\n\nآزمودني %2 ثبت شده است.").arg(path, name);
        const QString title = notice ? kNoticeTitle : QStringLiteral("خطا");
        const auto box = notice ? selfClosingNoticeBox(nullptr, shown)
                                : QtDialogs::box(nullptr, shown, title, Dialogs::Icon::Critical);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));

        QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box.get());
        QVERIFY(read);
        QCOMPARE(read->role(), QAccessible::AlertMessage);
        QCOMPARE(read->text(QAccessible::Name), title);
        QTextEdit* text = BoxLayout::shownText(*box);
        QAccessibleInterface* message = QAccessible::queryAccessibleInterface(text);
        QVERIFY(message);
        QCOMPARE(message->role(), QAccessible::StaticText);
        QCOMPARE(message->text(QAccessible::Name), words);
        QVERIFY(!message->state().invisible);
        QCOMPARE(message->childCount(), 0);
        QVERIFY(!message->textInterface());
        QVERIFY(!message->editableTextInterface());

        const QObject* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QList<QObject*> children;
        for (int i = 0; i < read->childCount(); ++i)
            children << read->child(i)->object();
        QVERIFY(children.contains(text));
        QVERIFY(!children.contains(label));
        QCOMPARE(read->indexOfChild(message), int(children.indexOf(text)));
        const QStringList marks = marksTold(read);
        QVERIFY2(marks.isEmpty(), qPrintable(marks.join(QStringLiteral("; "))));
    }

    // Ctrl and the wheel over the text zoom nothing: the text keeps its font and the box its
    // picture.
    void ctrlWheelKeepsTheTextsSize()
    {
        const auto box = shownBox(kMissingFile, QStringLiteral("خطا"), Dialogs::Icon::Critical);
        QVERIFY(box);
        QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        const QFont font = text->font();
        const QImage before = box->grab().toImage();
        const QPointF at = QRectF(text->viewport()->rect()).center();
        for (const int notch : {120, 120, 120, -120}) {
            QWheelEvent wheel(at, text->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notch), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(text->viewport(), &wheel);
        }
        QCOMPARE(text->font(), font);
        QCOMPARE(text->document()->defaultFont(), font);
        QVERIFY(box->grab().toImage() == before);
    }

    // Whatever the style lets a message box's label do, the text's menu holds copy and select
    // all and nothing else, and both work: under the "Windows" style too, whose box label takes
    // no selection at all.
    void menuCopiesUnderEveryStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::newRow("Fusion") << QStringLiteral("Fusion");
        QTest::newRow("Windows") << QStringLiteral("Windows");
    }
    void menuCopiesUnderEveryStyle()
    {
        QFETCH(QString, style);
        QApplication::setStyle(style);
        QCOMPARE(QApplication::style()->name().toLower(), style.toLower());
        const QString path = QStringLiteral("/home/clinic/پشتيبان ها/a.Torv");
        const auto box = QtDialogs::box(nullptr, QStringLiteral("فايل پشتيبان پيدا نشد:\n%1").arg(Isolate::leftToRight(path)),
                                        QStringLiteral("خطا"), Dialogs::Icon::Critical);
        box->show();
        box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(box.get()));
        QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);

        const std::unique_ptr<QMenu> menu(text->createStandardContextMenu(text->viewport()->rect().center()));
        QVERIFY(menu);
        // An action shows its shortcut after a tab; the words are the translation's.
        const auto shortcutOf = [](const QAction* action) { return action->text().section(u'\t', 1); };
        QStringList shortcuts;
        QAction* copy = nullptr;
        QAction* selectAll = nullptr;
        const QString copyKeys = QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText);
        const QString allKeys = QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText);
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                continue;
            shortcuts << shortcutOf(action);
            if (shortcutOf(action) == copyKeys)
                copy = action;
            if (shortcutOf(action) == allKeys)
                selectAll = action;
        }
        QCOMPARE(shortcuts, (QStringList{copyKeys, allKeys}));

        // Copy is there greyed while nothing is selected; select all selects, and copy then copies.
        QVERIFY(!copy->isEnabled());
        QGuiApplication::clipboard()->clear();
        selectAll->trigger();
        QVERIFY(text->textCursor().hasSelection());
        const std::unique_ptr<QMenu> again(text->createStandardContextMenu(text->viewport()->rect().center()));
        const QList<QAction*> actions = again->actions();
        const auto copyAgain = std::find_if(actions.begin(), actions.end(), [&](QAction* action) { return shortcutOf(action) == copyKeys; });
        QVERIFY(copyAgain != actions.end() && (*copyAgain)->isEnabled());
        (*copyAgain)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("فايل پشتيبان پيدا نشد:\n") + path);

        // The same by the keys, after a selection by the mouse.
        QGuiApplication::clipboard()->clear();
        text->setTextCursor(QTextCursor(text->document()));
        const QTextBlock pathLine = text->document()->findBlockByNumber(1);
        const QRectF drawn = text->document()->documentLayout()->blockBoundingRect(pathLine);
        QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, drawn.center().toPoint());
        QVERIFY(text->textCursor().hasSelection());
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keySequence(text, QKeySequence::SelectAll);
        QTest::keySequence(text, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("فايل پشتيبان پيدا نشد:\n") + path);
    }

    // A box with an icon, open, that lays itself out anew: the text stays in the label's cell,
    // shown whole, the box as wide as its title, and in the colour of a new palette's window text.
    void textStaysInItsBox_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("a change of style, then of palette") << Change::StyleAndPalette;
        QTest::newRow("another icon") << Change::Icon;
        QTest::newRow("a check box") << Change::CheckBox;
        QTest::newRow("details") << Change::DetailedText;
        QTest::newRow("an informative text") << Change::InformativeText;
    }
    void textStaysInItsBox()
    {
        QFETCH(Change, change);
        const QString title = QStringLiteral("سيده فاطمه زهرا حسيني فيروزآبادي");
        const auto box = shownBox(kMissingFile, title, Dialogs::Icon::Warning);
        QVERIFY(box);
        QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        const QColor windowText(0x12, 0x34, 0x56);
        switch (change) {
        case Change::StyleAndPalette: {
            QApplication::setStyle(m_style.compare(QStringLiteral("Windows"), Qt::CaseInsensitive) == 0
                                       ? QStringLiteral("Fusion") : QStringLiteral("Windows"));
            QPalette palette = QApplication::palette();
            palette.setColor(QPalette::WindowText, windowText);
            palette.setColor(QPalette::Window, QColor(0xfa, 0xfa, 0xf0));
            QApplication::setPalette(palette);
            break;
        }
        case Change::Icon: box->setIcon(QMessageBox::Information); break;
        case Change::CheckBox: box->setCheckBox(new QCheckBox(QStringLiteral("ديگر نشان نده"))); break;
        case Change::DetailedText: box->setDetailedText(QStringLiteral("جزئيات")); break;
        case Change::InformativeText: box->setInformativeText(QStringLiteral("اطلاعات فعلي تغيير نكرده است.")); break;
        }
        QTest::qWait(50);

        auto* grid = qobject_cast<QGridLayout*>(box->layout());
        QVERIFY(grid);
        const QLabel* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const int textAt = grid->indexOf(text);
        QVERIFY(textAt >= 0);
        int row = 0, column = 0, rows = 0, columns = 0;
        int labelRow = 0, labelColumn = 0, labelRows = 0, labelColumns = 0;
        grid->getItemPosition(textAt, &row, &column, &rows, &columns);
        grid->getItemPosition(grid->indexOf(label), &labelRow, &labelColumn, &labelRows, &labelColumns);
        QCOMPARE(QList<int>({row, column, rows, columns}), QList<int>({labelRow, labelColumn, labelRows, labelColumns}));
        QVERIFY(text->isVisible());
        QCOMPARE(text->geometry(), label->geometry());
        QVERIFY(text->document()->size().height() <= text->viewport()->height());
        QVERIFY2(box->width() >= MessageBoxLook::minimumWidth(title),
                 qPrintable(QStringLiteral("%1 < %2").arg(box->width()).arg(MessageBoxLook::minimumWidth(title))));
        const QColor expected = change == Change::StyleAndPalette ? windowText : box->palette().color(QPalette::WindowText);
        QCOMPARE(text->palette().color(QPalette::Text), expected);
        QCOMPARE(text->palette().color(QPalette::Inactive, QPalette::Text), text->palette().color(QPalette::Inactive, QPalette::WindowText));
    }

    // Six sentences and a path wider than any box: the path breaks where it must, each
    // sentence only at a blank, and the box is as high as all the lines.
    void onlyAWordTooWideBreaksInside()
    {
        const QString sentences = QStringLiteral("اطلاعات فعلي برنامه تغيير نكرده است. ").repeated(6);
        const QString path = QStringLiteral("/home/clinic/") + QString(172, u'x');
        QCOMPARE(path.size(), 185);
        const auto box = shownBox(sentences + Isolate::leftToRight(path), QStringLiteral("خطا"), Dialogs::Icon::Warning);
        QVERIFY(box);
        const QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        const QTextBlock block = text->document()->firstBlock();
        const QString shown = block.text();
        QVERIFY(block.layout()->lineCount() > 2);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const int end = block.layout()->lineAt(i).textStart() + block.layout()->lineAt(i).textLength();
            if (end < sentences.size())
                QVERIFY2(shown.at(end - 1).isSpace(), qPrintable(QStringLiteral("line %1 ends in «%2»").arg(i).arg(shown.mid(end - 5, 5))));
        }
        QVERIFY(text->document()->size().height() <= text->viewport()->height());
        QCOMPARE(text->verticalScrollBar()->maximum(), 0);
    }

    // A text taller than the screen: the box stays on it with its buttons, and the text scrolls,
    // reached by Tab; all of the path is there, to the last line.
    void tallTextScrolls_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("a path of 200 line feeds")
            << QStringLiteral("/home/clinic/n9-lf200") + QString(200, u'\n') + QStringLiteral("end.Torv-wal");
        QTest::newRow("a path of 75 paragraph separators")
            << QStringLiteral("/home/clinic/n9-ps75") + QString(75, QChar::ParagraphSeparator) + QStringLiteral("end.Torv-wal");
        QTest::newRow("a path of 9,000 letters, no blank or break")
            << QStringLiteral("/home/clinic/") + QString(8978, u'x') + QStringLiteral("end.Torv-wal");
    }
    void tallTextScrolls()
    {
        QFETCH(QString, path);
        const auto box = shownBox(QStringLiteral("فايل انتخاب شده درست بسته نشده است:\n%1").arg(Isolate::leftToRight(path)),
                                  QStringLiteral("خطا"), Dialogs::Icon::Warning);
        QVERIFY(box);
        QTest::qWait(20);
        const QString off = offTheScreen(*box);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        QVERIFY(text->verticalScrollBar()->isVisible());
        QVERIFY(text->verticalScrollBar()->maximum() > 0);
        QVERIFY(text->document()->idealWidth() <= text->viewport()->width());
        QCOMPARE(text->focusPolicy(), Qt::StrongFocus);
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        QCOMPARE(text->verticalScrollBar()->value(), text->verticalScrollBar()->maximum());
        QVERIFY(text->document()->toPlainText().endsWith(QStringLiteral("end.Torv-wal\u2069")));
    }

private:
    QString m_style;
    QPalette m_palette;
};

QTEST_MAIN(tst_QtDialogs)
#include "tst_QtDialogs.moc"
