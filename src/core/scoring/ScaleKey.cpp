#include "ScaleKey.h"

#include "MaskKey.h"
#include "ScoreSheet.h"

#include <algorithm>

namespace ScaleKey {

AnswerCodes answerCodes(const std::array<QString, 160>& answers)
{
    AnswerCodes codes{};
    for (int item = 1; item <= 160; ++item)
        codes[item] = AnswerMasks::answerCode(answers[item - 1]);
    return codes;
}

int highestRaw(int cell)
{
    std::array<int, 161> keyedTrue{};
    std::array<int, 161> keyedFalse{};
    for (const KeyRow& row : kRows) {
        if (row.cell == cell)
            (row.answer == 1 ? keyedTrue : keyedFalse)[row.item] += row.weight;
    }
    int highest = 0;
    for (int item = 1; item <= 160; ++item)
        highest += std::max(keyedTrue[item], keyedFalse[item]);
    return highest;
}

void computeRawScores(const AnswerCodes& answers, ScoreSheet& sheet)
{
    // Sums are kept as whole numbers while the rows run and written once at the end; every
    // row only adds to one cell, so the order of the rows changes no sum.
    std::array<int, ScoreCells::kCount> sums{};
    // Without a branch: answers are close to random, so a branch would mispredict half the time.
    for (const KeyRow& row : kRows)
        sums[row.cell] += row.weight * static_cast<int>(answers[row.item] == row.answer);
    for (int cell : kRawCells)
        sheet.setNumber(cell, sums[cell]);
}

namespace {

// The 30 raw cells as the targets of the key in masks, in the order of kRawCells.
const MaskKey& maskKey()
{
    static const MaskKey key = [] {
        std::array<int, ScoreCells::kCount> target{};
        for (std::size_t t = 0; t < kRawCells.size(); ++t)
            target[kRawCells[t]] = static_cast<int>(t);
        std::vector<MaskKey::Row> rows;
        for (const KeyRow& row : kRows)
            rows.push_back({target[row.cell], row.item, row.answer, row.weight});
        return MaskKey(static_cast<int>(kRawCells.size()), rows);
    }();
    return key;
}

}  // namespace

void computeRawScores(const AnswerMasks& answers, ScoreSheet& sheet)
{
    std::array<int, kRawCells.size()> sums;
    maskKey().score(answers, sums.data());
    for (std::size_t t = 0; t < kRawCells.size(); ++t)
        sheet.setNumber(kRawCells[t], sums[t]);
}

}  // namespace ScaleKey
