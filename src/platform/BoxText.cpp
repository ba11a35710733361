#include "BoxText.h"

#include "BoxAccessibility.h"
#include "Isolate.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QWheelEvent>
#include <QtMath>

#include <algorithm>
#include <memory>

namespace {

// Room a window manager's title bar takes above a box, which the box must leave on the screen.
constexpr int kTitleBar = 32;

// The user state of a paragraph that stands for an empty line: it holds a no-break space only
// so that it keeps a line's height, and a copy gives it empty.
constexpr int kEmptyLine = 1;
// The user state of a paragraph that goes on a line after a paragraph separator the line holds.
constexpr int kInLine = 2;

// The document with the empty lines' stand-ins taken out, and the selection from..to moved
// to match.
std::unique_ptr<QTextDocument> withEmptyLines(const QTextDocument& shown, int& from, int& to)
{
    std::unique_ptr<QTextDocument> copy(shown.clone());
    for (QTextBlock block = shown.lastBlock(); block.isValid(); block = block.previous()) {
        if (block.userState() != kEmptyLine)
            continue;
        const int start = block.position();
        const int removed = block.length() - 1;
        QTextCursor standIn(copy->findBlockByNumber(block.blockNumber()));
        standIn.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        standIn.removeSelectedText();
        from -= std::clamp(from - start, 0, removed);
        to -= std::clamp(to - start, 0, removed);
    }
    return copy;
}

}  // namespace

BoxText* BoxText::showInPlaceOfLabel(QMessageBox& box, const QStringList& lines)
{
    auto* text = box.findChild<BoxText*>(QLatin1String(kObjectName));
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !qobject_cast<QGridLayout*>(box.layout()))
        return nullptr;  // a box Qt lays out otherwise: its label stays as it is
    if (!text) {
        text = new BoxText(box, *label);
        text->standInTheGrid();
        label->hide();
    }
    text->takeText(lines);
    return text;
}

BoxText::BoxText(QMessageBox& box, QLabel& label) : QTextEdit(&box), m_box(box), m_label(label)
{
    BoxAccessibility::install();
    setObjectName(QLatin1String(kObjectName));
    setReadOnly(true);
    // Whatever the style gives the box's label (links only, under some): selectable, never a
    // link, so the menu holds copy and select all and nothing greyed.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Breaks a line inside a word only where that word is wider than the line.
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The label's cell is measured from the label alone.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setScrolls(false);
    setUndoRedoEnabled(false);
    // A text that fits its room never scrolls, not even by a pixel of rounding.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()}) {
        connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int minimum, int maximum) {
            if ((bar == horizontalScrollBar() || !m_scrolls) && (minimum != 0 || maximum != 0))
                bar->setRange(0, 0);
        });
    }
    document()->setDocumentMargin(0);
    // A label paints nothing behind its text.
    viewport()->setAutoFillBackground(false);
    drawInWindowTextColour();
    // The box lays itself out anew now and then, in a grid of its own making.
    box.installEventFilter(this);
}

void BoxText::takeText(const QStringList& lines)
{
    m_lines = lines;
    setHtml(m_label.text());
    // Each line is a paragraph, and so is each part of a line that a paragraph separator ends.
    QTextBlock block = document()->begin();
    for (const QString& line : lines) {
        if (line.isEmpty() && block.text() == QString(QChar::Nbsp))
            block.setUserState(kEmptyLine);
        block = block.next();
        for (qsizetype i = 0; i < line.count(QChar::ParagraphSeparator) && block.isValid(); ++i) {
            block.setUserState(kInLine);
            block = block.next();
        }
    }
    // The label, never seen, is read as nothing else than this text.
    m_label.setAccessibleName(spoken());
    // Measured anew for the new text.
    m_label.setMinimumHeight(0);
    m_label.setMaximumHeight(QWIDGETSIZE_MAX);
    fitTheScreen(false);
}

QString BoxText::spoken() const
{
    return Isolate::withoutMarks(m_lines.join(u'\n'));
}

void BoxText::keepBoxWidth(int width)
{
    m_boxWidth = width;
    if (m_grid)
        m_grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), m_grid->rowCount(), 0, 1,
                        m_grid->columnCount());
}

// Puts the text into the label's cell of the box's grid, and the spacer that keeps the box wide
// enough for its title across the grid; whether the grid was a new one.
bool BoxText::standInTheGrid()
{
    auto* grid = qobject_cast<QGridLayout*>(m_box.layout());
    const int at = grid ? grid->indexOf(&m_label) : -1;
    if (!grid || grid == m_grid || at < 0)
        return false;
    int row = 0;
    int column = 0;
    int rows = 1;
    int columns = 1;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    grid->addWidget(this, row, column, rows, columns);
    QSizePolicy keepsItsRoom = m_label.sizePolicy();
    keepsItsRoom.setRetainSizeWhenHidden(true);
    m_label.setSizePolicy(keepsItsRoom);
    m_grid = grid;
    if (m_boxWidth > 0)
        keepBoxWidth(m_boxWidth);
    return true;
}

// After the box made a grid of its own (for an icon, a check box, details), once it is done.
void BoxText::returnToTheGrid()
{
    if (standInTheGrid() && m_box.isVisible()) {
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(&m_box, &request);
    }
}

bool BoxText::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &m_box)
        return QTextEdit::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::LayoutRequest:
        // The box measures itself from its grid, its label's cell included; then the text takes
        // the room it needs there, within the screen.
        standInTheGrid();
        static_cast<QObject&>(m_box).event(event);
        fitTheScreen(event->type() == QEvent::Show);
        return true;
    case QEvent::ChildAdded:
        if (qobject_cast<QLayout*>(static_cast<QChildEvent*>(event)->child()))
            QMetaObject::invokeMethod(this, &BoxText::returnToTheGrid, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

// The box is no wider than the screen, and as high as its label; the label is made as high as
// the text needs, one line more where a word too wide for a line breaks inside it, and no higher
// than the screen leaves it. A box about to show is put back on the screen, which it was placed
// on before it knew its size.
void BoxText::fitTheScreen(bool showing)
{
    const QScreen* screen = m_box.screen();
    if (!m_box.isVisible() || !m_grid || !screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize frame = m_box.frameGeometry().size() - m_box.size();
    if (m_box.width() + frame.width() > available.width())
        m_box.setFixedSize(available.width() - frame.width(), m_box.height());

    const int width = m_label.width();
    const int needed = heightAtWidth(width);
    const int natural = m_label.hasHeightForWidth() ? m_label.heightForWidth(width) : m_label.sizeHint().height();
    const int beside = m_box.height() - m_label.height();
    const int room = std::max(available.height() - kTitleBar - frame.height() - beside, fontMetrics().lineSpacing());
    const bool tooTall = std::max(needed, natural) > room;
    const int least = !tooTall && needed > natural ? needed : 0;
    const int most = tooTall ? room : QWIDGETSIZE_MAX;
    setScrolls(tooTall);

    QSizePolicy keepsItsRoom = m_label.sizePolicy();
    if (m_label.minimumHeight() != least || m_label.maximumHeight() != most || !keepsItsRoom.retainSizeWhenHidden()) {
        // (A box with an informative text gives its label a new size policy each time it measures.)
        keepsItsRoom.setRetainSizeWhenHidden(true);
        m_label.setSizePolicy(keepsItsRoom);
        m_label.setMinimumHeight(least);
        m_label.setMaximumHeight(most);
        m_grid->activate();
        const int height = m_grid->hasHeightForWidth() ? m_grid->totalHeightForWidth(m_box.width())
                                                       : m_grid->totalMinimumSize().height();
        m_box.setFixedSize(m_box.width(), height);
        // As the box does when it has measured itself: this is the measure.
        QCoreApplication::removePostedEvents(&m_box, QEvent::LayoutRequest);
    }

    if (showing) {
        const QRect placed = m_box.frameGeometry();
        const int x = std::clamp(placed.x(), available.left(), std::max(available.left(), available.right() + 1 - placed.width()));
        const int y = std::clamp(placed.y(), available.top(), std::max(available.top(), available.bottom() + 1 - placed.height()));
        if (x != placed.x() || y != placed.y())
            m_box.move(x, y);
    }
}

int BoxText::heightAtWidth(int width) const
{
    const std::unique_ptr<QTextDocument> probe(document()->clone());
    probe->setDefaultFont(document()->defaultFont());
    probe->setDefaultTextOption(document()->defaultTextOption());
    probe->setDocumentMargin(document()->documentMargin());
    probe->setTextWidth(width);
    return qCeil(probe->size().height());
}

void BoxText::setScrolls(bool scrolls)
{
    m_scrolls = scrolls;
    setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // As the label: a click puts the focus here and Tab passes by to the buttons, unless the
    // text must be scrolled, which the keyboard can do only from here.
    setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::ClickFocus);
}

// A label draws its text in the window's text colour; an edit draws in the colour of edited
// text, over its base.
void BoxText::drawInWindowTextColour()
{
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colours.setColor(group, QPalette::Text, colours.color(group, QPalette::WindowText));
        colours.setColor(group, QPalette::Base, Qt::transparent);
    }
    if (colours != palette() || colours.resolveMask() != palette().resolveMask())
        setPalette(colours);
}

void BoxText::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        drawInWindowTextColour();
}

// The wheel scrolls a text that scrolls; with Ctrl it changes nothing, as over a label.
void BoxText::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    QTextEdit::wheelEvent(event);
}

QMimeData* BoxText::createMimeDataFromSelection() const
{
    int from = textCursor().selectionStart();
    int to = textCursor().selectionEnd();
    const std::unique_ptr<QTextDocument> copy = withEmptyLines(*document(), from, to);
    // Line by line, each paragraph ended as the line it stands for: by a line feed, or by the
    // paragraph separator a line held.
    QString plain;
    for (QTextBlock block = copy->findBlock(from); block.isValid() && block.position() <= to; block = block.next()) {
        if (block.position() > from) {
            const bool inLine = document()->findBlockByNumber(block.blockNumber()).userState() == kInLine;
            plain += inLine ? QChar(QChar::ParagraphSeparator) : QChar(u'\n');
        }
        const int start = std::max(from, block.position()) - block.position();
        const int end = std::min(to, block.position() + block.length() - 1) - block.position();
        plain += block.text().mid(start, end - start);
    }
    QTextCursor selection(copy.get());
    selection.setPosition(from);
    selection.setPosition(to, QTextCursor::KeepAnchor);
    auto* data = new QMimeData;
    data->setText(Isolate::withoutMarks(plain));
    data->setHtml(Isolate::withoutMarks(selection.selection().toHtml()));
    return data;
}
