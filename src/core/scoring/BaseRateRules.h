#pragma once

#include <array>

// The number rules of the base-rate corrections, free of cells and tables, so each band
// can be checked on its own.
namespace BaseRateRules {

// Raw scores of the eleven scales that make up X, in profile order 1, 2A, 2B, 3, 4, 5, 6A,
// 6B, 7, 8A, 8B.
using XScales = std::array<double, 11>;

// X: (r1 + r2A) x 1.5 + (r3 + r4 + r7) x 0.7 + r2B x 2 + r6B x 3 + (r5 + r6A + r8A + r8B),
// each term taken to 15 significant digits ("." as decimal point, whatever the locale) and
// the sum made whole, half to even.
double rawX(const XScales& raw);

// The row of BRX for a raw X: 0 up to 209, then one band per ten points, 38 from 580 on.
int xBand(double rawX);

// The X correction: +25 for 201 and 202, falling by one every three points to +1 at 274,
// none from 275 to 400, -1 from 401 falling by one every eight points, -24 from 585 on.
int xCorrection(double rawX);

// The AD correction for the summed excess of EE and FF over 84: 0 to 15. A fractional sum
// takes the band of the whole number below it; above 19 it is 15.
int adCorrection(double excessSum);
double adExcessSum(double initialEE, double initialFF);

// The DD correction for Y minus Z (made whole, half to even): sign x min(7, (|d| + 5) / 10).
int ddCorrection(double yMinusZ);

// The DC correction from the initial base rates of the eleven X scales (same order as
// XScales): +4 when the highest belongs to 4, 5 or 7 only; -4 when it belongs to 2A, 2B or
// 8B and to none of 1, 3, 6A, 6B, 8A; 0 when one of those shares it.
int dcCorrection(const XScales& initialBR);

// A value held within [low, high]: below low gives low, above high gives high.
double clamp(double value, double low, double high);

}  // namespace BaseRateRules
