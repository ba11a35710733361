#pragma once

#include "AppContext.h"
#include "UpdateSettings.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <memory>

class FileDownloader;
class HttpClient;
class HttpTransfer;
class QLabel;
class QProgressBar;
class QPushButton;

// The download window: fetches the installer of the newest version from the update host,
// shows how far it has come, and once the whole file is there and its signature verifies,
// closes the program's windows, starts the installer and, once the desktop has started it,
// ends the program.
class Progress : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("Progress");

    explicit Progress(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);
    ~Progress() override;

    // Opens the window, or brings the open one to the front with its download going on.
    static Progress* present(const std::shared_ptr<AppContext>& context);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Idle: ready to start. Downloading: the installer comes. Checking: its signature comes.
    // Starting: the desktop is asked to start the verified installer.
    // Ending: the outcome is being told or the program is closing; nothing starts meanwhile.
    enum class State { Idle, Downloading, Checking, Starting, Ending };

    void buildControls();
    void applyTheme();

    void pressStartOrCancel();
    void start();
    void abandonRun();
    void backToIdle();
    void showPercent();

    void downloadFailed(const QString& text);
    void downloadCompleted();
    void takeSignature();
    void signatureEnded();
    void readSignature();
    void checkInstaller();
    bool isSigned(const QByteArray& signature) const;
    void rejectInstaller();
    void acceptInstaller(const QByteArray& signature);
    void setStarting(bool starting);
    void installerStarted(const QString& installer, bool started);
    bool closeOtherWindows();

    std::shared_ptr<AppContext> m_context;
    State m_state = State::Idle;
    UpdateSettings m_settings;
    FileDownloader* m_downloader = nullptr;
    HttpClient* m_client = nullptr;
    HttpTransfer* m_signature = nullptr;
    QByteArray m_signatureBytes;
    QTimer m_timer;  // Timer1

    QWidget* m_panel = nullptr;           // Resizer1
    QLabel* m_title = nullptr;            // Label3
    QProgressBar* m_bar = nullptr;        // ProgressBar
    QLabel* m_percent = nullptr;          // Label4
    QPushButton* m_startButton = nullptr; // PushButton2
    QPushButton* m_exitButton = nullptr;  // PushButton1
    QLabel* m_maker = nullptr;            // Label2(0)
};
