#include "MessageBoxLook.h"

#include "Isolate.h"
#include "LineBreaks.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>

namespace MessageBoxLook {

namespace {

// Room the title bar's own buttons (and its icon) take beside the title.
constexpr int kTitleBarButtons = 160;

// The marks that lay a box's values out belong to the screen: pasted into a terminal or a file
// manager, a path that still holds them names no file, though it looks right. The box's text
// hands the clipboard its selection the moment it is made (the X primary selection) and again
// on Ctrl+C, each time while the focus is in it. What it hands over is replaced at once, before
// another program can ask for it, by the same text without the marks.
//
// Nothing else is touched. Only a change made while the focus is in the box's text counts, and
// only when the data is this program's own, or, where the platform cannot tell (offscreen), is
// the text's selection itself: data another program takes over meanwhile (a clipboard manager
// keeping a copy, say) stays theirs. Data without a mark is left as it is, so a replacement is
// never replaced again.
class PlainCopies final : public QObject {
public:
    explicit PlainCopies(QMessageBox& box) : QObject(&box), m_box(box)
    {
        connect(QGuiApplication::clipboard(), &QClipboard::changed, this, &PlainCopies::clipboardChanged);
    }

private:
    // The box's text that has the focus and a selection, if there is one.
    const QLabel* selectingText() const
    {
        const auto* label = qobject_cast<const QLabel*>(QApplication::focusWidget());
        return label && m_box.isAncestorOf(label) && label->hasSelectedText() ? label : nullptr;
    }

    // The selection as a copy of it reads: a line feed where a paragraph, a line or a frame
    // ends, a blank for a no-break space.
    static QString asCopied(QString selection)
    {
        for (QChar& c : selection) {
            const char16_t u = c.unicode();
            if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xFDD0 || u == 0xFDD1)
                c = u'\n';
            else if (c == QChar::Nbsp)
                c = u' ';
        }
        return selection;
    }

    // Whether the data on the clipboard is what text has just handed over.
    static bool handedBy(const QLabel& text, QClipboard::Mode mode, const QMimeData& handed)
    {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (mode == QClipboard::Clipboard ? clipboard->ownsClipboard() : clipboard->ownsSelection())
            return true;
        return handed.text() == asCopied(text.selectedText());
    }

    void clipboardChanged(QClipboard::Mode mode)
    {
        if (mode == QClipboard::FindBuffer)
            return;
        const QLabel* text = selectingText();
        if (!text)
            return;
        QClipboard* clipboard = QGuiApplication::clipboard();
        const QMimeData* handed = clipboard->mimeData(mode);
        if (!handed || !handedBy(*text, mode, *handed))
            return;
        const QString plainText = Isolate::withoutMarks(handed->text());
        const QString html = Isolate::withoutMarks(handed->html());
        if (plainText == handed->text() && html == handed->html())
            return;
        // Plain text and HTML. The text's other forms (a word processor's document) hold the
        // marks too, packed where they cannot safely be taken out, so they are not offered.
        auto* plain = new QMimeData;
        if (handed->hasText())
            plain->setText(plainText);
        if (handed->hasHtml())
            plain->setHtml(html);
        clipboard->setMimeData(plain, mode);
    }

    QMessageBox& m_box;
};

}  // namespace

QString titleBarText(const QString& title)
{
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name))
        return title.isEmpty() ? name : title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

int minimumWidth(const QString& title)
{
    if (!qGuiApp)
        return 0;  // no fonts without a user interface; nor any box
    return QFontMetrics(QApplication::font()).horizontalAdvance(titleBarText(title)) + kTitleBarButtons;
}

QString paragraphs(const QString& text, Dialogs::Direction direction)
{
    QString html;
    for (const QString& line : LineBreaks::split(text)) {
        // The first strong letter outside the values marked as isolates decides; a line with
        // none, such as a path on a line of its own, reads right to left as the box does.
        const bool rightToLeft =
            direction == Dialogs::Direction::PerLine && (line + QChar(0x200F)).isRightToLeft();
        const bool alignRight = direction == Dialogs::Direction::PerLine;
        html += QStringLiteral("<p dir=\"%1\" align=\"%2\" style=\"margin:0; white-space:pre-wrap\">%3</p>")
                    .arg(rightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr"),
                         alignRight ? QStringLiteral("right") : QStringLiteral("left"),
                         line.isEmpty() ? QStringLiteral("&nbsp;") : line.toHtmlEscaped());
    }
    return html;
}

void setText(QMessageBox& box, const QString& text, Dialogs::Direction direction)
{
    box.setTextFormat(Qt::RichText);
    box.setText(paragraphs(text, direction));
    new PlainCopies(box);
}

}  // namespace MessageBoxLook
