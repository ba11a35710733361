/*
 * Builds a report through ReportBuild from the program folder, then either shows its layout in the
 * report viewer or writes it as a PDF, each under a fixed document name. show puts a build failure
 * in a box over the parent before returning it. write only returns it, and it returns a failed PDF
 * write the same way.
 */
#include "ReportForm.h"

#include "AppContext.h"
#include "BoxTitles.h"
#include "ReportBuild.h"
#include "ReportViewer.h"

namespace ReportForm {

namespace {

const QString kProfileDocument = QStringLiteral("TORV-Profile");
const QString kFacetDocument = QStringLiteral("TORV-Facets");

Status show(QWidget* parent, const AppContext& context, const Result<Report>& built, const QString& documentName)
{
    if (!built.ok()) {
        showFailure(parent, context, built.error());
        return built.status();
    }
    // Success is returned as soon as the laid-out report is handed to the viewer.
    context.reports->show(parent, built->layOut(), documentName);
    return Status::success();
}

Status write(const Result<Report>& built, const QString& pdfPath, const QString& documentName)
{
    if (!built.ok())
        return built.status();
    return built->layOut().writePdf(pdfPath, documentName);
}

}  // namespace

Status showProfileReport(QWidget* parent, const AppContext& context, const ReportValues& values)
{
    return show(parent, context, ReportBuild::profileReport(context.paths.programDir, values), kProfileDocument);
}

Status showFacetReport(QWidget* parent, const AppContext& context, const ReportValues& values,
                       const FacetReportValues& facets)
{
    return show(parent, context, ReportBuild::facetReport(context.paths.programDir, values, facets), kFacetDocument);
}

Status writeProfileReportPdf(const QString& programDir, const ReportValues& values, const QString& pdfPath)
{
    return write(ReportBuild::profileReport(programDir, values), pdfPath, kProfileDocument);
}

Status writeFacetReportPdf(const QString& programDir, const ReportValues& values, const FacetReportValues& facets,
                           const QString& pdfPath)
{
    return write(ReportBuild::facetReport(programDir, values, facets), pdfPath, kFacetDocument);
}

QString failureText(const QString& detail)
{
    // The fixed line, a blank line, then the detail.
    return QStringLiteral("گزارش ساخته نشد.\n\n%1").arg(detail);
}

void showFailure(QWidget* parent, const AppContext& context, const QString& detail)
{
    context.dialogs->message(parent, failureText(detail), BoxTitles::kError, Dialogs::Icon::Critical);
}

}  // namespace ReportForm
