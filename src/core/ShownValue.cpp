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
        // The next character shown, and where the value goes on after it.
        QStringView next;
        qsizetype after = at;
        if (endsLine(value.at(at))) {
            // A whole run of breaks stands for one.
            while (after < value.size() && endsLine(value.at(after)))
                ++after;
            next = QStringView(&kLineBreakMark, 1);
        } else {
            const bool pair = value.at(at).isHighSurrogate() && at + 1 < value.size() && value.at(at + 1).isLowSurrogate();
            after = at + (pair ? 2 : 1);
            next = QStringView(value).sliced(at, after - at);
        }
        if (letters == most) {
            shown.truncate(beforeLast);
            return shown + kEllipsis;
        }
        beforeLast = shown.size();
        shown += next;
        ++letters;
        at = after;
    }
    return shown;
}

QString marked(const QString& value, qsizetype most)
{
    return Isolate::firstStrong(shortened(value, most));
}

}  // namespace ShownValue
