#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The program's open windows by name. A window is opened once: asking again gives the one
// that is open. Closing goes through the window's own close event, so whatever it does on
// closing (committing, asking, bringing another window back) still happens.
class WindowRegistry : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    explicit WindowRegistry(QObject* parent = nullptr) : QObject(parent) {}

    // The open window of that name, or nullptr.
    QWidget* find(const QString& name) const;
    template <class W>
    W* find(const QString& name) const
    {
        return qobject_cast<W*>(find(name));
    }

    // The open window of that name, or a new one from factory. A new window is deleted when it
    // closes and then forgotten. created, when given, tells whether factory was used.
    // Gives nullptr when factory gives nothing.
    QWidget* open(const QString& name, const Factory& factory, bool* created = nullptr);

    // Registers a window made elsewhere; it is not deleted on closing (the main window).
    void add(const QString& name, QWidget* window);

    // Closes the window through its close event. True when it is no longer shown
    // (or was not open); false when it refused to close.
    bool close(const QString& name);
    // Closes the named windows one after another, each through its own closing (so each
    // commits what it holds); a name with no open window is passed over. Gives the names of
    // the windows that refused, in order; the others are closed whatever those did.
    QStringList closeInOrder(const QStringList& names);

    // Closes every open window but those named in keep, each through its own close event,
    // and a window before any window that owns it (so that one opened from another still
    // closes, and commits, by itself). Stops at the first one that refuses: false then.
    bool closeAllExcept(const QStringList& keep);

    QStringList names() const;

    // Set once the program has decided to end: windows then close without asking again.
    void beginEnding() { m_ending = true; }
    bool ending() const { return m_ending; }

private:
    void track(const QString& name, QWidget* window);

    QHash<QString, QPointer<QWidget>> m_windows;
    bool m_ending = false;
};
