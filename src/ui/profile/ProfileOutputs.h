#pragma once

#include "FrmProfile2.h"
#include "ReportValues.h"
#include "Result.h"
#include "WordExport.h"

#include <memory>

struct AppContext;

// What the profile window's three outputs take from its snapshot, the settings row and the
// logo file, read at the moment the output runs, and the outputs the program gives the window.
namespace ProfileOutputs {

// The clinic's name, contact block, address and logo switch as they are stored now, the
// examinee's identity line and saved interpretation, and the capture of the window.
Result<ReportValues> reportValues(const ProfileSnapshot& profile, const AppContext& context);

// The facet results of the run the window was handed, never those of a later run; results
// the facet step did not complete are refused with the reason, in Persian.
Result<FacetReportValues> facetValues(const ProfileSnapshot& profile);

// The document of the export: the capture, the identity line and the saved interpretation.
WordExport::Content exportContent(const ProfileSnapshot& profile);

// The program's outputs: each report is built when asked for and shown in the preview, after
// which the main window is usable again while the profile stays open; the export is saved in
// the documents folder and opened on the desktop. Every failure is shown in a box over the
// profile window, which stays usable.
FrmProfile2::Outputs forProgram(std::shared_ptr<AppContext> context);

}  // namespace ProfileOutputs
