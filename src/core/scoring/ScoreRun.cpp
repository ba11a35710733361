/*
 * Turns what Scorer stored in a ScoreRun into what callers read. Profile rows come straight from
 * sheet cells on every call. The unanswered list, the identity line, the messages and the facet
 * results are built on first request, cached in mutable members and marked by written flags. reset
 * clears the stored numbers and those flags, so a reused run never shows texts from the examinee
 * before it.
 */
#include "ScoreRun.h"

#include "BoxTitles.h"
#include "ScoringTexts.h"
#include "ShownValue.h"

using namespace ScoreCells;
using namespace ScoringTexts;

// Valid indices are 0 to 29. Index 3 gives scale "1" with raw cell 68 and final cell 230, and
// index 29 gives row 26, GG.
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
        if (AnswerMasks::has(m_unanswered, item))
            items << item;
    }
    return items;
}

// Items 3 and 17 give " 3   17  ". The text is built once and shared by both unanswered messages
// that include it.
const QString& ScoreRun::unansweredList() const
{
    if (!m_unansweredListWritten) {
        m_unansweredList.clear();
        for (int item = 1; item <= 160; ++item) {
            if (AnswerMasks::has(m_unanswered, item))
                m_unansweredList += QLatin1Char(' ') + QString::number(item) + QLatin1String("  ");
        }
        m_unansweredListWritten = true;
    }
    return m_unansweredList;
}

// A stopped run leaves the line empty but still sets the flag, so the completed() test runs only
// once per run.
const QString& ScoreRun::identityLine() const
{
    if (!m_identityLineWritten) {
        m_identityLine.clear();
        if (completed())
            m_identityLine = kIdName + m_fullName + kIdSeparator + kIdAge + QLatin1Char(' ') + m_ageText + kIdSeparator
                + kIdSex + QLatin1Char(' ') + m_sexText + kIdSeparator + kIdUnanswered + QLatin1Char(' ')
                + cell(kUnansweredCount);
        m_identityLineWritten = true;
    }
    return m_identityLine;
}

// Warnings are titled with the examinee's shortened name, notices with a fixed title and errors
// with the error box title. The closing empty return is reached only for a code outside the enum.
RunMessage ScoreRun::message(Message code) const
{
    const auto warning = [&](const QString& text) {
        // The window system draws the title, some of them the marks as boxes: the name goes in
        // on one line and cut short, unmarked.
        return RunMessage{RunMessage::Kind::Warning, RunMessage::Icon::Exclamation, ShownValue::shortened(m_fullName),
                          text};
    };
    const auto notice = [](const QString& text) {
        return RunMessage{RunMessage::Kind::Notice, RunMessage::Icon::None, kNoticeTitle, text};
    };
    const auto error = [](const QString& text) {
        return RunMessage{RunMessage::Kind::Error, RunMessage::Icon::Critical, BoxTitles::kError, text};
    };
    switch (code) {
    case Message::AgeStopped: return warning(kAgeStopped);
    case Message::SexStopped: return warning(kSexStopped);
    case Message::UnansweredNotice:
        return notice(ShownValue::marked(m_fullName) + QLatin1Char(' ') + kUnansweredNotice + kCrLf + kCrLf
                      + unansweredList());
    case Message::NoReliability: return warning(kNoReliability);
    case Message::DoubtfulReliability: return warning(kDoubtfulReliability);
    case Message::RawXBelow: return warning(kRawXBelow);
    case Message::RawXAbove: return warning(kRawXAbove);
    // m_problem holds whatever the norm lookup wrote when stage 2 stopped the run.
    case Message::NormStopped: return error(kNormStopped + kCrLf + m_problem);
    case Message::UnansweredLimit: return warning(kUnansweredLimit + kCrLf + kCrLf + unansweredList());
    case Message::Success: return notice(kSuccess);
    case Message::FacetStopped: return error(kFacetStopped + kCrLf + m_facetCapture.problem);
    }
    return {};
}

// Messages come out in the order Scorer added them. The cache is rebuilt only after reset clears
// the flag.
const std::vector<RunMessage>& ScoreRun::messages() const
{
    if (!m_messagesWritten) {
        m_messages.clear();
        for (int i = 0; i < m_messageCount; ++i)
            m_messages.push_back(message(m_messageCodes[i]));
        m_messagesWritten = true;
    }
    return m_messages;
}

const FacetResults& ScoreRun::facets() const
{
    if (!m_facetsWritten) {
        m_facetCapture.write(m_facets);
        m_facetsWritten = true;
    }
    return m_facets;
}

// Name, age and sex texts are not cleared here. Scorer sets the name right after reset and sets
// age and sex only on a completed run, and identityLine reads them only when completed() holds.
void ScoreRun::reset()
{
    m_sheet.reset();
    m_messageCount = 0;
    m_unanswered = {};
    m_unansweredCount = 0;
    m_problem.clear();
    m_stop = Stop::None;
    m_group.reset();
    m_facetCapture.state = FacetResults::State::NotRun;
    m_messagesWritten = false;
    m_unansweredListWritten = false;
    m_identityLineWritten = false;
    m_facetsWritten = false;
}
