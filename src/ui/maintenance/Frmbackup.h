#pragma once

#include "AppContext.h"
#include "DiskRoom.h"
#include "Result.h"

#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class BackupCopy;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RestoreStage;

// The backup window: copies the user database into a backup file and restores it from one.
// It stands alone while it is open (the main window goes away meanwhile) and brings the main
// window back, loaded anew, however it closes. Copies run in steps from the event loop and
// the restore's check and rebuild on a thread of their own, so the window stays responsive;
// meanwhile its buttons are off and it refuses to close.
class Frmbackup : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("Frmbackup");

    explicit Frmbackup(std::shared_ptr<AppContext> context, QWidget* owner = nullptr);
    ~Frmbackup() override;

    // The name the backup picker offers: the date the window opened, the time of its last tick.
    QString defaultBackupName() const;
    bool copying() const { return m_copying; }

    // How a restore checks and rebuilds the staged file, on its worker thread.
    using Rebuild = std::function<Status(RestoreStage& stage)>;
    void setRebuild(Rebuild rebuild) { m_rebuild = std::move(rebuild); }
    void setVolumes(DiskRoom::VolumeOf volumeOf) { m_volumeOf = std::move(volumeOf); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Step = std::function<Result<bool>()>;
    using Then = std::function<void()>;

    void buildWidgets();
    void buildHelpPanel();
    QPushButton* addButton(QWidget* parent, const char* objectName, const QString& caption, int left, int top,
                           int width, int height, bool designFont);
    void applyTheme();
    void readClock();

    void pickTarget();
    void pickSource();
    void showHelp();
    void backup();
    void restore();

    void startBackup(const QString& target);
    void rebuildStaged();
    void restoreRebuilt();
    void installStaged();
    void endCopying();

    // Runs step from the event loop until it is done, then runs then; a failure ends the copy
    // and shows the copy failure box.
    void runInSteps(Step step, Then then);
    void runStep();
    void setCopying(bool copying);

    Result<QString> backupFolder() const;
    // The path in box, a relative one taken in the backup folder; nothing, after the warning,
    // when the box is empty.
    std::optional<QString> pathIn(const QLineEdit* box, const QString& emptyWarning);
    QString freeNameIn(const QString& folder) const;
    Dialogs::Answer say(const QString& text, const QString& title, Dialogs::Icon icon,
                        Dialogs::Buttons buttons = Dialogs::Buttons::Ok);
    void copyFailed(const QString& description);

    std::shared_ptr<AppContext> m_context;
    QString m_dateText;        // the Persian date of the opening, for the default name
    QString m_timeText;        // the time of the last tick, for the default name
    QString m_dialogFileName;  // the file dialogs share it, as one dialog would
    QTimer m_tick;
    QTimer m_stepper;
    Step m_step;
    Then m_then;
    bool m_copying = false;
    std::unique_ptr<BackupCopy> m_copy;
    std::unique_ptr<RestoreStage> m_stage;
    Rebuild m_rebuild;
    DiskRoom::VolumeOf m_volumeOf = DiskRoom::volumeOf;
    QPointer<QThread> m_worker;
    Status m_rebuilt = Status::success();  // written by the worker, read once it has finished

    QWidget* m_panel = nullptr;            // Resizer1
    QLineEdit* m_target = nullptr;         // Text1
    QLineEdit* m_source = nullptr;         // Text2
    QGroupBox* m_helpPanel = nullptr;      // GroupBox1
    QPlainTextEdit* m_helpText = nullptr;  // Text3
    QList<QPushButton*> m_buttons;
};
