#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

// One examinee's 160 answers as the scoring run reads them: three sets of items, one bit per
// item (bit item - 1). An item is keyed true when the number its text holds is exactly 1,
// keyed false when it is exactly 2 ("1.0" and " 1" count as 1), and unanswered when its text
// is empty; a blank, "0" or "3" is answered and neither true nor false.
//
// Answers are turned into masks once, where they are read, so a run never goes back to
// the 160 texts.
struct AnswerMasks {
    using Words = std::array<std::uint64_t, 3>;

    Words keyedTrue{};
    Words keyedFalse{};
    Words empty{};

    // The rule above for one stored text: 1 keyed true, 2 keyed false, else 0.
    static std::uint8_t answerCode(QStringView text);

    void set(int item, QStringView text);
    static AnswerMasks from(const std::array<QString, 160>& answers);

    static bool has(const Words& words, int item) { return words[(item - 1) >> 6] >> ((item - 1) & 63) & 1; }
    static void add(Words& words, int item) { words[(item - 1) >> 6] |= std::uint64_t{1} << ((item - 1) & 63); }
    // 1 keyed true, 2 keyed false, else 0: what the key compares.
    int code(int item) const { return has(keyedTrue, item) ? 1 : has(keyedFalse, item) ? 2 : 0; }
    int emptyCount() const;

    bool operator==(const AnswerMasks&) const = default;
};
