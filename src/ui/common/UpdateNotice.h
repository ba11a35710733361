#pragma once

#include <QString>

class WindowRegistry;

// The update notice as other windows see it through the registry, without knowing its class.
namespace UpdateNotice {

inline const QString kName = QStringLiteral("frmPopup");

// Takes the notice off the screen if it is up; the windows that must not be covered by it
// (a printed profile, a capture of a window) call this first.
void close(WindowRegistry& windows);

}  // namespace UpdateNotice
