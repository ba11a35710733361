#include "BaseRateRules.h"

#include "NumberText.h"

#include <algorithm>
#include <cmath>

namespace BaseRateRules {

namespace {

// A term goes through its text form so that 0.7 x 3 counts as 2.1, not 2.0999999999999996.
// A whole or half number is its own text form, so it needs no text made.
double throughText(double term)
{
    const double twice = term * 2;
    if (std::fabs(term) < 1e14 && twice == std::floor(twice))
        return term == 0.0 ? 0.0 : term;
    return NumberText::value(NumberText::text(term));
}

// Seven tenths of a whole number n through its text form is the nearest number to 7n / 10,
// which one division gives exactly.
double sevenTenths(double n)
{
    if (std::fabs(n) < 1e12 && n == std::floor(n))
        return (7 * n) / 10;
    return throughText(n * 0.7);
}

enum XScale { R1, R2A, R2B, R3, R4, R5, R6A, R6B, R7, R8A, R8B };

}  // namespace

double rawX(const XScales& r)
{
    const double t1 = throughText((r[R1] + r[R2A]) * 1.5);
    const double t2 = sevenTenths(r[R3] + r[R4] + r[R7]);
    const double t3 = throughText(r[R2B] * 2);
    const double t4 = throughText(r[R6B] * 3);
    const double t5 = throughText(r[R5] + r[R6A] + r[R8A] + r[R8B]);
    return NumberText::roundHalfEven(t1 + t2 + t3 + t4 + t5);
}

int xBand(double x)
{
    if (x < 210)
        return 0;
    if (x >= 580)
        return 38;
    return static_cast<int>(std::floor((x - 200) / 10));
}

int xCorrection(double x)
{
    if (x < 201)
        return 0;
    if (x < 203)
        return 25;
    if (x < 275)
        return 25 - static_cast<int>(std::floor((x - 200) / 3));
    if (x < 401)
        return 0;
    if (x < 585)
        return -(static_cast<int>(std::floor((x - 401) / 8)) + 1);
    return -24;
}

double adExcessSum(double ee, double ff)
{
    return (ee > 84 ? ee - 84 : 0) + (ff > 84 ? ff - 84 : 0);
}

int adCorrection(double excessSum)
{
    if (excessSum < 1)
        return 0;
    // Anything above 19 is the top band, a fraction such as 19.5 included.
    if (excessSum > 19)
        return 15;
    const double n = std::floor(excessSum);
    return static_cast<int>(n - std::floor((n + 2) / 4));
}

int ddCorrection(double yMinusZ)
{
    const double d = NumberText::roundHalfEven(yMinusZ);
    const int size = static_cast<int>(std::min(7.0, std::floor((std::fabs(d) + 5) / 10)));
    return d < 0 ? -size : size;
}

int dcCorrection(const XScales& br)
{
    const double top = *std::max_element(br.begin(), br.end());
    const auto holds = [&](std::initializer_list<int> scales) {
        return std::any_of(scales.begin(), scales.end(), [&](int s) { return br[s] == top; });
    };
    // The groups are tried in the order raising, lowering, neutral and the last match wins.
    if (holds({R1, R3, R6A, R6B, R8A}))
        return 0;
    if (holds({R2A, R2B, R8B}))
        return -4;
    return 4;
}

double clamp(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

}  // namespace BaseRateRules
