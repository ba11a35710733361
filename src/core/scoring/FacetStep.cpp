#include "FacetStep.h"

#include "FacetKey.h"
#include "FacetTexts.h"
#include "NumberText.h"
#include "ScoringTexts.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_set>

using namespace ScoringTexts;

namespace {

// A base rate text as every run hands it out: a string that refers to a store that lives as
// long as the program and only grows (by the few distinct texts of the norm tables). Such a
// string costs no counting and no allocation when it is copied, and stays good after the
// tables and the scorer are gone, in results kept for a report.
QString lastingText(const QString& text)
{
    static std::mutex guard;
    // Never destroyed: results may still be around while the program ends.
    static auto* store = new std::unordered_set<std::u16string>;
    const std::lock_guard lock(guard);
    const std::u16string& kept =
        *store->emplace(reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size())).first;
    return QString::fromRawData(reinterpret_cast<const QChar*>(kept.data()), static_cast<qsizetype>(kept.size()));
}

int keyedAnswer(int item)
{
    return std::ranges::find(FacetTexts::kKeyedFalse, item) != std::end(FacetTexts::kKeyedFalse) ? 2 : 1;
}

int groupSize(const FacetTexts::NoteworthyGroup& group)
{
    return static_cast<int>(std::ranges::count_if(group.items, [](int item) { return item != 0; }));
}

}  // namespace

FacetStep::FacetStep(const ReferenceTables& tables) : m_tables(tables)
{
    for (int scale = 0; scale < kScales; ++scale) {
        for (int choice = 0; choice < 8; ++choice) {
            QString& block = m_blocks[scale][choice];
            if (scale > 0)
                block += kCrLf;
            block += FacetTexts::kHeadings[scale] + kCrLf;
            for (int i = 0; i < 3; ++i) {
                const int facet = 3 * scale + i;
                block += FacetTexts::kTitles[facet] + kCrLf;
                // A stored text is used as it stands, an empty one and one with line breaks
                // too. Without a TafTavr row the block is never asked for (see below).
                block += (choice >> i & 1) ? tables.facetTexts[facet] : FacetTexts::kNoProblem;
                block += kCrLf;
            }
        }
    }
    int n = 0;
    for (int g = 0; g < kNoteworthyGroups; ++g) {
        const FacetTexts::NoteworthyGroup& group = FacetTexts::kNoteworthyGroups[g];
        for (int count = 0; count <= groupSize(group); ++count)
            m_groupLines[g].push_back(group.title + QLatin1Char('=') + QString::number(count) + kCrLf);
        for (int item : group.items) {
            if (item != 0)
                m_noteworthyItems[n++] = {item, keyedAnswer(item)};
        }
        m_groupFirst[g + 1] = n;
    }
    for (int g = 0; g < kNormGroupCount; ++g)
        m_rates[g] = prepareRates(tables.facets[g]);
}

// Each cell of a facet norm table as the step reads it; a cell that is absent or no number
// is left empty, and the run then asks the table itself what is wrong.
FacetStep::Rates FacetStep::prepareRates(const NormTable& table)
{
    Rates rates;
    for (int facet = 0; facet < kFacets; ++facet) {
        for (int kham = 0; kham < kRows; ++kham) {
            const NormValue* v = table.find(facet, kham);
            if (!v || !v->numeric)
                continue;
            Rate& rate = rates[facet * kRows + kham];
            double value = v->value;
            QString text = v->text;
            if (facet == k5_3 || facet == k9_3) {
                value = NumberText::roundHalfEven(v->value);
                text = NumberText::text(value);
            }
            rate = {lastingText(text), value >= kTextThreshold, true};
        }
    }
    return rates;
}

void FacetStep::run(const ScaleKey::AnswerCodes& answers, NormGroup group, const ItemTexts& items,
                    FacetResults& out) const
{
    out.state = FacetResults::State::Incomplete;
    out.problem.clear();
    out.raw = FacetKey::rawScores(answers);
    std::array<int, kFacets> above{};
    const bool done = lookupBaseRates(group, out, above) && buildFacetText(above, out)
        && listNoteworthy(answers, items, out);
    if (!done) {
        // Half a text must never pass for the whole one.
        out.facetText.clear();
        out.noteworthyText.clear();
        return;
    }
    out.state = FacetResults::State::Complete;
}

// FacetBR, and for each facet whether its base rate is 75 or more.
bool FacetStep::lookupBaseRates(NormGroup group, FacetResults& out, std::array<int, kFacets>& above) const
{
    const NormTable& table = m_tables.facet(group);
    const std::array<Rate, kFacets * kRows>& rates = m_rates[static_cast<int>(group)];
    // On a failure no base rate of another run may stay behind the last one looked up.
    const auto fail = [&](int facet, QString problem) {
        for (int f = facet; f < kFacets; ++f)
            out.baseRate[f].clear();
        out.problem = std::move(problem);
        return false;
    };
    if (!table.exists())
        return fail(0, kNormNoTable.arg(table.name()));
    for (int facet = 0; facet < kFacets; ++facet) {
        const int kham = out.raw[facet];
        const int at = facet * kRows + kham;
        if (kham >= kRows || !rates[at].number)
            return fail(facet, problemAt(table, facet, kham));
        // Copied and moved in, which stays inline; assigning would call into the library.
        out.baseRate[facet] = QString(rates[at].text);
        above[facet] = static_cast<int>(rates[at].above);
    }
    return true;
}

QString FacetStep::problemAt(const NormTable& table, int facet, int kham)
{
    if (!table.hasColumn(facet))
        return kNormNoColumn.arg(table.name(), table.columnName(facet));
    const NormValue* v = table.find(facet, kham);
    if (!v)
        return kNormNoRow.arg(table.name(), table.columnName(facet)).arg(kham);
    return kNormNotNumber.arg(table.name(), table.columnName(facet)).arg(kham).arg(v->text);
}

namespace {

// Writes pieces one after the other into a string sized for all of them beforehand, so
// building a text costs one allocation and plain copies.
class Filler {
public:
    Filler(QString& text, qsizetype length)
    {
        text.resize(length);
        m_at = text.data();
    }
    void put(const QString& piece)
    {
        std::copy_n(piece.constData(), piece.size(), m_at);
        m_at += piece.size();
    }
    void putLineBreak()
    {
        *m_at++ = QLatin1Char('\r');
        *m_at++ = QLatin1Char('\n');
    }

private:
    QChar* m_at;
};

}  // namespace

// Twelve blocks, one per scale: the heading, then title and sentence of each of its three
// facets; an empty line between two blocks; every line ends with CR LF.
bool FacetStep::buildFacetText(const std::array<int, kFacets>& above, FacetResults& out) const
{
    // Which sentence a facet takes is close to a coin toss from run to run, so the choice is
    // an index and not a branch.
    std::array<const QString*, kScales> blocks{};
    qsizetype length = 0;
    bool lacking = false;
    for (int scale = 0; scale < kScales; ++scale) {
        int choice = 0;
        for (int i = 0; i < 3; ++i) {
            const int facet = 3 * scale + i;
            lacking |= above[facet] && !m_tables.hasFacetText[facet];
            choice |= above[facet] << i;
        }
        blocks[scale] = &m_blocks[scale][choice];
        length += blocks[scale]->size();
    }
    if (lacking) {
        for (int facet = 0; facet < kFacets; ++facet) {
            if (above[facet] && !m_tables.hasFacetText[facet]) {
                out.problem = kNoFacetText.arg(facet + 1);
                return false;
            }
        }
    }
    Filler text(out.facetText, length);
    for (const QString* block : blocks)
        text.put(*block);
    return true;
}

// For each group its title, "=", the number of items answered as keyed, then the text of
// each such item on a line of its own, then an empty line.
bool FacetStep::listNoteworthy(const ScaleKey::AnswerCodes& answers, const ItemTexts& items, FacetResults& out) const
{
    // First the items that count, in listing order, gathered without a branch on the answers.
    std::array<int, kNoteworthyItems> listed{};
    std::array<int, kNoteworthyGroups> counts{};
    int n = 0;
    for (int g = 0; g < kNoteworthyGroups; ++g) {
        int count = 0;
        for (int k = m_groupFirst[g]; k < m_groupFirst[g + 1]; ++k) {
            const NoteworthyItem& entry = m_noteworthyItems[k];
            const int keyed = static_cast<int>(answers[entry.item] == entry.answer);
            listed[n] = entry.item;
            n += keyed;
            count += keyed;
        }
        counts[g] = count;
    }
    qsizetype length = 0;
    for (int k = 0; k < n; ++k) {
        if (!items.has(listed[k])) {
            out.problem = kNoItemText.arg(listed[k]);
            return false;
        }
        length += items.of(listed[k]).size() + kCrLf.size();
    }
    for (int g = 0; g < kNoteworthyGroups; ++g)
        length += m_groupLines[g][counts[g]].size() + kCrLf.size();

    Filler text(out.noteworthyText, length);
    const int* item = listed.data();
    for (int g = 0; g < kNoteworthyGroups; ++g) {
        text.put(m_groupLines[g][counts[g]]);
        for (int k = 0; k < counts[g]; ++k, ++item) {
            text.put(items.of(*item));
            text.putLineBreak();
        }
        text.putLineBreak();
    }
    return true;
}
