#pragma once

#include "AppContext.h"
#include "UpdateCheck.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;

// The update window: asks the update host on request whether a newer version exists, and
// either says that this one is the newest, says that the host cannot be reached, or gives
// way to the download window. The window stays usable to close while it waits.
class FrmUpdate : public QDialog {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("FrmUpdate");

    explicit FrmUpdate(std::shared_ptr<AppContext> context, QWidget* owner = nullptr);

    // True while the host has been asked and has not answered.
    bool checking() const { return m_check != nullptr; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void applyTheme();

    void startCheck();
    void checked(UpdateCheck::Outcome outcome);
    void setBusy(bool busy);
    void tell(const QString& text);

    std::shared_ptr<AppContext> m_context;
    UpdateCheck* m_check = nullptr;

    QWidget* m_panel = nullptr;            // Resizer1
    QLabel* m_title = nullptr;             // Label1
    QLabel* m_help = nullptr;              // Label2
    QPushButton* m_checkButton = nullptr;  // PBCheck
    QPushButton* m_exitButton = nullptr;   // PBExit
};
