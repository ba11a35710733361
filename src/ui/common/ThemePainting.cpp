/*
 * Puts theme colours on widgets by copying the widget's palette, setting the chosen roles and
 * setting it back; each reader reads the first role its setter sets, so a colour set through one
 * pair reads back the same.
 */
#include "ThemePainting.h"

#include <QPalette>
#include <QWidget>

namespace ThemePainting {

namespace {

void setRoles(QWidget* widget, std::initializer_list<QPalette::ColorRole> roles, const QColor& colour)
{
    // Works on a copy of the whole palette so that roles not named keep their colours; setPalette
    // applies the change in one step.
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

}  // namespace

void setRole(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    setRoles(widget, {role}, colour);
}

void setBackground(QWidget* widget, const QColor& colour)
{
    // Without auto-fill the Window role is not painted behind a child widget, so the colour would
    // not show.
    widget->setAutoFillBackground(true);
    setRoles(widget, {QPalette::Window}, colour);
}

QColor background(const QWidget* widget)
{
    return widget->palette().color(QPalette::Window);
}

void setButton(QWidget* button, const QColor& colour)
{
    button->setAutoFillBackground(true);
    // Window is set as well, so the filled area around the button face matches the face.
    setRoles(button, {QPalette::Button, QPalette::Window}, colour);
}

QColor button(const QWidget* button)
{
    return button->palette().color(QPalette::Button);
}

void setBase(QWidget* edit, const QColor& colour)
{
    setRoles(edit, {QPalette::Base}, colour);
}

QColor base(const QWidget* edit)
{
    return edit->palette().color(QPalette::Base);
}

void setText(QWidget* widget, const QColor& colour)
{
    setRoles(widget, {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}, colour);
}

QColor text(const QWidget* widget)
{
    return widget->palette().color(QPalette::WindowText);
}

}  // namespace ThemePainting
