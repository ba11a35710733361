#include "ShownValue.h"

namespace ShownValue {

QString shortened(const QString& value, qsizetype most)
{
    static const QChar kEllipsis(0x2026);
    // Where the text stops after `kept` characters, a pair of halves counted once.
    const auto endAfter = [&value](qsizetype kept) {
        qsizetype at = 0;
        for (qsizetype letters = 0; letters < kept && at < value.size(); ++letters)
            at += (value.at(at).isHighSurrogate() && at + 1 < value.size() && value.at(at + 1).isLowSurrogate()) ? 2 : 1;
        return at;
    };
    if (most <= 0)
        return {};
    if (endAfter(most) >= value.size())
        return value;
    return value.left(endAfter(most - 1)) + kEllipsis;
}

}  // namespace ShownValue
