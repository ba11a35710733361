#include "Startup.h"

#include "AppInfo.h"
#include "DesktopInstallerLauncher.h"
#include "Fonts.h"
#include "Isolate.h"
#include "LeftoverSweep.h"
#include "QtNetworkStatus.h"
#include "UserDataSetup.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Startup {

namespace {

// Qt's own texts (the buttons of message boxes, the file and colour dialogs) in Persian.
// Installed once: the window tests configure the application again for every test.
void installQtTranslation(QApplication& app)
{
    const QString name = QStringLiteral("qtbase_fa");
    if (app.findChild<QTranslator*>(name))
        return;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(name);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                          folder)) {
        // Not fatal: Qt's dialogs then speak English.
        qWarning("Qt's Persian translation was not found in %s", qUtf8Printable(folder));
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

// Why the user's database cannot be used.
enum class Refusal { NotMade, NotUsable, NotWritable };

// The message of a refusal, with a place for the database's path (%1) and for the cause (%2).
QString wordingOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::NotMade:
        // Where no file was there to begin with, the message makes no claim about one.
        return QStringLiteral("فايل اطلاعات برنامه ساخته نشد و برنامه بسته مي شود:\n%1\n\n%2");
    case Refusal::NotUsable:
        return QStringLiteral("فايل اطلاعات برنامه قابل استفاده نيست و برنامه بسته مي شود.\n"
                              "اين فايل تغيير داده نشده است:\n%1\n\n%2");
    case Refusal::NotWritable:
        break;
    }
    return QStringLiteral("برنامه اجازه نوشتن در فايل اطلاعات خود را ندارد و بسته مي شود.\n"
                          "اين فايل تغيير داده نشده است:\n%1\n\n"
                          "اجازه نوشتن در اين فايل و در پوشه آن را بدهيد و برنامه را دوباره اجرا كنيد.\n\n%2");
}

// The path is marked to read as typed among the Persian words of the box, and written as it is
// for the log: there it must be the path the system names, whatever it holds (a left-to-right
// mark of its own, say), so that a search for it finds it. So the log's text is composed again
// from the path, never made from the box's by taking marks out.
enum class Marks { ForTheBox, None };

QString refusalText(Refusal refusal, const QString& path, const QString& detail, Marks marks)
{
    const QString native = QDir::toNativeSeparators(path);
    return wordingOf(refusal).arg(marks == Marks::ForTheBox ? Isolate::leftToRight(native) : native, detail);
}

}  // namespace

void configureApplication(QApplication& app)
{
    QCoreApplication::setOrganizationName(AppInfo::kOrganisation);
    QCoreApplication::setApplicationName(AppInfo::kApplication);
    QCoreApplication::setApplicationVersion(AppInfo::kVersionText);
    QApplication::setApplicationDisplayName(AppInfo::kTitle);
    installQtTranslation(app);
    // After the translation, which brings a layout direction of its own.
    app.setLayoutDirection(Qt::RightToLeft);
    Fonts::installSubstitutions();
    app.setFont(Fonts::font(Fonts::kNazanin, 11));
}

Result<std::shared_ptr<AppContext>> openContext(const AppPaths& paths, std::shared_ptr<Dialogs> dialogs,
                                                std::shared_ptr<Clock> clock, const Intervals& intervals,
                                                QString* logged)
{
    const auto refused = [&](Refusal refusal, const QString& detail) {
        if (logged)
            *logged = refusalText(refusal, paths.userDatabase(), detail, Marks::None);
        return Status::failure(refusalText(refusal, paths.userDatabase(), detail, Marks::ForTheBox));
    };
    // What killed runs of the program left behind; a running instance's files stay.
    for (const QString& leftover : LeftoverSweep::sweep(paths))
        qInfo("removed the leftover temporary file %s", qUtf8Printable(leftover));
    const Status ready = UserDataSetup::ensureUserDatabase(paths);
    if (!ready.ok())
        return refused(Refusal::NotMade, ready.error());
    bool writingRefused = false;
    auto userDb = UserDatabase::open(paths.userDatabase(), &writingRefused);
    if (!userDb.ok())
        return refused(writingRefused ? Refusal::NotWritable : Refusal::NotUsable, userDb.error());
    // Found out now, not at the first save, which would fail and lose what was typed.
    const Status writable = userDb.value()->checkWritable();
    if (!writable.ok())
        return refused(Refusal::NotWritable, writable.error());
    auto context = std::make_shared<AppContext>();
    context->paths = paths;
    context->userDb = userDb.value();
    context->dialogs = std::move(dialogs);
    context->clock = std::move(clock);
    context->intervals = intervals;
    context->theme = std::make_shared<ThemeService>(context->userDb);
    const Status theme = context->theme->reload();
    if (!theme.ok())
        return refused(Refusal::NotUsable, theme.error());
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
    return refusalText(Refusal::NotUsable, path, detail, Marks::ForTheBox);
}

}  // namespace Startup
