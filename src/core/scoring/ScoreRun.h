#pragma once

#include "AnswerMasks.h"
#include "FacetResults.h"
#include "FacetStep.h"
#include "ReferenceTables.h"
#include "RunMessage.h"
#include "ScoreSheet.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <vector>

// One of the 30 rows the interpretation profile shows: X, Y, Z, then the 27 scales in
// profile order. Values are the sheet's texts, unchanged.
struct ProfileRow {
    QString code;      // "X", "Y", "Z", "1", "2A", ... "GG"
    QString raw;       // raw score
    QString baseRate;  // final base rate; for X the BR of its band, which no correction changes
};

// The outcome of scoring one examinee: the full score sheet, the messages in the order the
// run shows them, where it stopped, and the facet results. Made by Scorer; a later run
// overwrites it whole, so nothing of one examinee carries into the next.
//
// A run keeps numbers and what it read (name, age, sex, the item texts of the facet step);
// the messages, the identity line, the list of unanswered items and the facet texts are
// written from them the first time they are asked for. So scoring many examinees makes no
// text nobody reads, and a text asked for later is the same as if it had been made at once.
// Reading a run is not safe from two threads at the same time.
class ScoreRun {
public:
    enum class Stop {
        None,        // all seven stages ran
        AgeCheck,    // the age is not a number from 13 to 19
        SexCheck,    // the sex is neither "پسر" nor "دختر"
        NormLookup,  // the norm table lacks a value the run needed (see problem())
    };

    static constexpr int kProfileRowCount = 30;

    const ScoreSheet& sheet() const { return m_sheet; }
    const QString& cell(int index) const { return m_sheet.text(index); }

    // The 30 profile rows, and one of them by index (0 X, 1 Y, 2 Z, 3 + scale row).
    std::array<ProfileRow, kProfileRowCount> profileRows() const;
    ProfileRow profileRow(int index) const;

    int reliabilityCount() const { return static_cast<int>(m_sheet.value(ScoreCells::kReliabilityCount)); }
    int rawX() const { return static_cast<int>(m_sheet.value(ScoreCells::kRawX)); }
    int unansweredCount() const { return m_unansweredCount; }
    // Items 1 to 160 with an empty answer, ascending.
    QList<int> unansweredItems() const;
    // The same as the notices show it: for each item a blank, its number and two blanks.
    const QString& unansweredList() const;
    const QString& verdict() const { return m_sheet.text(ScoreCells::kVerdict); }

    const std::vector<RunMessage>& messages() const;
    Stop stoppedAt() const { return m_stop; }
    // All seven stages ran: the results can go to the interpretation profile.
    bool completed() const { return m_stop == Stop::None; }
    // What a norm table lacked, in Persian; empty unless stoppedAt() is NormLookup.
    const QString& problem() const { return m_problem; }
    // The norm group whose base-rate and facet tables the run used; none when it stopped
    // at the age or sex check.
    std::optional<NormGroup> normGroup() const { return m_group; }
    // "نام و نام خانوادگي: " + name + " - سن: " + age ...; empty unless the run completed.
    const QString& identityLine() const;
    // The facet step's results: NotRun unless the run came through all seven stages;
    // Incomplete (with its problem) when a value the step needed was missing, in which case
    // the scale results stand all the same.
    const FacetResults& facets() const;

private:
    friend class Scorer;

    // The messages a run can show, in the words of ScoringTexts; written when asked for.
    enum class Message : std::uint8_t {
        AgeStopped, SexStopped, UnansweredNotice, NoReliability, DoubtfulReliability, RawXBelow, RawXAbove,
        NormStopped, UnansweredLimit, Success, FacetStopped
    };
    static constexpr int kMostMessages = 8;

    void reset();
    void add(Message message) { m_messageCodes[m_messageCount++] = message; }
    RunMessage message(Message code) const;

    ScoreSheet m_sheet;
    std::array<Message, kMostMessages> m_messageCodes{};
    int m_messageCount = 0;
    AnswerMasks::Words m_unanswered{};
    int m_unansweredCount = 0;
    QString m_fullName;
    QString m_ageText;
    QString m_sexText;
    QString m_problem;
    Stop m_stop = Stop::None;
    std::optional<NormGroup> m_group;
    FacetCapture m_facetCapture;

    // Written from the above on first reading.
    mutable std::vector<RunMessage> m_messages;
    mutable QString m_unansweredList;
    mutable QString m_identityLine;
    mutable FacetResults m_facets;
    mutable bool m_messagesWritten = false;
    mutable bool m_unansweredListWritten = false;
    mutable bool m_identityLineWritten = false;
    mutable bool m_facetsWritten = false;
};
