/*
 * Scores the 36 facets from the key rows in two ways: row by row over answer codes, and through a
 * MaskKey built from the same rows. It also gives each facet's highest reachable raw score.
 */
#include "FacetKey.h"

#include "MaskKey.h"

#include <algorithm>
#include <vector>

namespace FacetKey {

// Row by row: runs count in masks (below); this plainer form is the one to check them by.
std::array<int, kFacetCount> rawScores(const ScaleKey::AnswerCodes& answers)
{
    std::array<int, kFacetCount> raw{};
    for (const KeyRow& row : kRows)
        raw[row.facet] += answers[row.item] == row.answer ? 1 : 0;
    return raw;
}

std::array<int, kFacetCount> rawScores(const AnswerMasks& answers)
{
    // Built on the first call and kept for every later one; each row weighs 1.
    static const MaskKey key = [] {
        std::vector<MaskKey::Row> rows;
        for (const KeyRow& row : kRows)
            rows.push_back({row.facet, row.item, row.answer, 1});
        return MaskKey(kFacetCount, rows);
    }();
    std::array<int, kFacetCount> raw;
    key.score(answers, raw.data());
    return raw;
}

int highestRaw(int facet)
{
    std::array<int, 161> keyedTrue{};
    std::array<int, 161> keyedFalse{};
    for (const KeyRow& row : kRows) {
        if (row.facet == facet)
            ++(row.answer == 1 ? keyedTrue : keyedFalse)[row.item];
    }
    int highest = 0;
    for (int item = 1; item <= 160; ++item)
        highest += std::max(keyedTrue[item], keyedFalse[item]);
    return highest;
}

}  // namespace FacetKey
