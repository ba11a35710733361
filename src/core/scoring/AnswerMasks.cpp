/*
 * Turns stored answer texts into the three bit sets of AnswerMasks. A single digit is decided
 * directly, and any other text by its numeric value. Empty text marks the item unanswered, and
 * emptyCount adds up those bits.
 */
#include "AnswerMasks.h"

#include "NumberText.h"

#include <bit>

std::uint8_t AnswerMasks::answerCode(QStringView text)
{
    // The stored answers are almost always exactly "1" or "2"; anything else takes the
    // general number rule.
    if (text.size() == 1) {
        if (text[0] == u'1')
            return 1;
        if (text[0] == u'2')
            return 2;
        // Any other single digit, such as "0" or "3", counts as answered but is neither true nor
        // false.
        if (text[0] >= u'0' && text[0] <= u'9')
            return 0;
    }
    const double value = NumberText::value(text);
    if (value == 1.0)
        return 1;
    if (value == 2.0)
        return 2;
    return 0;
}

void AnswerMasks::set(int item, QStringView text)
{
    // Emptiness is tested before answerCode, so an unanswered item never sets a keyed bit.
    if (text.isEmpty()) {
        add(empty, item);
        return;
    }
    switch (answerCode(text)) {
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
