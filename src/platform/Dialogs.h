#pragma once

#include <QColor>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// What a file dialog does of its own accord.
struct FileDialogOptions {
    bool askOverwrite = true;  // a save dialog asks before an existing file is chosen
    bool showPatterns = true;  // the filter list shows each filter's patterns after its name
};

// Every box, dialog and outside action a window needs goes through this seam, so tests
// can see what was shown and answer in place of a user.
class Dialogs {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Buttons { Ok, YesNo, OkCancel };
    enum class Answer { Ok, Yes, No, Cancel };
    // How a message box lays out its lines.
    //   PerLine:     each line right-aligned, in the direction of its own first strong letter
    //                outside isolated values (right to left where it has none), so a Persian
    //                reason and a library's English text below it both read right.
    //   LeftToRight: every line left to right and left-aligned, as a box whose texts were
    //                written for that order (their punctuation at the start) needs.
    enum class Direction { PerLine, LeftToRight };
    using FileOptions = FileDialogOptions;

    virtual ~Dialogs() = default;

    // A modal message box, at least as wide as its title needs; returns the button pressed.
    virtual Answer message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                           Buttons buttons = Buttons::Ok, Direction direction = Direction::PerLine) = 0;
    // A failure of a window's own work, in a box over it titled "خطا": what failed, then why.
    void failure(QWidget* parent, const QString& lead, const QString& reason);
    // The self-closing notice: titled "پيام", OK only, gone by itself after its interval.
    virtual void notice(QWidget* parent, const QString& text) = 0;
    // Empty when cancelled. dir may end in a file name, which the dialog then offers.
    virtual QString openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                                 const FileOptions& options = {}) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& title, const QString& path, const QString& filter,
                                 const FileOptions& options = {}) = 0;
    // Nothing when cancelled.
    virtual std::optional<QColor> colour(QWidget* parent, const QColor& initial) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // Ends the program through the event loop, so windows still close in order.
    virtual void quit() = 0;
};
