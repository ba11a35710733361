#include "FacetStep.h"

#include "FacetKey.h"
#include "FacetTexts.h"
#include "NumberText.h"
#include "ScoringTexts.h"

#include <algorithm>

using namespace ScoringTexts;

namespace FacetStep {

namespace {

QString missingValue(const NormTable& table, int facet, int kham)
{
    if (!table.hasColumn(facet))
        return kNormNoColumn.arg(table.name(), table.columnName(facet));
    return kNormNoRow.arg(table.name(), table.columnName(facet)).arg(kham);
}

// FacetBR, and each base rate as the number the text step compares with 75.
bool lookupBaseRates(const NormTable& table, FacetResults& out, std::array<double, FacetKey::kFacetCount>& values)
{
    if (!table.exists()) {
        out.problem = kNormNoTable.arg(table.name());
        return false;
    }
    for (int facet = 0; facet < FacetKey::kFacetCount; ++facet) {
        const int kham = out.raw[facet];
        const NormValue* v = table.find(facet, kham);
        if (!v) {
            out.problem = missingValue(table, facet, kham);
            return false;
        }
        if (!v->numeric) {
            out.problem = kNormNotNumber.arg(table.name(), table.columnName(facet)).arg(kham).arg(v->text);
            return false;
        }
        if (facet == k5_3 || facet == k9_3) {
            values[facet] = NumberText::roundHalfEven(v->value);
            out.baseRate[facet] = NumberText::text(values[facet]);
        } else {
            values[facet] = v->value;
            out.baseRate[facet] = v->text;
        }
    }
    return true;
}

// Twelve blocks, one per scale: the heading, then title and sentence of each of its three
// facets; an empty line between two blocks; every line ends with CR LF.
bool buildFacetText(const ReferenceTables& tables, const std::array<double, FacetKey::kFacetCount>& values,
                    FacetResults& out)
{
    QString& text = out.facetText;
    text.reserve(4096);
    for (int facet = 0; facet < FacetKey::kFacetCount; ++facet) {
        if (facet % 3 == 0) {
            if (facet > 0)
                text += kCrLf;
            text += FacetTexts::kHeadings[facet / 3];
            text += kCrLf;
        }
        text += FacetTexts::kTitles[facet];
        text += kCrLf;
        if (values[facet] < kTextThreshold) {
            text += FacetTexts::kNoProblem;
        } else if (tables.hasFacetText[facet]) {
            // A stored text is used as it stands, an empty one and one with line breaks too.
            text += tables.facetTexts[facet];
        } else {
            out.problem = kNoFacetText.arg(facet + 1);
            return false;
        }
        text += kCrLf;
    }
    return true;
}

int keyedAnswer(int item)
{
    return std::ranges::find(FacetTexts::kKeyedFalse, item) != std::end(FacetTexts::kKeyedFalse) ? 2 : 1;
}

// For each group its title, "=", the number of items answered as keyed, then the text of
// each such item on a line of its own, then an empty line.
bool listNoteworthy(const ScaleKey::AnswerCodes& answers, const ItemTexts& items, FacetResults& out)
{
    QString& text = out.noteworthyText;
    text.reserve(1024);
    for (const FacetTexts::NoteworthyGroup& group : FacetTexts::kNoteworthyGroups) {
        int count = 0;
        for (int item : group.items)
            count += static_cast<int>(item != 0 && answers[item] == keyedAnswer(item));
        text += group.title;
        text += QLatin1Char('=');
        text += QString::number(count);
        text += kCrLf;
        for (int item : group.items) {
            if (item == 0 || answers[item] != keyedAnswer(item))
                continue;
            if (!items.has(item)) {
                out.problem = kNoItemText.arg(item);
                return false;
            }
            text += items.of(item);
            text += kCrLf;
        }
        text += kCrLf;
    }
    return true;
}

}  // namespace

void run(const ScaleKey::AnswerCodes& answers, const ReferenceTables& tables, NormGroup group, const ItemTexts& items,
         FacetResults& out)
{
    out.state = FacetResults::State::Incomplete;
    out.problem.clear();
    out.facetText.clear();
    out.noteworthyText.clear();
    for (QString& rate : out.baseRate)
        rate.clear();
    out.raw = FacetKey::rawScores(answers);
    std::array<double, FacetKey::kFacetCount> values{};
    const bool done = lookupBaseRates(tables.facet(group), out, values) && buildFacetText(tables, values, out)
        && listNoteworthy(answers, items, out);
    if (!done) {
        // Half a text must never pass for the whole one.
        out.facetText.clear();
        out.noteworthyText.clear();
        return;
    }
    out.state = FacetResults::State::Complete;
}

}  // namespace FacetStep
