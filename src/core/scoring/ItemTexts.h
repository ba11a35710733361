#pragma once

#include <QString>

#include <array>

// The item texts of the user database (QUS) as one value, index 0 for item 1. An item
// without a row is absent, which is not the same as a row holding an empty text.
struct ItemTexts {
    std::array<QString, 160> text;
    std::array<bool, 160> present{};

    void set(int item, const QString& value)
    {
        text[item - 1] = value;
        present[item - 1] = true;
    }
    bool has(int item) const { return present[item - 1]; }
    const QString& of(int item) const { return text[item - 1]; }
};
