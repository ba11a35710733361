#include "BoxText.h"

#include "Isolate.h"

#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocumentFragment>

BoxText* BoxText::showInPlaceOfLabel(QMessageBox& box, const QString& plainText)
{
    auto* text = box.findChild<BoxText*>(QLatin1String(kObjectName));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!label || !grid)
        return nullptr;  // a box Qt lays out otherwise: its label stays as it is
    if (!text) {
        int row = 0;
        int column = 0;
        int rows = 1;
        int columns = 1;
        grid->getItemPosition(grid->indexOf(label), &row, &column, &rows, &columns);
        text = new BoxText(*label);
        grid->addWidget(text, row, column, rows, columns);
        QSizePolicy keepsItsRoom = label->sizePolicy();
        keepsItsRoom.setRetainSizeWhenHidden(true);
        label->setSizePolicy(keepsItsRoom);
        label->hide();
    }
    text->takeText(plainText);
    return text;
}

BoxText::BoxText(QLabel& label) : QTextEdit(label.parentWidget()), m_label(label)
{
    setObjectName(QLatin1String(kObjectName));
    setReadOnly(true);
    setTextInteractionFlags(label.textInteractionFlags());
    // As the label: a click puts the focus here, Tab passes by to the buttons.
    setFocusPolicy(Qt::ClickFocus);
    // The label's cell is measured from the label alone.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUndoRedoEnabled(false);
    // All of the text fits its room (see breakLinesAsTheLabel): it never scrolls.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [bar](int minimum, int maximum) {
            if (minimum != 0 || maximum != 0)
                bar->setRange(0, 0);
        });
    }
    document()->setDocumentMargin(0);

    // A label paints nothing behind its text and draws the text in the window's text colour;
    // an edit paints its base and draws in the colour of edited text.
    viewport()->setAutoFillBackground(false);
    QPalette colours = label.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, colours.color(group, QPalette::WindowText));
        colours.setColor(group, QPalette::Base, Qt::transparent);
    }
    setPalette(colours);
}

void BoxText::takeText(const QString& plainText)
{
    setHtml(m_label.text());
    // Read as the box opens, without the marks a screen reader might spell out.
    setAccessibleName(Isolate::withoutMarks(plainText));
    breakLinesAsTheLabel();
}

QMimeData* BoxText::createMimeDataFromSelection() const
{
    const QTextDocumentFragment selection = textCursor().selection();
    auto* data = new QMimeData;
    data->setText(Isolate::withoutMarks(selection.toPlainText()));
    data->setHtml(Isolate::withoutMarks(selection.toHtml()));
    return data;
}

void BoxText::resizeEvent(QResizeEvent* event)
{
    QTextEdit::resizeEvent(event);
    breakLinesAsTheLabel();
}

// The text breaks its lines where the label does: at blanks, and anywhere at all where the box
// measured the label so, because a word is wider than the box can grow. (A label that is shown
// lays its text out at blanks again and cuts such a word at its edge; this text shows it whole,
// in the room the box measured for it.)
void BoxText::breakLinesAsTheLabel()
{
    setWordWrapMode(QTextOption::WordWrap);
    const bool fits =
        document()->idealWidth() <= viewport()->width() && document()->size().height() <= viewport()->height();
    if (width() > 0 && !fits)
        setWordWrapMode(QTextOption::WrapAnywhere);
}
