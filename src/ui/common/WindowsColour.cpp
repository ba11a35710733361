#include "WindowsColour.h"

#include <QGuiApplication>

namespace WindowsColour {

namespace {

// System colour numbers and the palette role that plays the same part here.
QPalette::ColorRole roleOf(int index, QPalette::ColorGroup* group)
{
    *group = QPalette::Active;
    switch (index) {
    case 5: return QPalette::Base;               // window background
    case 6: return QPalette::Shadow;             // window frame
    case 7: return QPalette::Text;               // menu text
    case 8: return QPalette::WindowText;         // window text
    case 9: return QPalette::HighlightedText;    // caption text
    case 13: return QPalette::Highlight;
    case 14: return QPalette::HighlightedText;
    case 15: return QPalette::Button;            // button face
    case 16: return QPalette::Dark;              // button shadow
    case 17: *group = QPalette::Disabled; return QPalette::Text;  // grey text
    case 18: return QPalette::ButtonText;
    case 19: *group = QPalette::Inactive; return QPalette::WindowText;  // inactive caption text
    case 20: return QPalette::Light;             // button highlight
    case 21: return QPalette::Shadow;            // 3D dark shadow
    case 22: return QPalette::Midlight;          // 3D light
    case 23: return QPalette::ToolTipText;
    case 24: return QPalette::ToolTipBase;
    case 2: return QPalette::Highlight;          // active caption
    case 3: *group = QPalette::Inactive; return QPalette::Highlight;  // inactive caption
    case 12: return QPalette::Dark;              // application workspace
    case 26: return QPalette::Link;              // hot-tracked item
    case 27: return QPalette::Highlight;         // gradient of the active caption
    case 28: *group = QPalette::Inactive; return QPalette::Highlight;  // gradient of the inactive caption
    case 29: return QPalette::Highlight;         // highlighted menu item
    default: return QPalette::Window;            // desktop, menus, borders, scroll bars, menu bar
    }
}

}  // namespace

bool isSystemColour(qint32 value)
{
    return (static_cast<quint32>(value) & 0x80000000u) != 0;
}

QColor toQColor(qint32 value, const QPalette& palette)
{
    const quint32 v = static_cast<quint32>(value);
    if (isSystemColour(value)) {
        QPalette::ColorGroup group;
        const QPalette::ColorRole role = roleOf(static_cast<int>(v & 0xFFu), &group);
        return palette.color(group, role);
    }
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu), static_cast<int>((v >> 16) & 0xFFu));
}

QColor toQColor(qint32 value)
{
    return toQColor(value, QGuiApplication::palette());
}

qint32 fromQColor(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return static_cast<qint32>(static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8) |
                               (static_cast<quint32>(rgb.blue()) << 16));
}

}  // namespace WindowsColour
