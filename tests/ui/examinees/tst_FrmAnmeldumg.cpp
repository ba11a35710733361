/*
 * Drives the examinee register window FrmAnmeldumg through its buttons, list and fields on a fresh
 * test database, and checks what it stores, what it shows and which controls it enables. The
 * Register fixture builds a TestEnv, seeds examinees, opens the window, finds children by object
 * name, counts rows per table and installs triggers that make writes fail. The window moves
 * between Browsing, Editing and NewPending. After New, a fill that runs later supplies the next
 * code and today's date, and Save does nothing until it has run. Dialog answers are queued on the
 * fake dialog service, and what was shown is inspected afterwards.
 */
#include "FrmAnmeldumg.h"
#include "FrmTest.h"
#include "ListGrid.h"
#include "TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolTip>

namespace {

// The fill after New and the label double-clicks are expected to put exactly this text into
// FEDatum.
const QString kToday = QStringLiteral("1402/08/17");  // the fixed clock's date
// The first item of the sex list; every examinee seeded through add uses it.
const QString kBoy = QStringLiteral("پسر");

// A register window on a fresh user database holding the given examinees, added in order.
struct Register {
    // Declared first, env is destroyed last, after the destructor has deleted the window that uses
    // its context.
    TestEnv env;
    // The QPointer turns null when the window deletes itself, as on Exit; deleting its data is
    // then a delete of null, which does nothing.
    QPointer<FrmAnmeldumg> w;

    explicit Register(const QStringList& codes = {})
    {
        // Examinees are written before the window is built, because the window loads its list when
        // it is constructed.
        for (const QString& code : codes)
            add(code, QStringLiteral("آزمودني ") + code);
        w = new FrmAnmeldumg(env.context);
        w->show();
    }
    ~Register() { delete w.data(); }

    // Opened again, to load rows added since.
    void reopen()
    {
        // Reopening is needed after rows are written to the database directly, since the open
        // window does not see them.
        delete w.data();
        w = new FrmAnmeldumg(env.context);
        w->show();
    }

    // Sets only the code, the name, age "15" and the sex; the other fields stay empty. If the
    // store refuses, qFatal ends the run.
    Examinee add(const QString& code, const QString& name)
    {
        Examinee e;
        e.code = code;
        e.fullName = name;
        e.alter = QStringLiteral("15");
        e.geschlecht = kBoy;
        const auto id = env.db().examinees().add(e);
        if (!id.ok())
            qFatal("cannot add examinee: %s", qPrintable(id.error()));
        return e;
    }

    template <class T>
    T* child(const QString& name) const
    {
        // A missing child ends the whole run instead of returning null, so a renamed widget shows
        // up at once.
        T* found = w->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }
    QPushButton* button(const char* name) const { return child<QPushButton>(QString::fromLatin1(name)); }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(QString::fromLatin1(name)); }
    QComboBox* list(const char* name) const { return child<QComboBox>(QString::fromLatin1(name)); }
    // Builds a new ListGrid over the window on every call.
    ListGrid grid() const { return ListGrid(w); }

    void click(const char* name) const { QTest::mouseClick(button(name), Qt::LeftButton); }

    // Opens the on-screen test of the examinee in a row of the list, as the user does.
    FrmTest* openTest(int row) const
    {
        // The single click makes the row current, and the double click then opens the test.
        // Returns null if no FrmTest child appeared.
        const QRect cell = grid().cellRect(row, 0);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        return w->findChild<FrmTest*>();
    }
    // The fill counts as done once currentCode is non-empty; the wait gives up after 2000 ms.
    bool waitForFill() const { return QTest::qWaitFor([this] { return !w->currentCode().isEmpty(); }, 2000); }

    void fillRequired(const QString& name) const
    {
        edit("FEName")->setText(name);
        // The age items run from 13 to 19, so index 2 is "15". Index 1 of the sex list is its
        // second item.
        list("FEAlter")->setCurrentIndex(2);   // "15"
        list("FEGeschlecht")->setCurrentIndex(1);
    }

    int rows(const QString& table, const QString& code) const
    {
        // The table name is pasted into the SQL and only the code is bound; callers pass fixed
        // table names.
        QSqlQuery q(env.db().db());
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"Code\" = ?").arg(table));
        q.addBindValue(code);
        if (!q.exec() || !q.next())
            qFatal("count failed");
        return q.value(0).toInt();
    }
    int ideCount() const { return env.db().examinees().count().value(); }

    // Makes every write to a table fail, as a full disk or a locked file would.
    void breakWrites(const QString& table, const QString& operation) const
    {
        QSqlQuery q(env.db().db());
        if (!q.exec(QStringLiteral("CREATE TRIGGER broken_%1_%2 BEFORE %2 ON \"%1\" BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                        .arg(table, operation)))
            qFatal("trigger failed");
    }

    // The four edits must be all read-only or all editable, and the four lists all disabled or all
    // enabled together; a mix of the two ends the run.
    bool fieldsLocked() const
    {
        bool all = true;
        bool none = true;
        // all stays true only if every widget is locked, and none only if every widget is open.
        for (const char* name : {"FEName", "FEDatum", "FETelefonNummer", "FETester"}) {
            all = all && edit(name)->isReadOnly();
            none = none && !edit(name)->isReadOnly();
        }
        for (const char* name : {"FEAlter", "FEGeschlecht", "FEGroupss", "FEBildung"}) {
            all = all && !list(name)->isEnabled();
            none = none && list(name)->isEnabled();
        }
        if (!all && !none)
            qFatal("detail fields half locked");
        return all;
    }
};

}  // namespace

class TestFrmAnmeldumg : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stateTable_data();
    void stateTable();
    void saveChecks_data();
    void saveChecks();
    void newExamineeIsStoredWithAnswerRows();
    void listShowsSevenColumnsNewestFirst();
    void longEntriesAreShortenedAndShownWholeOnPointing();
    void lockedListsStayReadable();
    void editSavesAndCreatesMissingAnswerRow();
    void listAfterChangesIsTheListOpenedAfresh();
    void valuesNotStoredAsTextShowAsTheOtherReadsGiveThem();
    void failedSaveShowsErrorAndKeepsDetails();
    void cancelBeforeFillChangesNothing();
    void fillReplacesTypedDateAndEmptiesList();
    void deleteRemovesThreeRowsAndCodeStartsClean();
    void deleteWithoutAnswer2RowStillSucceeds();
    void deleteAnsweredNoKeepsEverything();
    void failedDeleteRollsBackAndShowsNoSuccess();
    void labelDoubleClickPutsToday();
    void phoneBoxTakesDigitsOnly();
    void doubleClickOpensTestAndEnsuresRows();
    void closingTheRegisterCommitsTheOpenTest();
    void doubleClickOnEmptyRegisterDoesNothing();
    void helpBoxShowsAndHides();
    void fieldTextsAndItems();
    void exitDropsPendingNew();
    void themeIsTakenWhenOpened();
};

// Each row lists actions replayed on a register holding codes 1 and 2, then the expected lock, the
// enabled flags of the list and four buttons, and the state.
void TestFrmAnmeldumg::stateTable_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("listOn");
    QTest::addColumn<bool>("newOn");
    QTest::addColumn<bool>("saveOn");
    QTest::addColumn<bool>("cancelOn");
    QTest::addColumn<bool>("deleteOn");
    QTest::addColumn<FrmAnmeldumg::State>("state");

    using S = FrmAnmeldumg::State;
    //                                                   locked list  new    save   cancel delete
    QTest::newRow("after load") << QStringList{} << true << true << true << false << false << true << S::Browsing;
    // Before the fill, Save is off even in NewPending; once the fill has run it comes on.
    QTest::newRow("New before the code is known")
        << QStringList{"new"} << false << false << false << false << true << false << S::NewPending;
    QTest::newRow("New after the fill")
        << QStringList{"new", "fill"} << false << false << false << true << true << false << S::NewPending;
    QTest::newRow("Edit") << QStringList{"edit"} << false << false << true << true << true << false << S::Editing;
    // Edit pressed during New leaves the window in NewPending with the same flags.
    QTest::newRow("Edit during New changes nothing")
        << QStringList{"new", "fill", "edit"} << false << false << false << true << true << false << S::NewPending;
    QTest::newRow("New during Edit")
        << QStringList{"edit", "new"} << false << false << false << false << true << false << S::NewPending;
    QTest::newRow("Cancel of New")
        << QStringList{"new", "fill", "cancel"} << true << true << true << false << false << true << S::Browsing;
    QTest::newRow("Cancel of Edit")
        << QStringList{"edit", "cancel"} << true << true << true << false << false << true << S::Browsing;
    QTest::newRow("Save of New")
        << QStringList{"new", "fill", "required", "save"} << true << true << true << false << false << true
        << S::Browsing;
    QTest::newRow("Save of Edit")
        << QStringList{"edit", "save"} << true << true << true << false << false << true << S::Browsing;
    // No required fields are filled, so the save check refuses and the window stays in New.
    QTest::newRow("Save refused by a check stays in New")
        << QStringList{"new", "fill", "save"} << false << false << false << true << true << false << S::NewPending;
    QTest::newRow("Delete answered No")
        << QStringList{"deleteNo"} << true << true << true << false << false << true << S::Browsing;
}

void TestFrmAnmeldumg::stateTable()
{
    QFETCH(QStringList, actions);
    Register r({QStringLiteral("1"), QStringLiteral("2")});
    for (const QString& action : actions) {
        if (action == QLatin1String("new"))
            r.click("PushButtonNew");
        else if (action == QLatin1String("fill"))
            QVERIFY(r.waitForFill());
        else if (action == QLatin1String("edit"))
            r.click("PushButtonEdit");
        else if (action == QLatin1String("cancel"))
            r.click("PushButtonCancel");
        else if (action == QLatin1String("required"))
            r.fillRequired(QStringLiteral("نام"));
        else if (action == QLatin1String("save"))
            r.click("PushButtonSave");
        else if (action == QLatin1String("deleteNo")) {
            // The answer is queued before the click, because the delete question is answered from
            // the queue during the click.
            r.env.dialogs->answers.enqueue(Dialogs::Answer::No);
            r.click("PushButtonDelete");
        }
    }
    QFETCH(FrmAnmeldumg::State, state);
    QFETCH(bool, locked);
    QFETCH(bool, listOn);
    QFETCH(bool, newOn);
    QFETCH(bool, saveOn);
    QFETCH(bool, cancelOn);
    QFETCH(bool, deleteOn);
    QCOMPARE(r.w->state(), state);
    QCOMPARE(r.fieldsLocked(), locked);
    QCOMPARE(r.grid()->isEnabled(), listOn);
    QCOMPARE(r.button("PushButtonNew")->isEnabled(), newOn);
    QCOMPARE(r.button("PushButtonSave")->isEnabled(), saveOn);
    QCOMPARE(r.button("PushButtonCancel")->isEnabled(), cancelOn);
    QCOMPARE(r.button("PushButtonDelete")->isEnabled(), deleteOn);
    // Edit, help and Exit are enabled in every row of the table.
    for (const char* always : {"PushButtonEdit", "PushButton1", "PushButtonExit"})
        QVERIFY2(r.button(always)->isEnabled(), always);
}

// age and sex are list indexes, with -1 meaning nothing chosen. The checks run in the order name,
// age, sex, and the first missing field gets the notice and the focus.
void TestFrmAnmeldumg::saveChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("age");
    QTest::addColumn<int>("sex");
    QTest::addColumn<QString>("notice");  // empty: saved
    QTest::addColumn<QString>("focus");

    const QString name = QStringLiteral("سارا");
    const QString noName = QStringLiteral("نام آزمودني را وارد کنيد");
    const QString noAge = QStringLiteral("سن آزمودني را وارد کنيد");
    const QString noSex = QStringLiteral("جنسيت را مشخص كنيد");
    QTest::newRow("nothing given: name first") << QString() << -1 << -1 << noName << "FEName";
    QTest::newRow("no name, age and sex given") << QString() << 0 << 0 << noName << "FEName";
    QTest::newRow("no age") << name << -1 << 0 << noAge << "FEAlter";
    QTest::newRow("no age, no sex: age first") << name << -1 << -1 << noAge << "FEAlter";
    QTest::newRow("no sex") << name << 3 << -1 << noSex << "FEGeschlecht";
    QTest::newRow("all given") << name << 6 << 1 << QString() << QString();
    // A name of only spaces is not refused; what gets stored is the trimmed text, here empty.
    QTest::newRow("blank name passes") << QStringLiteral("   ") << 0 << 0 << QString() << QString();
}

void TestFrmAnmeldumg::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(int, age);
    QFETCH(int, sex);
    QFETCH(QString, notice);
    QFETCH(QString, focus);

    Register r;
    r.click("PushButtonNew");
    QVERIFY(r.waitForFill());
    r.edit("FEName")->setText(name);
    r.list("FEAlter")->setCurrentIndex(age);
    r.list("FEGeschlecht")->setCurrentIndex(sex);
    // Clears the dialog record, so only the dialogs shown by this save are compared.
    r.env.dialogs->shown.clear();
    r.click("PushButtonSave");

    if (notice.isEmpty()) {
        QCOMPARE(r.env.dialogs->takeTexts(), QStringList());
        // The register started empty, so the new examinee gets code 1.
        QCOMPARE(r.ideCount(), 1);
        const auto stored = r.env.db().examinees().findByCode(QStringLiteral("1"));
        QCOMPARE(stored->value().fullName, name.trimmed());
        return;
    }
    // A refused save shows exactly one notice, writes nothing to IDE or Answer, and stays in
    // NewPending.
    QCOMPARE(r.env.dialogs->shown.size(), 1);
    QCOMPARE(r.env.dialogs->shown.first().kind, FakeDialogs::Shown::Kind::Notice);
    QCOMPARE(r.env.dialogs->shown.first().text, notice);
    QCOMPARE(r.w->focusWidget() ? r.w->focusWidget()->objectName() : QString(), focus);
    QCOMPARE(r.ideCount(), 0);
    QCOMPARE(r.rows(QStringLiteral("Answer"), QStringLiteral("1")), 0);
    QCOMPARE(r.w->state(), FrmAnmeldumg::State::NewPending);
}

void TestFrmAnmeldumg::newExamineeIsStoredWithAnswerRows()
{
    // The codes seeded are 1, 2 and 4, so the fill is expected to hand out 3, the lowest free
    // code.
    Register r({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")});
    r.click("PushButtonNew");
    // Save does nothing until the code is known.
    r.fillRequired(QStringLiteral("  مريم احمدي  "));
    // Saving before the fill stores nothing; the count stays at 3.
    r.click("PushButtonSave");
    QCOMPARE(r.ideCount(), 3);

    QVERIFY(r.waitForFill());
    QCOMPARE(r.w->currentCode(), QStringLiteral("3"));
    QCOMPARE(r.edit("FEDatum")->text(), kToday);
    // Index 2 of the group list is "C"; index 4 of the education list is its last item.
    r.list("FEGroupss")->setCurrentIndex(2);
    r.list("FEBildung")->setCurrentIndex(4);
    // Leading and trailing blanks in the phone and tester fields are trimmed on saving.
    r.edit("FETelefonNummer")->setText(QStringLiteral(" 0912 "));
    r.edit("FETester")->setText(QStringLiteral("دکتر رضايي "));
    r.click("PushButtonSave");

    const auto stored = r.env.db().examinees().findByCode(QStringLiteral("3"));
    QVERIFY(stored.ok() && stored->has_value());
    const Examinee& e = stored->value();
    QCOMPARE(e.fullName, QStringLiteral("مريم احمدي"));
    QCOMPARE(e.alter, QStringLiteral("15"));
    QCOMPARE(e.geschlecht, QStringLiteral("دختر"));
    QCOMPARE(e.groupss, QStringLiteral("C"));
    QCOMPARE(e.bildung, QStringLiteral("تحصيلات دانشگاهي"));
    QCOMPARE(e.datum1, kToday);
    QCOMPARE(e.telefonNummer1, QStringLiteral("0912"));
    QCOMPARE(e.tester, QStringLiteral("دکتر رضايي"));
    // Saving a new examinee creates one row each in Answer and Answer2.
    QCOMPARE(r.rows(QStringLiteral("Answer"), QStringLiteral("3")), 1);
    QCOMPARE(r.rows(QStringLiteral("Answer2"), QStringLiteral("3")), 1);
    // Saved without a message; the list stands on the newest examinee.
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList());
    // The list is newest first, so row 0 holds code 3.
    QCOMPARE(r.grid().currentRow(), 0);
    QCOMPARE(r.w->currentCode(), QStringLiteral("3"));
    QCOMPARE(r.edit("FEName")->text(), QStringLiteral("مريم احمدي"));
}

void TestFrmAnmeldumg::listShowsSevenColumnsNewestFirst()
{
    Register r;
    r.add(QStringLiteral("1"), QStringLiteral("اول"));
    Examinee e;
    e.code = QStringLiteral("2");
    e.fullName = QStringLiteral("دوم");
    e.alter = QStringLiteral("17");
    e.geschlecht = kBoy;
    e.datum1 = QStringLiteral("1402/01/05");
    e.bildung = QStringLiteral("ديپلم");
    e.telefonNummer1 = QStringLiteral("123");
    e.tester = QStringLiteral("آزمونگر");
    e.groupss = QStringLiteral("B");
    // Written directly to the database, so the register has to be reopened before it shows this
    // row.
    QVERIFY(r.env.db().examinees().add(e).ok());
    r.reopen();

    const ListGrid grid = r.grid();
    QStringList headers;
    for (int c = 0; c < grid.columnCount(); ++c)
        headers << grid.header(c);
    QCOMPARE(headers, (QStringList{"نام و نام خانوادگي", "سن", "جنس", "تاريخ", "تحصيلات", "شماره تماس", "نام آزمونگر"}));
    QCOMPARE(grid->toolTip(), QStringLiteral("جهت پاسخ به سوالات روي نام آزمودني مورد نظر دوبار كليك كنيد"));
    QCOMPARE(grid.rowCount(), 2);
    QStringList first;
    for (int c = 0; c < grid.columnCount(); ++c)
        first << grid.text(0, c);
    // The seven cells come in header order, with the newest examinee in row 0.
    QCOMPARE(first, (QStringList{"دوم", "17", kBoy, "1402/01/05", "ديپلم", "123", "آزمونگر"}));
    QCOMPARE(grid.text(1, 0), QStringLiteral("اول"));
    // The details show the newest examinee, the group included.
    QCOMPARE(r.list("FEGroupss")->currentText(), QStringLiteral("B"));
    QCOMPARE(r.list("FEBildung")->currentText(), QStringLiteral("ديپلم"));

    // Choosing the older row shows its details; its empty lists show no selection.
    grid.setCurrentCell(1, 0);
    QCOMPARE(r.edit("FEName")->text(), QStringLiteral("اول"));
    QCOMPARE(r.list("FEGroupss")->currentIndex(), -1);
    QCOMPARE(r.list("FEBildung")->currentIndex(), -1);
}

void TestFrmAnmeldumg::longEntriesAreShortenedAndShownWholeOnPointing()
{
    const QString typical = QStringLiteral("سيده فاطمه زهرا حسيني");
    const QString longName = QStringLiteral("سيده فاطمه زهرا حسيني فيروزآبادي اصفهاني نژاد");
    const QString listTip = QStringLiteral("جهت پاسخ به سوالات روي نام آزمودني مورد نظر دوبار كليك كنيد");
    Register r;
    // Long is added first and typical second, so typical ends up in row 0 of the newest-first
    // list.
    r.add(QStringLiteral("1"), longName);
    r.add(QStringLiteral("2"), typical);
    r.reopen();
    // Cell geometry is only known once the window is on screen, and both visualRect and the fit
    // test depend on it.
    QVERIFY(QTest::qWaitForWindowExposed(r.w));
    const ListGrid grid = r.grid();

    // Hides any tooltip left over, sends a tooltip help event at the centre of the cell and
    // returns the text then shown.
    auto tipOver = [grid](int row) {
        QToolTip::hideText();
        const QPoint at = grid->visualRect(grid->model()->index(row, 0)).center();
        QHelpEvent event(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &event);
        return QToolTip::text();
    };
    // A typical name fits its column; pointing at it shows the list's own hint.
    QCOMPARE(grid.text(0, 0), typical);
    QCOMPARE(tipOver(0), listTip);
    // A longer one is shortened on screen and shown whole when pointed at.
    QCOMPARE(grid.text(1, 0), longName);
    QCOMPARE(tipOver(1), longName);
    QToolTip::hideText();
}

// In the locked state each list is disabled, and its disabled text colours must equal its active
// ones.
void TestFrmAnmeldumg::lockedListsStayReadable()
{
    Register r;
    Examinee e;
    e.code = QStringLiteral("1");
    e.fullName = QStringLiteral("نگار");
    e.alter = QStringLiteral("16");
    e.geschlecht = QStringLiteral("دختر");
    e.groupss = QStringLiteral("B");
    e.bildung = QStringLiteral("ديپلم");
    QVERIFY(r.env.db().examinees().add(e).ok());
    r.reopen();
    QVERIFY(r.fieldsLocked());
    // Locked, each list shows its value in the colour it has when open for editing.
    for (const char* name : {"FEAlter", "FEGeschlecht", "FEGroupss", "FEBildung"}) {
        const QPalette palette = r.list(name)->palette();
        for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text})
            QVERIFY2(palette.color(QPalette::Disabled, role) == palette.color(QPalette::Active, role), name);
    }
    QCOMPARE(r.list("FEGroupss")->currentText(), QStringLiteral("B"));
}

void TestFrmAnmeldumg::editSavesAndCreatesMissingAnswerRow()
{
    Register r({QStringLiteral("1"), QStringLiteral("2")});
    // Removes the Answer row of code 1, so the edit's save has to create it again.
    QVERIFY(r.env.db().answers().remove(QStringLiteral("1")).ok());
    // Newest first, so row 1 is code 1.
    r.grid().setCurrentCell(1, 0);
    QCOMPARE(r.w->currentCode(), QStringLiteral("1"));
    r.click("PushButtonEdit");
    r.edit("FEName")->setText(QStringLiteral("نام تازه"));
    // Index 6 of the age list is "19".
    r.list("FEAlter")->setCurrentIndex(6);
    r.click("PushButtonSave");

    const auto stored = r.env.db().examinees().findByCode(QStringLiteral("1"));
    QCOMPARE(stored->value().fullName, QStringLiteral("نام تازه"));
    QCOMPARE(stored->value().alter, QStringLiteral("19"));
    QCOMPARE(r.ideCount(), 2);
    QCOMPARE(r.rows(QStringLiteral("Answer"), QStringLiteral("1")), 1);
    QCOMPARE(r.rows(QStringLiteral("Answer2"), QStringLiteral("1")), 1);
    // Back on the newest examinee, not the one just saved.
    QCOMPARE(r.grid().currentRow(), 0);
    QCOMPARE(r.w->currentCode(), QStringLiteral("2"));

    // Saving an examinee whose answer rows exist adds none.
    r.click("PushButtonEdit");
    r.click("PushButtonSave");
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList());
    QCOMPARE(r.rows(QStringLiteral("Answer"), QStringLiteral("2")), 1);
    QCOMPARE(r.rows(QStringLiteral("Answer2"), QStringLiteral("2")), 1);
}

// Saving and deleting change single rows of the list; what it shows then, row by row and
// column by column, is what a register opened afresh shows. Columns the list does not hold
// keep their stored values through an edit.
void TestFrmAnmeldumg::listAfterChangesIsTheListOpenedAfresh()
{
    Register r;
    const QStringList names = {QStringLiteral("الف"), QStringLiteral("نام بسيار طولاني دوم"), QStringLiteral("سه")};
    for (int i = 0; i < names.size(); ++i) {
        Examinee e;
        e.code = QString::number(i + 1);
        e.fullName = names.at(i);
        e.alter = QStringLiteral("1%1").arg(3 + i);
        e.geschlecht = kBoy;
        // The second examinee has no date; the others get "1401/01/11" and "1401/03/13", because
        // both %1 take the same number.
        e.datum1 = i == 1 ? QString() : QStringLiteral("1401/0%1/1%1").arg(i + 1);
        e.bildung = QStringLiteral("ديپلم");
        // The phone numbers are runs of 3, 4 and 5 nines.
        e.telefonNummer1 = QString(i + 3, QLatin1Char('9'));
        e.tester = i == 0 ? QStringLiteral("آزمونگر") : QString();
        e.groupss = QStringLiteral("A");
        // Marital status is not a list column; the edit must keep it, along with the
        // interpretation saved for code 2.
        e.heirat = QStringLiteral("متاهل");
        QVERIFY(r.env.db().examinees().add(e).ok());
    }
    QVERIFY(r.env.db().examinees().saveInterpretation(QStringLiteral("2"), QStringLiteral("تفسير")).ok());
    r.reopen();

    // Edit the middle examinee, add one, delete the earliest.
    r.grid().setCurrentCell(1, 0);
    r.click("PushButtonEdit");
    r.edit("FEName")->setText(QStringLiteral("د"));
    r.list("FEBildung")->setCurrentIndex(4);
    // Index 5 of the group list is "F", as checked at the end.
    r.list("FEGroupss")->setCurrentIndex(5);
    r.edit("FETester")->setText(QStringLiteral("آزمونگر تازه"));
    r.click("PushButtonSave");
    r.click("PushButtonNew");
    QVERIFY(r.waitForFill());
    r.fillRequired(QStringLiteral("جديد"));
    r.edit("FETelefonNummer")->setText(QStringLiteral("0912"));
    r.click("PushButtonSave");
    // After the new examinee (code 4) is added, the rows are 4, 3, 2, 1, so row 3 is code 1.
    r.grid().setCurrentCell(3, 0);
    QCOMPARE(r.w->currentCode(), QStringLiteral("1"));
    r.env.dialogs->answers.enqueue(Dialogs::Answer::Yes);
    r.click("PushButtonDelete");

    // Selects each row in turn and records its code, the group shown in the details and all seven
    // cells, so any row or detail left stale by the changes would differ from a fresh load.
    auto shown = [&r] {
        QStringList cells;
        const ListGrid grid = r.grid();
        for (int row = 0; row < grid.rowCount(); ++row) {
            grid.setCurrentCell(row, 0);
            cells << r.w->currentCode() << r.list("FEGroupss")->currentText();
            for (int c = 0; c < grid.columnCount(); ++c)
                cells << grid.text(row, c);
        }
        return cells;
    };
    const QStringList changed = shown();
    r.reopen();
    QCOMPARE(changed, shown());
    // Codes 4, 3 and 2 remain, so the edited examinee is in row 2.
    QCOMPARE(r.grid().rowCount(), 3);
    QCOMPARE(r.grid().text(2, 0), QStringLiteral("د"));
    QCOMPARE(r.grid().text(2, 4), QStringLiteral("تحصيلات دانشگاهي"));

    const auto edited = r.env.db().examinees().findByCode(QStringLiteral("2"));
    QVERIFY(edited.ok() && edited->has_value());
    QCOMPARE(edited->value().heirat, QStringLiteral("متاهل"));
    QCOMPARE(edited->value().taf, QStringLiteral("تفسير"));
    QCOMPARE(edited->value().groupss, QStringLiteral("F"));
}

// A database from elsewhere may hold nothing, or raw bytes, where the program writes texts; the
// list shows each value as the rest of the program reads it.
void TestFrmAnmeldumg::valuesNotStoredAsTextShowAsTheOtherReadsGiveThem()
{
    Register r;
    QSqlQuery q(r.env.db().db());
    // Stores an integer code, a NULL name, numbers in the age, date and phone columns, and a blob
    // as the tester, instead of texts.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO \"IDE\" (\"Code\", \"FullName\", \"Alter\", \"Geschlecht\", \"Datum1\", "
                                  "\"Bildung\", \"TelefonNummer1\", \"Tester\", \"Groupss\") "
                                  "VALUES (7, NULL, 15, 'پسر', 1402.5, '', 9121234567, X'D8B1D8B6D8A7', 'B')")));
    r.reopen();
    const Examinee stored = r.env.db().examinees().findByCode(QStringLiteral("7"))->value();
    const ListGrid grid = r.grid();
    QCOMPARE(grid.rowCount(), 1);
    // The expected cells are whatever findByCode reads for these columns, not fixed texts.
    const QStringList expected = {stored.fullName, stored.alter, stored.geschlecht, stored.datum1,
                                  stored.bildung, stored.telefonNummer1, stored.tester};
    QStringList shown;
    for (int c = 0; c < grid.columnCount(); ++c)
        shown << grid.text(0, c);
    QCOMPARE(shown, expected);
    // Numbers show as their plain decimal text, and the empty education stays empty.
    QCOMPARE(shown.mid(1, 6), (QStringList{"15", kBoy, "1402.5", "", "9121234567", "رضا"}));
    QCOMPARE(r.w->currentCode(), QStringLiteral("7"));
    // The stored integer 15 selects the matching "15" item of the age list.
    QCOMPARE(r.list("FEAlter")->currentText(), QStringLiteral("15"));
}

void TestFrmAnmeldumg::failedSaveShowsErrorAndKeepsDetails()
{
    Register r({QStringLiteral("1")});
    // Every insert into Answer2 now fails, so the last step of saving a new examinee fails.
    r.breakWrites(QStringLiteral("Answer2"), QStringLiteral("INSERT"));
    r.click("PushButtonNew");
    QVERIFY(r.waitForFill());
    r.fillRequired(QStringLiteral("علي"));
    r.click("PushButtonSave");

    // Exactly one message is shown, the error that carries the trigger's text.
    QCOMPARE(r.env.dialogs->shown.size(), 1);
    QCOMPARE(r.env.dialogs->shown.first().kind, FakeDialogs::Shown::Kind::Message);
    QVERIFY(r.env.dialogs->shown.first().text.contains(QStringLiteral("disk full")));
    // Nothing of it reached the database: not the examinee, not the first answer row.
    QCOMPARE(r.ideCount(), 1);
    QCOMPARE(r.rows(QStringLiteral("Answer"), QStringLiteral("2")), 0);
    // The window stays in New with the typed name and Save enabled, so the user can try again.
    QCOMPARE(r.w->state(), FrmAnmeldumg::State::NewPending);
    QCOMPARE(r.edit("FEName")->text(), QStringLiteral("علي"));
    QVERIFY(r.button("PushButtonSave")->isEnabled());
}

void TestFrmAnmeldumg::cancelBeforeFillChangesNothing()
{
    Register r({QStringLiteral("5")});
    r.click("PushButtonNew");
    r.click("PushButtonCancel");
    // Waits four fill intervals, so a fill still pending from New would have run by now; it must
    // change nothing.
    QTest::qWait(r.env.context->intervals.registerFill * 4);
    QCOMPARE(r.w->state(), FrmAnmeldumg::State::Browsing);
    QCOMPARE(r.w->currentCode(), QStringLiteral("5"));
    QCOMPARE(r.edit("FEDatum")->text(), QString());
    QCOMPARE(r.grid().rowCount(), 1);
    QCOMPARE(r.ideCount(), 1);
}

void TestFrmAnmeldumg::fillReplacesTypedDateAndEmptiesList()
{
    Register r({QStringLiteral("1")});
    r.click("PushButtonNew");
    QCOMPARE(r.edit("FEDatum")->text(), QString());
    // A date typed before the fill is replaced by today's date.
    r.edit("FEDatum")->setText(QStringLiteral("1400/01/01"));
    QVERIFY(r.waitForFill());
    QCOMPARE(r.w->currentCode(), QStringLiteral("2"));
    QCOMPARE(r.edit("FEDatum")->text(), kToday);
    // The list is emptied while New is pending, and Cancel restores its one row.
    QCOMPARE(r.grid().rowCount(), 0);
    r.click("PushButtonCancel");
    QCOMPARE(r.grid().rowCount(), 1);
}

void TestFrmAnmeldumg::deleteRemovesThreeRowsAndCodeStartsClean()
{
    Register r({QStringLiteral("1"), QStringLiteral("2")});
    // Code 2 gets a filled answer sheet, so the test can show later that a new holder of the code
    // does not inherit it.
    AnswerSheet answers;
    answers.fill(QStringLiteral("1"));
    QVERIFY(r.env.db().answers().write(QStringLiteral("2"), answers).ok());
    QCOMPARE(r.w->currentCode(), QStringLiteral("2"));

    r.env.dialogs->answers.enqueue(Dialogs::Answer::Yes);
    r.click("PushButtonDelete");
    // The first dialog is the question, titled with the examinee's name and shown with no icon;
    // the last is the success notice.
    const auto question = r.env.dialogs->shown.first();
    QCOMPARE(question.text, QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟"));
    QCOMPARE(question.title, QStringLiteral("آزمودني 2"));
    QCOMPARE(question.icon, Dialogs::Icon::None);
    QCOMPARE(r.env.dialogs->shown.last().text, QStringLiteral("حذف با موفقيت انجام گرفت"));
    QCOMPARE(r.env.dialogs->shown.last().kind, FakeDialogs::Shown::Kind::Notice);
    // The delete removes the rows of code 2 from all three tables.
    for (const char* table : {"IDE", "Answer", "Answer2"})
        QVERIFY2(r.rows(QString::fromLatin1(table), QStringLiteral("2")) == 0, table);
    // After the delete, the list stands on the remaining examinee, code 1.
    QCOMPARE(r.w->currentCode(), QStringLiteral("1"));

    // The freed code is the next one handed out; its holder starts with no answers.
    r.click("PushButtonNew");
    QVERIFY(r.waitForFill());
    QCOMPARE(r.w->currentCode(), QStringLiteral("2"));
    r.fillRequired(QStringLiteral("تازه"));
    r.click("PushButtonSave");
    const auto fresh = r.env.db().answers().read(QStringLiteral("2"));
    QVERIFY(fresh.ok());
    // Code 2 is handed out again, and its new holder reads an empty answer sheet.
    QCOMPARE(fresh.value(), AnswerSheet());
}

void TestFrmAnmeldumg::deleteWithoutAnswer2RowStillSucceeds()
{
    Register r({QStringLiteral("1"), QStringLiteral("2")});
    QSqlQuery q(r.env.db().db());
    // A missing Answer2 row must not make the delete fail, and it must not touch code 1's rows.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM \"Answer2\" WHERE \"Code\" = '2'")));
    r.env.dialogs->answers.enqueue(Dialogs::Answer::Yes);
    r.click("PushButtonDelete");
    QCOMPARE(r.env.dialogs->takeTexts(), (QStringList{QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟"),
                                                      QStringLiteral("حذف با موفقيت انجام گرفت")}));
    QCOMPARE(r.rows(QStringLiteral("IDE"), QStringLiteral("2")), 0);
    QCOMPARE(r.rows(QStringLiteral("Answer"), QStringLiteral("2")), 0);
    QCOMPARE(r.rows(QStringLiteral("IDE"), QStringLiteral("1")), 1);
    QCOMPARE(r.rows(QStringLiteral("Answer2"), QStringLiteral("1")), 1);
}

void TestFrmAnmeldumg::deleteAnsweredNoKeepsEverything()
{
    Register r({QStringLiteral("1")});
    r.env.dialogs->answers.enqueue(Dialogs::Answer::No);
    r.click("PushButtonDelete");
    // Answering No shows only the question and leaves every row in place.
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList{QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟")});
    QCOMPARE(r.ideCount(), 1);
    QCOMPARE(r.rows(QStringLiteral("Answer2"), QStringLiteral("1")), 1);
}

void TestFrmAnmeldumg::failedDeleteRollsBackAndShowsNoSuccess()
{
    Register r({QStringLiteral("1"), QStringLiteral("2")});
    // Deleting from Answer2 now fails with the trigger's error.
    r.breakWrites(QStringLiteral("Answer2"), QStringLiteral("DELETE"));
    r.env.dialogs->answers.enqueue(Dialogs::Answer::Yes);
    r.click("PushButtonDelete");
    // Two dialogs are shown, the question and the error, and no success notice.
    QCOMPARE(r.env.dialogs->shown.size(), 2);
    QCOMPARE(r.env.dialogs->shown.last().kind, FakeDialogs::Shown::Kind::Message);
    QVERIFY(r.env.dialogs->shown.last().text.contains(QStringLiteral("disk full")));
    // All three rows of code 2 remain, not only the one in Answer2.
    for (const char* table : {"IDE", "Answer", "Answer2"})
        QVERIFY2(r.rows(QString::fromLatin1(table), QStringLiteral("2")) == 1, table);

    // A row already gone: nothing deleted, so no success notice either.
    QSqlQuery q(r.env.db().db());
    QVERIFY(q.exec(QStringLiteral("DROP TRIGGER broken_Answer2_DELETE")));
    // The IDE row is removed behind the window's back; the list still shows it, and the delete
    // then finds nothing to remove.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM \"IDE\" WHERE \"Code\" = '2'")));
    r.env.dialogs->shown.clear();
    r.env.dialogs->answers.enqueue(Dialogs::Answer::Yes);
    r.click("PushButtonDelete");  // the list still shows the examinee that is gone
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList{QStringLiteral("آيا براي حذف کردن مطمئن هستيد؟")});
}

void TestFrmAnmeldumg::labelDoubleClickPutsToday()
{
    Register r({QStringLiteral("1")});
    // FEDatum is cleared before each double-click, so a label that did nothing would fail the
    // check.
    for (int i = 0; i < 8; ++i) {
        r.edit("FEDatum")->clear();
        auto* label = r.child<QLabel>(QStringLiteral("Label2_%1").arg(i));
        QTest::mouseDClick(label, Qt::LeftButton);
        QCOMPARE(r.edit("FEDatum")->text(), kToday);
    }
    QCOMPARE(r.child<QLabel>(QStringLiteral("Label2_7"))->text(), QStringLiteral("گروه:"));
    QCOMPARE(r.child<QLabel>(QStringLiteral("Label2_6"))->text(), QStringLiteral("نام  آزمونگر:"));
    // Only Save writes it.
    QCOMPARE(r.env.db().examinees().findByCode(QStringLiteral("1"))->value().datum1, QString());
}

void TestFrmAnmeldumg::phoneBoxTakesDigitsOnly()
{
    Register r;
    r.click("PushButtonNew");
    QLineEdit* phone = r.edit("FETelefonNummer");
    // "0" and "5" are typed, Backspace removes the "5" and it is typed again, giving "05" with no
    // notice.
    QTest::keyClicks(phone, QStringLiteral("05"));
    QTest::keyClick(phone, Qt::Key_Backspace);
    QTest::keyClick(phone, Qt::Key_5);
    QCOMPARE(phone->text(), QStringLiteral("05"));
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList());
    // Delete types nothing, though X11 gives it the text DEL: it deletes as in any box.
    phone->setCursorPosition(0);
    // Delete at position 0 removes the "0", leaving "5"; "0" is then typed back in at the front.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    QApplication::sendEvent(phone, &del);
    QCOMPARE(phone->text(), QStringLiteral("5"));
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList());
    QTest::keyClick(phone, Qt::Key_0);
    QCOMPARE(phone->text(), QStringLiteral("05"));

    // A minus, a Latin letter and a Persian digit are each rejected, and each shows the
    // numbers-only notice, three in all.
    QTest::keyClick(phone, Qt::Key_Minus, Qt::NoModifier);
    QTest::keyClicks(phone, QStringLiteral("a"));
    QKeyEvent persianDigit(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("۵"));
    QApplication::sendEvent(phone, &persianDigit);  // a Persian digit is not a digit key here
    QCOMPARE(phone->text(), QStringLiteral("05"));
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList(3, QStringLiteral("شما بايد عدد وارد كنيد")));
}

void TestFrmAnmeldumg::doubleClickOpensTestAndEnsuresRows()
{
    Register r({QStringLiteral("1"), QStringLiteral("2")});
    QSqlQuery q(r.env.db().db());
    // The Answer2 row of code 1 is removed, so opening the test has to create it again.
    QVERIFY(q.exec(QStringLiteral("DELETE FROM \"Answer2\" WHERE \"Code\" = '1'")));
    // Row 1 is code 1, the older examinee.
    QPointer<FrmTest> test = r.openTest(1);
    QVERIFY(test);
    QVERIFY(test->isVisible());
    QVERIFY(test->isModal());
    QVERIFY(!r.w->isVisible());
    QCOMPARE(r.rows(QStringLiteral("Answer2"), QStringLiteral("1")), 1);
    QCOMPARE(test->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("نام و نام خانوادگي آزمودني: آزمودني 1"));

    // A choice made in the test is stored under the examinee's code.
    test->findChild<QAbstractButton*>(QStringLiteral("RadioButton2"))->click();
    test->findChild<QPushButton*>(QStringLiteral("PushButtonExit"))->click();
    QTRY_VERIFY(test.isNull());
    QCOMPARE(r.env.db().answers().read(QStringLiteral("1")).value()[0], QStringLiteral("2"));
    // The register stays hidden until the toolbar shows it again, as it was.
    QVERIFY(!r.w->isVisible());
    r.w->show();
    QCOMPARE(r.w->state(), FrmAnmeldumg::State::Browsing);
    QCOMPARE(r.grid().rowCount(), 2);
}

void TestFrmAnmeldumg::closingTheRegisterCommitsTheOpenTest()
{
    // Windows are closed from outside (before a new version installs): the test open from
    // the register keeps its answers.
    Register r({QStringLiteral("1")});
    // Row 0 is the only examinee, code 1.
    QPointer<FrmTest> test = r.openTest(0);
    QVERIFY(test);
    test->findChild<QAbstractButton*>(QStringLiteral("RadioButton2"))->click();
    // Closing the register closes the test too, which stores the choice made in it.
    QVERIFY(r.w->close());
    QTRY_VERIFY(test.isNull());
    QCOMPARE(r.env.db().answers().read(QStringLiteral("1")).value()[0], QStringLiteral("2"));
}

void TestFrmAnmeldumg::doubleClickOnEmptyRegisterDoesNothing()
{
    Register r;
    // An empty list has no row at this point, so the double-click opens no test and leaves the
    // register shown.
    QTest::mouseDClick(r.grid()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    QVERIFY(r.w->isVisible());
    QVERIFY(!r.w->findChild<FrmTest*>());
    // Nothing to edit or delete either.
    r.click("PushButtonEdit");
    r.click("PushButtonDelete");
    QCOMPARE(r.w->state(), FrmAnmeldumg::State::Browsing);
    QCOMPARE(r.env.dialogs->takeTexts(), QStringList());
}

void TestFrmAnmeldumg::helpBoxShowsAndHides()
{
    Register r;
    // The help group box is hidden at first; PushButton1 shows it and PushButton2 inside it hides
    // it again.
    auto* box = r.child<QGroupBox>(QStringLiteral("GroupBox1"));
    QVERIFY(!box->isVisible());
    r.click("PushButton1");
    QVERIFY(box->isVisible());
    const QString text = box->findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText();
    // Eleven lines, each ending in a line break; the blanks at line ends belong to the text.
    QCOMPARE(text, QStringLiteral("- ابتدا روي دکمه جديد کليک کرده و \n"
                                  "مشخصات آزمودني را وارد کرده و روي دکمه\n"
                                  "ذخيره کليک کنيد.\n"
                                  "- درصورتي که نياز به ويرايش مشخصات \n"
                                  "آزمودني داريد ابتدا روي نام آزمودني کليک \n"
                                  "کرده و روي دکمه ويرايش کليک کنيد و بعد از \n"
                                  "ويرايش روي دکمه ذخيره کليک کنيد تا \n"
                                  "ويرايش ذخيره شود.\n"
                                  "- جهت پاسخ به سوالات روي نام آزمودني \n"
                                  "جفت کليک کرده تا وارد قسمت سوالات \n"
                                  "شويد\n"));
    QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("PushButton2")), Qt::LeftButton);
    QVERIFY(!box->isVisible());
}

void TestFrmAnmeldumg::fieldTextsAndItems()
{
    Register r;
    const QStringList labels = {"نام و نام خانوادگي:", "جنس:", "سن:", "شماره تماس:",
                                "تاريخ:", "تحصيلات:", "نام  آزمونگر:", "گروه:"};
    // The labels Label2_0 to Label2_7 are checked in order against the texts listed.
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(r.child<QLabel>(QStringLiteral("Label2_%1").arg(i))->text(), labels.at(i));

    auto items = [&](const char* name) {
        QStringList texts;
        for (int i = 0; i < r.list(name)->count(); ++i)
            texts << r.list(name)->itemText(i);
        return texts;
    };
    QCOMPARE(items("FEAlter"), (QStringList{"13", "14", "15", "16", "17", "18", "19"}));
    QCOMPARE(items("FEGeschlecht"), (QStringList{"پسر", "دختر"}));
    QCOMPARE(items("FEGroupss"), (QStringList{"A", "B", "C", "D", "E", "F"}));
    QCOMPARE(items("FEBildung"), (QStringList{"كمتر از سوم راهنمايي", "سوم راهنمايي", "ديپلم ناقص", "ديپلم",
                                              "تحصيلات دانشگاهي"}));
    QCOMPARE(r.list("FEAlter")->toolTip(), QStringLiteral("سن را مشخص کنيد"));
    QCOMPARE(r.list("FEGeschlecht")->toolTip(), QStringLiteral("جنسيت را مشخص کنيد"));
    QCOMPARE(r.list("FEBildung")->toolTip(), QStringLiteral("ميزان تحصيلات را مشخص کنيد"));

    // Each button is checked against the caption it is expected to show.
    const QList<std::pair<const char*, QString>> buttons = {
        {"PushButtonCancel", "انصراف"}, {"PushButtonNew", "جديد"}, {"PushButtonEdit", "ويرايش"},
        {"PushButtonSave", "ذخيره"},    {"PushButtonDelete", "حذف"}, {"PushButton1", "راهنما"},
        {"PushButtonExit", "بستن"},
    };
    for (const auto& [name, caption] : buttons)
        QCOMPARE(r.button(name)->text(), caption);
}

void TestFrmAnmeldumg::exitDropsPendingNew()
{
    Register r({QStringLiteral("1")});
    r.click("PushButtonNew");
    // The fields are filled without waiting for the fill, and Exit is pressed while New is
    // pending.
    r.fillRequired(QStringLiteral("نيمه کاره"));
    r.click("PushButtonExit");
    // Exit deletes the window, which clears the QPointer.
    QTRY_VERIFY(r.w.isNull());
    // Waits three fill intervals, so a pending fill would have run; no examinee may be added.
    QTest::qWait(r.env.context->intervals.registerFill * 3);
    QCOMPARE(r.ideCount(), 1);
}

void TestFrmAnmeldumg::themeIsTakenWhenOpened()
{
    Register r;
    ThemeService& theme = *r.env.context->theme;
    theme.setValue(ThemeService::Role::Background, 0x00112233);
    theme.setValue(ThemeService::Role::BottomBar, 0x00445566);
    theme.setValue(ThemeService::Role::BottomButtons, 0x00778899);
    theme.setValue(ThemeService::Role::Text, 0x00AABBCC);
    // Taken from the window opened before the change; it must still show its own colour.
    const QColor designBackground = r.child<QWidget>(QStringLiteral("Resizer2"))->palette().color(QPalette::Window);
    QVERIFY(designBackground != theme.colour(ThemeService::Role::Background));

    // Only a register opened after the change shows it.
    delete r.w.data();
    // Rebuilt without being shown; reading the palettes is enough to check the colours.
    r.w = new FrmAnmeldumg(r.env.context);
    QCOMPARE(r.child<QWidget>(QStringLiteral("Resizer2"))->palette().color(QPalette::Window),
             theme.colour(ThemeService::Role::Background));
    QCOMPARE(r.child<QWidget>(QStringLiteral("Resizer1"))->palette().color(QPalette::Window),
             theme.colour(ThemeService::Role::BottomBar));
    QCOMPARE(r.button("PushButtonSave")->palette().color(QPalette::Button),
             theme.colour(ThemeService::Role::BottomButtons));
    QCOMPARE(r.child<QLabel>(QStringLiteral("Label2_3"))->palette().color(QPalette::WindowText),
             theme.colour(ThemeService::Role::Text));
    QCOMPARE(r.edit("FEName")->palette().color(QPalette::Text), theme.colour(ThemeService::Role::Text));
    QCOMPARE(r.edit("FEName")->palette().color(QPalette::Base), theme.colour(ThemeService::Role::Background));
    // The group list keeps its own text colour.
    QVERIFY(r.list("FEGroupss")->palette().color(QPalette::Text) != theme.colour(ThemeService::Role::Text));
}

QTEST_MAIN(TestFrmAnmeldumg)
#include "tst_FrmAnmeldumg.moc"
