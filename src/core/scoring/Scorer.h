#pragma once

#include "AnswerMasks.h"
#include "FacetStep.h"
#include "ReferenceTables.h"
#include "ScoreRun.h"
#include "ScoringInput.h"
#include "ScoringStages.h"

#include <array>
#include <optional>

// Scores examinees against reference tables loaded once. A run works in memory only: it
// opens no database and builds no table, and it keeps nothing between examinees.
//
//     const auto tables = ReferenceDatabase::load(programDir + "/Theme.skn");
//     Scorer scorer(tables.value());
//     ScoreRun run = scorer.score(input);            // or scorer.run(input, run) to reuse,
//                                                    // or scorer.run(masks, facts, run)
//     for (const RunMessage& m : run.messages()) ... // show in order
//     run.cell(242); run.profileRows(); run.verdict(); run.completed();
//
// The run, in order: the age check, the sex check (each stops the run with a warning and
// the verdict "پروفايل معتبر نمي باشد"), the norm group, the unanswered items and their
// notice; stage 1 (key, reliability check, raw X and its check), stage 2 (initial base
// rates: a missing norm value stops the run with an error), stages 3 to 7 (corrections
// and final base rates); then the unanswered-items limit, the success notice, the
// identity line and the verdict; last, whatever the verdict, the facet step (facet raw
// scores and base rates, facet text, noteworthy responses), whose failure adds an error
// message and leaves the scale results as they are.
class Scorer {
public:
    // All: a run ends with the facet step. WithoutFacets leaves it out, to time it apart.
    enum class Steps { All, WithoutFacets };

    // The tables must outlive the scorer.
    explicit Scorer(const ReferenceTables& tables, Steps steps = Steps::All);

    ScoreRun score(const ScoringInput& input) const;
    // The same, into an existing result, reusing its storage.
    void run(const ScoringInput& input, ScoreRun& out) const;
    // The same for answers already read into masks.
    void run(const AnswerMasks& answers, const ExamineeFacts& facts, ScoreRun& out) const;

    // The group for an age and sex text; none when the age is not a number from 13 to 19
    // or the sex is neither boy nor girl. A fractional age above 15 counts as 16 to 19.
    static bool ageAccepted(const QString& ageText);
    static std::optional<NormGroup> normGroup(const QString& ageText, const QString& sexText);

private:
    // The checks and the seven stages.
    void runStages(const AnswerMasks& answers, const ExamineeFacts& facts, ScoreRun& out) const;

    const ReferenceTables& m_tables;
    Steps m_steps;
    FacetStep m_facetStep;
    std::array<ScoringStages::InitialBRTable, kNormGroupCount> m_initialBR;
};
