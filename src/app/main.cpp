#include "AppInfo.h"
#include "FrmMain.h"
#include "QtDialogs.h"
#include "Startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    Startup::configureApplication(app);
    const Intervals intervals;
    std::shared_ptr<Dialogs> dialogs = std::make_shared<QtDialogs>(intervals.notice);
    auto context = Startup::openContext(AppPaths::standard(), dialogs, std::make_shared<SystemClock>(), intervals);
    if (!context.ok()) {
        dialogs->message(nullptr, context.error(), QStringLiteral("خطا"), Dialogs::Icon::Critical);
        return 1;
    }
    FrmMain window(context.value());
    window.show();
    return app.exec();
}
