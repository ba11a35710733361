#include "FacetKey.h"

#include "MaskKey.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace FacetKey {

namespace {

// The rows as a run reads them: for each facet twelve places (no facet has more rows), each
// the place of its row's (item, keyed answer) in a table of matches; the places a facet does
// not use point at place 0, which never matches. So a facet's score is twelve loads and adds
// with no branch, which is several times quicker than walking the rows.
constexpr int kPlaces = 12;

const std::array<std::uint16_t, kFacetCount * kPlaces>& places()
{
    static const auto made = [] {
        std::array<std::uint16_t, kFacetCount * kPlaces> p{};
        std::array<int, kFacetCount> used{};
        for (const KeyRow& row : kRows) {
            if (used[row.facet] == kPlaces)
                qFatal("facet %d has more than %d key rows", row.facet, kPlaces);
            p[row.facet * kPlaces + used[row.facet]++] = static_cast<std::uint16_t>((row.answer - 1) * 161 + row.item);
        }
        return p;
    }();
    return made;
}

}  // namespace

std::array<int, kFacetCount> rawScores(const ScaleKey::AnswerCodes& answers)
{
    // Place 0 and 161 hold no item. The 160 items, a multiple of the vector width, so the
    // compiler compares 16 at a time.
    std::array<std::uint8_t, 2 * 161> matches;
    matches[0] = 0;
    matches[161] = 0;
    for (int item = 1; item <= 160; ++item)
        matches[item] = static_cast<std::uint8_t>(answers[item] == 1);
    for (int item = 1; item <= 160; ++item)
        matches[161 + item] = static_cast<std::uint8_t>(answers[item] == 2);
    const auto& p = places();
    std::array<int, kFacetCount> raw;
    for (int f = 0; f < kFacetCount; ++f) {
        const std::uint16_t* at = &p[f * kPlaces];
        const int a = matches[at[0]] + matches[at[1]] + matches[at[2]] + matches[at[3]];
        const int b = matches[at[4]] + matches[at[5]] + matches[at[6]] + matches[at[7]];
        const int c = matches[at[8]] + matches[at[9]] + matches[at[10]] + matches[at[11]];
        raw[f] = a + b + c;
    }
    return raw;
}

std::array<int, kFacetCount> rawScores(const AnswerMasks& answers)
{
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
