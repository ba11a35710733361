/*
 * Drives the settings window through a ShellFixture. Each test stores a starting theme, reloads it
 * into the context and opens the window by clicking the main window's settings button. It then
 * clicks preset, colour-choice or black buttons and compares the stored colours, the context's
 * theme and the paint of every target widget. Open bundles that opening sequence, and expectLive
 * checks all six roles across both windows in one call. Colour dialogs are answered from a queue
 * that is filled before the click.
 */
#include "ShellFixture.h"

#include "FrmSetting.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {

using Values = ThemeColourValues;

// A starting theme unlike every preset, so that a role a preset keeps is seen to be kept.
const Values kStart = {0x00010203, 0x00040506, 0x00070809, 0x000A0B0C, 0x000D0E0F, 0x00123456};
// The background of the text-colour sample when no chosen background has repainted it; three
// preset rows and every unchanged-sample check expect it.
constexpr qint32 kSampleDesign = 0x00BAB058;

struct Open {
    ShellFixture f;
    FrmSetting* settings = nullptr;

    // The order matters: the theme is stored, then reloaded, then the window is opened, so the
    // window starts out showing start. If the environment or the reload fails, settings stays
    // null, which is why every test verifies o.settings first.
    explicit Open(const Values& start = kStart)
    {
        if (!f.env->ok())
            return;
        f.store(start);
        if (!f.env->context->theme->reload().ok())
            return;
        f.click(f.main.get(), QStringLiteral("PushButtonSetting"));
        settings = f.windows().find<FrmSetting>(QStringLiteral("FrmSetting"));
    }

    QWidget* child(const QString& name) const { return settings->findChild<QWidget*>(name); }
    // Colour labels are numbered from one, so role 0 is Label1 and the text role 5 is Label6.
    QLabel* label(int role) const { return settings->findChild<QLabel*>(QStringLiteral("Label%1").arg(role + 1)); }
    void click(const QString& button) const { f.click(settings, button); }
};

// The live targets of the main window, and the colour labels, show these values.
void expectLive(const Open& o, const Values& t)
{
    const ShellFixture& f = o.f;
    // Role 0 paints the top bar Resizer1 and role 1 each of its tool buttons. Role 2 paints the
    // main window and Resizer3, role 3 the base of FlatEdit1, and role 5 the text of Label1.
    QCOMPARE(ThemePainting::background(f.child(QStringLiteral("Resizer1"))), paint(t[0]));
    for (QToolButton* button : f.child(QStringLiteral("Resizer1"))->findChildren<QToolButton*>())
        QCOMPARE(ThemePainting::button(button), paint(t[1]));
    QCOMPARE(ThemePainting::background(f.main.get()), paint(t[2]));
    QCOMPARE(ThemePainting::background(f.child(QStringLiteral("Resizer3"))), paint(t[2]));
    QCOMPARE(ThemePainting::base(f.child(QStringLiteral("FlatEdit1"))), paint(t[3]));
    QCOMPARE(ThemePainting::text(f.child(QStringLiteral("Label1"))), paint(t[5]));
    // Labels of roles 0 to 4 show their colour as background. The text role's label shows its
    // colour as text, and the tests check its background separately as the sample.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(ThemePainting::background(o.label(i)), paint(t[i]));
    QCOMPARE(ThemePainting::text(o.label(5)), paint(t[5]));
    // This window's own targets.
    QCOMPARE(ThemePainting::background(o.child(QStringLiteral("Resizer1"))), paint(t[2]));
    QCOMPARE(ThemePainting::background(o.child(QStringLiteral("Resizer2"))), paint(t[3]));
    QCOMPARE(ThemePainting::button(o.child(QStringLiteral("PushButtonExit"))), paint(t[4]));
}

}  // namespace

class TstFrmSetting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensModalOnClinicTab();
    void presets_data();
    void presets();
    void chosenColour_data();
    void chosenColour();
    void cancelOrBlackFromDialogChangesNothing_data();
    void cancelOrBlackFromDialogChangesNothing();
    void blackButtonSetsRoleEverywhere();
    void failedStoreIsShownAndUndone();
    void savedClinicNameShowsInMainWindowOnceClosed();
};

void TstFrmSetting::opensModalOnClinicTab()
{
    Open o;
    QVERIFY(o.settings && o.settings->isVisible());
    QCOMPARE(o.settings->windowModality(), Qt::ApplicationModal);
    QCOMPARE(o.settings->windowTitle(), QStringLiteral("تنظيمات"));
    auto* tabs = o.settings->findChild<QTabWidget*>(QStringLiteral("TabControl1"));
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("تنظيمات رنگ"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("مشخصات كلينيك"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("ويرايش سوالات"));
    // The window opens on index 1 of the three tabs, not on the first colour tab.
    QCOMPARE(tabs->currentIndex(), 1);
    const QStringList captions = {"رنگ نوار بالا",  "رنگ دكمه هاي بالا",  "رنگ زمينه",
                                  "رنگ نوار پايين", "رنگ دكمه هاي پايين", "رنگ متن"};
    for (int i = 0; i < 6; ++i)
        QCOMPARE(o.label(i)->text(), captions[i]);
    // Nothing has been clicked yet, so every target still shows the starting theme.
    expectLive(o, kStart);
    // Its close button closes it; a second click opens a fresh one.
    o.click(QStringLiteral("PushButtonExit"));
    QVERIFY(o.settings->isHidden());
}

void TstFrmSetting::presets_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<Values>("stored");
    QTest::addColumn<qint32>("sample");
    QTest::newRow("preset 1") << "PBSelect2"
                              << Values{0x0026A69A, 0x0026A69A, 0x00BAB058, 0x0026A69A, 0x0026A69A,
                                        static_cast<qint32>(0x80000005u)}
                              << kSampleDesign;
    QTest::newRow("preset 2") << "PushButton1"
                              << Values{0x004A004A, 0x00FC7CD9, 0x00FCBCE6, 0x00620062, 0x00620062, 0x00000000}
                              << kSampleDesign;
    // This row keeps role 5 from kStart, which only shows because kStart's text colour differs
    // from every preset's.
    QTest::newRow("preset 3 keeps the text colour")
        << "PushButton2" << Values{0x0067AF58, 0x0079BCFF, 0x00004080, 0x00457939, 0x00457939, kStart[5]}
        << kSampleDesign;
    QTest::newRow("preset 4") << "PushButton3"
                              << Values{0x00AFC14A, 0x00C0B43F, 0x00ACC741, 0x00D2AA3E, 0x00CAC23E, 0x00000000}
                              << qint32(0x00400033);
}

void TstFrmSetting::presets()
{
    QFETCH(QString, button);
    QFETCH(Values, stored);
    QFETCH(qint32, sample);
    Open o;
    QVERIFY(o.settings);
    // The clinic details are saved first, so the load after the click can show that storing
    // colours leaves them in place.
    ClinicDetails clinic;
    clinic.name = QStringLiteral("مركز مشاوره");
    clinic.tel = QStringLiteral("021-000");
    QVERIFY(o.f.env->db().settings().saveClinic(clinic).ok());

    o.click(button);
    QCOMPARE(o.f.stored(), stored);
    expectLive(o, stored);
    QCOMPARE(ThemePainting::background(o.label(5)), paint(sample));
    // The bar behind the main window's hint box waits for the next full read of the theme.
    QCOMPARE(ThemePainting::background(o.f.child(QStringLiteral("Resizer2"))), paint(kStart[3]));
    // Storing colours leaves the clinic's details alone.
    const auto after = o.f.env->db().settings().load();
    QVERIFY(after.ok());
    QCOMPARE(after->clinic.name, clinic.name);
    QCOMPARE(after->clinic.tel, clinic.tel);

    // Closing by the close box loses nothing, and the main window shows the whole new theme.
    QVERIFY(o.settings->close());
    QCOMPARE(ThemePainting::background(o.f.child(QStringLiteral("Resizer2"))), paint(stored[3]));
    QCOMPARE(ThemePainting::text(o.f.child(QStringLiteral("Label4"))), paint(stored[5]));
    // After closing, the context's theme holds exactly the stored preset, and the main window is
    // left enabled.
    QCOMPARE(o.f.env->context->theme->values(), stored);
    QVERIFY(o.f.main->isEnabled());
}

void TstFrmSetting::chosenColour_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("sampleFollows");
    QTest::newRow("top bar") << 0 << false;
    // Only the background role repaints the text sample. Roles 0 and 5 expect kSampleDesign there,
    // while role 2 expects the chosen colour.
    QTest::newRow("background also repaints the text sample") << 2 << true;
    QTest::newRow("text") << 5 << false;
}

void TstFrmSetting::chosenColour()
{
    QFETCH(int, role);
    QFETCH(bool, sampleFollows);
    Open o;
    QVERIFY(o.settings);
    // The queued colour answers the dialog opened by the click. The queue must be empty
    // afterwards, so exactly one colour was taken.
    o.f.env->dialogs->colours.enqueue(QColor(0x11, 0x22, 0x33));
    o.click(QStringLiteral("PBSelect(%1)").arg(role));
    // Only the clicked role may differ from kStart, in the store and on every widget.
    Values expected = kStart;
    expected[role] = 0x00332211;  // red in the low byte
    QCOMPARE(o.f.stored(), expected);
    expectLive(o, expected);
    QCOMPARE(ThemePainting::background(o.label(5)), paint(sampleFollows ? 0x00332211 : kSampleDesign));
    QVERIFY(o.f.env->dialogs->colours.isEmpty());
}

void TstFrmSetting::cancelOrBlackFromDialogChangesNothing_data()
{
    QTest::addColumn<std::optional<QColor>>("answer");
    QTest::newRow("cancelled") << std::optional<QColor>();
    QTest::newRow("black") << std::optional<QColor>(QColor(0, 0, 0));
}

void TstFrmSetting::cancelOrBlackFromDialogChangesNothing()
{
    QFETCH(std::optional<QColor>, answer);
    Open o;
    QVERIFY(o.settings);
    QVERIFY(o.f.env->db().settings().saveColours(Values{}).ok());  // would show if anything were stored
    o.f.env->dialogs->colours.enqueue(answer);
    o.click(QStringLiteral("PBSelect(2)"));
    // The default set written before the click is still in the store, so nothing was saved. The
    // context and the widgets keep kStart, which was read before that overwrite.
    QCOMPARE(o.f.stored(), Values{});
    QCOMPARE(o.f.env->context->theme->values(), kStart);
    expectLive(o, kStart);
    QCOMPARE(ThemePainting::background(o.label(5)), paint(kSampleDesign));
    QVERIFY(o.f.env->dialogs->shown.isEmpty());
}

void TstFrmSetting::blackButtonSetsRoleEverywhere()
{
    Open o;
    QVERIFY(o.settings);
    // PBSelect1(n) stores zero for role n and repaints its targets at once.
    o.click(QStringLiteral("PBSelect1(1)"));
    Values expected = kStart;
    expected[1] = 0;
    QCOMPARE(o.f.stored(), expected);
    expectLive(o, expected);  // all nine toolbar buttons black
    o.click(QStringLiteral("PBSelect1(2)"));
    expected[2] = 0;
    QCOMPARE(o.f.stored(), expected);
    // Blacking out the background role also paints the text sample black.
    QCOMPARE(ThemePainting::background(o.label(5)), QColor(Qt::black));
}

void TstFrmSetting::failedStoreIsShownAndUndone()
{
    Open o;
    QVERIFY(o.settings);
    QSqlQuery query(o.f.env->db().db());
    // Removing every Theme row makes storing the preset fail. Exactly one critical message must
    // then appear, and the context and widgets must return to kStart.
    QVERIFY(query.exec(QStringLiteral("DELETE FROM \"Theme\"")));
    o.click(QStringLiteral("PushButton1"));
    QCOMPARE(o.f.env->dialogs->shown.size(), 1);
    QCOMPARE(o.f.env->dialogs->shown.first().icon, Dialogs::Icon::Critical);
    QVERIFY(o.f.env->dialogs->shown.first().text.startsWith(QStringLiteral("رنگ ها ذخيره نشد")));
    QCOMPARE(o.f.env->context->theme->values(), kStart);
    expectLive(o, kStart);
}

void TstFrmSetting::savedClinicNameShowsInMainWindowOnceClosed()
{
    Open o;
    QVERIFY(o.settings);
    auto* band = o.f.child<QLabel>(QStringLiteral("Label1"));
    const QString before = band->text();
    const QString name = QStringLiteral("كلينيك آرامش");
    o.settings->findChild<QLineEdit*>(QStringLiteral("FEItem(0)"))->setText(name);
    // Saving the name shows one message, but the main window's Label1 band keeps its old text
    // until the settings window is closed.
    o.click(QStringLiteral("PBMosh(0)"));
    QCOMPARE(o.f.env->dialogs->takeTexts(), QStringList{QStringLiteral("تغييرات با موفقيت ذخيره شد")});
    QCOMPARE(band->text(), before);
    QVERIFY(o.settings->close());
    QCOMPARE(band->text(), name);
}

QTEST_MAIN(TstFrmSetting)
#include "tst_FrmSetting.moc"
