#pragma once

#include "AppContext.h"
#include "MainWindow.h"
#include "ThemeService.h"

#include <QHash>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

// The main window: the toolbar that opens every other window, the clinic's name, the
// program's name and the hint bar. It carries the colour theme, and it is hidden rather than
// destroyed when closed, so that the exit question it opened outlives it.
class FrmMain : public QMainWindow, public MainWindow::Base {
    Q_OBJECT
public:
    // The toolbar buttons, right to left.
    enum class Action { Register, Results, AnswerSheet, File, Setting, Update, Backup, Exit, About };

    // Makes the window of a button. owner is the main window, or nullptr for a window that
    // must stay up while the main window is hidden (backup). Returning nullptr shows nothing.
    using Opener = std::function<QWidget*(const std::shared_ptr<AppContext>& context, QWidget* owner)>;

    static inline const QString kName = MainWindow::kName;

    explicit FrmMain(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    // A button whose window has no opener does nothing when clicked.
    void setOpener(Action action, Opener opener);
    // Run once, a while after each load of the window.
    void setUpdateCheck(std::function<void()> check);

    const std::shared_ptr<AppContext>& context() const { return m_context; }

    // The registry name of a button's window.
    static QString windowName(Action action);

    // Shows the window again (loading it anew when it had been closed), enabled and themed.
    void bringBack() override;
    // Hides the window without the exit question, for a window that brings it back itself.
    void unloadQuietly();
    // The exit question, modeless, with this window disabled meanwhile.
    void openExitQuestion();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildTopBar();
    QWidget* buildBand();
    QWidget* buildBottomBar();
    void buildTitles(QWidget* central);
    void placeTitles();

    void load();
    void unload();
    void applyTheme();
    void paintAll();
    void paintRole(ThemeService::Role role, bool live);

    void press(Action action);
    bool registerHasExaminee();
    void presentModal(QWidget* window);

    std::shared_ptr<AppContext> m_context;
    QHash<Action, Opener> m_openers;
    std::function<void()> m_updateCheck;
    QTimer m_updateTimer;
    bool m_loaded = false;
    QByteArray m_lastGeometry;       // where it stood when it last went away

    QWidget* m_topBar = nullptr;     // Resizer1
    QWidget* m_band = nullptr;       // Resizer3
    QWidget* m_bottomBar = nullptr;  // Resizer2
    QLineEdit* m_hintBar = nullptr;  // FlatEdit1
    QLabel* m_clinicName = nullptr;  // Label1
    QLabel* m_subtitle = nullptr;    // Label3
    QLabel* m_title = nullptr;       // Label4
    QHash<QToolButton*, QString> m_hints;
    QList<QToolButton*> m_buttons;
};
