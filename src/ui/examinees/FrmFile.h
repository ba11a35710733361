#pragma once

#include "AnswerRepository.h"
#include "AppContext.h"

#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;

// Takes one examinee's 160 answers from a filled-in answer workbook and stores them.
// The user picks the examinee, imports a workbook, checks the message and saves.
// Nothing is stored before "ذخيره"; closing saves nothing.
class FrmFile : public QDialog {
    Q_OBJECT
public:
    explicit FrmFile(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    // The answers of the last completed import (item 1 at index 0); a failed or cancelled
    // import leaves them as they were.
    const AnswerSheet& entries() const { return m_entries; }
    // True while a workbook is being read.
    bool reading() const { return m_reading; }

    struct ImportResult;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum Button { Exit = 0, Save = 1, Import = 2, Download = 3 };

    void buildUi();
    void applyColours();
    void loadExaminees();
    void showCurrentName();
    void selectionChanged();
    void pick(int row);
    void importWorkbook();
    void setReading(bool reading);
    void showImport(const QString& path, const ImportResult& result);
    void failImport(const QString& text, const QString& title, Dialogs::Icon icon);
    void save();
    void openDownload();

    std::shared_ptr<AppContext> m_context;
    QTableWidget* m_grid = nullptr;
    QLabel* m_name = nullptr;
    QWidget* m_panel = nullptr;
    QPushButton* m_buttons[4] = {};
    AnswerSheet m_entries;
    QString m_pickedCode;  // the examinee that an import and a save belong to
    bool m_reading = false;
    bool m_saveBeforeReading = false;  // whether Save was enabled when the read began
};
