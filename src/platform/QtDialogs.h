#pragma once

#include "Dialogs.h"

// The real boxes and dialogs.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(int noticeIntervalMs = 1000) : m_noticeIntervalMs(noticeIntervalMs) {}

    Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                   Buttons buttons) override;
    void notice(QWidget* parent, const QString& text) override;
    QString openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                         const FileOptions& options) override;
    QString saveFileName(QWidget* parent, const QString& title, const QString& path, const QString& filter,
                         const FileOptions& options) override;
    std::optional<QColor> colour(QWidget* parent, const QColor& initial) override;
    bool openUrl(const QUrl& url) override;
    void quit() override;

private:
    int m_noticeIntervalMs;
};
