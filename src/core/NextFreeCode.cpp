#include "NextFreeCode.h"

#include "NumberText.h"

#include <QSet>

#include <cmath>

QString FindNextFreeCode(const QStringList& codesNewestFirst)
{
    if (codesNewestFirst.isEmpty())
        return QStringLiteral("1");
    const QSet<QString> taken(codesNewestFirst.cbegin(), codesNewestFirst.cend());
    // Only the earliest-added examinee sets the start; later or larger codes do not. A code
    // that is not a finite whole number ("abc", "2.5", or one too large to hold) counts as
    // no number, so the search starts from 1.
    double start = NumberText::value(codesNewestFirst.last());
    if (!std::isfinite(start) || start != std::floor(start))
        start = 0;
    double candidate = start + 1;
    QString text = NumberText::text(candidate);
    while (taken.contains(text)) {
        const double next = candidate + 1;
        if (next == candidate)
            return {};  // beyond exact whole numbers: counting on would never end
        candidate = next;
        text = NumberText::text(candidate);
    }
    return text;
}
