#include "ScoreRun.h"

using namespace ScoreCells;

ProfileRow ScoreRun::profileRow(int index) const
{
    switch (index) {
    case 0:
        return {QStringLiteral("X"), cell(kRawX), cell(kBaseRateX)};
    case 1:
        return {QStringLiteral("Y"), cell(kYRaw), cell(kYFinal)};
    case 2:
        return {QStringLiteral("Z"), cell(kZRaw), cell(kZFinal)};
    default: {
        const int row = index - 3;
        return {QString::fromLatin1(kScaleCodes[row]), cell(raw(row)), cell(finalBR(row))};
    }
    }
}

std::array<ProfileRow, ScoreRun::kProfileRowCount> ScoreRun::profileRows() const
{
    std::array<ProfileRow, kProfileRowCount> rows;
    for (int i = 0; i < kProfileRowCount; ++i)
        rows[i] = profileRow(i);
    return rows;
}

QList<int> ScoreRun::unansweredItems() const
{
    QList<int> items;
    for (int item = 1; item <= 160; ++item) {
        if (m_unanswered[item])
            items << item;
    }
    return items;
}

void ScoreRun::reset()
{
    m_sheet.reset();
    m_messages.clear();
    m_unanswered.fill(false);
    m_unansweredCount = 0;
    m_unansweredList.clear();
    m_identityLine.clear();
    m_problem.clear();
    m_stop = Stop::None;
    m_group.reset();
}

void ScoreRun::clearFacets()
{
    if (m_facets.state == FacetResults::State::NotRun)
        return;  // nothing was put in since the last clearing
    m_facets = FacetResults{};
}
