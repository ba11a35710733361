/*
 * Exercises WindowRegistry, which keeps named top-level windows. open builds a window through a
 * factory only when none of that name is alive, and find and names report what is registered.
 * Deleting a window drops it from the registry. The local Window lets each test make a close
 * request fail and records every request, so close, closeInOrder and closeAllExcept can be checked
 * for the order in which they ask and for what they report on a refusal. A window registered with
 * add is only hidden on closing; each test deletes its own leftover windows at the end.
 */
#include "WindowRegistry.h"

#include <QCloseEvent>
#include <QPointer>
#include <QtTest>

namespace {

// A window that may refuse to close, as one with unsaved input does, and counts its closings.
class Window : public QWidget {
public:
    // Qt::Window keeps the widget a separate top-level window even when it is given an owner,
    // while the owner still holds it as a child.
    explicit Window(QWidget* owner = nullptr) : QWidget(owner, Qt::Window) {}

    // When true, closeEvent ignores the event, which is how the window turns a close request down.
    bool refuse = false;
    // Counts every close request, whether accepted or refused; the tests expect 1 and then 2
    // across a refusal and an acceptance.
    int closings = 0;
    QStringList* order = nullptr;  // where the window notes that it was asked to close

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Counted before the decision, so refused requests are included.
        ++closings;
        // The name logged is the one the registry gave the window, because open sets objectName to
        // the key.
        if (order)
            *order << objectName();
        // An ignored close event keeps the window open; the tests expect the registry to report
        // false for that name.
        if (refuse)
            event->ignore();
        else
            event->accept();
    }
};

}  // namespace

class TstWindowRegistry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensOnce();
    void closesThroughTheWindowsOwnClosing();
    void addedWindowIsKeptOnClosing();
    void closesInOrderAndTellsWhichRefused();
    void closeAllClosesOwnedWindowsFirstAndStopsAtARefusal();
};

// Checks that the factory runs once per live name, that the window is named after its key, and
// that a name is free again once its window is deleted.
void TstWindowRegistry::opensOnce()
{
    WindowRegistry registry;
    int made = 0;
    auto factory = [&]() -> QWidget* {
        ++made;
        return new Window;
    };
    bool created = false;
    // created is set only when the factory was actually called; the second open finds the live
    // window, and made stays 1.
    QWidget* first = registry.open(QStringLiteral("FrmTest"), factory, &created);
    QVERIFY(created);
    QWidget* again = registry.open(QStringLiteral("FrmTest"), factory, &created);
    QVERIFY(!created);
    QCOMPARE(again, first);
    QCOMPARE(made, 1);
    QCOMPARE(first->objectName(), QStringLiteral("FrmTest"));
    QCOMPARE(registry.find(QStringLiteral("FrmTest")), first);
    QVERIFY(!registry.find(QStringLiteral("FrmOther")));
    // A factory that returns null registers nothing: open returns null and names() still holds
    // only FrmTest.
    QVERIFY(!registry.open(QStringLiteral("FrmOther"), [] { return static_cast<QWidget*>(nullptr); }));
    QCOMPARE(registry.names(), QStringList{QStringLiteral("FrmTest")});
    delete first;
    QVERIFY(!registry.find(QStringLiteral("FrmTest")));
    // The old window was deleted, so this open calls the factory again and reports created.
    QVERIFY(registry.open(QStringLiteral("FrmTest"), factory, &created));
    QVERIFY(created);
    // The reopened window has no owner and nothing else deletes it.
    delete registry.find(QStringLiteral("FrmTest"));
}

// close goes through the window's own closeEvent. A refusal leaves the window registered; an
// acceptance deletes it later.
void TstWindowRegistry::closesThroughTheWindowsOwnClosing()
{
    WindowRegistry registry;
    auto* window = static_cast<Window*>(registry.open(QStringLiteral("FrmTest"), [] { return new Window; }));
    window->show();
    window->refuse = true;
    QVERIFY(!registry.close(QStringLiteral("FrmTest")));
    QCOMPARE(window->closings, 1);
    QCOMPARE(registry.find(QStringLiteral("FrmTest")), window);

    window->refuse = false;
    // QPointer turns null once the deferred deletion has run.
    QPointer<QWidget> guard(window);
    QVERIFY(registry.close(QStringLiteral("FrmTest")));
    QCOMPARE(window->closings, 2);
    // The deletion is deferred, so QTRY keeps running the event loop until the pointer is cleared.
    QTRY_VERIFY(guard.isNull());  // closing unloads it
    QVERIFY(!registry.find(QStringLiteral("FrmTest")));
    // A name with nothing registered counts as closed.
    QVERIFY(registry.close(QStringLiteral("FrmTest")));  // nothing open: nothing to do
}

// A window given through add lives on the stack here; closing it must only hide it and keep it
// registered.
void TstWindowRegistry::addedWindowIsKeptOnClosing()
{
    WindowRegistry registry;
    Window main;
    registry.add(QStringLiteral("FrmMain"), &main);
    main.show();
    QVERIFY(registry.close(QStringLiteral("FrmMain")));
    // Runs pending deferred deletions at once, so the lookup below sees the registry after they
    // have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(registry.find(QStringLiteral("FrmMain")), &main);
    QVERIFY(main.isHidden());
    // ending starts false, and only beginEnding sets it.
    QVERIFY(!registry.ending());
    registry.beginEnding();
    QVERIFY(registry.ending());
}

// closeInOrder asks each named window in the order given, goes on past refusals and unknown names,
// and returns the refusers in the order it asked them.
void TstWindowRegistry::closesInOrderAndTellsWhichRefused()
{
    WindowRegistry registry;
    QStringList log;
    // Each QPointer becomes null when its window is deleted after an accepted close.
    QHash<QString, QPointer<Window>> windows;
    for (const QString& name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
        auto* window = static_cast<Window*>(registry.open(name, [] { return new Window; }));
        window->order = &log;
        window->show();
        windows.insert(name, window);
    }
    windows[QStringLiteral("B")]->refuse = true;
    windows[QStringLiteral("D")]->refuse = true;

    // A refusal stops nobody after it; a name with no window is passed over.
    const QStringList refused = registry.closeInOrder(
        {QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("gone"), QStringLiteral("B"), QStringLiteral("A")});
    // "gone" has no window, so it appears neither among the refusers nor in the log.
    QCOMPARE(refused, (QStringList{QStringLiteral("D"), QStringLiteral("B")}));
    QCOMPARE(log, (QStringList{QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    QTRY_VERIFY(windows[QStringLiteral("A")].isNull() && windows[QStringLiteral("C")].isNull());
    // Only the two refusers stay registered.
    QCOMPARE(registry.names(), (QStringList{QStringLiteral("B"), QStringLiteral("D")}));
    // B and D refused and are still alive, so the test deletes them by hand.
    delete windows[QStringLiteral("B")].data();
    delete windows[QStringLiteral("D")].data();
}

// closeAllExcept skips the names listed, asks owned windows before their owner, and returns false
// when any window refused.
void TstWindowRegistry::closeAllClosesOwnedWindowsFirstAndStopsAtARefusal()
{
    WindowRegistry registry;
    QStringList order;
    Window main;
    main.order = &order;
    registry.add(QStringLiteral("FrmMain"), &main);
    const auto open = [&](const QString& name, QWidget* owner) {
        // owner is captured by value, so each factory builds its window under the owner passed for
        // that call.
        auto* window = static_cast<Window*>(registry.open(name, [owner] { return new Window(owner); }));
        window->order = &order;
        window->show();
        return window;
    };
    // A owns B: B goes first, although A comes first by name.
    Window* a = open(QStringLiteral("A"), nullptr);
    open(QStringLiteral("B"), a);
    Window* c = open(QStringLiteral("C"), nullptr);
    c->refuse = true;

    // C refuses, so the call returns false. FrmMain is excepted and is never asked, which leaves
    // its closings at 0.
    QVERIFY(!registry.closeAllExcept({QStringLiteral("FrmMain")}));
    QCOMPARE(order, QStringList({QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")}));
    QCOMPARE(registry.find(QStringLiteral("C")), c);
    QCOMPARE(main.closings, 0);

    c->refuse = false;
    // With C now accepting, the call succeeds; once the deferred deletions run, only FrmMain
    // remains.
    QVERIFY(registry.closeAllExcept({QStringLiteral("FrmMain")}));
    QTRY_COMPARE(registry.names(), QStringList{QStringLiteral("FrmMain")});
}

QTEST_MAIN(TstWindowRegistry)
#include "tst_WindowRegistry.moc"
