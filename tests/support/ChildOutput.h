#pragma once

#include <QByteArray>
#include <QProcess>

// Reads a child process's output line by line until it says word; false when it ends first
// or has not said it within 30 s.
bool waitForLine(QProcess& child, const QByteArray& word);
