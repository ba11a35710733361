#pragma once

#include "AnswerMasks.h"
#include "FacetResults.h"
#include "ItemTexts.h"
#include "ReferenceTables.h"
#include "ScaleKey.h"

#include <array>
#include <memory>
#include <vector>

class FacetStep;

// What the facet step found for one run, in numbers: enough to write its results, texts and
// all, whenever they are asked for. It holds the step's fixed pieces and the item texts of
// the run, so a text edited later, or a scorer gone, changes nothing it writes.
struct FacetCapture {
    struct Parts;
    FacetResults::State state = FacetResults::State::NotRun;
    NormGroup group = NormGroup::Boys13;
    std::array<int, 36> raw{};
    int ratesFound = 0;                    // base rates looked up before a failure; 36 when none
    std::array<std::uint8_t, 12> choices{};  // per scale: bit i set when facet i takes its own text
    std::array<int, 8> counts{};           // noteworthy items answered as keyed, per group
    AnswerMasks::Words keyedTrue{};
    AnswerMasks::Words keyedFalse{};
    QString problem;
    std::shared_ptr<const Parts> parts;
    std::shared_ptr<const ItemTexts> items;

    bool complete() const { return state == FacetResults::State::Complete; }
    // The results as the step gives them; NotRun when the run did not reach the step.
    void write(FacetResults& out) const;
};

// The last step of a scoring run that came through all seven stages: the 36 facet raw
// scores by the facet key, their base rates from the facet norm table of the examinee's
// group, the facet interpretation text and the list of noteworthy responses.
//
// Like the rest of a run it works in memory: the reference tables are given once, the
// item texts with each run. What does not change from run to run (the lines of the facet
// text, the group lines of the noteworthy list, the whole base rates of 5-3 and 9-3) is
// joined once, when the step is made; a run only counts and chooses, and the texts are put
// together when the results are read.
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
    // The same, kept as numbers until the results are written.
    void run(const AnswerMasks& answers, NormGroup group, const std::shared_ptr<const ItemTexts>& items,
             FacetCapture& out) const;

private:
    static constexpr int kFacets = ReferenceTables::kFacetCount;
    static constexpr int kRows = ReferenceTables::kFacetRawRows;  // raw scores 0 to 12

    static QString problemAt(const NormTable& table, int facet, int kham);
    bool lookupBaseRates(FacetCapture& out, std::uint64_t& above) const;
    bool chooseTexts(std::uint64_t above, FacetCapture& out) const;
    bool countNoteworthy(const ItemTexts& items, FacetCapture& out) const;

    const ReferenceTables& m_tables;
    std::shared_ptr<const FacetCapture::Parts> m_parts;
};
