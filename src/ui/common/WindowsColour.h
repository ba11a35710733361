#pragma once

#include <QColor>
#include <QPalette>

// Windows colour values as the settings row stores them: red in the low byte, then green,
// then blue; a set top bit names a system colour, whose number is in the low byte.
namespace WindowsColour {

bool isSystemColour(qint32 value);
// System colours are taken from the palette's nearest role.
QColor toQColor(qint32 value, const QPalette& palette);
QColor toQColor(qint32 value);
// Plain RGB; the top byte is 0.
qint32 fromQColor(const QColor& colour);

}  // namespace WindowsColour
