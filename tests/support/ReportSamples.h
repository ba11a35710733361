#pragma once

#include "ReportValues.h"

#include <QStringList>

// Values of a typical examinee and clinic for the report tests.
namespace ReportSamples {

ReportValues values();

// A contact block with all seven contacts: Latin lines that begin or end with punctuation, an
// e-mail, a web address and a phone number with dashes.
QStringList sevenContactLines();

// Numbered interpretation paragraphs of two lines each on the profile report.
QStringList interpretationParagraphs(int count);

}  // namespace ReportSamples
