#pragma once

#include <QString>

class WindowRegistry;

// What other windows do to the main window through the registry, without knowing its class.
namespace MainWindow {

inline const QString kName = QStringLiteral("FrmMain");

// Makes the main window and its toolbar unusable, or usable again. Nothing else changes:
// the other windows, those the main window owns included, stay usable as they were.
void setEnabled(const WindowRegistry& windows, bool enabled);

// What the main window does for the others, which know it only by this base.
class Base {
public:
    virtual ~Base() = default;
    // Shows it again where it stood, usable, in front, with the theme as stored now.
    virtual void bringBack() = 0;
};

// Brings the main window back, when it is open.
void bringBack(const WindowRegistry& windows);

}  // namespace MainWindow
