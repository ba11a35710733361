#pragma once

#include "AppContext.h"
#include "ThemeService.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

// The settings window: colour theme, clinic details and item texts, one tab each.
// A colour change shows at once here and in the main window, and is stored at once.
class FrmSetting : public QDialog {
    Q_OBJECT
public:
    explicit FrmSetting(std::shared_ptr<AppContext> context, QWidget* owner = nullptr);

    // Role index 0 (T1) to 5 (T6).
    void chooseColour(int role);
    void setBlack(int role);
    // Preset 1 to 4.
    void applyPreset(int preset);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* createColourPage();
    QWidget* createClinicPage();
    QWidget* createItemPage();
    QWidget* createBottomBar();

    // Puts colours live and stores them; a failed store is shown and undone.
    void changeColours(const ThemeColourValues& values, qint32 sampleBackground, bool allRoles);
    void paintLabels();
    void paintOwnTargets();

    std::shared_ptr<AppContext> m_context;
    QWidget* m_mainPanel = nullptr;    // Resizer1
    QWidget* m_bottomBar = nullptr;    // Resizer2
    QPushButton* m_close = nullptr;    // PushButtonExit
    QTabWidget* m_tabs = nullptr;      // TabControl1
    std::array<QLabel*, ThemeService::kRoleCount> m_labels{};
    qint32 m_sampleBackground;         // behind the text colour; shown, never stored
};
