#pragma once

#include <optional>

// Where the profile's bars stand and how long they are, in twips as the window is designed.
// The scale is stretched between the axis marks 0, 60, 75, 85 and 115, so that a bar of
// base rate 60 ends under the mark "60", and so on.
namespace ProfileBars {

inline constexpr int kLeft = 3105;
inline constexpr int kHeight = 135;
// The axis marks and the width at which a bar of that base rate ends.
inline constexpr int kMarks[] = {0, 60, 75, 85, 115};
inline constexpr int kMarkWidths[] = {0, 1500, 3000, 4500, 6000};

// The width of the bar of a base rate, in single precision as the bar has always been sized;
// nothing when the bar keeps the width it had (below 0, and strictly between 60 and 61,
// 75 and 76, 85 and 86). Above 115 every bar is 6015 wide, a little past the last mark.
std::optional<float> width(double baseRate);

}  // namespace ProfileBars
