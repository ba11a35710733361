// Starting the installer through the desktop's opener: the program learns from the opener's
// exit status whether the installer started, without waiting longer than the time limit and
// without stopping its windows meanwhile. The openers here are small scripts of the test's own.

#include "DesktopInstallerLauncher.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <optional>

namespace {

// What the launcher told, if anything yet.
struct Told {
    std::optional<bool> started;
    int times = 0;
};

// Takes the file URLs that Qt's own opening hands on, in place of the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl& url) { urls << url; }
};

bool processRuns(qint64 pid)
{
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

}  // namespace

class TstDesktopInstallerLauncher : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_installer;
    QByteArray m_path;

    // An executable script in the test's folder; body runs under /bin/sh.
    QString script(const QString& name, const QByteArray& body)
    {
        const QString file = m_dir.filePath(name);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        out.write("#!/bin/sh\n" + body + "\n");
        out.close();
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return file;
    }

    // Launches through the launcher and gives what it told within the wait.
    Told launch(DesktopInstallerLauncher& launcher, QObject* receiver, int wait = 10000)
    {
        auto told = std::make_shared<Told>();
        launcher.launch(m_installer, receiver, [told](bool started) {
            told->started = started;
            ++told->times;
        });
        (void)QTest::qWaitFor([&] { return told->times > 0; }, wait);
        QTest::qWait(20);  // nothing is told twice
        return *told;
    }

    QByteArray readPid(const QString& file)
    {
        QByteArray pid;
        (void)QTest::qWaitFor(
            [&] {
                QFile in(file);
                pid = in.open(QIODevice::ReadOnly) ? in.readAll().trimmed() : QByteArray();
                return !pid.isEmpty();
            },
            5000);
        return pid;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_installer = m_dir.filePath(QStringLiteral("setup-torv.exe"));
        QFile installer(m_installer);
        QVERIFY(installer.open(QIODevice::WriteOnly));
        installer.write("an installer");
        m_path = qgetenv("PATH");
    }

    void cleanup() { qputenv("PATH", m_path); }

    void exitStatusTellsWhetherItStarted_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("started");
        QTest::newRow("opened (0)") << QByteArray("exit 0") << true;
        QTest::newRow("no application for the type (3)") << QByteArray("exit 3") << false;
        QTest::newRow("the application failed (4)") << QByteArray("exit 4") << false;
        QTest::newRow("syntax error (1)") << QByteArray("exit 1") << false;
        QTest::newRow("killed") << QByteArray("kill -9 $$") << false;
    }

    void exitStatusTellsWhetherItStarted()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, started);
        const QString arguments = m_dir.filePath(QStringLiteral("arguments"));
        QFile::remove(arguments);
        const QString opener = script(QStringLiteral("opener"),
                                      "printf '%s\\n' \"$#\" \"$@\" > '" + arguments.toUtf8() + "'\n" + body);
        DesktopInstallerLauncher launcher(5000, opener);
        QObject receiver;
        if (!started)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("did not start the installer")));
        QElapsedTimer clock;
        clock.start();
        const Told told = launch(launcher, &receiver);
        QCOMPARE(told.times, 1);
        QCOMPARE(told.started, std::optional<bool>(started));
        // Told as soon as the opener ended, not at the time limit.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // The opener is given the installer's path as its one argument.
        QFile given(arguments);
        QVERIFY(given.open(QIODevice::ReadOnly));
        QCOMPARE(given.readAll(), "1\n" + m_installer.toUtf8() + "\n");
    }

    // An opener that runs the installer in its place ends only with it: still running at the
    // time limit, it has started it. The window goes on meanwhile, and the opener is left to
    // run, not killed.
    void anOpenerStillRunningAtTheTimeLimitHasStartedIt()
    {
        const QString pidFile = m_dir.filePath(QStringLiteral("hanging.pid"));
        QFile::remove(pidFile);
        const QString opener =
            script(QStringLiteral("hanging"), "echo $$ > '" + pidFile.toUtf8() + "'\nexec /bin/sleep 30");
        DesktopInstallerLauncher launcher(1000, opener);
        QObject receiver;
        int ticks = 0;
        QTimer tick;
        connect(&tick, &QTimer::timeout, this, [&ticks] { ++ticks; });
        tick.start(50);
        QElapsedTimer clock;
        clock.start();
        const Told told = launch(launcher, &receiver);
        const qint64 took = clock.elapsed();
        QCOMPARE(told.times, 1);
        QCOMPARE(told.started, std::optional<bool>(true));
        QVERIFY2(took >= 950 && took < 3000, qPrintable(QString::number(took)));
        QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));  // the event loop ran throughout

        const qint64 pid = readPid(pidFile).toLongLong();
        QVERIFY(processRuns(pid));
        QTest::qWait(200);
        QVERIFY(processRuns(pid));
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        // Its ending after the answer tells nothing more.
        QTest::qWait(200);
    }

    void anOpenerThatCannotBeRunTellsNotStarted_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::newRow("missing") << m_dir.filePath(QStringLiteral("no-such-opener"));
        QTest::newRow("not executable") << m_installer;
    }

    void anOpenerThatCannotBeRunTellsNotStarted()
    {
        QFETCH(QString, opener);
        DesktopInstallerLauncher launcher(5000, opener);
        QObject receiver;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("opener could not be started")));
        const Told told = launch(launcher, &receiver, 3000);
        QCOMPARE(told.times, 1);
        QCOMPARE(told.started, std::optional<bool>(false));
    }

    // Without an opener of its own, the launcher runs the xdg-open that PATH finds.
    void xdgOpenIsFoundOnPath_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("opens") << 0;
        QTest::newRow("nothing opens the type") << 3;
    }

    void xdgOpenIsFoundOnPath()
    {
        QFETCH(int, status);
        QDir bin(m_dir.filePath(QStringLiteral("bin-%1").arg(status)));
        QVERIFY(bin.mkpath(QStringLiteral(".")));
        const QString ran = bin.filePath(QStringLiteral("ran"));
        QVERIFY(!script(QStringLiteral("bin-%1/xdg-open").arg(status),
                        "echo \"$1\" > '" + ran.toUtf8() + "'\nexit " + QByteArray::number(status))
                     .isEmpty());
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + m_path);
        DesktopInstallerLauncher launcher;
        QObject receiver;
        if (status != 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("exit status 3")));
        const Told told = launch(launcher, &receiver);
        QCOMPARE(told.started, std::optional<bool>(status == 0));
        QFile given(ran);
        QVERIFY(given.open(QIODevice::ReadOnly));
        QCOMPARE(given.readAll(), m_installer.toUtf8() + "\n");
    }

    // Where there is no xdg-open, Qt's own opening of the file is the answer.
    void withoutXdgOpenQtOpensTheFile()
    {
        QDir empty(m_dir.filePath(QStringLiteral("empty-bin")));
        QVERIFY(empty.mkpath(QStringLiteral(".")));
        qputenv("PATH", QFile::encodeName(empty.path()));
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        DesktopInstallerLauncher launcher;
        QObject receiver;
        const Told told = launch(launcher, &receiver);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(told.started, std::optional<bool>(true));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(m_installer)});
    }

    // A receiver gone before the answer (the window closed with the program) is told nothing.
    void aReceiverGoneIsToldNothing()
    {
        const QString opener = script(QStringLiteral("slow"), "/bin/sleep 0.3\nexit 3");
        DesktopInstallerLauncher launcher(5000, opener);
        auto* receiver = new QObject;
        int times = 0;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("exit status 3")));
        launcher.launch(m_installer, receiver, [&times](bool) { ++times; });
        delete receiver;
        QTest::qWait(800);
        QCOMPARE(times, 0);
    }
};

QTEST_MAIN(TstDesktopInstallerLauncher)
#include "tst_DesktopInstallerLauncher.moc"
