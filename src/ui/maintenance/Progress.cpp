#include "Progress.h"

#include "AppInfo.h"
#include "ClosingOrder.h"
#include "FileDownloader.h"
#include "Fonts.h"
#include "HttpClient.h"
#include "HttpTransfer.h"
#include "InstallerVerifier.h"
#include "Isolate.h"
#include "MainWindow.h"
#include "Placement.h"
#include "ThemePainting.h"
#include "Twips.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

namespace Texts {
const QString kCaption = QStringLiteral("Downloading File ... ");
const QString kTitle = QStringLiteral("TORV-160");
const QString kStart = QStringLiteral("دانلود");
const QString kCancel = QStringLiteral("انصراف");
const QString kExit = QStringLiteral("خروج");
const QString kErrorTitle = QStringLiteral("Error");
const QString kSuccessTitle = QStringLiteral("Success");
const QString kSuccess = QStringLiteral("دانلود فايل با موفقيت به پايان رسيد ");
const QString kNotValid = QStringLiteral("فايل نصب معتبر نيست و اجرا نشد");
const QString kWindowsStayTitle = QStringLiteral("توجه");
const QString kWindowsStay = QStringLiteral("برنامه نصب اجرا نشد، زيرا پنجره اي از برنامه هنوز در حال كار است و بسته نشد.\n"
                                            "پس از پايان كار آن، دوباره دانلود كنيد.");
const QString kLaunchFailed = QStringLiteral("اجراي فايل نصب ممكن نشد:");
}  // namespace Texts

// A signature file is its 64 bytes; anything longer is not one.
constexpr qsizetype kSignatureLimit = InstallerVerifier::kSignatureSize;

}  // namespace

Progress::Progress(std::shared_ptr<AppContext> context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_context(std::move(context))
{
    setObjectName(kName);
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(Texts::kCaption);
    setFixedSize(twips(8400), twips(3015));
    buildControls();

    m_downloader = new FileDownloader(m_context->intervals.networkTimeout, this);
    m_downloader->setObjectName(QStringLiteral("FileDownloader"));
    connect(m_downloader, &FileDownloader::downloadProgress, this,
            [this](int percent) { m_bar->setValue(qBound(0, percent, 100)); });
    connect(m_downloader, &FileDownloader::downloadErrors, this, &Progress::downloadFailed);
    connect(m_downloader, &FileDownloader::dowloadComplete, this, &Progress::downloadCompleted);
    m_client = new HttpClient(m_context->intervals.networkTimeout, this);

    m_timer.setObjectName(QStringLiteral("Timer1"));
    m_timer.setInterval(m_context->intervals.tick);
    connect(&m_timer, &QTimer::timeout, this, &Progress::showPercent);
    m_timer.start();
    applyTheme();
}

Progress::~Progress()
{
    abandonRun();
}

Progress* Progress::present(const std::shared_ptr<AppContext>& context)
{
    QWidget* window = context->windows->open(kName, [&] { return new Progress(context); });
    window->show();
    window->raise();
    window->activateWindow();
    return qobject_cast<Progress*>(window);
}

void Progress::buildControls()
{
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Resizer1"));
    m_panel->setGeometry(rect());
    m_panel->setAutoFillBackground(true);

    m_title = new QLabel(Texts::kTitle, m_panel);
    m_title->setObjectName(QStringLiteral("Label3"));
    m_title->setFont(Fonts::font(Fonts::kMsSansSerif, 16, true));
    m_title->setAlignment(Qt::AlignCenter);

    m_bar = new QProgressBar(m_panel);
    m_bar->setObjectName(QStringLiteral("ProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(twips(375));
    // It fills from the left, as the percentage reads.
    m_bar->setLayoutDirection(Qt::LeftToRight);

    m_percent = new QLabel(QStringLiteral("0%"), m_panel);
    m_percent->setObjectName(QStringLiteral("Label4"));
    m_percent->setFont(Fonts::font(Fonts::kMsSansSerif, 11, true));
    m_percent->setAlignment(Qt::AlignCenter);

    m_startButton = new QPushButton(Texts::kStart, m_panel);
    m_startButton->setObjectName(QStringLiteral("PushButton2"));
    m_exitButton = new QPushButton(Texts::kExit, m_panel);
    m_exitButton->setObjectName(QStringLiteral("PushButton1"));
    for (QPushButton* button : {m_startButton, m_exitButton}) {
        button->setFont(Fonts::font(Fonts::kNazanin, 12, true));
        button->setFixedSize(twips(1500), twips(480));
    }
    connect(m_startButton, &QPushButton::clicked, this, &Progress::pressStartOrCancel);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    m_maker = new QLabel(AppInfo::kMakerWebsite, m_panel);
    m_maker->setObjectName(QStringLiteral("Label2(0)"));
    m_maker->setFont(Fonts::font(Fonts::kMsSansSerif, 9));
    m_maker->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_maker->setLayoutDirection(Qt::LeftToRight);

    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(twips(360), twips(120), twips(360), twips(90));
    layout->setSpacing(twips(90));
    layout->addWidget(m_title);
    layout->addWidget(m_bar);
    layout->addWidget(m_percent);
    auto* buttons = new QHBoxLayout;
    // Right to left: start first, then exit.
    buttons->addStretch(1);
    buttons->addWidget(m_startButton);
    buttons->addSpacing(twips(240));
    buttons->addWidget(m_exitButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    layout->addWidget(m_maker);
}

void Progress::applyTheme()
{
    ThemePainting::setBackground(m_panel, m_context->theme->colour(ThemeService::Role::Background));
}

void Progress::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    Placement::place(this, nullptr, 2475, 2620);
    applyTheme();
}

void Progress::pressStartOrCancel()
{
    switch (m_state) {
    case State::Idle:
        start();
        break;
    case State::Downloading:
    case State::Checking:
        abandonRun();
        backToIdle();
        break;
    case State::Starting:
    case State::Ending:
        break;  // the outcome is being told; the button waits for it
    }
}

void Progress::start()
{
    m_settings = UpdateSettings::read();
    m_state = State::Downloading;
    m_startButton->setText(Texts::kCancel);
    m_bar->setValue(0);
    m_downloader->setSizeLimit(m_settings.maxInstallerBytes);
    m_downloader->downloadFile(m_settings.address(UpdateSettings::kInstallerPath), m_context->paths.installerFile());
}

void Progress::abandonRun()
{
    // Whatever the run has on its way stops; a downloaded installer not yet verified goes.
    const State was = m_state;
    m_state = State::Idle;
    m_downloader->cancel();
    if (m_signature) {
        m_signature->disconnect(this);
        m_signature->deleteLater();
        m_signature->cancel();
        m_signature = nullptr;
    }
    if (was == State::Checking)
        QFile::remove(m_context->paths.installerFile());
}

void Progress::backToIdle()
{
    m_state = State::Idle;
    m_startButton->setText(Texts::kStart);
    m_bar->setValue(0);
}

void Progress::showPercent()
{
    m_percent->setText(QString::number(qBound(0, m_bar->value(), 100)) + QLatin1Char('%'));
}

void Progress::downloadFailed(const QString& text)
{
    // The downloader has ended its run already; it tells one text per failed run.
    m_state = State::Ending;
    m_context->dialogs->message(this, text, Texts::kErrorTitle, Dialogs::Icon::Critical);
    backToIdle();
}

void Progress::downloadCompleted()
{
    // No word of success before the installer has shown to be the maker's.
    m_state = State::Checking;
    m_signatureBytes.clear();
    m_signature = m_client->get(m_settings.address(UpdateSettings::kSignaturePath));
    connect(m_signature, &HttpTransfer::bodyReady, this, &Progress::takeSignature);
    connect(m_signature, &HttpTransfer::finished, this, &Progress::signatureEnded);
}

void Progress::takeSignature()
{
    readSignature();
    if (m_signatureBytes.size() > kSignatureLimit)
        checkInstaller();
}

void Progress::signatureEnded()
{
    readSignature();
    checkInstaller();
}

void Progress::readSignature()
{
    // One byte past a signature's size already tells that it is none; no more is taken in.
    m_signatureBytes += m_signature->read(kSignatureLimit + 1 - m_signatureBytes.size());
}

void Progress::checkInstaller()
{
    if (m_state != State::Checking)
        return;
    const bool fetched = !m_signature->failed() && m_signature->status() == 200;
    const QByteArray signature = m_signatureBytes;
    m_signature->disconnect(this);
    m_signature->cancel();
    m_signature->deleteLater();
    m_signature = nullptr;
    m_state = State::Ending;
    if (fetched && isSigned(signature))
        acceptInstaller(signature);
    else
        rejectInstaller();
}

bool Progress::isSigned(const QByteArray& signature) const
{
    return InstallerVerifier(m_settings.publicKey).verify(m_context->paths.installerFile(), signature);
}

void Progress::rejectInstaller()
{
    QFile::remove(m_context->paths.installerFile());
    m_context->dialogs->message(this, Texts::kNotValid, Texts::kErrorTitle, Dialogs::Icon::Critical);
    backToIdle();
}

void Progress::acceptInstaller(const QByteArray& signature)
{
    m_context->dialogs->message(this, Texts::kSuccess, Texts::kSuccessTitle, Dialogs::Icon::Information);
    m_startButton->setText(Texts::kStart);
    m_bar->setValue(0);
    const QString installer = m_context->paths.installerFile();
    if (!closeOtherWindows()) {
        QFile::remove(installer);
        m_context->dialogs->message(this, Texts::kWindowsStay, Texts::kWindowsStayTitle, Dialogs::Icon::Warning);
        backToIdle();
        return;
    }
    // The file may have changed while the boxes were up and the windows closed: what starts is
    // checked once more, right before it is handed over.
    if (!isSigned(signature)) {
        rejectInstaller();
        return;
    }
    // The program ends only once the desktop has started the installer. The window goes on
    // drawing while the desktop is asked, but nothing in it can be pressed.
    m_state = State::Starting;
    setStarting(true);
    m_context->installer->launch(installer, this,
                                 [this, installer](bool started) { installerStarted(installer, started); });
}

void Progress::setStarting(bool starting)
{
    m_startButton->setEnabled(!starting);
    m_exitButton->setEnabled(!starting);
    if (starting)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void Progress::installerStarted(const QString& installer, bool started)
{
    setStarting(false);
    m_state = State::Ending;
    if (!started) {
        // The verified file stays where it is, for the user to start by hand.
        const QString shown = Isolate::leftToRight(QDir::toNativeSeparators(installer));
        m_context->dialogs->message(this, Texts::kLaunchFailed + QLatin1Char('\n') + shown, Texts::kErrorTitle,
                                    Dialogs::Icon::Critical);
        backToIdle();
        return;
    }
    m_context->windows->beginEnding();
    m_context->dialogs->quit();
}

bool Progress::closeOtherWindows()
{
    // Each window closes through its own closing, so what it holds is committed; one that is
    // still at work (a backup copy) refuses, and then the installer must not start.
    QStringList order = ClosingOrder::kBeforeDownload;
    for (const QString& name : m_context->windows->names()) {
        if (!order.contains(name) && name != kName && name != MainWindow::kName)
            order << name;
    }
    return m_context->windows->closeInOrder(order).isEmpty();
}

void Progress::closeEvent(QCloseEvent* event)
{
    // While the desktop is asked to start the installer (a few seconds at most), the window
    // waits for its answer, which decides whether the program ends; the program's own end
    // does not wait.
    if (m_state == State::Starting && !m_context->windows->ending()) {
        event->ignore();
        return;
    }
    // Closing the window, also when the program ends, stops the download and leaves no part
    // of the file behind.
    if (m_state == State::Downloading || m_state == State::Checking)
        abandonRun();
    m_timer.stop();
    event->accept();
}
