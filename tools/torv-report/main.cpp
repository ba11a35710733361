// torv-report: the profile report, the facet report or the word-processor export of one
// stored examinee, written to a file as the program makes them.
//
//   torv-report USER_DB REFERENCE_DB CODE --report profile OUT.pdf
//   torv-report USER_DB REFERENCE_DB CODE --report facets OUT.pdf
//   torv-report USER_DB REFERENCE_DB CODE --docx OUT.docx
//
// The examinee is scored from the stored answers, and the profile window is built offscreen
// and made ready for its output as the program does, so the picture on the profile report and
// in the document is the window's own. The reports go through the code of the preview's PDF,
// the document through the code of the export. The clinic's details come from USER_DB, the
// logo from "LogoTorv.jpg" beside it (as the program reads it from its user data folder), the
// report templates from the folder of REFERENCE_DB, the program folder where both are
// installed. Nothing is written into either database.
//
// Errors go to standard error, and the exit status is then 1.

#include "FrmProfile2.h"
#include "ProfileOutputs.h"
#include "ReferenceDatabase.h"
#include "ReportForm.h"
#include "Scorer.h"
#include "Startup.h"
#include "UserDatabase.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

enum class Output { ProfileReport, FacetReport, Document };

struct Options {
    QString userDb;
    QString referenceDb;
    QString code;
    Output output = Output::ProfileReport;
    QString outFile;
};

bool parse(const QStringList& args, Options& options)
{
    QStringList plain;
    std::optional<Output> output;
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--report") && i + 2 < args.size() && !output) {
            const QString kind = args[++i];
            if (kind == QLatin1String("profile"))
                output = Output::ProfileReport;
            else if (kind == QLatin1String("facets"))
                output = Output::FacetReport;
            else
                return false;
            options.outFile = args[++i];
        } else if (args[i] == QLatin1String("--docx") && i + 1 < args.size() && !output) {
            output = Output::Document;
            options.outFile = args[++i];
        } else {
            plain << args[i];
        }
    }
    if (plain.size() != 3 || !output || options.outFile.isEmpty())
        return false;
    options.userDb = plain[0];
    options.referenceDb = plain[1];
    options.code = plain[2];
    options.output = *output;
    return true;
}

int fail(const QString& text)
{
    std::fprintf(stderr, "torv-report: %s\n", qUtf8Printable(text));
    return 1;
}

// The window shows a box only when something went wrong (its saved interpretation could not
// be read); here that ends the run. Nothing is ever asked.
class ToolDialogs final : public Dialogs {
public:
    QStringList errors;

    Answer message(QWidget*, const QString& text, const QString&, Icon, Buttons, Direction) override
    {
        errors << text;
        return Answer::Cancel;
    }
    void notice(QWidget*, const QString& text) override { errors << text; }
    QString openFileName(QWidget*, const QString&, const QString&, const QString&, const FileOptions&) override
    {
        return {};
    }
    QString saveFileName(QWidget*, const QString&, const QString&, const QString&, const FileOptions&) override
    {
        return {};
    }
    std::optional<QColor> colour(QWidget*, const QColor&) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
    void quit() override {}
};

// Scores the stored examinee as the results window does; a run that stops short has no profile.
Result<ScoredExaminee> score(const UserDatabase& db, const ReferenceTables& tables, const QString& code)
{
    const auto found = db.examinees().findByCode(code);
    if (!found.ok())
        return found.status();
    if (!found.value())
        return Status::failure(QStringLiteral("no examinee with the code %1").arg(code));
    StoredScoringInput read = StoredScoringInput::read(db, *found.value());
    if (read.failure != StoredScoringInput::Failure::None)
        return Status::failure(read.error);
    ScoredExaminee completed{*found.value(), std::move(read.input), {}};
    completed.run = Scorer(tables).score(completed.input);
    if (!completed.run.completed()) {
        QStringList said;
        for (const RunMessage& message : completed.run.messages())
            said << message.text.trimmed();
        return Status::failure(QStringLiteral("the scoring of examinee %1 stopped short: %2")
                                   .arg(code, said.join(QStringLiteral(" / "))));
    }
    return completed;
}

std::shared_ptr<AppContext> makeContext(const Options& options, std::shared_ptr<UserDatabase> db,
                                        std::shared_ptr<Dialogs> dialogs, QString& error)
{
    auto context = std::make_shared<AppContext>();
    context->paths.programDir = QFileInfo(options.referenceDb).absolutePath();
    context->paths.userDataDir = QFileInfo(options.userDb).absolutePath();
    context->paths.documentsDir = QFileInfo(options.outFile).absolutePath();
    context->userDb = std::move(db);
    context->dialogs = std::move(dialogs);
    context->clock = std::make_shared<SystemClock>();
    // The window is drawn offscreen, where nothing has to settle before the capture.
    context->intervals.capture = 10;
    context->theme = std::make_shared<ThemeService>(context->userDb);
    const Status theme = context->theme->reload();
    if (!theme.ok()) {
        error = theme.error();
        return nullptr;
    }
    context->itemTexts = std::make_shared<ItemTextService>(context->userDb);
    context->windows = std::make_shared<WindowRegistry>();
    return context;
}

// The snapshot the window's own output would take: for a report with a picture and for the
// export, the window is prepared as for that output and captured once it has repainted itself.
ProfileSnapshot snapshotFor(FrmProfile2& window, const AppContext& context, Output output)
{
    if (output == Output::FacetReport)
        return window.snapshot(window.capturedProfile());
    window.prepareCapture(output == Output::ProfileReport ? FrmProfile2::Capture::ProfileReport
                                                          : FrmProfile2::Capture::WordExport);
    QEventLoop loop;
    QTimer::singleShot(context.intervals.capture, &loop, &QEventLoop::quit);
    loop.exec();
    return window.snapshot(window.grabClientArea());
}

Status writeOutput(const ProfileSnapshot& profile, const AppContext& context, const Options& options)
{
    const QString& out = options.outFile;
    const QString& programDir = context.paths.programDir;
    switch (options.output) {
    case Output::ProfileReport: {
        const auto values = ProfileOutputs::reportValues(profile, context);
        return values.ok() ? ReportForm::writeProfileReportPdf(programDir, values.value(), out) : values.status();
    }
    case Output::FacetReport: {
        const auto facets = ProfileOutputs::facetValues(profile);
        const auto values = facets.ok() ? ProfileOutputs::reportValues(profile, context) : facets.status();
        return values.ok() ? ReportForm::writeFacetReportPdf(programDir, values.value(), facets.value(), out)
                           : values.status();
    }
    case Output::Document:
        return WordExport::saveAs(ProfileOutputs::exportContent(profile), out).status();
    }
    return Status::failure(QStringLiteral("no such output"));
}

}  // namespace

int main(int argc, char* argv[])
{
    // Built as the program builds it, but never on a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Startup::configureApplication(app);
    Options options;
    if (!parse(app.arguments(), options)) {
        return fail(QStringLiteral("usage: torv-report USER_DB REFERENCE_DB CODE "
                                   "(--report profile|facets OUT.pdf | --docx OUT.docx)"));
    }

    auto tables = ReferenceDatabase::load(options.referenceDb);
    if (!tables.ok())
        return fail(tables.error());
    const auto shared = std::make_shared<const ReferenceTables>(std::move(tables.value()));
    if (!QFileInfo(options.userDb).isFile())
        return fail(QStringLiteral("no user database at %1").arg(options.userDb));
    const auto db = UserDatabase::open(options.userDb);
    if (!db.ok())
        return fail(db.error());
    const auto completed = score(*db.value(), *shared, options.code);
    if (!completed.ok())
        return fail(completed.error());

    const auto dialogs = std::make_shared<ToolDialogs>();
    QString error;
    const auto context = makeContext(options, db.value(), dialogs, error);
    if (!context)
        return fail(error);
    Status written = Status::success();
    {
        FrmProfile2 window(context, completed.value(), shared);
        window.show();
        if (!dialogs->errors.isEmpty())
            return fail(dialogs->errors.join(u'\n'));
        written = writeOutput(snapshotFor(window, *context, options.output), *context, options);
        window.close();
    }
    if (!written.ok())
        return fail(written.error());
    if (!dialogs->errors.isEmpty())
        return fail(dialogs->errors.join(u'\n'));
    return 0;
}
