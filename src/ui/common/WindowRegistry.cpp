#include "WindowRegistry.h"

QWidget* WindowRegistry::find(const QString& name) const
{
    const auto it = m_windows.constFind(name);
    return it == m_windows.cend() ? nullptr : it->data();
}

QWidget* WindowRegistry::open(const QString& name, const Factory& factory, bool* created)
{
    if (created)
        *created = false;
    if (QWidget* open = find(name))
        return open;
    QWidget* window = factory ? factory() : nullptr;
    if (!window)
        return nullptr;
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

QStringList WindowRegistry::names() const
{
    QStringList open;
    for (auto it = m_windows.cbegin(); it != m_windows.cend(); ++it) {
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
        if (it != m_windows.end() && (it->isNull() || it->data() == window))
            m_windows.erase(it);
    });
}
