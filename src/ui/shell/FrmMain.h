#pragma once

#include "AppContext.h"

#include <QMainWindow>

#include <memory>

class QLabel;

// The main window: the clinic's name over the program's work area.
class FrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

private:
    void loadClinicName();

    std::shared_ptr<AppContext> m_context;
    QLabel* m_clinicName = nullptr;
};
