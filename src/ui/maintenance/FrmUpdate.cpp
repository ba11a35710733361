/*
 * Shows a fixed-size, right-to-left, themed dialog with a title, help text and two buttons, and
 * runs one update check at a time on request. The check button creates an UpdateCheck owned by the
 * window. A non-null m_check stands for a check under way: it blocks a second start and keeps the
 * window busy. The window is busy with the wait title, a disabled check button and a wait cursor.
 * The check's finished signal brings its outcome to checked(). That releases the check and either
 * hands over to the download window or shows a message and clears the busy state.
 */
#include "FrmUpdate.h"

#include "Fonts.h"
#include "Placement.h"
#include "Progress.h"
#include "ThemePainting.h"
#include "Twips.h"
#include "UpdateVersion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

namespace Texts {
const QString kHelp = QStringLiteral("جهت به روز رساني نرم افزار ابتدا اتصال به اينترنت را چک کرده و سپس روي دکمه بررسي آپديت جديد کليک کنيد");
const QString kCheck = QStringLiteral("بررسي آپديت جديد");
const QString kExit = QStringLiteral("خروج");
const QString kWait = QStringLiteral("Please wait...");
const QString kNoConnection = QStringLiteral("ارتباط شما با اينترنت برقرار نمي باشد ");
const QString kNewest = QStringLiteral("شما آخرين ورژن نرم افزار را داريد  ");
const QString kMessageTitle = QStringLiteral("پيام");
}  // namespace Texts

// Design size and place on the screen, in twips.
constexpr int kWidth = 5580;
constexpr int kHeight = 2790;
constexpr int kLeft = 7085;
constexpr int kTop = 2745;

}  // namespace

FrmUpdate::FrmUpdate(std::shared_ptr<AppContext> context, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context))
{
    // kName is one of the names listed in ClosingOrder::kBeforeDownload.
    setObjectName(kName);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(UpdateVersion::titleLine());
    setFixedSize(twips(kWidth), twips(kHeight));
    buildControls();
    applyTheme();
}

// The panel fills the window with zero margins, so its themed background covers the whole client
// area.
void FrmUpdate::buildControls()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Resizer1"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panel);

    m_title = new QLabel(UpdateVersion::titleLine(), m_panel);
    m_title->setObjectName(QStringLiteral("Label1"));
    m_title->setFont(Fonts::font(Fonts::kMsSansSerif, 14, true));
    m_title->setAlignment(Qt::AlignCenter);

    m_help = new QLabel(Texts::kHelp, m_panel);
    m_help->setObjectName(QStringLiteral("Label2"));
    m_help->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    m_help->setLayoutDirection(Qt::RightToLeft);
    m_help->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_help->setWordWrap(true);

    m_checkButton = new QPushButton(Texts::kCheck, m_panel);
    m_checkButton->setObjectName(QStringLiteral("PBCheck"));
    m_checkButton->setFixedSize(twips(2055), twips(495));
    // As the default button, it is the one Enter presses.
    m_checkButton->setDefault(true);
    m_exitButton = new QPushButton(Texts::kExit, m_panel);
    m_exitButton->setObjectName(QStringLiteral("PBExit"));
    m_exitButton->setFixedSize(twips(1215), twips(495));
    for (QPushButton* button : {m_checkButton, m_exitButton})
        button->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    connect(m_checkButton, &QPushButton::clicked, this, &FrmUpdate::startCheck);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(twips(240), twips(120), twips(240), twips(180));
    layout->setSpacing(twips(90));
    layout->addWidget(m_title);
    layout->addWidget(m_help, 1);
    auto* buttons = new QHBoxLayout;
    // Right to left: the check first, then the exit.
    buttons->addStretch(1);
    buttons->addWidget(m_checkButton);
    buttons->addSpacing(twips(360));
    buttons->addWidget(m_exitButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
}

void FrmUpdate::applyTheme()
{
    const ThemeService& theme = *m_context->theme;
    ThemePainting::setBackground(m_panel, theme.colour(ThemeService::Role::Background));
    ThemePainting::setButton(m_checkButton, theme.colour(ThemeService::Role::BottomButtons));
    ThemePainting::setButton(m_exitButton, theme.colour(ThemeService::Role::BottomButtons));
    ThemePainting::setText(m_title, theme.colour(ThemeService::Role::Text));
    ThemePainting::setText(m_help, theme.colour(ThemeService::Role::Text));
}

void FrmUpdate::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only show events that the program itself causes place the window; spontaneous ones from the
    // window system, such as a restore, leave where the user put it.
    if (!event->spontaneous())
        Placement::place(this, parentWidget(), kLeft, kTop);
}

// A click while a check is pending does nothing. The signal is connected before start() is called.
// When start() refuses, the check is deleted at once and the no-connection message is shown
// without ever entering the busy state.
void FrmUpdate::startCheck()
{
    if (m_check)
        return;
    m_check = new UpdateCheck(m_context, this);
    connect(m_check, &UpdateCheck::finished, this, &FrmUpdate::checked);
    if (!m_check->start()) {
        delete m_check;
        m_check = nullptr;
        tell(Texts::kNoConnection);
        return;
    }
    // The busy state begins only once the check has really started.
    setBusy(true);
}

void FrmUpdate::checked(UpdateCheck::Outcome outcome)
{
    // deleteLater rather than delete, because this slot runs inside the check's own finished
    // emission.
    m_check->deleteLater();
    m_check = nullptr;
    switch (outcome) {
    case UpdateCheck::Outcome::Newer: {
        // This window gives way to the download window.
        const std::shared_ptr<AppContext> context = m_context;
        // The title and cursor are restored before the window closes.
        setBusy(false);
        close();
        Progress::present(context);
        break;
    }
    case UpdateCheck::Outcome::NotNewer:
        tell(Texts::kNewest);
        break;
    case UpdateCheck::Outcome::NoConnection:
        tell(Texts::kNoConnection);
        break;
    }
}

void FrmUpdate::tell(const QString& text)
{
    // The busy state clears only after the message call returns, so the check button stays
    // disabled until then.
    m_context->dialogs->message(this, text, Texts::kMessageTitle, Dialogs::Icon::Information);
    setBusy(false);
}

void FrmUpdate::setBusy(bool busy)
{
    // Only the check button is disabled; the exit button stays usable, so the window can be closed
    // while waiting.
    setWindowTitle(busy ? Texts::kWait : UpdateVersion::titleLine());
    m_checkButton->setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}
