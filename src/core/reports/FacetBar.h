#pragma once

#include "Result.h"

#include <QString>

// The bar of one facet row on the facet report: its length grows with the base rate, two
// units a point up to 60 and 7.44 units a point above, so that the marks at 60, 75, 85 and
// 115 stand where the template draws them.
namespace FacetBar {

// Length in the template's bar units for a base rate held as text. The text must be a number
// as a whole; the length is rounded half to even and must fit a 16-bit signed integer.
// facetCode names the row in the failure message.
Result<int> length(const QString& baseRateText, const QString& facetCode);

}  // namespace FacetBar
