#pragma once

#include "AppContext.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class FrmMain;
class QLabel;
class QPushButton;

// The exit question. It is a window of its own, not a child of the main window, because the
// main window's close box hides the main window while the question stays up.
class FrmExit : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("FrmExit");

    FrmExit(std::shared_ptr<AppContext> context, FrmMain* main);

    // "بلي": the program ends in order, so windows that store on closing still store.
    void answerYes();
    // "خير": the main window comes back, then the question goes.
    void answerNo();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyTheme();

    std::shared_ptr<AppContext> m_context;
    QPointer<FrmMain> m_main;
    bool m_answered = false;
    QWidget* m_panel = nullptr;
    QLabel* m_question = nullptr;
};
