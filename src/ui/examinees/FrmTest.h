#pragma once

#include "AnswerRepository.h"
#include "AppContext.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The on-screen test: one examinee answers the 160 items one at a time. The answers are
// read once when the window opens and kept here; "قبلي", "بعدي" and closing write them.
// Being activated again (after a message box, say) never reads them anew, so choices
// not yet written are never thrown away.
class FrmTest : public QDialog {
    Q_OBJECT
public:
    FrmTest(std::shared_ptr<AppContext> context, QString code, const QString& fullName,
            QWidget* parent = nullptr);

    int currentItem() const { return m_item; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void buildWidgets(const QString& fullName);
    void applyThemeColours();
    void loadAnswers();
    void onItemTextChanged(const QString& text);
    // Puts a corrected item number into the box, selected.
    void correctItemBox(int item);
    void showItem(int item);
    void showStoredAnswer();
    void choose(const QString& answer);
    void step(int delta);
    void commit();
    void refuseKey();

    std::shared_ptr<AppContext> m_context;
    QString m_code;
    AnswerSheet m_answers;
    bool m_ready = false;      // the stored answers were read; only then is anything written
    QString m_loadError;
    bool m_opened = false;
    bool m_closed = false;
    int m_item = 1;

    QWidget* m_upper = nullptr;
    QWidget* m_lowerBar = nullptr;
    QLabel* m_examineeLine = nullptr;
    QLineEdit* m_itemBox = nullptr;
    QLabel* m_itemText = nullptr;
    QRadioButton* m_true = nullptr;
    QRadioButton* m_false = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_exit = nullptr;
};
