/*
 * Converts between the answer sheet's box text and stored answers. Typed text must be exactly "1"
 * or "2", while stored text is read as a number.
 */
#include "AnswerEntry.h"

#include "NumberText.h"

namespace AnswerEntry {

QString storedFromEntry(QStringView entry)
{
    if (entry == u"1" || entry == u"2")
        return entry.toString();
    return QString();
}

QString entryFromStored(QStringView stored)
{
    // Because the stored text is read as a number, "1.0" or " 2" still shows as "1" or "2".
    const double value = NumberText::value(stored);
    if (value == 1.0)
        return QStringLiteral("1");
    if (value == 2.0)
        return QStringLiteral("2");
    return QString();
}

}  // namespace AnswerEntry
