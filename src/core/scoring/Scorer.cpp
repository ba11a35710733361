#include "Scorer.h"

#include "NumberText.h"
#include "ScoringStages.h"
#include "ScoringTexts.h"
#include "StrictNumber.h"

using namespace ScoreCells;
using namespace ScoringTexts;

namespace {

// The verdicts are texts that last as long as the program; a verdict reads as no number.
void setVerdict(ScoreSheet& sheet, const QString& verdict)
{
    sheet.setLasting(kVerdict, &verdict, 0.0);
}

}  // namespace

Scorer::Scorer(const ReferenceTables& tables, Steps steps)
    : m_tables(tables)
    , m_steps(steps)
    , m_facetStep(tables)
    , m_initialBR{ScoringStages::InitialBRTable(tables.baseRates[0]), ScoringStages::InitialBRTable(tables.baseRates[1]),
                  ScoringStages::InitialBRTable(tables.baseRates[2]), ScoringStages::InitialBRTable(tables.baseRates[3])}
{
    ScoreSheet warmUp;  // builds the shared cell texts now rather than in the first run
    warmUp.setNumber(kRawX, 1);
}

namespace {

// The age as a number when it is one from 13 to 19.
std::optional<double> acceptedAge(const QString& ageText)
{
    if (!StrictNumber::isNumber(ageText))
        return std::nullopt;
    const double age = NumberText::value(ageText);
    if (age >= 13 && age <= 19)
        return age;
    return std::nullopt;
}

}  // namespace

bool Scorer::ageAccepted(const QString& ageText)
{
    return acceptedAge(ageText).has_value();
}

std::optional<NormGroup> Scorer::normGroup(const QString& ageText, const QString& sexText)
{
    const std::optional<double> age = acceptedAge(ageText);
    if (!age)
        return std::nullopt;
    const bool older = *age > 15;
    if (sexText == kBoy)
        return older ? NormGroup::Boys16 : NormGroup::Boys13;
    if (sexText == kGirl)
        return older ? NormGroup::Girls16 : NormGroup::Girls13;
    return std::nullopt;
}

ScoreRun Scorer::score(const ScoringInput& input) const
{
    ScoreRun out;
    run(input, out);
    return out;
}

void Scorer::run(const ScoringInput& input, ScoreRun& out) const
{
    run(AnswerMasks::from(input.answers), input, out);
}

void Scorer::run(const AnswerMasks& answers, const ExamineeFacts& facts, ScoreRun& out) const
{
    runStages(answers, facts, out);
    if (!out.completed() || m_steps == Steps::WithoutFacets)
        return;
    static const auto noTexts = std::make_shared<const ItemTexts>();
    m_facetStep.run(answers, *out.m_group, facts.itemTexts ? facts.itemTexts : noTexts, out.m_facetCapture);
    if (!out.m_facetCapture.complete())
        out.add(ScoreRun::Message::FacetStopped);
}

void Scorer::runStages(const AnswerMasks& answers, const ExamineeFacts& facts, ScoreRun& out) const
{
    out.reset();
    out.m_fullName = facts.fullName;
    ScoreSheet& sheet = out.m_sheet;
    const auto stop = [&](ScoreRun::Stop where, ScoreRun::Message message) {
        out.add(message);
        setVerdict(sheet, kProfileInvalid);
        out.m_stop = where;
    };

    const std::optional<NormGroup> group = normGroup(facts.ageText, facts.sexText);
    if (!group && !ageAccepted(facts.ageText))
        return stop(ScoreRun::Stop::AgeCheck, ScoreRun::Message::AgeStopped);
    if (!group)
        return stop(ScoreRun::Stop::SexCheck, ScoreRun::Message::SexStopped);
    out.m_group = group;

    // Unanswered items: exactly empty texts; a blank or "0" counts as answered.
    out.m_unanswered = answers.empty;
    out.m_unansweredCount = answers.emptyCount();
    sheet.setNumber(kUnansweredCount, out.m_unansweredCount);
    if (out.m_unansweredCount > 0)
        out.add(ScoreRun::Message::UnansweredNotice);

    // Stage 1: key, reliability check, raw X and its check. The checks only warn.
    bool invalid = false;
    ScaleKey::computeRawScores(answers, sheet);
    const double reliability = sheet.value(kReliabilityCount);
    if (reliability > 1) {
        out.add(ScoreRun::Message::NoReliability);
        invalid = true;
    }
    if (reliability == 1)
        out.add(ScoreRun::Message::DoubtfulReliability);
    ScoringStages::computeRawX(sheet);
    const double x = sheet.value(kRawX);
    if (x < 201) {
        out.add(ScoreRun::Message::RawXBelow);
        invalid = true;
    } else if (x > 589) {
        out.add(ScoreRun::Message::RawXAbove);
        invalid = true;
    }

    // Stage 2: a value the norm table lacks stops the run; no cell is scored from nothing.
    if (!m_initialBR[static_cast<int>(*group)].lookup(sheet, &out.m_problem)) {
        // No base rate of this run is shown when one of them could not be looked up.
        for (int row = 0; row < kScaleCount; ++row)
            sheet.setNumber(initialBR(row), 0);
        for (int cell : {kYInitial, kZInitial, kBaseRateX})
            sheet.setNumber(cell, 0);
        return stop(ScoreRun::Stop::NormLookup, ScoreRun::Message::NormStopped);
    }

    // Stages 3 to 7.
    ScoringStages::applyXCorrection(sheet);
    ScoringStages::clampAfterX(sheet);
    ScoringStages::applyADCorrection(sheet);
    ScoringStages::applyDDCorrection(sheet);
    ScoringStages::applyDCCorrection(sheet);
    ScoringStages::assembleFinalBR(sheet);

    if (out.m_unansweredCount > 9) {
        out.add(ScoreRun::Message::UnansweredLimit);
        invalid = true;
    }
    out.add(ScoreRun::Message::Success);
    // What the identity line shows, kept as read.
    out.m_ageText = facts.ageText;
    out.m_sexText = facts.sexText;
    if (invalid)
        setVerdict(sheet, kProfileInvalid);
    else
        setVerdict(sheet, reliability == 1 ? kReliabilityDoubtful : kProfileValid);
}
