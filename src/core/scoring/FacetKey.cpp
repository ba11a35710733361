#include "FacetKey.h"

#include <algorithm>

namespace FacetKey {

std::array<int, kFacetCount> rawScores(const ScaleKey::AnswerCodes& answers)
{
    std::array<int, kFacetCount> raw{};
    for (const KeyRow& row : kRows)
        raw[row.facet] += static_cast<int>(answers[row.item] == row.answer);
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
