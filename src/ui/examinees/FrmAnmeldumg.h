#pragma once

#include "AppContext.h"
#include "Examinee.h"
#include "Result.h"

#include <QList>
#include <QWidget>

#include <memory>

class ExamineeListModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

// The examinee register: the list of examinees, newest first, with the details of the one
// the user stands on; New, Edit, Save, Cancel and Delete; a double-click starts the
// on-screen test for an examinee. A modeless window that deletes itself when closed.
class FrmAnmeldumg : public QWidget {
    Q_OBJECT
public:
    enum class State { Browsing, NewPending, Editing };

    explicit FrmAnmeldumg(std::shared_ptr<AppContext> context, QWidget* parent = nullptr);

    State state() const { return m_state; }
    // The code of the examinee the details show; during New, the new code once it is known.
    QString currentCode() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWidgets();
    QWidget* buildDetail(QWidget* parent);
    QWidget* buildButtonBar();
    void buildHelpBox();
    void applyThemeColours();

    void enterState(State state);
    void setFieldsLocked(bool locked);
    void loadList();
    // The list and the details stand on the newest examinee, as after every save, cancel and delete.
    void standOnNewest();
    void showListRow(int row);
    Examinee examineeAt(int row) const;
    void showExaminee(const Examinee& examinee);
    void clearDetail();

    void onNew();
    void onEdit();
    void onSave();
    Status saveNew();
    Status saveEdited();
    void onCancel();
    void onDelete();
    void fillNewCode();
    void startTest(int row);
    void putTodayIntoDate();
    void refusePhoneKey();

    bool checkBeforeSave();
    void copyFieldsInto(Examinee& examinee) const;

    std::shared_ptr<AppContext> m_context;
    State m_state = State::Browsing;
    ExamineeListModel* m_rows = nullptr;  // the list, newest first
    int m_currentRow = -1;             // the list row the details show, -1 for none
    QString m_newCode;                 // during New, empty until the fill has run
    QTimer* m_fillTimer = nullptr;

    QWidget* m_upperPanel = nullptr;
    QWidget* m_lowerBar = nullptr;
    QTableView* m_list = nullptr;
    QList<QLabel*> m_labels;           // the eight field labels, by their index
    QLineEdit* m_name = nullptr;
    QComboBox* m_age = nullptr;
    QComboBox* m_sex = nullptr;
    QComboBox* m_group = nullptr;
    QLineEdit* m_date = nullptr;
    QComboBox* m_education = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_tester = nullptr;

    QPushButton* m_cancel = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_edit = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_exit = nullptr;

    QGroupBox* m_helpBox = nullptr;
};
