#pragma once

#include "FacetResults.h"
#include "ItemTexts.h"
#include "ReferenceTables.h"
#include "ScaleKey.h"

// The last step of a scoring run that came through all seven stages: the 36 facet raw
// scores by the facet key, their base rates from the facet norm table of the examinee's
// group, the facet interpretation text and the list of noteworthy responses.
//
// Like the rest of a run it works in memory: the reference tables and the item texts are
// handed in, and the results go into the run's own FacetResults, replacing what was there.
namespace FacetStep {

// Facets whose base rate is made whole (half to even) when it is read.
inline constexpr int k5_3 = 17;
inline constexpr int k9_3 = 35;
// A facet whose base rate is this or more takes its own text from TafTavr.
inline constexpr double kTextThreshold = 75.0;

// A value the step needs and cannot get (no norm value for a raw score, a base rate that
// is no number, no TafTavr row, no item text for a counted item) stops it: out is then
// Incomplete, problem names the table with its column and Kham or its ID, and no text of
// the step is kept. The raw scores and the base rates looked up before stay for the record.
void run(const ScaleKey::AnswerCodes& answers, const ReferenceTables& tables, NormGroup group,
         const ItemTexts& items, FacetResults& out);

}  // namespace FacetStep
