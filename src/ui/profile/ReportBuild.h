#pragma once

#include "Report.h"
#include "ReportValues.h"
#include "Result.h"

#include <QString>

// Fills the two report templates from plain values. Each build loads a fresh template from
// the program folder and fills its named objects in a fixed order; the first object that
// cannot be filled stops the build with a message that names it.
namespace ReportBuild {

inline const QString kProfileTemplate = QStringLiteral("TORV1.fr3");
inline const QString kFacetTemplate = QStringLiteral("TORV.fr3");

// Object names of facet row 1 to 36 on the facet template.
QString rawMemoName(int row);
QString baseRateMemoName(int row);
QString barShapeName(int row);

Result<Report> profileReport(const QString& programDir, const ReportValues& values);
Result<Report> facetReport(const QString& programDir, const ReportValues& values, const FacetReportValues& facets);

}  // namespace ReportBuild
