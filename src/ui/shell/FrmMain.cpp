/*
 * The main window: a toolbar of nine buttons built from one table, a band with the clinic name,
 * two titles and a bottom hint bar. A button press finds the opener given through setOpener, opens
 * or reuses its window through the context's window registry and, for modal windows, watches their
 * hiding to re-read the theme. applyTheme reads the settings and hands the colours to
 * ThemeService; its reloaded signal repaints every role, roleChanged repaints one role live. load
 * and unload pair up around m_loaded, the update timer and the saved geometry that bringBack
 * restores; closing asks the exit question unless ending has begun.
 */
#include "FrmMain.h"

#include "FrmExit.h"
#include "Fonts.h"
#include "Placement.h"
#include "ThemePainting.h"
#include "Twips.h"
#include "WindowOpeners.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Action = FrmMain::Action;
using Role = ThemeService::Role;

// The window's texts.
namespace Texts {
const QString kSubtitle = QStringLiteral("پرسشنامه نوجوانان");
const QString kTitle = QStringLiteral("TORV");
const QString kCountFailed = QStringLiteral("تعداد آزمودني ها خوانده نشد:");
}  // namespace Texts

// The toolbar, right to left: what each button says and hints, and how its window is shown.
enum class Shown { Modeless, Modal, ModelessHidingMain };

// One toolbar entry: its action, object name, caption, hover hint, standard picture, width in
// twips, the registry name of its window, how that window is shown and whether an examinee must
// exist first.
struct ToolbarButton {
    Action action;
    const char* objectName;
    QString caption;
    QString hint;  // empty: the button leaves the hint bar as it is
    QStyle::StandardPixmap picture;
    // Exit is narrower, 1095 against 1305 twips for the others.
    int widthTwips;
    QString windowName;
    Shown shown;
    // When true, press opens nothing until the examinee count is above zero.
    bool needsExaminee;
};

const QList<ToolbarButton>& toolbar()
{
    // Listed in layout order; with the right-to-left direction the first entry stands at the right
    // end.
    static const QList<ToolbarButton> buttons = {
        {Action::Register, "PushButtonNew", QStringLiteral("آزمودني ها"),
         QStringLiteral("در اين قسمت اطلاعات آزمودني ها را وارد و تست را اجرا مي كنيد"),
         QStyle::SP_FileDialogDetailedView, 1305, QStringLiteral("FrmAnmeldumg"), Shown::Modeless, false},
        {Action::Results, "PushButtonResaltat", QStringLiteral("نتيجه تست"),
         QStringLiteral("در اين قسمت مي توانيد نتيجه آزمون را مشاهده مي كنيد"), QStyle::SP_FileDialogInfoView, 1305,
         QStringLiteral("FrmResaltat"), Shown::Modal, true},
        {Action::AnswerSheet, "PushButtonPasoch", QStringLiteral("پاسخنامه"),
         QStringLiteral("در اين قسمت مي توانيد پاسخ داده شده به سوالات را وارد كنيد"),
         QStyle::SP_FileDialogContentsView, 1305, QStringLiteral("FrmPasoch"), Shown::Modal, true},
        {Action::File, "PBFile", QStringLiteral("فايل آزمودني"), QString(), QStyle::SP_DirIcon, 1305,
         QStringLiteral("FrmFile"), Shown::Modal, true},
        {Action::Setting, "PushButtonSetting", QStringLiteral("تنظيمات"),
         QStringLiteral("در اين قسمت مي توانيد اطلاعات مركز و تنظيمات خود را وارد كنيد"),
         QStyle::SP_FileDialogListView, 1305, QStringLiteral("FrmSetting"), Shown::Modal, false},
        {Action::Update, "PushButtonUpdate", QStringLiteral("بروزرساني"),
         QStringLiteral("در اين قسمت مي توانيد جهت بروزرساني نرم افزار اقدام كنيد"), QStyle::SP_BrowserReload, 1305,
         QStringLiteral("FrmUpdate"), Shown::Modal, false},
        {Action::Backup, "PushButtonBackup", QStringLiteral("پشتيبانگيري"), QString(), QStyle::SP_DialogSaveButton, 1305,
         QStringLiteral("Frmbackup"), Shown::ModelessHidingMain, false},
        {Action::Exit, "PushButtonExit", QStringLiteral("خروج"),
         QStringLiteral("براي خروج از نرم افزار كليك روي اين دكمه كنيد"), QStyle::SP_DialogCloseButton, 1095,
         FrmExit::kName, Shown::Modeless, false},
        {Action::About, "PushButtonAbout", QStringLiteral("درباره ما"), QString(), QStyle::SP_MessageBoxInformation,
         1305, QStringLiteral("frmAbout"), Shown::Modal, false},
    };
    return buttons;
}

const ToolbarButton& buttonOf(Action action)
{
    for (const ToolbarButton& b : toolbar()) {
        if (b.action == action)
            return b;
    }
    // Every Action must have an entry above; an action without one has undefined behaviour here.
    Q_UNREACHABLE();
}

// Every toolbar picture is drawn at this size, whatever sizes the desktop's style offers, so
// the nine captions stand on one line.
constexpr QSize kPictureSize(32, 32);

QIcon toolbarPicture(const QStyle* style, QStyle::StandardPixmap which)
{
    // Asked for at device pixel ratio 1.0; a style may still hand back a smaller picture.
    QPixmap picture = style->standardIcon(which).pixmap(kPictureSize, 1.0);
    if (picture.size() != kPictureSize)
        picture = picture.scaled(kPictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(picture);
}

// Design heights of the strips and tops of the two titles, in twips.
constexpr int kTopBarHeight = 1770;
constexpr int kBandHeight = 1215;
constexpr int kBottomBarHeight = 1050;
constexpr int kTitleTop = 6345;
constexpr int kTitleHeight = 1410;
constexpr int kSubtitleTop = 7560;

}  // namespace

FrmMain::FrmMain(std::shared_ptr<AppContext> context, QWidget* parent)
    : QMainWindow(parent), m_context(std::move(context))
{
    setObjectName(kName);
    setWindowTitle(QString());
    setLayoutDirection(Qt::RightToLeft);
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTopBar());
    layout->addWidget(buildBand());
    layout->addStretch(1);
    layout->addWidget(buildBottomBar());
    buildTitles(central);
    setCentralWidget(central);
    resize(twips(15120), twips(10395));

    // Single-shot: load starts it and unload stops it, so the update check runs at most once per
    // load, after the configured interval.
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(m_context->intervals.updateCheck);
    connect(&m_updateTimer, &QTimer::timeout, this, [this] {
        if (m_updateCheck)
            m_updateCheck();
    });
    // A full reload repaints every role; a single live change repaints only its own targets.
    connect(m_context->theme.get(), &ThemeService::reloaded, this, &FrmMain::paintAll);
    connect(m_context->theme.get(), &ThemeService::roleChanged, this,
            [this](ThemeService::Role role) { paintRole(role, true); });

    // Registered before the openers are installed and before load, so anything looking the window
    // up during them finds it.
    m_context->windows->add(kName, this);
    WindowOpeners::install(*this);
    load();
    applyTheme();
}

QWidget* FrmMain::buildTopBar()
{
    m_topBar = new QWidget(this);
    m_topBar->setObjectName(QStringLiteral("Resizer1"));
    m_topBar->setFixedHeight(twips(kTopBarHeight));
    m_topBar->setMouseTracking(true);
    // The bar and each button are watched so hovering can set or clear the hint.
    m_topBar->installEventFilter(this);
    auto* row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(2);
    for (const ToolbarButton& entry : toolbar()) {
        auto* button = new QToolButton(m_topBar);
        button->setObjectName(QString::fromLatin1(entry.objectName));
        button->setText(entry.caption);
        button->setIcon(toolbarPicture(style(), entry.picture));
        button->setIconSize(kPictureSize);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFont(Fonts::font(Fonts::kNazanin, 11, true));
        button->setFixedSize(twips(entry.widthTwips), twips(1335));
        button->installEventFilter(this);
        const Action action = entry.action;
        // The action is captured by value, so each button keeps its own after the loop.
        connect(button, &QToolButton::clicked, this, [this, action] { press(action); });
        m_hints.insert(button, entry.hint);
        m_buttons << button;
        row->addWidget(button);
    }
    row->addStretch(1);
    return m_topBar;
}

QWidget* FrmMain::buildBand()
{
    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("Resizer3"));
    m_band->setFixedHeight(twips(kBandHeight));
    auto* box = new QHBoxLayout(m_band);
    m_clinicName = new QLabel(m_band);
    m_clinicName->setObjectName(QStringLiteral("Label1"));
    m_clinicName->setAlignment(Qt::AlignCenter);
    m_clinicName->setFont(Fonts::font(Fonts::kNazanin, 24, true));
    box->addWidget(m_clinicName);
    return m_band;
}

QWidget* FrmMain::buildBottomBar()
{
    m_bottomBar = new QWidget(this);
    m_bottomBar->setObjectName(QStringLiteral("Resizer2"));
    m_bottomBar->setFixedHeight(twips(kBottomBarHeight));
    auto* box = new QHBoxLayout(m_bottomBar);
    box->setContentsMargins(0, 0, 0, 0);
    m_hintBar = new QLineEdit(m_bottomBar);
    m_hintBar->setObjectName(QStringLiteral("FlatEdit1"));
    m_hintBar->setReadOnly(true);
    m_hintBar->setFrame(false);
    m_hintBar->setFocusPolicy(Qt::NoFocus);
    m_hintBar->setAlignment(Qt::AlignCenter);
    m_hintBar->setFont(Fonts::font(Fonts::kNazanin, 14, true));
    m_hintBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    box->addWidget(m_hintBar);
    return m_bottomBar;
}

void FrmMain::buildTitles(QWidget* central)
{
    m_title = new QLabel(Texts::kTitle, central);
    m_title->setObjectName(QStringLiteral("Label4"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Fonts::font(Fonts::kCooperBlack, 72));
    m_subtitle = new QLabel(Texts::kSubtitle, central);
    m_subtitle->setObjectName(QStringLiteral("Label3"));
    m_subtitle->setAlignment(Qt::AlignCenter);
    m_subtitle->setFont(Fonts::font(Fonts::kNazanin, 48, true));
    // Under the strips, should the window be made smaller than its design.
    m_subtitle->lower();
    m_title->lower();
}

void FrmMain::placeTitles()
{
    // Full width from the left edge, so the centred captions stay centred as the window changes.
    const int width = centralWidget()->width();
    // Twips tops keep the design position; heights follow each label's own size, and the title
    // never goes below its design height.
    m_subtitle->setGeometry(0, twips(kSubtitleTop), width, m_subtitle->sizeHint().height());
    m_title->setGeometry(0, twips(kTitleTop), width, std::max(twips(kTitleHeight), m_title->sizeHint().height()));
}

void FrmMain::setOpener(Action action, Opener opener)
{
    m_openers.insert(action, std::move(opener));
}

void FrmMain::setUpdateCheck(std::function<void()> check)
{
    m_updateCheck = std::move(check);
}

QString FrmMain::windowName(Action action)
{
    return buttonOf(action).windowName;
}

void FrmMain::load()
{
    const auto settings = m_context->userDb->settings().load();
    // A failed read shows no name but still starts the timer and counts as loaded.
    m_clinicName->setText(settings.ok() ? settings->clinic.name : QString());
    m_updateTimer.start();
    m_loaded = true;
}

void FrmMain::unload()
{
    // Kept for bringBack, which puts the window back where it stood.
    m_lastGeometry = saveGeometry();
    m_updateTimer.stop();
    m_loaded = false;
}

void FrmMain::applyTheme()
{
    // The clinic name is read with the theme: the settings window may have changed either.
    // A failed read keeps the name and colours shown; reloaded() repaints on success.
    const auto settings = m_context->userDb->settings().load();
    if (!settings.ok())
        return;
    m_clinicName->setText(settings->clinic.name);
    m_context->theme->takeStored(settings->colours);
}

void FrmMain::paintAll()
{
    // live is false, so the bottom bar and the two titles are painted too.
    for (int i = 0; i < ThemeService::kRoleCount; ++i)
        paintRole(ThemeService::roleAt(i), false);
}

void FrmMain::paintRole(Role role, bool live)
{
    const QColor colour = m_context->theme->colour(role);
    switch (role) {
    case Role::TopBar:
        ThemePainting::setBackground(m_topBar, colour);
        break;
    case Role::TopButtons:
        for (QToolButton* button : std::as_const(m_buttons))
            ThemePainting::setButton(button, colour);
        break;
    case Role::Background:
        ThemePainting::setBackground(this, colour);
        ThemePainting::setBackground(m_band, colour);
        break;
    case Role::BottomBar:
        ThemePainting::setBase(m_hintBar, colour);
        // The bar behind the hint box follows only at the next full read of the theme.
        if (!live)
            ThemePainting::setBackground(m_bottomBar, colour);
        break;
    case Role::BottomButtons:
        // Only other windows' buttons take it, from the theme service.
        break;
    case Role::Text:
        ThemePainting::setText(m_clinicName, colour);
        if (!live) {
            ThemePainting::setText(m_subtitle, colour);
            ThemePainting::setText(m_title, colour);
        }
        break;
    }
}

void FrmMain::press(Action action)
{
    if (action == Action::Exit) {
        openExitQuestion();
        return;
    }
    const ToolbarButton& entry = buttonOf(action);
    const auto opener = m_openers.constFind(action);
    // An action without an opener, or with an empty one, does nothing.
    if (opener == m_openers.cend() || !*opener)
        return;
    // A failed count shows the failure and opens nothing, as does a count of zero.
    if (entry.needsExaminee && !registerHasExaminee())
        return;
    // With no owner the backup window stays up while the main window is hidden below.
    QWidget* owner = entry.shown == Shown::ModelessHidingMain ? nullptr : this;
    bool created = false;
    // The registry reuses an open window of that name; created tells whether the opener built a
    // new one.
    QWidget* window = m_context->windows->open(
        entry.windowName, [&] { return (*opener)(m_context, owner); }, &created);
    if (!window)
        return;
    // Only a newly built child widget is turned into a top-level window.
    if (created && !window->isWindow())
        window->setWindowFlag(Qt::Window, true);
    // Modality and the hide watch are set once, on creation; a reused window keeps them.
    if (created && entry.shown == Shown::Modal)
        presentModal(window);
    window->show();
    window->raise();
    window->activateWindow();
    // The main window unloads and hides only after the new window is shown.
    if (entry.shown == Shown::ModelessHidingMain)
        unloadQuietly();
}

bool FrmMain::registerHasExaminee()
{
    const auto count = m_context->userDb->examinees().count();
    if (!count.ok()) {
        m_context->dialogs->failure(this, Texts::kCountFailed, count.error());
        return false;
    }
    return count.value() > 0;
}

void FrmMain::presentModal(QWidget* window)
{
    // Modal without a nested event loop; the theme is read again as soon as it goes away.
    window->setWindowModality(Qt::ApplicationModal);
    window->installEventFilter(this);
}

void FrmMain::openExitQuestion()
{
    // An open question is reused rather than built twice.
    QWidget* question = m_context->windows->open(FrmExit::kName, [this] { return new FrmExit(m_context, this); });
    question->show();
    question->raise();
    question->activateWindow();
    // Disabled until bringBack, so the toolbar cannot be used while the question is up.
    setEnabled(false);
}

void FrmMain::bringBack()
{
    // A hidden window gets showEvent on show(), which loads and re-reads the theme; a shown one
    // does not, so bringBack re-reads the theme itself.
    const bool wasShown = !isHidden();
    // Where it stood when it went away, whatever the window manager would choose now.
    if (!wasShown && !m_lastGeometry.isEmpty())
        restoreGeometry(m_lastGeometry);
    show();
    setEnabled(true);
    raise();
    activateWindow();
    if (wasShown)
        applyTheme();
}

void FrmMain::unloadQuietly()
{
    unload();
    hide();
}

void FrmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    Placement::place(this, nullptr);
    // After unloadQuietly or a close, the window loads again when shown.
    if (!m_loaded)
        load();
    applyTheme();
    placeTitles();
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    // Once ending has begun the window closes without asking.
    if (m_context->windows->ending()) {
        unload();
        event->accept();
        return;
    }
    if (QWidget* question = m_context->windows->find(FrmExit::kName)) {
        // Already asked: keep the window and point at the question.
        event->ignore();
        question->raise();
        question->activateWindow();
        return;
    }
    // The close box hides the main window and leaves the question up on its own; "خير" brings it
    // back.
    openExitQuestion();
    unload();
    event->accept();
}

void FrmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Coming back to the front re-reads the theme and clinic name, which the settings window may
    // have changed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        applyTheme();
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    placeTitles();
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_topBar) {
        // The bare top bar, outside the buttons, clears the hint.
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove)
            m_hintBar->clear();
    } else if (event->type() == QEvent::Enter) {
        // qobject_cast gives null for anything that is not a tool button, and null is never a key
        // in m_hints.
        const auto hint = m_hints.constFind(qobject_cast<QToolButton*>(watched));
        if (hint != m_hints.cend() && !hint->isEmpty())
            m_hintBar->setText(*hint);
    } else if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()) {
        // Only the modal windows opened from the toolbar are watched as windows.
        applyTheme();
    }
    return QMainWindow::eventFilter(watched, event);
}
