#pragma once

#include "AppContext.h"

#include <QDialog>
#include <QList>

#include <memory>

class QLabel;
class QPushButton;

// The about box: title, version, what the program is and how to reach its maker.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(std::shared_ptr<AppContext> context, QWidget* owner = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* addLine(const QString& objectName, const QString& text);
    void applyTheme();

    std::shared_ptr<AppContext> m_context;
    QLabel* m_title = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_site = nullptr;
    QList<QLabel*> m_lines;
    QPushButton* m_ok = nullptr;
};
