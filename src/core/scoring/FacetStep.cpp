#include "FacetStep.h"

#include "FacetKey.h"
#include "FacetTexts.h"
#include "Isolate.h"
#include "LastingText.h"
#include "MaskKey.h"
#include "NumberText.h"
#include "ScoringTexts.h"

#include <algorithm>
#include <bit>

using namespace ScoringTexts;

namespace {

constexpr int kFacets = ReferenceTables::kFacetCount;
constexpr int kRows = ReferenceTables::kFacetRawRows;
constexpr int kScales = kFacets / 3;
constexpr int kNoteworthyGroups = 8;
constexpr int kNoteworthyItems = 55;

// A base rate text as every run hands it out: a string over the program's store of lasting
// texts, which costs no counting and no allocation when it is copied, and stays good after
// the tables and the scorer are gone, in results kept for a report.
QString lastingText(const QString& text)
{
    const QString* kept = LastingText::keep(text);
    return QString::fromRawData(kept->constData(), kept->size());
}

int keyedAnswer(int item)
{
    return std::ranges::find(FacetTexts::kKeyedFalse, item) != std::end(FacetTexts::kKeyedFalse) ? 2 : 1;
}

int groupSize(const FacetTexts::NoteworthyGroup& group)
{
    return static_cast<int>(std::ranges::count_if(group.items, [](int item) { return item != 0; }));
}

// Each noteworthy group as a target that counts its items answered as keyed.
const MaskKey& noteworthyKey()
{
    static const MaskKey key = [] {
        std::vector<MaskKey::Row> rows;
        for (int g = 0; g < kNoteworthyGroups; ++g) {
            for (int item : FacetTexts::kNoteworthyGroups[g].items) {
                if (item != 0)
                    rows.push_back({g, item, keyedAnswer(item), 1});
            }
        }
        return MaskKey(kNoteworthyGroups, rows);
    }();
    return key;
}

bool keyed(const AnswerMasks::Words& keyedTrue, const AnswerMasks::Words& keyedFalse, int item, int answer)
{
    return AnswerMasks::has(answer == 1 ? keyedTrue : keyedFalse, item);
}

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

// The step's fixed pieces, shared by every run a scorer made.
struct FacetCapture::Parts {
    // Every cell of a facet norm table, by facet and Kham: its base rate text (for 5-3 and 9-3
    // the whole number), and apart, a byte of what a run tests (kNumber, kAbove), so that the
    // 36 lookups of a run read a few cache lines rather than one line each.
    using Rates = std::array<QString, kFacets * kRows>;
    using RateFlags = std::array<std::uint8_t, kFacets * kRows>;
    static constexpr std::uint8_t kNumber = 1;  // the table holds a number there
    static constexpr std::uint8_t kAbove = 2;   // it is 75 or more
    struct NoteworthyItem {
        int item;
        int answer;  // the keyed answer
    };

    // The block of each scale in the facet text (the empty line before it, the heading, then
    // title and sentence of its three facets) for each choice of sentences: bit i of the
    // choice set when facet i of the scale takes its TafTavr text.
    std::array<std::array<QString, 8>, kScales> blocks;
    // The first line of each noteworthy group for each count: title, "=", count, CR LF.
    std::array<std::vector<QString>, kNoteworthyGroups> groupLines;
    // The 55 items of the groups in listing order, and where each group's items begin.
    std::array<NoteworthyItem, kNoteworthyItems> noteworthyItems{};
    std::array<int, kNoteworthyGroups + 1> groupFirst{};
    // The same items as masks: those that count when answered true, and when answered false.
    AnswerMasks::Words noteworthyTrue{};
    AnswerMasks::Words noteworthyFalse{};
    // The cells of the four facet norm tables, by group.
    std::array<Rates, kNormGroupCount> rates;
    std::array<RateFlags, kNormGroupCount> rateFlags{};
    // Bit i set when facet i has no TafTavr row.
    std::uint64_t lackingText = 0;

    void prepareRates(int group, const NormTable& table);
};

// Each cell of a facet norm table as the step reads it; a cell that is absent or no number
// is left empty, and the run then asks the table itself what is wrong.
void FacetCapture::Parts::prepareRates(int group, const NormTable& table)
{
    for (int facet = 0; facet < kFacets; ++facet) {
        for (int kham = 0; kham < kRows; ++kham) {
            const NormValue* v = table.find(facet, kham);
            if (!v || !v->numeric)
                continue;
            double value = v->value;
            QString text = v->text;
            if (facet == FacetStep::k5_3 || facet == FacetStep::k9_3) {
                value = NumberText::roundHalfEven(v->value);
                text = NumberText::text(value);
            }
            rates[group][facet * kRows + kham] = lastingText(text);
            rateFlags[group][facet * kRows + kham] = kNumber | (value >= FacetStep::kTextThreshold ? kAbove : 0);
        }
    }
}

FacetStep::FacetStep(const ReferenceTables& tables) : m_tables(tables)
{
    auto parts = std::make_shared<FacetCapture::Parts>();
    for (int scale = 0; scale < kScales; ++scale) {
        for (int choice = 0; choice < 8; ++choice) {
            QString& block = parts->blocks[scale][choice];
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
            parts->groupLines[g].push_back(group.title + QLatin1Char('=') + QString::number(count) + kCrLf);
        for (int item : group.items) {
            if (item == 0)
                continue;
            parts->noteworthyItems[n++] = {item, keyedAnswer(item)};
            AnswerMasks::add(keyedAnswer(item) == 1 ? parts->noteworthyTrue : parts->noteworthyFalse, item);
        }
        parts->groupFirst[g + 1] = n;
    }
    for (int g = 0; g < kNormGroupCount; ++g)
        parts->prepareRates(g, tables.facets[g]);
    for (int facet = 0; facet < kFacets; ++facet) {
        if (!tables.hasFacetText[facet])
            parts->lackingText |= std::uint64_t{1} << facet;
    }
    m_parts = std::move(parts);
}

void FacetStep::run(const ScaleKey::AnswerCodes& answers, NormGroup group, const ItemTexts& items,
                    FacetResults& out) const
{
    AnswerMasks masks;
    for (int item = 1; item <= 160; ++item) {
        if (answers[item] == 1)
            AnswerMasks::add(masks.keyedTrue, item);
        else if (answers[item] == 2)
            AnswerMasks::add(masks.keyedFalse, item);
    }
    FacetCapture capture;
    // The texts are written before this returns, so the capture may borrow them.
    run(masks, group, std::shared_ptr<const ItemTexts>(std::shared_ptr<const ItemTexts>(), &items), capture);
    capture.write(out);
}

void FacetStep::run(const AnswerMasks& answers, NormGroup group, const std::shared_ptr<const ItemTexts>& items,
                    FacetCapture& out) const
{
    out.state = FacetResults::State::Incomplete;
    out.group = group;
    out.problem.clear();
    // Runs one after the other keep the same pieces and texts: no counting then.
    if (out.parts != m_parts)
        out.parts = m_parts;
    out.keyedTrue = answers.keyedTrue;
    out.keyedFalse = answers.keyedFalse;
    out.raw = FacetKey::rawScores(answers);
    std::uint64_t above = 0;
    const bool done = lookupBaseRates(out, above) && chooseTexts(above, out)
        && (noteworthyKey().score(answers, out.counts.data()), countNoteworthy(*items, out));
    if (out.items != items)
        out.items = items;
    if (done)
        out.state = FacetResults::State::Complete;
}

// For each facet whether its base rate is there and a number, and whether it is 75 or more
// (bit i of above for facet i).
bool FacetStep::lookupBaseRates(FacetCapture& out, std::uint64_t& above) const
{
    using Parts = FacetCapture::Parts;
    const NormTable& table = m_tables.facet(out.group);
    const auto& flags = m_parts->rateFlags[static_cast<int>(out.group)];
    const auto fail = [&](int facet, QString problem) {
        out.ratesFound = facet;
        out.problem = std::move(problem);
        return false;
    };
    if (!table.exists())
        return fail(0, kNormNoTable.arg(table.name()));
    bool missing = false;
    for (int facet = 0; facet < kFacets; ++facet) {
        const int kham = std::min(out.raw[facet], kRows - 1);
        const std::uint8_t cell = flags[facet * kRows + kham];
        missing |= out.raw[facet] >= kRows || !(cell & Parts::kNumber);
        above |= std::uint64_t{(cell & Parts::kAbove) != 0} << facet;
    }
    if (missing) {
        for (int facet = 0; facet < kFacets; ++facet) {
            const int kham = out.raw[facet];
            if (kham >= kRows || !(flags[facet * kRows + kham] & Parts::kNumber))
                return fail(facet, problemAt(table, facet, kham));
        }
    }
    out.ratesFound = kFacets;
    return true;
}

QString FacetStep::problemAt(const NormTable& table, int facet, int kham)
{
    if (!table.hasColumn(facet))
        return kNormNoColumn.arg(table.name(), table.columnName(facet));
    const NormValue* v = table.find(facet, kham);
    if (!v)
        return kNormNoRow.arg(table.name(), table.columnName(facet)).arg(kham);
    return kNormNotNumber.arg(table.name(), table.columnName(facet)).arg(kham).arg(Isolate::firstStrong(v->text));
}

// Which sentence each facet takes: its own from TafTavr at 75 or more, which must be there.
bool FacetStep::chooseTexts(std::uint64_t above, FacetCapture& out) const
{
    // Which sentence a facet takes is close to a coin toss from run to run, so the choice is
    // three bits of above and not a branch.
    for (int scale = 0; scale < kScales; ++scale)
        out.choices[scale] = static_cast<std::uint8_t>(above >> (3 * scale) & 7);
    if (const std::uint64_t lacking = above & m_parts->lackingText) {
        out.problem = kNoFacetText.arg(std::countr_zero(lacking) + 1);
        return false;
    }
    return true;
}

// Every item that counts must have its text; the first that lacks one, in listing order,
// is the one named.
bool FacetStep::countNoteworthy(const ItemTexts& items, FacetCapture& out) const
{
    bool lacking = false;
    for (int w = 0; w < 3; ++w) {
        std::uint64_t counted = (out.keyedTrue[w] & m_parts->noteworthyTrue[w])
            | (out.keyedFalse[w] & m_parts->noteworthyFalse[w]);
        for (; counted != 0; counted &= counted - 1)
            lacking |= !items.has(64 * w + std::countr_zero(counted) + 1);
    }
    if (!lacking)
        return true;
    for (const auto& entry : m_parts->noteworthyItems) {
        if (keyed(out.keyedTrue, out.keyedFalse, entry.item, entry.answer) && !items.has(entry.item)) {
            out.problem = kNoItemText.arg(entry.item);
            return false;
        }
    }
    return true;
}

void FacetCapture::write(FacetResults& out) const
{
    if (state == FacetResults::State::NotRun) {
        out = FacetResults{};
        return;
    }
    out.state = state;
    out.problem = problem;
    out.raw = raw;
    const Parts::Rates& rates = parts->rates[static_cast<int>(group)];
    for (int facet = 0; facet < kFacets; ++facet) {
        if (facet < ratesFound)
            out.baseRate[facet] = rates[facet * kRows + raw[facet]];
        else
            out.baseRate[facet].clear();
    }
    // Half a text must never pass for the whole one.
    out.facetText.clear();
    out.noteworthyText.clear();
    if (state != FacetResults::State::Complete)
        return;

    // Twelve blocks, one per scale: the heading, then title and sentence of each of its
    // three facets; an empty line between two blocks; every line ends with CR LF.
    qsizetype length = 0;
    for (int scale = 0; scale < kScales; ++scale)
        length += parts->blocks[scale][choices[scale]].size();
    Filler facetText(out.facetText, length);
    for (int scale = 0; scale < kScales; ++scale)
        facetText.put(parts->blocks[scale][choices[scale]]);

    // For each group its title, "=", the number of items answered as keyed, then the text of
    // each such item on a line of its own, then an empty line.
    length = 0;
    for (int g = 0; g < kNoteworthyGroups; ++g) {
        length += parts->groupLines[g][counts[g]].size() + kCrLf.size();
        for (int k = parts->groupFirst[g]; k < parts->groupFirst[g + 1]; ++k) {
            const Parts::NoteworthyItem& entry = parts->noteworthyItems[k];
            if (keyed(keyedTrue, keyedFalse, entry.item, entry.answer))
                length += items->of(entry.item).size() + kCrLf.size();
        }
    }
    Filler noteworthy(out.noteworthyText, length);
    for (int g = 0; g < kNoteworthyGroups; ++g) {
        noteworthy.put(parts->groupLines[g][counts[g]]);
        for (int k = parts->groupFirst[g]; k < parts->groupFirst[g + 1]; ++k) {
            const Parts::NoteworthyItem& entry = parts->noteworthyItems[k];
            if (keyed(keyedTrue, keyedFalse, entry.item, entry.answer)) {
                noteworthy.put(items->of(entry.item));
                noteworthy.putLineBreak();
            }
        }
        noteworthy.putLineBreak();
    }
}
