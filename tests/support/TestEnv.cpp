/*
 * Builds one isolated program instance per test: it configures the running QApplication as the
 * program does, sends user-scope settings into the temporary folder, opens the application context
 * with the fake dialogs and fixed clock, then swaps in the fake installer, network and report
 * services. A failed open keeps its message and leaves context null, so callers check ok() first.
 */
#include "TestEnv.h"

#include "ReferenceDatabase.h"
#include "Startup.h"

#include <QApplication>
#include <QDir>
#include <QSettings>

// Every interval is 50 or 20, so waits pass quickly; only the network timeout and the notice
// display stay at 5000.
Intervals shortIntervals()
{
    Intervals i;
    i.updateCheck = 50;
    i.notice = 20;
    i.registerFill = 20;
    i.answerSheetLoad = 20;
    i.scoringRun = 20;
    i.capture = 20;
    i.tick = 20;
    i.networkTimeout = 5000;
    i.noticeDisplay = 5000;
    i.noticeSlide = 20;
    return i;
}

TestEnv::TestEnv()
    : dialogs(std::make_shared<FakeDialogs>()),
      clock(std::make_shared<FixedClock>(QDateTime(QDate(2023, 11, 8), QTime(10, 30)))),
      installer(std::make_shared<FakeInstallerLauncher>()),
      network(std::make_shared<FakeNetworkStatus>()),
      reports(std::make_shared<FakeReportViewer>())
{
    // Window tests start the application as the program does (names, right to left, fonts).
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        Startup::configureApplication(*app);
    // The program's settings file lives in the test's own folder, never in the user's.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
    AppPaths paths;
    paths.programDir = programDir();
    paths.userDataDir = m_dir.filePath(QStringLiteral("user"));
    paths.documentsDir = m_dir.filePath(QStringLiteral("documents"));
    QDir().mkpath(paths.documentsDir);
    // The installer, network and report services assigned after this call replace whatever
    // openContext installed, so tests see only the fakes.
    auto opened = Startup::openContext(paths, dialogs, clock, shortIntervals());
    if (!opened.ok()) {
        m_error = opened.error();
        return;
    }
    context = opened.value();
    context->installer = installer;
    context->network = network;
    context->reports = reports;
}

QString TestEnv::programDir()
{
    return QStringLiteral(TORV_TEST_PROGRAM_DIR);
}

QString TestEnv::fixture(const QString& name)
{
    return QDir(QStringLiteral(TORV_TEST_FIXTURES)).filePath(name);
}

const ReferenceTables& TestEnv::installedTables()
{
    // A function-local static is loaded on first use and then shared by every test in the process.
    static const ReferenceTables tables = [] {
        auto loaded = ReferenceDatabase::load(QDir(programDir()).filePath(QStringLiteral("Theme.skn")));
        if (!loaded.ok())
            qFatal("cannot load the reference tables: %s", qPrintable(loaded.error()));
        return loaded.value();
    }();
    return tables;
}
