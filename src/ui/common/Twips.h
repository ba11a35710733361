#pragma once

// Window sizes are designed in twips; at the usual 96 dots per inch, 15 twips make a pixel.
inline constexpr int twips(int value)
{
    return (value + 7) / 15;
}
