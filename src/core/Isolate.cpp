#include "Isolate.h"

#include "LineBreaks.h"

#include <QStringList>

namespace Isolate {

namespace {

constexpr QChar kLeftToRightIsolate(0x2066);
constexpr QChar kFirstStrongIsolate(0x2068);
constexpr QChar kPopDirectionalIsolate(0x2069);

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

QString markedLines(const QString& value, QChar open)
{
    QStringList lines = LineBreaks::split(value);
    for (QString& line : lines) {
        if (!line.isEmpty())
            line = marked(line, open);
    }
    return lines.join(u'\n');
}

}  // namespace

QString leftToRight(const QString& value)
{
    return markedLines(value, kLeftToRightIsolate);
}

QString firstStrong(const QString& value)
{
    return markedLines(value, kFirstStrongIsolate);
}

}  // namespace Isolate
