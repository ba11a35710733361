/*
 * Exercises the answer-sheet window FrmPasoch through its widgets, the way a user at the keyboard
 * would. Each test builds its own TestEnv and seeds examinees and answer rows through the database
 * API. It opens the window through Sheet, picks an examinee in the grid, and drives the 160 boxes
 * with simulated keys and clicks. It then reads back what was committed, to check when answers are
 * written: on every fifth change, on Save, on picking another examinee and on close. Sheet finds
 * every widget by object name, so these tests depend on the form's names as they stand.
 */
#include "FrmPasoch.h"

#include "TestEnv.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// The text of the notice a successful Save shows; tests compare it against the fake dialogs'
// record.
const QString kSaved = QStringLiteral("ذخيره شد");

// Sets fixed values in the alter and geschlecht fields so only code and name vary between tests.
// Any failure stops the whole run with qFatal, because no later check would mean anything. It
// returns the code so a call can be used inline.
QString addExaminee(TestEnv& env, const QString& code, const QString& name)
{
    Examinee e;
    e.code = code;
    e.fullName = name;
    e.alter = QStringLiteral("15");
    e.geschlecht = QStringLiteral("پسر");
    const auto added = env.db().examinees().add(e);
    if (!added.ok())
        qFatal("cannot add examinee: %s", qPrintable(added.error()));
    return code;
}

// Reads what the database holds, not what the boxes show, so comparing it shows whether a commit
// has happened yet. AnswerSheet is indexed from 0: item n sits at index n-1, so box 5 is
// stored[4].
AnswerSheet stored(TestEnv& env, const QString& code)
{
    const auto sheet = env.db().answers().read(code);
    if (!sheet.ok())
        qFatal("cannot read answers: %s", qPrintable(sheet.error()));
    return sheet.value();
}

// The window, shown and active, so focus moves as it does for a user.
struct Sheet {
    // Waiting for activation matters because type() sends keys to QApplication::focusWidget(),
    // which stays null in an inactive window. A timeout only warns, so the test's own checks
    // report the failure.
    explicit Sheet(TestEnv& env) : window(env.context)
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("answer sheet did not become active");
    }
    // The window is closed only if still visible, because closing commits pending answers and
    // several tests have already closed it themselves.
    ~Sheet()
    {
        if (window.isVisible())
            window.close();
    }

    // Each accessor looks its widget up again on every call. findChild returns null when no child
    // has that object name.
    QTableWidget* grid() { return window.findChild<QTableWidget*>(QStringLiteral("DataGrid1")); }
    QFrame* frame() { return window.findChild<QFrame*>(QStringLiteral("Frame1")); }
    QGroupBox* waitBox() { return window.findChild<QGroupBox*>(QStringLiteral("GroupBox1")); }
    QLabel* nameLine() { return window.findChild<QLabel*>(QStringLiteral("Label2(0)")); }
    // Items are numbered from 1, so box(1) to box(160) match the object names "Txt1(1)" to
    // "Txt1(160)".
    QLineEdit* box(int item) { return window.findChild<QLineEdit*>(QStringLiteral("Txt1(%1)").arg(item)); }
    QPushButton* button(const char* name) { return window.findChild<QPushButton*>(QLatin1String(name)); }

    // Picks the examinee shown in a row of the list and waits for the sheet.
    bool pick(int row)
    {
        // Choosing a cell is what starts the pick. The sheet appears only after a wait, so this
        // polls for up to 2000 ms and returns false if the frame never shows.
        grid()->setCurrentCell(row, 0);
        return QTest::qWaitFor([this] { return frame()->isVisible(); }, 2000);
    }
    // Presses a key in the box that has the focus, as a user typing along the sheet would.
    void type(char key)
    {
        // Keys go to whichever box has the focus, not to a fixed box, because the window moves the
        // focus on after each accepted key. A run of type() calls therefore fills consecutive
        // boxes.
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QTest::keyClick(focused, key);
    }

    // Held by value inside Sheet, so the window lives exactly as long as the helper and is
    // destroyed right after the destructor's close.
    FrmPasoch window;
};

}  // namespace

// QTEST_MAIN runs each private slot as one test case, in declaration order. A slot ending in _data
// supplies the rows for the slot of the same name.
class TestFrmPasoch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pickShowsOnlyThePickedExamineesAnswersAfterTheWait();
    void sheetIsLaidOutLikeThePaperWithItsTexts();
    void opensAtItsFullSizeWhichFitsALaptopScreen();
    void missingAnswerRowsAreCreatedEmpty();
    void keysAdvanceAndOnlyDigitsZeroToTwoPass();
    void deleteAndBackspaceClearAnAnswer_data();
    void deleteAndBackspaceClearAnAnswer();
    void aClearedBoxCountsAsAChange();
    void everyFifthChangeCommitsBothRows();
    void typingAll160AndClosingStoresAll160();
    void pickingAnotherExamineeCommitsTheFirst();
    void saveShowsNoticeOrReportsFailure();
    void takesThemeColours();
};

void TestFrmPasoch::pickShowsOnlyThePickedExamineesAnswersAfterTheWait()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي رضايي"));
    addExaminee(env, QStringLiteral("2"), QStringLiteral("مريم احمدي"));
    // Index 99 is item 100 and index 100 is item 101, which puts the last two seeded values on
    // either side of the split between the two answer rows.
    AnswerSheet answers;
    answers[0] = QStringLiteral("1");
    answers[1] = QStringLiteral("2");
    answers[2] = QStringLiteral("7");   // a stray import value
    answers[4] = QStringLiteral("x");   // another, typed over below
    answers[99] = QStringLiteral("2");
    answers[100] = QStringLiteral(" 1");
    answers[159] = QStringLiteral("1");
    QVERIFY(env.db().answers().write(QStringLiteral("1"), answers).ok());

    Sheet sheet(env);
    QCOMPARE(sheet.grid()->rowCount(), 2);
    QCOMPARE(sheet.grid()->item(0, 0)->text(), QStringLiteral("مريم احمدي"));  // newest first
    QVERIFY(!sheet.frame()->isVisible());
    QVERIFY(!sheet.nameLine()->isVisible());

    // Row 1 is code 1, because the grid lists the newest examinee first. The wait box and the name
    // line change at once, while the frame only shows after the wait, so it is polled with
    // QTRY_VERIFY.
    sheet.grid()->setCurrentCell(1, 0);
    QVERIFY(sheet.waitBox()->isVisible());
    QVERIFY(!sheet.frame()->isVisible());
    QCOMPARE(sheet.nameLine()->text(), QStringLiteral("نام و نام خانوادگي: علي رضايي"));
    QTRY_VERIFY(sheet.frame()->isVisible());
    QVERIFY(!sheet.waitBox()->isVisible());

    // Box n shows answers[n-1]. The stored "7" and "x" show as empty boxes, and " 1" shows trimmed
    // as "1". After the pick, the focus starts in box 1.
    QCOMPARE(sheet.box(1)->text(), QStringLiteral("1"));
    QCOMPARE(sheet.box(2)->text(), QStringLiteral("2"));
    QCOMPARE(sheet.box(3)->text(), QString());
    QCOMPARE(sheet.box(4)->text(), QString());
    QCOMPARE(sheet.box(5)->text(), QString());
    QCOMPARE(sheet.box(100)->text(), QStringLiteral("2"));
    QCOMPARE(sheet.box(101)->text(), QStringLiteral("1"));
    QCOMPARE(sheet.box(160)->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), sheet.box(1));

    // Loading alone writes nothing: a stray value stays until the user types over it.
    sheet.box(5)->setFocus();
    // Typing '0' over box 5 replaces its stray "x". Since '0' stands for no answer, the stored
    // value becomes empty, while index 2 keeps its "7" because box 3 was never touched.
    sheet.type('0');
    // close() returns true only when the window accepted the close. The close is also what commits
    // the single pending change here.
    QVERIFY(sheet.window.close());
    QCOMPARE(stored(env, QStringLiteral("1"))[2], QStringLiteral("7"));
    QCOMPARE(stored(env, QStringLiteral("1"))[4], QString());
}

void TestFrmPasoch::sheetIsLaidOutLikeThePaperWithItsTexts()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    Sheet sheet(env);
    QCOMPARE(sheet.window.windowTitle(), QStringLiteral("پاسخنامه"));
    QCOMPARE(sheet.grid()->horizontalHeaderItem(0)->text(), QStringLiteral("نام و نام خانوادگي"));
    QCOMPARE(sheet.waitBox()->findChild<QLabel*>()->text(), QStringLiteral("لطفا كمي صبر كنيد..."));
    // The legend is looked up by its own object name, because Sheet has no accessor for it.
    QCOMPARE(sheet.window.findChild<QLabel*>(QStringLiteral("Lblanswer1(6)"))->text(),
             QStringLiteral("جهت گزينه درست عدد 1 و گزينه غلط عدد 2 و بدون پاسخ عدد صفر را وارد كنيد"));
    QCOMPARE(sheet.button("PushButtonSave")->text(), QStringLiteral("ذخيره"));
    QCOMPARE(sheet.button("PushButtonExit")->text(), QStringLiteral("خروج"));
    // The boxes sit in the frame, which shows only after a pick, so the geometry checks below wait
    // for it.
    QVERIFY(sheet.pick(0));

    // Eight columns of twenty, items 1 to 20 leftmost, each column top to bottom with a
    // wider gap after its tenth box; each number label stands on its box's line.
    for (int item = 1; item <= FrmPasoch::kItems; ++item) {
        const QRect box = sheet.box(item)->geometry();
        auto* number = sheet.window.findChild<QLabel*>(QStringLiteral("LblNummer(%1)").arg(item));
        QVERIFY(number);
        QCOMPARE(number->text(), QString::number(item));
        // A number label may sit at most 2 pixels above or below the vertical centre of its box.
        QVERIFY2(qAbs(number->geometry().center().y() - box.center().y()) <= 2, qPrintable(number->text()));
        const int row = (item - 1) % 20;
        // Worked example: item 22 has row 1 and is compared with item 21 directly above it, with
        // the same x and a larger y. Item 21 has row 0 and must start to the right of item 1's
        // right edge.
        if (row > 0) {
            const QRect above = sheet.box(item - 1)->geometry();
            QCOMPARE(box.x(), above.x());
            QVERIFY2(box.y() > above.y(), qPrintable(number->text()));
        } else if (item > 1) {
            QVERIFY2(box.x() > sheet.box(item - 20)->geometry().right(), qPrintable(number->text()));
        }
    }
    // The normal spacing is taken from boxes 9 and 10. Box 10 ends a column's first half, so the
    // step to 11 must be larger. The same holds in the last column, items 141 to 160, between 150
    // and 151.
    const int step = sheet.box(10)->y() - sheet.box(9)->y();
    QVERIFY(sheet.box(11)->y() - sheet.box(10)->y() > step);
    QVERIFY(sheet.box(151)->y() - sheet.box(150)->y() > step);
}

void TestFrmPasoch::opensAtItsFullSizeWhichFitsALaptopScreen()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    addExaminee(env, QStringLiteral("2"), QStringLiteral("مريم"));
    Sheet sheet(env);
    // frameGeometry includes the window frame, so the limit below applies to the whole window on
    // screen, not just its client area.
    const QSize opened = sheet.window.frameGeometry().size();
    // 1366 x 768, less room for a title bar.
    QVERIFY2(opened.width() <= 1366 && opened.height() <= 768 - 32,
             qPrintable(QStringLiteral("%1 x %2").arg(opened.width()).arg(opened.height())));

    // Neither the wait nor the sheet moves anything: the sheet's place was there from the start.
    sheet.grid()->setCurrentCell(0, 0);
    QVERIFY(sheet.waitBox()->isVisible());
    QCOMPARE(sheet.window.frameGeometry().size(), opened);
    QTRY_VERIFY(sheet.frame()->isVisible());
    QCOMPARE(sheet.window.frameGeometry().size(), opened);
    // The second pick switches examinees while a sheet is already shown, the third moment at which
    // the size must stay the same.
    QVERIFY(sheet.pick(1));
    QCOMPARE(sheet.window.frameGeometry().size(), opened);

    // All 160 boxes, the legend and both buttons lie inside the window.
    QList<QWidget*> mustShow = {sheet.window.findChild<QLabel*>(QStringLiteral("Lblanswer1(6)")),
                                sheet.button("PushButtonSave"), sheet.button("PushButtonExit")};
    for (int item = 1; item <= FrmPasoch::kItems; ++item)
        mustShow << sheet.box(item);
    for (QWidget* widget : std::as_const(mustShow)) {
        // Each widget's position is mapped into the window's coordinates, because geometry() is
        // relative to its own parent. The widget must lie wholly inside the window's rect.
        const QRect at(widget->mapTo(&sheet.window, QPoint(0, 0)), widget->size());
        QVERIFY2(widget->isVisible() && sheet.window.rect().contains(at), qPrintable(widget->objectName()));
    }
}

// Examinee 4's answer rows are removed before the window opens, so the pick has to cope with an
// examinee that has no rows at all.
void TestFrmPasoch::missingAnswerRowsAreCreatedEmpty()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("4"), QStringLiteral("سارا"));
    QVERIFY(env.db().answers().remove(QStringLiteral("4")).ok());

    Sheet sheet(env);
    QVERIFY(sheet.pick(0));
    // The pick must have created a row in each of the two answer tables, and every box must come
    // up empty.
    for (AnswerTable table : {AnswerTable::Answer, AnswerTable::Answer2}) {
        const auto has = env.db().answers().hasRow(table, QStringLiteral("4"));
        QVERIFY(has.ok());
        QVERIFY(has.value());
    }
    for (int item = 1; item <= FrmPasoch::kItems; ++item)
        QVERIFY(sheet.box(item)->text().isEmpty());
}

void TestFrmPasoch::keysAdvanceAndOnlyDigitsZeroToTwoPass()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    AnswerSheet answers;
    // Index 5 is box 6 and index 6 is box 7. These values let the test show that a loaded answer
    // is selected and that a backspace clears it.
    answers[5] = QStringLiteral("2");  // box 6 already holds an answer
    answers[6] = QStringLiteral("1");
    QVERIFY(env.db().answers().write(QStringLiteral("1"), answers).ok());
    Sheet sheet(env);
    QVERIFY(sheet.pick(0));

    // A typed answer moves on to the next box, whose character is selected so the next key replaces it.
    sheet.box(5)->setFocus();
    QTest::keyClick(sheet.box(5), '1');
    QCOMPARE(sheet.box(5)->text(), QStringLiteral("1"));
    QCOMPARE(QApplication::focusWidget(), sheet.box(6));
    QCOMPARE(sheet.box(6)->selectedText(), QStringLiteral("2"));
    sheet.type('0');
    QCOMPARE(sheet.box(6)->text(), QStringLiteral("0"));
    QCOMPARE(QApplication::focusWidget(), sheet.box(7));

    // Backspace empties the box and moves on as well.
    sheet.box(7)->setFocus();
    // The cursor is put after the digit, so Backspace would remove it in a plain line edit too.
    // The check is that the focus also moves on.
    sheet.box(7)->end(false);
    QTest::keyClick(sheet.box(7), Qt::Key_Backspace);
    QCOMPARE(sheet.box(7)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), sheet.box(8));

    // Any other key types nothing and stays.
    for (char key : {'3', 'a', ' ', '9'}) {
        QTest::keyClick(sheet.box(8), key);
        QCOMPARE(sheet.box(8)->text(), QString());
        QCOMPARE(QApplication::focusWidget(), sheet.box(8));
    }
    // Return is not an answer key either, and it must not close the window through any button.
    QTest::keyClick(sheet.box(8), Qt::Key_Return);
    QVERIFY(sheet.window.isVisible());

    // The last box keeps the focus.
    sheet.box(160)->setFocus();
    QTest::keyClick(sheet.box(160), '2');
    QCOMPARE(QApplication::focusWidget(), sheet.box(160));

    // The close commits all pending changes. Box 6 holds "0", which is stored as empty, and box 7
    // was emptied.
    QVERIFY(sheet.window.close());
    const AnswerSheet after = stored(env, QStringLiteral("1"));
    QCOMPARE(after[4], QStringLiteral("1"));
    QCOMPARE(after[5], QString());  // "0" is no answer
    QCOMPARE(after[6], QString());  // emptied
    QCOMPARE(after[7], QString());
    QCOMPARE(after[159], QStringLiteral("2"));
}

// Where the cursor stands when Delete or Backspace arrives. In a plain QLineEdit, Delete after the
// text and Backspace before it remove nothing, so those rows check that the window clears the box
// anyway.
enum class Cursor { AfterTheAnswer, BeforeTheAnswer, AnswerSelected };

void TestFrmPasoch::deleteAndBackspaceClearAnAnswer_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");  // what X11 hands the key
    QTest::addColumn<Cursor>("cursor");
    // Each row carries the event text explicitly and sends it with sendKeyEvent, so the key event
    // holds the same text as the one described in the column comment.
    const QString del(QChar(0x7F));
    const QString backspace(QChar(0x08));
    QTest::newRow("Delete, cursor after the answer") << int(Qt::Key_Delete) << del << Cursor::AfterTheAnswer;
    QTest::newRow("Delete, cursor before the answer") << int(Qt::Key_Delete) << del << Cursor::BeforeTheAnswer;
    QTest::newRow("Delete, answer selected") << int(Qt::Key_Delete) << del << Cursor::AnswerSelected;
    QTest::newRow("Backspace, cursor after the answer") << int(Qt::Key_Backspace) << backspace
                                                        << Cursor::AfterTheAnswer;
    QTest::newRow("Backspace, cursor before the answer") << int(Qt::Key_Backspace) << backspace
                                                         << Cursor::BeforeTheAnswer;
}

// Either key empties a box holding an answer, wherever the cursor stands, moves on like any
// change, and the empty answer is stored at the next commit.
void TestFrmPasoch::deleteAndBackspaceClearAnAnswer()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(Cursor, cursor);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    AnswerSheet answers;
    // Index 11 is box 12, index 12 is box 13 and index 120 is box 121. Clearing box 12 and box 121
    // touches one answer in each answer row.
    answers[11] = QStringLiteral("1");
    answers[12] = QStringLiteral("2");
    answers[120] = QStringLiteral("2");
    QVERIFY(env.db().answers().write(QStringLiteral("1"), answers).ok());
    Sheet sheet(env);
    QVERIFY(sheet.pick(0));

    // Places the cursor as the row asks, then sends a single key event with the row's text.
    const auto press = [&](int item) {
        QLineEdit* box = sheet.box(item);
        box->setFocus();
        switch (cursor) {
        case Cursor::AfterTheAnswer:
            box->end(false);
            break;
        case Cursor::BeforeTheAnswer:
            box->home(false);
            break;
        case Cursor::AnswerSelected:
            box->selectAll();
            break;
        }
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key(key), text, Qt::NoModifier);
    };
    QCOMPARE(sheet.box(12)->text(), QStringLiteral("1"));
    press(12);
    QCOMPARE(sheet.box(12)->text(), QString());
    QCOMPARE(QApplication::focusWidget(), sheet.box(13));
    QCOMPARE(sheet.box(13)->text(), QStringLiteral("2"));  // the next box is not touched
    // Only two changes have been made, well under five, so nothing is committed and no dialog
    // appears until Save.
    press(121);
    QCOMPARE(sheet.box(121)->text(), QString());
    QVERIFY(env.dialogs->shown.isEmpty());
    QCOMPARE(stored(env, QStringLiteral("1")), answers);  // not before the commit

    // Save commits the pending changes and shows the saved notice. The stored sheet then equals
    // the seeded one with indices 11 and 120 emptied.
    QTest::mouseClick(sheet.button("PushButtonSave"), Qt::LeftButton);
    QCOMPARE(env.dialogs->takeTexts(), QStringList{kSaved});
    AnswerSheet expected = answers;
    expected[11].clear();
    expected[120].clear();
    QCOMPARE(stored(env, QStringLiteral("1")), expected);
}

// A box cleared by Delete is counted like a typed answer: as the fifth change it commits the
// four before it, and its own empty answer goes with the next commit.
void TestFrmPasoch::aClearedBoxCountsAsAChange()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    AnswerSheet answers;
    answers[4] = QStringLiteral("2");
    QVERIFY(env.db().answers().write(QStringLiteral("1"), answers).ok());
    Sheet sheet(env);
    QVERIFY(sheet.pick(0));

    // The focus starts in box 1 after a pick, so these four keys fill boxes 1 to 4 and leave the
    // focus in box 5.
    for (char key : {'1', '1', '1', '1'})
        sheet.type(key);
    QCOMPARE(QApplication::focusWidget(), sheet.box(5));
    QCOMPARE(stored(env, QStringLiteral("1")), answers);
    sheet.box(5)->end(false);
    QTest::sendKeyEvent(QTest::Click, sheet.box(5), Qt::Key_Delete, QString(QChar(0x7F)), Qt::NoModifier);
    QCOMPARE(sheet.box(5)->text(), QString());
    // Boxes 1 to 4 are now stored, while index 4 still holds the seeded "2", because the clear
    // that triggered the commit is not part of it.
    AnswerSheet after = stored(env, QStringLiteral("1"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(after[i], QStringLiteral("1"));
    QCOMPARE(after[4], QStringLiteral("2"));
    // Closing commits the pending clear, so index 4 becomes empty.
    QVERIFY(sheet.window.close());
    QCOMPARE(stored(env, QStringLiteral("1"))[4], QString());
    QVERIFY(env.dialogs->shown.isEmpty());
}

void TestFrmPasoch::everyFifthChangeCommitsBothRows()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    Sheet sheet(env);
    QVERIFY(sheet.pick(0));

    // Items 98 to 102 straddle the two answer rows.
    sheet.box(98)->setFocus();
    for (char key : {'1', '2', '1', '2'})
        sheet.type(key);
    // Items 98 to 101 have been typed, but four changes are below the threshold, so the stored
    // sheet is still all empty.
    QCOMPARE(stored(env, QStringLiteral("1")), AnswerSheet{});
    // The fifth change commits what came before it; its own value waits for the next commit.
    sheet.type('1');
    // The fifth key went into box 102. Indices 97 to 100 (items 98 to 101) are stored, while index
    // 101 (item 102) is not yet.
    AnswerSheet after = stored(env, QStringLiteral("1"));
    QCOMPARE(after[97], QStringLiteral("1"));
    QCOMPARE(after[98], QStringLiteral("2"));
    QCOMPARE(after[99], QStringLiteral("1"));
    QCOMPARE(after[100], QStringLiteral("2"));
    QCOMPARE(after[101], QString());

    // The count carries on: four more wait, the fifth commits again.
    for (char key : {'2', '2', '2', '2'})
        sheet.type(key);
    QCOMPARE(stored(env, QStringLiteral("1"))[101], QString());
    sheet.type('2');
    after = stored(env, QStringLiteral("1"));
    QCOMPARE(after[101], QStringLiteral("1"));
    QCOMPARE(after[105], QStringLiteral("2"));
    QCOMPARE(after[106], QString());
    QVERIFY(env.dialogs->shown.isEmpty());
}

void TestFrmPasoch::typingAll160AndClosingStoresAll160()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("12"), QStringLiteral("علي"));
    Sheet sheet(env);
    QVERIFY(sheet.pick(0));

    // The 160th key is a fifth change and commits the keys before it; it and three more
    // changes are left to the close.
    const char keys[] = {'1', '2', '0'};
    // The keys cycle through '1', '2' and '0'. The last box keeps the focus, so the 160th key
    // lands in box 160.
    for (int i = 0; i < FrmPasoch::kItems; ++i)
        sheet.type(keys[i % 3]);
    sheet.box(1)->setFocus();
    for (int i = 0; i < 3; ++i)
        sheet.type('2');

    QTest::mouseClick(sheet.button("PushButtonExit"), Qt::LeftButton);
    QVERIFY(!sheet.window.isVisible());
    const AnswerSheet after = stored(env, QStringLiteral("12"));
    for (int i = 0; i < FrmPasoch::kItems; ++i) {
        // Worked example: i = 3 gives keys[0] = '1'. i = 5 gives keys[2] = '0', which is stored as
        // empty. Indices 0 to 2 were retyped as "2".
        const QString expected = i < 3 ? QStringLiteral("2") : keys[i % 3] == '0' ? QString() : QString(QLatin1Char(keys[i % 3]));
        QCOMPARE(after[i], expected);
    }
    QVERIFY(env.dialogs->shown.isEmpty());
}

void TestFrmPasoch::pickingAnotherExamineeCommitsTheFirst()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("اول"));
    addExaminee(env, QStringLiteral("2"), QStringLiteral("دوم"));
    AnswerSheet second;
    second[0] = QStringLiteral("2");
    QVERIFY(env.db().answers().write(QStringLiteral("2"), second).ok());

    Sheet sheet(env);
    // Row 1 is code 1, the examinee added first, because the grid lists the newest first.
    QVERIFY(sheet.pick(1));  // "اول", code 1
    sheet.type('1');
    sheet.type('1');

    // Choosing the other row commits the first examinee's two pending answers at once, before the
    // wait ends, while the frame is still hidden.
    sheet.grid()->setCurrentCell(0, 0);  // "دوم", code 2
    QVERIFY(!sheet.frame()->isVisible());
    AnswerSheet first = stored(env, QStringLiteral("1"));
    QCOMPARE(first[0], QStringLiteral("1"));
    QCOMPARE(first[1], QStringLiteral("1"));

    // Keys reaching a box during the wait change nobody's answers.
    QTest::keyClick(sheet.box(3), '2');
    QTRY_VERIFY(sheet.frame()->isVisible());
    // Box 1 shows the second examinee's stored "2", and the key sent to box 3 during the wait left
    // no trace.
    QCOMPARE(sheet.box(1)->text(), QStringLiteral("2"));
    QCOMPARE(sheet.box(2)->text(), QString());
    QCOMPARE(sheet.box(3)->text(), QString());
    // The focus is back in box 1. The stored result shows that this key replaced the loaded "2".
    sheet.type('1');
    QVERIFY(sheet.window.close());
    QCOMPARE(stored(env, QStringLiteral("2"))[0], QStringLiteral("1"));
    // The second examinee's answers were committed on close, and the first examinee's sheet stayed
    // exactly as committed at the switch.
    QCOMPARE(stored(env, QStringLiteral("1")), first);
}

void TestFrmPasoch::saveShowsNoticeOrReportsFailure()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    Sheet sheet(env);
    QVERIFY(sheet.pick(0));
    sheet.type('1');
    QTest::mouseClick(sheet.button("PushButtonSave"), Qt::LeftButton);
    // Exactly one dialog, a notice, and takeTexts then empties the record, which is why the counts
    // further down cover only the later actions.
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].kind, FakeDialogs::Shown::Kind::Notice);
    QCOMPARE(env.dialogs->takeTexts(), QStringList{kSaved});
    QCOMPARE(stored(env, QStringLiteral("1"))[0], QStringLiteral("1"));

    // A write that fails in the second row leaves both rows as they were and says so.
    QSqlQuery query(env.db().db());
    // An SQLite trigger aborts every UPDATE of the Answer2 table with the message "disk full",
    // which the error dialog is expected to show.
    QVERIFY(query.exec(QStringLiteral(
        "CREATE TRIGGER refuse BEFORE UPDATE ON \"Answer2\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    sheet.box(2)->setFocus();
    sheet.type('2');
    QTest::mouseClick(sheet.button("PushButtonSave"), Qt::LeftButton);
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].kind, FakeDialogs::Shown::Kind::Message);
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Critical);
    QVERIFY(env.dialogs->shown[0].text.contains(QStringLiteral("disk full")));
    QVERIFY(!env.dialogs->takeTexts().contains(kSaved));
    // Item 2 belongs to the Answer row, not to Answer2. Finding it still empty shows that the
    // failing second row kept the first row from being written as well.
    QCOMPARE(stored(env, QStringLiteral("1"))[1], QString());

    // The answer is still pending: closing tries again and reports the failure again.
    sheet.window.close();
    QCOMPARE(env.dialogs->shown.size(), 1);
    QCOMPARE(env.dialogs->shown[0].icon, Dialogs::Icon::Critical);
}

void TestFrmPasoch::takesThemeColours()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, QStringLiteral("1"), QStringLiteral("علي"));
    Sheet sheet(env);
    auto* number = sheet.window.findChild<QLabel*>(QStringLiteral("LblNummer(7)"));
    QVERIFY(number);
    // The label's text colour must equal the theme's Text colour when the window opens.
    QCOMPARE(number->palette().color(QPalette::WindowText), env.context->theme->colour(ThemeService::Role::Text));

    // A theme changed while the window was away shows at its next activation.
    env.context->theme->setValue(ThemeService::Role::Text, 0x000000FF);
    env.context->theme->setValue(ThemeService::Role::BottomButtons, 0x0000FF00);
    // Activating another window and then the sheet again produces the activation at which the
    // sheet picks up the changed theme.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    sheet.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&sheet.window));
    QCOMPARE(number->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(sheet.button("PushButtonSave")->palette().color(QPalette::Button), QColor(0, 255, 0));
}

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFrmPasoch)
#include "tst_FrmPasoch.moc"
