#include "Isolate.h"

#include "LineBreaks.h"

#include <QStringList>

#include <algorithm>

namespace Isolate {

namespace {

constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);
constexpr QChar kLeftToRightMark(0x200E);

// One line between open and its closing mark. Isolates of the value's own are the only
// controls that could get out: a closing mark with no opening one in the value would end the
// isolate early and is left out, and an isolate the value leaves open is closed before ours.
QString marked(const QString& line, QChar open)
{
    QString out;
    out.reserve(line.size() + 2);
    out += open;
    int opened = 0;
    for (const QChar c : line) {
        switch (c.direction()) {
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            ++opened;
            break;
        case QChar::DirPDI:
            if (opened == 0)
                continue;
            --opened;
            break;
        default:
            break;
        }
        out += c;
    }
    out += QString(opened + 1, kPopDirectionalIsolate);
    return out;
}

// The lines of a value. Besides CR and LF, the layout ends a paragraph at every other
// character of that kind (U+2029, U+001C to U+001E, U+0085), and an isolate cannot reach past
// the end of its paragraph: what followed one of them would stand outside the marks, free to
// turn the rest of the message round. So they end a line here too.
QStringList linesOf(const QString& value)
{
    QStringList lines;
    for (const QString& line : LineBreaks::split(value)) {
        lines << QString();
        for (const QChar c : line) {
            if (c.direction() == QChar::DirB)
                lines << QString();
            else
                lines.last() += c;
        }
    }
    return lines;
}

bool holdsRightToLeftLetter(const QString& line)
{
    return std::any_of(line.begin(), line.end(), [](QChar c) {
        return c.direction() == QChar::DirR || c.direction() == QChar::DirAL;
    });
}

// Right-to-left pieces side by side would still be laid out as one run inside the isolate,
// turned round as a whole with their slashes: "a/پوشه/قديمي" would show its two folders the
// other way round. A left-to-right mark either side of each slash lays every piece out by
// itself, and the pieces stand left to right in the order typed.
QString piecesApart(const QString& line)
{
    if (!holdsRightToLeftLetter(line))
        return line;
    QString apart = line;
    return apart.replace(u'/', QString(kLeftToRightMark) + u'/' + kLeftToRightMark);
}

QString markedLines(const QString& value, QChar open, QString (*shown)(const QString&))
{
    QStringList lines = linesOf(value);
    for (QString& line : lines) {
        if (!line.isEmpty())
            line = marked(shown(line), open);
    }
    return lines.join(u'\n');
}

QString asItIs(const QString& line)
{
    return line;
}

}  // namespace

QString leftToRight(const QString& value)
{
    return markedLines(value, kLeftToRightIsolate, piecesApart);
}

QString firstStrong(const QString& value)
{
    return markedLines(value, kFirstStrongIsolate, asItIs);
}

QString withoutMarks(const QString& shown)
{
    QString plain = shown;
    plain.removeIf([](QChar c) {
        return c == kLeftToRightIsolate || c == kFirstStrongIsolate || c == kPopDirectionalIsolate
               || c == kLeftToRightMark;
    });
    return plain;
}

}  // namespace Isolate
