#include "MessageBoxLook.h"

#include "BoxText.h"
#include "LineBreaks.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>

namespace MessageBoxLook {

namespace {

// Room the title bar's own buttons (and its icon) take beside the title.
constexpr int kTitleBarButtons = 160;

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
    BoxText::showInPlaceOfLabel(box, LineBreaks::split(text));
}

void keepWidth(QMessageBox& box, int width)
{
    if (auto* text = box.findChild<BoxText*>(QLatin1String(BoxText::kObjectName)))
        text->keepBoxWidth(width);
}

}  // namespace MessageBoxLook
