#pragma once

#include <optional>

class QWidget;

// Where a window opens. Windows call it as they are shown; only the first call places the
// window, which after that stays where the user moved it.
namespace Placement {

// Puts the window's frame at left / top, in twips from the top left of the screen's usable
// area; along an axis given no value it is centred on the outermost window above owner (the
// main window, also for a window opened from another one), or on the screen when there is
// none. Whatever the values, the whole window stays on the screen.
void place(QWidget* window, const QWidget* owner, std::optional<int> leftTwips = std::nullopt,
           std::optional<int> topTwips = std::nullopt);

}  // namespace Placement
