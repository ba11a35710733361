#include "Startup.h"

#include "AppInfo.h"
#include "DesktopInstallerLauncher.h"
#include "Fonts.h"
#include "QtNetworkStatus.h"
#include "UserDataSetup.h"

#include <QApplication>
#include <QDir>

namespace Startup {

void configureApplication(QApplication& app)
{
    QCoreApplication::setOrganizationName(AppInfo::kOrganisation);
    QCoreApplication::setApplicationName(AppInfo::kApplication);
    QCoreApplication::setApplicationVersion(AppInfo::kVersionText);
    QApplication::setApplicationDisplayName(AppInfo::kTitle);
    app.setLayoutDirection(Qt::RightToLeft);
    Fonts::installSubstitutions();
    app.setFont(Fonts::font(Fonts::kNazanin, 11));
}

Result<std::shared_ptr<AppContext>> openContext(const AppPaths& paths, std::shared_ptr<Dialogs> dialogs,
                                                std::shared_ptr<Clock> clock, const Intervals& intervals)
{
    const Status ready = UserDataSetup::ensureUserDatabase(paths);
    if (!ready.ok())
        return Status::failure(userDatabaseErrorText(paths.userDatabase(), ready.error()));
    auto userDb = UserDatabase::open(paths.userDatabase());
    if (!userDb.ok())
        return Status::failure(userDatabaseErrorText(paths.userDatabase(), userDb.error()));
    auto context = std::make_shared<AppContext>();
    context->paths = paths;
    context->userDb = userDb.value();
    context->dialogs = std::move(dialogs);
    context->clock = std::move(clock);
    context->intervals = intervals;
    context->theme = std::make_shared<ThemeService>(context->userDb);
    const Status theme = context->theme->reload();
    if (!theme.ok())
        return Status::failure(userDatabaseErrorText(paths.userDatabase(), theme.error()));
    context->itemTexts = std::make_shared<ItemTextService>(context->userDb);
    context->windows = std::make_shared<WindowRegistry>();
    context->installer = std::make_shared<DesktopInstallerLauncher>();
    context->network = std::make_shared<QtNetworkStatus>();
    context->reports = std::make_shared<PreviewReportViewer>(context->dialogs, std::make_shared<QtReportPrinter>(),
                                                             paths.documentsDir);
    return context;
}

QString userDatabaseErrorText(const QString& path, const QString& detail)
{
    return QStringLiteral("فايل اطلاعات برنامه قابل استفاده نيست و برنامه بسته مي شود.\n"
                          "اين فايل تغيير داده نشده است:\n%1\n\n%2")
        .arg(QDir::toNativeSeparators(path), detail);
}

}  // namespace Startup
