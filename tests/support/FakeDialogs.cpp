/*
 * Stands in for Dialogs in tests. Each call records what was asked in a public list and takes its
 * reply from a queue the test fills beforehand. When a reply is needed and its queue is empty,
 * unexpected fails the running test and the call still returns a cancelling answer. takeTexts lets
 * a test read the recorded box texts and clear them.
 */
#include "FakeDialogs.h"

#include "MessageBoxLook.h"

#include <QTest>

namespace {

void unexpected(const QString& what)
{
    // qFail records the failure and returns, so each caller still has to hand back a value of its
    // own.
    QTest::qFail(qPrintable(QStringLiteral("unexpected box: ") + what), __FILE__, __LINE__);
}

}  // namespace

Dialogs::Answer FakeDialogs::message(QWidget*, const QString& text, const QString& title, Icon icon,
                                     Buttons buttons, Direction direction)
{
    // minimumWidth is stored from MessageBoxLook for the title, so tests can check a box's width
    // without showing one.
    shown << Shown{Shown::Kind::Message, text, title, icon, buttons, direction, MessageBoxLook::minimumWidth(title)};
    if (whileShown)
        whileShown(shown.last());
    // An OK-only box needs no choice: a queued answer is still taken if there is one, otherwise
    // Ok.
    if (buttons == Buttons::Ok)
        return answers.isEmpty() ? Answer::Ok : answers.dequeue();
    if (answers.isEmpty()) {
        unexpected(title + QStringLiteral(": ") + text);
        // With no answer queued, YesNo boxes get No and other boxes get Cancel.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
    }
    return answers.dequeue();
}

void FakeDialogs::notice(QWidget*, const QString& text)
{
    // Notices are recorded with a fixed title and width 0, and they never touch the answers queue.
    shown << Shown{Shown::Kind::Notice, text, QStringLiteral("پيام"), Icon::None, Buttons::Ok, Direction::PerLine, 0};
}

QString FakeDialogs::openFileName(QWidget*, const QString& title, const QString& dir, const QString& filter,
                                  const FileOptions& options)
{
    fileRequests << FileRequest{false, title, dir, filter, options};
    if (fileNames.isEmpty()) {
        unexpected(QStringLiteral("open file: ") + title);
        return {};
    }
    return fileNames.dequeue();
}

QString FakeDialogs::saveFileName(QWidget*, const QString& title, const QString& path, const QString& filter,
                                  const FileOptions& options)
{
    fileRequests << FileRequest{true, title, path, filter, options};
    if (fileNames.isEmpty()) {
        unexpected(QStringLiteral("save file: ") + title);
        return {};
    }
    return fileNames.dequeue();
}

std::optional<QColor> FakeDialogs::colour(QWidget*, const QColor&)
{
    if (colours.isEmpty()) {
        unexpected(QStringLiteral("colour dialog"));
        return std::nullopt;
    }
    return colours.dequeue();
}

bool FakeDialogs::openUrl(const QUrl& url)
{
    openedUrls << url;
    return openUrlSucceeds;
}

void FakeDialogs::quit()
{
    ++quitCalls;
}

QStringList FakeDialogs::takeTexts()
{
    QStringList texts;
    for (const Shown& s : shown)
        texts << s.text;
    shown.clear();
    return texts;
}
