#pragma once

#include "Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

// Records every box a window shows and answers in place of the user. A box that needs
// an answer (Yes/No, OK/Cancel, a file or a colour) with none queued fails the test and
// gets the safe answer, so no test ever waits for a user.
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        enum class Kind { Message, Notice } kind;
        QString text;
        QString title;
        Icon icon;
        Buttons buttons;
        Direction direction = Direction::PerLine;
        int minimumWidth = 0;  // what the real box would be at least, in pixels
    };

    // A file dialog as it was asked for.
    struct FileRequest {
        bool save;
        QString title;
        QString dir;
        QString filter;
        FileOptions options;
    };

    QList<Shown> shown;
    QList<FileRequest> fileRequests;
    QQueue<Answer> answers;
    QQueue<QString> fileNames;               // "" means cancelled
    QQueue<std::optional<QColor>> colours;   // nullopt means cancelled
    QList<QUrl> openedUrls;
    bool openUrlSucceeds = true;             // false: nothing on the desktop opens it
    int quitCalls = 0;
    // Runs while a box is up, as a user or another process could act meanwhile.
    std::function<void(const Shown&)> whileShown;

    Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon, Buttons buttons,
                   Direction direction) override;
    void notice(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                         const FileOptions& options) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& path, const QString& filter,
                         const FileOptions& options) override;
    std::optional<QColor> colour(QWidget* parent, const QColor& initial) override;
    bool openUrl(const QUrl& url) override;
    void quit() override;

    // Texts of everything shown so far, in order; then forgets them.
    QStringList takeTexts();
};
