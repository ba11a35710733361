#pragma once

#include "AppContext.h"
#include "ProfileSnapshot.h"
#include "ReferenceTables.h"
#include "ScoredExaminee.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

// The interpretation profile of one scored examinee: the 30 rows with raw score, base rate
// and bar, the counts, the verdict and the personality code line, and the interpretation
// panel, where a new interpretation is built, the saved one shown, edited and saved with the
// examinee. It works on the copy of the run handed over by the results window; while it is
// open the main window is unusable, and closing it makes the main window usable again.
class FrmProfile2 : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("FrmProfile2");

    // The three outputs of the window. The window prepares itself before each and puts itself
    // back after it returns; an output it has none for only does the preparing and putting back.
    // Each is given the window, only to stand over, and the snapshot it takes its values from.
    //   profileReport: the capture is of the window prepared for it (prepareCapture); the
    //                  report is built and shown.
    //   wordExport:    the same with the title kept; the background is already back in the
    //                  theme colour and the bottom buttons come back when it returns.
    //   facetReport:   the interpretation panel is closed and the bottom buttons and the title
    //                  are hidden while it runs; it uses no capture.
    // A report enables the main window once it is shown, as every printed report does.
    using Output = std::function<void(FrmProfile2&, const ProfileSnapshot&)>;
    struct Outputs {
        Output profileReport;
        Output wordExport;
        Output facetReport;
    };

    // Closes a profile window still open from an earlier hand-off (its unsaved edits go, as
    // with any closing) and makes a new one for the run handed over, not yet shown.
    static FrmProfile2* open(const std::shared_ptr<AppContext>& context, const ScoredExaminee& run,
                             std::shared_ptr<const ReferenceTables> tables);

    FrmProfile2(std::shared_ptr<AppContext> context, ScoredExaminee run,
                std::shared_ptr<const ReferenceTables> tables, QWidget* parent = nullptr);
    ~FrmProfile2() override;

    void setOutputs(Outputs outputs) { m_outputs = std::move(outputs); }

    // What the reports and the export take from the window.
    const ScoredExaminee& handedOff() const { return m_handedOff; }
    const Examinee& examinee() const { return m_handedOff.examinee; }
    const ScoreRun& run() const { return m_handedOff.run; }
    // Name, age, sex and unanswered count, as the run wrote it.
    const QString& identityLine() const { return m_handedOff.run.identityLine(); }
    // The examinee's interpretation as stored (IDE.Taf): as read when the window opened, or
    // as last saved from it; never the editor's unsaved text.
    const QString& savedInterpretation() const { return m_savedInterpretation; }
    // The picture taken for the last profile report or export; null before the first.
    const QImage& capturedProfile() const { return m_captured; }

    // What a capture shows: the window white, the update notice down and the bottom buttons
    // hidden; for the profile report the title and its frame too. The picture is taken once
    // the window has repainted itself so.
    enum class Capture { ProfileReport, WordExport };
    void prepareCapture(Capture kind);
    // The value the outputs take, with the capture given (or none).
    ProfileSnapshot snapshot(const QImage& capture) const;
    // A picture of the window's client area as it now looks, the interpretation panel
    // included when it is shown.
    QImage grabClientArea();

    // The personality code line as shown.
    QString personalityCode() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Tab and Shift+Tab go round the interpretation panel while the focus is in it.
    bool focusNextPrevChild(bool next) override;

private:
    void buildUi();
    void buildHeader();
    void buildRows();
    void buildBottom();
    void buildPanel();
    struct PanelButton {
        int index;  // PButton1(index)
        QString caption;
        std::function<void()> action;
    };
    QPushButton* addButton(QWidget* parent, const PanelButton& button, const QRect& twipsRect);
    QLabel* addLabel(const QString& text, const QRect& twipsRect, Qt::Alignment alignment, const QFont& font,
                     const QString& objectName = QString());
    void fill();
    void drawBars();
    void readSavedInterpretation();

    std::array<QString, 27> scaleBaseRates() const;
    QString editorText() const;
    void setEditorText(const QString& text);

    void buildInterpretation();
    void saveInterpretation();

    void setBottomButtonsVisible(bool visible);
    void setPanelColour(const QColor& colour);
    void restoreThemeColour();
    void startProfileReport();
    void finishProfileReport();
    void startWordExport();
    void finishWordExport();
    void runFacetReport();

    std::shared_ptr<AppContext> m_context;
    ScoredExaminee m_handedOff;
    std::shared_ptr<const ReferenceTables> m_tables;
    Outputs m_outputs;
    QString m_savedInterpretation;
    QImage m_captured;

    QWidget* m_panel = nullptr;  // Resizer1
    QFrame* m_titleFrame = nullptr;  // Shape3(18)
    QLabel* m_title = nullptr;       // Label2
    std::array<QLabel*, ScoreRun::kProfileRowCount> m_raw{};       // brnk
    std::array<QLabel*, ScoreRun::kProfileRowCount> m_baseRate{};  // brn
    std::array<QWidget*, ScoreRun::kProfileRowCount> m_bars{};     // shpr
    QLabel* m_unanswered = nullptr;   // lblSID(0)
    QLabel* m_reliability = nullptr;  // lblSID(8)
    QLabel* m_code = nullptr;         // lblSID(10)
    QLabel* m_verdict = nullptr;      // lblNat
    QList<QPushButton*> m_bottomButtons;  // PButton1(0) to (3), (8)
    QGroupBox* m_interpretationPanel = nullptr;  // GroupBox1
    QPlainTextEdit* m_editor = nullptr;          // FlatEdit1
    QList<QWidget*> m_panelFocusRing;            // the editor, then PButton1(4) to (7)
    QTimer* m_reportTimer = nullptr;  // Timer1
    QTimer* m_exportTimer = nullptr;  // Timer2
};
