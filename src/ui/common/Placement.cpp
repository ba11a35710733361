#include "Placement.h"

#include "Twips.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Placement {

namespace {

// What the window manager adds around a window: known once a window has been shown, so it is
// taken from the owner (or the window itself) when it has a frame. A window not shown yet is
// given room for a title bar.
QMargins frameMargins(const QWidget* window, const QWidget* owner)
{
    for (const QWidget* w : {window, owner}) {
        if (!w || !w->isVisible())
            continue;
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        if (frame != client)
            return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom()};
    }
    return {0, 30, 0, 0};
}

// Start of a span of length size placed at wanted, kept within [low, low + room).
int within(int wanted, int size, int low, int room)
{
    return size >= room ? low : std::clamp(wanted, low, low + room - size);
}

}  // namespace

void place(QWidget* window, const QWidget* owner, std::optional<int> leftTwips, std::optional<int> topTwips)
{
    static const char* const placed = "torvPlaced";
    if (window->property(placed).toBool())
        return;
    window->setProperty(placed, true);
    while (owner && owner->window()->parentWidget())
        owner = owner->window()->parentWidget();
    if (owner)
        owner = owner->window();
    QScreen* screen = owner ? owner->screen() : window->screen();
    if (!screen)
        return;
    const QRect usable = screen->availableGeometry();
    const QSize outer = window->size().grownBy(frameMargins(window, owner));
    const QRect over = owner && owner->isVisible() ? owner->frameGeometry() : usable;
    const int left = leftTwips ? usable.left() + twips(*leftTwips) : over.left() + (over.width() - outer.width()) / 2;
    const int top = topTwips ? usable.top() + twips(*topTwips) : over.top() + (over.height() - outer.height()) / 2;
    window->move(within(left, outer.width(), usable.left(), usable.width()),
                 within(top, outer.height(), usable.top(), usable.height()));
}

}  // namespace Placement
