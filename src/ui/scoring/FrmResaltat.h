#pragma once

#include "AppContext.h"
#include "Examinee.h"
#include "ReferenceTables.h"
#include "ScoredExaminee.h"
#include "ScoreRun.h"
#include "Scorer.h"
#include "ScoringInput.h"

#include <QDialog>
#include <QList>

#include <memory>
#include <optional>

class ExamineeListModel;
class QGroupBox;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;
class ScoreSheetView;

// The results window: the user picks an examinee from the list and, after a short wait, the
// stored answers are scored and the score sheet shows every value of the run. The Profile
// button opens up once a run has come through all seven stages.
// Opened modally from the main window's toolbar.
class FrmResaltat : public QDialog {
    Q_OBJECT
public:
    explicit FrmResaltat(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);
    ~FrmResaltat() override;

    // Every way of closing ends here; a pending run goes with the window.
    void done(int result) override;

    // What the last run that came through all seven stages scored, kept for the profile and
    // the facet report; run.facets() holds this examinee's facet results and nothing else.
    // Empty from each pick until a run completes.
    const std::optional<ScoredExaminee>& completedRun() const { return m_completed; }
    // The identity line of the last completed run; it stays until another run completes.
    const QString& identityLine() const { return m_identityLine; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void loadExamineeList();
    void applyTheme();

    void pick(int row);
    void scoreSelectedExaminee();
    // Loads the norm tables on first use; a failure is shown and nothing is kept.
    bool ensureScorer();
    // Reads the picked examinee's row as it is stored now; a failure is shown.
    std::optional<Examinee> readExaminee(int row);
    // Makes sure both of the examinee's answer rows exist; false, with the failure shown, when not.
    bool ensureAnswerRows(const Examinee& examinee);
    // False when the window went away while a box was up.
    bool showMessages(const ScoreRun& run);
    // Hands the completed run to the interpretation profile and closes this window.
    void openProfileForm();

    std::shared_ptr<AppContext> m_context;

    QWidget* m_panel = nullptr;     // Resizer1
    QWidget* m_bar = nullptr;       // Resizer2
    QTableView* m_grid = nullptr;
    ScoreSheetView* m_sheet = nullptr;
    QGroupBox* m_waitBox = nullptr;
    QPushButton* m_profile = nullptr;
    QPushButton* m_exit = nullptr;
    QTimer* m_runTimer = nullptr;

    ExamineeListModel* m_names = nullptr;  // the examinees' names, newest first
    std::shared_ptr<const ReferenceTables> m_tables;  // loaded once, on the window's first run; the profile shares it
    std::unique_ptr<Scorer> m_scorer;
    ScoreRun m_run;
    std::optional<ScoredExaminee> m_completed;
    QString m_identityLine;
};
