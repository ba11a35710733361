/*
 * Keeps the open windows in a hash from name to guarded pointer, so a deleted window reads as
 * null. open and add register windows through track, which also erases the entry when its window
 * is destroyed. close and the batch closers send each window its close event and count it as
 * closed when it is gone or hidden afterwards.
 */
#include "WindowRegistry.h"

#include <algorithm>

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto it = m_windows.constFind(name);
    return it == m_windows.cend() ? nullptr : it->data();
}

QWidget* WindowRegistry::open(const QString& name, const Factory& factory, bool* created)
{
    // Set to false first, so the caller sees false whenever an existing window or nothing is
    // returned.
    if (created)
        *created = false;
    if (QWidget* open = find(name))
        return open;
    QWidget* window = factory ? factory() : nullptr;
    if (!window)
        return nullptr;
    // A name the factory already set is kept; only an unnamed window takes the registry name.
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    window->setAttribute(Qt::WA_DeleteOnClose);
    track(name, window);
    if (created)
        *created = true;
    return window;
}

void WindowRegistry::add(const QString& name, QWidget* window)
{
    track(name, window);
}

bool WindowRegistry::close(const QString& name)
{
    // Guarded, because close() may delete a window that deletes on close; the null pointer then
    // counts as closed.
    QPointer<QWidget> window = find(name);
    if (!window)
        return true;
    window->close();
    return !window || window->isHidden();
}

QStringList WindowRegistry::closeInOrder(const QStringList& names)
{
    QStringList refused;
    for (const QString& name : names) {
        if (!close(name))
            refused << name;
    }
    return refused;
}

bool WindowRegistry::closeAllExcept(const QStringList& keep)
{
    // names() is sorted, so windows with no owner among the others close in name order.
    QStringList left = names();
    for (const QString& name : keep)
        left.removeAll(name);
    // Ownership crosses windows, which QWidget::isAncestorOf does not follow.
    const auto owns = [](const QWidget* owner, const QWidget* window) {
        for (const QWidget* up = window ? window->parentWidget() : nullptr; up; up = up->parentWidget()) {
            if (up == owner)
                return true;
        }
        return false;
    };
    const auto ownsAnotherLeft = [&](const QString& name) {
        const QWidget* window = find(name);
        return std::any_of(left.cbegin(), left.cend(), [&](const QString& other) { return owns(window, find(other)); });
    };
    while (!left.isEmpty()) {
        const auto next = std::find_if_not(left.cbegin(), left.cend(), ownsAnotherLeft);
        // When every remaining window owns another, the first name is taken, so the loop always
        // moves on. Example: left is A and B, and B's parent is A; A owns B and is passed over, so
        // B closes first, then A.
        const QString name = next == left.cend() ? left.first() : *next;
        if (!close(name))
            return false;
        // Removed by name, so the loop ends even when the window only hid itself.
        left.removeAll(name);
    }
    return true;
}

QStringList WindowRegistry::names() const
{
    QStringList open;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
        // An entry whose window is deleted but not yet erased is left out.
        if (!it->isNull())
            open << it.key();
    }
    open.sort();
    return open;
}

void WindowRegistry::track(const QString& name, QWidget* window)
{
    m_windows.insert(name, window);
    // A window that is gone is forgotten, unless another one has taken its name meanwhile.
    connect(window, &QObject::destroyed, this, [this, name, window] {
        const auto it = m_windows.find(name);
        // Either a null entry or one still equal to window is accepted, so the erase happens
        // whatever the guarded pointer shows while the window is being destroyed.
        if (it != m_windows.end() && (it->isNull() || it->data() == window))
            m_windows.erase(it);
    });
}
