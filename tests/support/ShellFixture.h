/*
 * Sets up a test environment and its main window, and tears them down in order: top-level windows
 * in the registry first, then the main window, then the environment.
 */
#pragma once

#include "FrmMain.h"
#include "TestEnv.h"
#include "ThemePainting.h"
#include "WindowsColour.h"

#include <QAbstractButton>
#include <QTest>

#include <memory>

// A fresh program with its main window shown; windows the main window does not own
// (the exit question, a backup window) are deleted with the fixture.
struct ShellFixture {
    std::unique_ptr<TestEnv> env = std::make_unique<TestEnv>();
    std::unique_ptr<FrmMain> main;
    int updateChecks = 0;

    ShellFixture()
    {
        // When the environment failed, main stays null and the destructor skips its cleanup too.
        if (!env->ok())
            return;
        main = std::make_unique<FrmMain>(env->context);
        // The update check only counts its calls, so a test can see how often the window asked.
        main->setUpdateCheck([this] { ++updateChecks; });
        main->show();
    }

    ~ShellFixture()
    {
        if (!env->ok())
            return;
        for (const QString& name : env->context->windows->names()) {
            QWidget* window = env->context->windows->find(name);
            // Windows with a parent go with that parent; only top-level ones other than main are
            // deleted here.
            if (window && window != main.get() && !window->parent())
                delete window;
        }
        main.reset();
    }

    WindowRegistry& windows() const { return *env->context->windows; }

    template <class W = QWidget>
    W* child(const QString& name) const
    {
        return main->findChild<W*>(name);
    }

    void click(QWidget* window, const QString& buttonName) const
    {
        auto* button = window->findChild<QAbstractButton*>(buttonName);
        // On failure QVERIFY2 records it and returns from click before the button is used.
        QVERIFY2(button, qPrintable(buttonName));
        button->click();
    }

    void store(const ThemeColourValues& colours) const
    {
        QVERIFY(env->db().settings().saveColours(colours).ok());
    }

    ThemeColourValues stored() const
    {
        const auto settings = env->db().settings().load();
        return settings.ok() ? settings->colours : ThemeColourValues{};
    }
};

inline QColor paint(qint32 windowsColour)
{
    return WindowsColour::toQColor(windowsColour);
}
