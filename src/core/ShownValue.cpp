#include "ShownValue.h"

#include "Isolate.h"

namespace ShownValue {

namespace {

bool endsLine(QChar c)
{
    return c.direction() == QChar::DirB || c == QChar::LineSeparator;
}

}  // namespace

QString shortened(const QString& value, qsizetype most)
{
    static const QChar kEllipsis(0x2026);
    if (most <= 0)
        return {};
    QString shown;
    shown.reserve(std::min(value.size(), 2 * most + 1));
    qsizetype at = 0;
    qsizetype letters = 0;
    qsizetype beforeLast = 0;  // where the last character taken begins in shown
    while (at < value.size()) {
        if (letters == most) {
            shown.truncate(beforeLast);
            return shown + kEllipsis;
        }
        beforeLast = shown.size();
        const QChar c = value.at(at);
        const QChar next = at + 1 < value.size() ? value.at(at + 1) : QChar();
        if (c == u'\r' && next == u'\n') {
            shown += u' ';
            at += 2;
        } else if (endsLine(c)) {
            shown += u' ';
            ++at;
        } else if (c.isHighSurrogate() && next.isLowSurrogate()) {
            shown += c;
            shown += next;
            at += 2;
        } else {
            shown += c;
            ++at;
        }
        ++letters;
    }
    return shown;
}

QString marked(const QString& value, qsizetype most)
{
    return Isolate::firstStrong(shortened(value, most));
}

}  // namespace ShownValue
