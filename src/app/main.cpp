/*
 * Starts the Qt application, opens the program's context from the standard paths with a system
 * clock, and runs the main window. If opening fails, the collected log text goes to the error
 * output, an error box is shown and the program exits with 1.
 */
#include "AppInfo.h"
#include "BoxTitles.h"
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
    // openContext writes its log text here, and it is printed only when opening fails.
    QString logged;
    auto context =
        Startup::openContext(AppPaths::standard(), dialogs, std::make_shared<SystemClock>(), intervals, &logged);
    if (!context.ok()) {
        qCritical("%s", qUtf8Printable(logged));
        dialogs->message(nullptr, context.error(), BoxTitles::kError, Dialogs::Icon::Critical);
        return 1;
    }
    int status = 0;
    {
        // The window lives in this block, so it is destroyed before the context returned by
        // openContext.
        FrmMain window(context.value());
        window.show();
        status = app.exec();
        // Windows closed on the way out are deleted before the database goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return status;
}
