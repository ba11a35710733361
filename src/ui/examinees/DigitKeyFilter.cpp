/*
 * Filters key presses for a digit box: accepts() decides, and eventFilter swallows any refused
 * press and emits refused().
 */
#include "DigitKeyFilter.h"

#include <QKeyEvent>

bool DigitKeyFilter::accepts(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:  // types nothing, though X11 hands it the text DEL
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        break;
    }
    const QString text = event.text();
    // Keys that type no text, such as arrows or modifiers, pass.
    if (text.isEmpty())
        return true;
    // Exactly one character from 0 to 9; two characters at once, or a digit of another script, is
    // refused.
    return text.size() == 1 && text.front() >= u'0' && text.front() <= u'9';
}

bool DigitKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !accepts(*static_cast<QKeyEvent*>(event))) {
        Q_EMIT refused();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
