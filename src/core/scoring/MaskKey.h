#pragma once

#include "AnswerMasks.h"

#include <cstdint>
#include <span>
#include <vector>

// A key as masks: for each target (a raw-score cell, a facet, a group of items) the items
// that add to it when answered true and those that add when answered false. A weight is
// split into its bits, so a target's score is a sum of population counts, each shifted by
// the bit it stands for; an item keyed twice on one target simply weighs twice.
class MaskKey {
public:
    struct Row {
        int target;  // 0 up to the number of targets - 1
        int item;    // 1 to 160
        int answer;  // 1 true, 2 false
        int weight;  // 1 or more
    };

    MaskKey(int targets, std::span<const Row> rows);

    int targetCount() const { return m_targets; }
    // sums gets one score per target.
    void score(const AnswerMasks& answers, int* sums) const;

private:
    struct Layer {
        AnswerMasks::Words keyedTrue{};
        AnswerMasks::Words keyedFalse{};
        int target = 0;
        int shift = 0;
    };
    int m_targets;
    std::vector<Layer> m_layers;
};
