#include "SelfClosingNotice.h"

#include "BoxAccessibility.h"
#include "MessageBoxLook.h"

#include <QMessageBox>
#include <QTimer>

std::unique_ptr<QMessageBox> selfClosingNoticeBox(QWidget* parent, const QString& text)
{
    BoxAccessibility::install();
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, kNoticeTitle, QString(), QMessageBox::Ok, parent);
    // As plain text the box would take a line's direction from its first strong letter, even
    // one inside a marked value: a notice that starts with a name in Latin letters would read
    // left to right, the name before the Persian sentence.
    MessageBoxLook::setText(*box, text, Dialogs::Direction::PerLine);
    return box;
}

void showSelfClosingNotice(QWidget* parent, const QString& text, int intervalMs)
{
    const std::unique_ptr<QMessageBox> box = selfClosingNoticeBox(parent, text);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, box.get(), [&box] { box->done(QMessageBox::Ok); });
    // The interval counts from the moment the box is on screen.
    QTimer::singleShot(0, box.get(), [&timer, intervalMs] { timer.start(intervalMs); });
    box->exec();
}
