#include "AnswerMasks.h"

#include "ScaleKey.h"

#include <bit>

void AnswerMasks::set(int item, QStringView text)
{
    if (text.isEmpty()) {
        add(empty, item);
        return;
    }
    switch (ScaleKey::answerCode(text)) {
    case 1: add(keyedTrue, item); break;
    case 2: add(keyedFalse, item); break;
    default: break;
    }
}

AnswerMasks AnswerMasks::from(const std::array<QString, 160>& answers)
{
    AnswerMasks masks;
    for (int item = 1; item <= 160; ++item)
        masks.set(item, answers[item - 1]);
    return masks;
}

int AnswerMasks::emptyCount() const
{
    return std::popcount(empty[0]) + std::popcount(empty[1]) + std::popcount(empty[2]);
}
