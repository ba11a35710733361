// What the user copies out of a message box is its text without the marks that lay its values
// out on screen, so that a copied path names the file; what they copy out of an edit field is
// what it holds, to the last character.

#include "BoxLayout.h"
#include "Isolate.h"
#include "QtDialogs.h"
#include "SelfClosingNotice.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextEdit>

namespace {

const QList<QChar> kMarks{QChar(0x200E), QChar(0x2066), QChar(0x2068), QChar(0x2069)};

enum class Box { Message, Notice };

std::unique_ptr<QMessageBox> makeBox(Box kind, const QString& text)
{
    if (kind == Box::Notice)
        return selfClosingNoticeBox(nullptr, text);
    return QtDialogs::box(nullptr, text, QStringLiteral("خطا"), Dialogs::Icon::Critical);
}

// Selects the whole text by a drag of the mouse, from the right end of its first line to the
// left end of its last one.
void selectByDrag(QTextEdit& text)
{
    QWidget* area = text.viewport();
    const QPoint from(area->width() - 1, 1);
    const QPoint to(0, area->height() - 1);
    QTest::mousePress(area, Qt::LeftButton, {}, from);
    QTest::mouseMove(area, to);
    QTest::mouseRelease(area, Qt::LeftButton, {}, to);
}

// Selects line of the text (all of it for -1), or on that line only from the start of from to
// the end of to, as the line is shown.
bool select(QTextEdit& text, int line, const QString& from, const QString& to)
{
    QTextCursor cursor = text.textCursor();
    if (line < 0) {
        cursor.select(QTextCursor::Document);
    } else {
        const QTextBlock block = text.document()->findBlockByNumber(line);
        const QString shown = block.text();
        const qsizetype start = from.isEmpty() ? 0 : shown.indexOf(from);
        const qsizetype end = to.isEmpty() ? shown.size() : shown.indexOf(to) + to.size();
        if (!block.isValid() || start < 0 || end < to.size())
            return false;
        cursor.setPosition(block.position() + int(start));
        cursor.setPosition(block.position() + int(end), QTextCursor::KeepAnchor);
    }
    text.setTextCursor(cursor);
    return cursor.hasSelection();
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

    // Each row selects a part of a box's text and copies it. Ctrl+C, the X primary selection
    // and a drag all take their data from the same place, the text's own copy of its
    // selection: plain text and HTML, nothing else, each holding the words as they are, without
    // the marks. A value's own zero-width non-joiner and right-to-left mark stay.
    void copyOfASelection_data()
    {
        QTest::addColumn<Box>("box");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("line");  // -1: the whole text
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("copied");

        const QString missing = QStringLiteral("فايل پشتيبان پيدا نشد:\n%1");
        const QString path = QStringLiteral("/home/clinic/پشتيبان ها/قديمي/gone.Torv");
        QTest::newRow("a line with a path of two Persian folders")
            << Box::Message << missing.arg(Isolate::leftToRight(path)) << 1 << QString() << QString() << path;
        QTest::newRow("a part of the path, across a Persian folder")
            << Box::Message << missing.arg(Isolate::leftToRight(path)) << 1 << QStringLiteral("clinic")
            << QStringLiteral("قديمي") << QStringLiteral("clinic/پشتيبان ها/قديمي");

        const QString unanswered = QStringLiteral("%1  به سوالات زير پاسخ نداده است\n 5   17  ");
        const QString name = QStringLiteral("مهر\u200Cانگيز\u200F Ahmadi");
        QTest::newRow("a name with a non-joiner and a right-to-left mark")
            << Box::Notice << unanswered.arg(Isolate::firstStrong(name)) << 0 << QString() << QString()
            << unanswered.arg(name).section(u'\n', 0, 0);

        const QString saved = QStringLiteral("تفسير ذخيره شد");
        QTest::newRow("a text without a mark") << Box::Message << saved << -1 << QString() << QString() << saved;

        const QString refused = QStringLiteral("بازيابي انجام نشد:\nفايل %1 را نمي توان خواند.\n%2\nآزمودني با كد %3");
        const QString code = QStringLiteral("A12-7");
        const QString library = QStringLiteral("file is not a database (code 26)");
        const QString spaced = QStringLiteral("/home/clinic/پشتيبان\u00a0ها/a.Torv");
        QTest::newRow("a path holding a no-break space")
            << Box::Message << missing.arg(Isolate::leftToRight(spaced)) << 1 << QString() << QString() << spaced;
        const QString gap = QStringLiteral("تفسير ذخيره نشد:\n\nfile is read only");
        QTest::newRow("an empty line") << Box::Message << gap << -1 << QString() << QString() << gap;
        QTest::newRow("the empty line alone")
            << Box::Notice << gap << 1 << QString() << QString() << QString();
        const QString tall = QStringLiteral("/home/clinic/n9-lf200") + QString(200, u'\n') + QStringLiteral("end.Torv-wal");
        QTest::newRow("a path of 200 line feeds, in a box that scrolls")
            << Box::Message << missing.arg(Isolate::leftToRight(tall)) << -1 << QString() << QString() << missing.arg(tall);
        QTest::newRow("several lines")
            << Box::Message
            << refused.arg(Isolate::leftToRight(path), Isolate::firstStrong(library), Isolate::firstStrong(code))
            << -1 << QString() << QString() << refused.arg(path, library, code);
    }

    void copyOfASelection()
    {
        QFETCH(Box, box);
        QFETCH(QString, shown);
        QFETCH(int, line);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, copied);
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();

        const std::unique_ptr<QMessageBox> shownBox = makeBox(box, shown);
        shownBox->show();
        QTextEdit* text = BoxLayout::shownText(*shownBox);
        QVERIFY(text);
        QVERIFY(select(*text, line, from, to));
        text->copy();

        const QMimeData* data = clipboard->mimeData();
        QVERIFY(data);
        QStringList formats = data->formats();
        formats.sort();
        QCOMPARE(formats, (QStringList{QStringLiteral("text/html"), QStringLiteral("text/plain")}));
        QCOMPARE(data->data(QStringLiteral("text/plain")), copied.toUtf8());
        const QString html = QString::fromUtf8(data->data(QStringLiteral("text/html")));
        for (const QChar mark : kMarks)
            QVERIFY2(!html.contains(mark), qPrintable(QString::number(mark.unicode(), 16)));
        QString htmlText = QTextDocumentFragment::fromHtml(html).toRawText();
        htmlText.replace(QChar::ParagraphSeparator, u'\n');
        QCOMPARE(htmlText, copied);
        // The box still shows its values marked.
        QCOMPARE(text->toPlainText().contains(QChar(0x2069)), shown.contains(QChar(0x2069)));
    }

    // The user selects the text with the mouse and presses Ctrl+C. Each row is a message as
    // the program words it: shown with its value marked, and the same words with the value as it
    // is, which is what a copy of the whole text must hold.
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
        QTextEdit* text = BoxLayout::shownText(*shownBox);
        QVERIFY(text);
        selectByDrag(*text);
        QCOMPARE(QApplication::focusWidget(), text);
        QTest::keySequence(text, QKeySequence::Copy);

        const QMimeData* copied = clipboard->mimeData();
        QVERIFY(copied);
        QCOMPARE(copied->text(), plain);
        QVERIFY(copied->hasHtml());
        QCOMPARE(QTextDocumentFragment::fromHtml(copied->html()).toPlainText(), plain);
        const QString marks = marksIn(*copied);
        QVERIFY2(marks.isEmpty(), qPrintable(marks));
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
        QTextEdit* text = BoxLayout::shownText(*box);
        QVERIFY(text);
        text->selectAll();
        QVERIFY(text->textCursor().hasSelection());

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
