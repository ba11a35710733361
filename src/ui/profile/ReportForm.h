#pragma once

#include "ReportValues.h"
#include "Result.h"

#include <QString>

class QWidget;
struct AppContext;

// Asking for a report: build it from the values and show it in the context's report viewer
// (the preview), or write it to a PDF file. A build that fails shows its message in a box
// over parent and returns it; nothing is shown then.
namespace ReportForm {

Status showProfileReport(QWidget* parent, const AppContext& context, const ReportValues& values);
Status showFacetReport(QWidget* parent, const AppContext& context, const ReportValues& values,
                       const FacetReportValues& facets);

// No box: the caller reports the failure.
Status writeProfileReportPdf(const QString& programDir, const ReportValues& values, const QString& pdfPath);
Status writeFacetReportPdf(const QString& programDir, const ReportValues& values, const FacetReportValues& facets,
                           const QString& pdfPath);

// The message shown when a report cannot be built.
QString failureText(const QString& detail);

// Shows that message in a box over parent.
void showFailure(QWidget* parent, const AppContext& context, const QString& detail);

}  // namespace ReportForm
