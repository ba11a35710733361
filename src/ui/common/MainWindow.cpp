#include "MainWindow.h"

#include "WindowRegistry.h"

#include <QList>
#include <QWidget>

namespace MainWindow {

void setEnabled(const WindowRegistry& windows, bool enabled)
{
    QWidget* main = windows.find(kName);
    if (!main)
        return;
    if (enabled) {
        main->setEnabled(true);
        return;
    }
    // Qt carries a disabled state down to every child widget, windows included; the windows
    // the main window owns (an open register, say) are given theirs back.
    QList<QWidget*> usable;
    for (QWidget* child : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && child->isEnabled())
            usable << child;
    }
    main->setEnabled(false);
    for (QWidget* window : std::as_const(usable))
        window->setEnabled(true);
}

void bringBack(const WindowRegistry& windows)
{
    if (auto* main = dynamic_cast<Base*>(windows.find(kName)))
        main->bringBack();
}

}  // namespace MainWindow
