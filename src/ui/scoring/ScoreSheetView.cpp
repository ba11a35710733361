#include "ScoreSheetView.h"

#include "Fonts.h"
#include "ScoreCells.h"
#include "Twips.h"

#include <QLabel>
#include <QPainter>
#include <QPalette>

namespace {

// Positions in twips. Columns keep the printed sheet's places and widths; the heights of the
// heading bands are what two lines of their captions need, so no heading is cut off.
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

// How far a column's outline stands off its cells, and the outline around the whole grid.
constexpr int kOutlineMargin = 30;
constexpr int kGridLeft = kCodeLeft - 60;
constexpr int kGridRight = kNamesLeft + kNamesWidth + 40;
constexpr int kGridTop = 30;

// From the top: the heading band, the Y and Z rows, the band of the correction headings
// (with the first group heading beside it in the names column), then the three groups of
// scale rows, each under its own heading.
constexpr int kHeadingTop = 45;
constexpr int kHeadingHeight = 660;  // two lines of a column heading
constexpr int kYTop = kHeadingTop + kHeadingHeight + 45;
constexpr int kZTop = kYTop + 285;
constexpr int kCorrectionTop = kZTop + 315;
constexpr int kCorrectionWidth = 1040;  // between the neighbouring columns' outlines
constexpr int kGroupHeight = 390;       // one line of a group heading
constexpr int kRowsTop = kCorrectionTop + kHeadingHeight + 45;
constexpr int kGroupGap = kGroupHeight + 15;

constexpr int kScaleCount = ScoreCells::kScaleCount;
constexpr int kPersonalityRows = 12;  // 1 to 9
constexpr int kConcernRows = 8;       // A to H

// Top edge of scale row k: three groups, each under its own heading.
int scaleRowTop(int k)
{
    const int concerns = kRowsTop + (kPersonalityRows - 1) * kRowStep + kCellHeight + kGroupGap;
    const int syndromes = concerns + (kConcernRows - 1) * kRowStep + kCellHeight + kGroupGap;
    if (k < kPersonalityRows)
        return kRowsTop + k * kRowStep;
    if (k < kPersonalityRows + kConcernRows)
        return concerns + (k - kPersonalityRows) * kRowStep;
    return syndromes + (k - kPersonalityRows - kConcernRows) * kRowStep;
}

// The heading of a group stands just above its first row.
int groupHeadingTop(int firstRow)
{
    return scaleRowTop(firstRow) - kGroupHeight;
}

int gridBottom()
{
    return scaleRowTop(kScaleCount - 1) + kCellHeight + 30;
}

QRect twipsRect(int left, int top, int right, int bottom)
{
    return QRect(twips(left), twips(top), twips(right - left), twips(bottom - top));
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
    auto put = [this](int index, int left, int top, int width, int height, const QFont& font, Qt::Alignment align,
                      bool wrap = false) {
        QLabel* l = m_cells[index];
        l->setGeometry(twips(left), twips(top), twips(width), twips(height));
        l->setFont(font);
        l->setAlignment(align | Qt::AlignVCenter);
        l->setWordWrap(wrap);
    };
    const Qt::Alignment centre = Qt::AlignHCenter;
    // The cells read right to left, which would mirror a plain right alignment to the left edge.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignAbsolute;

    // Column headings: inside their column's outline, on as many lines as that takes.
    const int inside = kCellWidth + 2 * kOutlineMargin - 30;
    auto heading = [&](int index, int columnLeft, int top, int width) {
        put(index, columnLeft + (kCellWidth - width) / 2, top, width, kHeadingHeight, name, centre, true);
    };
    heading(0, kCodeLeft, kHeadingTop, inside);
    heading(1, kFinalLeft, kHeadingTop, inside);
    heading(6, kInitialLeft, kHeadingTop, inside);
    heading(7, kRawLeft, kHeadingTop, inside);
    put(8, kNamesLeft, kHeadingTop, kNamesWidth, kHeadingHeight, name, centre, true);
    // The correction columns have no Y and Z cells, so their outlines start under these headings.
    heading(2, kAfterDcLeft, kCorrectionTop, kCorrectionWidth);
    heading(3, kAfterDdLeft, kCorrectionTop, kCorrectionWidth);
    heading(4, kAfterAdLeft, kCorrectionTop, kCorrectionWidth);
    heading(5, kAfterXLeft, kCorrectionTop, kCorrectionWidth);
    put(9, kNamesLeft, groupHeadingTop(0), kNamesWidth, kGroupHeight, group, right);
    put(22, kNamesLeft, groupHeadingTop(kPersonalityRows), kNamesWidth, kGroupHeight, group, right);
    put(31, kNamesLeft, groupHeadingTop(kPersonalityRows + kConcernRows), kNamesWidth, kGroupHeight, group, right);

    // Y and Z rows: raw, initial and final only.
    const struct { int code, name, raw, initial, final, top; } yz[] = {
        {39, 263, 259, 261, 257, kYTop},
        {40, 264, 260, 262, 258, kZTop},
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

    // Single values to the right of the grid, each caption to the right of its number, near
    // the bottom rows; the verdict below them.
    const int singlesTop = scaleRowTop(kScaleCount - 7);
    const struct { int number, caption, step; } singles[] = {{265, 266, 0}, {268, 267, 1}, {272, 273, 2}, {269, 270, 3}};
    for (const auto& s : singles) {
        const int top = singlesTop + s.step * 330;
        put(s.number, 11250, top, kCellWidth, kCellHeight, value, centre);
        put(s.caption, 12100, top, 1880, kCellHeight, name, right);
    }
    // Wide enough for the longest verdict on one line in the fonts we ship.
    put(279, 10200, singlesTop + 4 * 330 + 60, 3780, 400, value, right);

    for (int hidden : {271, 274, 275, 276, 277, 278})
        m_cells[hidden]->hide();
}

QList<QRect> ScoreSheetView::outlines() const
{
    // The whole grid, then the raw, initial, final, after-X and after-DD columns; the last two
    // start under their headings, as their columns have no Y and Z cells.
    const int bottom = gridBottom();
    const int rowsTop = kRowsTop - 30;
    QList<QRect> rects = {twipsRect(kGridLeft, kGridTop, kGridRight, bottom)};
    for (int left : {kRawLeft, kInitialLeft, kFinalLeft})
        rects << twipsRect(left - kOutlineMargin, kGridTop, left + kCellWidth + kOutlineMargin, bottom);
    for (int left : {kAfterXLeft, kAfterDdLeft})
        rects << twipsRect(left - kOutlineMargin, rowsTop, left + kCellWidth + kOutlineMargin, bottom);
    return rects;
}

void ScoreSheetView::paintEvent(QPaintEvent*)
{
    // Light bands under the cells on the Y row, the correction headings and every other scale
    // row, then the outlines.
    QPainter painter(this);
    const QColor band(255, 255, 255, 40);
    painter.fillRect(twipsRect(kGridLeft, kYTop, kGridRight, kYTop + kCellHeight), band);
    painter.fillRect(twipsRect(kAfterDcLeft + (kCellWidth - kCorrectionWidth) / 2, kCorrectionTop,
                               kAfterXLeft + (kCellWidth + kCorrectionWidth) / 2, kCorrectionTop + kHeadingHeight),
                     band);
    for (int k = 1; k < kScaleCount; k += 2)
        painter.fillRect(twipsRect(kGridLeft, scaleRowTop(k), kGridRight, scaleRowTop(k) + kCellHeight), band);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& outline : outlines())
        painter.drawRect(outline);
}

QSize ScoreSheetView::sizeHint() const
{
    return {twips(14100), twips(gridBottom() + 30)};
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
