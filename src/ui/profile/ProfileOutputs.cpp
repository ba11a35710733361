/*
 * Connects the profile window's three outputs to the program. Each report gathers its values from
 * the snapshot and from the settings read at that moment, then shows the preview or a failure box
 * over the window, and then makes the main window usable again. The export writes the document and
 * announces it, or shows why it was not saved. forProgram gives each output its own copy of the
 * shared context pointer, so the context lives as long as the window holds its outputs.
 */
#include "ProfileOutputs.h"

#include "AppContext.h"
#include "BoxTitles.h"
#include "MainWindow.h"
#include "ReportForm.h"

namespace ProfileOutputs {

namespace {

const QString kSettingsUnread = QStringLiteral("مشخصات كلينيك خوانده نشد:");
const QString kFacetsNotRun = QStringLiteral("ابعاد اين آزمودني محاسبه نشده است؛ گزارش ابعاد چاپ نمي شود.");
const QString kFacetsIncomplete =
    QStringLiteral("محاسبه ابعاد اين آزمودني كامل نشده است؛ گزارش ابعاد چاپ نمي شود.");

// Shown or not, a report leaves the main window usable while the profile stays open.
void afterReport(const AppContext& context)
{
    // Called on success and on failure alike, so a failed build does not leave the main window
    // disabled.
    MainWindow::setEnabled(*context.windows, true);
}

void profileReport(FrmProfile2& window, const ProfileSnapshot& profile, const AppContext& context)
{
    const Result<ReportValues> values = reportValues(profile, context);
    if (values.ok())
        (void)ReportForm::showProfileReport(&window, context, values.value());
    else
        ReportForm::showFailure(&window, context, values.error());
    afterReport(context);
}

void facetReport(FrmProfile2& window, const ProfileSnapshot& profile, const AppContext& context)
{
    const Result<FacetReportValues> facets = facetValues(profile);
    // A facet refusal skips the settings read: its Status becomes the Result, so the box shows the
    // facet reason rather than a settings error. facets.value() below is reached only when both
    // have succeeded.
    const Result<ReportValues> values = facets.ok() ? reportValues(profile, context) : facets.status();
    if (values.ok())
        (void)ReportForm::showFacetReport(&window, context, values.value(), facets.value());
    else
        ReportForm::showFailure(&window, context, values.error());
    afterReport(context);
}

void wordExport(FrmProfile2& window, const ProfileSnapshot& profile, const AppContext& context)
{
    const Result<QString> saved = WordExport::save(exportContent(profile), context.paths);
    // Unlike the reports, the export never changes whether the main window is enabled; a failure
    // only puts the save message in a box.
    if (!saved.ok()) {
        context.dialogs->message(&window, saved.error(), BoxTitles::kError, Dialogs::Icon::Critical);
        return;
    }
    WordExport::announce(*context.dialogs, &window, saved.value());
}

}  // namespace

Result<ReportValues> reportValues(const ProfileSnapshot& profile, const AppContext& context)
{
    // Read afresh for every report, so clinic details changed while the profile is open are the
    // ones printed.
    const Result<Settings> settings = context.userDb->settings().load();
    if (!settings.ok())
        return Status::failure(kSettingsUnread + QLatin1Char('\n') + settings.error());
    const ClinicDetails& clinic = settings->clinic;
    ReportValues values;
    values.clinicName = clinic.name;
    values.identityLine = profile.identityLine;
    values.interpretation = profile.savedInterpretation;
    values.contactBlock = clinic.mosch;
    values.address = clinic.adresse;
    values.profilePicture = profile.capture;
    values.printLogo = clinic.logo;
    // Filled even when printLogo is off; the build reads the file only when the switch is on.
    values.logoPath = context.paths.logoFile();
    return values;
}

Result<FacetReportValues> facetValues(const ProfileSnapshot& profile)
{
    const FacetResults& facets = profile.facets;
    switch (facets.state) {
    case FacetResults::State::Complete:
        break;
    case FacetResults::State::NotRun:
        return Status::failure(kFacetsNotRun);
    case FacetResults::State::Incomplete:
        // An empty problem gives the bare message; otherwise the problem follows it on a new line.
        return Status::failure(facets.problem.isEmpty() ? kFacetsIncomplete
                                                        : kFacetsIncomplete + QLatin1Char('\n') + facets.problem);
    }
    FacetReportValues values;
    values.raw = facets.raw;
    values.baseRate = facets.baseRate;
    values.facetText = facets.facetText;
    values.noteworthyText = facets.noteworthyText;
    return values;
}

WordExport::Content exportContent(const ProfileSnapshot& profile)
{
    return {profile.capture, profile.identityLine, profile.savedInterpretation};
}

FrmProfile2::Outputs forProgram(std::shared_ptr<AppContext> context)
{
    return {
        [context](FrmProfile2& window, const ProfileSnapshot& profile) { profileReport(window, profile, *context); },
        [context](FrmProfile2& window, const ProfileSnapshot& profile) { wordExport(window, profile, *context); },
        [context](FrmProfile2& window, const ProfileSnapshot& profile) { facetReport(window, profile, *context); },
    };
}

}  // namespace ProfileOutputs
