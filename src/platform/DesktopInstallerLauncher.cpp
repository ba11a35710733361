#include "DesktopInstallerLauncher.h"

#include <QDesktopServices>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace {

// Tells the receiver once, and only while it is there.
class Answer {
public:
    Answer(QObject* receiver, InstallerLauncher::Started started)
        : m_receiver(receiver), m_started(std::move(started))
    {
    }

    bool pending() const { return bool(m_started); }

    void operator()(bool started)
    {
        InstallerLauncher::Started told = std::exchange(m_started, nullptr);
        if (told && m_receiver)
            told(started);
    }

private:
    QPointer<QObject> m_receiver;
    InstallerLauncher::Started m_started;
};

}  // namespace

DesktopInstallerLauncher::DesktopInstallerLauncher(int timeLimit, QString opener)
    : m_timeLimit(timeLimit), m_opener(std::move(opener))
{
}

void DesktopInstallerLauncher::launch(const QString& filePath, QObject* receiver, Started started)
{
    const QString opener = m_opener.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("xdg-open")) : m_opener;
    auto answer = std::make_shared<Answer>(receiver, std::move(started));
    if (opener.isEmpty()) {
        // Qt's own opening tells only whether it could start an opener, not whether that
        // opened the file.
        const bool handed = QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
        QTimer::singleShot(0, receiver, [answer, handed] { (*answer)(handed); });
        return;
    }

    // No parent: an opener still running at the time limit is let go, neither waited for nor
    // killed, also when the program ends; an opener that has ended is deleted.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({filePath});
    // It and the installer it may run in its place keep nothing of the program open: no pipe
    // that would break once the program has ended.
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);

    const auto ended = [process, limit, answer](int code, QProcess::ExitStatus status) {
        limit->stop();
        process->deleteLater();
        const bool opened = status == QProcess::NormalExit && code == 0;
        if (!opened && answer->pending())
            qWarning("the desktop's opener did not start the installer (exit status %d)", code);
        (*answer)(opened);
    };
    const auto failed = [process, limit, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;  // a crash or the like also ends in finished
        limit->stop();
        process->deleteLater();
        qWarning("the desktop's opener could not be started: %s", qUtf8Printable(process->errorString()));
        (*answer)(false);
    };
    QObject::connect(process, &QProcess::finished, process, ended);
    QObject::connect(process, &QProcess::errorOccurred, process, failed);
    QObject::connect(limit, &QTimer::timeout, process, [answer] { (*answer)(true); });

    limit->start(m_timeLimit);
    process->start();
}
