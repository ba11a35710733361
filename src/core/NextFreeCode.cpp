#include "NextFreeCode.h"

#include "NumberText.h"

#include <QSet>

QString FindNextFreeCode(const QStringList& codesNewestFirst)
{
    if (codesNewestFirst.isEmpty())
        return QStringLiteral("1");
    const QSet<QString> taken(codesNewestFirst.cbegin(), codesNewestFirst.cend());
    // Only the earliest-added examinee sets the start; later or larger codes do not.
    double candidate = NumberText::value(codesNewestFirst.last()) + 1;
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
