#pragma once

#include "AppContext.h"
#include "SettingsRepository.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The settings window's tab "مشخصات كلينيك": the clinic's name, address and contacts, the
// print-logo switch and the logo picture.
class SettingsClinicTab : public QWidget {
    Q_OBJECT
public:
    explicit SettingsClinicTab(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    // The seven contacts, each followed by CR LF when not empty; nothing is trimmed.
    static QString contactBlock(const ClinicDetails& clinic);

    // The print-logo switch as it stands now (the reports print the logo when it is on).
    bool printLogo() const;

    // Sets the switch's caption from its value; the settings window calls it at each activation.
    void updateLogoCaption();

private:
    void buildUi();
    void load();
    void loadLogoPicture();
    ClinicDetails details() const;
    void save();
    void chooseLogo();
    void logoFailed(const QString& detail);

    std::shared_ptr<AppContext> m_context;
    // Index as in the field table: 0 name, 1 address, 3 to 9 the contacts; 2 is unused.
    std::array<QLineEdit*, 10> m_fields{};
    QCheckBox* m_printLogo = nullptr;
    QLabel* m_logo = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_chooseLogo = nullptr;
};
