#pragma once

#include "AppPaths.h"
#include "Clock.h"
#include "Dialogs.h"
#include "InstallerLauncher.h"
#include "Intervals.h"
#include "ItemTextService.h"
#include "NetworkStatus.h"
#include "ReportViewer.h"
#include "ThemeService.h"
#include "UserDatabase.h"
#include "WindowRegistry.h"

#include <memory>

// What every window is given: the folders, the user database, the seams and the waits.
struct AppContext {
    AppPaths paths;
    std::shared_ptr<UserDatabase> userDb;
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<Clock> clock;
    Intervals intervals;
    std::shared_ptr<ThemeService> theme;
    std::shared_ptr<ItemTextService> itemTexts;
    std::shared_ptr<WindowRegistry> windows;
    std::shared_ptr<InstallerLauncher> installer;
    std::shared_ptr<ReportViewer> reports;  // the preview of printed reports
    std::shared_ptr<NetworkStatus> network;  // asked before the update host is
};
