#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class QLabel;

// The results window's score sheet: 280 cells laid out as the printed sheet the clinicians
// know, the fixed captions in place and every other cell showing a value as text.
class ScoreSheetView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellCount = 280;

    explicit ScoreSheetView(QWidget* parent = nullptr);

    QString cell(int index) const;
    void setCell(int index, const QString& text);
    // Sets cells first..last (inclusive) to the same text.
    void fill(int first, int last, const QString& text);
    void setTextColour(const QColor& colour);

    QSize sizeHint() const override;

    // The lines drawn around the grid and its framed columns, in the view's pixels.
    QList<QRect> outlines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void placeCells();

    std::array<QLabel*, kCellCount> m_cells{};
};
