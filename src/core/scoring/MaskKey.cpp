#include "MaskKey.h"

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>
#include <utility>

MaskKey::MaskKey(int targets, std::span<const Row> rows) : m_targets(targets)
{
    // The whole weight of each (target, item, answer) first: a row repeated adds up.
    std::map<std::tuple<int, int, int>, int> weights;
    for (const Row& row : rows)
        weights[{row.target, row.item, row.answer}] += row.weight;
    std::map<std::pair<int, int>, Layer> layers;  // by target and bit, in that order
    for (const auto& [place, weight] : weights) {
        const auto [target, item, answer] = place;
        for (int bit = 0; (weight >> bit) != 0; ++bit) {
            if (!(weight >> bit & 1))
                continue;
            Layer& layer = layers[{target, bit}];
            layer.target = target;
            layer.shift = bit;
            AnswerMasks::add(answer == 1 ? layer.keyedTrue : layer.keyedFalse, item);
        }
    }
    for (const auto& entry : layers)
        m_layers.push_back(entry.second);
}

namespace {

// The processor's population count where it has one, the portable sequence on baseline
// x86-64; the loader picks one when the program starts.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__clang__)
#define TORV_POPCOUNT_CLONES __attribute__((target_clones("popcnt", "default")))
#else
#define TORV_POPCOUNT_CLONES
#endif

}  // namespace

TORV_POPCOUNT_CLONES
void MaskKey::score(const AnswerMasks& answers, int* sums) const
{
    std::fill_n(sums, m_targets, 0);
    const AnswerMasks::Words& t = answers.keyedTrue;
    const AnswerMasks::Words& f = answers.keyedFalse;
    for (const Layer& layer : m_layers) {
        const int count = std::popcount(t[0] & layer.keyedTrue[0]) + std::popcount(t[1] & layer.keyedTrue[1])
            + std::popcount(t[2] & layer.keyedTrue[2]) + std::popcount(f[0] & layer.keyedFalse[0])
            + std::popcount(f[1] & layer.keyedFalse[1]) + std::popcount(f[2] & layer.keyedFalse[2]);
        sums[layer.target] += count << layer.shift;
    }
}
