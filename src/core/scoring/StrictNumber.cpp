#include "StrictNumber.h"

#include "NumberText.h"

namespace StrictNumber {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The blanks around are those that the number reader skips, so a text that passes here
// reads as the number it shows.
QStringView withoutBlanksAround(QStringView text)
{
    while (!text.isEmpty() && NumberText::isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && NumberText::isBlank(text.back()))
        text.chop(1);
    return text;
}

}  // namespace

bool isNumber(QStringView text)
{
    const QStringView t = withoutBlanksAround(text);
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    bool digits = false;
    while (i < n && isDigit(t[i])) {
        ++i;
        digits = true;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            digits = true;
        }
    }
    if (!digits)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (i >= n || !isDigit(t[i]))
            return false;
        while (i < n && isDigit(t[i]))
            ++i;
    }
    return i == n;
}

}  // namespace StrictNumber
