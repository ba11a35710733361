#pragma once

#include "FacetResults.h"
#include "ItemTexts.h"
#include "ReferenceTables.h"
#include "ScaleKey.h"

#include <array>
#include <vector>

// The last step of a scoring run that came through all seven stages: the 36 facet raw
// scores by the facet key, their base rates from the facet norm table of the examinee's
// group, the facet interpretation text and the list of noteworthy responses.
//
// Like the rest of a run it works in memory: the reference tables are given once, the
// item texts with each run, and the results go into the run's own FacetResults, replacing
// what was there. What does not change from run to run (the lines of the facet text, the
// group lines of the noteworthy list, the whole base rates of 5-3 and 9-3) is joined once,
// when the step is made, so a run only puts pieces together.
class FacetStep {
public:
    // Facets whose base rate is made whole (half to even) when it is read.
    static constexpr int k5_3 = 17;
    static constexpr int k9_3 = 35;
    // A facet whose base rate is this or more takes its own text from TafTavr.
    static constexpr double kTextThreshold = 75.0;

    // The tables must outlive the step and stay as they are.
    explicit FacetStep(const ReferenceTables& tables);

    // A value the step needs and cannot get (no norm value for a raw score, a base rate that
    // is no number, no TafTavr row, no item text for a counted item) stops it: out is then
    // Incomplete, problem names the table with its column and Kham or its ID, and no text of
    // the step is kept. The raw scores and the base rates looked up before stay for the record.
    void run(const ScaleKey::AnswerCodes& answers, NormGroup group, const ItemTexts& items, FacetResults& out) const;

private:
    static constexpr int kFacets = ReferenceTables::kFacetCount;

    static constexpr int kRows = ReferenceTables::kFacetRawRows;  // raw scores 0 to 12

    // A facet norm cell as a run reads it: its base rate text (for 5-3 and 9-3 the whole
    // number), whether it is 75 or more, and whether the table holds a number there at all.
    // The text refers to a store that lasts as long as the program, so copying it costs no
    // counting, no allocation and no call.
    struct Rate {
        QString text;
        bool above = false;
        bool number = false;
    };
    using Rates = std::array<Rate, kFacets * kRows>;

    static Rates prepareRates(const NormTable& table);
    static QString problemAt(const NormTable& table, int facet, int kham);
    bool lookupBaseRates(NormGroup group, FacetResults& out, std::array<int, kFacets>& above) const;
    bool buildFacetText(const std::array<int, kFacets>& above, FacetResults& out) const;
    bool listNoteworthy(const ScaleKey::AnswerCodes& answers, const ItemTexts& items, FacetResults& out) const;

    static constexpr int kNoteworthyGroups = 8;
    static constexpr int kNoteworthyItems = 55;

    struct NoteworthyItem {
        int item;
        int answer;  // the keyed answer
    };

    const ReferenceTables& m_tables;
    static constexpr int kScales = kFacets / 3;
    // The block of each scale in the facet text (the empty line before it, the heading, then
    // title and sentence of its three facets) for each choice of sentences: bit i of the
    // choice set when facet i of the scale takes its TafTavr text.
    std::array<std::array<QString, 8>, kScales> m_blocks;
    // The first line of each noteworthy group for each count: title, "=", count, CR LF.
    std::array<std::vector<QString>, kNoteworthyGroups> m_groupLines;
    // The 55 items of the groups in listing order, and where each group's items begin.
    std::array<NoteworthyItem, kNoteworthyItems> m_noteworthyItems{};
    std::array<int, kNoteworthyGroups + 1> m_groupFirst{};
    // Every cell of the four facet norm tables, by group, then facet and Kham.
    std::array<Rates, kNormGroupCount> m_rates;
};
