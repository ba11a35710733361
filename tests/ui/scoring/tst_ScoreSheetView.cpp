#include "ScoreCells.h"
#include "ScoreSheetView.h"
#include "Startup.h"

#include <QApplication>
#include <QLabel>
#include <QStyle>
#include <QTest>

namespace {

QLabel* cellLabel(const ScoreSheetView& sheet, int index)
{
    return sheet.findChild<QLabel*>(QStringLiteral("Lbl1(%1)").arg(index));
}

// The whole caption can be read: wrapped onto as many lines as the cell is high, or on one line.
bool fits(const QLabel* label)
{
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    return label->sizeHint().width() <= label->width();
}

// A vertical line of an outline that runs through the inside of the rectangle.
bool crossedByOutline(const QRect& cell, const QList<QRect>& outlines)
{
    for (const QRect& outline : outlines) {
        const bool sideBySide = outline.top() < cell.bottom() && outline.bottom() > cell.top();
        for (int x : {outline.left(), outline.right()}) {
            if (sideBySide && x > cell.left() && x < cell.right())
                return true;
        }
    }
    return false;
}

constexpr int kColumnHeadings[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr int kGroupHeadings[] = {9, 22, 31};

}  // namespace

class TestScoreSheetView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Startup::configureApplication(*qApp); }
    void headingsFitAndCrossNoLine();
    void groupHeadingsStandClearOfTheRows();
    void rightAlignedCellsStandAtTheRight();
};

void TestScoreSheetView::headingsFitAndCrossNoLine()
{
    ScoreSheetView sheet;
    sheet.resize(sheet.sizeHint());
    const QList<QRect> outlines = sheet.outlines();
    for (int index : kColumnHeadings) {
        const QLabel* heading = cellLabel(sheet, index);
        QVERIFY2(fits(heading), qPrintable(heading->text()));
        QVERIFY2(!crossedByOutline(heading->geometry(), outlines), qPrintable(heading->text()));
    }
    for (int index : kGroupHeadings)
        QVERIFY2(fits(cellLabel(sheet, index)), qPrintable(cellLabel(sheet, index)->text()));
    // Every value cell and every outline lies on the sheet.
    for (const QRect& outline : outlines)
        QVERIFY(sheet.rect().contains(outline));
    for (int index = 0; index < ScoreSheetView::kCellCount; ++index) {
        if (!cellLabel(sheet, index)->isHidden())
            QVERIFY2(sheet.rect().contains(cellLabel(sheet, index)->geometry()), qPrintable(QString::number(index)));
    }
}

void TestScoreSheetView::groupHeadingsStandClearOfTheRows()
{
    ScoreSheetView sheet;
    QList<QRect> rows;
    for (int k = 0; k < ScoreCells::kScaleCount; ++k)
        rows << cellLabel(sheet, ScoreCells::nameCell(k))->geometry();
    for (int index : kGroupHeadings) {
        const QRect heading = cellLabel(sheet, index)->geometry();
        for (const QRect& row : std::as_const(rows))
            QVERIFY2(!heading.intersects(row), qPrintable(cellLabel(sheet, index)->text()));
    }
    // Each heading stands above its group's first row and below the row before it.
    const int firstRows[] = {0, 12, 20};
    for (int g = 0; g < 3; ++g) {
        const QRect heading = cellLabel(sheet, kGroupHeadings[g])->geometry();
        QVERIFY(heading.bottom() < rows[firstRows[g]].top());
        if (firstRows[g] > 0)
            QVERIFY(heading.top() > rows[firstRows[g] - 1].bottom());
    }
}

void TestScoreSheetView::rightAlignedCellsStandAtTheRight()
{
    // Scale names, the captions of the single values, the verdict and the group headings.
    QList<int> right = {263, 264, 266, 267, 270, 273, ScoreCells::kVerdict, 9, 22, 31};
    for (int k = 0; k < ScoreCells::kScaleCount; ++k)
        right << ScoreCells::nameCell(k);
    ScoreSheetView sheet;
    for (int index : std::as_const(right)) {
        const QLabel* cell = cellLabel(sheet, index);
        QCOMPARE(cell->layoutDirection(), Qt::RightToLeft);
        const Qt::Alignment drawn = QStyle::visualAlignment(cell->layoutDirection(), cell->alignment());
        QVERIFY2(drawn & Qt::AlignRight, qPrintable(QString::number(index)));
    }
}

QTEST_MAIN(TestScoreSheetView)
#include "tst_ScoreSheetView.moc"
