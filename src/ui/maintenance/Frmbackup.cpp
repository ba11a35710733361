/*
 * Backs up the user database to a chosen file and restores it from one, in a window that locks
 * itself while the work runs. Both paths share one engine: runInSteps keeps a step and a
 * continuation, and a zero-interval timer calls the step until it reports done. A backup is one
 * BackupCopy. A restore first stages and checks the chosen file (RestoreStage) and rebuilds it on
 * a worker thread. It then closes the other windows, copies the current database into the backup
 * folder under a free numbered name, and finally installs the staged file. m_copying locks the
 * buttons and path boxes and refuses closing from the first step until endCopying().
 */
#include "Frmbackup.h"

#include "AppInfo.h"
#include "BackupCopy.h"
#include "BackupName.h"
#include "BoxTitles.h"
#include "Fonts.h"
#include "Isolate.h"
#include "MainWindow.h"
#include "Placement.h"
#include "RestoreStage.h"
#include "SystemPath.h"
#include "ThemePainting.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

namespace Texts {
const QString kCaption = QStringLiteral("Back up ...  Reastor");
const QString kBackup = QStringLiteral("BACKUP");
const QString kRestore = QStringLiteral("REASTOR");
const QString kPick = QStringLiteral("---");
const QString kHelp = QStringLiteral("راهنما");
const QString kExit = QStringLiteral("خروج");
const QString kClose = QStringLiteral("بستن");

const QStringList kHelpLines = {
    QStringLiteral("اين قسمت از برنامه جهت پشتيبان گيري و برگرداندن برنامه "),
    QStringLiteral("به حالت قبلي باستفاده از فايل پشتيبان مي باشد و روش "),
    QStringLiteral("کار به اين صورت مي باشد که ابتدا بايد روي دکمه کنار بکاپ "),
    QStringLiteral("کليک کرده دريچه اي باز مي شود بعد محلي که بکاپ را مي "),
    QStringLiteral("خواهيم ذخيره نماييم مشخص مي کنيم و روي دکمه ذخيره "),
    QStringLiteral("کليک مي کنيم دريچه بسته ميشود بعد رويدکمه بکاپ "),
    QStringLiteral("کليک مي کنيم تا پيغام نسخه پشتيبان تهيه گرديد نمايان "),
    QStringLiteral("گردد "),
    QStringLiteral("سعي کنيد هر ازگاهي از برنامه خود بکاپ گيري کرده تا در "),
    QStringLiteral("صورتي که برنامه دچار مشکل کردد و يا نياز به تعويض "),
    QStringLiteral("ويندوز داشتيد پس از نصب مجدد برنامه بتوانيد اطلاعات "),
    QStringLiteral("خود را به حالت قبل برگردانيد توجه: در صورتيکه نياز به "),
    QStringLiteral("تعويض ويندوز داريد فايل پشتيبان از برنامه خود تهيه نموده و "),
    QStringLiteral("آنرا در محلي غير از درايوي که ويندوز را در آن نصب مي کنيد "),
    QStringLiteral("ذخيره نماييد و پس از نصب ويندوز آنرا بازيابي نماييد روش "),
    QStringLiteral("بازيابي کردن اطلاعات ابتدا روي دکمه کنار رستور کليک "),
    QStringLiteral("کرده دريچه اي باز مي شود آخرين فايل پشتيباني را که "),
    QStringLiteral("ذخيره نموده ايد انتخاب کرده روي اوپن کليک کرده سپس "),
    QStringLiteral("روي دکمه رستور کليک نماييد دريچه اي باز مي شود که آيا "),
    QStringLiteral("ميخواهيد اطلاعات را بازيابي کنيد  روي بله کليک کنيد تا "),
    QStringLiteral("پيغام بازيابي اطلاعات انجام شد نمايان گردد موفق و پيروز "),
    QStringLiteral("باشيد"),
};

// The filter matches the extension in any letter case; its pattern is not shown.
const QString kFilter = QStringLiteral("Database Backup (*.[Tt][Oo][Rr][Vv])");

const QString kEmptyTarget = QStringLiteral("لطفا مسير تهيه نسخه پشتيبان را وارد کنيد");
const QString kReplace =
    QStringLiteral("فايل پشتيباني با اين نام قبلا ايجاد شده آيا ميخواهيد اين فايل را جايگزين کنيد؟");
const QString kBackupDone = QStringLiteral("نسخه پشتيبان تهيه گرديد");
const QString kBackupRefused = QStringLiteral("عدم موفقيت در تهيه نسخه پشتيبان");
const QString kEmptySource = QStringLiteral("لطفا مسير فايل مربوطه را وارد کنيد");
const QString kRestoreQuestion = QStringLiteral("آيا ميخواهيد اطلاعات را بازيابي کنيد؟");
const QString kRestoreDone = QStringLiteral("بازيابي اطلاعات انجام شد");
const QString kRestoreRefused = QStringLiteral("عدم موفقيت در بازيابي اطلاعات ");
const QString kCopyFailed = QStringLiteral("اشکال در ايجاد نسخه پشتيباني");
const QString kCloseOthers = QStringLiteral("تمامي فرم ها را ببندبد به جز فرم اصلي و اين پنجره");
const QString kWindowStayed = QStringLiteral("پنجره اي از برنامه بسته نشد و اطلاعات بازيابي نشد. ");
// %1 receives the folder path, kept left to right, in native separators.
const QString kNoBackupFolder = QStringLiteral("پوشه پشتيبان ساخته نشد: %1");

const QString kEnglishErrorTitle = QStringLiteral("Error");
}  // namespace Texts

// Design places in twips: left, top, width, height.
struct Place {
    int left, top, width, height;
    // Each design value is converted with twips() separately.
    QRect rect() const { return {twips(left), twips(top), twips(width), twips(height)}; }
};

constexpr int kInnerWidth = 7740;
constexpr int kInnerHeight = 3360;
// The help panel is built elsewhere and moved here each time it is shown.
constexpr Place kHelpPanelShown = {885, 30, 5535, 3180};

}  // namespace

// The date text is fixed when the window opens, while the tick refreshes only the time text. A
// default name therefore joins the opening date with the latest time. With interval 0, the stepper
// fires on every turn of the event loop, so work proceeds in small steps without freezing the
// window.
Frmbackup::Frmbackup(std::shared_ptr<AppContext> context, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::WindowMinimizeButtonHint),
      m_context(std::move(context))
{
    setObjectName(kName);
    setWindowTitle(Texts::kCaption);
    setLayoutDirection(Qt::RightToLeft);
    setFixedSize(twips(kInnerWidth), twips(kInnerHeight));
    buildWidgets();
    buildHelpPanel();
    applyTheme();

    const QDateTime now = m_context->clock->now();
    m_dateText = BackupName::dateText(now);
    m_timeText = BackupName::timeText(now.time());
    m_tick.setInterval(m_context->intervals.tick);
    connect(&m_tick, &QTimer::timeout, this, &Frmbackup::readClock);
    m_tick.start();
    m_stepper.setInterval(0);
    connect(&m_stepper, &QTimer::timeout, this, &Frmbackup::runStep);
    // Kept as a member so the worker thread gets its own copy of the rebuild function.
    m_rebuild = [](RestoreStage& stage) { return stage.rebuild(); };
}

// The worker holds a raw pointer to the stage and writes m_rebuilt, so it must end before this
// window's members do.
Frmbackup::~Frmbackup()
{
    // The worker uses the stage, which goes with this window.
    if (m_worker)
        m_worker->wait();
}

void Frmbackup::buildWidgets()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Resizer1"));
    m_panel->setGeometry(rect());

    const auto pathBox = [this](const char* objectName, const Place& place) {
        auto* box = new QLineEdit(m_panel);
        box->setObjectName(QString::fromLatin1(objectName));
        box->setGeometry(place.rect());
        // Paths read left to right, whatever the window's direction.
        box->setLayoutDirection(Qt::LeftToRight);
        return box;
    };
    // m_target is the backup destination and m_source is the restore file.
    m_target = pathBox("Text1", {555, 735, 4815, 375});
    m_source = pathBox("Text2", {555, 1935, 4815, 375});

    // Every button goes through addButton into m_buttons, so setCopying can disable all of them at
    // once.
    connect(addButton(m_panel, "b1", Texts::kPick, 5475, 735, 495, 495, false), &QPushButton::clicked, this,
            &Frmbackup::pickTarget);
    connect(addButton(m_panel, "VisualButtonEx2", Texts::kBackup, 6075, 615, 1215, 735, false),
            &QPushButton::clicked, this, &Frmbackup::backup);
    connect(addButton(m_panel, "b2", Texts::kPick, 5475, 1935, 495, 495, false), &QPushButton::clicked, this,
            &Frmbackup::pickSource);
    connect(addButton(m_panel, "VisualButtonEx3", Texts::kRestore, 6090, 1815, 1215, 735, false),
            &QPushButton::clicked, this, &Frmbackup::restore);
    connect(addButton(m_panel, "PBHelp", Texts::kHelp, 3240, 2475, 1245, 540, true), &QPushButton::clicked, this,
            &Frmbackup::showHelp);
    // Closing goes through closeEvent, which refuses while copying.
    connect(addButton(m_panel, "PBExit", Texts::kExit, 1005, 2475, 1245, 540, true), &QPushButton::clicked, this,
            &QWidget::close);
}

void Frmbackup::buildHelpPanel()
{
    // The help panel fills its own background so it hides the controls beneath it; PBClose only
    // hides it again.
    m_helpPanel = new QGroupBox(m_panel);
    m_helpPanel->setObjectName(QStringLiteral("GroupBox1"));
    m_helpPanel->setGeometry(Place{1290, 75, 5505, 3180}.rect());
    m_helpPanel->setAutoFillBackground(true);
    m_helpText = new QPlainTextEdit(m_helpPanel);
    m_helpText->setObjectName(QStringLiteral("Text3"));
    m_helpText->setGeometry(Place{120, 240, 5295, 2235}.rect());
    m_helpText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_helpText->setLayoutDirection(Qt::RightToLeft);
    m_helpText->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    m_helpText->setPlainText(Texts::kHelpLines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    connect(addButton(m_helpPanel, "PBClose", Texts::kClose, 2400, 2535, 1245, 540, true), &QPushButton::clicked,
            m_helpPanel, &QWidget::hide);
    m_helpPanel->hide();
}

// Every button made here is recorded in m_buttons, including PBClose inside the help panel, so a
// lock disables it too. designFont chooses between the design font and the inherited font.
QPushButton* Frmbackup::addButton(QWidget* parent, const char* objectName, const QString& caption, int left, int top,
                                  int width, int height, bool designFont)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(Place{left, top, width, height}.rect());
    if (designFont)
        button->setFont(Fonts::font(Fonts::kNazanin, 12, true));
    m_buttons << button;
    return button;
}

void Frmbackup::applyTheme()
{
    // The window takes only the background of the main window's theme.
    const QColor background = m_context->theme->colour(ThemeService::Role::Background);
    ThemePainting::setBackground(m_panel, background);
    ThemePainting::setBackground(m_helpPanel, background);
}

void Frmbackup::readClock()
{
    // Only the time is refreshed; a window left open past midnight keeps its opening date.
    m_timeText = BackupName::timeText(m_context->clock->now().time());
}

QString Frmbackup::defaultBackupName() const
{
    return BackupName::defaultName(m_dateText, m_timeText);
}

void Frmbackup::showHelp()
{
    m_helpPanel->setGeometry(kHelpPanelShown.rect());
    m_helpPanel->show();
    m_helpPanel->raise();
}

// mkpath creates every missing level, and it succeeds when the folder already exists. On failure,
// the caller gets the message text instead of a path.
Result<QString> Frmbackup::backupFolder() const
{
    const QString folder = m_context->paths.backupDir();
    if (!QDir().mkpath(folder))
        return Status::failure(Texts::kNoBackupFolder.arg(Isolate::leftToRight(QDir::toNativeSeparators(folder))));
    return folder;
}

// Returns nothing while a copy runs, or when the box is blank or holds only spaces; the latter
// after a warning.
std::optional<QString> Frmbackup::pathIn(const QLineEdit* box, const QString& emptyWarning)
{
    if (m_copying)
        return std::nullopt;
    const QString typed = box->text();
    if (typed.trimmed().isEmpty()) {
        say(emptyWarning, BoxTitles::kError, Dialogs::Icon::Warning);
        return std::nullopt;
    }
    // A bare or relative name means a file in the backup folder. The path is kept as typed, so
    // that it leads where the system leads it (see SystemPath).
    return SystemPath::absolute(QDir::fromNativeSeparators(typed), m_context->paths.backupDir());
}

void Frmbackup::pickTarget()
{
    const auto folder = backupFolder();
    if (!folder.ok()) {
        say(folder.error(), Texts::kEnglishErrorTitle, Dialogs::Icon::Warning);
        return;
    }
    // The default name is recorded before the dialog opens, so even a cancelled dialog leaves it
    // for pickSource to offer.
    m_dialogFileName = defaultBackupName();
    // Whether to replace an existing file is the backup's own question, asked once.
    const QString chosen =
        m_context->dialogs->saveFileName(this, QString(), QDir(folder.value()).filePath(m_dialogFileName), Texts::kFilter,
                                         {.askOverwrite = false, .showPatterns = false});
    // Cancelling leaves the box as it was.
    if (chosen.isEmpty())
        return;
    m_dialogFileName = chosen;
    m_target->setText(QDir::toNativeSeparators(chosen));
}

void Frmbackup::pickSource()
{
    const auto folder = backupFolder();
    if (!folder.ok()) {
        say(folder.error(), Texts::kEnglishErrorTitle, Dialogs::Icon::Warning);
        return;
    }
    // The dialog offers the name it was last given in this window.
    const QDir dir(folder.value());
    // Only the file name is reused, placed in the backup folder. For example, after choosing
    // D:/x/a.torv, the dialog starts at the backup folder's a.torv.
    const QString start =
        m_dialogFileName.isEmpty() ? dir.path() : dir.filePath(QFileInfo(m_dialogFileName).fileName());
    const QString chosen =
        m_context->dialogs->openFileName(this, QString(), start, Texts::kFilter, {.showPatterns = false});
    if (chosen.isEmpty())
        return;
    m_dialogFileName = chosen;
    m_source->setText(QDir::toNativeSeparators(chosen));
}

// The replace question is skipped when the target is the database file itself. Any answer but Yes
// ends the backup with kBackupRefused.
void Frmbackup::backup()
{
    const auto target = pathIn(m_target, Texts::kEmptyTarget);
    if (!target)
        return;
    // A folder of that name counts as taken too; the copy then fails on it.
    if (QFileInfo::exists(*target) && !BackupCopy::sameFile(*target, m_context->userDb->path()) &&
        say(Texts::kReplace, AppInfo::kTitle, Dialogs::Icon::None, Dialogs::Buttons::YesNo) != Dialogs::Answer::Yes) {
        say(Texts::kBackupRefused, AppInfo::kTitle, Dialogs::Icon::Information);
        return;
    }
    startBackup(*target);
}

// The copy runs in timer steps. kBackupDone appears only after endCopying has unlocked the window.
void Frmbackup::startBackup(const QString& target)
{
    auto copy = BackupCopy::start(*m_context->userDb, target);
    if (!copy.ok()) {
        copyFailed(copy.error());
        return;
    }
    m_copy = std::move(copy.value());
    setCopying(true);
    runInSteps([this] { return m_copy->step(); },
               [this] {
                   endCopying();
                   say(Texts::kBackupDone, AppInfo::kTitle, Dialogs::Icon::None);
               });
}

// A restore proceeds in this order: confirmation, room check, staging, stepped copy, rebuild, then
// restoreRebuilt. Nothing is written before the room check passes.
void Frmbackup::restore()
{
    const auto source = pathIn(m_source, Texts::kEmptySource);
    if (!source)
        return;
    if (say(Texts::kRestoreQuestion, AppInfo::kTitle, Dialogs::Icon::None, Dialogs::Buttons::YesNo) !=
        Dialogs::Answer::Yes) {
        say(Texts::kRestoreRefused, AppInfo::kTitle, Dialogs::Icon::None);
        return;
    }
    const Status room = RestoreStage::checkRoom(*source, m_context->userDb->path(), m_context->paths.backupDir(),
                                                m_volumeOf);
    if (!room.ok()) {
        say(room.error(), AppInfo::kTitle, Dialogs::Icon::Warning);
        return;
    }
    // The chosen file is copied beside the database and checked before anything else happens.
    auto stage = RestoreStage::start(*source, m_context->userDb->path());
    if (!stage.ok()) {
        copyFailed(stage.error());
        return;
    }
    m_stage = std::move(stage.value());
    setCopying(true);
    runInSteps([this] { return m_stage->step(); }, [this] { rebuildStaged(); });
}

void Frmbackup::rebuildStaged()
{
    // Reading a large file through takes long; the window goes on meanwhile, still locked.
    m_worker = QThread::create([this, stage = m_stage.get(), rebuild = m_rebuild] { m_rebuilt = rebuild(*stage); });
    m_worker->setParent(this);
    connect(m_worker, &QThread::finished, this, &Frmbackup::restoreRebuilt);
    connect(m_worker, &QThread::finished, m_worker, &QObject::deleteLater);
    m_worker->start();
}

void Frmbackup::restoreRebuilt()
{
    // Taking the result also resets m_rebuilt to success for the next run.
    const Status sound = std::exchange(m_rebuilt, Status::success());
    if (!sound.ok()) {
        // The fault is read before endCopying, because endCopying destroys the stage. An unsound
        // file gets its own warning; any other failure is reported as a copy failure.
        const bool unsound = m_stage->fault() == RestoreStage::Fault::Unsound;
        endCopying();
        if (unsound)
            say(sound.error(), AppInfo::kTitle, Dialogs::Icon::Warning);
        else
            copyFailed(sound.error());
        return;
    }
    // The other windows close as a user would close them, committing what they hold, so that
    // the safety copy below has it and nothing writes into the file once it is replaced.
    if (!m_context->windows->closeAllExcept({MainWindow::kName, kName})) {
        // If any window stays open, the restore stops here and the staged file is discarded.
        endCopying();
        say(Texts::kWindowStayed + Texts::kCloseOthers, BoxTitles::kError, Dialogs::Icon::Warning);
        return;
    }
    // The database as it stands goes into the backup folder first, where the restore picker
    // finds it, so that a restore of the wrong file can itself be undone.
    const auto folder = backupFolder();
    if (!folder.ok()) {
        endCopying();
        copyFailed(folder.error());
        return;
    }
    // A numbered free name means the safety copy never overwrites an earlier backup. m_stage stays
    // alive for installStaged.
    auto copy = BackupCopy::start(*m_context->userDb, QDir(folder.value()).filePath(freeNameIn(folder.value())));
    if (!copy.ok()) {
        endCopying();
        copyFailed(copy.error());
        return;
    }
    m_copy = std::move(copy.value());
    runInSteps([this] { return m_copy->step(); }, [this] { installStaged(); });
}

void Frmbackup::installStaged()
{
    const Status installed = m_stage->installInto(*m_context->userDb);
    // The window unlocks and the stage is released whether or not the install succeeded.
    endCopying();
    if (!installed.ok()) {
        copyFailed(installed.error());
        return;
    }
    say(Texts::kRestoreDone, AppInfo::kTitle, Dialogs::Icon::None);
}

// Tries n = 1, 2, … and returns the first numbered name with no file of that name. If the names
// for 1 and 2 exist, the name for 3 is returned. The loop ends only when it finds a free name.
QString Frmbackup::freeNameIn(const QString& folder) const
{
    const QDir dir(folder);
    const QString name = defaultBackupName();
    for (int n = 1;; ++n) {
        const QString candidate = BackupName::numbered(name, n);
        if (!QFileInfo::exists(dir.filePath(candidate)))
            return candidate;
    }
}

// Replaces any previous step and continuation, then starts the stepper.
void Frmbackup::runInSteps(Step step, Then then)
{
    m_step = std::move(step);
    m_then = std::move(then);
    m_stepper.start();
}

void Frmbackup::runStep()
{
    // ok and false means more to do. ok and true means done. An error stops the work, unlocks the
    // window and reports the failure.
    const Result<bool> stepped = m_step();
    if (stepped.ok() && !stepped.value())
        return;
    m_stepper.stop();
    if (!stepped.ok()) {
        endCopying();
        copyFailed(stepped.error());
        return;
    }
    // then may start the next part of the work, with a step of its own.
    const Then then = std::exchange(m_then, nullptr);
    // Moved out of m_then first, so a runInSteps inside then can assign m_then without destroying
    // the function that is running.
    then();
}

// Drops the step, the continuation, the copy and the stage, so no half-done work survives into the
// next run.
void Frmbackup::endCopying()
{
    m_stepper.stop();
    m_step = nullptr;
    m_then = nullptr;
    m_copy.reset();
    m_stage.reset();
    setCopying(false);
}

void Frmbackup::setCopying(bool copying)
{
    m_copying = copying;
    for (QPushButton* button : std::as_const(m_buttons))
        button->setEnabled(!copying);
    // The boxes become read-only rather than disabled.
    m_target->setReadOnly(copying);
    m_source->setReadOnly(copying);
    if (copying)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

Dialogs::Answer Frmbackup::say(const QString& text, const QString& title, Dialogs::Icon icon,
                               Dialogs::Buttons buttons)
{
    return m_context->dialogs->message(this, text, title, icon, buttons);
}

void Frmbackup::copyFailed(const QString& description)
{
    // The description follows kCopyFailed on a new line.
    say(Texts::kCopyFailed + QStringLiteral("\r\n") + description, AppInfo::kTitle, Dialogs::Icon::Critical);
}

void Frmbackup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // It stands alone, where the main window stood: mid-screen.
    Placement::place(this, parentWidget());
}

void Frmbackup::closeEvent(QCloseEvent* event)
{
    // A copy under way is finished first; its files must not be left half made.
    if (m_copying) {
        event->ignore();
        return;
    }
    // The tick stops only once closing is accepted.
    m_tick.stop();
    event->accept();
    // While the application itself is ending, the main window is not brought back.
    if (m_context->windows->ending())
        return;
    MainWindow::bringBack(*m_context->windows);
}
