/*
 * Drives the profile window through the fixture's Program and checks it the way a user meets it:
 * hand-off, labels, layout, bars, code line, the interpretation panel, tab order, save errors and
 * the three outputs. Each test builds its own Program and gets the window from handOff, or null if
 * the hand-off failed. It finds controls by object name and clicks buttons by index through
 * button(), then reads the message boxes recorded by the fake dialogs. Expected values come from
 * expectedRun and the scoring libraries, never from the window. setOutputs swaps the real outputs
 * for lambdas, so a test sees the window exactly as each output finds it.
 */
#include "FrmProfile2.h"

#include "InterpretationText.h"
#include "Isolate.h"
#include "MainWindow.h"
#include "NumberText.h"
#include "PersonalityCode.h"
#include "ProfileBars.h"
#include "Progress.h"
#include "ScoreCells.h"
#include "Scorer.h"
#include "ScoringTexts.h"
#include "ProfileFixture.h"
#include "TestEnv.h"
#include "Twips.h"
#include "frmPopup.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QGuiApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

namespace {

// Returns a placeholder naming the label when it is missing, so a wrong object name fails a
// QCOMPARE with a readable value instead of dereferencing null.
QString text(QWidget* window, const QString& name)
{
    auto* label = window->findChild<QLabel*>(name);
    return label ? label->text() : QStringLiteral("<no %1>").arg(name);
}

// Collects the 27 final base rates in ScoreCells::finalBR order, the shape PersonalityCode::line
// and InterpretationText::build take. Profile rows 3 and on line up with them, so brn(3) shows
// finalBR(0).
std::array<QString, 27> finalRates(const ScoreRun& run)
{
    std::array<QString, 27> rates;
    for (int row = 0; row < 27; ++row)
        rates[row] = run.cell(ScoreCells::finalBR(row));
    return rates;
}

using Shown = FakeDialogs::Shown;
using namespace ProfileFixture;

}  // namespace

// Each private slot is one test; a slot ending in _data feeds rows to the slot of the same name
// without the suffix.
class tst_FrmProfile2 : public QObject {
    Q_OBJECT

private slots:
    void handOffMapping_data();
    void handOffMapping();
    void handOffTakesTheRunAndDisablesOnlyTheMainWindow();
    void windowTextsAndPlaces();
    void barsAndCodeLineFollowTheBaseRates();
    void buildSaveAndReopen();
    void tabGoesRoundTheInterpretationPanel();
    void failedSaveShowsAnError_data();
    void failedSaveShowsAnError();
    void secondHandOffBelongsToTheSecondExaminee();
    void outputsPrepareAndPutBackTheWindow();
    void closingDuringAPendingOutputEndsIt();
    void outputsTakeTheUpdateNoticeDownFirst();
    void updateNoticeDownloadLineClosesTheProfile();
};

// Each row pairs a profile row with the run cells its raw score and base rate must come from. The
// rows cover the first three rows, the first scale and the last scale, GG.
void tst_FrmProfile2::handOffMapping_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("rawCell");
    QTest::addColumn<int>("baseRateCell");
    QTest::newRow("0 X") << 0 << 268 << 272;
    QTest::newRow("1 Y") << 1 << 259 << 257;
    QTest::newRow("2 Z") << 2 << 260 << 258;
    QTest::newRow("3 scale 1") << 3 << 68 << 230;
    QTest::newRow("29 scale GG") << 29 << 94 << 256;
}

void tst_FrmProfile2::handOffMapping()
{
    QFETCH(int, row);
    QFETCH(int, rawCell);
    QFETCH(int, baseRateCell);
    // Expected values come from the fixture's run for kFirst, computed without the window.
    const ScoreRun run = expectedRun(kFirst);
    // The fixture's values differ from those of the neighbouring rows, so a row taken from the
    // wrong cell shows.
    for (int other : {268, 259, 260, 68, 94}) {
        // A cell is skipped only when it is the row's own cell; every other listed cell must hold
        // a different value.
        if (other != rawCell)
            QVERIFY2(run.cell(other) != run.cell(rawCell), qPrintable(QString::number(other)));
    }
    // The same check for base-rate cells, so a swap between two of them cannot pass unnoticed.
    for (int other : {272, 257, 258, 230, 256}) {
        if (other != baseRateCell)
            QVERIFY2(run.cell(other) != run.cell(baseRateCell), qPrintable(QString::number(other)));
    }

    // brnk(row) must show the raw cell and brn(row) the base-rate cell of the fetched row.
    Program p;
    FrmProfile2* profile = p.handOff(kFirst);
    QVERIFY(profile);
    QCOMPARE(text(profile, QStringLiteral("brnk(%1)").arg(row)), run.cell(rawCell));
    QCOMPARE(text(profile, QStringLiteral("brn(%1)").arg(row)), run.cell(baseRateCell));
}

void tst_FrmProfile2::handOffTakesTheRunAndDisablesOnlyTheMainWindow()
{
    // Opens the register from the toolbar first, so the later checks can show that the hand-off
    // leaves it usable.
    Program p;
    // A register left open from the toolbar stays usable, as it always has.
    p.f.click(p.f.main.get(), QStringLiteral("PushButtonNew"));
    // QPointer clears itself if the register is destroyed, so the later isEnabled checks never
    // touch a deleted widget.
    QPointer<QWidget> registerWindow = p.f.windows().find(QStringLiteral("FrmAnmeldumg"));
    QVERIFY(registerWindow);

    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    const ScoreRun run = expectedRun(kFirst);
    // The count labels lblSID(0) and lblSID(8) show the run's unanswered and reliability counts as
    // text.
    QCOMPARE(text(profile, QStringLiteral("lblSID(0)")), run.cell(ScoreCells::kUnansweredCount));
    QCOMPARE(text(profile, QStringLiteral("lblSID(8)")), run.cell(ScoreCells::kReliabilityCount));
    // kFirst's run is expected to yield this fixed reliability remark.
    QCOMPARE(text(profile, QStringLiteral("lblNat")), QStringLiteral("پايايي قابل ترديد است"));
    QCOMPARE(profile->identityLine(), run.identityLine());
    QVERIFY(!profile->identityLine().isEmpty());
    QCOMPARE(profile->examinee().code, kFirst.code);
    QCOMPARE(profile->handedOff().examinee.datum1, QStringLiteral("1402/08/17"));
    // Every cell of the handed-off run must match the independently computed run, not only the
    // cells on screen.
    for (int cell = 0; cell < ScoreCells::kCount; ++cell)
        QCOMPARE(profile->run().cell(cell), run.cell(cell));

    // The results window goes away after the hand-off rather than during it, so QTRY waits for it.
    QTRY_VERIFY(!p.f.windows().find(QStringLiteral("FrmResaltat")));
    QVERIFY(profile->isVisible());
    // The profile is a top-level window, and only the main window is disabled; the register stays
    // enabled.
    QVERIFY(!profile->parentWidget());
    QVERIFY(!p.f.main->isEnabled());
    QVERIFY(profile->isEnabled());
    QVERIFY(button(profile, 3)->isEnabled());
    QVERIFY(registerWindow->isEnabled());

    // The close box as much as "خروج" makes the main window usable again.
    profile->close();
    // The main window is enabled as soon as close returns. The profile is destroyed later, so the
    // pointer is polled for that.
    QVERIFY(p.f.main->isEnabled());
    QTRY_VERIFY(!profile);
    QVERIFY(registerWindow->isEnabled());

    // A second hand-off disables the main window again; this time the exit button, index 0, must
    // re-enable it.
    profile = p.handOff(kFirst);
    QVERIFY(profile);
    QVERIFY(!p.f.main->isEnabled());
    button(profile, 0)->click();
    QVERIFY(p.f.main->isEnabled());
    QTRY_VERIFY(!profile);
    // Neither way of closing raises a message box.
    QVERIFY(p.dialogs().shown.isEmpty());
}

void tst_FrmProfile2::windowTextsAndPlaces()
{
    Program p;
    FrmProfile2* profile = p.handOff(kFirst);
    QVERIFY(profile);
    // Size and position are given in twips and converted with twips(), so they stay tied to the
    // form's design units.
    QCOMPARE(profile->size(), QSize(twips(11280), twips(9690)));
    QCOMPARE(profile->pos(), QPoint(twips(2300), twips(150)));
    // Neither minimise nor maximise may appear in the title bar.
    QVERIFY(!(profile->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // The thirty scale names in row order: names[i] belongs to lblscale(i), and codes[i] to
    // lblsclaen(i).
    const QStringList names = {
        QStringLiteral("خود افشايي"),        QStringLiteral("مطلوب بودن"),        QStringLiteral("خوارسازي"),
        QStringLiteral("درونگرا"),           QStringLiteral("اجتنابي"),           QStringLiteral("غمگين"),
        QStringLiteral("مطيع"),              QStringLiteral("نمايشي"),            QStringLiteral("خودخواه"),
        QStringLiteral("نظم گريز"),          QStringLiteral("زورگو"),             QStringLiteral("همنوا"),
        QStringLiteral("مخالف خوان"),        QStringLiteral("خودخوار ساز"),       QStringLiteral("گرايش مرزي"),
        QStringLiteral("آشفتگي هويت"),       QStringLiteral("ناارزنده ساز"),      QStringLiteral("عدم تاييد بدن"),
        QStringLiteral("نارضايتي جنسي"),     QStringLiteral("ناامني از همسالان"), QStringLiteral("عدم حساسيت اجتماعي"),
        QStringLiteral("اختلاف خانوادگي"),   QStringLiteral("سوء استفاده كودكي"), QStringLiteral("كژكاري هاي خوردن"),
        QStringLiteral("استعداد سوء مصرف مواد"), QStringLiteral("آمادگي انحراف"),  QStringLiteral("گرايش تكانشگري"),
        QStringLiteral("احساسات اضطرابي"),   QStringLiteral("عاطفه سرد"),         QStringLiteral("تمايل خودكشي"),
    };
    const QStringList codes = {"X", "Y", "Z", "1", "2A", "2B", "3", "4", "5", "6A", "6B", "7", "8A", "8B", "9",
                               "A", "B", "C", "D", "E", "F", "G", "H", "AA", "BB", "CC", "DD", "EE", "FF", "GG"};
    // For each row i: its name, its code, its shared right edge, its alignment, its type size, and
    // that the text fits.
    for (int i = 0; i < 30; ++i) {
        auto* name = profile->findChild<QLabel*>(QStringLiteral("lblscale(%1)").arg(i));
        QCOMPARE(name->text(), names[i]);
        QCOMPARE(text(profile, QStringLiteral("lblsclaen(%1)").arg(i)), codes[i]);
        // Names end at the same right edge, however long.
        QCOMPARE(name->geometry().right() + 1, twips(10515));
        QVERIFY(name->alignment() & Qt::AlignRight);
        // F and BB take a smaller type, smaller still where the face needs it; every name fits.
        if (i == 20 || i == 24)
            QVERIFY(name->font().pointSizeF() <= 6.75 && name->font().pointSizeF() >= 5);
        else
            QCOMPARE(name->font().pointSizeF(), 8.25);
        // The label must be at least as wide as its text needs; the scale name is the failure
        // message.
        QVERIFY2(name->sizeHint().width() <= name->width(), qPrintable(names[i]));
    }

    // Every label's text is gathered so each fixed caption is searched for anywhere on the window.
    // Trailing and doubled spaces must match exactly.
    QStringList shown;
    for (QLabel* label : profile->findChildren<QLabel*>())
        shown << label->text();
    for (const QString& fixed :
         {QStringLiteral("فهرست هاي اصلاحي"), QStringLiteral("الگوهاي  شخصيت  "), QStringLiteral("نگراني هاي ابرازشده"),
          QStringLiteral("نشانگان  باليني   "), QStringLiteral("مقياسها "), QStringLiteral("نشانه"),
          QStringLiteral("نمره خام"), QStringLiteral("BR"), QStringLiteral("نشانگان"), QStringLiteral("V V ="),
          QStringLiteral("بدون پاسخ="), QStringLiteral("PERSONALITY CODE:"), QStringLiteral("0"), QStringLiteral("60"),
          QStringLiteral("75"), QStringLiteral("85"), QStringLiteral("115")})
        QVERIFY2(shown.contains(fixed), qPrintable(fixed));

    // The caption each button index must carry, including the trailing space after Word on button
    // 2.
    const QList<std::pair<int, QString>> captions = {
        {0, QStringLiteral("خروج")},        {1, QStringLiteral("پرينت")},          {2, QStringLiteral("خروجي Word ")},
        {3, QStringLiteral("تفسير")},       {4, QStringLiteral("تفسير جديد")},     {5, QStringLiteral("تفسير ذخيره شده")},
        {6, QStringLiteral("ذخيره تفسير")}, {7, QStringLiteral("بستن")},           {8, QStringLiteral("پرينت تاورين")},
    };
    for (const auto& [index, caption] : captions)
        QCOMPARE(button(profile, index)->text(), caption);

    // The five in the bottom row, the four under the editor of the hidden panel.
    auto* panel = profile->findChild<QGroupBox*>(QStringLiteral("GroupBox1"));
    // The panel starts hidden but already has its final geometry, in twips.
    QVERIFY(!panel->isVisible());
    QCOMPARE(panel->geometry(), QRect(twips(1305), twips(1335), twips(8655), twips(6915)));
    for (int index : {4, 5, 6, 7})
        QCOMPARE(button(profile, index)->parentWidget(), panel);
    // The five bottom-row buttons sit below the last base-rate label, brn(29), and end inside the
    // window's height.
    for (int index : {0, 1, 2, 3, 8}) {
        QVERIFY(button(profile, index)->geometry().bottom() < profile->height());
        QVERIFY(button(profile, index)->geometry().top() > profile->findChild<QLabel*>(QStringLiteral("brn(29)"))->geometry().bottom());
    }
    // The editor's size is checked in twips too.
    QCOMPARE(editor(profile)->size(), QSize(twips(7935), twips(5955)));
    // Resizer1 is painted with the theme's background colour when no output is running.
    QCOMPARE(ThemePainting::background(profile->findChild<QWidget*>(QStringLiteral("Resizer1"))),
             p.f.env->context->theme->colour(ThemeService::Role::Background));
}

// SHA-256 of the installed Theme.skn, or an empty array when the file cannot be opened. The caller
// also requires a non-empty hash, so a missing file cannot pass as unchanged.
static QByteArray referenceFileHash()
{
    QFile file(QDir(TestEnv::programDir()).filePath(QStringLiteral("Theme.skn")));
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                                          : QByteArray();
}

void tst_FrmProfile2::barsAndCodeLineFollowTheBaseRates()
{
    Program p;
    // The hash is taken before the hand-off, so a write during ranking or building would change
    // it.
    const QByteArray reference = referenceFileHash();
    FrmProfile2* profile = p.handOff(kFirst);
    QVERIFY(profile);
    const ScoreRun run = expectedRun(kFirst);
    const auto rows = run.profileRows();
    for (int i = 0; i < 30; ++i) {
        auto* bar = profile->findChild<QWidget*>(QStringLiteral("shpr(%1)").arg(i));
        // ProfileBars::width turns a row's numeric base rate into a bar width. An empty optional
        // means the rate had no width and fails the test.
        const std::optional<float> width = ProfileBars::width(NumberText::value(rows[i].baseRate));
        QVERIFY(width);
        // Every bar starts at the same x; its width is the computed width rounded to whole twips.
        QCOMPARE(bar->x(), twips(3105));
        QCOMPARE(bar->width(), twips(qRound(*width)));
        // Each bar stands in its own row, beside its base rate.
        const QRect rate = profile->findChild<QLabel*>(QStringLiteral("brn(%1)").arg(i))->geometry();
        // The bar's vertical centre must fall within its row's base-rate label.
        QVERIFY(bar->geometry().center().y() >= rate.top() && bar->geometry().center().y() <= rate.bottom());
    }
    // The code line is rebuilt from the final rates and the installed rankings, then compared with
    // what the window holds and what lblSID(10) shows.
    QCOMPARE(profile->personalityCode(), PersonalityCode::line(finalRates(run), TestEnv::installedTables().rankings));
    QCOMPARE(text(profile, QStringLiteral("lblSID(10)")), profile->personalityCode());
    // The ranking is done in memory: the installed reference file is only read.
    profile->close();
    QCOMPARE(referenceFileHash(), reference);
    QVERIFY(!reference.isEmpty());
}

void tst_FrmProfile2::buildSaveAndReopen()
{
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    // Before any save the examinee has no stored interpretation.
    QCOMPARE(profile->savedInterpretation(), QString());

    // Button 3 opens the panel and button 4 builds the text, replacing whatever was typed before.
    button(profile, 3)->click();
    QVERIFY(profile->findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->isVisible());
    editor(profile)->setPlainText(QStringLiteral("typed before the build"));
    button(profile, 4)->click();
    const ScoreRun run = expectedRun(kFirst);
    // The expected text is built from the same final rates, unanswered count and installed tables;
    // it must not be empty, or the comparison proves nothing.
    const QString built =
        InterpretationText::build(finalRates(run), run.cell(ScoreCells::kUnansweredCount), TestEnv::installedTables()).text;
    QVERIFY(!built.isEmpty());
    // The editor holds the built text with every CR LF turned into a single LF.
    QCOMPARE(editor(profile)->toPlainText(), QString(built).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Saving (button 6) raises exactly one OK box with the saved title and text; it is taken off
    // the list.
    button(profile, 6)->click();
    QCOMPARE(p.dialogs().shown.size(), 1);
    const Shown saved = p.dialogs().shown.takeFirst();
    QCOMPARE(saved.text, QStringLiteral("تفسير ذخيره شد"));
    QCOMPARE(saved.title, QStringLiteral("ذخيره"));
    QCOMPARE(int(saved.buttons), int(Dialogs::Buttons::Ok));
    // Stored as built, CR LF line breaks and all.
    QCOMPARE(p.storedTaf(kFirst.code), built);
    // Only kFirst's row is written; kSecond's stored interpretation stays empty.
    QCOMPARE(p.storedTaf(kSecond.code), QString());
    QCOMPARE(profile->savedInterpretation(), built);

    // An edit that is not saved reaches neither the database nor what the reports take.
    editor(profile)->appendPlainText(QStringLiteral("ويرايش ذخيره نشده"));
    QCOMPARE(profile->savedInterpretation(), built);
    // Button 7 hides the panel; the exit button then closes the window, and it is polled until
    // destroyed.
    button(profile, 7)->click();
    QVERIFY(!profile->findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->isVisible());
    button(profile, 0)->click();
    QTRY_VERIFY(!profile);

    // A new hand-off of the same examinee shows the saved text on "تفسير ذخيره شده".
    profile = p.handOff(kFirst);
    QVERIFY(profile);
    QCOMPARE(profile->savedInterpretation(), built);
    button(profile, 3)->click();
    // Opening the panel on a fresh window leaves the editor empty; the saved text comes in only
    // through button 5.
    QVERIFY(editor(profile)->toPlainText().isEmpty());
    button(profile, 5)->click();
    QCOMPARE(editor(profile)->toPlainText(), QString(built).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // Edited text with a no-break space and a line of its own is stored as it stands.
    editor(profile)->setPlainText(QStringLiteral("سطر\u00a0يك\nسطر دو"));
    button(profile, 6)->click();
    // The editor's LF goes back to CR LF on saving; the no-break space is kept as it is.
    QCOMPARE(p.storedTaf(kFirst.code), QStringLiteral("سطر\u00a0يك\r\nسطر دو"));
}

// Tab moves from the editor through the panel's buttons in their order and back to the editor;
// Shift+Tab goes the other way; no tab character enters the text.
void tst_FrmProfile2::tabGoesRoundTheInterpretationPanel()
{
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    // The window must be active, or the key clicks below would go to no focused widget.
    profile->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(profile));
    button(profile, 3)->click();
    QPlainTextEdit* text = editor(profile);
    text->setPlainText(QStringLiteral("متن"));
    text->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), text);

    // Forward order: buttons 4 to 7, then round to the editor. The backward list is the reverse,
    // ending on the editor again.
    const QList<QWidget*> forward = {button(profile, 4), button(profile, 5), button(profile, 6), button(profile, 7), text};
    for (QWidget* expected : forward) {
        // Each key goes to whichever widget holds focus now, so every step depends on the one
        // before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    const QList<QWidget*> backward = {button(profile, 7), button(profile, 6), button(profile, 5), button(profile, 4), text};
    for (QWidget* expected : backward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // The text is unchanged after ten Tab and Shift+Tab presses, and no box appeared.
    QCOMPARE(text->toPlainText(), QStringLiteral("متن"));
    QCOMPARE(p.dialogs().shown.size(), 0);
}

void tst_FrmProfile2::failedSaveShowsAnError_data()
{
    // Each row gives SQL that makes the second save fail, and a fragment the error text must
    // contain.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("detail");
    // A trigger aborts any update of Taf in IDE with the message 'kept', which must reach the box.
    QTest::newRow("the update fails")
        << QStringLiteral("CREATE TRIGGER keep BEFORE UPDATE OF \"Taf\" ON \"IDE\" BEGIN SELECT RAISE(ABORT, 'kept'); END")
        << QStringLiteral("kept");
    // Deleting the row whose Code is '1' makes the save find no examinee. The expected message
    // wraps the code with Isolate::firstStrong.
    QTest::newRow("the examinee's row is gone") << QStringLiteral("DELETE FROM \"IDE\" WHERE \"Code\" = '1'")
                                                << QStringLiteral("آزمودني با كد %1 در فهرست آزمودني ها نيست.")
                                                       .arg(Isolate::firstStrong(QStringLiteral("1")));
}

void tst_FrmProfile2::failedSaveShowsAnError()
{
    QFETCH(QString, sql);
    QFETCH(QString, detail);
    Program p;
    FrmProfile2* profile = p.handOff(kFirst);
    QVERIFY(profile);
    button(profile, 3)->click();
    editor(profile)->setPlainText(QStringLiteral("اول"));
    // The first save succeeds; its box is cleared so only the error box is counted.
    button(profile, 6)->click();
    p.dialogs().shown.clear();

    // The obstacle goes through the program's own connection, so the window's next save meets it.
    QSqlQuery query(p.db().db());
    QVERIFY(query.exec(sql));
    editor(profile)->setPlainText(QStringLiteral("دوم"));
    button(profile, 6)->click();
    QCOMPARE(p.dialogs().shown.size(), 1);
    const Shown error = p.dialogs().shown.first();
    QCOMPARE(error.title, QStringLiteral("خطا"));
    QCOMPARE(int(error.icon), int(Dialogs::Icon::Critical));
    QVERIFY2(error.text.startsWith(QStringLiteral("تفسير ذخيره نشد و متن ذخيره شده قبلي تغيير نكرد.\n")),
             qPrintable(error.text));
    QVERIFY2(error.text.contains(detail), qPrintable(error.text));
    // What the reports take stays what is stored; the typed text stays in the editor.
    QCOMPARE(profile->savedInterpretation(), QStringLiteral("اول"));
    QCOMPARE(editor(profile)->toPlainText(), QStringLiteral("دوم"));
    QVERIFY(p.storedTaf(kFirst.code) == QStringLiteral("اول") || p.storedTaf(kFirst.code) == QStringLiteral("<none>"));
}

void tst_FrmProfile2::secondHandOffBelongsToTheSecondExaminee()
{
    Program p;
    // QPointer lets the test see the first window destroyed by the second hand-off.
    QPointer<FrmProfile2> first = p.handOff(kFirst);
    QVERIFY(first);
    button(first, 3)->click();
    editor(first)->setPlainText(QStringLiteral("ويرايش اول"));
    // A printed report makes the main window usable while the profile stays open.
    MainWindow::setEnabled(p.f.windows(), true);

    QPointer<FrmProfile2> second = p.handOff(kSecond);
    QVERIFY(second);
    // Checked at once, not polled: the first window is already gone when handOff returns for
    // kSecond.
    QVERIFY(!first);
    QCOMPARE(second->examinee().code, kSecond.code);
    // Row 3 of the new window shows the second run's first final base rate, so it holds kSecond's
    // data, not kFirst's.
    QCOMPARE(text(second, QStringLiteral("brn(3)")), expectedRun(kSecond).cell(ScoreCells::finalBR(0)));
    // The new hand-off disables the main window again, even though it had been enabled.
    QVERIFY(!p.f.main->isEnabled());
    QVERIFY(second->isVisible());

    button(second, 3)->click();
    // The first window's unsaved edit does not carry over into the second.
    QVERIFY(editor(second)->toPlainText().isEmpty());
    editor(second)->setPlainText(QStringLiteral("تفسير دوم"));
    button(second, 6)->click();
    QCOMPARE(p.storedTaf(kSecond.code), QStringLiteral("تفسير دوم"));
    // Only kSecond's row is written; kFirst, never saved, stays empty.
    QCOMPARE(p.storedTaf(kFirst.code), QString());
    second->close();
    QVERIFY(p.f.main->isEnabled());
}

void tst_FrmProfile2::outputsPrepareAndPutBackTheWindow()
{
    Program p;
    FrmProfile2* profile = p.handOff(kFirst);
    QVERIFY(profile);
    auto* panel = profile->findChild<QWidget*>(QStringLiteral("Resizer1"));
    auto* title = profile->findChild<QWidget*>(QStringLiteral("Label2"));
    auto* frame = profile->findChild<QWidget*>(QStringLiteral("Shape3(18)"));
    const QColor theme = p.f.env->context->theme->colour(ThemeService::Role::Background);
    // The theme colour must differ from white, or the white-background checks could not tell
    // preparing from putting back.
    QVERIFY(theme != QColor(Qt::white));

    // Records the window state at the moment an output callback runs, so it can be compared with
    // the state before and after.
    struct Seen {
        int calls = 0;
        QColor background;
        std::optional<bool> buttons;
        bool title = false;
        bool frame = false;
        bool panel = false;
        QImage picture;
    };
    Seen seen;
    // Each output callback counts its call and captures background, bottom buttons, title, frame,
    // panel and the captured picture.
    const auto look = [&](FrmProfile2& w, const ProfileSnapshot&) {
        ++seen.calls;
        seen.background = ThemePainting::background(panel);
        seen.buttons = bottomButtonsShown(&w);
        seen.title = title->isVisibleTo(&w);
        seen.frame = frame->isVisibleTo(&w);
        seen.panel = w.findChild<QGroupBox*>(QStringLiteral("GroupBox1"))->isVisibleTo(&w);
        seen.picture = w.capturedProfile();
    };
    // All three outputs are replaced by the same recording lambda.
    profile->setOutputs({look, look, look});
    // What the user copied stays on the clipboard through every output.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied"));
    const QPoint corner(3, profile->height() - 3);  // background, away from every control

    // The profile report: the picture is taken white, without the buttons and the title.
    button(profile, 1)->click();
    // Right after the click the window is already prepared: white background, buttons and title
    // hidden. The callback has not run yet and comes later, so it is polled.
    QCOMPARE(ThemePainting::background(panel), QColor(Qt::white));
    QCOMPARE(bottomButtonsShown(profile), std::optional<bool>(false));
    QVERIFY(!title->isVisibleTo(profile));
    QCOMPARE(seen.calls, 0);
    QTRY_COMPARE(seen.calls, 1);
    // The capture covers the whole window, and the corner, away from every control, is white.
    QCOMPARE(seen.picture.size(), profile->size());
    QCOMPARE(seen.picture.pixelColor(corner), QColor(Qt::white));
    QVERIFY(!seen.title && !seen.frame);
    // After the callback the window is put back: theme colour, buttons and title shown again.
    QCOMPARE(ThemePainting::background(panel), theme);
    QCOMPARE(bottomButtonsShown(profile), std::optional<bool>(true));
    QVERIFY(title->isVisibleTo(profile) && frame->isVisibleTo(profile));
    const QImage withoutPanel = seen.picture;

    // With the interpretation panel open the picture holds it.
    button(profile, 3)->click();
    button(profile, 1)->click();
    QTRY_COMPARE(seen.calls, 2);
    QVERIFY(seen.panel);
    // With the panel open the capture differs from the one taken without it.
    QVERIFY(seen.picture != withoutPanel);

    // The export: the title stays in the picture; the buttons come back once it is done.
    button(profile, 2)->click();
    // The export also turns the panel white at once. By the time its callback runs the background
    // is the theme again, while the picture is still white.
    QCOMPARE(ThemePainting::background(panel), QColor(Qt::white));
    QTRY_COMPARE(seen.calls, 3);
    QCOMPARE(seen.picture.pixelColor(corner), QColor(Qt::white));
    QVERIFY(seen.title && seen.frame);
    QCOMPARE(seen.background, theme);
    // The bottom buttons are still hidden when the export callback runs, and shown once it
    // returns.
    QCOMPARE(seen.buttons, std::optional<bool>(false));
    QCOMPARE(bottomButtonsShown(profile), std::optional<bool>(true));

    // The facet report runs at once, with the panel closed and the buttons and title hidden.
    const QImage lastPicture = seen.picture;
    button(profile, 8)->click();
    // Checked without polling: the facet report calls its output before the click returns.
    QCOMPARE(seen.calls, 4);
    QVERIFY(!seen.panel && !seen.title);
    QCOMPARE(seen.buttons, std::optional<bool>(false));
    QCOMPARE(seen.background, theme);
    // The facet report neither takes a new capture nor changes the last one.
    QCOMPARE(profile->capturedProfile(), lastPicture);
    QCOMPARE(bottomButtonsShown(profile), std::optional<bool>(true));
    QVERIFY(title->isVisibleTo(profile));
    QVERIFY(p.dialogs().shown.isEmpty());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied"));
}

void tst_FrmProfile2::closingDuringAPendingOutputEndsIt()
{
    Program p;
    // Closes the window right after the print click (1), and again after the export click (2).
    for (int index : {1, 2}) {
        QPointer<FrmProfile2> profile = p.handOff(kFirst);
        QVERIFY(profile);
        int calls = 0;
        const auto count = [&](FrmProfile2&, const ProfileSnapshot&) { ++calls; };
        profile->setOutputs({count, count, count});
        button(profile, index)->click();
        profile->close();
        QTRY_VERIFY(!profile);
        // Waits five capture intervals, long past the point where the output would have run,
        // before checking that it never did.
        QTest::qWait(5 * p.f.env->context->intervals.capture);
        QCOMPARE(calls, 0);
        // Closing still re-enables the main window even though an output was pending.
        QVERIFY(p.f.main->isEnabled());
    }
}

void tst_FrmProfile2::outputsTakeTheUpdateNoticeDownFirst()
{
    Program p;
    FrmProfile2* profile = p.handOff(kFirst);
    QVERIFY(profile);
    int calls = 0;
    bool noticeSeen = false;
    const auto look = [&](FrmProfile2&, const ProfileSnapshot&) {
        ++calls;
        // Notes whether the update notice is visible at any moment an output callback runs.
        const QWidget* notice = p.f.windows().find(frmPopup::kName);
        noticeSeen = noticeSeen || (notice && notice->isVisible());
    };
    profile->setOutputs({look, look, look});
    int expected = 0;
    // Print, export and facet report in turn, each with a fresh notice up; expected tracks the
    // running call count.
    for (int index : {1, 2, 8}) {
        ++expected;
        QPointer<frmPopup> notice = frmPopup::showNotice(p.f.env->context);
        QVERIFY(notice && notice->isVisible());
        button(profile, index)->click();
        // Down before the window changes for the output: it must not stand in a picture.
        QVERIFY(!notice || notice->isHidden());
        QTRY_COMPARE(calls, expected);
        // The notice is destroyed after the output, not just hidden.
        QTRY_VERIFY(notice.isNull());
    }
    QVERIFY(!noticeSeen);
    // Without a notice up the outputs run as before.
    button(profile, 8)->click();
    // With no notice up, the facet report runs before the click returns, and no Progress window
    // appears.
    QCOMPARE(calls, 4);
    QVERIFY(!p.f.windows().find(Progress::kName));
}

void tst_FrmProfile2::updateNoticeDownloadLineClosesTheProfile()
{
    Program p;
    QPointer<FrmProfile2> profile = p.handOff(kFirst);
    QVERIFY(profile);
    // The main window is disabled while the profile is open, so the check at the end shows the
    // download line re-enabling it.
    QVERIFY(!p.f.main->isEnabled());
    frmPopup* notice = frmPopup::showNotice(p.f.env->context);
    // Waits for the notice to reach its resting geometry, so the item rectangles lie where the
    // click lands.
    QTRY_COMPARE(notice->geometry(), notice->restingGeometry());
    for (const frmPopup::Item& item : notice->items()) {
        // Only the item with the download id is clicked.
        if (item.id == frmPopup::kDownloadId)
            QTest::mouseClick(notice, Qt::LeftButton, {}, item.rect.center());
    }
    // The download line closes the profile, re-enables the main window and brings up the Progress
    // window.
    QTRY_VERIFY(profile.isNull());
    QVERIFY(p.f.main->isEnabled());
    QVERIFY(p.f.windows().find(Progress::kName));
}

// QTEST_MAIN provides main with a QApplication, which the widget tests need.
QTEST_MAIN(tst_FrmProfile2)
#include "tst_FrmProfile2.moc"
