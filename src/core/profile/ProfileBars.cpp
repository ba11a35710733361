#include "ProfileBars.h"

namespace ProfileBars {

std::optional<float> width(double baseRate)
{
    // The bands are judged on the value as read; only the width is single precision.
    const float v = static_cast<float>(baseRate);
    if (baseRate >= 0 && baseRate <= 60)
        return 25 * v;
    if (baseRate >= 61 && baseRate <= 75)
        return 1500 + 100 * (v - 60);
    if (baseRate >= 76 && baseRate <= 85)
        return 3000 + 150 * (v - 75);
    if (baseRate >= 86 && baseRate <= 115)
        return 4500 + 50 * (v - 85);
    if (baseRate > 115)
        return 6015.0F;
    return std::nullopt;
}

}  // namespace ProfileBars
