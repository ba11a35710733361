#include "ScoreSheet.h"

#include "NumberText.h"

#include <cmath>

namespace {

// Whole numbers in this range are written from one shared table, so a run sets its cells
// without making a new string each time.
constexpr int kLowestCached = -1024;
constexpr int kHighestCached = 4095;

const QString& cachedWholeText(int number)
{
    static const auto table = [] {
        std::array<QString, kHighestCached - kLowestCached + 1> texts;
        for (int n = kLowestCached; n <= kHighestCached; ++n)
            texts[n - kLowestCached] = NumberText::text(n);
        return texts;
    }();
    return table[number - kLowestCached];
}

struct InitialCells {
    std::array<QString, ScoreCells::kCount> text;
    std::array<double, ScoreCells::kCount> value{};
};

const InitialCells& initialCells()
{
    static const InitialCells cells = [] {
        InitialCells out;
        for (int i = 0; i < ScoreCells::kCount; ++i)
            out.text[i] = ScoreCells::isFixedCaption(i) ? ScoreCells::fixedCaption(i) : QStringLiteral("0");
        out.text[ScoreCells::kNormLookup].clear();
        out.text[ScoreCells::kVerdict].clear();
        for (int i = 0; i < ScoreCells::kCount; ++i)
            out.value[i] = NumberText::value(out.text[i]);
        return out;
    }();
    return cells;
}

}  // namespace

ScoreSheet::ScoreSheet()
{
    reset();
}

void ScoreSheet::reset()
{
    const InitialCells& cells = initialCells();
    m_text = cells.text;
    m_value = cells.value;
}

void ScoreSheet::setText(int cell, const QString& text)
{
    m_text[cell] = text;
    m_value[cell] = NumberText::value(text);
}

void ScoreSheet::setText(int cell, const QString& text, double value)
{
    m_text[cell] = text;
    m_value[cell] = value;
}

void ScoreSheet::setNumber(int cell, double number)
{
    if (number >= kLowestCached && number <= kHighestCached && number == std::floor(number)) {
        m_text[cell] = cachedWholeText(static_cast<int>(number));
        m_value[cell] = number == 0.0 ? 0.0 : number;
        return;
    }
    m_text[cell] = NumberText::text(number);
    m_value[cell] = NumberText::value(m_text[cell]);
}

void ScoreSheet::copy(int from, int to)
{
    m_text[to] = m_text[from];
    m_value[to] = m_value[from];
}
