#pragma once

#include "ReportValues.h"

#include <QList>
#include <QPair>
#include <QStringList>

// Values of a typical examinee and clinic for the report tests.
namespace ReportSamples {

ReportValues values();

// Facet results whose base rates run through the examples of the bar scale, with a facet text
// and noteworthy responses.
FacetReportValues facets();

// The base rates of the examples of the facet bar scale, with their bar lengths.
const QList<QPair<QString, int>>& barExamples();

// A contact block with all seven contacts: Latin lines that begin or end with punctuation, an
// e-mail, a web address and a phone number with dashes.
QStringList sevenContactLines();

// Numbered interpretation paragraphs of two lines each on the profile report.
QStringList interpretationParagraphs(int count);

}  // namespace ReportSamples
