#pragma once

#include "ScaleKey.h"

#include <array>
#include <cstdint>

// The fixed facet key: 311 rows, each adding 1 to one of the 36 facets when its item holds
// the keyed answer. An item may stand on several facets, and twice on one (34 on 1-1, 118
// on 9-2), in which case both rows count. The rows are data (FacetKeyData.cpp).
namespace FacetKey {

struct KeyRow {
    std::uint8_t facet;   // 0 for "1-1" ... 35 for "9-3"
    std::uint8_t item;    // 1 to 160
    std::uint8_t answer;  // 1 true, 2 false
};

inline constexpr int kFacetCount = 36;
inline constexpr int kRowCount = 311;

extern const std::array<KeyRow, kRowCount> kRows;

// The 36 raw scores, in facet order, for answers as the scale key reads them.
std::array<int, kFacetCount> rawScores(const ScaleKey::AnswerCodes& answers);
// The same for answers as masks.
std::array<int, kFacetCount> rawScores(const AnswerMasks& answers);

// The highest raw score the key allows on a facet: over its items, the larger of the
// true-keyed and the false-keyed row counts.
int highestRaw(int facet);

}  // namespace FacetKey
