#pragma once

#include <QString>

class WindowRegistry;

// What other windows do to the main window through the registry, without knowing its class.
namespace MainWindow {

inline const QString kName = QStringLiteral("FrmMain");

// Makes the main window and its toolbar unusable, or usable again. Nothing else changes:
// the other windows, those the main window owns included, stay usable as they were.
void setEnabled(const WindowRegistry& windows, bool enabled);

}  // namespace MainWindow
