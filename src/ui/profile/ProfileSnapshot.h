#pragma once

#include "FacetResults.h"

#include <QImage>
#include <QString>

// What the profile's three outputs take, as one value made when an output runs: they never
// read the window back.
struct ProfileSnapshot {
    QString identityLine;         // name, age, sex and unanswered count, as the run wrote it
    QString savedInterpretation;  // the examinee's interpretation as stored (IDE.Taf)
    QImage capture;               // the prepared window (the facet report uses none)
    FacetResults facets;          // the facet results of the run the window was handed
};
