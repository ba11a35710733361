#pragma once

#include <QObject>

class QKeyEvent;

// Lets only the digits 0 to 9, backspace and Enter be typed into a box. Any other typed
// character is dropped and refused() is emitted, so the window can beep and tell the user.
// Keys that type nothing (arrows, Delete, Tab, modifiers) pass untouched.
class DigitKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static bool accepts(const QKeyEvent& event);

Q_SIGNALS:
    void refused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
