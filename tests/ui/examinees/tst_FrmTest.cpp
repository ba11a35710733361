/*
 * Exercises FrmTest, a window that presents one item at a time, with a number box, true and false
 * radio buttons, the item's text and Back, Next and Exit buttons. TestWindow seeds examinee "7"
 * with answer rows, opens the window, and finds its widgets by object name. Typing a number only
 * moves between items, while Back, Next and closing commit the pending choices to both answer
 * tables together. The window deletes itself on close, and the QPointer field is how the fixture
 * and the tests notice that.
 */
#include "FrmTest.h"
#include "TestEnv.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// These are the examinee code and the notice texts shown when a number falls below 1, goes above
// 160, or contains something other than digits.
const QString kCode = QStringLiteral("7");
const QString kStart = QStringLiteral("شروع");
const QString kEnd = QStringLiteral("پايان");
const QString kDigitsOnly = QStringLiteral("شما بايد عدد وارد كنيد");

// The on-screen test for one examinee whose answer rows exist, as the register opens it.
struct TestWindow {
    TestEnv env;
    // A QPointer becomes null once the window deletes itself, which WA_DeleteOnClose makes happen
    // on close.
    QPointer<FrmTest> w;

    // The answer rows are written before the window opens, empty by default, so both rows exist
    // when the window reads them.
    explicit TestWindow(const AnswerSheet& stored = {})
    {
        Examinee e;
        e.code = kCode;
        e.fullName = QStringLiteral("نگار");
        if (!env.db().examinees().add(e).ok() || !env.db().answers().write(kCode, stored).ok())
            qFatal("cannot prepare the examinee");
        open();
    }
    // Deletes a window still open at the end of a test. If the window has already closed, data()
    // is null and the delete does nothing.
    ~TestWindow() { delete w.data(); }

    void open()
    {
        // Each call makes a new window, which reads the stored answers afresh and starts at item
        // 1.
        w = new FrmTest(env.context, kCode, QStringLiteral("نگار"));
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }

    QLineEdit* box() const { return w->findChild<QLineEdit*>(QStringLiteral("TxtQN")); }
    QRadioButton* yes() const { return w->findChild<QRadioButton*>(QStringLiteral("RadioButton1")); }
    QRadioButton* no() const { return w->findChild<QRadioButton*>(QStringLiteral("RadioButton2")); }
    QString itemText() const { return w->findChild<QLabel*>(QStringLiteral("Label3"))->text(); }
    void press(const char* name) const { w->findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // Setting the text runs the box's change handling just as typing would. It moves to the item
    // without committing any pending choice.
    void go(int item) const { box()->setText(QString::number(item)); }
    void closeWindow() const
    {
        press("PushButtonExit");
        // Waits up to 2000 ms for the window to delete itself. Any pending choices have then been
        // committed on close.
        if (!QTest::qWaitFor([this] { return w.isNull(); }, 2000))
            qFatal("the window did not close");
    }
    AnswerSheet stored() const { return env.db().answers().read(kCode).value(); }
    // What the window shows: "1", "2" or "" for neither.
    QString shown() const
    {
        // Both buttons checked is reported as "both", so that state fails a comparison instead of
        // passing as one answer.
        if (yes()->isChecked() && no()->isChecked())
            return QStringLiteral("both");
        return yes()->isChecked() ? QStringLiteral("1") : no()->isChecked() ? QStringLiteral("2") : QString();
    }
    void breakWrites(const QString& table) const
    {
        QSqlQuery q(env.db().db());
        // Makes every UPDATE of the named table abort with "disk full". The trigger is always
        // named broken, so a second call on the same database would fail and stop the run.
        if (!q.exec(QStringLiteral("CREATE TRIGGER broken BEFORE UPDATE ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .arg(table)))
            qFatal("trigger failed");
    }
};

}  // namespace

class TestFrmTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnItemOne();
    void itemBoxCorrections_data();
    void itemBoxCorrections();
    void backAndNextAtTheEnds();
    void typedKeysAreDigitsOnly();
    void storedAnswerShown_data();
    void storedAnswerShown();
    void choicesGoToTheirColumns();
    void choicesSurviveMovesAndClose();
    void reactivationKeepsPendingChoices();
    void failedCommitIsShownAndChoiceKept();
    void unreadableAnswersAreNeverOverwritten();
};

void TestFrmTest::opensOnItemOne()
{
    TestWindow t;
    QCOMPARE(t.w->currentItem(), 1);
    QCOMPARE(t.box()->text(), QStringLiteral("1"));
    // The label shows item 1's text as read from the database, and opening the window shows no
    // dialog at all.
    QCOMPARE(t.itemText(), t.env.db().itemTexts().text(1).value());
    QVERIFY(!t.itemText().isEmpty());
    QCOMPARE(t.w->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("نام و نام خانوادگي آزمودني: نگار"));
    QCOMPARE(t.yes()->text(), QStringLiteral("درست"));
    QCOMPARE(t.no()->text(), QStringLiteral("غلط"));
    QCOMPARE(t.w->findChild<QPushButton*>(QStringLiteral("PushButtonBack"))->text(), QStringLiteral("قبلي"));
    QCOMPARE(t.w->findChild<QPushButton*>(QStringLiteral("PushButtonNext"))->text(), QStringLiteral("بعدي"));
    QCOMPARE(t.w->findChild<QPushButton*>(QStringLiteral("PushButtonExit"))->text(), QStringLiteral("بستن"));
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList());
}

void TestFrmTest::itemBoxCorrections_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("boxAfter");
    QTest::addColumn<QStringList>("notices");

    // Each row gives the text set into the box, the item it must end on, the box's text afterwards
    // and the notices shown. "042" goes to item 42 but keeps its own text, and a number too long
    // for an int still counts as past the end.
    QTest::newRow("cleared: item 1, no notice") << QString() << 1 << "1" << QStringList();
    QTest::newRow("0: start") << "0" << 1 << "1" << QStringList{kStart};
    QTest::newRow("000: start") << "000" << 1 << "1" << QStringList{kStart};
    QTest::newRow("1") << "1" << 1 << "1" << QStringList();
    QTest::newRow("100") << "100" << 100 << "100" << QStringList();
    QTest::newRow("101") << "101" << 101 << "101" << QStringList();
    QTest::newRow("160") << "160" << 160 << "160" << QStringList();
    QTest::newRow("161: end") << "161" << 160 << "160" << QStringList{kEnd};
    QTest::newRow("200: end") << "200" << 160 << "160" << QStringList{kEnd};
    QTest::newRow("very long number: end") << "99999999999999999999" << 160 << "160" << QStringList{kEnd};
    QTest::newRow("leading zero is the same item") << "042" << 42 << "042" << QStringList();
    QTest::newRow("pasted text: back to the item") << "12abc" << 5 << "5" << QStringList{kDigitsOnly};
    QTest::newRow("pasted column name: back to the item") << "1\" OR 1=1" << 5 << "5" << QStringList{kDigitsOnly};
}

void TestFrmTest::itemBoxCorrections()
{
    QFETCH(QString, text);
    QFETCH(int, item);
    QFETCH(QString, boxAfter);
    QFETCH(QStringList, notices);

    TestWindow t;
    // The test starts from item 5 so that a rejected text can be seen returning to it. The dialog
    // record is cleared so only this setText's notices count.
    t.go(5);
    t.env.dialogs->shown.clear();
    t.box()->setText(text);
    // Every dialog this produces must be a plain notice, never a message box.
    for (const FakeDialogs::Shown& shown : std::as_const(t.env.dialogs->shown))
        QCOMPARE(shown.kind, FakeDialogs::Shown::Kind::Notice);
    QCOMPARE(t.env.dialogs->takeTexts(), notices);
    QCOMPARE(t.w->currentItem(), item);
    QCOMPARE(t.box()->text(), boxAfter);
    QCOMPARE(t.itemText(), t.env.db().itemTexts().text(item).value());
}

void TestFrmTest::backAndNextAtTheEnds()
{
    TestWindow t;
    // The choice on item 1 is committed by Back even though Back then stops at item 1 with the
    // start notice.
    t.yes()->click();
    t.press("PushButtonBack");
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList{kStart});
    QCOMPARE(t.w->currentItem(), 1);
    QCOMPARE(t.stored()[0], QStringLiteral("1"));  // committed before the notice

    t.go(160);
    t.no()->click();
    t.press("PushButtonNext");
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList{kEnd});
    QCOMPARE(t.w->currentItem(), 160);
    QCOMPARE(t.stored()[159], QStringLiteral("2"));

    t.press("PushButtonBack");
    QCOMPARE(t.w->currentItem(), 159);
    // The second Next, at item 160, only shows the end notice again and stays there.
    t.press("PushButtonNext");
    t.press("PushButtonNext");
    QCOMPARE(t.w->currentItem(), 160);
}

void TestFrmTest::typedKeysAreDigitsOnly()
{
    TestWindow t;
    QLineEdit* box = t.box();
    box->selectAll();
    // "12" typed over the selected "1" moves to item 12. Backspace then leaves "1", and a second
    // Backspace empties the box, which is put back to "1" without a notice.
    QTest::keyClicks(box, QStringLiteral("12"));
    QCOMPARE(t.w->currentItem(), 12);
    QTest::keyClick(box, Qt::Key_Backspace);
    QCOMPARE(t.w->currentItem(), 1);
    QTest::keyClick(box, Qt::Key_Backspace);  // emptied: back to "1" without a notice
    QCOMPARE(t.w->currentItem(), 1);
    // Return adds nothing to the count. The three digits-only notices come from 'a', '-' and '.'.
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClicks(box, QStringLiteral("a"));
    QTest::keyClick(box, Qt::Key_Minus);
    QTest::keyClick(box, Qt::Key_Period);
    QCOMPARE(box->text(), QStringLiteral("1"));
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList(3, kDigitsOnly));
    // The "1" put back into the emptied box is selected: typing replaces it.
    QCOMPARE(box->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(box, QStringLiteral("45"));
    QCOMPARE(box->text(), QStringLiteral("45"));
    QCOMPARE(t.w->currentItem(), 45);
    // Typing past the last item: the notice, then the last item, selected as well.
    QTest::keyClicks(box, QStringLiteral("0"));
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList{kEnd});
    QCOMPARE(t.w->currentItem(), 160);
    QTest::keyClicks(box, QStringLiteral("7"));
    QCOMPARE(t.w->currentItem(), 7);
    // And a 0 typed over the number gives the first item, ready to be typed over.
    box->selectAll();
    // The "0" typed over the selection gives the start notice and a selected "1", which the "3"
    // then replaces.
    QTest::keyClicks(box, QStringLiteral("03"));
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList{kStart});
    QCOMPARE(box->text(), QStringLiteral("3"));
    QCOMPARE(t.w->currentItem(), 3);
}

void TestFrmTest::storedAnswerShown_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("1 is true") << "1" << "1";
    QTest::newRow("2 is false") << "2" << "2";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("0") << "0" << "";
    QTest::newRow("3") << "3" << "";
    QTest::newRow("text") << "x" << "";
    QTest::newRow("1 with blanks reads as 1") << " 1 " << "1";
}

void TestFrmTest::storedAnswerShown()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // Items 4 and 104 hold the value; the items before them hold both answers, so a
    // choice left over from the previous item would show.
    AnswerSheet sheet;
    sheet[2] = QStringLiteral("1");
    sheet[3] = stored;
    sheet[102] = QStringLiteral("2");
    sheet[103] = stored;
    // Index 2 is item 3 and index 102 is item 103. Next moves from each of these to the item
    // holding the tested value, so any choice the window fails to reset would show.
    TestWindow t(sheet);
    t.go(3);
    t.press("PushButtonNext");
    QCOMPARE(t.shown(), shown);
    t.go(103);
    t.press("PushButtonNext");
    QCOMPARE(t.shown(), shown);
    // Showing an answer never changes it.
    QCOMPARE(t.stored()[3], stored);
    QCOMPARE(t.stored()[103], stored);
}

void TestFrmTest::choicesGoToTheirColumns()
{
    TestWindow t;
    t.go(100);
    t.yes()->click();
    t.press("PushButtonNext");
    t.no()->click();
    t.closeWindow();

    QSqlQuery q(t.env.db().db());
    // Answers live in columns named after their item numbers and are keyed by "Code". Item 100 is
    // in the Answer table, while item 101 is in Answer2.
    QVERIFY(q.exec(QStringLiteral("SELECT \"100\" FROM \"Answer\" WHERE \"Code\" = '7'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
    QVERIFY(q.exec(QStringLiteral("SELECT \"101\", \"161\" FROM \"Answer2\" WHERE \"Code\" = '7'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2"));
    // The column "161" in Answer2 stays empty, so the choice on item 101 went only into column
    // "101".
    QVERIFY(q.value(1).toString().isEmpty());
}

void TestFrmTest::choicesSurviveMovesAndClose()
{
    TestWindow t;
    t.yes()->click();
    // Typing a number does not commit, and item 50 shows no choice of its own.
    t.go(50);  // typed number: no commit yet
    QVERIFY(t.stored()[0].isEmpty());
    QCOMPARE(t.shown(), QString());
    t.no()->click();
    t.go(1);
    // Going back keeps item 1's uncommitted choice. The following Next commits both pending
    // choices.
    QCOMPARE(t.shown(), QStringLiteral("1"));  // the pending choice is still there
    t.press("PushButtonNext");
    QCOMPARE(t.stored()[0], QStringLiteral("1"));
    QCOMPARE(t.stored()[49], QStringLiteral("2"));

    // Changing one's mind overwrites; a choice on an item of Answer2 survives closing.
    t.go(1);
    t.no()->click();
    t.go(140);
    t.yes()->click();
    t.closeWindow();
    const AnswerSheet stored = t.stored();
    QCOMPARE(stored[0], QStringLiteral("2"));
    QCOMPARE(stored[139], QStringLiteral("1"));
    QCOMPARE(stored[49], QStringLiteral("2"));

    // Opened again, the window starts at item 1 with what was stored.
    t.open();
    QCOMPARE(t.w->currentItem(), 1);
    QCOMPARE(t.shown(), QStringLiteral("2"));
}

void TestFrmTest::reactivationKeepsPendingChoices()
{
    TestWindow t;
    t.go(30);
    t.yes()->click();
    // A message box closing hands activation back to the window.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(t.w, &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(t.w, &activate);
    t.w->hide();
    t.w->show();
    // Neither the activation events nor hiding and showing the window reload the stored answers,
    // so the pending choice on item 30 still shows and is stored on close.
    QCOMPARE(t.w->currentItem(), 30);
    QCOMPARE(t.shown(), QStringLiteral("1"));
    t.closeWindow();
    QCOMPARE(t.stored()[29], QStringLiteral("1"));
}

void TestFrmTest::failedCommitIsShownAndChoiceKept()
{
    TestWindow t;
    t.breakWrites(QStringLiteral("Answer2"));
    t.no()->click();
    // Item 1 is in the Answer table, but its choice cannot be stored while the Answer2 write
    // fails, because both rows are written together.
    t.press("PushButtonNext");
    QCOMPARE(t.env.dialogs->shown.size(), 1);
    QCOMPARE(t.env.dialogs->shown.first().kind, FakeDialogs::Shown::Kind::Message);
    QVERIFY(t.env.dialogs->shown.first().text.contains(QStringLiteral("disk full")));
    // Both rows are written together: the Answer row was not changed either.
    QVERIFY(t.stored()[0].isEmpty());
    t.press("PushButtonBack");
    // After Back, item 1 still shows the choice that failed to commit.
    QCOMPARE(t.shown(), QStringLiteral("2"));

    QSqlQuery q(t.env.db().db());
    QVERIFY(q.exec(QStringLiteral("DROP TRIGGER broken")));
    t.env.dialogs->shown.clear();
    t.closeWindow();
    // Once the trigger is dropped, closing commits the kept choice without showing any dialog.
    QCOMPARE(t.env.dialogs->takeTexts(), QStringList());
    QCOMPARE(t.stored()[0], QStringLiteral("2"));
}

void TestFrmTest::unreadableAnswersAreNeverOverwritten()
{
    AnswerSheet sheet;
    sheet.fill(QStringLiteral("1"));
    TestWindow t(sheet);
    // The window the fixture opened is deleted first, so only the reopened window meets the
    // dropped table.
    delete t.w.data();
    // A table the window needs is gone: it cannot read the answers.
    QSqlQuery q(t.env.db().db());
    QVERIFY(q.exec(QStringLiteral("DROP TABLE \"Answer2\"")));
    t.open();
    // The reopened window cannot read the answers, so it shows one critical dialog and closes
    // itself. The Answer row must keep its "1"s afterwards.
    QTRY_VERIFY(t.w.isNull());
    QCOMPARE(t.env.dialogs->shown.size(), 1);
    QCOMPARE(t.env.dialogs->shown.first().icon, Dialogs::Icon::Critical);
    QVERIFY(q.exec(QStringLiteral("SELECT \"1\", \"100\" FROM \"Answer\" WHERE \"Code\" = '7'")) && q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmTest)
#include "tst_FrmTest.moc"
