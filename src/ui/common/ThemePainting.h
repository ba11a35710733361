#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

// How a theme colour is put on a widget, the same way in every window, so that a window
// copying another's colour and a test reading it both look at the same palette role.
namespace ThemePainting {

// One palette role of one widget, for the places that take a single colour.
void setRole(QWidget* widget, QPalette::ColorRole role, const QColor& colour);

// Panels, bars and window backgrounds: QPalette::Window, filled.
void setBackground(QWidget* widget, const QColor& colour);
QColor background(const QWidget* widget);

// Buttons: QPalette::Button (and the filled background around the face).
void setButton(QWidget* button, const QColor& colour);
QColor button(const QWidget* button);

// Edit boxes: QPalette::Base.
void setBase(QWidget* edit, const QColor& colour);
QColor base(const QWidget* edit);

// Texts: QPalette::WindowText (and Text and ButtonText, for edits and buttons).
void setText(QWidget* widget, const QColor& colour);
QColor text(const QWidget* widget);

}  // namespace ThemePainting
