/*
 * Exercises the FrmResaltat window against a TestEnv database: each test stores examinees and
 * answer sheets, opens the window through the Window helper, picks a name in its list and waits
 * for the timed scoring run to end. The sheet's labelled cells and the completed run are compared
 * with a run scored separately by one shared Scorer from the same input. Every message the window
 * shows is recorded by the environment's fake dialogs and compared in order. Failures are provoked
 * by removing tables, rows or the reference folder, and the last test opens the window from the
 * main toolbar through ShellFixture.
 */
#include "FrmResaltat.h"
#include "Isolate.h"
#include "ListGrid.h"

#include "ScaleKey.h"
#include "ScoreCells.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "ShellFixture.h"
#include "TestEnv.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace ScoringTexts;

namespace {

// Text of the label inside the wait box, shown while a run is pending.
const QString kWait = QStringLiteral("لطفا كمي صبر كنيد...");

const Scorer& scorer()
{
    // Built once, on first use, from the installed tables and shared by every test, so expected
    // results never come from the window being tested.
    static const Scorer instance(TestEnv::installedTables());
    return instance;
}

// Collects, in key order, the items whose key row counts towards the reliability cell; the
// scenarios leave these alone or set them on purpose.
QList<int> reliabilityItems()
{
    QList<int> items;
    for (const ScaleKey::KeyRow& row : ScaleKey::kRows) {
        if (row.cell == ScoreCells::kReliabilityCount)
            items << row.item;
    }
    return items;
}

AnswerSheet filled(const QString& answer)
{
    AnswerSheet sheet;
    sheet.fill(answer);
    return sheet;
}

// False answers, then true ones (reliability items aside) until raw X is well inside its
// limits, so a few changes keep it there.
AnswerSheet midRange()
{
    ScoringInput input;
    input.answers = filled(QStringLiteral("2"));
    input.ageText = QStringLiteral("15");
    input.sexText = kBoy;
    const QList<int> reliability = reliabilityItems();
    // Raw X is rechecked before each change, so the loop stops at the first sheet reaching 350, or
    // after item 160 if it never does.
    for (int item = 1; item <= 160 && scorer().score(input).rawX() < 350; ++item) {
        if (!reliability.contains(item))
            input.answers[item - 1] = QStringLiteral("1");
    }
    return input.answers;
}

struct Person {
    QString code;
    QString name;
    // Unless a test says otherwise an examinee is a boy of 15, the same age and sex midRange
    // scores with.
    QString age = QStringLiteral("15");
    QString sex = kBoy;
};

// Stores the examinee with a fixed date, then either writes the sheet or, for nullopt, removes any
// answer rows so the examinee has none.
void addExaminee(TestEnv& env, const Person& p, const std::optional<AnswerSheet>& answers)
{
    Examinee e;
    e.code = p.code;
    e.fullName = p.name;
    e.alter = p.age;
    e.geschlecht = p.sex;
    e.datum1 = QStringLiteral("1402/08/17");
    const auto added = env.db().examinees().add(e);
    // qFatal stops the whole run, since a QVERIFY here would only return from this helper and the
    // test would carry on.
    if (!added.ok())
        qFatal("cannot add examinee: %s", qPrintable(added.error()));
    const Status written = answers ? env.db().answers().write(p.code, *answers) : env.db().answers().remove(p.code);
    if (!written.ok())
        qFatal("cannot store answers: %s", qPrintable(written.error()));
}

// Scores the same inputs the window reads, through the shared scorer; item texts are passed only
// where facet results are compared.
ScoreRun expectedRun(const Person& p, const AnswerSheet& answers, std::shared_ptr<const ItemTexts> texts = {})
{
    ScoringInput input;
    input.answers = answers;
    input.ageText = p.age;
    input.sexText = p.sex;
    input.fullName = p.name;
    input.itemTexts = std::move(texts);
    return scorer().score(input);
}

// Reads the item texts as the database holds them now, so an edit made earlier in the test is
// included.
std::shared_ptr<const ItemTexts> storedItemTexts(TestEnv& env)
{
    auto texts = env.db().itemTexts().all();
    if (!texts.ok())
        qFatal("cannot read the item texts: %s", qPrintable(texts.error()));
    return std::make_shared<const ItemTexts>(texts.value());
}


struct Window {
    // Shown on construction; the destructor closes it only if the test has not closed it already.
    explicit Window(TestEnv& env) : window(env.context) { window.show(); }
    ~Window()
    {
        if (window.isVisible())
            window.close();
    }

    // A fresh ListGrid view on the window for each call; nothing is kept between calls.
    ListGrid grid() { return ListGrid(&window); }
    QGroupBox* waitBox() { return window.findChild<QGroupBox*>(QStringLiteral("GroupBox1")); }
    QPushButton* profile() { return window.findChild<QPushButton*>(QStringLiteral("PushButtonProfile")); }
    // Reads score cell i from the label named Lbl1(i).
    QString cell(int i) { return window.findChild<QLabel*>(QStringLiteral("Lbl1(%1)").arg(i))->text(); }
    // Returns the first row whose name column matches, or -1 when none does.
    int rowOf(const QString& name)
    {
        for (int row = 0; row < grid().rowCount(); ++row) {
            if (grid().text(row, 0) == name)
                return row;
        }
        return -1;
    }
    void pick(const QString& name) { grid().setCurrentCell(rowOf(name), 0); }
    // Picks and waits until the run is over.
    bool score(const QString& name)
    {
        pick(name);
        // Waits up to 3000 ms for the wait box to hide and returns false if it is still showing.
        return QTest::qWaitFor([this] { return !waitBox()->isVisible(); }, 3000);
    }

    FrmResaltat window;
};

// Compares all kCount cells in order, stopping at the first mismatch and naming its index and both
// texts.
void compareSheet(Window& w, const ScoreRun& run)
{
    for (int i = 0; i < ScoreCells::kCount; ++i)
        QVERIFY2(w.cell(i) == run.cell(i), qPrintable(QStringLiteral("cell %1: %2, expected %3").arg(i).arg(w.cell(i), run.cell(i))));
}

using Shown = FakeDialogs::Shown;

// A warning is titled with the examinee's name.
Shown warning(const QString& name, const QString& text)
{
    return {Shown::Kind::Message, text, name, Dialogs::Icon::Warning, Dialogs::Buttons::Ok};
}

// Notices carry no icon and a fixed title.
Shown notice(const QString& text)
{
    return {Shown::Kind::Notice, text, QStringLiteral("پيام"), Dialogs::Icon::None, Dialogs::Buttons::Ok};
}

// The notice that names the examinee and lists the items left unanswered.
Shown unansweredNotice(const QString& name, const QString& list)
{
    // The name is marked by its first strong character and followed by two spaces before the text
    // and the item list.
    return notice(Isolate::firstStrong(name) + QStringLiteral("  به سوالات زير پاسخ نداده است\r\n\r\n") + list);
}

// Kinds and icons are compared as ints so QCOMPARE can print them; buttons are not compared.
void compareShown(const QList<Shown>& shown, const QList<Shown>& expected)
{
    QCOMPARE(shown.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(int(shown[i].kind), int(expected[i].kind));
        QCOMPARE(shown[i].text, expected[i].text);
        QCOMPARE(shown[i].title, expected[i].title);
        QCOMPARE(int(shown[i].icon), int(expected[i].icon));
    }
}

// Lists each unanswered item as a space, its number and two spaces: items 5 and 17 give " 5   17
// ", the list the notice ends with.
QString listOf(const AnswerSheet& answers)
{
    QString list;
    for (int item = 1; item <= 160; ++item) {
        if (answers[item - 1].isEmpty())
            list += QStringLiteral(" %1  ").arg(item);
    }
    return list;
}

}  // namespace

class TestFrmResaltat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensWithNewestFirstAndTheme();
    void pickFillsTheSheetAsTheCoreScores();
    void warningsInOrder_data();
    void warningsInOrder();
    void ageStopLeavesProfileDisabled();
    void secondPickDuringTheWaitScoresTheSecond();
    void failuresShowAnErrorAndNoSuccess_data();
    void failuresShowAnErrorAndNoSuccess();
    void facetResultsStayWithEachCompletedRun();
    void facetFailureShowsAnErrorAndKeepsTheScales();
    void toolbarOpensTheWindowThroughTheGuard();
};

void TestFrmResaltat::opensWithNewestFirstAndTheme()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    addExaminee(env, {QStringLiteral("1"), QStringLiteral("علي رضايي")}, midRange());
    addExaminee(env, {QStringLiteral("2"), QStringLiteral("مريم احمدي")}, midRange());
    Window w(env);
    QCOMPARE(w.window.windowTitle(), QStringLiteral("نتيجه آزمون"));
    QCOMPARE(w.grid().header(0), QStringLiteral("نام و نام خانوادگي"));
    QCOMPARE(w.grid().columnCount(), 1);
    QCOMPARE(w.grid().rowCount(), 2);
    // Row 0 holds the examinee added last, so the list is newest first.
    QCOMPARE(w.grid().text(0, 0), QStringLiteral("مريم احمدي"));
    QVERIFY(!w.waitBox()->isVisible());
    QCOMPARE(w.waitBox()->findChild<QLabel*>()->text(), kWait);
    QCOMPARE(w.profile()->text(), QStringLiteral("پروفايل"));
    // Nothing has been scored yet, so the profile button stays disabled.
    QVERIFY(!w.profile()->isEnabled());
    QCOMPARE(w.window.findChild<QPushButton*>(QStringLiteral("PushButtonExit"))->text(), QStringLiteral("خروج"));
    // Until the first pick every value, single value and the verdict read "0".
    for (int i = ScoreCells::kFirstValueCell; i <= ScoreCells::kLastValueCell; ++i)
        QCOMPARE(w.cell(i), QStringLiteral("0"));
    for (int i : {265, 268, 269, 272, 279})
        QCOMPARE(w.cell(i), QStringLiteral("0"));

    using Role = ThemeService::Role;
    const ThemeService& theme = *env.context->theme;
    auto* panel = w.window.findChild<QWidget*>(QStringLiteral("Resizer1"));
    auto* bar = w.window.findChild<QWidget*>(QStringLiteral("Resizer2"));
    // The panel, bottom bar, grid, profile button and a sample of cell labels must take their
    // colours from the environment's theme roles.
    QCOMPARE(ThemePainting::background(panel), theme.colour(Role::Background));
    QCOMPARE(ThemePainting::background(bar), theme.colour(Role::BottomBar));
    QCOMPARE(ThemePainting::base(w.grid().view()), theme.colour(Role::Background));
    QCOMPARE(ThemePainting::text(w.grid().view()), theme.colour(Role::Text));
    QCOMPARE(ThemePainting::button(w.profile()), theme.colour(Role::BottomButtons));
    for (int i : {0, 36, 100, 279})
        QCOMPARE(ThemePainting::text(w.window.findChild<QLabel*>(QStringLiteral("Lbl1(%1)").arg(i))),
                 theme.colour(Role::Text));
}

void TestFrmResaltat::pickFillsTheSheetAsTheCoreScores()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    // A 150 ms run keeps the wait showing long enough to check the state right after the pick.
    env.context->intervals.scoringRun = 150;
    const Person girl{QStringLiteral("7"), QStringLiteral("نرگس كريمي"), QStringLiteral("17"), kGirl};
    AnswerSheet answers = midRange();
    // Clearing indices 4 and 16 leaves items 5 and 17 unanswered, hence the count of 2 and the
    // list " 5   17  ".
    answers[4].clear();
    answers[16].clear();
    addExaminee(env, girl, answers);
    const Person boy{QStringLiteral("8"), QStringLiteral("حسين موسوي"), QStringLiteral("13"), kBoy};
    addExaminee(env, boy, filled(QStringLiteral("1")));
    const ScoreRun expected = expectedRun(girl, answers);
    // The expected run is checked to be complete first, so the comparisons below test a full
    // result.
    QVERIFY(expected.completed());

    Window w(env);
    w.pick(girl.name);
    // The wait: the grid cleared and the verdict empty, nothing scored yet.
    QVERIFY(w.waitBox()->isVisible());
    QCOMPARE(w.cell(279), QString());
    // No dialog is shown until the run is over.
    QVERIFY(env.dialogs->shown.isEmpty());
    QTRY_VERIFY(!w.waitBox()->isVisible());

    compareSheet(w, expected);
    QCOMPARE(w.cell(ScoreCells::kUnansweredCount), QStringLiteral("2"));
    QCOMPARE(w.cell(ScoreCells::kVerdict), kProfileValid);
    QVERIFY(w.profile()->isEnabled());
    QCOMPARE(w.window.identityLine(),
             QStringLiteral("نام و نام خانوادگي: نرگس كريمي - سن: 17 - جنسيت: دختر - تعداد سوالات بدون پاسخ: 2"));
    // The completed run carries the examinee as read from the database, stored date included.
    QVERIFY(w.window.completedRun());
    QCOMPARE(w.window.completedRun()->examinee.code, girl.code);
    QCOMPARE(w.window.completedRun()->examinee.datum1, QStringLiteral("1402/08/17"));
    QCOMPARE(w.window.completedRun()->run.profileRows()[3].baseRate, expected.cell(230));
    // The unanswered notice comes before the success notice.
    compareShown(env.dialogs->shown, {unansweredNotice(girl.name, QStringLiteral(" 5   17  ")),
                                      notice(kSuccess)});

    // The next pick clears the grid, the verdict and the single values at once, and closes
    // the profile until this examinee's run is through.
    w.pick(boy.name);
    QVERIFY(w.waitBox()->isVisible());
    for (int i = ScoreCells::kFirstValueCell; i <= ScoreCells::kLastValueCell; ++i)
        QCOMPARE(w.cell(i), QStringLiteral("0"));
    for (int i : {265, 268, 269, 272})
        QCOMPARE(w.cell(i), QStringLiteral("0"));
    QCOMPARE(w.cell(279), QString());
    QVERIFY(!w.profile()->isEnabled());
    QVERIFY(!w.window.completedRun());
    QTRY_VERIFY(!w.waitBox()->isVisible());
    // The boy's sheet, all answered 1, is scored with his own age and sex.
    compareSheet(w, expectedRun(boy, filled(QStringLiteral("1"))));
    QVERIFY(w.profile()->isEnabled());
    QCOMPARE(w.window.completedRun()->examinee.code, boy.code);
}

void TestFrmResaltat::warningsInOrder_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::newRow("reliability 1") << "rel1";
    QTest::newRow("reliability 2 and raw X below: reliability first") << "rel2 below";
    QTest::newRow("no answer rows: both made, all 160 unanswered") << "no rows";
    QTest::newRow("raw X above") << "above";
    QTest::newRow("10 unanswered") << "limit";
}

void TestFrmResaltat::warningsInOrder()
{
    QFETCH(QString, scenario);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const Person p{QStringLiteral("12"), QStringLiteral("سارا احمدي")};
    const QList<int> reliability = reliabilityItems();
    AnswerSheet answers = midRange();
    QList<Shown> expected;
    // Most scenarios end with an invalid profile; only the first reliability case reads as
    // doubtful.
    QString verdict = kProfileInvalid;
    bool rowsMissing = false;
    if (scenario == QLatin1String("rel1")) {
        // midRange left every reliability item at 2; answering the first one with 1 is expected to
        // bring the doubtful reliability warning.
        answers[reliability[0] - 1] = QStringLiteral("1");
        expected = {warning(p.name, kDoubtfulReliability), notice(kSuccess)};
        verdict = kReliabilityDoubtful;
    } else if (scenario == QLatin1String("rel2 below")) {
        // A blank sheet with only the reliability items answered: raw X falls below its limit and
        // the rest count as unanswered, so four messages come before the success notice, in this
        // order.
        answers = AnswerSheet{};
        for (int item : reliability)
            answers[item - 1] = QStringLiteral("1");
        const QString list = listOf(answers);
        expected = {unansweredNotice(p.name, list),
                    warning(p.name, kNoReliability), warning(p.name, kRawXBelow),
                    warning(p.name, kUnansweredLimit + QStringLiteral("\r\n\r\n") + list), notice(kSuccess)};
    } else if (scenario == QLatin1String("no rows")) {
        // The examinee gets no answer rows at all; the sheet compared against is blank, so all 160
        // items are listed.
        rowsMissing = true;
        answers = AnswerSheet{};
        const QString list = listOf(answers);
        QCOMPARE(list.split(u' ', Qt::SkipEmptyParts).size(), 160);
        // Unlike the reliability-only sheet, no reliability warning is expected here.
        expected = {unansweredNotice(p.name, list),
                    warning(p.name, kRawXBelow),
                    warning(p.name, kUnansweredLimit + QStringLiteral("\r\n\r\n") + list), notice(kSuccess)};
    } else if (scenario == QLatin1String("above")) {
        // Every item answered 1 except the reliability ones pushes raw X above its limit.
        answers = filled(QStringLiteral("1"));
        for (int item : reliability)
            answers[item - 1] = QStringLiteral("2");
        expected = {warning(p.name, kRawXAbove), notice(kSuccess)};
    } else if (scenario == QLatin1String("limit")) {
        // The first ten items outside the reliability list are blanked, the case the row title
        // calls the limit.
        int blanked = 0;
        for (int item = 1; blanked < 10; ++item) {
            if (!reliability.contains(item)) {
                answers[item - 1].clear();
                ++blanked;
            }
        }
        const QString list = listOf(answers);
        expected = {unansweredNotice(p.name, list),
                    warning(p.name, kUnansweredLimit + QStringLiteral("\r\n\r\n") + list), notice(kSuccess)};
    }
    addExaminee(env, p, rowsMissing ? std::nullopt : std::optional<AnswerSheet>(answers));

    Window w(env);
    QVERIFY(w.score(p.name));
    compareShown(env.dialogs->shown, expected);
    QCOMPARE(w.cell(ScoreCells::kVerdict), verdict);
    compareSheet(w, expectedRun(p, answers));
    QVERIFY(w.profile()->isEnabled());
    // Afterwards both answer tables hold a row for the examinee, even in the case that started
    // with none.
    for (AnswerTable table : {AnswerTable::Answer, AnswerTable::Answer2})
        QVERIFY(env.db().answers().hasRow(table, p.code).value());
}

void TestFrmResaltat::ageStopLeavesProfileDisabled()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const Person ok{QStringLiteral("1"), QStringLiteral("علي")};
    const Person young{QStringLiteral("2"), QStringLiteral("رضا"), QStringLiteral("12")};
    addExaminee(env, ok, midRange());
    // The young examinee is 12 and has no answers stored.
    addExaminee(env, young, std::nullopt);

    Window w(env);
    QVERIFY(w.score(ok.name));
    QVERIFY(w.profile()->isEnabled());
    // The first run's dialogs are dropped so only the second run's are compared.
    env.dialogs->shown.clear();

    QVERIFY(w.score(young.name));
    compareShown(env.dialogs->shown, {warning(young.name, kAgeStopped)});
    // The profile enabled by the earlier run does not stay enabled after the stop.
    QVERIFY(!w.profile()->isEnabled());
    QVERIFY(!w.window.completedRun());
    QCOMPARE(w.cell(ScoreCells::kVerdict), kProfileInvalid);
    for (int i = ScoreCells::kFirstValueCell; i <= ScoreCells::kLastValueCell; ++i)
        QCOMPARE(w.cell(i), QStringLiteral("0"));
    for (int i : {265, 268, 269, 272})
        QCOMPARE(w.cell(i), QStringLiteral("0"));
    // The run stopped before the answers: nothing of this examinee was written.
    QVERIFY(!env.db().answers().hasRow(AnswerTable::Answer, young.code).value());
    // The identity line of the last complete run stays.
    QVERIFY(w.window.identityLine().startsWith(QStringLiteral("نام و نام خانوادگي: علي - ")));
}

void TestFrmResaltat::secondPickDuringTheWaitScoresTheSecond()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    // A 1000 ms run leaves room for a second pick during the wait.
    env.context->intervals.scoringRun = 1000;
    const Person first{QStringLiteral("1"), QStringLiteral("علي")};
    const Person second{QStringLiteral("2"), QStringLiteral("مريم"), QStringLiteral("16"), kGirl};
    AnswerSheet secondAnswers = midRange();
    // Item 1 is flipped so the second sheet differs from the plain midRange sheet.
    secondAnswers[0] = secondAnswers[0] == QStringLiteral("1") ? QStringLiteral("2") : QStringLiteral("1");
    addExaminee(env, first, filled(QStringLiteral("1")));
    addExaminee(env, second, secondAnswers);

    Window w(env);
    w.pick(first.name);
    // After 100 ms the first run is still pending, so nothing has been shown yet.
    QTest::qWait(100);
    QVERIFY(env.dialogs->shown.isEmpty());
    w.pick(second.name);
    QTRY_VERIFY(!w.waitBox()->isVisible());
    QTest::qWait(200);  // the first pick's run must not follow
    // A single success notice: the first pick's run was replaced by the second.
    compareShown(env.dialogs->shown, {notice(kSuccess)});
    compareSheet(w, expectedRun(second, secondAnswers));
    QCOMPARE(w.window.completedRun()->examinee.code, second.code);

    // Closing during the wait drops the pending run.
    const auto shownBefore = env.dialogs->shown.size();
    w.pick(first.name);
    QVERIFY(w.window.close());
    // Waits past the 1000 ms run time, so a run that outlived the close would have shown its
    // dialogs by now.
    QTest::qWait(1200);
    QCOMPARE(env.dialogs->shown.size(), shownBefore);
}

void TestFrmResaltat::failuresShowAnErrorAndNoSuccess_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("reference database missing") << "tables";
    QTest::newRow("answer table missing") << "answers";
    QTest::newRow("examinee gone since the list was read") << "examinee";
}

void TestFrmResaltat::failuresShowAnErrorAndNoSuccess()
{
    QFETCH(QString, failure);
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const Person p{QStringLiteral("1"), QStringLiteral("علي")};
    addExaminee(env, p, midRange());
    QString lead;
    if (failure == QLatin1String("tables")) {
        // Pointing the program folder at a missing subfolder makes the reference tables
        // unreadable.
        env.context->paths.programDir = QDir(env.context->paths.userDataDir).filePath(QStringLiteral("nowhere"));
        lead = QStringLiteral("جدول هاي نرم از پايگاه مرجع خوانده نشد و نمره گذاري انجام نمي شود.");
    } else if (failure == QLatin1String("answers")) {
        QSqlQuery drop(env.db().db());
        // Dropping the second answer table makes reading this examinee's answers fail.
        QVERIFY(drop.exec(QStringLiteral("DROP TABLE \"Answer2\"")));
        lead = QStringLiteral("پاسخ هاي اين آزمودني خوانده نشد و نمره گذاري انجام نشد.");
    } else {
        lead = QStringLiteral("مشخصات اين آزمودني خوانده نشد و نمره گذاري انجام نشد.");
    }

    Window w(env);
    if (failure == QLatin1String("examinee")) {
        // The list holds the name alone; the run reads the rest and finds nothing.
        QSqlQuery remove(env.db().db());
        // Every examinee row is deleted after the window has already listed the name.
        QVERIFY(remove.exec(QStringLiteral("DELETE FROM \"IDE\"")));
    }
    QVERIFY(w.score(p.name));
    QCOMPARE(env.dialogs->shown.size(), 1);
    const Shown& error = env.dialogs->shown.first();
    QCOMPARE(int(error.kind), int(Shown::Kind::Message));
    QCOMPARE(int(error.icon), int(Dialogs::Icon::Critical));
    QCOMPARE(error.title, QStringLiteral("خطا"));
    // The text is the lead, a newline and a detail that must not be empty.
    QVERIFY2(error.text.startsWith(lead + QLatin1Char('\n')), qPrintable(error.text));
    QVERIFY(error.text.size() > lead.size() + 1);
    QVERIFY(!w.profile()->isEnabled());
    // Unlike the age stop, a failure leaves the verdict empty rather than marked invalid.
    QCOMPARE(w.cell(ScoreCells::kVerdict), QString());
    for (int i = ScoreCells::kFirstValueCell; i <= ScoreCells::kLastValueCell; ++i)
        QCOMPARE(w.cell(i), QStringLiteral("0"));
}

// Each completed run keeps its own examinee's facet results, made from the item texts as the
// database holds them at that moment.
void TestFrmResaltat::facetResultsStayWithEachCompletedRun()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const Person boy{QStringLiteral("1"), QStringLiteral("علي"), QStringLiteral("14"), kBoy};
    const Person girl{QStringLiteral("2"), QStringLiteral("مريم"), QStringLiteral("17"), kGirl};
    AnswerSheet boyAnswers = midRange();
    // Item 43 is answered 2 for the boy and 1 for the girl below; only the girl's noteworthy text
    // then carries its edited wording.
    boyAnswers[43 - 1] = QStringLiteral("2");
    AnswerSheet girlAnswers = midRange();
    girlAnswers[43 - 1] = QStringLiteral("1");
    addExaminee(env, boy, boyAnswers);
    addExaminee(env, girl, girlAnswers);
    const QString edited = QStringLiteral("متن سوال ۴۳ پس از ويرايش");
    // The edit is made before the window opens, so both runs read the edited text.
    QVERIFY(env.db().itemTexts().setText(43, edited).ok());

    Window w(env);
    QVERIFY(w.score(boy.name));
    QVERIFY(w.window.completedRun());
    const FacetResults boyFacets = w.window.completedRun()->run.facets();
    QVERIFY(boyFacets.complete());
    QVERIFY(boyFacets == expectedRun(boy, boyAnswers, storedItemTexts(env)).facets());
    QVERIFY(!boyFacets.noteworthyText.contains(edited));

    QVERIFY(w.score(girl.name));
    const FacetResults& girlFacets = w.window.completedRun()->run.facets();
    QVERIFY(girlFacets == expectedRun(girl, girlAnswers, storedItemTexts(env)).facets());
    QVERIFY(girlFacets.noteworthyText.contains(edited + QStringLiteral("\r\n")));
    // The two runs' base rates differ, showing each run holds its own results.
    QVERIFY(girlFacets.baseRate != boyFacets.baseRate);
    compareShown(env.dialogs->shown, {notice(kSuccess), notice(kSuccess)});
}

// An item text the noteworthy list needs and the database lacks stops the facet step with an
// error after the success notice; the scales stand and go to the profile, and the facet
// results are marked incomplete, with nothing of the examinee scored before.
void TestFrmResaltat::facetFailureShowsAnErrorAndKeepsTheScales()
{
    TestEnv env;
    QVERIFY2(env.ok(), qPrintable(env.error()));
    const Person first{QStringLiteral("1"), QStringLiteral("علي")};
    const Person second{QStringLiteral("2"), QStringLiteral("رضا"), QStringLiteral("16")};
    AnswerSheet answers = midRange();
    // The second examinee answers item 43 with 1, so the noteworthy list needs its text.
    answers[43 - 1] = QStringLiteral("1");
    addExaminee(env, first, midRange());
    addExaminee(env, second, answers);

    Window w(env);
    QVERIFY(w.score(first.name));
    QVERIFY(w.window.completedRun()->run.facets().complete());
    QSqlQuery remove(env.db().db());
    // Removing item 43's text after the first run means only the second run meets the gap.
    QVERIFY(remove.exec(QStringLiteral("DELETE FROM \"QUS\" WHERE \"ID\" = 43")));
    env.dialogs->shown.clear();

    QVERIFY(w.score(second.name));
    const QString problem = QStringLiteral("جدول QUS براي ID=43 متني ندارد");
    compareShown(env.dialogs->shown,
                 {notice(kSuccess), {Shown::Kind::Message, QStringLiteral("محاسبه ابعاد به دليل نقص جدول متوقف شد\r\n") + problem,
                                     QStringLiteral("خطا"), Dialogs::Icon::Critical, Dialogs::Buttons::Ok}});
    QVERIFY(w.profile()->isEnabled());
    // The scale cells still match a run scored without item texts.
    compareSheet(w, expectedRun(second, answers));
    QCOMPARE(w.window.completedRun()->examinee.code, second.code);
    const FacetResults& facets = w.window.completedRun()->run.facets();
    QCOMPARE(facets.state, FacetResults::State::Incomplete);
    QCOMPARE(facets.problem, problem);
    // The raw facet scores survive; only the texts are empty.
    QCOMPARE(facets.raw, expectedRun(second, answers).facets().raw);
    QVERIFY(facets.facetText.isEmpty());
    QVERIFY(facets.noteworthyText.isEmpty());
}

void TestFrmResaltat::toolbarOpensTheWindowThroughTheGuard()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    const QString button = QStringLiteral("PushButtonResaltat");
    // With no examinees stored, the button opens no window and shows no message.
    f.click(f.main.get(), button);
    QVERIFY(!f.windows().find(QStringLiteral("FrmResaltat")));
    QVERIFY(f.env->dialogs->shown.isEmpty());

    addExaminee(*f.env, {QStringLiteral("1"), QStringLiteral("علي")}, midRange());
    f.click(f.main.get(), button);
    auto* window = f.windows().find<FrmResaltat>(QStringLiteral("FrmResaltat"));
    QVERIFY(window);
    QVERIFY(window->isVisible());
    // Once there is an examinee, the window opens application-modal as a child of the main window.
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->parentWidget(), f.main.get());
    f.click(window, QStringLiteral("PushButtonExit"));
    // Exit closes the window; QTRY waits for it to leave the window list.
    QTRY_VERIFY(!f.windows().find(QStringLiteral("FrmResaltat")));
}

QTEST_MAIN(TestFrmResaltat)
#include "tst_FrmResaltat.moc"
