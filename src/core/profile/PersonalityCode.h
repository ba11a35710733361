#pragma once

#include "ReferenceTables.h"

#include <QString>

#include <array>
#include <vector>

// The personality code line: for each of the three scale groups (personality patterns,
// expressed concerns, clinical syndromes) the labels of the scales above 85, then 75 to 85,
// then 61 to 74, each band followed by its marker, highest base rate first within a band.
namespace PersonalityCode {

// baseRates: the final base rates of the 27 scales in profile order, as the profile shows
// them (read by their numeric value; no number reads 0). rankings: the ranking tables' rows
// in id order, whose labels name the scales of each group in profile order. Scales of equal
// base rate keep the tables' row order. The ranking is done here, in memory: the installed
// tables are only read.
QString line(const std::array<QString, 27>& baseRates, const std::array<std::vector<RankingRow>, 3>& rankings);

}  // namespace PersonalityCode
