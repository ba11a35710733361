/*
 * Turns a base rate text into the facet bar's length. It refuses text that is not a number as a
 * whole, and any length outside the 16-bit signed range, with a Persian message that names the
 * facet.
 */
#include "FacetBar.h"

#include "Isolate.h"
#include "NumberText.h"
#include "StrictNumber.h"

#include <limits>

namespace FacetBar {

Result<int> length(const QString& baseRateText, const QString& facetCode)
{
    if (!StrictNumber::isNumber(baseRateText))
        return Status::failure(QStringLiteral("نرخ پايه مقياس %1 عدد نيست («%2») و طول نمودار آن حساب نمي شود.")
                                   .arg(facetCode, Isolate::firstStrong(baseRateText)));
    const double v = NumberText::value(baseRateText);
    // For base rate 75: (75 - 60) x 7.44 + 120 = 231.6, which rounds to 232.
    const double raw = v < 61 ? 2 * v : (v - 60) * 7.44 + 120;
    const double rounded = NumberText::roundHalfEven(raw);
    if (!(rounded >= std::numeric_limits<qint16>::min() && rounded <= std::numeric_limits<qint16>::max()))
        return Status::failure(QStringLiteral("طول نمودار مقياس %1 براي نرخ پايه %2 بيش از حد مجاز است.")
                                   .arg(facetCode, Isolate::firstStrong(baseRateText.trimmed())));
    return int(rounded);
}

}  // namespace FacetBar
