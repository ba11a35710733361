/*
 * Keeps the six theme colour values in memory. They start from the built-in values and are
 * replaced from the settings row on reload, from a caller's values through takeStored, or live
 * through setValue and setValues. Each change emits its own signal, reloaded or roleChanged, and
 * then changed. An application-wide event filter makes windows repaint when the desktop palette
 * changes under a stored system colour.
 */
#include "ThemeService.h"

#include "UserDatabase.h"
#include "WindowsColour.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace {

// The design colours, shown until the settings row has been read.
constexpr ThemeColourValues kDesign = {0x0026A69A, 0x0026A69A, 0x00BAB058, 0x0026A69A, 0x0026A69A,
                                       static_cast<qint32>(0x80000008u)};

}  // namespace

ThemeService::ThemeService(std::shared_ptr<UserDatabase> db, QObject* parent)
    : QObject(parent), m_db(std::move(db)), m_values(kDesign)
{
    // The filter can only be installed once an application object exists; without one, palette
    // changes are not followed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool ThemeService::eventFilter(QObject* watched, QEvent* event)
{
    // A stored system colour is painted from the desktop's palette, so it follows that palette.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange &&
        std::any_of(m_values.cbegin(), m_values.cend(), WindowsColour::isSystemColour)) {
        Q_EMIT reloaded();
        Q_EMIT changed();
    }
    // The event is never consumed here; it goes on to the base filter.
    return QObject::eventFilter(watched, event);
}

Status ThemeService::reload()
{
    const auto settings = m_db->settings().load();
    // On a failed read the values in memory stay as they were and no signal is emitted.
    if (!settings.ok())
        return settings.status();
    takeStored(settings->colours);
    return Status::success();
}

void ThemeService::takeStored(const ThemeColourValues& values)
{
    m_values = values;
    Q_EMIT reloaded();
    Q_EMIT changed();
}

QColor ThemeService::colour(Role role) const
{
    return WindowsColour::toQColor(value(role));
}

void ThemeService::setValue(Role role, qint32 value)
{
    // A role's enum value is its index in the stored order, from TopBar at 0 to Text at 5.
    m_values[static_cast<int>(role)] = value;
    Q_EMIT roleChanged(role);
    Q_EMIT changed();
}

void ThemeService::setValues(const ThemeColourValues& values)
{
    m_values = values;
    // Every role is announced, whether its value differed or not.
    for (int i = 0; i < kRoleCount; ++i)
        Q_EMIT roleChanged(roleAt(i));
    Q_EMIT changed();
}
