// A copy out of a box on a real X server, made as a user makes it and read as another program
// reads it. The offscreen platform has no primary selection and no other programs; here the
// test starts its own X server (Xvfb), the box runs on Qt's xcb platform, x_session.py clicks,
// drags and presses keys through XTEST and counts every change of a selection's owner, and xclip
// reads and writes the selections.
//
// Each copy sets the clipboard or the primary selection once, with the text as it was typed, no
// mark in it, in plain text and HTML; another program's copy stays as that program put it.

#include "BoxLayout.h"
#include "Isolate.h"
#include "QtDialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QScreen>
#include <QTextEdit>

#include <csignal>
#include <cstdio>

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kLead = QStringLiteral("فايل پشتيبان پيدا نشد:");
const QString kPath = QStringLiteral("/home/clinic/پشتيبان ها/قديمي/gone.Torv");
const QList<QChar> kMarks{QChar(0x200E), QChar(0x2066), QChar(0x2068), QChar(0x2069)};

// How long another program may take to change a selection after the first change, before the
// change counts as the only one.
constexpr int kSettleMs = 300;
constexpr int kAnswerMs = 10000;

// A child that ends when the test does, however the test ends.
void endWithTheTest(QProcess& child)
{
    child.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

// The X server of the test: Xvfb on the first free display, with a screen as a laptop's.
class XServer {
public:
    XServer() = default;
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    ~XServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The display's name, once the server takes connections; empty when it did not start.
    QByteArray start()
    {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return {};
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(numberPipe[0]);
            const QByteArray fd = QByteArray::number(numberPipe[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1366x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(numberPipe[1]);
        // Xvfb writes its display's number there once it takes connections.
        QByteArray number;
        pollfd wait{numberPipe[0], POLLIN, 0};
        char c = 0;
        while (m_pid > 0 && poll(&wait, 1, kAnswerMs) == 1 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        return number.isEmpty() ? QByteArray() : ':' + number;
    }

private:
    pid_t m_pid = -1;
};

// The user's hand and the witness of the selections' owners (x_session.py).
class Hand {
public:
    Hand() = default;
    Hand(const Hand&) = delete;
    Hand& operator=(const Hand&) = delete;

    // It ends at the end of its input.
    ~Hand()
    {
        m_session.closeWriteChannel();
        if (!m_session.waitForFinished(kAnswerMs))
            m_session.kill();
        m_session.waitForFinished();
    }

    bool start()
    {
        endWithTheTest(m_session);
        m_session.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(TORV_X_SESSION)});
        return m_session.waitForStarted(kAnswerMs) && answer() == "ready";
    }

    // Says a command and returns its answer; empty if none came.
    QByteArray say(const QByteArray& command)
    {
        m_session.write(command + '\n');
        return answer();
    }

    // How many times each selection's owner changed since the last call: CLIPBOARD, PRIMARY;
    // -1 for each when the witness did not answer.
    std::pair<int, int> ownerChanges()
    {
        const QList<QByteArray> words = say("owners").split(' ');
        if (words.size() != 3 || words[0] != "owners")
            return {-1, -1};
        return {words[1].toInt(), words[2].toInt()};
    }

private:
    QByteArray answer()
    {
        QElapsedTimer clock;
        clock.start();
        while (!m_session.canReadLine() && clock.elapsed() < kAnswerMs && m_session.state() == QProcess::Running)
            m_session.waitForReadyRead(100);
        const QByteArray line = m_session.readLine().trimmed();
        if (line.isEmpty())
            qWarning("x_session.py: %s", m_session.readAllStandardError().constData());
        return line;
    }

    QProcess m_session;
};

// What another program gets from a selection in a form (target), as xclip reads it; "(nothing)"
// when it gets nothing. The test keeps its event loop turning meanwhile: the box's program is the
// one that answers.
QByteArray otherProgramReads(const char* selection, const char* target)
{
    QProcess xclip;
    endWithTheTest(xclip);
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                          QString::fromLatin1(selection), QStringLiteral("-t"),
                                          QString::fromLatin1(target)});
    QElapsedTimer clock;
    clock.start();
    while (xclip.state() != QProcess::NotRunning && clock.elapsed() < kAnswerMs)
        QTest::qWait(10);
    if (xclip.state() != QProcess::NotRunning || xclip.exitCode() != 0)
        return QByteArrayLiteral("(nothing)");
    return xclip.readAllStandardOutput();
}

QString marksIn(const QString& text)
{
    QString found;
    for (const QChar mark : kMarks) {
        if (text.contains(mark))
            found += QStringLiteral("U+%1 ").arg(mark.unicode(), 4, 16, QChar(u'0'));
    }
    return found;
}

enum class Selecting { TripleClick, SelectAll, Drag };

}  // namespace

Q_DECLARE_METATYPE(Selecting)

class CopyFromBoxOnX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(),
                 "xclip is missing: the test reads the selections with it (the xclip package)");
        QVERIFY2(m_hand.start(), "x_session.py did not start: python3-xlib and the X server's XTEST and XFIXES");
    }

    void init() { openBox(kPath); }

    void cleanup()
    {
        m_box.reset();
        QTest::qWait(50);
    }

    // The user selects with the mouse or Ctrl+A, which hands the selection to the primary
    // selection, then copies it with Ctrl+C. A triple click sets the primary selection twice,
    // as in any of Qt's texts: its second click selects a word, its third the line.
    void selectThenCopy_data()
    {
        QTest::addColumn<Selecting>("selecting");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("primaryChanges");
        QTest::newRow("a triple click on the path") << Selecting::TripleClick << kPath << 2;
        QTest::newRow("Ctrl+A") << Selecting::SelectAll << kLead + u'\n' + kPath << 1;
        QTest::newRow("a drag from inside the path to the text's start")
            << Selecting::Drag << kLead + QStringLiteral("\n/home/cl") << 1;
    }

    void selectThenCopy()
    {
        QFETCH(Selecting, selecting);
        QFETCH(QString, selected);
        QFETCH(int, primaryChanges);

        QSignalSpy primarySet(QGuiApplication::clipboard(), &QClipboard::selectionChanged);
        QVERIFY(select(selecting));
        QTRY_VERIFY_WITH_TIMEOUT(primarySet.count() >= primaryChanges, kAnswerMs);
        QTest::qWait(kSettleMs);
        QCOMPARE(m_hand.ownerChanges(), (std::pair{0, primaryChanges}));
        verifyOtherProgramsGet("PRIMARY", selected);

        QSignalSpy clipboardSet(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QCOMPARE(m_hand.say("keys Control_L c"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(clipboardSet.count() >= 1, kAnswerMs);
        QTest::qWait(kSettleMs);
        QCOMPARE(m_hand.ownerChanges(), (std::pair{1, 0}));
        verifyOtherProgramsGet("CLIPBOARD", selected);
        // The box still shows its value marked.
        QVERIFY(m_text->toPlainText().contains(QChar(0x2069)));
    }

    // While the path's line is selected in the box, another program puts the same line on a
    // selection, marks and all, as a user copies it from a document: it stays as it was put.
    void anotherProgramsCopyStays_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::newRow("clipboard") << QStringLiteral("clipboard");
        QTest::newRow("primary") << QStringLiteral("primary");
    }

    void anotherProgramsCopyStays()
    {
        QFETCH(QString, selection);
        QVERIFY(select(Selecting::TripleClick));
        QTRY_VERIFY_WITH_TIMEOUT(m_text->textCursor().hasSelection(), kAnswerMs);
        QTest::qWait(kSettleMs);
        QVERIFY(m_hand.ownerChanges().first >= 0);

        const QByteArray theirs = Isolate::leftToRight(kPath).toUtf8();
        QProcess xclip;
        endWithTheTest(xclip);
        xclip.start(QStringLiteral("xclip"), {QStringLiteral("-i"), QStringLiteral("-quiet"),
                                              QStringLiteral("-selection"), selection});
        xclip.write(theirs);
        xclip.closeWriteChannel();
        const bool clipboard = selection == QStringLiteral("clipboard");
        QTRY_VERIFY_WITH_TIMEOUT(clipboard ? !QGuiApplication::clipboard()->ownsClipboard()
                                           : !QGuiApplication::clipboard()->ownsSelection(),
                                 kAnswerMs);
        QTest::qWait(kSettleMs);
        const std::pair<int, int> theirsOnly = clipboard ? std::pair{1, 0} : std::pair{0, 1};
        QCOMPARE(m_hand.ownerChanges(), theirsOnly);
        QCOMPARE(otherProgramReads(clipboard ? "clipboard" : "primary", "UTF8_STRING"), theirs);
        xclip.kill();
        xclip.waitForFinished();
    }

    // A refusal naming a path of 200 line feeds, in a box no taller than the screen whose text
    // scrolls: a click in the text and Ctrl+A select all of it, and Ctrl+C copies the path with
    // its line breaks as they are.
    void selectAllOfATallBox()
    {
        const QString path = QStringLiteral("/home/clinic/n9-lf200") + QString(200, u'\n') + QStringLiteral("end.Torv-wal");
        openBox(path);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(m_text->verticalScrollBar()->isVisible());
        QVERIFY(m_box->frameGeometry().bottom() < m_box->screen()->availableGeometry().bottom());

        QSignalSpy clipboardSet(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QVERIFY(select(Selecting::SelectAll));
        QTRY_VERIFY_WITH_TIMEOUT(m_text->textCursor().hasSelection(), kAnswerMs);
        QCOMPARE(m_hand.say("keys Control_L c"), QByteArray("ok"));
        QTRY_VERIFY_WITH_TIMEOUT(clipboardSet.count() >= 1, kAnswerMs);
        QTest::qWait(kSettleMs);
        QCOMPARE(m_hand.ownerChanges().first, 1);
        verifyOtherProgramsGet("CLIPBOARD", kLead + u'\n' + path);
    }

private:
    // The refusal of a missing file at path, open and active, in place of the one open before.
    void openBox(const QString& path)
    {
        m_box = QtDialogs::box(nullptr, kLead + u'\n' + Isolate::leftToRight(path), QStringLiteral("خطا"),
                               Dialogs::Icon::Critical);
        m_box->show();
        m_box->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_box.get()));
        m_text = BoxLayout::shownText(*m_box);
        QVERIFY(m_text);
        QVERIFY(m_hand.ownerChanges().first >= 0);
    }

    // Selects so on the box's text, with the hand; whether the hand did it.
    bool select(Selecting selecting)
    {
        const auto at = [this](const QPointF& inText) {
            const QPoint point = m_text->viewport()->mapToGlobal(inText.toPoint());
            return QByteArray::number(point.x()) + ' ' + QByteArray::number(point.y());
        };
        const QRectF path = lineRect(1);
        switch (selecting) {
        case Selecting::TripleClick:
            return m_hand.say("click " + at(path.center()) + " 3") == "ok";
        case Selecting::SelectAll:
            // A click puts the focus in the text, and selects nothing.
            return m_hand.say("click " + at(path.topLeft() + QPointF(2, 2)) + " 1") == "ok"
                   && m_hand.say("keys Control_L a") == "ok";
        case Selecting::Drag: {
            // From inside the path, in the middle of "clinic", to the right end of the first
            // line, where the text starts.
            const QTextBlock block = m_text->document()->findBlockByNumber(1);
            const int inside = int(block.text().indexOf(QStringLiteral("clinic"))) + 2;
            const QPointF from(lineRect(1, false).left() + block.layout()->lineAt(0).cursorToX(inside), path.center().y());
            const QRectF first = lineRect(0);
            return m_hand.say("drag " + at(from) + ' ' + at(QPointF(first.right() - 1, first.center().y()))) == "ok";
        }
        }
        return false;
    }

    // Where a line of the text is drawn, in the text's viewport: its words, or all of its block.
    QRectF lineRect(int number, bool words = true) const
    {
        const QTextBlock block = m_text->document()->findBlockByNumber(number);
        const QRectF blockRect = m_text->document()->documentLayout()->blockBoundingRect(block);
        return words ? block.layout()->lineAt(0).naturalTextRect().translated(blockRect.topLeft()) : blockRect;
    }

    // Another program reads the selection: the text as typed, plain and in HTML, and no form
    // that could carry the marks unseen.
    void verifyOtherProgramsGet(const char* selection, const QString& selected)
    {
        const QByteArray targets = otherProgramReads(selection, "TARGETS");
        QVERIFY2(targets.contains("text/html"), targets.constData());
        QVERIFY2(!targets.contains("opendocument"), targets.constData());
        QCOMPARE(otherProgramReads(selection, "UTF8_STRING"), selected.toUtf8());
        const QString htmlText = QString::fromUtf8(otherProgramReads(selection, "text/html"));
        QVERIFY2(marksIn(htmlText).isEmpty(), qPrintable(marksIn(htmlText)));
        QCOMPARE(QTextDocumentFragment::fromHtml(htmlText).toPlainText(), selected);
    }

    Hand m_hand;
    std::unique_ptr<QMessageBox> m_box;
    QTextEdit* m_text = nullptr;
};

int main(int argc, char** argv)
{
    XServer server;
    const QByteArray display = server.start();
    if (display.isEmpty()) {
        std::fprintf(stderr, "Xvfb did not start (the xvfb package)\n");
        return 1;
    }
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    CopyFromBoxOnX11 test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CopyFromBoxOnX11.moc"
