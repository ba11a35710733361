#pragma once

#include "AppContext.h"
#include "FakeDialogs.h"
#include "FakeInstallerLauncher.h"
#include "FakeNetworkStatus.h"
#include "FakeReportViewer.h"
#include "ReferenceTables.h"

#include <QTemporaryDir>

#include <memory>

// A fresh program for one test: the built program folder, a temporary user data folder
// holding a copy of the seed database, a temporary settings file, fake dialogs, a fixed
// clock, short waits, an installer launcher that starts nothing, a report viewer that keeps
// the reports it is asked to show and a network that is up.
class TestEnv {
    QTemporaryDir m_dir;  // first in, last out: outlives the open database

public:
    TestEnv();

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

    std::shared_ptr<AppContext> context;
    std::shared_ptr<FakeDialogs> dialogs;
    std::shared_ptr<FixedClock> clock;
    std::shared_ptr<FakeInstallerLauncher> installer;
    std::shared_ptr<FakeNetworkStatus> network;
    std::shared_ptr<FakeReportViewer> reports;  // reports asked for, in place of the preview

    UserDatabase& db() const { return *context->userDb; }

    // The built program folder (seed Torv.mdb, Theme.skn, ...).
    static QString programDir();
    static QString fixture(const QString& name);
    // The reference tables of the built program folder, read once; a failure ends the test run.
    static const ReferenceTables& installedTables();

private:
    QString m_error;
};

// Waits of a few milliseconds so window tests run quickly.
Intervals shortIntervals();
