/*
 * Exercises the Progress download window end to end against a local HttpTestServer. Each Fixture
 * writes the server's base URL and a fresh Ed25519 public key into the program's settings, then
 * serves a random installer and its detached signature. A test opens the window, presses the start
 * button and waits for idle or quit. It then checks the boxes recorded by env.dialogs, the
 * launches and hashes recorded by env.installer, the files left in the user data directory and
 * whether the window registry is ending. OtherWindow widgets registered under program window names
 * let a test make a close refuse, or run code while a window closes.
 */
#include "AppInfo.h"
#include "DesktopInstallerLauncher.h"
#include "HttpTestServer.h"
#include "Isolate.h"
#include "Progress.h"
#include "TestEnv.h"
#include "UpdateSettings.h"

#include <QCloseEvent>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

using Reply = HttpTestServer::Reply;
using Shown = FakeDialogs::Shown;

namespace {

// The signature is looked for at the installer's path plus ".sig"; the tests check that the second
// request asks for exactly this path.
const QString kInstallerPath = QStringLiteral("/Soft/torv/setup-torv.exe");
const QString kSignaturePath = QStringLiteral("/Soft/torv/setup-torv.exe.sig");
// These texts are compared exactly. idle() tells a finished run by the start button showing kStart
// again, and a running one by kCancel.
const QString kStart = QStringLiteral("دانلود");
const QString kCancel = QStringLiteral("انصراف");
const QString kSuccess = QStringLiteral("دانلود فايل با موفقيت به پايان رسيد ");
const QString kNotValid = QStringLiteral("فايل نصب معتبر نيست و اجرا نشد");

// An Ed25519 key pair of the test's own.
struct Signer {
    // Sized by libsodium's own constants, so sign() and publicKeyBase64() always handle whole
    // keys.
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];

    Signer()
    {
        // libsodium must be initialised before any other call; a negative result ends the test run
        // at once.
        if (sodium_init() < 0)
            qFatal("libsodium");
        // Every Signer makes a new random key pair, so a second Signer() signs with a key the
        // program was never given.
        crypto_sign_keypair(publicKey, secretKey);
    }

    QByteArray sign(const QByteArray& bytes) const
    {
        // A detached signature is always crypto_sign_BYTES long. The "too long" row doubles it and
        // the "empty" row sends none, so both fail on length alone.
        QByteArray signature(crypto_sign_BYTES, Qt::Uninitialized);
        // The length output is passed as nullptr because a detached signature's length never
        // varies.
        crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<unsigned long long>(bytes.size()), secretKey);
        return signature;
    }

    QString publicKeyBase64() const
    {
        // Base64 of the raw public key bytes, the form the fixture stores under kPublicKeyKey.
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(publicKey), sizeof publicKey).toBase64());
    }
};

// A window of the program that may refuse to close, as the backup window does while it copies.
class OtherWindow : public QWidget {
public:
    // When set, every close request is ignored and the window stays visible, as a window busy
    // copying would.
    bool refuse = false;
    // Counts close requests, so a test can tell one attempt from repeated attempts.
    int closings = 0;
    // Runs inside the close event, before the event is accepted or ignored, so a test can change
    // the installer file at exactly that moment.
    std::function<void()> whileClosing;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closings;
        if (whileClosing)
            whileClosing();
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // bounded(256) yields 0 to 255, covering every byte value. The content differs on each run, so
    // the hash and content checks cannot pass against a stale file.
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray sha256(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The program with its settings pointing at an update host of the test's own, which serves a
// signed installer.
struct Fixture {
    TestEnv env;
    HttpTestServer server;
    Signer signer;
    // 64 * 1024 + 3 = 65539 bytes. Holding the reply after half (32769 bytes) makes 32769 / 65539
    // round to 50%.
    QByteArray installer = randomBytes(64 * 1024 + 3);
    // Becomes null once the window is deleted, which is how the tests see that a close really
    // destroyed it.
    QPointer<Progress> window;

    Fixture()
    {
        // On a failed setup the settings are left untouched; ready() reports the failure and every
        // test verifies it first.
        if (!env.ok() || !server.start())
            return;
        QSettings settings(AppInfo::kOrganisation, AppInfo::kApplication);
        // Written before open(), so the window's first download goes to this server and checks
        // against this key.
        settings.setValue(UpdateSettings::kHostKey, server.base());
        settings.setValue(UpdateSettings::kPublicKeyKey, signer.publicKeyBase64());
        // Default replies. Tests replace them with server.set before calling download() to make a
        // run fail, redirect or stall.
        server.set(kInstallerPath, Reply::ok(installer));
        server.set(kSignaturePath, Reply::ok(signer.sign(installer)));
    }

    ~Fixture()
    {
        // Deletes every window still registered, including OtherWindows that refused to close, so
        // none outlives the fixture's environment.
        for (const QString& name : env.context->windows->names())
            delete env.context->windows->find(name);
    }

    // A port of 0 means the server never started listening.
    bool ready() const { return env.ok() && server.port() != 0; }
    QString installerFile() const { return env.context->paths.installerFile(); }

    void open() { window = Progress::present(env.context); }
    // Children are found by object name; each accessor assumes the window is still alive.
    QPushButton* startButton() const { return window->findChild<QPushButton*>(QStringLiteral("PushButton2")); }
    QProgressBar* bar() const { return window->findChild<QProgressBar*>(QStringLiteral("ProgressBar")); }
    QLabel* percent() const { return window->findChild<QLabel*>(QStringLiteral("Label4")); }

    QPushButton* exitButton() const { return window->findChild<QPushButton*>(QStringLiteral("PushButton1")); }

    // Starts a download and waits until the window is idle again, or the program ends.
    void download()
    {
        open();
        // The click switches the button to kCancel at once, before any bytes arrive, which the
        // next line relies on.
        startButton()->click();
        QCOMPARE(startButton()->text(), kCancel);
        // A successful run ends in quit rather than idle, so either condition ends the wait. Ten
        // seconds is the ceiling.
        QTRY_VERIFY_WITH_TIMEOUT(idle() || env.dialogs->quitCalls > 0, 10000);
        // Gives queued events a further 30 ms to run before the caller's checks.
        QTest::qWait(30);
    }

    // Starts a download whose installer the desktop is asked to start, and waits for the
    // question; the desktop holds its answer.
    void downloadToTheDesktopsQuestion()
    {
        // Makes the launcher keep the launch pending until answer() is called, so the waiting
        // state can be inspected.
        env.installer->holdsAnswer = true;
        open();
        startButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(env.installer->waiting(), 10000);
    }

    // Ready for the next download: no run, no installer being started.
    bool idle() const { return startButton()->text() == kStart && startButton()->isEnabled(); }

    OtherWindow* openOther(const QString& name)
    {
        // The factory is handed to the window registry; the cast relies on the widget being the
        // one this lambda built.
        auto* other = static_cast<OtherWindow*>(env.context->windows->open(name, [] { return new OtherWindow; }));
        other->show();
        return other;
    }

    QStringList userFiles() const
    {
        // The trailing asterisk also matches any leftover beside the installer with its name as
        // prefix, so an empty list means no partial file remains.
        return QDir(env.context->paths.userDataDir).entryList({QStringLiteral("setup-torv.exe*")}, QDir::Files | QDir::Hidden);
    }
};

}  // namespace

class TstProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void windowAsDesigned();
    void verifiedInstallerStartsOnceAndTheProgramEnds();
    void installerThatDoesNotVerifyIsDeleted_data();
    void installerThatDoesNotVerifyIsDeleted();
    void failedDownloadTellsOneBoxAndIsIdle();
    void cancelAtOnce();
    void percentageAndClosingMidway();
    void redirectedInstallerAndSignature();
    void installerChangedBeforeLaunchIsRefused_data();
    void installerChangedBeforeLaunchIsRefused();
    void sizeLimitFromTheSettings();
    void windowThatRefusesKeepsTheInstallerFromStarting();
    void installerTheDesktopCannotStart();
    void theProgramEndsOnlyWhenTheDesktopHasStartedTheInstaller_data();
    void theProgramEndsOnlyWhenTheDesktopHasStartedTheInstaller();
    void theProgramsEndDoesNotWaitForTheDesktop();
    void nothingOnTheDesktopOpensTheInstaller_data();
    void nothingOnTheDesktopOpensTheInstaller();
};

void TstProgress::windowAsDesigned()
{
    Fixture f;
    QVERIFY(f.ready());
    f.open();
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Downloading File ... "));
    QCOMPARE(f.startButton()->text(), kStart);
    QCOMPARE(f.window->findChild<QPushButton*>(QStringLiteral("PushButton1"))->text(), QStringLiteral("خروج"));
    QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral("TORV-160"));
    QCOMPARE(f.window->findChild<QLabel*>(QStringLiteral("Label2(0)"))->text(), AppInfo::kMakerWebsite);
    QCOMPARE(f.bar()->minimum(), 0);
    QCOMPARE(f.bar()->maximum(), 100);
    // Lets the window's timer tick before any download, to show that it writes 0% while idle.
    QTest::qWait(60);  // a few ticks, before any download
    QCOMPARE(f.percent()->text(), QStringLiteral("0%"));
    // Opening again gives the open window.
    QCOMPARE(Progress::present(f.env.context), f.window.data());

    // The exit button closes the window, and the close deletes it, as the QPointer turning null
    // shows.
    f.window->findChild<QPushButton*>(QStringLiteral("PushButton1"))->click();
    QTRY_VERIFY(f.window.isNull());
}

void TstProgress::verifiedInstallerStartsOnceAndTheProgramEnds()
{
    Fixture f;
    QVERIFY(f.ready());
    OtherWindow* settings = f.openOther(QStringLiteral("FrmSetting"));
    OtherWindow* register_ = f.openOther(QStringLiteral("FrmAnmeldumg"));
    QPointer<QWidget> settingsAlive(settings), registerAlive(register_);
    // Before the download the settings and FrmAnmeldumg windows are open, so the launch path must
    // close them first.
    f.download();

    QCOMPARE(f.env.dialogs->shown.size(), 1);
    QCOMPARE(f.env.dialogs->shown[0].text, kSuccess);
    QCOMPARE(f.env.dialogs->shown[0].title, QStringLiteral("Success"));
    QCOMPARE(f.env.dialogs->shown[0].icon, Dialogs::Icon::Information);
    // Exactly one launch, of the file in the user data directory; its hash matches the served
    // bytes.
    QCOMPARE(f.env.installer->launched, QStringList{f.installerFile()});
    QCOMPARE(f.env.installer->hashes, QByteArrayList{sha256(f.installer)});
    QVERIFY(f.installerFile().startsWith(f.env.context->paths.userDataDir));
    QCOMPARE(QFile(f.installerFile()).size(), f.installer.size());
    QFile file(f.installerFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == f.installer);
    // Only the finished installer is left; no partial or temporary file sits beside it.
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("setup-torv.exe")});
    // The other windows closed through their own closing before the installer started.
    QTRY_VERIFY(settingsAlive.isNull() && registerAlive.isNull());
    // A verified and launched installer makes the program quit once and puts the window registry
    // into ending.
    QCOMPARE(f.env.dialogs->quitCalls, 1);
    QVERIFY(f.env.context->windows->ending());
    // The signature came from beside the installer.
    QCOMPARE(f.server.requests.size(), 2);
    // Request 0 is the installer and request 1 the signature, so the signature is fetched only
    // after the installer.
    QCOMPARE(f.server.requests[1].path, kSignaturePath.toUtf8());
}

void TstProgress::installerThatDoesNotVerifyIsDeleted_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("signature of other bytes") << "other bytes";
    QTest::newRow("signed by another key") << "other key";
    QTest::newRow("no signature on the host") << "missing";
    QTest::newRow("signature file too long") << "too long";
    QTest::newRow("empty signature file") << "empty";
    QTest::newRow("public key setting unusable") << "bad key";
}

void TstProgress::installerThatDoesNotVerifyIsDeleted()
{
    QFETCH(QString, which);
    Fixture f;
    QVERIFY(f.ready());
    const QByteArray good = f.signer.sign(f.installer);
    // Each row breaks verification in one way. "missing" serves a valid signature with status 404,
    // so the status alone must cause the refusal.
    if (which == QStringLiteral("other bytes"))
        f.server.set(kSignaturePath, Reply::ok(f.signer.sign(f.installer + "x")));
    else if (which == QStringLiteral("other key"))
        f.server.set(kSignaturePath, Reply::ok(Signer().sign(f.installer)));
    else if (which == QStringLiteral("missing"))
        f.server.set(kSignaturePath, Reply::withStatus(404, good));  // whatever the body says
    else if (which == QStringLiteral("too long"))
        f.server.set(kSignaturePath, Reply::ok(good + good));
    else if (which == QStringLiteral("empty"))
        f.server.set(kSignaturePath, Reply::ok({}));
    else
        QSettings(AppInfo::kOrganisation, AppInfo::kApplication)
            .setValue(UpdateSettings::kPublicKeyKey, QStringLiteral("not a key"));
    // Every row must show the same single kNotValid box and leave no file behind.
    f.download();

    QCOMPARE(f.env.dialogs->shown.size(), 1);
    QCOMPARE(f.env.dialogs->shown[0].text, kNotValid);
    QCOMPARE(f.env.dialogs->shown[0].title, QStringLiteral("Error"));
    QCOMPARE(f.env.installer->launched, QStringList());
    QCOMPARE(f.env.dialogs->quitCalls, 0);
    QCOMPARE(f.userFiles(), QStringList());
    QCOMPARE(f.startButton()->text(), kStart);
    // A refused installer also resets the bar to 0 and returns the button to kStart.
    QCOMPARE(f.bar()->value(), 0);
}

void TstProgress::failedDownloadTellsOneBoxAndIsIdle()
{
    Fixture f;
    QVERIFY(f.ready());
    f.server.set(kInstallerPath, Reply::withStatus(404));
    f.download();
    QCOMPARE(f.env.dialogs->shown.size(), 1);
    QCOMPARE(f.env.dialogs->shown[0].text,
             QStringLiteral("The file, \"") + f.server.base() + kInstallerPath + QStringLiteral("\" was not found!"));
    QCOMPARE(f.env.dialogs->shown[0].title, QStringLiteral("Error"));
    QCOMPARE(f.env.dialogs->shown[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(f.bar()->value(), 0);
    // A failed installer download never goes on to ask for the signature.
    QCOMPARE(f.server.requests.size(), 1);  // no signature asked for
    QCOMPARE(f.env.installer->launched, QStringList());
    QCOMPARE(f.userFiles(), QStringList());

    // Idle again: the next press starts a new run.
    f.server.set(kInstallerPath, Reply::ok(f.installer));
    // The same window, with the installer served again, completes a full run, which proves the
    // failure left it idle.
    f.download();
    QCOMPARE(f.env.installer->launched.size(), 1);
}

void TstProgress::cancelAtOnce()
{
    Fixture f;
    QVERIFY(f.ready());
    f.open();
    // Two clicks in a row cancel before any byte can arrive.
    f.startButton()->click();
    f.startButton()->click();
    QCOMPARE(f.startButton()->text(), kStart);
    QCOMPARE(f.bar()->value(), 0);
    // Waits so that any late box, file or launch from the cancelled transfer would show up.
    QTest::qWait(200);
    QCOMPARE(f.env.dialogs->shown.size(), 0);
    QCOMPARE(f.userFiles(), QStringList());
    QCOMPARE(f.env.installer->launched, QStringList());
}

void TstProgress::percentageAndClosingMidway()
{
    Fixture f;
    QVERIFY(f.ready());
    Reply half = Reply::ok(f.installer);
    // The server stops after 32769 of 65539 bytes, so the bar settles at 50.
    half.holdAfter = f.installer.size() / 2;
    f.server.set(kInstallerPath, half);
    f.open();
    f.startButton()->click();
    QTRY_COMPARE(f.bar()->value(), 50);
    QTRY_COMPARE(f.percent()->text(), QStringLiteral("50%"));

    // Opening again brings the window forward with its download still going.
    QCOMPARE(Progress::present(f.env.context), f.window.data());
    // present() brings the same window forward without restarting or stopping its transfer.
    QCOMPARE(f.startButton()->text(), kCancel);

    // Closing the window stops the transfer and leaves nothing behind.
    f.window->close();
    // Closing mid-download deletes the window, leaves no partial file and shows no box.
    QTRY_VERIFY(f.window.isNull());
    QCOMPARE(f.userFiles(), QStringList());
    QCOMPARE(f.env.dialogs->shown.size(), 0);
}

void TstProgress::redirectedInstallerAndSignature()
{
    Fixture f;
    QVERIFY(f.ready());
    // Installer: 302 to the mirror, 2 requests. Signature: 301 to a relative path, then 307 to an
    // absolute URL, then the body, 3 requests. Five in all, as checked below.
    f.server.set(kInstallerPath, Reply::redirect(302, "/mirror/setup-torv.exe"));
    f.server.set(QStringLiteral("/mirror/setup-torv.exe"), Reply::ok(f.installer));
    f.server.set(kSignaturePath, Reply::redirect(301, "/mirror/one.sig"));
    f.server.set(QStringLiteral("/mirror/one.sig"), Reply::redirect(307, f.server.base().toUtf8() + "/mirror/two.sig"));
    f.server.set(QStringLiteral("/mirror/two.sig"), Reply::ok(f.signer.sign(f.installer)));
    f.download();

    QCOMPARE(f.env.dialogs->takeTexts(), QStringList{kSuccess});
    QCOMPARE(f.env.installer->hashes, QByteArrayList{sha256(f.installer)});
    QCOMPARE(f.env.dialogs->quitCalls, 1);
    QCOMPARE(f.server.requests.size(), 5);
}

void TstProgress::installerChangedBeforeLaunchIsRefused_data()
{
    QTest::addColumn<bool>("whileBoxIsUp");  // else while the other windows close
    QTest::addColumn<bool>("removed");       // else overwritten
    QTest::newRow("overwritten while the box is up") << true << false;
    QTest::newRow("removed while the box is up") << true << true;
    QTest::newRow("overwritten while a window closes") << false << false;
}

void TstProgress::installerChangedBeforeLaunchIsRefused()
{
    QFETCH(bool, whileBoxIsUp);
    QFETCH(bool, removed);
    Fixture f;
    QVERIFY(f.ready());
    OtherWindow* main = f.openOther(QStringLiteral("FrmMain"));
    OtherWindow* register_ = f.openOther(QStringLiteral("FrmAnmeldumg"));
    // QVERIFY inside this lambda returns only from the lambda; its failure is still recorded for
    // the test.
    const auto change = [&] {
        if (removed) {
            QVERIFY(QFile::remove(f.installerFile()));
            return;
        }
        QFile file(f.installerFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(randomBytes(f.installer.size()));
    };
    if (whileBoxIsUp) {
        // The change happens while the success box is up, after verification and before launch, so
        // the installer must be checked again just before it starts.
        f.env.dialogs->whileShown = [&](const Shown& box) {
            if (box.text == kSuccess)
                change();
        };
    } else {
        // Here the change happens during the closing of the other windows, which also comes before
        // the launch.
        register_->whileClosing = change;
    }
    f.download();

    // Two boxes in order, kSuccess then kNotValid. Nothing is launched, the program does not end
    // and the changed or missing file is gone.
    QCOMPARE(f.env.dialogs->takeTexts(), (QStringList{kSuccess, kNotValid}));
    QCOMPARE(f.env.installer->launched, QStringList());
    QCOMPARE(f.env.dialogs->quitCalls, 0);
    QVERIFY(!f.env.context->windows->ending());
    QCOMPARE(f.userFiles(), QStringList());
    // The program goes on: its main window and the download window are there to use.
    QVERIFY(main->isVisible() && main->isEnabled());
    // After the refusal the main window and the download window stay usable, and the start button
    // is idle.
    QVERIFY(f.window->isVisible() && f.window->isEnabled());
    QCOMPARE(f.startButton()->text(), kStart);
    QVERIFY(f.startButton()->isEnabled());
}

void TstProgress::sizeLimitFromTheSettings()
{
    Fixture f;
    QVERIFY(f.ready());
    QSettings settings(AppInfo::kOrganisation, AppInfo::kApplication);
    // The limit is 65538, one byte below the installer's 65539, so the download must be refused.
    settings.setValue(UpdateSettings::kMaxInstallerBytesKey, f.installer.size() - 1);
    // Writes the new limit to storage before the window reads the settings for the run.
    settings.sync();
    f.download();
    QCOMPARE(f.env.dialogs->takeTexts(),
             QStringList{QStringLiteral("Error: The file is larger than the limit of %1 bytes occurred.")
                             .arg(f.installer.size() - 1)});
    QCOMPARE(f.env.installer->launched, QStringList());
    QCOMPARE(f.userFiles(), QStringList());
    // An oversized installer ends the run before the signature is asked for.
    QCOMPARE(f.server.requests.size(), 1);  // no signature asked for

    // Read afresh for each download: a file of just the limit's size comes.
    settings.setValue(UpdateSettings::kMaxInstallerBytesKey, f.installer.size());
    // A limit equal to the size (65539) is accepted, so the limit is inclusive and is read again
    // for each run.
    settings.sync();
    f.download();
    QCOMPARE(f.env.dialogs->takeTexts(), QStringList{kSuccess});
    QCOMPARE(f.env.installer->hashes, QByteArrayList{sha256(f.installer)});
}

void TstProgress::windowThatRefusesKeepsTheInstallerFromStarting()
{
    Fixture f;
    QVERIFY(f.ready());
    OtherWindow* about = f.openOther(QStringLiteral("frmAbout"));
    QPointer<QWidget> aboutAlive(about);
    OtherWindow* backup = f.openOther(QStringLiteral("Frmbackup"));
    // frmAbout closes normally, but Frmbackup refuses, so the launch must be dropped.
    backup->refuse = true;
    f.download();

    const QStringList texts = f.env.dialogs->takeTexts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0], kSuccess);
    // The second box says the installer did not start because a window of the program is still
    // busy and did not close.
    QCOMPARE(texts[1], QStringLiteral("برنامه نصب اجرا نشد، زيرا پنجره اي از برنامه هنوز در حال كار است و بسته نشد.\n"
                                      "پس از پايان كار آن، دوباره دانلود كنيد."));
    // Exactly one close is asked of the refusing window; it stays open and is not forced.
    QCOMPARE(backup->closings, 1);
    QVERIFY(backup->isVisible());
    QTRY_VERIFY(aboutAlive.isNull());
    QCOMPARE(f.env.installer->launched, QStringList());
    QCOMPARE(f.env.dialogs->quitCalls, 0);
    QVERIFY(!f.env.context->windows->ending());
    QCOMPARE(f.userFiles(), QStringList());
    QCOMPARE(f.startButton()->text(), kStart);
}

void TstProgress::installerTheDesktopCannotStart()
{
    Fixture f;
    QVERIFY(f.ready());
    // The fake launcher reports failure, so the program must show an error box and stay.
    f.env.installer->succeeds = false;
    f.download();
    const QStringList texts = f.env.dialogs->takeTexts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0], kSuccess);
    // The box names the installer's native path wrapped by Isolate::leftToRight, as it appears in
    // the right-to-left text.
    QCOMPARE(texts[1], QStringLiteral("اجراي فايل نصب ممكن نشد:\n")
                           + Isolate::leftToRight(QDir::toNativeSeparators(f.installerFile())));
    QCOMPARE(f.env.dialogs->quitCalls, 0);
    QVERIFY(!f.env.context->windows->ending());
    // The verified installer is kept after a failed start.
    QVERIFY(QFile::exists(f.installerFile()));  // the user may start it by hand
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("setup-torv.exe")});
    QVERIFY(f.idle());
    QVERIFY(f.exitButton()->isEnabled());
    QVERIFY(f.window->isVisible());
}

void TstProgress::theProgramEndsOnlyWhenTheDesktopHasStartedTheInstaller_data()
{
    QTest::addColumn<bool>("started");
    QTest::newRow("the desktop started it") << true;
    QTest::newRow("nothing on the desktop opens it") << false;
}

// Until the desktop answers, the window waits: it goes on drawing and ticking, nothing in
// it can be pressed, it does not close, and the program goes on. Its answer alone decides
// whether the program ends or tells the failure and stays.
void TstProgress::theProgramEndsOnlyWhenTheDesktopHasStartedTheInstaller()
{
    QFETCH(bool, started);
    Fixture f;
    QVERIFY(f.ready());
    // After this returns, the window holds at the launcher's pending answer.
    f.downloadToTheDesktopsQuestion();
    QVERIFY(f.env.installer->waiting());
    QCOMPARE(f.env.installer->launched, QStringList{f.installerFile()});
    QCOMPARE(f.env.dialogs->takeTexts(), QStringList{kSuccess});

    // The label is overwritten, and its return to 0% proves the timer keeps updating it while the
    // question is pending.
    f.percent()->setText(QStringLiteral("waiting"));
    QTRY_COMPARE(f.percent()->text(), QStringLiteral("0%"));  // the clock still ticks
    QVERIFY(!f.startButton()->isEnabled());
    QVERIFY(!f.exitButton()->isEnabled());
    // close() returns false because the window ignores the close while waiting.
    QVERIFY(!f.window->close());
    QTest::qWait(50);
    QVERIFY(f.window && f.window->isVisible());
    QCOMPARE(f.env.dialogs->quitCalls, 0);
    QVERIFY(!f.env.context->windows->ending());
    QVERIFY(f.env.dialogs->shown.isEmpty());

    // The answer alone decides: true ends the program with no further box, false shows one error
    // box.
    f.env.installer->answer(started);
    QCOMPARE(f.env.dialogs->quitCalls, started ? 1 : 0);
    QCOMPARE(f.env.context->windows->ending(), started);
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("setup-torv.exe")});
    if (started) {
        QVERIFY(f.env.dialogs->shown.isEmpty());
        return;
    }
    QCOMPARE(f.env.dialogs->shown.size(), 1);
    QCOMPARE(f.env.dialogs->shown[0].title, QStringLiteral("Error"));
    QCOMPARE(f.env.dialogs->shown[0].icon, Dialogs::Icon::Critical);
    QCOMPARE(f.env.dialogs->shown[0].text, QStringLiteral("اجراي فايل نصب ممكن نشد:\n")
                                               + Isolate::leftToRight(QDir::toNativeSeparators(f.installerFile())));
    QVERIFY(f.idle());
    QVERIFY(f.exitButton()->isEnabled());
    // Idle again, it closes as before.
    QVERIFY(f.window->close());
    // Once idle, a close is accepted and deletes the window.
    QTRY_VERIFY(f.window.isNull());
}

// The user ends the program while the desktop is asked: the window closes with the program,
// and the desktop's answer that comes later changes nothing.
void TstProgress::theProgramsEndDoesNotWaitForTheDesktop()
{
    Fixture f;
    QVERIFY(f.ready());
    f.downloadToTheDesktopsQuestion();
    QVERIFY(f.env.installer->waiting());
    // The user ends the program while the launch question is still pending.
    f.env.context->windows->beginEnding();
    QVERIFY(f.window->close());
    QTRY_VERIFY(f.window.isNull());
    // Closing the window drops the pending question, so the later answer reaches nothing.
    QVERIFY(!f.env.installer->waiting());
    f.env.installer->answer(false);
    // Only the success box appears and there is no quit, so the late answer shows no box and ends
    // nothing.
    QCOMPARE(f.env.dialogs->takeTexts(), QStringList{kSuccess});
    QCOMPARE(f.env.dialogs->quitCalls, 0);
}

void TstProgress::nothingOnTheDesktopOpensTheInstaller_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("the desktop opens it") << 0;
    QTest::newRow("no application for its type") << 3;
}

// The program's own launcher, with an xdg-open of the test's own that answers as the desktop's
// does: the program ends only when it opened the installer; otherwise the error box, and the
// program, its download window and the verified installer stay.
void TstProgress::nothingOnTheDesktopOpensTheInstaller()
{
    QFETCH(int, status);
    Fixture f;
    QVERIFY(f.ready());
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    QFile script(opener);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script sleeps 0.2 s and exits with the row's status, so the launcher waits on a real
    // process that takes some time.
    script.write("#!/bin/sh\n/bin/sleep 0.2\nexit " + QByteArray::number(status) + "\n");
    script.close();
    // sh needs read as well as execute permission to run the script.
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // Restores PATH on every way out of the test, including an early return from a failed check.
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    // The temporary directory comes first, so the xdg-open found on PATH is the test's own.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // Replaces the fake launcher with the program's DesktopInstallerLauncher for this test only.
    f.env.context->installer = std::make_shared<DesktopInstallerLauncher>();
    OtherWindow* main = f.openOther(QStringLiteral("FrmMain"));
    // The only nonzero row is 3, so the expected warning names exit status 3.
    if (status != 0)
        QTest::ignoreMessage(QtWarningMsg, "the desktop's opener did not start the installer (exit status 3)");
    f.download();

    // Exit status 0 ends the program once; 3 keeps it running.
    QCOMPARE(f.env.dialogs->quitCalls, status == 0 ? 1 : 0);
    QCOMPARE(f.env.context->windows->ending(), status == 0);
    // In both rows the verified installer stays in the user data directory with the served bytes.
    QCOMPARE(f.userFiles(), QStringList{QStringLiteral("setup-torv.exe")});
    QFile installer(f.installerFile());
    QVERIFY(installer.open(QIODevice::ReadOnly));
    QVERIFY(installer.readAll() == f.installer);
    if (status == 0) {
        QCOMPARE(f.env.dialogs->takeTexts(), QStringList{kSuccess});
        return;
    }
    // With status 3, the success box comes first, then the error box that names the installer's
    // path.
    QCOMPARE(f.env.dialogs->shown.size(), 2);
    QCOMPARE(f.env.dialogs->shown[0].text, kSuccess);
    QCOMPARE(f.env.dialogs->shown[1].title, QStringLiteral("Error"));
    QCOMPARE(f.env.dialogs->shown[1].text, QStringLiteral("اجراي فايل نصب ممكن نشد:\n")
                                               + Isolate::leftToRight(QDir::toNativeSeparators(f.installerFile())));
    QVERIFY(main->isVisible());
    QVERIFY(f.window->isVisible() && f.idle());
}

// QTEST_MAIN supplies main() and the application object the widgets need.
QTEST_MAIN(TstProgress)
#include "tst_Progress.moc"
