#pragma once

#include "AnswerRepository.h"
#include "AppContext.h"
#include "Examinee.h"
#include "UserSchema.h"

#include <QDialog>
#include <QList>

#include <array>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// The keyboard answer sheet: the user picks an examinee and types a paper answer sheet
// into 160 one-character boxes ("1" true, "2" false, "0" no answer).
// Opened modally: FrmPasoch sheet(context, parent); sheet.exec();
class FrmPasoch : public QDialog {
    Q_OBJECT
public:
    static constexpr int kItems = UserSchema::kItemCount;

    explicit FrmPasoch(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    // Every way of closing ends here; what was typed since the last commit is written first.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    QFrame* buildSheet(QWidget* parent);
    void loadExamineeList();
    void applyTheme();

    void pickRow(int row);
    void loadSheet();
    void showAnswers();
    void entryEdited(int item, const QString& text);
    bool keyAccepted(QLineEdit* box, const QKeyEvent* key);

    // Writes both answer rows of the shown examinee; a failure is shown. True when written.
    bool commit();
    bool commitPending();
    void save();

    std::shared_ptr<AppContext> m_context;

    QTableWidget* m_grid = nullptr;
    QLabel* m_nameLine = nullptr;
    QGroupBox* m_waitBox = nullptr;
    QFrame* m_sheet = nullptr;
    QLabel* m_legend = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_exit = nullptr;
    QTimer* m_loadTimer = nullptr;
    std::array<QLineEdit*, kItems> m_boxes{};
    std::array<QLabel*, kItems> m_numbers{};

    QList<Examinee> m_examinees;
    QString m_code;          // key of the examinee whose sheet is shown; empty while none is
    AnswerSheet m_answers;   // that examinee's answers as they will be written
    bool m_pending = false;  // typed since the last successful commit
    int m_changeCounter = 0; // counted over the window's whole life, across examinees
};
