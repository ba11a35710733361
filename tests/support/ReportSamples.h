#pragma once

#include "ReportValues.h"

#include <QStringList>

// Values of a typical examinee and clinic for the report tests.
namespace ReportSamples {

ReportValues values();

// Numbered interpretation paragraphs of two lines each on the profile report.
QStringList interpretationParagraphs(int count);

}  // namespace ReportSamples
