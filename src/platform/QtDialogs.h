/*
 * Implements the Dialogs interface with Qt's widgets, as a final class that overrides its message,
 * notice, file-name, colour, URL and quit calls. box() is static, so a caller can build the same
 * box without an instance and change it before showing it.
 */
#pragma once

#include "Dialogs.h"

#include <memory>

// Only declared here: box() hands the box back through a unique_ptr, so code that destroys it must
// include QMessageBox itself.
class QMessageBox;

// The real boxes and dialogs.
class QtDialogs final : public Dialogs {
public:
    // The interval is a count of milliseconds, kept exactly as given; nothing here checks it for
    // zero or a negative value.
    explicit QtDialogs(int noticeIntervalMs = 1000) : m_noticeIntervalMs(noticeIntervalMs) {}

    // The box message() shows, not yet shown.
    static std::unique_ptr<QMessageBox> box(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                            Buttons buttons = Buttons::Ok, Direction direction = Direction::PerLine);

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

private:
    int m_noticeIntervalMs;
};
