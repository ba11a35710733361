// What the user copies out of a message box is its text without the marks that lay its values
// out on screen, so that a copied path names the file; what they copy out of an edit field is
// what it holds, to the last character.

#include "Isolate.h"
#include "QtDialogs.h"
#include "SelfClosingNotice.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocumentFragment>

namespace {

const QList<QChar> kMarks{QChar(0x200E), QChar(0x2066), QChar(0x2068), QChar(0x2069)};

enum class Box { Message, Notice };

std::unique_ptr<QMessageBox> makeBox(Box kind, const QString& text)
{
    if (kind == Box::Notice)
        return selfClosingNoticeBox(nullptr, text);
    return QtDialogs::box(nullptr, text, QStringLiteral("خطا"), Dialogs::Icon::Critical);
}

QLabel* textOf(QMessageBox& box)
{
    return box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
}

// Selects the whole text by a drag of the mouse, from the right end of its first line to the
// left end of its last one.
void selectByDrag(QLabel& label)
{
    const QPoint from(label.width() - 1, 1);
    const QPoint to(0, label.height() - 1);
    QTest::mousePress(&label, Qt::LeftButton, {}, from);
    QTest::mouseMove(&label, to);
    QTest::mouseRelease(&label, Qt::LeftButton, {}, to);
}

// The marks in any form the clipboard offers; a form that is not text could hide them.
QString marksIn(const QMimeData& data)
{
    QString found;
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QStringLiteral("text/")))
            found += format + QStringLiteral(" is offered; ");
        const QString content = QString::fromUtf8(data.data(format));
        for (const QChar mark : kMarks) {
            if (content.contains(mark))
                found += QStringLiteral("%1 holds U+%2; ").arg(format).arg(mark.unicode(), 4, 16, QChar(u'0'));
        }
    }
    return found;
}

}  // namespace

Q_DECLARE_METATYPE(Box)

class CopyFromBoxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // Each row is a message as the program words it: shown with its value marked, and the
    // same words with the value as it is, which is what a copy of the whole text must hold.
    // The user selects the text with the mouse and presses Ctrl+C. Selecting alone hands the
    // same data to the X primary selection, which the offscreen platform has not.
    void copyHoldsNoMarks_data()
    {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("plain");

        const QString missing = QStringLiteral("فايل پشتيبان پيدا نشد:\n%1");
        const QString path = QStringLiteral("/home/clinic/پشتيبان ها/قديمي/gone.Torv");
        QTest::newRow("a path with two Persian folders")
            << Box::Message << missing.arg(Isolate::leftToRight(path)) << missing.arg(path);

        const QString notListed = QStringLiteral("آزمودني با كد %1 در فهرست آزمودني ها نيست.");
        const QString code = QStringLiteral("A12-7");
        QTest::newRow("a code mid-line")
            << Box::Message << notListed.arg(Isolate::firstStrong(code)) << notListed.arg(code);

        // A name with a zero-width non-joiner and a right-to-left mark of its own, which stay.
        const QString unanswered = QStringLiteral("%1  به سوالات زير پاسخ نداده است\n 5   17  ");
        const QString name = QStringLiteral("مهر\u200Cانگيز\u200F Ahmadi");
        QTest::newRow("a name in the notice")
            << Box::Notice << unanswered.arg(Isolate::firstStrong(name)) << unanswered.arg(name);
    }

    void copyHoldsNoMarks()
    {
        QFETCH(Box, box);
        QFETCH(QString, shown);
        QFETCH(QString, plain);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();

        const std::unique_ptr<QMessageBox> shownBox = makeBox(box, shown);
        shownBox->show();
        shownBox->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shownBox.get()));
        QLabel* label = textOf(*shownBox);
        QVERIFY(label);
        selectByDrag(*label);
        QCOMPARE(QApplication::focusWidget(), label);
        QTest::keySequence(label, QKeySequence::Copy);

        const QMimeData* copied = clipboard->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), plain);
        QVERIFY(copied->hasHtml());
        QCOMPARE(QTextDocumentFragment::fromHtml(copied->html()).toPlainText(), plain);
        const QString marks = marksIn(*copied);
        QVERIFY2(marks.isEmpty(), qPrintable(marks));
        // The box still shows its values marked.
        QVERIFY(label->text().contains(QChar(0x2069)));
    }

    // An edit field's copy is the user's own text: a left-to-right mark, a right-to-left mark
    // and a zero-width non-joiner stay, even while a box is open with its text selected.
    void fieldCopyKeepsEveryCharacter_data()
    {
        QTest::addColumn<bool>("severalLines");
        QTest::newRow("a one-line field") << false;
        QTest::newRow("a field of several lines") << true;
    }

    void fieldCopyKeepsEveryCharacter()
    {
        QFETCH(bool, severalLines);
        const QString typed = QStringLiteral("مهر\u200Cانگيز\u200F \u200E/home\u200E/پوشه");
        const auto box = QtDialogs::box(nullptr, QStringLiteral("فايل پشتيبان پيدا نشد:\n%1")
                                                     .arg(Isolate::leftToRight(QStringLiteral("/پوشه/a.Torv"))),
                                        QStringLiteral("خطا"), Dialogs::Icon::Critical);
        box->show();
        textOf(*box)->setSelection(0, 5);
        QVERIFY(textOf(*box)->hasSelectedText());

        std::unique_ptr<QWidget> field;
        if (severalLines)
            field = std::make_unique<QPlainTextEdit>(typed);
        else
            field = std::make_unique<QLineEdit>(typed);
        field->show();
        field->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(field.get()));
        field->setFocus();
        QTest::keySequence(field.get(), QKeySequence::SelectAll);
        QTest::keySequence(field.get(), QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), typed);
    }
};

QTEST_MAIN(CopyFromBoxTest)
#include "tst_CopyFromBox.moc"
