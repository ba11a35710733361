/*
 * Checks the main window through ShellFixture: the nine toolbar buttons with their captions,
 * hints, order and sizing, the openers that make each button's window, and the exit question that
 * closing raises. Tests register openers with setOpener, so a click makes a bare QWidget that can
 * be counted and found in the fixture's window list by name. The fixture stores themes with store,
 * and tests check that the main window is painted with them again when a modal window closes or
 * the main window comes back. The fixture's update-check count shows when the main window has been
 * loaded anew. The fake dialogs record quits, messages and opened links.
 */
#include "ShellFixture.h"

#include "AppInfo.h"
#include "Examinee.h"
#include "FrmExit.h"
#include "Isolate.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include <algorithm>

using Action = FrmMain::Action;

namespace {

// Hint of the register button. The toolbar test hovers that button first, so every row starts from
// this hint.
const QString kRegisterHint = QStringLiteral("در اين قسمت اطلاعات آزمودني ها را وارد و تست را اجرا مي كنيد");

// A preset other than the stored one, to see a theme read take effect.
const ThemeColourValues kOtherTheme = {0x004A004A, 0x00FC7CD9, 0x00FCBCE6, 0x00620062, 0x00610061, 0x00000000};

// Sends an enter event straight to the widget, which is what makes a button put its hint in the
// bar, without moving the real pointer.
void hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &enter);
}

// A move with no buttons held, sent to the widget itself, used to land on the toolbar's bare area
// rather than on one of its buttons.
void moveOver(QWidget* widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), widget->mapToGlobal(QPointF(1, 1)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// The main window shows the theme now in the settings row, all of its targets.
void expectMainThemed(const ShellFixture& f, const ThemeColourValues& t)
{
    // Slots of t map to targets: 0 the toolbar, 1 its buttons, 2 the window and Resizer3, 3 the
    // hint bar's base and Resizer2, 5 the three title labels. The last line also checks that the
    // theme service holds t.
    QCOMPARE(ThemePainting::background(f.child(QStringLiteral("Resizer1"))), paint(t[0]));
    for (QToolButton* button : f.child(QStringLiteral("Resizer1"))->findChildren<QToolButton*>())
        QCOMPARE(ThemePainting::button(button), paint(t[1]));
    QCOMPARE(ThemePainting::background(f.main.get()), paint(t[2]));
    QCOMPARE(ThemePainting::background(f.child(QStringLiteral("Resizer3"))), paint(t[2]));
    QCOMPARE(ThemePainting::base(f.child(QStringLiteral("FlatEdit1"))), paint(t[3]));
    QCOMPARE(ThemePainting::background(f.child(QStringLiteral("Resizer2"))), paint(t[3]));
    for (const char* label : {"Label1", "Label3", "Label4"})
        QCOMPARE(ThemePainting::text(f.child(QString::fromLatin1(label))), paint(t[5]));
    QCOMPARE(f.env->context->theme->values(), t);
}

// A filled-in examinee, added to the register so the guarded buttons find at least one examinee.
Examinee someExaminee()
{
    Examinee e;
    e.code = QStringLiteral("1001");
    e.fullName = QStringLiteral("آزمودني نمونه");
    e.alter = QStringLiteral("15");
    e.geschlecht = QStringLiteral("پسر");
    return e;
}

}  // namespace

class TstFrmMain : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toolbar_data();
    void toolbar();
    void toolbarRunsRightToLeft();
    void toolbarPicturesAreOneSizeAndCaptionsFitOnOneLine();
    void bareTopBarClearsHint();
    void guard_data();
    void guard();
    void modelessWindowOpensOnceAndButtonsWithoutWindowDoNothing();
    void backupHidesMainUntilBroughtBack();
    void closeBoxAsksAndNoBringsThemedMainBack();
    void exitButtonThenYesEndsProgram();
    void exitQuestionCloseBoxActsAsNo();
    void aboutBox();
    void systemColourFollowsDesktopPalette();
};

void TstFrmMain::toolbar_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");  // empty: the hint bar keeps the last hint
    QTest::newRow("register") << "PushButtonNew" << "آزمودني ها" << kRegisterHint;
    QTest::newRow("results") << "PushButtonResaltat" << "نتيجه تست"
                             << "در اين قسمت مي توانيد نتيجه آزمون را مشاهده مي كنيد";
    QTest::newRow("answer sheet") << "PushButtonPasoch" << "پاسخنامه"
                                  << "در اين قسمت مي توانيد پاسخ داده شده به سوالات را وارد كنيد";
    QTest::newRow("file") << "PBFile" << "فايل آزمودني" << "";
    QTest::newRow("settings") << "PushButtonSetting" << "تنظيمات"
                              << "در اين قسمت مي توانيد اطلاعات مركز و تنظيمات خود را وارد كنيد";
    QTest::newRow("update") << "PushButtonUpdate" << "بروزرساني"
                            << "در اين قسمت مي توانيد جهت بروزرساني نرم افزار اقدام كنيد";
    QTest::newRow("backup") << "PushButtonBackup" << "پشتيبانگيري" << "";
    QTest::newRow("exit") << "PushButtonExit" << "خروج" << "براي خروج از نرم افزار كليك روي اين دكمه كنيد";
    QTest::newRow("about") << "PushButtonAbout" << "درباره ما" << "";
}

void TstFrmMain::toolbar()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    ShellFixture f;
    QVERIFY2(f.env->ok(), qPrintable(f.env->error()));
    auto* b = f.child<QToolButton>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    auto* hintBar = f.child<QLineEdit>(QStringLiteral("FlatEdit1"));
    // Hovering the register button first puts a known hint in the bar, so a button without a hint
    // of its own can be seen to leave that hint in place.
    hover(f.child(QStringLiteral("PushButtonNew")));
    QCOMPARE(hintBar->text(), kRegisterHint);
    hover(b);
    QCOMPARE(hintBar->text(), hint.isEmpty() ? kRegisterHint : hint);
}

void TstFrmMain::toolbarRunsRightToLeft()
{
    ShellFixture f;
    // Positions are final only once the window is exposed and laid out, so the test waits before
    // reading x.
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    QList<QToolButton*> buttons = f.child(QStringLiteral("Resizer1"))->findChildren<QToolButton*>();
    // Sorted by x from the largest, so the rightmost button comes first, as in the expected list.
    std::sort(buttons.begin(), buttons.end(), [](QToolButton* a, QToolButton* b) { return a->x() > b->x(); });
    QStringList names;
    for (QToolButton* b : buttons)
        names << b->objectName();
    QCOMPARE(names, QStringList({"PushButtonNew", "PushButtonResaltat", "PushButtonPasoch", "PBFile",
                                 "PushButtonSetting", "PushButtonUpdate", "PushButtonBackup", "PushButtonExit",
                                 "PushButtonAbout"}));
    // The two titles span the window, so their centred captions stay centred as it is resized.
    f.main->resize(700, 600);
    // QTRY_COMPARE waits because the resize reaches the layout through events. Once Label4 has
    // followed, Label3 is checked at once.
    QTRY_COMPARE(f.child(QStringLiteral("Label4"))->width(), f.main->width());
    QCOMPARE(f.child(QStringLiteral("Label3"))->width(), f.main->width());
    QCOMPARE(f.child(QStringLiteral("Label3"))->x(), 0);
}

void TstFrmMain::toolbarPicturesAreOneSizeAndCaptionsFitOnOneLine()
{
    ShellFixture f;
    QVERIFY(QTest::qWaitForWindowExposed(f.main.get()));
    const QList<QToolButton*> buttons = f.child(QStringLiteral("Resizer1"))->findChildren<QToolButton*>();
    // Nine buttons; buttons.first() sets the picture size, position and height that every other
    // button must share.
    QCOMPARE(buttons.size(), 9);
    const QSize pictureSize = buttons.first()->iconSize();
    for (QToolButton* b : buttons) {
        QCOMPARE(b->iconSize(), pictureSize);
        // Drawn at that size, not smaller where the style has no picture that big.
        QCOMPARE(b->icon().pixmap(pictureSize, 1.0).size(), pictureSize);
        QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // The caption's width plus 8 pixels must fit within the button, so no caption is cut. The
        // caption is printed if this fails, to show which one.
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(), qPrintable(b->text()));
        QCOMPARE(b->y(), buttons.first()->y());
        QCOMPARE(b->height(), buttons.first()->height());
    }
}

void TstFrmMain::bareTopBarClearsHint()
{
    ShellFixture f;
    auto* hintBar = f.child<QLineEdit>(QStringLiteral("FlatEdit1"));
    // Exit has a hint, so the bar is non-empty before the move over the bare bar empties it.
    hover(f.child(QStringLiteral("PushButtonExit")));
    QVERIFY(!hintBar->text().isEmpty());
    moveOver(f.child(QStringLiteral("Resizer1")));
    QCOMPARE(hintBar->text(), QString());
    // Crossing the bare bar then a button without a hint leaves the bar empty.
    hover(f.child(QStringLiteral("PushButtonAbout")));
    QCOMPARE(hintBar->text(), QString());
}

void TstFrmMain::guard_data()
{
    // The action is carried as an int and cast back to Action in the test.
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("button");
    QTest::newRow("results") << int(Action::Results) << "PushButtonResaltat";
    QTest::newRow("answer sheet") << int(Action::AnswerSheet) << "PushButtonPasoch";
    QTest::newRow("file") << int(Action::File) << "PBFile";
}

void TstFrmMain::guard()
{
    // These three buttons open their window only when the register holds an examinee. The test
    // checks both sides, that the window is modal and owned by the main window, and that closing
    // it makes the main window read the theme again.
    QFETCH(int, action);
    QFETCH(QString, button);
    ShellFixture f;
    QVERIFY(f.env->ok());
    int made = 0;
    QWidget* owner = nullptr;
    // The opener counts its calls and keeps the owner it was given, so the test can tell whether a
    // click reached it and with which parent.
    f.main->setOpener(Action(action), [&](const std::shared_ptr<AppContext>&, QWidget* o) -> QWidget* {
        ++made;
        owner = o;
        return new QWidget(o);
    });
    const QString name = FrmMain::windowName(Action(action));

    // An empty register: the click does nothing and shows nothing.
    f.click(f.main.get(), button);
    QCOMPARE(made, 0);
    QVERIFY(!f.windows().find(name));
    QVERIFY(f.env->dialogs->shown.isEmpty());

    // The first examinee registered while the main window stays up: the count is taken afresh.
    QVERIFY(f.env->db().examinees().add(someExaminee()).ok());
    f.click(f.main.get(), button);
    QCOMPARE(made, 1);
    QWidget* window = f.windows().find(name);
    QVERIFY(window);
    QCOMPARE(owner, f.main.get());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);

    // When the modal window goes, the main window reads the theme again.
    f.store(kOtherTheme);
    QVERIFY(window->close());
    expectMainThemed(f, kOtherTheme);
}

void TstFrmMain::modelessWindowOpensOnceAndButtonsWithoutWindowDoNothing()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    // A button whose window is not wired does nothing.
    f.main->setOpener(Action::Update, {});
    f.click(f.main.get(), QStringLiteral("PushButtonUpdate"));
    QVERIFY(!f.windows().find(QStringLiteral("FrmUpdate")));

    int made = 0;
    f.main->setOpener(Action::Register, [&](const std::shared_ptr<AppContext>&, QWidget* owner) -> QWidget* {
        ++made;
        return new QWidget(owner);
    });
    // Two clicks give one call: the second click makes no new window.
    f.click(f.main.get(), QStringLiteral("PushButtonNew"));
    f.click(f.main.get(), QStringLiteral("PushButtonNew"));
    QCOMPARE(made, 1);
    QWidget* window = f.windows().find(QStringLiteral("FrmAnmeldumg"));
    QVERIFY(window && window->isVisible());
    // The register is modeless, so the main window stays enabled beside it.
    QCOMPARE(window->windowModality(), Qt::NonModal);
    QVERIFY(f.main->isEnabled());
}

void TstFrmMain::backupHidesMainUntilBroughtBack()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    // The first update check after start is awaited, so the later count of 2 can only come from
    // the reload after bringBack.
    QTRY_COMPARE(f.updateChecks, 1);
    // owner starts as the main window, so its later comparison with null proves the opener was
    // called with no owner.
    QWidget* owner = f.main.get();
    f.main->setOpener(Action::Backup, [&](const std::shared_ptr<AppContext>&, QWidget* o) -> QWidget* {
        owner = o;
        return new QWidget(o);
    });
    f.click(f.main.get(), QStringLiteral("PushButtonBackup"));
    QWidget* backup = f.windows().find(QStringLiteral("Frmbackup"));
    QVERIFY(backup && backup->isVisible());
    QCOMPARE(owner, nullptr);  // it must stay up while the main window is hidden
    QVERIFY(f.main->isHidden());
    QVERIFY(!f.windows().find(FrmExit::kName));  // no question on the way

    // The main window comes back loaded anew: a new update check follows.
    f.main->bringBack();
    QVERIFY(f.main->isVisible());
    QTRY_COMPARE(f.updateChecks, 2);
}

void TstFrmMain::closeBoxAsksAndNoBringsThemedMainBack()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    // Before any change, the window shows the stored theme.
    expectMainThemed(f, f.stored());
    QTRY_COMPARE(f.updateChecks, 1);
    // Moved by an offset, so the later position check can tell the kept place from a fresh
    // placement.
    f.main->move(f.main->pos() + QPoint(37, 21));  // as the user left it
    const QPoint placedAt = f.main->pos();

    // Closing the main window hides and disables it and shows the exit question, painted in the
    // stored theme.
    QVERIFY(f.main->close());
    QVERIFY(f.main->isHidden());
    QVERIFY(!f.main->isEnabled());
    auto* question = f.windows().find<FrmExit>(FrmExit::kName);
    QVERIFY(question && question->isVisible());
    QCOMPARE(question->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QStringLiteral("آيا مي خواهيد از برنامه خارج شويد؟"));
    QCOMPARE(ThemePainting::background(question->findChild<QWidget*>(QStringLiteral("Resizer1"))),
             paint(f.stored()[2]));
    QCOMPARE(ThemePainting::text(question->findChild<QWidget*>(QStringLiteral("Label1"))), paint(f.stored()[5]));

    // Stored before No is clicked, so the repaint on the way back must come from a fresh read of
    // the stored theme.
    f.store(kOtherTheme);
    // PushButton1(1) answers no: the main window returns enabled, at the place it stood, in the
    // new theme, with a second update check and no quit.
    f.click(question, QStringLiteral("PushButton1(1)"));
    QVERIFY(f.main->isVisible());
    QVERIFY(f.main->isEnabled());
    QCOMPARE(f.main->pos(), placedAt);  // where it stood, not placed anew
    QVERIFY(question->isHidden());
    expectMainThemed(f, kOtherTheme);
    QTRY_COMPARE(f.updateChecks, 2);
    QCOMPARE(f.env->dialogs->quitCalls, 0);
}

void TstFrmMain::exitButtonThenYesEndsProgram()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    // The exit button leaves the main window visible but disabled while the question is up.
    f.click(f.main.get(), QStringLiteral("PushButtonExit"));
    auto* question = f.windows().find<FrmExit>(FrmExit::kName);
    QVERIFY(question && question->isVisible());
    QVERIFY(f.main->isVisible());
    QVERIFY(!f.main->isEnabled());
    // The close box while the question is up does not ask twice.
    QVERIFY(!f.main->close());
    QCOMPARE(f.windows().find<FrmExit>(FrmExit::kName), question);

    // PushButton1(0) answers yes: the fake records one quit and the window list reports that it is
    // ending.
    f.click(question, QStringLiteral("PushButton1(0)"));
    QCOMPARE(f.env->dialogs->quitCalls, 1);
    QVERIFY(f.windows().ending());
    // Closing in order on the way out asks nothing and brings nothing back.
    QVERIFY(f.main->close());
    QVERIFY(question->close());
    QVERIFY(f.main->isHidden());
}

void TstFrmMain::exitQuestionCloseBoxActsAsNo()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    QVERIFY(f.main->close());
    auto* question = f.windows().find<FrmExit>(FrmExit::kName);
    QVERIFY(question);
    // Closing the question with its close box brings the main window back enabled and does not
    // quit.
    QVERIFY(question->close());
    QVERIFY(f.main->isVisible());
    QVERIFY(f.main->isEnabled());
    QCOMPARE(f.env->dialogs->quitCalls, 0);
}

void TstFrmMain::aboutBox()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    // The other theme is stored and reloaded into the theme service before the box opens, so the
    // box must take its colours from the service's current values.
    f.store(kOtherTheme);
    QVERIFY(f.env->context->theme->reload().ok());
    f.click(f.main.get(), QStringLiteral("PushButtonAbout"));
    QWidget* about = f.windows().find(QStringLiteral("frmAbout"));
    QVERIFY(about && about->isVisible());
    QCOMPARE(about->windowModality(), Qt::ApplicationModal);
    QCOMPARE(about->windowTitle(), QStringLiteral("About TORV"));
    auto text = [&](const char* name) { return about->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    QCOMPARE(text("lblTitle"), QStringLiteral("TORV"));
    QCOMPARE(text("lblVersion"), QStringLiteral("Version 2.6.0"));
    QCOMPARE(text("Label1(7)"), QStringLiteral("نرم افزار  پرسشنامه نوجوانان گارول"));
    QCOMPARE(text("Label1(0)"), QStringLiteral("تعداد سوالات 160"));
    QCOMPARE(text("Label1(3)"), QStringLiteral("تماس با ما:"));
    // The contact values are expected wrapped by Isolate::leftToRight, in the same form the box
    // builds them from AppInfo.
    QCOMPARE(text("Label1(5)"),
             QStringLiteral("پشتيباني در پيام رسان ها: ") + Isolate::leftToRight(AppInfo::kSupportPhone));
    QCOMPARE(text("Label1(6)"), QStringLiteral("سايت: ") + Isolate::leftToRight(AppInfo::kMakerWebsite));
    // The colours of the theme as it is now.
    QCOMPARE(ThemePainting::background(about), paint(kOtherTheme[2]));
    QCOMPARE(ThemePainting::button(about->findChild<QWidget*>(QStringLiteral("cmdOK"))), paint(kOtherTheme[4]));
    QCOMPARE(ThemePainting::text(about->findChild<QWidget*>(QStringLiteral("lblVersion"))), paint(kOtherTheme[5]));

    // Only the site line opens anything.
    QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("Label1(5)")), Qt::LeftButton);
    // Clicking the support line must open no link.
    QVERIFY(f.env->dialogs->openedUrls.isEmpty());
    QTest::mouseClick(about->findChild<QWidget*>(QStringLiteral("Label1(6)")), Qt::LeftButton);
    QCOMPARE(f.env->dialogs->openedUrls.size(), 1);
    QCOMPARE(f.env->dialogs->openedUrls.first(), QUrl(AppInfo::kMakerWebsite));

    // cmdOK must hide the box.
    f.click(about, QStringLiteral("cmdOK"));
    QVERIFY(about->isHidden());
}

void TstFrmMain::systemColourFollowsDesktopPalette()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    QCOMPARE(f.stored()[5], qint32(0x80000005u));  // the installed text colour: the system window colour
    // The palette is restored before comparing, because a failed QCOMPARE returns at once and
    // would leave the changed palette in place.
    const QPalette before = QApplication::palette();
    QPalette changed = before;
    changed.setColor(QPalette::Base, QColor(1, 2, 3));
    QApplication::setPalette(changed);
    // Base is changed and the label's text colour is read back. A match with 1, 2, 3 shows the
    // colour is taken from the current palette and not fixed at start.
    const QColor shown = ThemePainting::text(f.child(QStringLiteral("Label1")));
    QApplication::setPalette(before);
    QCOMPARE(shown, QColor(1, 2, 3));
}

QTEST_MAIN(TstFrmMain)
#include "tst_FrmMain.moc"
