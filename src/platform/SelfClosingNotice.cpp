#include "SelfClosingNotice.h"

#include <QMessageBox>
#include <QTimer>

void showSelfClosingNotice(QWidget* parent, const QString& text, int intervalMs)
{
    QMessageBox box(QMessageBox::NoIcon, kNoticeTitle, text, QMessageBox::Ok, parent);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &box, [&box] { box.done(QMessageBox::Ok); });
    // The interval counts from the moment the box is on screen.
    QTimer::singleShot(0, &box, [&timer, intervalMs] { timer.start(intervalMs); });
    box.exec();
}
