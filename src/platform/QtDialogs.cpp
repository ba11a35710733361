#include "QtDialogs.h"

#include "SelfClosingNotice.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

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

Dialogs::Answer QtDialogs::message(QWidget* parent, const QString& text, const QString& title, Icon icon,
                                   Buttons buttons)
{
    QMessageBox::StandardButtons qtButtons = QMessageBox::Ok;
    if (buttons == Buttons::YesNo)
        qtButtons = QMessageBox::Yes | QMessageBox::No;
    else if (buttons == Buttons::OkCancel)
        qtButtons = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox box(toQt(icon), title, text, qtButtons, parent);
    switch (box.exec()) {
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
    QApplication::closeAllWindows();
    QApplication::quit();
}
