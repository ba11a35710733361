#include "ShownValue.h"

#include "Isolate.h"

#include <QTextBoundaryFinder>

namespace ShownValue {

namespace {

const QChar kEllipsis(0x2026);

// A letter with its marks is a cluster of a few units, a flag or a family of joined emoji one of
// a dozen or so. A cluster longer than this, a letter carrying thousands of marks, is cut.
constexpr qsizetype kMostClusterUnits = 32;

bool endsLine(QChar c)
{
    return c.direction() == QChar::DirB || c == QChar::LineSeparator;
}

// Tab, U+000B and U+001F: the layout puts each back to the direction of the paragraph, so that
// in a right-to-left message what follows one inside a value stands on the other side of it.
bool parts(QChar c)
{
    return c.direction() == QChar::DirS;
}

// What a run of such characters becomes: one character of its own.
bool standsForRun(QChar c)
{
    return endsLine(c) || parts(c);
}

// The letters shown so far, no more than `most` of them with the ellipsis.
class Letters {
public:
    explicit Letters(qsizetype most) : m_most(most) {}

    // Whether the letter was taken; when there was no room left for it, the text is cut.
    bool take(QStringView letter)
    {
        if (m_count == m_most) {
            cut();
            return false;
        }
        m_beforeLast = m_text.size();
        m_text += letter;
        ++m_count;
        return true;
    }

    // The value goes on past what is shown: the ellipsis ends it, the last letter making room
    // for it when there is none.
    void cut()
    {
        if (m_count == m_most)
            m_text.truncate(m_beforeLast);
        m_text += kEllipsis;
    }

    // A cluster too long to show: its first units, never parting a character's two halves, as
    // long as the ellipsis after them still has room.
    void cutInside(QStringView cluster)
    {
        if (m_count + 1 < m_most) {
            qsizetype units = kMostClusterUnits;
            if (cluster.at(units - 1).isHighSurrogate())
                --units;
            take(cluster.first(units));
        }
        cut();
    }

    qsizetype left() const { return m_most - m_count; }
    QString text() const { return m_text; }

private:
    QString m_text;
    qsizetype m_most;
    qsizetype m_count = 0;
    qsizetype m_beforeLast = 0;  // where the last letter taken begins in m_text
};

}  // namespace

QString shortened(const QString& value, qsizetype most)
{
    if (most <= 0)
        return {};
    const QStringView all(value);
    Letters shown(most);
    qsizetype at = 0;
    while (at < all.size()) {
        const QChar first = all.at(at);
        if (standsForRun(first)) {
            const bool breaks = endsLine(first);
            qsizetype after = at;
            while (after < all.size() && (breaks ? endsLine(all.at(after)) : parts(all.at(after))))
                ++after;
            if (!shown.take(breaks ? QStringView(&kLineBreakMark, 1) : QStringView(u" ")))
                return shown.text();
            at = after;
            continue;
        }
        // The text up to the next such run, and no more of it than the letters still to be
        // taken (and one to tell whether the value goes on) can fill: clusters in this bound of
        // their length, or one longer, which is where the value is cut. The finder reads all it
        // is given, and a value can be millions of units long.
        const qsizetype room = shown.left() + 1 > (all.size() - at) / kMostClusterUnits
                                   ? all.size() - at
                                   : (shown.left() + 1) * kMostClusterUnits + 1;
        qsizetype end = at;
        while (end < all.size() && end - at < room && !standsForRun(all.at(end)))
            ++end;
        const QStringView part = all.sliced(at, end - at);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, part);
        for (qsizetype from = 0, to = clusters.toNextBoundary(); to > 0; from = to, to = clusters.toNextBoundary()) {
            const QStringView cluster = part.sliced(from, to - from);
            if (cluster.size() > kMostClusterUnits) {
                shown.cutInside(cluster);
                return shown.text();
            }
            if (!shown.take(cluster))
                return shown.text();
        }
        at = end;
    }
    return shown.text();
}

QString marked(const QString& value, qsizetype most)
{
    return Isolate::firstStrong(shortened(value, most));
}

}  // namespace ShownValue
