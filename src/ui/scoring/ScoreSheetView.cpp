#include "ScoreSheetView.h"

#include "Fonts.h"
#include "ScoreCells.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace {

constexpr int kCellWidth = 765;
constexpr int kCellHeight = 285;
constexpr int kRowStep = 240;

// Left edges of the value columns, from the names at the right to the codes at the left.
constexpr int kNamesLeft = 8430;
constexpr int kNamesWidth = 2565;
constexpr int kRawLeft = 7470;
constexpr int kInitialLeft = 6495;
constexpr int kAfterXLeft = 5355;
constexpr int kAfterAdLeft = 4185;
constexpr int kAfterDdLeft = 3090;
constexpr int kAfterDcLeft = 1935;
constexpr int kFinalLeft = 990;
constexpr int kCodeLeft = 165;

constexpr int kScaleCount = ScoreCells::kScaleCount;

// Top edge of scale row k: three groups, each under its own heading.
int scaleRowTop(int k)
{
    if (k < 12)
        return 1875 + k * kRowStep;
    if (k < 20)
        return 5130 + (k - 12) * kRowStep;
    return 7335 + (k - 20) * kRowStep;
}

}  // namespace

ScoreSheetView::ScoreSheetView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScoreSheet"));
    for (int i = 0; i < kCellCount; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("Lbl1(%1)").arg(i));
        label->setText(ScoreCells::isFixedCaption(i) ? ScoreCells::fixedCaption(i) : QStringLiteral("0"));
        label->setLayoutDirection(Qt::RightToLeft);
        m_cells[i] = label;
    }
    placeCells();
}

void ScoreSheetView::placeCells()
{
    const QFont value = Fonts::font(Fonts::kNazanin, 12, true);
    const QFont name = Fonts::font(Fonts::kNazanin, 9.75, true);
    const QFont group = Fonts::font(Fonts::kNazanin, 11.25, true);
    auto put = [this](int index, int left, int top, int width, int height, const QFont& font, Qt::Alignment align) {
        QLabel* l = m_cells[index];
        l->setGeometry(twips(left), twips(top), twips(width), twips(height));
        l->setFont(font);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setWordWrap(height > kCellHeight);
    };
    const Qt::Alignment centre = Qt::AlignHCenter;
    // The cells read right to left, which would mirror a plain right alignment to the left edge.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;

    // Heading band and the correction headings; a heading is wider than its column so that
    // it fits on as few lines as the column spacing allows.
    auto heading = [&](int index, int columnLeft, int top, int height, int width) {
        put(index, columnLeft + (kCellWidth - width) / 2, top, width, height, name, centre);
    };
    heading(0, kCodeLeft, 270, 420, kCellWidth);
    heading(1, kFinalLeft, 270, 420, 950);
    heading(6, kInitialLeft, 270, 420, 950);
    heading(7, kRawLeft, 270, 420, 950);
    put(8, kNamesLeft, 270, kNamesWidth, 420, name, centre);
    heading(2, kAfterDcLeft, 1290, 570, 1100);
    heading(3, kAfterDdLeft, 1290, 570, 1050);
    heading(4, kAfterAdLeft, 1290, 570, 1100);
    heading(5, kAfterXLeft, 1290, 570, 1100);
    put(9, kNamesLeft, 1500, kNamesWidth, 330, group, right);
    put(22, kNamesLeft, 4770, kNamesWidth, 330, group, right);
    put(31, kNamesLeft, 7005, kNamesWidth, 330, group, right);

    // Y and Z rows: raw, initial and final only.
    const struct { int code, name, raw, initial, final, top; } yz[] = {
        {39, 263, 259, 261, 257, 690},
        {40, 264, 260, 262, 258, 1000},
    };
    for (const auto& r : yz) {
        put(r.code, kCodeLeft, r.top, kCellWidth, kCellHeight, value, centre);
        put(r.name, kNamesLeft, r.top, kNamesWidth, kCellHeight, name, right);
        put(r.raw, kRawLeft, r.top, kCellWidth, kCellHeight, value, centre);
        put(r.initial, kInitialLeft, r.top, kCellWidth, kCellHeight, value, centre);
        put(r.final, kFinalLeft, r.top, kCellWidth, kCellHeight, value, centre);
    }

    const int columnLefts[7] = {kRawLeft, kInitialLeft, kAfterXLeft, kAfterAdLeft, kAfterDdLeft, kAfterDcLeft, kFinalLeft};
    for (int k = 0; k < kScaleCount; ++k) {
        const int top = scaleRowTop(k);
        put(ScoreCells::codeCell(k), kCodeLeft, top, kCellWidth, kCellHeight, value, centre);
        put(ScoreCells::nameCell(k), kNamesLeft, top, kNamesWidth, kCellHeight, name, right);
        for (int column = 0; column < 7; ++column)
            put(68 + 27 * column + k, columnLefts[column], top, kCellWidth, kCellHeight, value, centre);
    }

    // Single values, each caption to the right of its number, and the verdict below them.
    const struct { int number, caption, top; } singles[] = {
        {265, 266, 7425}, {268, 267, 7800}, {272, 273, 8130}, {269, 270, 8415}};
    for (const auto& s : singles) {
        put(s.number, 11250, s.top, kCellWidth, kCellHeight, value, centre);
        put(s.caption, 12100, s.top, 1880, kCellHeight, name, right);
    }
    // Wide enough for the longest verdict on one line in the fonts we ship.
    put(279, 10200, 8745, 3780, 400, value, right);

    for (int hidden : {271, 274, 275, 276, 277, 278})
        m_cells[hidden]->hide();
}

void ScoreSheetView::paintEvent(QPaintEvent*)
{
    // Outlines and bands under the cells: the whole grid, the raw, initial, after-X, after-DD
    // and final columns, and light bands on the Y row, the correction headings and every
    // other scale row.
    QPainter painter(this);
    const QColor line = palette().color(QPalette::WindowText);
    const QColor band(255, 255, 255, 40);
    const int gridLeft = kCodeLeft - 60;
    const int gridRight = kNamesLeft + kNamesWidth + 40;
    const int gridTop = 200;
    const int gridBottom = scaleRowTop(kScaleCount - 1) + kCellHeight + 120;
    auto rect = [](int left, int top, int right, int bottom) {
        return QRect(twips(left), twips(top), twips(right - left), twips(bottom - top));
    };
    painter.fillRect(rect(gridLeft, 690, gridRight, 690 + kCellHeight), band);
    painter.fillRect(rect(kAfterDcLeft - 170, 1290, kAfterXLeft + kCellWidth + 170, 1860), band);
    for (int k = 1; k < kScaleCount; k += 2)
        painter.fillRect(rect(gridLeft, scaleRowTop(k), gridRight, scaleRowTop(k) + kCellHeight), band);
    painter.setPen(QPen(line, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect(gridLeft, gridTop, gridRight, gridBottom));
    for (int left : {kRawLeft, kInitialLeft, kAfterXLeft, kAfterDdLeft, kFinalLeft})
        painter.drawRect(rect(left - 45, gridTop, left + kCellWidth + 45, gridBottom));
}

QSize ScoreSheetView::sizeHint() const
{
    return {twips(14100), twips(9500)};
}

QString ScoreSheetView::cell(int index) const
{
    return m_cells.at(index)->text();
}

void ScoreSheetView::setCell(int index, const QString& text)
{
    m_cells.at(index)->setText(text);
}

void ScoreSheetView::fill(int first, int last, const QString& text)
{
    for (int i = first; i <= last; ++i)
        m_cells.at(i)->setText(text);
}

void ScoreSheetView::setTextColour(const QColor& colour)
{
    for (QLabel* l : m_cells) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, colour);
        l->setPalette(p);
    }
}
