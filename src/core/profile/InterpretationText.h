#pragma once

#include "ReferenceTables.h"

#include <QString>

#include <array>

// The interpretation text the profile builds on request: a preamble, a warning when more
// than 9 items are unanswered, then for each of the 27 scales its header and either the
// scale's canned text (final base rate above 74) or the sentence that the examinee has no
// particular problem on it. Every line ends with CR LF; one empty line stands between blocks.
namespace InterpretationText {

struct Built {
    QString text;     // the whole text; empty when problem is set
    QString problem;  // in Persian: why no text could be built (a scale above 74 has no text)
};

// baseRates: the final base rates of the 27 scales in profile order; unansweredCount: the
// number of unanswered items. Both are texts read by their numeric value (no number reads 0).
// The canned texts are the tables' Themf texts, used as stored, an empty one included.
Built build(const std::array<QString, 27>& baseRates, const QString& unansweredCount, const ReferenceTables& tables);

}  // namespace InterpretationText
