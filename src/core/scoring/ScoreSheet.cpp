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

// The sheet before any run. Built in place, so the pointers to its own texts stay valid.
struct InitialCells {
    std::array<QString, ScoreCells::kCount> text;
    std::array<const QString*, ScoreCells::kCount> shared{};
    std::array<double, ScoreCells::kCount> value{};

    InitialCells()
    {
        for (int i = 0; i < ScoreCells::kCount; ++i)
            text[i] = ScoreCells::isFixedCaption(i) ? ScoreCells::fixedCaption(i) : QStringLiteral("0");
        text[ScoreCells::kNormLookup].clear();
        text[ScoreCells::kVerdict].clear();
        for (int i = 0; i < ScoreCells::kCount; ++i) {
            value[i] = NumberText::value(text[i]);
            shared[i] = &text[i];
        }
    }
    InitialCells(const InitialCells&) = delete;
    InitialCells& operator=(const InitialCells&) = delete;
};

const InitialCells& initialCells()
{
    static const InitialCells cells;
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
    m_shared = cells.shared;
    m_value = cells.value;
}

void ScoreSheet::setText(int cell, const QString& text)
{
    setText(cell, text, NumberText::value(text));
}

void ScoreSheet::setText(int cell, const QString& text, double value)
{
    m_shared[cell] = nullptr;
    m_own[cell] = text;
    m_value[cell] = value;
}

void ScoreSheet::setNumber(int cell, double number)
{
    // Within the range the cast is exact for whole numbers, and needs no call to floor.
    if (number >= kLowestCached && number <= kHighestCached && static_cast<double>(static_cast<int>(number)) == number) {
        m_shared[cell] = &cachedWholeText(static_cast<int>(number));
        m_value[cell] = number == 0.0 ? 0.0 : number;
        return;
    }
    const QString text = NumberText::text(number);
    setText(cell, text, NumberText::value(text));
}

void ScoreSheet::copy(int from, int to)
{
    m_shared[to] = m_shared[from];
    if (!m_shared[from])
        m_own[to] = m_own[from];
    m_value[to] = m_value[from];
}
