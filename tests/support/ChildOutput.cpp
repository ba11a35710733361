/*
 * Polls a child's output in 50 ms waits, comparing each whitespace-trimmed line with word, until a
 * match, the child's exit or 30 seconds pass.
 */
#include "ChildOutput.h"

#include <QElapsedTimer>

bool waitForLine(QProcess& child, const QByteArray& word)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        while (child.canReadLine()) {
            if (child.readLine().trimmed() == word)
                return true;
        }
        // Buffered lines are drained before this check, so a word written just before the child
        // exits still counts.
        if (child.state() == QProcess::NotRunning)
            return false;
        child.waitForReadyRead(50);
    }
    return false;
}
