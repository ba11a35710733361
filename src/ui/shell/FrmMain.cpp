#include "FrmMain.h"

#include "AppInfo.h"
#include "Fonts.h"

#include <QLabel>
#include <QVBoxLayout>

FrmMain::FrmMain(std::shared_ptr<AppContext> context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(AppInfo::kTitle);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_clinicName = new QLabel(central);
    m_clinicName->setObjectName(QStringLiteral("Label1"));
    m_clinicName->setAlignment(Qt::AlignCenter);
    m_clinicName->setFont(Fonts::font(Fonts::kNazanin, 20, true));
    layout->addWidget(m_clinicName);
    layout->addStretch();
    setCentralWidget(central);
    resize(1024, 700);
    loadClinicName();
}

void FrmMain::loadClinicName()
{
    const auto settings = m_context->userDb->settings().load();
    m_clinicName->setText(settings.ok() ? settings->clinic.name : QString());
}
