/*
 * Turns the program's dialog requests into Qt's standard dialogs. box() maps the icon and button
 * set, gives the text through MessageBoxLook, and holds the box at least as wide as its title bar
 * text, capped at the screen's width. message() runs that box modally and turns the button pressed
 * into an Answer. File, colour and link requests go straight to the matching Qt static functions.
 */
#include "QtDialogs.h"

#include "BoxAccessibility.h"
#include "MessageBoxLook.h"
#include "SelfClosingNotice.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace {

// Icon::None, like any value outside the listed ones, gives a box without an icon.
QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information: return QMessageBox::Information;
    case Dialogs::Icon::Warning: return QMessageBox::Warning;
    case Dialogs::Icon::Critical: return QMessageBox::Critical;
    case Dialogs::Icon::Question: return QMessageBox::Question;
    case Dialogs::Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// An empty set keeps Qt's defaults, asking before overwriting and showing the patterns; each false
// field adds the flag that turns its behaviour off.
QFileDialog::Options toQt(const Dialogs::FileOptions& options)
{
    QFileDialog::Options qtOptions;
    if (!options.askOverwrite)
        qtOptions |= QFileDialog::DontConfirmOverwrite;
    if (!options.showPatterns)
        qtOptions |= QFileDialog::HideNameFilterDetails;
    return qtOptions;
}

}  // namespace

std::unique_ptr<QMessageBox> QtDialogs::box(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                            Buttons buttons, Direction direction)
{
    // Any other button set, Buttons::Ok included, gets the single OK button.
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        qtButtons = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::OkCancel)
        qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
    BoxAccessibility::install();
    auto box = std::make_unique<QMessageBox>(toQt(icon), title, QString(), qtButtons, parent);
    MessageBoxLook::setText(*box, text, direction);
    // The box sizes itself to its text; it is kept wide enough for the title, which it would
    // otherwise cut. Never wider than the screen, though.
    int width = MessageBoxLook::minimumWidth(title);
    // The parent's screen when there is one, otherwise the primary one; with no screen the width
    // is not capped. A title bar text 400 pixels wide asks for 560, kept on a wide screen but cut
    // to 500 where only 500 are available.
    if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        width = std::min(width, screen->availableGeometry().width());
    MessageBoxLook::keepWidth(*box, width);
    return box;
}

Dialogs::Answer QtDialogs::message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                   Buttons buttons, Direction direction)
{
    const std::unique_ptr<QMessageBox> shown = box(parent, text, title, icon, buttons, direction);
    // The box lives only for this call; the unique pointer deletes it on return.
    switch (shown->exec()) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Ok: return Answer::Ok;
    default: break;
    }
    // Closed by its close box or Escape: the safe answer.
    switch (buttons) {
    case Buttons::Ok: return Answer::Ok;
    case Buttons::YesNo: return Answer::No;
    case Buttons::OkCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

void QtDialogs::notice(QWidget* parent, const QString& text)
{
    showSelfClosingNotice(parent, text, m_noticeIntervalMs);
}

QString QtDialogs::openFileName(QWidget* parent, const QString& title, const QString& dir, const QString& filter,
                                const FileOptions& options)
{
    return QFileDialog::getOpenFileName(parent, title, dir, filter, nullptr, toQt(options));
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& title, const QString& path, const QString& filter,
                                const FileOptions& options)
{
    return QFileDialog::getSaveFileName(parent, title, path, filter, nullptr, toQt(options));
}

std::optional<QColor> QtDialogs::colour(QWidget* parent, const QColor& initial)
{
    // getColor gives an invalid colour when the user cancels, passed on here as no value.
    const QColor chosen = QColorDialog::getColor(initial, parent);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

bool QtDialogs::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void QtDialogs::quit()
{
    // Closing the windows first gives each its close event before the event loop is told to end.
    QApplication::closeAllWindows();
    QApplication::quit();
}
