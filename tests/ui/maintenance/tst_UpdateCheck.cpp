/*
 * Tests the update check against a local HTTP server that the test itself runs. The check runs
 * once by itself after the main window loads, and again when the user presses the check button in
 * the update window. Each data row fixes what the server returns, or whether it can be reached at
 * all, together with whether that counts as a newer version and whether the host answered. The
 * `serve` helper must run before the window under test is made, because it stores the host address
 * in the settings and sets the fake network's state and time-out.
 */
#include "AppInfo.h"
#include "FrmUpdate.h"
#include "HttpTestServer.h"
#include "Progress.h"
#include "ShellFixture.h"
#include "Twips.h"
#include "UpdateCheck.h"
#include "UpdateSettings.h"
#include "frmPopup.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using Reply = HttpTestServer::Reply;

namespace {

// Request path the server answers on; `atStart` also checks that the one request it records used
// this path.
const QString kVersionPath = QStringLiteral("/Soft/torv/LastVersion.txt");
// Dialog text expected when the host was not reached or gave no usable version.
const QString kNoConnection = QStringLiteral("ارتباط شما با اينترنت برقرار نمي باشد ");
// Dialog text expected when the host answered but the version is not newer.
const QString kNewest = QStringLiteral("شما آخرين ورژن نرم افزار را داريد  ");
const QString kTitleLine = QStringLiteral("TORV 2.6");

// How the update host behaves for one case.
enum class Host { Serves, Silent, Absent, Offline };

// One data row's host behaviour: how the host is reached, plus the reply the server gives at the
// version path.
struct HostCase {
    Host host;
    Reply reply;
};

}  // namespace

// Lets `HostCase` travel through QTest data columns and `QFETCH`.
Q_DECLARE_METATYPE(HostCase)

namespace {

// The cases every check must tell apart, against a program at 2.6.
void addHostCases()
{
    QTest::addColumn<HostCase>("hostCase");
    QTest::addColumn<bool>("newer");
    QTest::addColumn<bool>("reached");  // the host was reached and answered a version
    // The rows expect the reply to be compared as a whole number against 26. So "27" with its line
    // ending counts as newer, "26" does not, and "2.7" does not either.
    QTest::newRow("newer") << HostCase{Host::Serves, Reply::ok("27\r\n")} << true << true;
    QTest::newRow("same") << HostCase{Host::Serves, Reply::ok("26")} << false << true;
    QTest::newRow("older") << HostCase{Host::Serves, Reply::ok("2.7")} << false << true;
    QTest::newRow("not a number") << HostCase{Host::Serves, Reply::ok("<html>update</html>")} << false << true;
    // A body is not trusted unless the status is OK: "99" under a 500 is neither newer nor counted
    // as reached.
    QTest::newRow("error status with a number") << HostCase{Host::Serves, Reply::withStatus(500, "99")} << false
                                                << false;
    QTest::newRow("not found with a number") << HostCase{Host::Serves, Reply::withStatus(404, "27")} << false
                                             << false;
    Reply silent;
    silent.silent = true;
    QTest::newRow("silent host") << HostCase{Host::Silent, silent} << false << false;
    // The server runs but the program is pointed at a closed port, so no request reaches it.
    QTest::newRow("no server") << HostCase{Host::Absent, {}} << false << false;
    // The server would answer "27", but the fake network reports offline, so the check must not
    // reach it.
    QTest::newRow("offline") << HostCase{Host::Offline, Reply::ok("27")} << false << false;
}

// Points the program at a server of the test's own, set up as the case says.
bool serve(TestEnv& env, HttpTestServer& server, const HostCase& hostCase)
{
    // Returns false if the local server cannot listen, so callers can fail the test through
    // `QVERIFY`.
    if (!server.start())
        return false;
    server.set(kVersionPath, hostCase.reply);
    // Every case except Absent points the stored host at the running server.
    const QString base = hostCase.host == Host::Absent
                             ? QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::closedPort())
                             : server.base();
    QSettings(AppInfo::kOrganisation, AppInfo::kApplication).setValue(UpdateSettings::kHostKey, base);
    // Only the Offline case takes the fake network down; every other case leaves it online.
    env.network->online = hostCase.host != Host::Offline;
    // A silent host must fail the check quickly.
    env.context->intervals.networkTimeout = 300;
    return true;
}

frmPopup* notice(const TestEnv& env)
{
    // Returns null once the popup notice is not open, which the tests use as "no notice shown".
    return env.context->windows->find<frmPopup>(frmPopup::kName);
}

}  // namespace

class TstUpdateCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void atStart_data() { addHostCases(); }
    void atStart();
    void mainWindowGoneBeforeTheAnswer();
    void windowAsDesigned();
    void fromTheWindow_data() { addHostCases(); }
    void fromTheWindow();
    void windowWhileWaiting();
};

void TstUpdateCheck::atStart()
{
    // Each data row builds its own environment and server, so no state carries over between rows.
    QFETCH(HostCase, hostCase);
    QFETCH(bool, newer);
    TestEnv env;
    QVERIFY(env.ok());
    HttpTestServer server;
    QVERIFY(serve(env, server, hostCase));

    FrmMain main(env.context);
    main.show();
    // The check runs a while after the load and is gone once it has its answer.
    QTRY_VERIFY(env.network->asked > 0);
    // The `UpdateCheck` child must delete itself within 3 s. For a silent host that relies on the
    // 300 ms time-out set by `serve`.
    QTRY_VERIFY_WITH_TIMEOUT(!main.findChild<UpdateCheck*>(), 3000);
    if (newer) {
        QTRY_VERIFY(notice(env) && notice(env)->isVisible());
    } else {
        // A short wait lets a wrongly raised notice appear before the test asserts that there is
        // none.
        QTest::qWait(50);
        QVERIFY(!notice(env));
    }
    // The check at start-up never shows a dialog or a download window, whatever the host does.
    QVERIFY(env.dialogs->shown.isEmpty());
    QVERIFY(!env.context->windows->find(Progress::kName));
    // Once per load of the main window.
    QTest::qWait(4 * env.context->intervals.updateCheck);
    QCOMPARE(env.network->asked, 1);
    // Only Serves and Silent hosts are reached, so they record one request; Absent and Offline
    // record none.
    QCOMPARE(server.requests.size(), hostCase.host == Host::Serves || hostCase.host == Host::Silent ? 1 : 0);
    if (!server.requests.isEmpty())
        QCOMPARE(server.requests[0].path, kVersionPath.toUtf8());
}

void TstUpdateCheck::mainWindowGoneBeforeTheAnswer()
{
    TestEnv env;
    QVERIFY(env.ok());
    HttpTestServer server;
    Reply silent;
    silent.silent = true;
    // The silent host keeps the request open, so the check is still pending when the window is
    // destroyed.
    QVERIFY(serve(env, server, {Host::Silent, silent}));
    auto main = std::make_unique<FrmMain>(env.context);
    main->show();
    QTRY_COMPARE(server.requests.size(), 1);
    // Destroys the main window while its check waits for an answer.
    main.reset();
    // Past the time-out: nothing is left to answer into a window that is gone.
    QTest::qWait(3 * env.context->intervals.networkTimeout);
    QVERIFY(!notice(env));
    QVERIFY(env.dialogs->shown.isEmpty());
}

void TstUpdateCheck::windowAsDesigned()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    // The update window is opened through the main window's button, as a user would open it.
    f.click(f.main.get(), QStringLiteral("PushButtonUpdate"));
    auto* window = f.windows().find<FrmUpdate>(FrmUpdate::kName);
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowModality(), Qt::ApplicationModal);
    QCOMPARE(window->windowTitle(), kTitleLine);
    QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Label1"))->text(), kTitleLine);
    auto* help = window->findChild<QLabel*>(QStringLiteral("Label2"));
    QCOMPARE(help->text(), QStringLiteral("جهت به روز رساني نرم افزار ابتدا اتصال به اينترنت را چک کرده و سپس روي "
                                         "دکمه بررسي آپديت جديد کليک کنيد"));
    QCOMPARE(help->layoutDirection(), Qt::RightToLeft);
    auto* check = window->findChild<QPushButton*>(QStringLiteral("PBCheck"));
    auto* exit = window->findChild<QPushButton*>(QStringLiteral("PBExit"));
    QCOMPARE(check->text(), QStringLiteral("بررسي آپديت جديد"));
    QCOMPARE(exit->text(), QStringLiteral("خروج"));
    // The size is given in twips, so the expected pixel size depends on what `twips` converts 5580
    // × 2790 to.
    QCOMPARE(window->size(), QSize(twips(5580), twips(2790)));
    QVERIFY(!(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));

    // Colours from the main window: background, buttons, texts.
    const ThemeColourValues stored = f.stored();
    QCOMPARE(ThemePainting::background(window->findChild<QWidget*>(QStringLiteral("Resizer1"))), paint(stored[2]));
    QCOMPARE(ThemePainting::button(check), paint(stored[4]));
    QCOMPARE(ThemePainting::button(exit), paint(stored[4]));
    QCOMPARE(ThemePainting::text(help), paint(stored[5]));
    QCOMPARE(ThemePainting::text(window->findChild<QLabel*>(QStringLiteral("Label1"))), paint(stored[5]));

    // Tracks the window so that its deletion after Exit can be observed.
    QPointer<FrmUpdate> alive(window);
    exit->click();
    QTRY_VERIFY(alive.isNull());
    QVERIFY(f.env->dialogs->shown.isEmpty());
}

void TstUpdateCheck::fromTheWindow()
{
    QFETCH(HostCase, hostCase);
    QFETCH(bool, newer);
    QFETCH(bool, reached);
    ShellFixture f;
    QVERIFY(f.env->ok());
    HttpTestServer server;
    // `serve` runs after the fixture is built but before the update window opens, so the window's
    // check uses this host.
    QVERIFY(serve(*f.env, server, hostCase));
    f.click(f.main.get(), QStringLiteral("PushButtonUpdate"));
    QPointer<FrmUpdate> window = f.windows().find<FrmUpdate>(FrmUpdate::kName);
    QVERIFY(window);
    f.click(window, QStringLiteral("PBCheck"));

    if (newer) {
        // The window gives way to the download window, without a word.
        QTRY_VERIFY_WITH_TIMEOUT(window.isNull(), 3000);
        auto* progress = f.windows().find(Progress::kName);
        QVERIFY(progress && progress->isVisible());
        QVERIFY(!progress->isModal());
        QVERIFY(f.env->dialogs->shown.isEmpty());
        return;
    }
    // Every case that is not newer ends in exactly one information dialog. `reached` picks which
    // of the two texts it carries.
    QTRY_VERIFY_WITH_TIMEOUT(!f.env->dialogs->shown.isEmpty(), 3000);
    QCOMPARE(f.env->dialogs->shown.size(), 1);
    const FakeDialogs::Shown& told = f.env->dialogs->shown[0];
    QCOMPARE(told.text, reached ? kNewest : kNoConnection);
    QCOMPARE(told.title, QStringLiteral("پيام"));
    QCOMPARE(told.icon, Dialogs::Icon::Information);
    // The window stays, as it was before the check.
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), kTitleLine);
    // After the dialog the window's title, cursor, checking state and button are all restored.
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(!window->checking());
    QVERIFY(window->findChild<QPushButton*>(QStringLiteral("PBCheck"))->isEnabled());
    QVERIFY(!f.windows().find(Progress::kName));
    // Expected request count as in `atStart`: one for Serves and Silent hosts, none otherwise.
    QCOMPARE(server.requests.size(), hostCase.host == Host::Serves || hostCase.host == Host::Silent ? 1 : 0);
}

void TstUpdateCheck::windowWhileWaiting()
{
    ShellFixture f;
    QVERIFY(f.env->ok());
    HttpTestServer server;
    Reply silent;
    silent.silent = true;
    QVERIFY(serve(*f.env, server, {Host::Silent, silent}));
    // Raises the time-out to 1 s, replacing the 300 ms from `serve`, so that the check is still
    // waiting when Exit is clicked.
    f.env->context->intervals.networkTimeout = 1000;
    f.click(f.main.get(), QStringLiteral("PushButtonUpdate"));
    QPointer<FrmUpdate> window = f.windows().find<FrmUpdate>(FrmUpdate::kName);
    auto* check = window->findChild<QPushButton*>(QStringLiteral("PBCheck"));
    check->click();
    // These checks are synchronous, straight after the click. The waiting state must be set before
    // any event is processed.
    QVERIFY(window->checking());
    QCOMPARE(window->windowTitle(), QStringLiteral("Please wait..."));
    QCOMPARE(window->cursor().shape(), Qt::WaitCursor);
    QVERIFY(!check->isEnabled());
    // The program answers meanwhile: the window can be closed, and the check goes with it.
    QTRY_COMPARE(server.requests.size(), 1);
    f.click(window, QStringLiteral("PBExit"));
    QTRY_VERIFY(window.isNull());
    // Waits two time-outs, 2 s, so that any late result of the abandoned check would have surfaced
    // as a dialog or a download window.
    QTest::qWait(2 * f.env->context->intervals.networkTimeout);
    QVERIFY(f.env->dialogs->shown.isEmpty());
    QVERIFY(!f.windows().find(Progress::kName));
    QVERIFY(f.main->isVisible());
}

QTEST_MAIN(TstUpdateCheck)
#include "tst_UpdateCheck.moc"
