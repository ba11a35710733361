#include "Scorer.h"

#include "NumberText.h"
#include "ScoringStages.h"
#include "ScoringTexts.h"
#include "StrictNumber.h"

using namespace ScoreCells;
using namespace ScoringTexts;

namespace {

RunMessage warning(const QString& fullName, const QString& text)
{
    return {RunMessage::Kind::Warning, RunMessage::Icon::Exclamation, fullName, text};
}

RunMessage notice(const QString& text)
{
    return {RunMessage::Kind::Notice, RunMessage::Icon::None, kNoticeTitle, text};
}

}  // namespace

Scorer::Scorer(const ReferenceTables& tables, Steps steps) : m_tables(tables), m_steps(steps), m_facetStep(tables)
{
    ScoreSheet warmUp;  // builds the shared cell texts now rather than in the first run
    warmUp.setNumber(kRawX, 1);
}

bool Scorer::ageAccepted(const QString& ageText)
{
    if (!StrictNumber::isNumber(ageText))
        return false;
    const double age = NumberText::value(ageText);
    return age >= 13 && age <= 19;
}

std::optional<NormGroup> Scorer::normGroup(const QString& ageText, const QString& sexText)
{
    if (!ageAccepted(ageText))
        return std::nullopt;
    const bool older = NumberText::value(ageText) > 15;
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
    ScaleKey::AnswerCodes answers{};
    runStages(input, out, answers);
    // The facet step replaces every facet result, so a run that does not reach it is the
    // only one that needs them emptied.
    if (!out.completed() || m_steps == Steps::WithoutFacets) {
        out.clearFacets();
        return;
    }
    static const ItemTexts noTexts;
    m_facetStep.run(answers, *out.m_group, input.itemTexts ? *input.itemTexts : noTexts, out.m_facets);
    if (!out.m_facets.complete())
        out.m_messages.push_back({RunMessage::Kind::Error, RunMessage::Icon::Critical, kErrorTitle,
                                  kFacetStopped + kCrLf + out.m_facets.problem});
}

void Scorer::runStages(const ScoringInput& input, ScoreRun& out, ScaleKey::AnswerCodes& answers) const
{
    out.reset();
    ScoreSheet& sheet = out.m_sheet;
    const auto stop = [&](ScoreRun::Stop where, RunMessage message) {
        out.m_messages.push_back(std::move(message));
        sheet.setText(kVerdict, kProfileInvalid);
        out.m_stop = where;
    };

    if (!ageAccepted(input.ageText))
        return stop(ScoreRun::Stop::AgeCheck, warning(input.fullName, kAgeStopped));
    const std::optional<NormGroup> group = normGroup(input.ageText, input.sexText);
    if (!group)
        return stop(ScoreRun::Stop::SexCheck, warning(input.fullName, kSexStopped));
    out.m_group = group;

    // Unanswered items: exactly empty texts; a blank or "0" counts as answered.
    for (int item = 1; item <= 160; ++item) {
        if (input.answers[item - 1].isEmpty()) {
            out.m_unanswered[item] = true;
            ++out.m_unansweredCount;
            out.m_unansweredList += QLatin1Char(' ') + QString::number(item) + QLatin1String("  ");
        }
    }
    sheet.setNumber(kUnansweredCount, out.m_unansweredCount);
    if (out.m_unansweredCount > 0)
        out.m_messages.push_back(notice(input.fullName + QLatin1Char(' ') + kUnansweredNotice + kCrLf + kCrLf
                                        + out.m_unansweredList));

    // Stage 1: key, reliability check, raw X and its check. The checks only warn.
    bool invalid = false;
    answers = ScaleKey::answerCodes(input.answers);
    ScoringStages::computeRawScores(answers, sheet);
    const double reliability = sheet.value(kReliabilityCount);
    if (reliability > 1) {
        out.m_messages.push_back(warning(input.fullName, kNoReliability));
        invalid = true;
    }
    if (reliability == 1)
        out.m_messages.push_back(warning(input.fullName, kDoubtfulReliability));
    ScoringStages::computeRawX(sheet);
    const double x = sheet.value(kRawX);
    if (x < 201) {
        out.m_messages.push_back(warning(input.fullName, kRawXBelow));
        invalid = true;
    } else if (x > 589) {
        out.m_messages.push_back(warning(input.fullName, kRawXAbove));
        invalid = true;
    }

    // Stage 2: a value the norm table lacks stops the run; no cell is scored from nothing.
    if (!ScoringStages::lookupInitialBR(m_tables.baseRate(*group), sheet, &out.m_problem)) {
        // No base rate of this run is shown when one of them could not be looked up.
        for (int row = 0; row < kScaleCount; ++row)
            sheet.setNumber(initialBR(row), 0);
        for (int cell : {kYInitial, kZInitial, kBaseRateX})
            sheet.setNumber(cell, 0);
        return stop(ScoreRun::Stop::NormLookup,
                    {RunMessage::Kind::Error, RunMessage::Icon::Critical, kErrorTitle,
                     kNormStopped + kCrLf + out.m_problem});
    }

    // Stages 3 to 7.
    ScoringStages::applyXCorrection(sheet);
    ScoringStages::clampAfterX(sheet);
    ScoringStages::applyADCorrection(sheet);
    ScoringStages::applyDDCorrection(sheet);
    ScoringStages::applyDCCorrection(sheet);
    ScoringStages::assembleFinalBR(sheet);

    if (out.m_unansweredCount > 9) {
        out.m_messages.push_back(warning(input.fullName, kUnansweredLimit + kCrLf + kCrLf + out.m_unansweredList));
        invalid = true;
    }
    out.m_messages.push_back(notice(kSuccess));
    out.m_identityLine = kIdName + input.fullName + kIdSeparator + kIdAge + QLatin1Char(' ') + input.ageText
        + kIdSeparator + kIdSex + QLatin1Char(' ') + input.sexText + kIdSeparator + kIdUnanswered
        + QLatin1Char(' ') + sheet.text(kUnansweredCount);
    if (invalid)
        sheet.setText(kVerdict, kProfileInvalid);
    else
        sheet.setText(kVerdict, reliability == 1 ? kReliabilityDoubtful : kProfileValid);
}
