#pragma once

#include <QString>

#include <array>

// What the facet step made of one examinee, kept inside that examinee's run: the 36 facet
// raw scores and base rates, the facet interpretation text and the noteworthy responses.
// A new run starts with none, so no report can print one examinee's facets under another's
// name.
struct FacetResults {
    enum class State { NotRun, Complete, Incomplete };
    State state = State::NotRun;              // NotRun: the run did not reach the facet step
    std::array<int, 36> raw{};                // FacetRaw, FacetCode order ("1-1" ... "9-3")
    std::array<QString, 36> baseRate;         // FacetBR texts: as stored; 5-3 and 9-3 whole numbers
    QString facetText;                        // FacetText, CR LF line breaks
    QString noteworthyText;                   // NoteworthyText, CR LF line breaks
    QString problem;                          // Persian message when Incomplete, else empty
    bool complete() const { return state == State::Complete; }
    bool operator==(const FacetResults&) const = default;
};
