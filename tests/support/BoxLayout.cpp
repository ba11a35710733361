/*
 * Checks where pieces of text land horizontally when a message is laid out the way a message box
 * shows it. A message becomes one Line per text block, each with the direction its block reports.
 * The text comes either from MessageBoxLook's HTML rendered into a QTextDocument or from a shown
 * QTextEdit's document. The inner standInOrder picks the first line holding the first piece,
 * measures each piece's left glyph edge with leftOf, and requires the edges to rise strictly. The
 * public entry points only choose where the lines come from.
 */
#include "BoxLayout.h"

#include "BoxText.h"
#include "MessageBoxLook.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace BoxLayout {

namespace {

struct Line {
    QString text;
    Qt::LayoutDirection direction;
};

QList<Line> linesOf(const QTextDocument& document)
{
    QList<Line> lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        lines << Line{block.text(), block.textDirection()};
    return lines;
}

QList<Line> linesOf(const QString& message, Dialogs::Direction direction)
{
    QTextDocument document;
    document.setHtml(MessageBoxLook::paragraphs(message, direction));
    return linesOf(document);
}

// The left edge of the glyphs of piece on the line; -1 when the line does not hold it.
qreal leftOf(const Line& line, const QString& piece)
{
    // Only the first occurrence is measured, so a piece that repeats on the line is placed by its
    // first match.
    const int at = int(line.text.indexOf(piece));
    if (at < 0)
        return -1;
    QTextLayout layout(line.text, QGuiApplication::font());
    QTextOption option;
    option.setTextDirection(line.direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine laidOut = layout.createLine();
    // A width far beyond any test message keeps the whole block on one QTextLine, so glyphRuns
    // finds every piece without wrapping.
    laidOut.setLineWidth(100000);
    layout.endLayout();
    QRectF drawn;
    for (const QGlyphRun& run : laidOut.glyphRuns(at, int(piece.size())))
        drawn |= run.boundingRect();
    // A piece whose characters draw no glyphs leaves the rectangle null and counts as absent, like
    // a piece not found.
    return drawn.isNull() ? -1 : drawn.left();
}

bool standInOrder(const QList<Line>& lines, const QStringList& pieces, QString* where)
{
    where->clear();
    const auto holder = std::find_if(lines.begin(), lines.end(),
                                     [&](const Line& line) { return line.text.contains(pieces.value(0)); });
    if (holder == lines.end()) {
        *where = QStringLiteral("no line holds «%1»").arg(pieces.value(0));
        return false;
    }
    bool inOrder = true;
    qreal before = -1;
    for (const QString& piece : pieces) {
        const qreal left = leftOf(*holder, piece);
        *where += QStringLiteral("«%1» at %2; ").arg(piece).arg(left);
        // before starts at -1, so any piece measured at -1 fails, even the first, and two pieces
        // at the same edge fail too; the loop still runs on so where lists every piece.
        inOrder = inOrder && left > before;
        before = left;
    }
    return inOrder;
}

}  // namespace

bool standInOrder(const QString& message, const QStringList& pieces, QString* where, Dialogs::Direction direction)
{
    return standInOrder(linesOf(message, direction), pieces, where);
}

bool standInOrderOn(const QTextEdit& text, const QStringList& pieces, QString* where)
{
    return standInOrder(linesOf(*text.document()), pieces, where);
}

QTextEdit* shownText(const QMessageBox& box)
{
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // A visible label means the box draws its text itself rather than through the text edit, so
    // there is no shown text to return.
    if (!label || !label->isHidden())
        return nullptr;
    return box.findChild<QTextEdit*>(QLatin1String(BoxText::kObjectName));
}

}  // namespace BoxLayout
