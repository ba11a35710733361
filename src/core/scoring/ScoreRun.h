#pragma once

#include "FacetResults.h"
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
    const QString& unansweredList() const { return m_unansweredList; }
    const QString& verdict() const { return m_sheet.text(ScoreCells::kVerdict); }

    const std::vector<RunMessage>& messages() const { return m_messages; }
    Stop stoppedAt() const { return m_stop; }
    // All seven stages ran: the results can go to the interpretation profile.
    bool completed() const { return m_stop == Stop::None; }
    // What a norm table lacked, in Persian; empty unless stoppedAt() is NormLookup.
    const QString& problem() const { return m_problem; }
    // The norm group whose base-rate and facet tables the run used; none when it stopped
    // at the age or sex check.
    std::optional<NormGroup> normGroup() const { return m_group; }
    // "نام و نام خانوادگي: " + name + " - سن: " + age ...; empty unless the run completed.
    const QString& identityLine() const { return m_identityLine; }
    // The facet step's results: NotRun unless the run came through all seven stages;
    // Incomplete (with its problem) when a value the step needed was missing, in which case
    // the scale results stand all the same.
    const FacetResults& facets() const { return m_facets; }

private:
    friend class Scorer;
    // Everything but the facet results, which the facet step replaces as a whole.
    void reset();
    void clearFacets();

    ScoreSheet m_sheet;
    std::vector<RunMessage> m_messages;
    std::array<bool, 161> m_unanswered{};
    int m_unansweredCount = 0;
    QString m_unansweredList;
    QString m_identityLine;
    QString m_problem;
    Stop m_stop = Stop::None;
    std::optional<NormGroup> m_group;
    FacetResults m_facets;
};
