#pragma once

#include "InstallerLauncher.h"

#include <QByteArrayList>
#include <QCryptographicHash>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <utility>

// Keeps the installers it was asked to start, and the SHA-256 of each file's bytes as they
// stood when it was handed over, and starts none. It answers `succeeds` through the event
// loop, as the desktop's opener answers a moment later; or, with holdsAnswer, only when the
// test calls answer().
class FakeInstallerLauncher final : public InstallerLauncher {
public:
    QStringList launched;
    QByteArrayList hashes;  // empty for a file that could not be read
    bool succeeds = true;
    bool holdsAnswer = false;

    void launch(const QString& filePath, QObject* receiver, Started started) override
    {
        launched << filePath;
        QFile file(filePath);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hashes << (file.open(QIODevice::ReadOnly) && hash.addData(&file) ? hash.result() : QByteArray());
        m_receiver = receiver;
        m_started = std::move(started);
        if (!holdsAnswer)
            QTimer::singleShot(0, receiver, [this] { answer(succeeds); });
    }

    // Whether a launch waits for its answer and someone is there to take it.
    bool waiting() const { return m_started && m_receiver; }

    void answer(bool started)
    {
        const Started told = std::exchange(m_started, nullptr);
        if (told && m_receiver)
            told(started);
    }

private:
    QPointer<QObject> m_receiver;
    Started m_started;
};
