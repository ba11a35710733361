#pragma once

#include "ScoreCells.h"

#include <QString>

#include <array>

// One examinee's 280 score cells. Each cell holds its text, as the results window shows it,
// and the numeric value of that text, so the stages read numbers without parsing again.
// Cells are addressed by the numbers of ScoreCells only.
class ScoreSheet {
public:
    // The sheet before any run: the fixed captions, "0" in every number cell, the lookup
    // cell 271 and the verdict 279 empty.
    ScoreSheet();

    const QString& text(int cell) const { return m_shared[cell] ? *m_shared[cell] : m_own[cell]; }
    double value(int cell) const { return m_value[cell]; }

    // A text from outside (a norm value, a copy): kept unchanged, its value read by the
    // number rules. The overload with a value skips reading when it is already known.
    void setText(int cell, const QString& text);
    void setText(int cell, const QString& text, double value);
    // A text that lasts as long as the program (a kept norm value, a verdict), pointed at.
    void setLasting(int cell, const QString* text, double value)
    {
        m_shared[cell] = text;
        m_value[cell] = value;
    }
    // A computed number, written by the number rules ("." as decimal point, no "-0").
    void setNumber(int cell, double number);
    // Copies text and value of another cell, unchanged.
    void copy(int from, int to);

    // Back to the state of a new sheet, without giving up the cells' storage.
    void reset();

private:
    // A cell's text is either one of the program-wide texts (captions, "0", whole numbers,
    // kept norm values, verdicts),
    // pointed to so that resetting and writing cost no reference counting, or a text of its
    // own (a norm value, a fraction) when the pointer is null.
    std::array<const QString*, ScoreCells::kCount> m_shared{};
    std::array<QString, ScoreCells::kCount> m_own;
    std::array<double, ScoreCells::kCount> m_value{};
};
