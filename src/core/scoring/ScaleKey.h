#pragma once

#include "AnswerMasks.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

class ScoreSheet;

// The fixed scoring key: 920 rows, each adding its weight to one raw-score cell when its
// item holds the keyed answer. The rows are data (ScaleKeyData.cpp) and one loop applies them.
namespace ScaleKey {

struct KeyRow {
    std::uint16_t cell;    // raw-score cell of the score sheet
    std::uint8_t item;     // 1 to 160
    std::uint8_t answer;   // 1 true, 2 false
    std::uint8_t weight;   // 1, 2 or 3
};

inline constexpr int kRowCount = 920;
// The three runs of rows: scales 1 to 8A; 8B to F; G to GG, the reliability count, Y and Z.
inline constexpr int kFirstPartRows = 374;
inline constexpr int kSecondPartRows = 246;
inline constexpr int kThirdPartRows = 300;

extern const std::array<KeyRow, kRowCount> kRows;

// The 30 cells the key adds to, in the order they are cleared before the rows run.
inline constexpr std::array<int, 30> kRawCells = {
    68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82,
    83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 265, 259, 260};

// Each item's answer as the key compares it (AnswerMasks::answerCode), index = item number
// (0 unused).
using AnswerCodes = std::array<std::uint8_t, 161>;
AnswerCodes answerCodes(const std::array<QString, 160>& answers);

// The highest raw score the key allows in a cell: over its items, the larger of the
// true-keyed and the false-keyed weights.
int highestRaw(int cell);

// Clears the 30 raw-score cells, then applies every row: the raw scores of the 27 scales,
// the reliability count and the raw scores of Y and Z.
void computeRawScores(const AnswerCodes& answers, ScoreSheet& sheet);
// The same for answers as masks: the rows kept as masks of items, counted a word at a time.
void computeRawScores(const AnswerMasks& answers, ScoreSheet& sheet);

}  // namespace ScaleKey
